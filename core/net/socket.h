#pragma once

#include <yshared/unknown.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace zem {

class Time_Value {
public:
    Time_Value(int seconds, int microseconds)
        : mDuration(std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds)) {}

    std::chrono::microseconds duration() const { return mDuration; }

private:
    std::chrono::microseconds mDuration;
};

/// The moment at which a wait gives up.
using Deadline = std::chrono::steady_clock::time_point;
constexpr Deadline kNever = Deadline::max();

/// `kNever` for a null time-out.
Deadline DeadlineAfter(Time_Value const* timeout);

enum class EWait { kReady, kTimedOut, kFailed };

/// Waits for `poll` events on a descriptor. Signals neither end the wait nor prolong it.
EWait WaitFor(int descriptor, short events, Deadline deadline);

/// A host, by name or dotted IPv4 address, and a port.
struct INET_Addr {
    INET_Addr(unsigned short port, char const* host) : host(host ? host : ""), port(port) {}

    std::string host;
    unsigned short port;
};

/// A TCP socket. Except for `WakeReader`, it is used by one thread at a time.
class SOCK_Stream : noncopyable {
public:
    /// The time-out, 0 for none, bounds each wait of a TLS write, and each reply that a TLS socket reads. A plain
    /// socket waits as long as it takes.
    explicit SOCK_Stream(unsigned int timeoutSeconds);
    virtual ~SOCK_Stream();

    /// -1 before the connect and after the close.
    int get_handle() const noexcept { return mHandle; }

    /// Answers `size`, less when the peer closed first, or -1.
    virtual long recv_n(void* buffer, unsigned int size);
    /// Answers `size` or -1.
    virtual long send_n(void const* bytes, unsigned int size);

    /// Closes the socket if it is open. `graceful` lets a TLS session say goodbye first.
    virtual void close(bool graceful) noexcept;

    /// Whether the server sends pings between its replies, to show that it is alive.
    virtual bool get_IsPinged() const { return false; }

    /// The socket's own receive time-out, in whole seconds. Throws `xExternalError`.
    void get_recv_timeout(unsigned int& seconds) const;

    /// Ends a read that waits on another thread, and all traffic after it. The descriptor stays open, so that its
    /// number cannot be reused under the reader.
    void WakeReader() noexcept;

    /// From now on all reads together must finish within this time.
    void LimitReads(Time_Value const& limit) { mReadDeadline = DeadlineAfter(&limit); }

    /// A reply begins. A socket whose reads have a time-out wants the whole reply within it, however its bytes
    /// trickle. A plain socket's reads have none, so it waits as long as it takes, and spends nothing here.
    virtual void BeginReply() {}

protected:
    /// The reads from now on must finish within the time-out, until the next call.
    void LimitReplyReads() { mReplyDeadline = DeadlineAfter(get_Timeout()); }

    /// Runs once the TCP connection stands.
    virtual void OnConnect(INET_Addr const&, Time_Value const*) {}

    Time_Value const* get_Timeout() const { return mTimeout ? &*mTimeout : nullptr; }
    /// The earlier of the two limits on reads.
    Deadline get_ReadDeadline() const { return std::min(mReadDeadline, mReplyDeadline); }

private:
    friend class SOCK_Connector;

    void Adopt(int handle) noexcept;

    int mHandle = -1;
    std::mutex mHandleMutex; // Keeps `WakeReader` apart from a change of `mHandle`.
    std::optional<Time_Value> mTimeout;
    Deadline mReadDeadline = kNever;
    Deadline mReplyDeadline = kNever; // Only the reading thread touches it.
};

class SOCK_Connector {
public:
    /// Answers 0, or -1 with `errno` set and, given `failure`, the reason in words; a failed TLS handshake throws
    /// `xSSLError`. After a failure the stream's owner closes it. The time-out bounds the TCP connect, and then the
    /// handshake.
    static int connect(SOCK_Stream& stream, INET_Addr const& address, Time_Value const* timeout,
                       std::string* failure = nullptr);
};

} // namespace zem
