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
            mMutex.lock();
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
    }

    /// Takes it when it is free or already the caller's, without waiting.
    bool try_lock() {
        if (!IsHeldByCaller()) {
            if (!mMutex.try_lock())
                return false;
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mCount;
        return true;
    }

    void unlock() {
        if (--mCount == 0) {
            mOwner.store({}, std::memory_order_relaxed);
            mMutex.unlock();
        }
    }

    /// The levels that the calling thread holds; 0 when it holds none.
    unsigned int get_RecursionCount() const noexcept { return IsHeldByCaller() ? mCount : 0; }

private:
    // Only the holder ever writes its own id here, so no ordering is needed to recognise it.
    bool IsHeldByCaller() const noexcept {
        return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    std::mutex mMutex;
    std::atomic<std::thread::id> mOwner;
    unsigned int mCount = 0;
};

} // namespace zem
