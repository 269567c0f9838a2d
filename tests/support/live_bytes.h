#pragma once

// Counts what `operator new` gives out, in a program that links live_bytes.cpp. Beyond a cap it refuses, so that a
// fault cannot take the machine down. What libraries take with `malloc` is not counted.

#include <cstddef>

namespace test {

/// Refuses any allocation that would take the live bytes past the cap.
void SetMemoryCap(std::size_t bytes);

/// The bytes given out and not given back, and the peak of that since the last `ResetPeak`.
std::size_t LiveBytes();
std::size_t PeakBytes();
void ResetPeak();

/// Measures from its construction on.
class Meter {
public:
    Meter() : mStart(LiveBytes()) { ResetPeak(); }
    std::size_t Peak() const { return PeakBytes() - mStart; }
    std::ptrdiff_t Held() const { return static_cast<std::ptrdiff_t>(LiveBytes() - mStart); }

private:
    std::size_t mStart;
};

} // namespace test
