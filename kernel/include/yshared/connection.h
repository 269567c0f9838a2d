#pragma once

#include <yshared/compressor.h>
#include <yshared/fwd.h>
#include <yshared/location.h>
#include <yshared/mutex.h>
#include <yshared/notification.h>
#include <yshared/stream.h>

namespace zem {

class StubRegistry;

enum class ErrorLevel { kNotificationPort = 1, kCannotConnect = 2, kErrorReply = 3 };

enum class EStateVariable : unsigned int { kFirst, kSecond };
enum class EStateVariableValue : unsigned int {};

/// One of the server's folders, by the number that the server gives it.
enum class YServerLocation : unsigned int { kDefault = 0 };

/// The link with one server. Any thread may use it: its lock lets one request and its reply pass at a time.
///
/// An error reply (`xConnectionError` with the server's code) leaves the connection usable. After a failure of the
/// socket, of TLS or of the framing, every request throws until the connection is closed and opened again. Proxies
/// belong to the opening that made them: once it is closed, their requests throw.
///
/// Close a connection before letting go of it. One that has run SQL itself is not destroyed until it is closed.
class YSHARED_API I_Connection : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Connection;

    /// Connects, agrees on a protocol and logs in; answers the connection's id. The greeting and each reply of the
    /// handshake must come within the time-out. A failure leaves it closed: one to connect, or a peer that does not
    /// answer as a server, is `xConnectionError` with `kErrorConnection`, whose `what()` names the host, the port and
    /// the reason.
    /// Objects of an earlier opening stay bound to that one, and only throw.
    virtual unsigned long long Open() = 0;

    /// Ends at once a request of another thread that waits for the server, which throws `kErrorNotConnected`; then
    /// closes. With `sendClose` the server is told first, unless a request was under way.
    virtual void Close(bool sendClose = true) = 0;

    /// The centre serves until the connection is closed; the queue serves for as long as it is held.
    virtual smart_ptr<I_NotificationCenter> GetNotificationCenter() = 0;
    virtual smart_ptr<NotificationQueue> GetNotificationQueue() = 0;

    /// Switches to set before `Open`. Notifications travel in plain TCP, even beside TLS.
    virtual void UseSSL() = 0;
    virtual void UseNotifications() = 0;
    virtual void ForceUseNotificationPort(unsigned short port) = 0;

    /// Null when none was given.
    virtual char const* get_Encoding() const = 0;
    virtual bool get_IsSingleByte() const = 0;

    /// The request connection's two faces, for the library's proxies; null while the connection is closed.
    virtual smart_ptr<I_IStream> get_IStream() const = 0;
    virtual smart_ptr<I_OStream> get_OStream() const = 0;

    /// Asks the server, and closes the connection when it does not answer. Throws no `xException`.
    virtual bool get_IsConnected() = 0;
    virtual bool get_Is64bitConnection() const = 0;

    virtual String get_HostName() const = 0;
    virtual String get_UserName() const = 0;
    virtual String get_Password() const = 0;
    /// After `Open`, the port that answered, which may be the one after the default.
    virtual unsigned short get_Port() const = 0;

    /// The id that the server gave the connection, 0 while it is closed. `get_ID` is its low half.
    virtual unsigned int get_ID() const = 0;
    virtual unsigned long long get_RemoteID() const = 0;

    virtual unsigned short get_HighestProtocolServerSupport() const = 0;
    virtual void put_HighestProtocolServerSupport(unsigned short protocol) = 0;
    virtual unsigned short get_HighestCommonProtocol() const = 0;

    /// The socket's receive time-out in seconds. The setter does nothing: a plain socket waits as long as it takes.
    virtual unsigned int get_ResponseTimeout() const = 0;
    virtual void put_ResponseTimeout(unsigned int seconds) = 0;

    // These two serve the library's own requests.

    /// Records the error and throws it. Any level but an error reply closes the connection first.
    virtual void HandleError(ErrorLevel level, I_PacketRcv* reply) = 0;
    /// Throws the reply's error as `xConnectionError` with the server's code, unless its code is the expected one.
    virtual void VerifyResponse(I_PacketRcv& reply, unsigned int expectedCode) const = 0;

    /// Both answer the text of the last recorded error.
    virtual String get_ErrorDescription() const = 0;
    virtual String get_FinalMessage() const = 0;

    /// The first is always 1 and every other 0; the setter does nothing.
    virtual unsigned int get_StateVariable(EStateVariable variable) const = 0;
    virtual void put_StateVariable(EStateVariable variable, EStateVariableValue value) = 0;

    // These three serve the library's proxies.

    /// Null before the first `Open`. Each `Open` replaces it, so hold the lock until you have taken a reference.
    virtual StubRegistry* get_ClientStubRegistry() const = 0;
    /// The connection's own, for its requests; never null.
    virtual smart_ptr<I_Compressor> get_Compressor() const = 0;
    /// Held by each request until its reply has been read; never null, and it lives as long as the connection.
    virtual Thread_Mutex_Recursive_Posix* get_Lock() const = 0;

    /// The first step of `Open`, which calls it: connects and reads the server's greeting. A failure throws as `Open`
    /// does and leaves the connection closed.
    virtual void MakePhysicalConnection() = 0;

    /// The options of the next `Open`.
    virtual void put_Options(char const* options) = 0;

    /// Uploads a local file into one of the server's folders, under the file's own name.
    virtual void SendFileToServer(smart_ptr<I_Disk_Location> file, YServerLocation where) = 0;

    /// The ceiling on one reply, in bytes once it is decompressed: 64 MiB unless set, and any thread may set it. A
    /// reply that claims more is refused before any of it is kept, with `xConnectionError`; the connection is then
    /// closed, since its stream is out of step. The notification connection takes the ceiling that is set when it
    /// opens, and a notification over it ends the listener, which the next wait for a notification reports.
    virtual unsigned int get_MaxReplySize() const = 0;
    virtual void put_MaxReplySize(unsigned int bytes) = 0;
};

} // namespace zem
