// The contended path of the connection's lock. Threads that share a connection mostly find it held by a thread that
// waits for the server, lets it go and takes it again at once. Waking a sleeper at each release would put a system
// call, and the wake of another core, between every two requests, for a sleeper that then mostly finds the lock taken
// again. So one waiter at a time stays awake and spins for the lock, and while it does, a release wakes nobody.

#include <yshared/mutex.h>

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace zem {
namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "The kernel waits on the lock's state as on a plain int.");

using namespace std::chrono_literals;
using Nanoseconds = std::chrono::nanoseconds;

// A spinner gives up after this long, so that a lock held for long costs its waiters little.
constexpr Nanoseconds kMostSpin = 1ms;
// A spinner gives the core away every few looks, since the holder's own wake may be waiting for that core; when the
// core was away this long, another task wanted it, and on so busy a machine the spinner sleeps.
constexpr unsigned int kLooksBetweenYields = 16;
constexpr Nanoseconds kLongestAway = 200us;
// Threads that have just come spin in place of sleepers for at most this long; then one sleeps behind the sleepers,
// and the next release wakes the first of them, so that no sleeper is passed over for good.
constexpr Nanoseconds kTurn = 1ms;
// The claimer of the lock does not rely on a wake, which may have to pass through other sleepers.
constexpr Nanoseconds kClaimerSleep = 1ms;

long long Now() noexcept {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

int* Word(std::atomic<int>& state) noexcept { return reinterpret_cast<int*>(&state); }

// Sleeps while the state is `expected`, until a wake or the time-out, if there is one; or returns at once.
void FutexWait(std::atomic<int>& state, int expected, Nanoseconds timeout) noexcept {
    timespec const time{.tv_sec = 0, .tv_nsec = static_cast<long>(timeout.count())};
    syscall(SYS_futex, Word(state), FUTEX_WAIT_PRIVATE, expected, timeout.count() != 0 ? &time : nullptr, nullptr, 0);
}

void FutexWakeOne(std::atomic<int>& state) noexcept {
    syscall(SYS_futex, Word(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace

void Thread_Mutex_Recursive_Posix::AcquireContended() noexcept {
    for (bool isWoken = false;; isWoken = true) {
        if (TakeIfFree())
            return;
        bool const isSpinning = MaySpin(isWoken) && !mIsSpun.exchange(true, std::memory_order_acquire);
        if (isSpinning && Spin())
            return;
        if (Sleep(isSpinning))
            return;
    }
}

// Every change of the state is a read-modify-write, so the acquiring load of a free state sees every sleeper that
// counted itself before it set 2, and the taker leaves 2 for them.
bool Thread_Mutex_Recursive_Posix::TakeIfFree() noexcept {
    int state = mState.load(std::memory_order_acquire);
    return state == 0 && mState.compare_exchange_strong(state, mSleepers.load(std::memory_order_relaxed) != 0 ? 2 : 1,
                                                        std::memory_order_seq_cst);
}

// A woken sleeper spins when nobody else does; so does a thread that has just come, unless sleepers have waited
// their turn.
bool Thread_Mutex_Recursive_Posix::MaySpin(bool isWoken) const noexcept {
    if (mIsSpun.load(std::memory_order_relaxed))
        return false;
    return isWoken || mSleepers.load(std::memory_order_relaxed) == 0 ||
           Now() - mLastWake.load(std::memory_order_relaxed) < kTurn.count();
}

bool Thread_Mutex_Recursive_Posix::Spin() noexcept {
    long long const start = Now();
    for (unsigned int look = 1;; ++look) {
        if (mState.load(std::memory_order_relaxed) == 0 && TakeIfFree()) {
            mIsSpun.store(false, std::memory_order_release);
            return true;
        }
        Pause();
        if (look % kLooksBetweenYields == 0) {
            long long const before = Now();
            sched_yield();
            long long const now = Now();
            if (now - start > kMostSpin.count() || now - before > kLongestAway.count())
                return false;
        }
    }
}

// A sleeper counts itself before it sets 2, so that a release that finds the 2 finds the count too; and a spinner
// that gives up counts itself before it stops spinning, so that a release that finds nobody spinning finds it counted.
// Answers whether it took the lock on the way.
bool Thread_Mutex_Recursive_Posix::Sleep(bool wasSpinning) noexcept {
    mSleepers.fetch_add(1, std::memory_order_seq_cst);
    if (wasSpinning)
        mIsSpun.store(false, std::memory_order_seq_cst);
    bool const isTaken = mState.exchange(2, std::memory_order_seq_cst) == 0;
    if (!isTaken) {
        bool const isClaimer = mClaim.load(std::memory_order_relaxed) != 0 &&
                               mClaimer.load(std::memory_order_relaxed) == std::this_thread::get_id();
        FutexWait(mState, 2, isClaimer ? kClaimerSleep : Nanoseconds(0));
    }
    mSleepers.fetch_sub(1, std::memory_order_relaxed);
    return isTaken;
}

// The holder has just set the state from 2 to 0. A spinner will take the lock, with 2 while others sleep, or set 2
// before it sleeps itself, so only a release that finds nobody spinning wakes a sleeper. The read-modify-write of the
// state, which changes nothing, orders the release before the looks, against a spinner that stops spinning before it
// sets 2 (a fence would do, but the thread sanitizer does not model fences); and, as it reads the state after the
// 2s of the sleepers, the looks see their counts.
void Thread_Mutex_Recursive_Posix::WakeWaiter() noexcept {
    mState.fetch_add(0, std::memory_order_seq_cst);
    if (mIsSpun.load(std::memory_order_seq_cst) || mSleepers.load(std::memory_order_relaxed) == 0)
        return;
    mLastWake.store(Now(), std::memory_order_relaxed);
    FutexWakeOne(mState);
}

} // namespace zem
