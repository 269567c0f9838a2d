#pragma once

#include <yshared/stream.h>

#include <mutex>
#include <vector>

namespace zem {

/// The sockets on which the calls of one connection may wait. A `Close` that finds another thread holding the
/// connection's lock ends those waits before it takes the lock, and a socket that is watched while such a `Close`
/// waits is ended at once. Its mutex is the innermost: under it nothing waits, and only a socket's own is taken.
class WaitBreaker : noncopyable {
public:
    /// Keeps a reference until `Forget`, so that the socket is not freed while another thread may wake it.
    void Watch(smart_ptr<I_IStream> const& stream);
    void Forget(I_IStream const* stream) noexcept;

    /// Ends the waits on the watched sockets, and on every socket watched until it ends.
    class StBreaking : noncopyable {
    public:
        explicit StBreaking(WaitBreaker& breaker);
        ~StBreaking();

    private:
        WaitBreaker& mBreaker;
    };

private:
    static void Break(I_IStream& stream) noexcept;

    std::mutex mMutex;
    std::vector<smart_ptr<I_IStream>> mWatched;
    unsigned int mBreakers = 0;
};

/// Watches a socket for as long as it lives.
class StWatched : noncopyable {
public:
    StWatched(WaitBreaker& breaker, smart_ptr<I_IStream> const& stream) : mBreaker(breaker), mStream(stream.get()) {
        mBreaker.Watch(stream);
    }
    ~StWatched() { mBreaker.Forget(mStream); }

private:
    WaitBreaker& mBreaker;
    I_IStream const* mStream;
};

} // namespace zem
