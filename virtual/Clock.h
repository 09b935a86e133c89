#pragma once

#include <chrono>

namespace Virtual {

using Time = std::chrono::microseconds;

/// The process's virtual time. It passes only while someone sleeps or waits for a transfer.
namespace Clock {

Time Now();
void Advance(Time duration);

}  // namespace Clock
}  // namespace Virtual
