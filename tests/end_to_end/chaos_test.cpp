// A short run of the chaos; scripts/chaos runs a long one and prints its figures.

#include "tests/end_to_end/chaos.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::literals;

// The watchdog ends the process when a call or a `Close` runs past its bound. Through the proxy a stall may hold up
// every thread for a while, so fewer calls are asked of it.
void ExpectSound(chaos::Figures const& figures, unsigned long leastCalls) {
    std::ostringstream said;
    chaos::Print(figures, said);
    SCOPED_TRACE(said.str());
    EXPECT_TRUE(figures.unexpected.empty());
    EXPECT_GE(figures.calls, leastCalls);
    EXPECT_GT(figures.closes.size(), 5U);
}

TEST(Chaos, ThreadsShareAConnectionThatIsClosedAndOpenedUnderThem) {
    auto const figures = chaos::Run({.duration = 3s, .throughProxy = false});
    ExpectSound(figures, 100);
    EXPECT_GT(figures.keptReads, 0U);
}

TEST(Chaos, AndTheBytesAreCutResetStalledAndTrickled) { ExpectSound(chaos::Run({.duration = 5s, .seed = 7}), 10); }

} // namespace
