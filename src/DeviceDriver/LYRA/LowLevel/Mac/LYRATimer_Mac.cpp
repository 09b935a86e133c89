/*
 * Measures elapsed time as the difference between two gettimeofday readings, the first of which
 * Start keeps.
 */
#include <sys/time.h>

#include "DeviceDriver/LYRA/LowLevel/LYRATimer.h"

using Corvana::Utilities::Tools::SmartPointer;

namespace {

constexpr long kMicrosecondsPerSecond = 1000000;

class LYRATimer_Mac : public LYRATimer {
public:
    void Start() override { gettimeofday(&startTime, nullptr); }

    float GetElapsedTime() override {
        timeval now{};
        gettimeofday(&now, nullptr);
        // Subtracting as integers comes first, since a float cannot hold the seconds since 1970
        // exactly.
        auto seconds = now.tv_sec - startTime.tv_sec;
        auto microseconds = now.tv_usec - startTime.tv_usec;
        // A start at 10.9 s and an end at 12.1 s give 2 s and -800000 microseconds, which the
        // borrow turns into 1 s and 200000.
        if (microseconds < 0) {
            microseconds += kMicrosecondsPerSecond;
            --seconds;
        }
        return static_cast<float>(seconds) +
               static_cast<float>(microseconds) / static_cast<float>(kMicrosecondsPerSecond);
    }

private:
    timeval startTime{};
};

}  // namespace

SmartPointer<LYRATimer> LYRATimer::Create() {
    return SmartPointer<LYRATimer>(new LYRATimer_Mac);
}
