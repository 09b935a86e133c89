#pragma once

#include <chrono>
#include <cstdint>

/// The time that a thread spends inside the virtual instrument's entry points: libusb's calls,
/// usleep and gettimeofday. A benchmark subtracts it to find what the host itself costs, since
/// simulating optics and firmware takes far longer than a real bus would. The monotonic clock is
/// read, not the thread's processor time, because reading that takes a system call, which would
/// cost more than many an entry point.
namespace Virtual::EntryTime {

using Clock = std::chrono::steady_clock;

/// Spent by the calling thread inside entry points so far. An entry point that calls another
/// counts once.
Clock::duration Inside();
/// How often the calling thread has entered an entry point from outside.
std::uint64_t Entries();
/// Whether the calling thread is inside an entry point now.
bool IsInside();

/// Accounts its lifetime to the virtual instrument. Each entry point begins with one.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Clock::time_point m_start{};
};

}  // namespace Virtual::EntryTime
