#pragma once

#include <yshared/connection.h>
#include <yshared/exceptions.h>

#include <functional>

namespace fuzz {

/// A server without a socket.
class MemoryServer {
public:
    virtual ~MemoryServer() = default;

    /// What a client reads first, each time that it connects.
    virtual std::string Greet() = 0;

    /// What it reads next, when it has read all the rest. Nothing means that the server has gone. May throw
    /// `xStreamError`, as a socket does that times out.
    virtual std::string Speak() = 0;

    /// One whole packet or frame from the client. Over a socket it is what the stream sends at once: a whole packet
    /// while one fits in its buffer.
    virtual void Hear(std::string_view /*bytes*/) {}

    /// Each read from a socket, on the thread that reads.
    virtual void OnReading() {}

    /// Each ULong that the client reads from the stream itself, rather than from a packet that has arrived: the words
    /// of a packet's head, and the others that it reads as words.
    virtual void OnWordRead(unsigned int /*word*/) {}
};

struct Login {
    char const* encoding = nullptr;
    char const* options = nullptr;
    /// The library's own socket streams, which a notification connection needs, instead of a stream in memory.
    bool overSockets = false;
    /// Whether the request stream expects pings between replies, as over TLS with a time-out.
    bool isPinged = false;
    /// The server at any port but the request connection's. Without one, a connection there is refused.
    MemoryServer* notifications = nullptr;
};

/// Hands `use` a connection to the server that is not open yet, and closes it afterwards. Every proxy holds its
/// connection, so one that is still alive then is a finding: something has leaked, or holds itself.
void WithConnection(MemoryServer& server, Login const& login, std::function<void(zem::I_Connection&)> const& use);

/// False when the operation throws an `xException`.
template <class Operation>
bool Succeeds(Operation operation) {
    try {
        operation();
        return true;
    } catch (zem::xException const&) {
        return false;
    }
}

} // namespace fuzz
