#include "virtual/Clock.h"

#include <atomic>

namespace Virtual::Clock {
namespace {

// Any thread of the host may sleep.
std::atomic<Time::rep> now{0};

}  // namespace

Time Now() {
    return Time{now.load()};
}

void Advance(Time duration) {
    now += duration.count();
}

}  // namespace Virtual::Clock
