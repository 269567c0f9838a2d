/*
 * Wraps blocking IPv4 sockets on the loopback address: one kind listens and accepts, one carries
 * traffic, and one is bound but never listens, so that connecting to it is refused. Set-up errors
 * throw, whereas errors in traffic come back as false or -1.
 */
#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

namespace peer {
namespace {

void SwitchOn(int descriptor, int level, int option) {
    int const on = 1;
    setsockopt(descriptor, level, option, &on, sizeof on);
}

int NewSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

/// Answers the port, which the system picks when it is given 0.
std::uint16_t Bind(Socket const& socket, std::uint16_t port) {
    sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    // A fixed port may still have old connections in TIME_WAIT, which would make `bind` fail
    // without this option.
    if (port != 0)
        SwitchOn(socket.Descriptor(), SOL_SOCKET, SO_REUSEADDR);
    // `getsockname` overwrites `address` with what was really bound, which is how a request for
    // port 0 learns its number.
    if (bind(socket.Descriptor(), generic, size) != 0 || getsockname(socket.Descriptor(), generic, &size) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot bind to loopback");
    return ntohs(address.sin_port);
}

} // namespace

Socket::~Socket() { close(mDescriptor); }

// True only when all `size` bytes have come; an end of the stream halfway is a failure too, with
// the buffer partly filled.
bool Socket::Read(char* buffer, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        ssize_t const count = recv(mDescriptor, buffer + done, size - done, 0);
        if (count > 0)
            done += count;
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool Socket::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the
        // process.
        ssize_t const count = send(mDescriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count >= 0)
            bytes.remove_prefix(count);
        else if (errno != EINTR)
            return false;
    }
    return true;
}

// Leaves the descriptor open, so its number cannot be reused while another thread still waits on
// it; the destructor closes it.
void Socket::ShutDown() const { shutdown(mDescriptor, SHUT_RDWR); }

Listener::Listener(std::uint16_t port) : mSocket(NewSocket()), mPort(Bind(mSocket, port)) {
    if (listen(mSocket.Descriptor(), SOMAXCONN) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot listen on loopback");
}

int Listener::Accept() const {
    int descriptor = -1;
    do
        descriptor = accept4(mSocket.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
    while (descriptor < 0 && (errno == EINTR || errno == ECONNABORTED));
    // Small packets then go out at once instead of waiting for earlier ones to be acknowledged.
    if (descriptor >= 0)
        SwitchOn(descriptor, IPPROTO_TCP, TCP_NODELAY);
    return descriptor;
}

DeadPort::DeadPort() : mSocket(NewSocket()), mPort(Bind(mSocket, 0)) {}

} // namespace peer
