/*
 * Replaces usleep and gettimeofday with versions driven by Virtual::Clock: sleeping advances it,
 * and time queries add its reading to a fixed start.
 */
#include <sys/time.h>
#include <unistd.h>

#include "virtual/Clock.h"
#include "virtual/EntryTime.h"

int usleep(useconds_t microseconds) {
    const Virtual::EntryTime::Scope accounted;
    Virtual::Clock::Advance(Virtual::Time{microseconds});
    return 0;
}

int gettimeofday(timeval* time, void*) noexcept {
    const Virtual::EntryTime::Scope accounted;
    using std::chrono::seconds;
    constexpr seconds kStartOfDay{1'700'000'000};
    const Virtual::Time now = kStartOfDay + Virtual::Clock::Now();
    time->tv_sec = now / seconds{1};
    // The remainder keeps Virtual::Time's tick, which must therefore be one microsecond.
    time->tv_usec = (now % seconds{1}).count();
    return 0;
}
