// What a getter that hands out a text by reference keeps of its answers, polled as a monitor polls a server's status.
// This program counts every allocation through `operator new`, and refuses any beyond a cap.

#include "tests/support/connected_test.h"
#include "tests/support/live_bytes.h"

#include <yshared/exceptions.h>
#include <yshared/server.h>

#include <chrono>
#include <iostream>

using namespace zem;
using namespace peer;

namespace {

constexpr std::uint32_t kVersion = 0xA7A66153;
constexpr std::size_t kFixed = 64 << 10;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPolls = 2'000;
constexpr std::size_t kLargeAnswer = 4 << 20;
#else
constexpr int kPolls = 20'000;
constexpr std::size_t kLargeAnswer = 20 << 20;
#endif

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

class Answers : public ConnectedTest {
protected:
    Answers() : ConnectedTest({.connectionID = kServerID}) {}
    ~Answers() override { test::SetMemoryCap(test::kDefaultMemoryCap); }

    static constexpr std::uint64_t kServerID = 0xC0;

    /// Has the server answer these polls with these texts, from the first on.
    void Script(std::vector<std::string> const& texts, std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i)
            server.Expect(kServerID, kVersion).Reply(Str(texts[i % texts.size()]));
    }

    /// Polls the version, and answers the seconds taken.
    Seconds Poll(std::vector<std::string> const& texts, std::size_t first, std::size_t count) {
        Clock::time_point const start = Clock::now();
        for (std::size_t i = first; i < first + count; ++i)
            if (admin->get_Version() != String(texts[i % texts.size()])) {
                ADD_FAILURE() << "poll " << i << " is wrong";
                break;
            }
        return Clock::now() - start;
    }

    smart_ptr<ysql::I_Server> admin = yclient::CreateServer(connection);
};

TEST_F(Answers, AGetterKeepsOneAnswerHoweverOftenItChanges) {
    std::vector<std::string> changing;
    for (int i = 0; i < kPolls; ++i)
        changing.push_back("up for " + std::to_string(i) + " s");
    std::vector<std::string> const constant{"up"};

    Script(changing, 0, kPolls);
    Script(constant, 0, kPolls);
    Poll(changing, 0, 100);
    // The script's steps are made here but let go by the peer, which also keeps a list of what it was asked.
    test::ThreadMeter const meter;
    constexpr std::size_t kTenth = kPolls / 10;
    Seconds const first = Poll(changing, 100, kTenth);
    Seconds const all = first + Poll(changing, 100 + kTenth, kPolls - 2 * kTenth - 100);
    Seconds const last = Poll(changing, kPolls - kTenth, kTenth);
    std::ptrdiff_t const held = meter.Held();
    Seconds const same = Poll(constant, 0, kPolls);
    std::cout << kPolls << " polls of a changing answer in " << (all + last).count() << " s, of one that stays "
              << same.count() << " s; the last tenth in " << last.count() << " s against " << first.count()
              << " s for the first; " << held << " bytes more held\n";
    EXPECT_LE(held, 16 << 10);
    EXPECT_LT(last.count(), 3 * first.count() + 0.2);
    EXPECT_LT((all + last).count(), 3 * same.count() + 0.5);
}

TEST_F(Answers, ALargeAnswerCostsItsBytesTwiceWhileItIsReadAndOnceAfter) {
    std::string const plain = Encode(kAccepted, Str(std::string(kLargeAnswer, 'v')), 886, false);
    std::string const compressed = Frame(plain);
    for (int poll = 0; poll < 4; ++poll) {
        server.ExpectAny(kVersion).Then([&](Packet const&) { server.SendBytes(compressed); });
        test::Meter const meter;
        std::size_t const length = admin->get_Version().length();
        std::cout << "an answer of " << plain.size() << " bytes, " << compressed.size()
                  << " on the wire: " << meter.Peak() << " bytes at the peak, " << meter.Held() << " more held\n";
        EXPECT_EQ(length, kLargeAnswer);
        EXPECT_LE(meter.Peak(), 2 * plain.size() + kFixed);
        EXPECT_LE(meter.Held(), static_cast<std::ptrdiff_t>(poll == 0 ? kLargeAnswer + kFixed : kFixed));
    }
}

TEST_F(Answers, RunningOutOfMemoryAnywhereInACallIsTheLibrarysOwnError) {
    // Large answers polled without end fit in what holds two of them.
    std::string const compressed = Frame(Encode(kAccepted, Str(std::string(kLargeAnswer, 'v')), 886, false));
    test::SetMemoryCap(test::LiveBytes() + 5 * kLargeAnswer / 2);
    for (int poll = 0; poll < 10; ++poll) {
        server.ExpectAny(kVersion).Then([&](Packet const&) { server.SendBytes(compressed); });
        EXPECT_EQ(admin->get_Version().length(), kLargeAnswer);
    }

    // A request that does not fit is not sent.
    test::SetMemoryCap(test::kDefaultMemoryCap);
    String const name(std::string(kLargeAnswer, 'n'));
    test::SetMemoryCap(test::LiveBytes() + kLargeAnswer / 2);
    unsigned int const error = ErrorOf<xInsufficientError>([&] { admin->RegisterDatabase(name, "x"); });
    test::SetMemoryCap(test::kDefaultMemoryCap);
    EXPECT_EQ(error, 0x82000U);
    server.Expect(kServerID, kVersion).Reply(Str("up"));
    EXPECT_EQ(admin->get_Version(), "up");
}

} // namespace
