/*
 * Checks the clock helper: its calendar fields against its own timestamp, time differences with
 * milliseconds, and the length of a sleep.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "DeviceDriver/Generic/Utilities/Timing.h"

using namespace Corvana::DeviceDriver::Generic::Utilities;

namespace {

TEST(Timing, CalendarFieldsDescribeTheTimestamp) {
    const auto timing = Timing::Instance();
    const TIME_CONTAINER now = timing->GetActualTime();
    tm fields{};
    // The C structure counts years from 1900 and months from 0.
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute;
    fields.tm_sec = now.second;
    // A negative value lets mktime work out for itself whether daylight saving time applies.
    fields.tm_isdst = -1;
    EXPECT_EQ(mktime(&fields), timing->ToTimeT(now));
}

TEST(Timing, DifferenceCountsTheEarlierMomentsMilliseconds) {
    const auto timing = Timing::Instance();
    const time_t before = timing->GetSeconds();
    // The moment lies 60 s back plus 500 ms, so at least 59.5 s have passed. The upper bound
    // allows for seconds that tick over meanwhile.
    const double seconds = timing->GetDiffTime({.milliseconds = 500, .timestamp = before - 60});
    EXPECT_GE(seconds, 59.5);
    EXPECT_LE(seconds, 59.5 + difftime(timing->GetSeconds(), before));
}

TEST(Timing, SleepsMilliseconds) {
    // The steady clock cannot be set back during the sleep.
    const auto start = std::chrono::steady_clock::now();
    Timing::Instance()->DeviceDriverSleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
