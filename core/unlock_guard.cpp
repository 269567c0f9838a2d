#include "core/unlock_guard.h"

#include <yshared/exceptions.h>

#include <cstdio>
#include <cstdlib>

namespace zem {

void ThrowClosedWhileWorking() {
    constexpr char kWords[] = "The connection was closed while the call was at work.";
    xConnectionError error(kErrorNotConnected, kWords);
    error.put_Summary(kWords);
    throw error;
}

#ifndef NDEBUG

namespace {

/// The innermost steps that the thread has declared, each pointing at the one around it.
thread_local StAtomicSteps const* gInnermostSteps = nullptr;

} // namespace

StAtomicSteps::StAtomicSteps(Thread_Mutex_Recursive_Posix& lock)
    : mLock(lock), mDeclared(lock), mOuter(std::exchange(gInnermostSteps, this)) {}

StAtomicSteps::~StAtomicSteps() { gInnermostSteps = mOuter; }

bool StAtomicSteps::AreDeclared(Thread_Mutex_Recursive_Posix const& lock) noexcept {
    for (StAtomicSteps const* steps = gInnermostSteps; steps; steps = steps->mOuter)
        if (&steps->mDeclared == &lock)
            return true;
    return false;
}

void StYClientUnlockGuard::FailInAtomicSteps() noexcept {
    std::fputs("yclient: the connection's lock is given up inside steps that were declared atomic (StAtomicSteps); "
               "another thread's requests could come between them.\n",
               stderr);
    std::abort();
}

#else

StAtomicSteps::StAtomicSteps(Thread_Mutex_Recursive_Posix& lock) : mLock(lock) {}

StAtomicSteps::~StAtomicSteps() = default;

bool StAtomicSteps::AreDeclared(Thread_Mutex_Recursive_Posix const&) noexcept { return false; }

#endif

} // namespace zem
