#pragma once

#include <yshared/unknown.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zem {

/// A recursive mutex that can tell its holder how many times it holds it.
class YSHARED_API Thread_Mutex_Recursive_Posix : noncopyable {
public:
    void lock() {
        if (!IsHeldByCaller()) {
            Acquire();
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
    }

    /// Takes it when it is free or already the caller's, without waiting.
    bool try_lock() {
        if (!IsHeldByCaller()) {
            if (int free = 0; !mState.compare_exchange_strong(free, 1, std::memory_order_acquire))
                return false;
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
        return true;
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
    // it is held and another thread may be waiting for it.
    void Acquire() noexcept {
        int state = 0;
        if (mState.compare_exchange_strong(state, 1, std::memory_order_acquire))
            return;
        if (state != 2)
            state = mState.exchange(2, std::memory_order_acquire);
        while (state != 0) {
            mState.wait(2, std::memory_order_relaxed);
            state = mState.exchange(2, std::memory_order_acquire);
        }
    }

    void Release() noexcept {
        if (mState.exchange(0, std::memory_order_release) == 2)
            mState.notify_one();
    }

    std::atomic<int> mState{0};
    std::atomic<std::thread::id> mOwner;
    unsigned int mCount = 0;
};

} // namespace zem
