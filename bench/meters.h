#pragma once

#include <functional>

namespace bench {

using Work = std::function<void()>;

/// The only place in which callgrind counts instructions: scripts/bench gives it this function's name.
void Counted(Work const& work);

/// How often the work asks the heap for memory, from any library.
double Allocations(Work const& work);

/// The most that the process's resident memory grows during the work.
double PeakBytes(Work const& work);

double MedianSeconds(int rounds, Work const& work);

/// The median of the work's time over the yardstick's. The two take turns, so that a busy machine slows both alike.
double TimeRatio(int rounds, Work const& work, Work const& yardstick);

} // namespace bench
