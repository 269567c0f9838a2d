#pragma once

#include "tests/support/codec.h"

namespace peer {

/// An accepted TCP connection. Threads may read, write and shut it down at the same time.
class Socket final : public Transport {
public:
    explicit Socket(int descriptor) : mDescriptor(descriptor) {}
    Socket(Socket const&) = delete;
    ~Socket() override;

    bool Read(char* buffer, std::size_t size) override;
    bool Write(std::string_view bytes) override;

    /// Ends the traffic both ways, and with it a read that is waiting.
    void ShutDown() const;
    int Descriptor() const { return mDescriptor; }

private:
    int mDescriptor;
};

/// Listens on 127.0.0.1, on a port that the system picks unless one is given.
class Listener {
public:
    explicit Listener(std::uint16_t port = 0);

    std::uint16_t Port() const { return mPort; }

    /// Waits for a client and answers its descriptor; -1 after `ShutDown`.
    int Accept() const;
    void ShutDown() const { mSocket.ShutDown(); }

private:
    Socket mSocket;
    std::uint16_t mPort;
};

/// A port on 127.0.0.1 that refuses every client. It stays taken, so that no other test comes to listen on it.
class DeadPort {
public:
    DeadPort();

    std::uint16_t Port() const { return mPort; }

private:
    Socket mSocket;
    std::uint16_t mPort;
};

} // namespace peer
