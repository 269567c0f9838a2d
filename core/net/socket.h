#pragma once

#include <yshared/unknown.h>

#include <algorithm>
#include <atomic>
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

/// What a call gets whose wait `SOCK_Stream::WakeReader` has ended: the connection was closed meanwhile.
[[noreturn]] void ThrowClosedWhileWaiting();

/// A TCP socket. Except for `WakeReader`, it is used by one thread at a time.
class SOCK_Stream : noncopyable {
public:
    /// The time-out, 0 for none, bounds each wait of a TLS write, and each reply that a TLS socket reads. A plain
    /// socket waits as long as it takes, unless its replies are limited.
    explicit SOCK_Stream(unsigned int timeoutSeconds);
    virtual ~SOCK_Stream();

    /// -1 before the connect and after the close.
    int get_handle() const noexcept { return mHandle; }

    /// Answers what has arrived, at least one byte and at most `size`, once it has; 0 when the peer has closed, or -1.
    virtual long recv_some(void* buffer, unsigned int size);
    /// Answers `size`, less when the peer closed first, or -1.
    long recv_n(void* buffer, unsigned int size);
    /// Answers `size` or -1.
    virtual long send_n(void const* bytes, unsigned int size);

    /// Closes the socket if it is open. `graceful` lets a TLS session say goodbye first.
    virtual void close(bool graceful) noexcept;

    /// Whether the server sends pings between its replies, to show that it is alive.
    virtual bool get_IsPinged() const { return false; }

    /// The socket's own receive time-out, in whole seconds. Throws `xExternalError`.
    void get_recv_timeout(unsigned int& seconds) const;

    /// Ends every wait on the socket, of any thread: to connect, to read or to write, now and from now on. The
    /// descriptor stays open, so that its number cannot be reused under a thread that still waits.
    void WakeReader() noexcept;
    /// Whether `WakeReader` has been called, so that the failures of the waits are its doing.
    bool get_IsWoken() const noexcept { return mIsWoken.load(std::memory_order_relaxed); }
    /// Whether a read gave up because its time ran out.
    bool get_HasTimedOut() const noexcept { return mHasTimedOut; }

    /// From now on all reads together must finish within this time.
    void LimitReads(Time_Value const& limit) { SetDeadlines(DeadlineAfter(&limit), mReplyDeadline); }

    /// Each reply from now on must be whole within the limit, however its bytes trickle; none lifts it. A TLS socket
    /// with a time-out has that as its limit; a plain one has none, except while its connection opens.
    void put_ReplyLimit(std::optional<Time_Value> const& limit) {
        mReplyLimit = limit;
        SetDeadlines(mReadsDeadline, kNever);
    }
    std::optional<Time_Value> const& get_ReplyLimit() const { return mReplyLimit; }

    /// A reply begins. Without a limit this costs next to nothing.
    void BeginReply() {
        if (mReplyLimit) [[unlikely]]
            StartReplyDeadline();
    }

protected:
    /// Runs once the TCP connection stands.
    virtual void OnConnect(INET_Addr const&, Time_Value const*) {}

    Time_Value const* get_Timeout() const { return mTimeout ? &*mTimeout : nullptr; }
    /// The earlier of the two limits on reads.
    Deadline get_ReadDeadline() const { return mReadDeadline; }
    void NoteTimeOut() noexcept { mHasTimedOut = true; }

private:
    friend class SOCK_Connector;

    void Adopt(int handle) noexcept;
    void SetDeadlines(Deadline reads, Deadline reply) {
        mReadsDeadline = reads;
        mReplyDeadline = reply;
        mReadDeadline = std::min(reads, reply);
    }
    [[gnu::noinline]] void StartReplyDeadline() { SetDeadlines(mReadsDeadline, DeadlineAfter(&*mReplyLimit)); }
    /// Waits until the socket can be read, within the deadline.
    [[gnu::noinline]] bool AwaitReadable();
    [[gnu::noinline]] long RecvWithin(void* buffer, unsigned int size);
    /// Sends from `total` on, after a first send that was cut short or failed.
    [[gnu::noinline]] long SendRest(void const* bytes, unsigned int size, long total);

    int mHandle = -1;
    std::mutex mHandleMutex; // Keeps `WakeReader` apart from a change of `mHandle`.
    std::atomic<bool> mIsWoken{false};
    std::optional<Time_Value> mTimeout;
    std::optional<Time_Value> mReplyLimit;
    // Only the reading thread touches these.
    Deadline mReadsDeadline = kNever; // Of all reads together.
    Deadline mReplyDeadline = kNever;
    Deadline mReadDeadline = kNever; // The earlier of the two.
    bool mHasTimedOut = false;
};

class SOCK_Connector {
public:
    /// Answers 0, or -1 with `errno` set and, given `failure`, the reason in words; a failed TLS handshake throws
    /// `xSSLError`. After a failure the stream's owner closes it. The time-out bounds the TCP connect, and then the
    /// handshake. A stream that `WakeReader` has woken does not connect.
    static int connect(SOCK_Stream& stream, INET_Addr const& address, Time_Value const* timeout,
                       std::string* failure = nullptr);
};

} // namespace zem
