/*
 * Implements the timing service with POSIX calls for sleeping, local time and time differences.
 * `Timing::Instance` makes a new object on each call, and the class adds no state of its own.
 */
#include <unistd.h>

#include "DeviceDriver/Generic/Utilities/Timing.h"

namespace Corvana::DeviceDriver::Generic::Utilities {

using Corvana::Utilities::Tools::SmartPointer;

class Timing_Mac : public Timing {
public:
    void DeviceDriverSleep(const unsigned long& milliseconds) override try {
        SleepMilliseconds(static_cast<unsigned int>(milliseconds));
    }
    VELA_CATCH_CHAIN

    TIME_CONTAINER GetActualTime() override try {
        // The calendar fields and the stored `time_t` come from this one reading, so they describe
        // the same second.
        const time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        // `tm` counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
        TIME_CONTAINER moment{.year = static_cast<uint16_t>(local.tm_year + 1900),
                              .month = static_cast<uint8_t>(local.tm_mon + 1),
                              .day = static_cast<uint8_t>(local.tm_mday),
                              .hour = static_cast<uint8_t>(local.tm_hour),
                              .minute = static_cast<uint8_t>(local.tm_min),
                              .second = static_cast<uint8_t>(local.tm_sec)};
        SetTimeT(now, moment);
        return moment;
    }
    VELA_CATCH_CHAIN

    double GetDiffTime(const TIME_CONTAINER& earlier) override try {
        const TIME_CONTAINER now = GetActualTime();
        // Dividing by 1000.0 keeps the fraction: 2 seconds and 250 milliseconds more give 2.25.
        return difftime(ToTimeT(now), ToTimeT(earlier)) +
               (now.milliseconds - earlier.milliseconds) / 1000.0;
    }
    VELA_CATCH_CHAIN

    time_t GetSeconds() override { return time(nullptr); }
};

SmartPointer<Timing> Timing::Instance() try { return SmartPointer<Timing>(new Timing_Mac); }
VELA_CATCH_CHAIN

void SleepMilliseconds(unsigned int milliseconds) {
    // `usleep` counts microseconds, so 250 becomes 250000.
    usleep(milliseconds * 1000U);
}

}  // namespace Corvana::DeviceDriver::Generic::Utilities
