// A short run of the chaos; scripts/chaos runs a long one and prints its figures.

#include "tests/end_to_end/chaos.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::literals;

void ExpectSound(chaos::Figures const& figures) {
    std::ostringstream said;
    chaos::Print(figures, said);
    SCOPED_TRACE(said.str());
    EXPECT_TRUE(figures.unexpected.empty());
    EXPECT_GT(figures.calls, 100U);
    EXPECT_GT(figures.closes.size(), 5U);
    EXPECT_GT(figures.keptReads, 0U);
}

TEST(Chaos, ThreadsShareAConnectionThatIsClosedAndOpenedUnderThem) {
    ExpectSound(chaos::Run({.duration = 3s, .throughProxy = false}));
}

TEST(Chaos, AndTheBytesAreCutResetStalledAndTrickled) { ExpectSound(chaos::Run({.duration = 4s, .seed = 7})); }

} // namespace
