#pragma once

#include <yshared/connection.h>

namespace zem {

/// The connection's lock, for a scope guard: `std::scoped_lock const lock(GetLock(*connection));`.
inline Thread_Mutex_Recursive_Posix& GetLock(I_Connection const& connection) { return *connection.get_Lock(); }

/// Lets other threads have a recursive lock for a while, however many times this thread holds it.
class StYClientUnlockGuard : noncopyable {
public:
    explicit StYClientUnlockGuard(Thread_Mutex_Recursive_Posix& lock) : mLock(lock) {}

    ~StYClientUnlockGuard() {
        for (; mReleased != 0; --mReleased)
            mLock.lock();
    }

    void ReleaseAll() {
        for (; mLock.get_RecursionCount() != 0; ++mReleased)
            mLock.unlock();
    }

private:
    Thread_Mutex_Recursive_Posix& mLock;
    unsigned int mReleased = 0;
};

} // namespace zem
