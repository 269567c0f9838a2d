#pragma once

#include "tests/support/loopback.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace peer {

/// How often the proxy meddles: each is the chance, for each piece of bytes that it passes on, that it does so.
struct Faults {
    double cut = 0.001;     ///< Ends both sides of the connection, as a peer that goes away.
    double reset = 0.001;   ///< Ends both sides with a reset.
    double stall = 0.002;   ///< Holds the piece back for up to `longestStallMs`, then passes it on.
    double trickle = 0.005; ///< Passes the piece on a few bytes at a time, with pauses of up to 2.5 ms.
    int longestStallMs = 2000;
};

/// A proxy on 127.0.0.1 in front of a server on another loopback port, that cuts, resets, stalls and trickles the
/// bytes both ways at random. Its waits are bounded, and it hangs up on every client when it is destroyed.
class FaultProxy {
public:
    FaultProxy(std::uint16_t target, unsigned int seed, Faults faults = {});
    ~FaultProxy();

    std::uint16_t Port() const { return mListener.Port(); }

    /// What it has done so far.
    struct Counts {
        unsigned long connections, cuts, resets, stalls, trickles;
    };
    Counts get_Counts() const;

private:
    struct Pair;
    void Accept();
    void Relay(std::shared_ptr<Pair> const& pair, bool toServer, unsigned int seed);
    void Pause(int milliseconds) const;
    void Reap();

    std::uint16_t const mTarget;
    Faults const mFaults;
    std::atomic<bool> mIsStopping = false;
    Listener mListener;
    std::mt19937 mSeeds;
    mutable std::mutex mMutex; // Guards what follows.
    std::list<std::weak_ptr<Pair>> mPairs;
    std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> mRelays;
    Counts mCounts{};
    std::thread mAcceptor;
};

} // namespace peer
