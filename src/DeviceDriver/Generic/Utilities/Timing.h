#pragma once

#include <cstdint>
#include <ctime>

#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::Generic::Utilities {

/// One moment in local time. Arithmetic uses the timestamp and the milliseconds only.
struct TIME_CONTAINER {
    uint16_t year = 0;
    uint8_t month = 0;  ///< 1 to 12
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t milliseconds = 0;
    time_t timestamp = 0;
};

class Timing {
public:
    /// A new object on every call.
    static Corvana::Utilities::Tools::SmartPointer<Timing> Instance();
    virtual ~Timing() = default;

    virtual void DeviceDriverSleep(const unsigned long& milliseconds) = 0;
    /// Now, in whole seconds.
    virtual TIME_CONTAINER GetActualTime() = 0;
    /// Seconds from that moment to now.
    virtual double GetDiffTime(const TIME_CONTAINER& earlier) = 0;
    virtual time_t GetSeconds() = 0;
    virtual time_t ToTimeT(const TIME_CONTAINER& moment) { return moment.timestamp; }
    virtual void SetTimeT(time_t seconds, TIME_CONTAINER& moment) { moment.timestamp = seconds; }
};

void SleepMilliseconds(unsigned int milliseconds);

}  // namespace Corvana::DeviceDriver::Generic::Utilities
