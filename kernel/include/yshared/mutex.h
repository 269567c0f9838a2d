#pragma once

#include <yshared/unknown.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zem {

/// A recursive mutex that can tell its holder how many times it holds it, and that one thread can claim: a connection's
/// `Close` goes ahead of every thread that has not yet taken it.
class YSHARED_API Thread_Mutex_Recursive_Posix : noncopyable {
public:
    /// Waits while another thread claims it, so that the claimer has it next.
    void lock() { Lock(false); }

    /// The same, but while another thread claims it, a caller that does not hold it yet is answered false at once.
    bool LockUnlessClaimed() { return Lock(true); }

    /// Takes it when it is free, or already the caller's, and nobody else claims it; without waiting.
    bool try_lock() {
        if (!IsHeldByCaller()) {
            if (get_IsClaimedByOther())
                return false;
            if (int free = 0; !mState.compare_exchange_strong(free, 1, std::memory_order_seq_cst))
                return false;
            if (get_IsClaimedByOther()) {
                Release();
                return false;
            }
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
        return true;
    }

    /// From now on no other thread takes the lock, nor takes back what it gave up, until `Unclaim`: the caller has it
    /// as soon as its holder lets it go. One thread claims at a time; a second waits here for the first to end. A
    /// thread that already holds the lock must not claim it, since another claimer may be waiting for it.
    void Claim() noexcept {
        for (;;) {
            int free = 0;
            if (mClaim.compare_exchange_strong(free, kClaimed, std::memory_order_seq_cst))
                break;
            mClaim.wait(free, std::memory_order_relaxed);
        }
        mClaimer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    /// The claimer will not wait any longer: work under the lock gives up at its next step (`get_IsInsisted`).
    void Insist() noexcept {
        mClaim.store(kInsisting, std::memory_order_seq_cst);
        mClaim.notify_all();
    }

    void Unclaim() noexcept {
        mClaimer.store({}, std::memory_order_relaxed);
        mClaim.store(0, std::memory_order_seq_cst);
        mClaim.notify_all();
    }

    /// Whether a thread other than the caller claims the lock.
    bool get_IsClaimedByOther() const noexcept {
        return mClaim.load(std::memory_order_seq_cst) != 0 &&
               mClaimer.load(std::memory_order_relaxed) != std::this_thread::get_id();
    }

    /// Whether another thread claims it and has said it will not wait.
    bool get_IsInsisted() const noexcept {
        return mClaim.load(std::memory_order_relaxed) == kInsisting &&
               mClaimer.load(std::memory_order_relaxed) != std::this_thread::get_id();
    }

    void unlock() {
        if (--mCount == 0) {
            mOwner.store({}, std::memory_order_relaxed);
            Release();
        }
    }

    /// The levels that the calling thread holds; 0 when it holds none.
    unsigned int get_RecursionCount() const noexcept { return IsHeldByCaller() ? mCount : 0; }

private:
    // Only the holder ever writes its own id here, so no ordering is needed to recognise it.
    bool IsHeldByCaller() const noexcept {
        return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // Every request takes the lock, so taking and letting go of a free one is one atomic operation each, and only a
    // thread that has to wait goes to the kernel. `mState` is 0 when the lock is free, 1 when it is held, and 2 when
    // it is held and a thread may be asleep waiting for it.
    void Acquire() noexcept {
        int state = 0;
        if (!mState.compare_exchange_strong(state, 1, std::memory_order_seq_cst))
            AcquireContended();
    }

    bool Lock(bool givesWayToClaims) {
        if (!IsHeldByCaller()) {
            int free = 0;
            bool const isTaken = mState.compare_exchange_strong(free, 1, std::memory_order_seq_cst);
            if (!isTaken || mClaim.load(std::memory_order_seq_cst) != 0) [[unlikely]]
                if (!LockWhileContended(isTaken, givesWayToClaims))
                    return false;
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
        return true;
    }

    /// Waits for the lock, and while another thread claims it lets that thread go first, or gives up.
    [[gnu::noinline]] bool LockWhileContended(bool isTaken, bool givesWayToClaims) noexcept {
        if (isTaken) {
            if (!get_IsClaimedByOther())
                return true;
            Release();
        }
        for (;;) {
            if (givesWayToClaims && get_IsClaimedByOther())
                return false;
            AwaitNoClaim();
            Acquire();
            if (!get_IsClaimedByOther())
                return true;
            Release(); // The claim came while it waited.
        }
    }

    void AwaitNoClaim() const noexcept {
        for (int claim = mClaim.load(std::memory_order_seq_cst); claim != 0; claim = mClaim.load())
            if (mClaimer.load(std::memory_order_relaxed) != std::this_thread::get_id())
                mClaim.wait(claim, std::memory_order_relaxed);
            else
                return;
    }

    void Release() noexcept {
        if (mState.exchange(0, std::memory_order_release) == 2)
            WakeWaiter();
    }

    // The contended path (mutex.cpp). A thread that finds the lock held spins for it, one thread at a time, or
    // sleeps. While one spins, a release wakes nobody: the spinner takes the lock, with 2 while others sleep, or sets
    // 2 before it sleeps itself. So while any thread sleeps, either `mState` is 2 or a waiter is awake that will
    // take the lock with 2 or set 2: the spinner, or the sleeper that the last release woke.
    [[gnu::noinline]] void AcquireContended() noexcept;
    [[gnu::noinline]] void WakeWaiter() noexcept;
    bool TakeIfFree() noexcept;
    bool MaySpin(bool isWoken) const noexcept;
    bool Spin() noexcept;
    bool Sleep(bool wasSpinning) noexcept;

    static constexpr int kClaimed = 1;
    static constexpr int kInsisting = 2;

    std::atomic<int> mState{0};
    std::atomic<int> mClaim{0}; // 0, `kClaimed` or `kInsisting`.
    std::atomic<std::thread::id> mClaimer;
    std::atomic<std::thread::id> mOwner;
    unsigned int mCount = 0;
    std::atomic<bool> mIsSpun{false};    // A waiter is awake and spins for the lock.
    std::atomic<int> mSleepers{0};       // Waiters that sleep on `mState`, or are on their way to.
    std::atomic<long long> mLastWake{0}; // When a release last woke a sleeper, in nanoseconds of the steady clock.
};

} // namespace zem
