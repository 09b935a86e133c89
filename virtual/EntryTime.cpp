/*
 * Counts nested scopes per thread, so that just the outermost one adds an entry and its elapsed
 * time.
 */
#include "virtual/EntryTime.h"

namespace Virtual::EntryTime {
namespace {

thread_local int depth = 0;
thread_local Clock::duration inside{0};
thread_local std::uint64_t entries = 0;

}  // namespace

Clock::duration Inside() {
    return inside;
}

std::uint64_t Entries() {
    return entries;
}

bool IsInside() {
    return depth > 0;
}

Scope::Scope() {
    if (depth++ > 0) return;
    ++entries;
    m_start = Clock::now();
}

Scope::~Scope() {
    // The outer scope's time covers this one.
    if (--depth > 0) return;
    inside += Clock::now() - m_start;
}

}  // namespace Virtual::EntryTime
