#include "tests/support/fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace peer {

/// Both sides of one client's connection. The descriptors are closed when both relays are done with them.
struct FaultProxy::Pair {
    Pair(int client, int server) : client(client), server(server) {}
    ~Pair() {
        if (isReset) {
            linger const abrupt{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            setsockopt(server, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        }
        close(client);
        close(server);
    }
    void End(bool reset) {
        if (reset)
            isReset = true;
        if (!isEnded.exchange(true)) {
            shutdown(client, reset ? SHUT_RD : SHUT_RDWR);
            shutdown(server, reset ? SHUT_RD : SHUT_RDWR);
        }
    }

    int const client;
    int const server;
    std::atomic<bool> isEnded = false;
    std::atomic<bool> isReset = false;
};

namespace {

int ConnectTo(std::uint16_t port) {
    int const handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
    if (handle < 0 || connect(handle, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0) {
        if (handle >= 0)
            close(handle);
        return -1;
    }
    int const on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return handle;
}

bool SendAll(int handle, char const* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t const sent = send(handle, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

FaultProxy::FaultProxy(std::uint16_t target, unsigned int seed, Faults faults)
    : mTarget(target), mFaults(faults), mSeeds(seed), mAcceptor([this] { Accept(); }) {}

FaultProxy::~FaultProxy() {
    mIsStopping = true;
    mListener.ShutDown();
    mAcceptor.join();
    std::unique_lock lock(mMutex);
    for (auto const& each : mPairs)
        if (auto const pair = each.lock())
            pair->End(false);
    auto relays = std::move(mRelays);
    lock.unlock();
    for (auto& [relay, done] : relays)
        relay.join();
}

FaultProxy::Counts FaultProxy::get_Counts() const {
    std::scoped_lock const lock(mMutex);
    return mCounts;
}

void FaultProxy::Accept() {
    for (;;) {
        int const client = mListener.Accept();
        if (client < 0 || mIsStopping) {
            if (client >= 0)
                close(client);
            return;
        }
        int const server = ConnectTo(mTarget);
        if (server < 0) {
            close(client);
            continue;
        }
        auto const pair = std::make_shared<Pair>(client, server);
        std::scoped_lock const lock(mMutex);
        Reap();
        ++mCounts.connections;
        mPairs.push_back(pair);
        for (bool const toServer : {true, false}) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            unsigned int const seed = mSeeds();
            mRelays.emplace_back(std::thread([this, pair, toServer, seed, done] {
                                     Relay(pair, toServer, seed);
                                     *done = true;
                                 }),
                                 done);
        }
    }
}

// Under the mutex.
void FaultProxy::Reap() {
    std::erase_if(mPairs, [](std::weak_ptr<Pair> const& pair) { return pair.expired(); });
    for (auto each = mRelays.begin(); each != mRelays.end();)
        if (*each->second) {
            each->first.join();
            each = mRelays.erase(each);
        } else {
            ++each;
        }
}

void FaultProxy::Pause(int milliseconds) const {
    auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!mIsStopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 20)));
}

void FaultProxy::Relay(std::shared_ptr<Pair> const& pair, bool toServer, unsigned int seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    int const from = toServer ? pair->client : pair->server;
    int const to = toServer ? pair->server : pair->client;
    auto const count = [this](unsigned long Counts::*which) {
        std::scoped_lock const lock(mMutex);
        ++(mCounts.*which);
    };

    char piece[16384];
    while (!mIsStopping && !pair->isEnded) {
        pollfd watched{from, POLLIN, 0};
        if (poll(&watched, 1, 100) <= 0)
            continue;
        ssize_t const size = recv(from, piece, sizeof piece, 0);
        if (size <= 0)
            break;
        double const draw = chance(random);
        if (draw < mFaults.cut) {
            count(&Counts::cuts);
            pair->End(false);
            return;
        }
        if (draw < mFaults.cut + mFaults.reset) {
            count(&Counts::resets);
            pair->End(true);
            return;
        }
        bool sent = true;
        if (draw < mFaults.cut + mFaults.reset + mFaults.stall) {
            count(&Counts::stalls);
            Pause(std::uniform_int_distribution<int>(1, mFaults.longestStallMs)(random));
            sent = SendAll(to, piece, static_cast<std::size_t>(size));
        } else if (draw < mFaults.cut + mFaults.reset + mFaults.stall + mFaults.trickle) {
            count(&Counts::trickles);
            // A few bytes at a time, in at most about fifty steps.
            std::size_t const step = std::max<std::size_t>(1, static_cast<std::size_t>(size) / 50);
            for (std::size_t at = 0; sent && at < static_cast<std::size_t>(size) && !mIsStopping; at += step) {
                sent = SendAll(to, piece + at, std::min(step, static_cast<std::size_t>(size) - at));
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2500)(random)));
            }
        } else {
            sent = SendAll(to, piece, static_cast<std::size_t>(size));
        }
        if (!sent)
            break;
    }
    pair->End(false);
}

} // namespace peer
