/*
 * Replaces the plain global `new` and `delete` with a pair that keeps each block's size in a
 * header in front of it, so that freeing subtracts just what taking added. The totals are atomics
 * that all threads share. A pointer handed to `Give` must therefore be null or come from `Take`.
 */
#include "tests/support/live_bytes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// As long as the default alignment, so that what follows the header keeps the alignment of the
// block itself.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<std::size_t> gCap{test::kDefaultMemoryCap};
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};
std::atomic<int> gFill{-1};

thread_local std::size_t tBlocks = 0;
// Signed, because a thread may free blocks that another one took.
thread_local std::ptrdiff_t tHeld = 0;

void* Take(std::size_t size) {
    // Reserves before it checks, so that two threads cannot both fit under the cap on the same old
    // count; a refusal takes the reservation back.
    std::size_t const live = gLive.fetch_add(size) + size;
    void* const block = live <= gCap ? std::malloc(kHeader + size) : nullptr;
    if (!block) {
        gLive -= size;
        throw std::bad_alloc();
    }
    // A failed exchange reloads `peak`, so the loop ends once this count is stored or another
    // thread has stored one at least as high.
    for (std::size_t peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {
    }
    ++tBlocks;
    tHeld += static_cast<std::ptrdiff_t>(size);
    *static_cast<std::size_t*>(block) = size;
    if (int const fill = gFill; fill >= 0)
        std::memset(static_cast<char*>(block) + kHeader, fill, size);
    return static_cast<char*>(block) + kHeader;
}

void Give(void* pointer) noexcept {
    if (!pointer)
        return;
    void* const block = static_cast<char*>(pointer) - kHeader;
    std::size_t const size = *static_cast<std::size_t*>(block);
    gLive -= size;
    tHeld -= static_cast<std::ptrdiff_t>(size);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* pointer) noexcept { Give(pointer); }
void operator delete[](void* pointer) noexcept { Give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Give(pointer); }

namespace test {

void SetMemoryCap(std::size_t bytes) { gCap = bytes; }
std::size_t LiveBytes() { return gLive; }
std::size_t PeakBytes() { return gPeak; }
void ResetPeak() { gPeak = gLive.load(); }
void FillFreshMemory(int byte) { gFill = byte; }
std::size_t ThreadBlocks() { return tBlocks; }
std::ptrdiff_t ThreadBytesHeld() { return tHeld; }

} // namespace test
