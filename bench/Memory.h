#pragma once

#include <cstddef>

/// A counting operator new for the benchmark binary. It counts what the calling thread allocates
/// while a `Counted` lives, but not inside the virtual instrument's entry points: what is left is
/// the library's. A block is released from the count by whichever thread frees it.
namespace Bench::Memory {

/// Bytes of counted blocks that are not yet freed.
std::size_t Live();
/// The most that `Live` has been since the last `RestartPeak`.
std::size_t Peak();
void RestartPeak();

class Counted {
public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    bool m_outer;
};

}  // namespace Bench::Memory
