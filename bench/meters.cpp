#include "meters.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

thread_local std::size_t gAllocations = 0;

} // namespace

// These stand in front of the C library's own, for every library of the process.
// NOLINTBEGIN(bugprone-reserved-identifier)
#pragma GCC visibility push(default)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept { return ++gAllocations, __libc_malloc(size); }
void* calloc(std::size_t count, std::size_t size) noexcept { return ++gAllocations, __libc_calloc(count, size); }
void* realloc(void* block, std::size_t size) noexcept { return ++gAllocations, __libc_realloc(block, size); }
}
#pragma GCC visibility pop
// NOLINTEND(bugprone-reserved-identifier)

namespace bench {
namespace {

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

double Median(int rounds, std::function<double()> const& measure) {
    std::vector<double> figures(rounds);
    std::generate(figures.begin(), figures.end(), measure);
    std::sort(figures.begin(), figures.end());
    return figures[rounds / 2];
}

} // namespace

void Counted(Work const& work) { work(); }

double Allocations(Work const& work) {
    std::size_t const before = gAllocations;
    work();
    return gAllocations - before;
}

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
        double const seconds = Seconds(work);
        return seconds / Seconds(yardstick);
    });
}

} // namespace bench
