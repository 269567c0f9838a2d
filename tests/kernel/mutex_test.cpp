// The connection's lock under contention: mutual exclusion, no waiter left asleep on a free lock, no thread passed over
// for good, and a claimer that goes ahead of every other taker.

#include <yshared/mutex.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <random>
#include <thread>
#include <vector>

namespace zem {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Runs the threads and fails, in place of hanging, when they have not all ended in time: a waiter left asleep on a
/// free lock never would.
void RunWithin(Clock::duration bound, std::vector<std::function<void()>> const& bodies) {
    std::vector<std::future<void>> ends;
    for (auto const& body : bodies)
        ends.push_back(std::async(std::launch::async, body));
    auto const end = Clock::now() + bound;
    for (auto& ended : ends)
        if (ended.wait_until(end) != std::future_status::ready) {
            ADD_FAILURE() << "A thread still waits for the lock.";
            std::abort(); // The futures would wait for it forever.
        }
}

// Holds short and long alike: long holds make spinners give up and sleep, short ones make the holder take the lock
// back at once, ahead of the spinner. Every way of taking it is mixed in, at one or two levels.
TEST(MutexContention, ExcludesAndWakesEveryWaiter) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 1500;
    Thread_Mutex_Recursive_Posix mutex;
    long counter = 0; // Unguarded but by the lock, so that TSan sees a break of exclusion too.
    int inside = 0;
    std::vector<std::function<void()>> bodies;
    for (int thread = 0; thread < kThreads; ++thread)
        bodies.emplace_back([&, thread] {
            std::mt19937 random(thread);
            for (int round = 0; round < kRounds; ++round) {
                unsigned int const way = random() % 4;
                if (way == 0)
                    while (!mutex.try_lock())
                        std::this_thread::yield();
                else if (way == 1)
                    ASSERT_TRUE(mutex.LockUnlessClaimed());
                else
                    mutex.lock();
                bool const isNested = random() % 2 == 0;
                if (isNested)
                    mutex.lock();
                EXPECT_EQ(++inside, 1);
                long const seen = counter;
                if (unsigned int const hold = random() % 100; hold == 0)
                    std::this_thread::sleep_for(2ms);
                else if (hold < 30)
                    std::this_thread::sleep_for(20us);
                counter = seen + 1;
                --inside;
                if (isNested)
                    mutex.unlock();
                EXPECT_EQ(mutex.get_RecursionCount(), 1U);
                mutex.unlock();
            }
        });
    RunWithin(60s, bodies);
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

// Every waiter sleeps by the time the holder lets go, and the holder does not come back: each release must wake the
// next waiter, one after another.
TEST(MutexContention, EachReleaseWakesTheNextSleeper) {
    constexpr int kWaiters = 6;
    Thread_Mutex_Recursive_Posix mutex;
    int served = 0;
    std::promise<void> taken;
    std::shared_future<void> const isTaken = taken.get_future().share();
    std::vector<std::function<void()>> bodies{[&] {
        std::scoped_lock const lock(mutex);
        taken.set_value();
        std::this_thread::sleep_for(50ms); // Far past any spinning.
    }};
    for (int waiter = 0; waiter < kWaiters; ++waiter)
        bodies.emplace_back([&] {
            isTaken.wait();
            std::scoped_lock const lock(mutex);
            ++served;
            std::this_thread::sleep_for(3ms);
        });
    auto const start = Clock::now();
    RunWithin(20s, bodies);
    EXPECT_EQ(served, kWaiters);
    EXPECT_LT(Clock::now() - start, 5s);
}

// Two threads that hand the lock to each other, holding it as a request does while it waits for the server, pass
// over a third one only for a while.
TEST(MutexContention, ThreadsThatKeepTakingItPassNobodyOverForGood) {
    Thread_Mutex_Recursive_Posix mutex;
    std::atomic<bool> isDone = false;
    auto const busy = [&] {
        while (!isDone) {
            std::scoped_lock const lock(mutex);
            std::this_thread::sleep_for(20us);
        }
    };
    std::vector<std::function<void()>> bodies{busy, busy, [&] {
                                                  std::this_thread::sleep_for(20ms); // The two are at it.
                                                  for (int turn = 0; turn < 20; ++turn) {
                                                      auto const asked = Clock::now();
                                                      mutex.lock();
                                                      auto const waited = Clock::now() - asked;
                                                      mutex.unlock();
                                                      EXPECT_LT(waited, 1s) << "turn " << turn;
                                                      std::this_thread::sleep_for(1ms);
                                                  }
                                                  isDone = true;
                                              }};
    RunWithin(60s, bodies);
}

// While another thread claims the lock, nobody else takes it, even free, and `LockUnlessClaimed` answers at once; the
// claimer has it as soon as its holder lets go, and the others go on when the claim ends.
TEST(MutexClaim, TheClaimerGoesAheadOfEveryOtherTaker) {
    Thread_Mutex_Recursive_Posix mutex;
    std::atomic<bool> isDone = false;
    int takes = 0; // Under the lock.
    auto const take = [&](bool givesWay) {
        while (!isDone) {
            if (givesWay && !mutex.LockUnlessClaimed()) {
                std::this_thread::sleep_for(100us);
                continue;
            }
            if (!givesWay)
                mutex.lock();
            ++takes;
            std::this_thread::sleep_for(20us);
            mutex.unlock();
        }
    };
    auto const onOtherThread = [](auto&& ask) { return std::async(std::launch::async, ask).get(); };
    std::vector<std::function<void()>> bodies;
    for (bool const givesWay : {false, false, false, true, true})
        bodies.emplace_back([&, givesWay] { take(givesWay); });
    bodies.emplace_back([&] {
        std::this_thread::sleep_for(20ms);
        for (int round = 0; round < 10; ++round) {
            mutex.Claim();
            EXPECT_FALSE(mutex.get_IsClaimedByOther());
            EXPECT_TRUE(onOtherThread([&] { return mutex.get_IsClaimedByOther(); }));
            auto const asked = Clock::now();
            mutex.lock();
            EXPECT_LT(Clock::now() - asked, 1s);
            int const before = takes;
            std::this_thread::sleep_for(2ms);
            mutex.unlock();
            std::this_thread::sleep_for(5ms); // Free, and still claimed.
            EXPECT_FALSE(onOtherThread([&] { return mutex.try_lock(); }));
            EXPECT_FALSE(onOtherThread([&] { return mutex.LockUnlessClaimed(); }));
            mutex.lock();
            EXPECT_EQ(takes, before);
            mutex.unlock();
            mutex.Unclaim();
            for (bool isTakenAgain = false; !isTakenAgain; std::this_thread::sleep_for(1ms)) {
                std::scoped_lock const lock(mutex);
                isTakenAgain = takes > before;
            }
        }
        isDone = true;
    });
    RunWithin(60s, bodies);
}

// A claimer that insists is seen as such by every other thread, and not by itself.
TEST(MutexClaim, InsistingIsSeenByTheOthers) {
    Thread_Mutex_Recursive_Posix mutex;
    auto const other = [&] { return std::async(std::launch::async, [&] { return mutex.get_IsInsisted(); }).get(); };
    mutex.Claim();
    EXPECT_FALSE(other());
    mutex.Insist();
    EXPECT_TRUE(other());
    EXPECT_FALSE(mutex.get_IsInsisted());
    mutex.Unclaim();
    EXPECT_FALSE(other());
}

} // namespace
} // namespace zem
