/*
 * Ends waits on a connection's sockets from another thread. `StBreaking` wakes the readers watched
 * so far, and its count makes `Watch` wake those added while it lives. One mutex covers both, so
 * no socket slips in between.
 */
#include "core/net/wait_breaker.h"

#include "core/net/socket.h"

#include <algorithm>

namespace zem {

void WaitBreaker::Watch(smart_ptr<I_IStream> const& stream) {
    std::lock_guard const lock(mMutex);
    mWatched.push_back(stream);
    if (mBreakers != 0)
        Break(*stream);
}

void WaitBreaker::Forget(I_IStream const* stream) noexcept {
    smart_ptr<I_IStream> forgotten; // Released after the mutex, since it may be the last reference.
    std::lock_guard const lock(mMutex);
    auto const found = std::find_if(mWatched.begin(), mWatched.end(),
                                    [stream](smart_ptr<I_IStream> const& each) { return each.get() == stream; });
    if (found == mWatched.end())
        return;
    forgotten = std::move(*found);
    mWatched.erase(found);
}

void WaitBreaker::Break(I_IStream& stream) noexcept {
    // Streams that are not sockets are left alone.
    if (auto* const socket = dynamic_cast<SOCK_Stream*>(&stream))
        socket->WakeReader();
}

WaitBreaker::StBreaking::StBreaking(WaitBreaker& breaker) : mBreaker(breaker) {
    std::lock_guard const lock(mBreaker.mMutex);
    // Counted, so breakers may overlap: with two alive, ending one leaves 1 and `Watch` still
    // wakes new sockets.
    ++mBreaker.mBreakers;
    for (smart_ptr<I_IStream> const& stream : mBreaker.mWatched)
        Break(*stream);
}

WaitBreaker::StBreaking::~StBreaking() {
    std::lock_guard const lock(mBreaker.mMutex);
    --mBreaker.mBreakers;
}

} // namespace zem
