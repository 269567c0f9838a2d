#pragma once

// Counts what `operator new` gives out, in a program that links live_bytes.cpp. Beyond a cap it refuses, so that a
// fault cannot take the machine down. What libraries take with `malloc` is not counted.

#include <cstddef>

namespace test {

/// The cap that a program starts with.
constexpr std::size_t kDefaultMemoryCap = std::size_t{2} << 30;

/// Refuses any allocation that would take the live bytes past the cap.
void SetMemoryCap(std::size_t bytes);

/// The bytes given out and not given back, and the peak of that since the last `ResetPeak`.
std::size_t LiveBytes();
std::size_t PeakBytes();
void ResetPeak();

/// While set, fresh memory is filled with this byte rather than left as it comes, so that a reader who reads what was
/// never written is caught; a negative value leaves it as it comes.
void FillFreshMemory(int byte);

/// Of the calling thread alone: the blocks that it has taken, and the bytes that it has taken less those it gave back.
std::size_t ThreadBlocks();
std::ptrdiff_t ThreadBytesHeld();

/// Measures from its construction on.
class Meter {
public:
    Meter() : mStart(LiveBytes()) { ResetPeak(); }
    std::size_t Peak() const { return PeakBytes() - mStart; }
    std::ptrdiff_t Held() const { return static_cast<std::ptrdiff_t>(LiveBytes() - mStart); }

private:
    std::size_t mStart;
};

/// Measures what the calling thread takes from its construction on; other threads allocate as they like.
class ThreadMeter {
public:
    std::size_t Blocks() const { return ThreadBlocks() - mBlocks; }
    std::ptrdiff_t Held() const { return ThreadBytesHeld() - mHeld; }

private:
    std::size_t mBlocks = ThreadBlocks();
    std::ptrdiff_t mHeld = ThreadBytesHeld();
};

} // namespace test
