#include "tests/support/live_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<std::size_t> gCap{std::size_t{2} << 30};
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void* Take(std::size_t size) {
    std::size_t const live = gLive.fetch_add(size) + size;
    void* const block = live <= gCap ? std::malloc(kHeader + size) : nullptr;
    if (!block) {
        gLive -= size;
        throw std::bad_alloc();
    }
    for (std::size_t peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {
    }
    *static_cast<std::size_t*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}

void Give(void* pointer) noexcept {
    if (!pointer)
        return;
    void* const block = static_cast<char*>(pointer) - kHeader;
    gLive -= *static_cast<std::size_t*>(block);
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

} // namespace test
