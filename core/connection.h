#pragma once

#include "core/net/wait_breaker.h"
#include "core/notification_center.h"
#include "core/stub_registry.h"
#include "core/wire/packet.h"

#include <yshared/foreign_plugin.h>
#include <yshared/sql_connection.h>

#include <optional>

namespace zem {

/// What a connection is made with.
struct ConnectionSettings {
    String host;
    String userName;
    String password;
    std::optional<std::string> encoding;
    unsigned short timeout;
};

/// One connection. This class is spread over four files: connection.cpp has its errors, its closing and its
/// accessors; connection_open.cpp the handshake; connection_notifications.cpp the listener; connection_sql.cpp the
/// SQL face.
class YC_Connection : public RefCounted<Faces<I_Connection, ysql::I_SqlConnection, I_ForeignPlugin>, I_Connection,
                                        ysql::I_SqlConnection, ForeignPlugin_imp>,
                      noncopyable {
public:
    YC_Connection(String const& host, String const& user, String const& password, char const* encoding,
                  unsigned short port, unsigned short timeout, char const* options);

    unsigned long long Open() override;
    void Close(bool sendClose) override;
    smart_ptr<I_NotificationCenter> GetNotificationCenter() override { return Center(); }
    smart_ptr<NotificationQueue> GetNotificationQueue() override;
    void UseSSL() override { mUsesSSL = true; }
    void UseNotifications() override;
    void ForceUseNotificationPort(unsigned short port) override;
    char const* get_Encoding() const override { return mSettings.encoding ? mSettings.encoding->c_str() : nullptr; }
    bool get_IsSingleByte() const override { return mIsSingleByte; }
    smart_ptr<I_IStream> get_IStream() const override;
    smart_ptr<I_OStream> get_OStream() const override;
    bool get_IsConnected() override;
    bool get_Is64bitConnection() const override { return mIs64bit; }
    String get_HostName() const override { return mSettings.host; }
    String get_UserName() const override { return mSettings.userName; }
    String get_Password() const override { return mSettings.password; }
    unsigned short get_Port() const override { return mPort; }
    unsigned int get_ID() const override { return static_cast<unsigned int>(mID); }
    unsigned long long get_RemoteID() const override { return mID; }
    unsigned short get_HighestProtocolServerSupport() const override { return mServerProtocol; }
    void put_HighestProtocolServerSupport(unsigned short protocol) override { mServerProtocol = protocol; }
    unsigned short get_HighestCommonProtocol() const override;
    unsigned int get_ResponseTimeout() const override;
    void put_ResponseTimeout(unsigned int) override {}
    void HandleError(ErrorLevel level, I_PacketRcv* reply) override;
    void VerifyResponse(I_PacketRcv& reply, unsigned int expectedCode) const override;
    String get_ErrorDescription() const override;
    String get_FinalMessage() const override { return get_ErrorDescription(); }
    unsigned int get_StateVariable(EStateVariable variable) const override;
    void put_StateVariable(EStateVariable, EStateVariableValue) override {}
    StubRegistry* get_ClientStubRegistry() const override { return mRegistry.get(); }
    smart_ptr<I_Compressor> get_Compressor() const override { return mCompressor; }
    Thread_Mutex_Recursive_Posix* get_Lock() const override { return &mLock; }
    void MakePhysicalConnection() override;
    void put_Options(char const* options) override;
    void SendFileToServer(smart_ptr<I_Disk_Location> file, YServerLocation where) override;
    unsigned int get_MaxReplySize() const override { return mMaxReplySize; }
    void put_MaxReplySize(unsigned int bytes) override { mMaxReplySize = bytes; }

    /// What its requests borrow memory from, under its lock; it lives as long as the connection.
    BufferPool& Buffers() { return mBuffers; }

    smart_ptr<ysql::I_Cursor> SqlSelect(String const& query, ysql::ECursorLocation location, ysql::ELockType lockType,
                                        ysql::ECursorDirection direction, smart_ptr<ValueArray> bindings) override;
    unsigned int SqlExecute(String const& query, smart_ptr<ValueArray> bindings) override;
    smart_ptr<ysql::QueryResult> SqlQuery(String const& query, ysql::ECursorLocation location, ysql::ELockType lockType,
                                          ysql::ECursorDirection direction, smart_ptr<ValueArray> bindings) override;
    smart_ptr<ysql::QueryResult> SqlQueryEx(String const& query, unsigned short flags, ysql::ECursorLocation location,
                                            ysql::ELockType lockType, ysql::ECursorDirection direction,
                                            smart_ptr<ValueArray> bindings) override;
    void put_ActiveDatabase(smart_ptr<ysql::I_SqlDatabase> database) override;
    smart_ptr<ysql::I_SqlDatabase> get_ActiveDatabase() override;
    String get_SqliteLibVersion() const override;
    unsigned short get_SqliteDatabaseCount() const override;
    String get_SqliteDatabaseName(unsigned short index) override;
    int get_CurrentStatus(int status) override;
    int get_HighestStatus(int status) override;

protected:
    /// A stream that is connected to the host's port, or null when it cannot be reached; `failure` then says why.
    /// While it connects, a `Close` on another thread ends the wait.
    virtual smart_ptr<I_IStream> Dial(unsigned short port, unsigned int timeout, bool useSSL,
                                      std::string& failure) const;

private:
    void OnLastRelease() noexcept override;

    [[noreturn]] void ThrowErrorReply(I_PacketRcv& reply) const;
    /// Under the lock. `ports` and `reason` are for `what()`: the ports tried, and why they failed.
    [[noreturn]] void CloseAndThrow(ErrorLevel level, unsigned short triedPort, std::string const& ports = {},
                                    std::string const& reason = {});
    void CloseRequestStream(bool graceful) noexcept;
    Route GetRoute() const { return {const_cast<YC_Connection*>(this), mInput.get(), mOutput.get(), mID, &mBuffers}; }

    void LogIn();
    long long NegotiateProtocol();
    enum class EAnswer { kGreeting, kFirstReply, kLaterReply };
    /// Under the lock, after a failure while the connection opens. When the peer did not answer in time, or showed
    /// that it is no server, closes and throws the error that names the host, the port and what it did.
    void ThrowIfNotAServer(xException const& failure, EAnswer answer);
    bool IsYStudioConnection() const;
    unsigned short ChooseProtocolVersion() const;
    void SendStartUpCommand(long long probeMilliseconds);

    bool MayChangeNotifications() const { return !mInput && !mNotificationStream; }
    void StartNotifications(I_PacketRcv& startUpReply);
    void OpenNotificationConnection();
    void ListenForNotification(I_IStream& stream, YC_NotificationCenter& center,
                               smart_ptr<I_Compressor> const& compressor, bool is64bit, unsigned int ceiling) noexcept;
    /// On the listener: puts the failure in line for the application, and with `hasEnded` ends the queue with it.
    void ReportFromListener(std::exception const& cause, bool hasEnded) noexcept;
    /// Under the lock: why no listener fills the queue.
    xConnectionError NotListening() const;
    void EndNotifications() noexcept;
    void CloseNotificationConnection(bool sendClose, unsigned long long connectionID) noexcept;
    smart_ptr<YC_NotificationCenter> Center();

    smart_ptr<ysql::I_SqlConnection> SqlAccess() const;

    ConnectionSettings const mSettings;
    bool const mIsSingleByte;
    smart_ptr<I_Compressor> const mCompressor;
    mutable Thread_Mutex_Recursive_Posix mLock;
    mutable WaitBreaker mWaits; // The request stream while it is open, and the ones being connected.

    // Read without the lock.
    std::atomic<unsigned long long> mID{0};
    std::atomic<unsigned short> mPort;
    std::atomic<unsigned short> mServerProtocol{gDefaultHighestProtocolServerSupport};
    std::atomic<bool> mIs64bit{false};
    std::atomic<bool> mUsesSSL{false};
    std::atomic<unsigned int> mMaxReplySize{kDefaultMaxReplySize};

    // Guarded by the lock.
    std::string mOptions;
    smart_ptr<I_IStream> mInput;
    smart_ptr<I_OStream> mOutput;
    smart_ptr<StubRegistry> mRegistry;
    mutable smart_ptr<ysql::I_SqlConnection> mSqlAccess; // It holds the connection in turn, until `Close`.
    mutable String mErrorText;
    mutable BufferPool mBuffers; // Kept until `Close`.

    bool mUsesNotifications = false;
    unsigned short mNotificationPort = 0;
    smart_ptr<I_IStream> mNotificationStream;
    smart_ptr<YC_NotificationCenter> mNotificationCenter;
    std::thread mListener;

    // Shared with the listener, which never takes the connection's lock. Innermost: only the queue's is taken under it.
    std::mutex mNotificationMutex;
    smart_ptr<NotificationQueue> mNotificationQueue;
    std::thread::id mListening; // The listener whose reports the queue takes; none once the connection closes.
};

/// Sends the close command, which has no reply. A failure is ignored: the socket is about to be closed anyway.
void SendCloseCommand(I_OStream& output, unsigned long long connectionID, unsigned short version,
                      bool is64bit) noexcept;

/// Sends a request without parameters in the version that every server understands, and reads its reply.
void AskInHandshakeVersion(I_Connection& connection, unsigned int command, PacketRcv& reply);

/// Asks the server whether its version text is "3.0".
bool IsServerVersion_30(I_Connection& connection);

} // namespace zem
