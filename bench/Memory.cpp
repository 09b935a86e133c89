/*
 * Replaces the global operator new and delete with versions that put a header in front of each
 * block, recording how many bytes it added to the live total. An allocation is counted if its
 * thread has counting switched on and is outside the instrument's entry points, and it may then
 * raise the peak. Freeing subtracts what the header says, so the state of the freeing thread does
 * not matter. The totals are shared by all threads; the switch belongs to one.
 */
#include "bench/Memory.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "virtual/EntryTime.h"

namespace Bench::Memory {
namespace {

/// Ahead of every block: its counted size, 0 if it is not counted.
struct alignas(std::max_align_t) Header {
    std::size_t counted;
};

thread_local bool counting = false;
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) noexcept {
    // The request grows by one header, while the count takes only the size asked for.
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr) return nullptr;
    header->counted = counting && !Virtual::EntryTime::IsInside() ? size : 0;
    if (header->counted != 0) {
        const std::size_t now = live += header->counted;
        std::size_t highest = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads `highest`, so the loop also ends once another thread has
        // stored a peak at least as high as `now`.
        while (now > highest && !peak.compare_exchange_weak(highest, now)) {
        }
    }
    // The header's size is a multiple of the strictest fundamental alignment, so the block behind
    // it is aligned as malloc's own would be.
    return header + 1;
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    auto* header = static_cast<Header*>(block) - 1;
    live -= header->counted;
    std::free(header);
}

}  // namespace

std::size_t Live() {
    return live;
}

std::size_t Peak() {
    return peak;
}

void RestartPeak() {
    // Starts from what is still held, not from 0, so the peak is never set below the live total
    // here.
    peak = live.load();
}

// Only the outermost instance on a thread finds counting off, and only that one switches it off
// again.
Counted::Counted() : m_outer(!counting) {
    counting = true;
}

Counted::~Counted() {
    if (m_outer) counting = false;
}

}  // namespace Bench::Memory

using Bench::Memory::Allocate;
using Bench::Memory::AllocateOrThrow;
using Bench::Memory::Release;

// The over-aligned forms keep their own allocator: the library has no over-aligned types, and
// those forms pair with each other only.
void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
