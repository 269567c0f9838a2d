// The memory that requests and replies borrow from their connection, and the steps that are declared atomic. This
// program counts what each thread takes through `operator new`, so that a test can tell what a request costs.

#include "core/connection.h"
#include "core/kinds.h"
#include "core/proxy.h"
#include "tests/support/connected_test.h"
#include "tests/support/live_bytes.h"

#include <cstdlib>
#include <future>
#include <new>

namespace {

using Meter = test::ThreadMeter;

} // namespace

using namespace zem;
using namespace peer;

namespace {

constexpr Command<ULong(ULong)> kEcho{0xEC40};
constexpr Command<ULong(Text)> kMeasure{0xEC41};
constexpr Command<Text()> kLongText{0xEC42};

class Thing final : public Proxy<Faces<>, YC_Connectable_Imp> {};

class Requests : public ConnectedTest {
protected:
    /// Answers the next echo request, whatever its number.
    void Echo(std::size_t times = 1) {
        for (std::size_t i = 0; i < times; ++i)
            server.ExpectAny(0xEC40).Then([this](peer::Packet const& request) {
                server.SendBytes(Encode(kAccepted, U32(Reader(request.params).Number(4)), 886, false));
            });
    }

    unsigned int Echoed(unsigned int number) const { return thing->Call(kEcho, number); }

    smart_ptr<Thing> const thing = MakeProxy<Thing>(5, connection);
};

TEST_F(Requests, ASmallRequestTakesNoMemoryOnceTheConnectionHasServedOne) {
    Echo(11);
    EXPECT_EQ(Echoed(1), 1U);
    for (unsigned int number = 2; number <= 11; ++number) {
        Meter const meter;
        unsigned int const echoed = Echoed(number);
        std::size_t const blocks = meter.Blocks();
        EXPECT_EQ(echoed, number);
        EXPECT_EQ(blocks, 0U);
    }
}

// Deeper than the connection keeps buffers for, and twice, so that the second nest borrows what the first gave back.
TEST_F(Requests, NestedExchangesOnOneThreadKeepTheirRepliesApart) {
    constexpr unsigned int kDepth = 7;
    Echo(2 * kDepth + 1);
    std::function<void(unsigned int)> const nest = [&](unsigned int depth) {
        auto call = thing->BeginCall(kEcho, depth);
        call.Run();
        if (depth < kDepth)
            nest(depth + 1);
        EXPECT_EQ(call.Get<ULong>(), depth);
    };
    nest(1);
    nest(1);

    Meter const meter;
    EXPECT_EQ(Echoed(99), 99U);
    EXPECT_EQ(meter.Blocks(), 0U);
}

TEST_F(Requests, AReplyReadAfterTheLockIsGivenUpStaysItsReadersOwn) {
    Echo(1 + 8);
    auto call = thing->BeginCall(kEcho, 1);
    call.Run();
    call.ReleaseLock();
    std::async(std::launch::async, [&] {
        for (unsigned int number = 2; number <= 9; ++number)
            EXPECT_EQ(Echoed(number), number);
    }).get();
    EXPECT_EQ(call.Get<ULong>(), 1U);
}

// A request is built in a buffer of 1024 bytes that grows by 1.7; one that grows past 16 KiB is let go afterwards.
TEST_F(Requests, OnlyBuffersUpToTheCapAreKept) {
    std::string const first(2000, 'x'); // The compressor keeps memory of its own from its first request on.
    server.Expect(5, 0xEC41, Str(first)).Reply(U32(7));
    EXPECT_EQ(thing->Call(kMeasure, first), 7U);

    struct {
        std::size_t textLength;
        bool isKept;
    } const cases[] = {{10'000, true}, {20'000, false}, {1 << 20, false}};
    for (auto const& [textLength, isKept] : cases) {
        SCOPED_TRACE(textLength);
        std::string const text(textLength, 'x');
        String const argument(text);
        Echo();
        server.Expect(5, 0xEC41, Str(text)).Reply(U32(7));
        EXPECT_EQ(Echoed(1), 1U);

        Meter const meter;
        unsigned int const answer = thing->Call(kMeasure, argument);
        std::ptrdiff_t const held = meter.Held();
        EXPECT_EQ(answer, 7U);
        if (isKept) {
            EXPECT_GT(held, 8 << 10);
            EXPECT_LT(held, 16 << 10);
        } else {
            EXPECT_LE(held, 0);
        }
    }

    Echo();
    server.Expect(5, 0xEC42).Reply(Str(std::string(1 << 20, 'y')));
    EXPECT_EQ(Echoed(1), 1U);
    Meter const meter;
    EXPECT_EQ(thing->Call(kLongText).length(), 1U << 20);
    EXPECT_LE(meter.Held(), 0);
}

TEST_F(Requests, ThreadsThatShareAConnectionKeepTheirRepliesApart) {
    constexpr unsigned int kThreads = 4;
    constexpr unsigned int kRounds = 30;
    Echo(kThreads * kRounds * 2);
    std::vector<std::future<void>> threads;
    for (unsigned int t = 0; t < kThreads; ++t)
        threads.push_back(std::async(std::launch::async, [&, t] {
            for (unsigned int round = 0; round < kRounds; ++round) {
                unsigned int const number = 1000 * t + 2 * round;
                auto call = thing->BeginCall(kEcho, number);
                call.Run();
                call.ReleaseLock(); // Others borrow and give back while this reply is read.
                EXPECT_EQ(Echoed(number + 1), number + 1);
                EXPECT_EQ(call.Get<ULong>(), number);
            }
        }));
    for (auto& thread : threads)
        thread.get();
    EXPECT_TRUE(server.AwaitScript());
}

// The reply lies in the connection's memory, which the `Close` leaves to it.
TEST_F(Requests, AReplyHeldAcrossACloseStaysItsReadersOwn) {
    Echo();
    auto call = thing->BeginCall(kEcho, 41);
    call.Run();
    call.ReleaseLock();
    connection->Close();
    EXPECT_EQ(call.Get<ULong>(), 41U);
}

TEST_F(Requests, ClosingLetsTheKeptBuffersGo) {
    Echo();
    EXPECT_EQ(Echoed(1), 1U);
    Meter const meter;
    connection->Close();
    EXPECT_LT(meter.Held(), -1024);
}

// Steps declared on another lock leave this one free to be given up.
TEST_F(Requests, StepsDeclaredOnAnotherLockLetThisOneGo) {
    Thread_Mutex_Recursive_Posix& lock = GetLock(*connection);
    Thread_Mutex_Recursive_Posix other;
    StAtomicSteps const elsewhere(other);
    std::scoped_lock const held(lock);
    StYClientUnlockGuard unlock(lock);
    unlock.ReleaseAll();
    EXPECT_EQ(lock.get_RecursionCount(), 0U);
    unlock.TakeBack();
    EXPECT_EQ(lock.get_RecursionCount(), 1U);
}

/// A connection whose check of replies counts them.
class CountingChecks final : public YC_Connection {
public:
    explicit CountingChecks(std::uint16_t port)
        : YC_Connection("127.0.0.1", "user", "secret", nullptr, port, 0, nullptr) {}

