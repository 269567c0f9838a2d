/*
 * Accepts connections on two listeners, each with a thread of its own, and gives every accepted
 * connection a further thread that runs Converse for requests or PassNotifications for
 * notifications. Reading from the network goes on in parallel, while answers are made one at a
 * time under mMutex, because the databases and channels are shared. On shutdown a closed listener
 * ends its accept loop, and the loop's list of conversations then shuts down each socket and waits
 * for its thread.
 */
#include "tests/support/stand_in/server.h"

#include <poll.h>

#include <cerrno>
#include <functional>
#include <future>
#include <iostream>
#include <list>

namespace stand_in {
namespace {

constexpr std::uint32_t kClose = 2;
constexpr std::uint32_t kOpenNotificationChannel = 19;

/// Waits until the peer has hung up, or the socket has been shut down.
void AwaitHangUp(int descriptor) {
    // Pending request bytes must not end the wait, so POLLIN is not asked for.
    pollfd socket{descriptor, POLLRDHUP, 0};
    while (::poll(&socket, 1, -1) < 0 && errno == EINTR) {
    }
}

struct Conversation {
    explicit Conversation(int descriptor) : socket(descriptor) {}
    // The shutdown ends a read that still blocks the thread. Members go in reverse order, so the
    // future waits for the thread while the socket it uses still exists.
    ~Conversation() { socket.ShutDown(); }

    bool IsOver() const { return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    peer::Socket socket;
    std::future<void> thread; // Destroying it waits for the thread.
};

} // namespace

// The threads start here and use the other members at once, so they must stay declared last.
Server::Server(Options options)
    : mOptions(std::move(options)), mChannels(mOptions.wideIDs),
      mThread(&Server::Listen, this, std::cref(mListener), &Server::Converse),
      mNotificationThread(&Server::Listen, this, std::cref(mNotificationListener), &Server::PassNotifications) {}

Server::~Server() {
    mListener.ShutDown();
    mNotificationListener.ShutDown();
    mThread.join();
    mNotificationThread.join();
}

void Server::Listen(peer::Listener const& listener, void (Server::*converse)(peer::Socket&)) {
    // A list, because each thread keeps a reference to its conversation's socket, which must stay
    // put while others come and go.
    std::list<Conversation> conversations;
    for (int descriptor = listener.Accept(); descriptor >= 0; descriptor = listener.Accept()) {
        conversations.remove_if(std::mem_fn(&Conversation::IsOver));
        Conversation& conversation = conversations.emplace_back(descriptor);
        conversation.thread = std::async(std::launch::async, converse, this, std::ref(conversation.socket));
    }
}

void Server::Converse(peer::Socket& socket) {
    Client client(mDatabases, mSqliteFiles, mChannels, mOptions.wideIDs, mConnectionCount++);
    client.notificationPort = mNotificationListener.Port();
    // A client that hangs up while its request runs, such as a long query, ends that work, which holds the others'.
    std::atomic<bool> hasGone = false;
    std::thread watcher([&] {
        AwaitHangUp(socket.Descriptor());
        hasGone = true;
    });
    // Holds for the current thread, so it has to be made on the one that calls Answer.
    StopWhen const stop(hasGone);
    try {
        std::unique_ptr<peer::Transport> const secured =
            mOptions.secure ? mOptions.secure(socket.Descriptor()) : nullptr;
        peer::Transport& transport = secured ? *secured : socket;
        transport.Write(client.Greeting());
        while (std::optional<peer::Packet> const request = ReadPacket(transport, mOptions.wideIDs)) {
            if (request->command == kClose)
                break;
            std::unique_lock lock(mMutex);
            std::string const reply = client.Answer(*request);
            // A client that is slow to read its reply must not keep the others waiting.
            lock.unlock();
            transport.Write(mOptions.compresses ? peer::Frame(reply) : reply);
        }
    } catch (std::exception const& error) {
        std::cerr << "The stand-in server hangs up: " << error.what() << '\n';
    }
    {
        std::scoped_lock const lock(mMutex);
        mChannels.Forget(client.ID());
    }
    // Wakes the watcher if the peer is still connected; otherwise the join would wait for the
    // peer.
    socket.ShutDown();
    watcher.join();
}

/// Takes a connection's way for notifications, and keeps it until the client closes it.
void Server::PassNotifications(peer::Socket& socket) {
    std::optional<Id> connection;
    try {
        std::optional<peer::Packet> const opening = ReadPacket(socket, mOptions.wideIDs);
        if (opening && opening->command == kOpenNotificationChannel) {
            std::scoped_lock const lock(mMutex);
            // Written before the channel opens, so that no notification can come ahead of this
            // reply.
            socket.Write(peer::Encode(peer::kAccepted, {}, kProtocol, mOptions.wideIDs, opening->remoteID));
            mChannels.Open(*(connection = opening->remoteID), socket);
        }
        for (bool isOpen = connection.has_value(); isOpen;) {
            std::optional<peer::Packet> const request = ReadPacket(socket, mOptions.wideIDs);
            isOpen = request && request->command != kClose;
        }
    } catch (std::exception const& error) {
        std::cerr << "The stand-in server hangs up on notifications: " << error.what() << '\n';
    }
    std::scoped_lock const lock(mMutex);
    if (connection)
        mChannels.Close(*connection);
    socket.ShutDown();
}

} // namespace stand_in
