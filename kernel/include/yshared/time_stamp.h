#pragma once

#include <chrono>

namespace zem {

constexpr unsigned long long kTimeStampsPerMillisecond = 10'000;

/// A reading of a monotonic clock, in units of 100 ns. Only the difference of two readings means anything.
inline unsigned long long GetTimeStamp_2() {
    using Ticks = std::chrono::duration<unsigned long long, std::ratio<1, 1000 * kTimeStampsPerMillisecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace zem
