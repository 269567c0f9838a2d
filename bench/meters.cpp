/*
 * Replaces the C heap functions and operator new with versions that raise one shared counter, and
 * measures a piece of work by that counter, by the steady clock or by the resident memory that
 * Linux reports. The operators take their memory through the replaced C functions, which in turn
 * call glibc's own entry points. A count is the difference of two readings, so what other threads
 * request meanwhile is included. Timings are medians over several rounds.
 */
#include "meters.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

// Every thread's, since a library may allocate on a thread of its own.
std::atomic<std::size_t> gAllocations = 0;

// Hands the block on unchanged, null included, so a refused request counts too. Relaxed order is
// enough, since the counter guards no other data.
void* Noted(void* block) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return block;
}

} // namespace

// These stand in front of the C library's own, for every library of the process, and count each way of taking memory
// from the heap. The operators are replaced as well, in case a library's were to bypass `malloc`.
// NOLINTBEGIN(bugprone-reserved-identifier)
#pragma GCC visibility push(default)
extern "C" {
// Calling malloc from its own replacement would recurse without end; these names reach the
// allocator directly.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept { return Noted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept { return Noted(__libc_calloc(count, size)); }
// Counts one per call, whether the block moves, grows in place or shrinks.
void* realloc(void* block, std::size_t size) noexcept { return Noted(__libc_realloc(block, size)); }
void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    std::size_t total = 0;
    // With a 64-bit size, 2^61 elements of 16 bytes would wrap to 0. Such a request fails
    // uncounted, and the old block stays valid.
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return Noted(__libc_memalign(alignment, size));
}
void* memalign(std::size_t alignment, std::size_t size) noexcept { return Noted(__libc_memalign(alignment, size)); }
void* valloc(std::size_t size) noexcept { return Noted(__libc_valloc(size)); }
void* pvalloc(std::size_t size) noexcept { return Noted(__libc_pvalloc(size)); }
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    // With 8-byte pointers, 24 passes the first test, but 24 & 23 is 16, so it is refused as no
    // power of two. Errors go back as the result, and the caller's pointer is left as it was.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* const taken = Noted(__libc_memalign(alignment, size));
    if (!taken)
        return ENOMEM;
    *block = taken;
    return 0;
}
}
#pragma GCC visibility pop
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// An alignment of 0 means that none was asked for.
void* New(std::size_t size, std::size_t alignment = 0) {
    for (;;) {
        if (void* const block = alignment == 0 ? malloc(size) : aligned_alloc(alignment, size))
            return block;
        // The handler may free memory, install another handler or throw, so it is looked up afresh
        // after each failed attempt.
        std::new_handler const handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// The pack is empty or holds one alignment; when empty, New falls back to its default of 0.
template <class... Alignment>
void* NewOrNull(std::size_t size, Alignment... alignment) noexcept {
    try {
        return New(size, static_cast<std::size_t>(alignment)...);
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}

} // namespace

// Each counts once, through the function above that takes the memory. The default `delete` frees all of them.
void* operator new(std::size_t size) { return New(size); }
void* operator new[](std::size_t size) { return New(size); }
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return NewOrNull(size); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return NewOrNull(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return New(size, std::size_t(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return New(size, std::size_t(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
    return NewOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
    return NewOrNull(size, alignment);
}

namespace bench {
namespace {

// The name includes the colon, so the number starts right after it. From "VmRSS:  1234 kB", stod
// skips the blanks, stops at the unit and gives 1234, which makes 1,263,616 bytes.
double StatusBytes(std::string const& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name))
            return 1024 * std::stod(line.substr(name.size()));
    throw std::runtime_error("The system does not tell " + name);
}

double Seconds(Work const& work) {
    auto const start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one round. Of 11 sorted figures it takes index 5, with five on either side; of an
// even number, the upper of the middle two.
double Median(int rounds, std::function<double()> const& measure) {
    std::vector<double> figures(rounds);
    std::generate(figures.begin(), figures.end(), measure);
    std::sort(figures.begin(), figures.end());
    return figures[rounds / 2];
}

} // namespace

void Counted(Work const& work) { work(); }

double Allocations(Work const& work) {
    std::size_t const before = gAllocations.load();
    work();
    return static_cast<double>(gAllocations.load() - before);
}

// The high-water mark covers the process's whole life, so the work has to rise above any earlier
// peak for the difference to be its own. From 10 MiB resident to a peak of 14 MiB gives 4 MiB.
double PeakBytes(Work const& work) {
    double const before = StatusBytes("VmRSS:");
    work();
    return StatusBytes("VmHWM:") - before;
}

double MedianSeconds(int rounds, Work const& work) {
    return Median(rounds, [&] { return Seconds(work); });
}

double TimeRatio(int rounds, Work const& work, Work const& yardstick) {
    return Median(rounds, [&] {
        // Stored first because the operands of a division have no fixed order, and the work is to
        // run before its yardstick. The median is then taken over the rounds' ratios, not over the
        // two times apart.
        double const seconds = Seconds(work);
        return seconds / Seconds(yardstick);
    });
}

} // namespace bench
