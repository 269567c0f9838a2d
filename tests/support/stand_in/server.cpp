#include "tests/support/stand_in/server.h"

#include <functional>
#include <future>
#include <iostream>
#include <list>

namespace stand_in {
namespace {

constexpr std::uint32_t kClose = 2;

struct Conversation {
    explicit Conversation(int descriptor) : socket(descriptor) {}
    ~Conversation() { socket.ShutDown(); }

    bool IsOver() const { return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    peer::Socket socket;
    std::future<void> thread; // Destroying it waits for the thread.
};

} // namespace

Server::Server(Options options) : mOptions(options), mThread(&Server::Listen, this) {}

Server::~Server() {
    mListener.ShutDown();
    mThread.join();
}

void Server::Listen() {
    std::list<Conversation> conversations;
    for (int descriptor = mListener.Accept(); descriptor >= 0; descriptor = mListener.Accept()) {
        conversations.remove_if(std::mem_fn(&Conversation::IsOver));
        Conversation& conversation = conversations.emplace_back(descriptor);
        conversation.thread = std::async(std::launch::async, &Server::Converse, this, std::ref(conversation.socket));
    }
}

void Server::Converse(peer::Socket& socket) {
    Client client(mDatabases, mOptions.wideIDs);
    socket.Write(client.Greeting());
    try {
        while (std::optional<peer::Packet> const request = ReadPacket(socket, mOptions.wideIDs)) {
            if (request->command == kClose)
                break;
            std::unique_lock lock(mMutex);
            std::string const reply = client.Answer(*request);
            lock.unlock();
            socket.Write(mOptions.compresses ? peer::Frame(reply) : reply);
        }
    } catch (std::exception const& error) {
        std::cerr << "The stand-in server hangs up: " << error.what() << '\n';
    }
    socket.ShutDown();
}

} // namespace stand_in
