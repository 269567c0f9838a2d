/*
 * Opens, reads, writes and closes IPv4 TCP sockets, with waits that end at a fixed moment.
 * `SOCK_Connector::connect` hands a new descriptor to the stream before it connects, so that
 * `WakeReader` on another thread can end that wait too. The socket is non-blocking only while it
 * connects; afterwards reads and writes block, and a read with a deadline polls first.
 * `mHandleMutex` guards the change of descriptor against a wake-up, and a stream once woken stays
 * so.
 */
#include "core/net/socket.h"

#include <yshared/exceptions.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zem {
namespace {

using Clock = Deadline::clock;

// A name of digits and dots is meant as an address, and no name server knows such a name.
bool LooksLikeAddress(std::string const& host) { return host.find_first_not_of("0123456789.") == std::string::npos; }

// The host's first IPv4 address, or the reason why there is none.
std::optional<sockaddr_in> Resolve(INET_Addr const& address, std::string& failure) {
    // Tested first, because an empty text would also pass `LooksLikeAddress` and be reported as a
    // bad address.
    if (address.host.empty()) {
        failure = "no host was given";
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // Makes a malformed address such as "999.1" fail at once instead of going out as a name
    // lookup.
    if (LooksLikeAddress(address.host))
        hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (int const error = ::getaddrinfo(address.host.c_str(), nullptr, &hints, &found); error != 0) {
        if (hints.ai_flags == AI_NUMERICHOST)
            failure = "it is not a valid IPv4 address";
        else
            failure = std::string("its name could not be resolved (") +
                      (error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error)) + ")";
        return std::nullopt;
    }

    sockaddr_in target{};
    // `AF_INET` in the hints guarantees that the result is a `sockaddr_in`. It is copied because
    // the list is freed next; the port is filled in afterwards, since the lookup was given no
    // service.
    std::memcpy(&target, found->ai_addr, sizeof target);
    ::freeaddrinfo(found);
    target.sin_port = htons(address.port);
    return target;
}

// Connects a non-blocking socket and answers 0 or the error's number.
int ConnectWithin(int handle, sockaddr_in const& target, Deadline deadline) {
    if (::connect(handle, reinterpret_cast<sockaddr const*>(&target), sizeof target) == 0)
        return 0;
    // With either of these the connection goes on in the background, so the way to learn its end
    // is to wait, not to call `connect` again.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    if (EWait const outcome = WaitFor(handle, POLLOUT, deadline); outcome != EWait::kReady)
        return outcome == EWait::kTimedOut ? ETIMEDOUT : errno;

    // The socket also becomes ready when the attempt fails, so readiness only says that it is
    // over. `SO_ERROR` tells how: 0, or for example `ECONNREFUSED`.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

// Without `TCP_NODELAY` the tail of a request that is longer than the stream's buffer would wait for the delayed
// acknowledgement of its head.
bool PrepareForRequests(int handle) {
    // Back to blocking mode, because the send and receive loops retry only on `EINTR` and would
    // take `EAGAIN` for a failure.
    int const on = 1;
    int const off = 0;
    return ::ioctl(handle, FIONBIO, &off) == 0 && ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

} // namespace

Deadline DeadlineAfter(Time_Value const* timeout) { return timeout ? Clock::now() + timeout->duration() : kNever; }

EWait WaitFor(int descriptor, short events, Deadline deadline) {
    pollfd watched{descriptor, events, 0};
    for (;;) {
        // Rounded up, because 0.4 ms rounded down would be 0 and the loop would spin until the
        // deadline. A past deadline is clamped to 0 and still gets one poll; `kNever` is cut to
        // `INT_MAX` milliseconds, about 24 days, and the loop then waits again.
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        int const ready = ::poll(&watched, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
        // Errors and hang-ups count as ready too; the socket call that follows reports them.
        if (ready > 0)
            return EWait::kReady;
        if (ready < 0 && errno != EINTR)
            return EWait::kFailed;
        if (Clock::now() >= deadline)
            return EWait::kTimedOut;
    }
}

SOCK_Stream::SOCK_Stream(unsigned int timeoutSeconds) {
    // Zero leaves `mTimeout` empty, which `get_Timeout` answers as null. Larger values are capped
    // because `Time_Value` takes an `int`.
    if (timeoutSeconds != 0)
        mTimeout.emplace(std::min<unsigned int>(timeoutSeconds, INT_MAX), 0);
}

// The derived part is already gone here, so a derived class's own `close` cannot run from this
// destructor.
SOCK_Stream::~SOCK_Stream() { SOCK_Stream::close(false); }

void ThrowClosedWhileWaiting() {
    constexpr char kWords[] = "The connection was closed while the call waited for the server.";
    xConnectionError error(kErrorNotConnected, kWords);
    error.put_Summary(kWords);
    throw error;
}

bool SOCK_Stream::AwaitReadable() {
    // The clock is asked first because `WaitFor` polls once even after the deadline. With bytes
    // always trickling in, that poll would keep succeeding and the limit would never take effect.
    EWait const outcome = Clock::now() >= mReadDeadline ? EWait::kTimedOut : WaitFor(mHandle, POLLIN, mReadDeadline);
    if (outcome == EWait::kTimedOut)
        NoteTimeOut();
    return outcome == EWait::kReady;
}

// Most receives find bytes, or wait for them without a deadline, and need one call.
long SOCK_Stream::recv_some(void* buffer, unsigned int size) {
    if (mReadDeadline == kNever) [[likely]]
        if (ssize_t const received = ::recv(mHandle, buffer, size, 0); received >= 0 || errno != EINTR)
            return received;
    return RecvWithin(buffer, size);
}

long SOCK_Stream::RecvWithin(void* buffer, unsigned int size) {
    for (;;) {
        // The deadline is a moment, not a span, so a repeat after a signal does not lengthen the
        // wait.
        if (mReadDeadline != kNever && !AwaitReadable())
            return -1;
        if (ssize_t const received = ::recv(mHandle, buffer, size, 0); received >= 0 || errno != EINTR)
            return received;
    }
}

long SOCK_Stream::recv_n(void* buffer, unsigned int size) {
    long total = 0;
    while (total < size) {
        // For a size of 10, receives of 4 and 6 answer 10, and 4 followed by the peer's close
        // answers 4. An error after 4 answers -1, and the count is lost.
        long const received = recv_some(static_cast<char*>(buffer) + total, size - total);
        if (received < 0)
            return -1;
        if (received == 0)
            break;
        total += received;
    }
    return total;
}

// Most requests go in one call.
long SOCK_Stream::send_n(void const* bytes, unsigned int size) {
    // `MSG_NOSIGNAL` turns a write to a closed connection into an error; otherwise `SIGPIPE` could
    // end the process.
    ssize_t const sent = ::send(mHandle, bytes, size, MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(size)) [[likely]]
        return sent;
    if (sent < 0 && errno != EINTR)
        return -1;
    // An interrupted first send has sent nothing and starts over at 0. If 60 of 100 bytes went
    // out, `SendRest` goes on with the other 40.
    return SendRest(bytes, size, sent >= 0 ? sent : 0);
}

long SOCK_Stream::SendRest(void const* bytes, unsigned int size, long total) {
    while (total < size) {
        ssize_t const sent = ::send(mHandle, static_cast<char const*>(bytes) + total, size - total, MSG_NOSIGNAL);
        if (sent >= 0)
            total += sent;
        else if (errno != EINTR)
            return -1;
    }
    return total;
}

// Harmless to repeat, since without a descriptor there is nothing to close. It does not reset
// `mIsWoken`.
void SOCK_Stream::close(bool) noexcept { Adopt(-1); }

void SOCK_Stream::Adopt(int handle) noexcept {
    // Held through the close, or `WakeReader` could shut down a number that the system has
    // meanwhile given to another socket.
    std::lock_guard const lock(mHandleMutex);
    if (mHandle >= 0) {
        // For what is still unsent; a woken socket was shut down, and its peer's acknowledgement is not waited for.
        linger const oneSecond{1, 1};
        if (!mIsWoken)
            ::setsockopt(mHandle, SOL_SOCKET, SO_LINGER, &oneSecond, sizeof oneSecond);
        ::shutdown(mHandle, SHUT_WR);
        ::close(mHandle);
    }
    mHandle = handle;
}

void SOCK_Stream::get_recv_timeout(unsigned int& seconds) const {
    timeval option{};
    socklen_t size = sizeof option;
    if (::getsockopt(mHandle, SOL_SOCKET, SO_RCVTIMEO, &option, &size) != 0)
        throw xExternalError(errno);
    // The fraction is dropped, so 2.5 seconds answers 2; 0 means that the socket has no time-out.
    seconds = option.tv_sec;
}

void SOCK_Stream::WakeReader() noexcept {
    std::lock_guard const lock(mHandleMutex);
    // Set before the shutdown, so that a thread whose wait ends by it can tell why, and set even
    // without a descriptor, so that a later connect is refused.
    mIsWoken = true;
    if (mHandle >= 0)
        ::shutdown(mHandle, SHUT_RDWR);
}

int SOCK_Connector::connect(SOCK_Stream& stream, INET_Addr const& address, Time_Value const* timeout,
                            std::string* failure) {
    std::string reason;
    // Takes the error as an argument and sets `errno` last, because the calls that build the text
    // may change it. Words from `Resolve` take precedence over the error's own.
    auto const fail = [&](int error) {
        if (failure)
            *failure = reason.empty() ? std::strerror(error) : reason;
        errno = error;
        return -1;
    };

    std::optional<sockaddr_in> const target = Resolve(address, reason);
    if (!target)
        return fail(EINVAL);

    int const handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return fail(errno);
    // From here on the stream owns the descriptor, so the failures below do not close it. Any
    // socket the stream had before is closed.
    stream.Adopt(handle);

    // A wake-up before `Adopt` found no descriptor to shut down, so the flag is checked before
    // connecting. The time-out starts to count here, after the name lookup.
    int const error = stream.get_IsWoken() ? ECANCELED : ConnectWithin(handle, *target, DeadlineAfter(timeout));
    // A wake-up during the wait can surface as some other error or even as success, so it is
    // checked first and reported as `ECANCELED`.
    if (stream.get_IsWoken())
        return fail(ECANCELED);
    if (error != 0)
        return fail(error);
    if (!PrepareForRequests(handle))
        return fail(errno);
    // Runs when the socket is already blocking again. It gets the whole time-out, not what the
    // connect has left of it.
    stream.OnConnect(address, timeout);
    return 0;
}

} // namespace zem
