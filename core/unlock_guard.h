#pragma once

#include <yshared/connection.h>

#include <mutex>

namespace zem {

/// The connection's lock, for a scope guard: `std::scoped_lock const lock(GetLock(*connection));`.
inline Thread_Mutex_Recursive_Posix& GetLock(I_Connection const& connection) { return *connection.get_Lock(); }

/// Holds the connection's lock over steps that another thread's requests must not come between, and says so: in a
/// debug build, an inner frame that gives every level of the lock up (`StYClientUnlockGuard::ReleaseAll`) while it
/// lives ends the process with a message, in place of silently letting the other threads in.
///
///     StAtomicSteps const steps(ConnectionLock()); // Nobody may run a statement between the two.
class StAtomicSteps : noncopyable {
public:
    explicit StAtomicSteps(Thread_Mutex_Recursive_Posix& lock);
    ~StAtomicSteps();

    /// Whether the calling thread has declared steps on this lock that are still running.
    static bool AreDeclared(Thread_Mutex_Recursive_Posix const& lock) noexcept;

private:
    std::scoped_lock<Thread_Mutex_Recursive_Posix> mLock;
#ifndef NDEBUG
    Thread_Mutex_Recursive_Posix const& mDeclared;
    StAtomicSteps const* mOuter;
#endif
};

/// Lets other threads have a recursive lock for a while, however many times this thread holds it.
class StYClientUnlockGuard : noncopyable {
public:
    explicit StYClientUnlockGuard(Thread_Mutex_Recursive_Posix& lock) : mLock(lock) {}
    ~StYClientUnlockGuard() { TakeBack(); }

    /// Gives up every level. In a debug build it ends the process when the thread has declared the steps around it
    /// atomic (`StAtomicSteps`).
    void ReleaseAll() {
#ifndef NDEBUG
        if (StAtomicSteps::AreDeclared(mLock))
            FailInAtomicSteps();
#endif
        for (; mLock.get_RecursionCount() != 0; ++mReleased)
            mLock.unlock();
    }

    /// Takes the levels back now, in place of at the end of the scope.
    void TakeBack() {
        for (; mReleased != 0; --mReleased)
            mLock.lock();
    }

private:
    [[noreturn]] static void FailInAtomicSteps() noexcept;

    Thread_Mutex_Recursive_Posix& mLock;
    unsigned int mReleased = 0;
};

/// How much work under the lock may go between two looks for a `Close` (`CheckForClose`).
constexpr unsigned int kCloseCheckStep = 64 * 1024;

[[noreturn]] void ThrowClosedWhileWorking();

/// Work under a connection's lock that may run long (building, compressing and decoding a large packet) calls this at
/// bounded steps: once a `Close` on another thread has stopped waiting for the lock, it throws `kErrorNotConnected`.
/// A thread that does not hold the lock holds up no `Close`, and goes on.
inline void CheckForClose(Thread_Mutex_Recursive_Posix const& lock) {
    if (lock.get_IsInsisted() && lock.get_RecursionCount() != 0) [[unlikely]]
        ThrowClosedWhileWorking();
}

/// Claims a connection's lock for a `Close` (`Thread_Mutex_Recursive_Posix::Claim`), unless the thread already holds
/// it, and lets the claim go at the end of the scope.
class StClaim : noncopyable {
public:
    explicit StClaim(Thread_Mutex_Recursive_Posix& lock) noexcept
        : mLock(lock.get_RecursionCount() == 0 ? &lock : nullptr) {
        if (mLock)
            mLock->Claim();
    }
    ~StClaim() {
        if (mLock)
            mLock->Unclaim();
    }

    /// Whether this scope claims the lock; a thread that held it already does not need to.
    bool get_IsClaiming() const noexcept { return mLock != nullptr; }

private:
    Thread_Mutex_Recursive_Posix* const mLock;
};

} // namespace zem