    void VerifyResponse(I_PacketRcv& reply, unsigned int expectedCode) const override {
        ++checks;
        YC_Connection::VerifyResponse(reply, expectedCode);
    }

    mutable int checks = 0;
};

// The check is the connection's own, so that one which overrides it sees every reply, the accepted ones too.
TEST(ReplyCheck, AnOverrideSeesEveryReplyOfACall) {
    ScriptedPeer server;
    yclient::YestraInitC();
    auto const connection = make_smart<CountingChecks>(server.Port());
    connection->Open();
    auto const thing = MakeProxy<Thing>(5, connection);
    int const before = connection->checks;

    server.ExpectAny(0xEC40).Reply(U32(3));
    EXPECT_EQ(thing->Call(kEcho, 1), 3U);
    server.ExpectAny(0xEC40).Fail(0x12345, "refused");
    EXPECT_EQ(ErrorOf([&] { thing->Call(kEcho, 1); }), 0x12345U);
    EXPECT_EQ(connection->checks, before + 2);

    connection->Close(true);
    yclient::YestraShutDownC();
}

#ifndef NDEBUG
TEST_F(Requests, GivingTheLockUpInsideDeclaredStepsEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StAtomicSteps const steps(GetLock(*connection));
            auto call = thing->BeginCall(kEcho, 1);
            call.ReleaseLock();
        },
        "declared atomic");
}

// A factory's steps nest inside the database's own: the outer declaration holds on after the inner one ends.
TEST_F(Requests, NestedStepsKeepTheOuterDeclaration) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StAtomicSteps const outer(GetLock(*connection));
            { StAtomicSteps const inner(GetLock(*connection)); }
            auto call = thing->BeginCall(kEcho, 1);
            call.ReleaseLock();
        },
        "declared atomic");
    EXPECT_EQ(GetLock(*connection).get_RecursionCount(), 0U);
}
#endif

} // namespace
