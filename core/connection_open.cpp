#include "core/connection.h"

#include "core/net/discovery.h"
#include "core/net/socket_stream.h"

#include <yclient/yclient.h>
#include <yshared/digest.h>
#include <yshared/time_stamp.h>

#include <charconv>

namespace zem {
namespace {

constexpr unsigned int kCommandVersionText = 0xA7A66153;

constexpr unsigned short kFallbackPort = 15433;
constexpr unsigned int kOutputBufferSize = 1440;
constexpr int kProbeSeconds = 3;
constexpr short kLittleEndianText = 1;
constexpr unsigned short kPingsPerTimeout = 3;

std::string NoAnswerWithin(unsigned int seconds) {
    return "it did not answer as a server within " + std::to_string(seconds) + " s";
}

/// Connects a new stream; null when the port cannot be reached, and then `failure` says why. A stream that is dropped
/// closes its socket. While it connects, `waits` (if given) can end the wait.
smart_ptr<I_IStream> ConnectStream(String const& host, unsigned short port, int connectSeconds,
                                   unsigned int trafficSeconds, bool useSSL, std::string& failure,
                                   WaitBreaker* waits = nullptr) {
    std::string const name = host.toUTF8();
    if (name.find('\0') != std::string::npos) {
        failure = "the host's name holds a null character"; // It would be cut there, and so name another host.
        return nullptr;
    }

    smart_ptr<I_IStream> stream = CreateSocketStream(trafficSeconds, kOutputBufferSize, useSSL);
    auto& socket = dynamic_cast<SOCK_Stream&>(*stream);
    std::optional<StWatched> watched;
    if (waits)
        watched.emplace(*waits, stream);
    Time_Value const timeout(connectSeconds, 0); // 0 is no time-out, which is no deadline.
    int result = -1;
    try {
        result = SOCK_Connector::connect(socket, INET_Addr(port, name.c_str()),
                                         connectSeconds != 0 ? &timeout : nullptr, &failure);
    } catch (xSSLError const&) {
        if (socket.get_IsWoken())
            ThrowClosedWhileWaiting();
        if (!socket.get_HasTimedOut())
            throw;
        failure = NoAnswerWithin(connectSeconds);
    }
    if (socket.get_IsWoken())
        ThrowClosedWhileWaiting();
    return result == 0 ? stream : nullptr;
}

struct Greeting {
    unsigned long long connectionID = 0;
    bool is64bit = false;

    // 0 is how the client marks a closed connection, so no server can hand it out.
    bool IsRefusal() const { return connectionID == 0 || (!is64bit && connectionID == kGreetingRefused); }
};

// Not a packet, so a ping is not skipped here: the server has not yet been asked for any.
Greeting ReadGreeting(I_IStream& input) {
    if (auto* const socket = dynamic_cast<SOCK_Stream*>(&input))
        socket->BeginReply();
    unsigned int first = 0;
    input.get(first);
    Greeting greeting{first, first == kGreetingWideIDs};
    if (greeting.is64bit)
        input.get(greeting.connectionID);
    return greeting;
}

/// Asks one of the two questions that every server answers before the login, and reads the accepted reply.
template <class Reader>
auto Probe(I_Connection& connection, unsigned int command, Reader read) {
    std::scoped_lock const lock(GetLock(connection));
    smart_ptr<I_IStream> const input = connection.get_IStream();
    if (!input)
        throw xConnectionError(kErrorNotConnected);
    PacketRcv reply(*input, connection);
    AskInHandshakeVersion(connection, command, reply);
    connection.VerifyResponse(reply, kReplyAccepted);
    return read(reply);
}

String GetVersionText(I_Connection& connection) {
    return Probe(connection, kCommandVersionText, [](PacketRcv& reply) { return String(reply.BorrowStringParam()); });
}

unsigned short GetHighestSupportedProtocol_AvailSince353(I_Connection& connection) {
    return Probe(connection, kCommandHighestProtocol, [](PacketRcv& reply) {
        return reply.get_ParamCount() == 1 ? reply.get_UShortParam() : reply.get_Version();
    });
}

unsigned short GetHighestSupportedProtocol(I_Connection& connection) {
    String const version = GetVersionText(connection);
    if (version == "3.0")
        return kProtocolOfServer30;
    if (version == "3.5.2")
        return kProtocolOfServer352;
    return version == "3.6.0" ? kProtocolOfServer360 : kProtocolOfOtherServers;
}

} // namespace

void AskInHandshakeVersion(I_Connection& connection, unsigned int command, PacketRcv& reply) {
    smart_ptr<I_OStream> const output = connection.get_OStream();
    PacketSnd(*output, connection.get_RemoteID(), command, nullptr, nullptr, kProtocolHandshake,
              connection.get_Is64bitConnection())
        .Send();
    reply.Recieve();
}

bool IsServerVersion_30(I_Connection& connection) { return GetVersionText(connection) == "3.0"; }

unsigned long long YC_Connection::Open() {
    std::scoped_lock const lock(mLock);
    try {
        mRegistry = make_smart<StubRegistry>();
        if (mID == 0)
            MakePhysicalConnection();
        LogIn();
        return mID;
    } catch (...) {
        Close(false);
        throw;
    }
}

smart_ptr<I_IStream> YC_Connection::Dial(unsigned short port, unsigned int timeout, bool useSSL,
                                         std::string& failure) const {
    return ConnectStream(mSettings.host, port, mSettings.timeout, timeout, useSSL, failure, &mWaits);
}

void YC_Connection::MakePhysicalConnection() {
    std::scoped_lock const lock(mLock);
    if (mInput) // A stream whose greeting never came.
        Close(false);

    std::string failure;
    std::string ports = std::to_string(mPort);
    smart_ptr<I_IStream> stream = Dial(mPort, mSettings.timeout, mUsesSSL, failure);
    if (!stream && mPort == yclient::kDefaultPort) {
        ports += " or " + std::to_string(kFallbackPort);
        stream = Dial(kFallbackPort, mSettings.timeout, mUsesSSL, failure);
        if (stream)
            mPort = kFallbackPort;
    }
    if (!stream)
        CloseAndThrow(ErrorLevel::kCannotConnect, mPort, ports, failure);

    // From here `Close` can end the waits, and closes the stream.
    mInput = stream;
    mOutput = interface_cast<I_OStream>(stream);
    mWaits.Watch(stream);
    Greeting greeting;
    try {
        StReplyLimit const limit(stream, mSettings.timeout);
        greeting = ReadGreeting(*stream);
    } catch (xException const& error) {
        ThrowIfNotAServer(error, EAnswer::kGreeting);
        Close(false);
        throw;
    }
    if (greeting.IsRefusal())
        CloseAndThrow(ErrorLevel::kCannotConnect, mPort, ports, "the server refused the connection");
    mIs64bit = greeting.is64bit;
    mID = greeting.connectionID;
}

// Until the first reply has come whole, the peer may be anything that listens on the port.
void YC_Connection::ThrowIfNotAServer(xException const& failure, EAnswer answer) {
    auto const* const socket = dynamic_cast<SOCK_Stream const*>(mInput.get());
    auto const* const stream = dynamic_cast<Binary_Socket_Stream const*>(mInput.get());
    if (!socket || !stream || socket->get_IsWoken())
        return;
    std::string const ports = std::to_string(mPort);
    if (socket->get_HasTimedOut())
        CloseAndThrow(ErrorLevel::kCannotConnect, mPort, ports, NoAnswerWithin(mSettings.timeout));
    if (answer == EAnswer::kLaterReply || (answer == EAnswer::kFirstReply && !stream->get_IsInvalid()))
        return;
    unsigned int const code = failure.get_ErrorCode();
    if (code == kErrorEndOfStream || code == kErrorShortRead)
        CloseAndThrow(ErrorLevel::kCannotConnect, mPort, ports, "it closed the connection before it answered");
    if (answer == EAnswer::kFirstReply &&
        (code == kErrorMalformedReply || code == kErrorPacketTooNew || dynamic_cast<xReplyTooLong const*>(&failure)))
        CloseAndThrow(ErrorLevel::kCannotConnect, mPort, ports, "it answered with something that is not a greeting");
}

// A plain socket has no time-out after this, so that a request costs no clock and no wait beyond its read.
void YC_Connection::LogIn() {
    StReplyLimit const limit(mInput, mSettings.timeout);
    try {
        long long const probeMilliseconds = NegotiateProtocol();
        if (mServerProtocol < kProtocolOldestAccepted && !IsYStudioConnection())
            throw xConnectionError(kErrorServerTooOld);

        SendStartUpCommand(probeMilliseconds);
        PacketRcv reply(*mInput, *this);
        reply.Recieve();
        VerifyResponse(reply, kReplyAccepted);
        StartNotifications(reply);
    } catch (xException const& error) {
        ThrowIfNotAServer(error, EAnswer::kLaterReply);
        throw;
    }
}

/// Learns the server's highest protocol, and answers how long that took in milliseconds.
long long YC_Connection::NegotiateProtocol() {
    unsigned long long const start = GetTimeStamp_2();
    try {
        mServerProtocol = GetHighestSupportedProtocol_AvailSince353(*this);
        return static_cast<long long>((GetTimeStamp_2() - start) / kTimeStampsPerMillisecond);
    } catch (xException const& error) {
        // An old server does not know the command. A peer that gave no answer in time, or one that broke the stream,
        // would only fail again.
        ThrowIfNotAServer(error, EAnswer::kFirstReply);
        if (auto const* const stream = dynamic_cast<Binary_Socket_Stream const*>(mInput.get());
            stream && stream->get_IsInvalid())
            throw;
        mServerProtocol = GetHighestSupportedProtocol(*this);
        return 0;
    }
}

/// The peer tool may talk to old servers, and shows itself by options that are the hash of the connection's
/// id. Options that are not a number must not count as 0: the server picks the id, and could then ask for the old
/// start-up form, which carries the password in the clear.
bool YC_Connection::IsYStudioConnection() const {
    char const* const end = mOptions.data() + mOptions.size();
    unsigned int number = 0;
    auto const [stop, error] = std::from_chars(mOptions.data(), end, number);
    return error == std::errc() && stop == end && number == GetMurMurHash(String().addULLong(mID));
}

unsigned short YC_Connection::ChooseProtocolVersion() const {
    unsigned short const common = get_HighestCommonProtocol();
    if (common >= kProtocolOldestAccepted || common == kProtocolOfServer30)
        return common;
    if (common >= kProtocolWithProbeTime)
        return std::min<unsigned short>(common, kProtocolWithUploadPath);
    return common >= kProtocolOfServer352 ? kProtocolOfServer352 : kProtocolOfOtherServers;
}

void YC_Connection::SendStartUpCommand(long long probeMilliseconds) {
    unsigned short const version = ChooseProtocolVersion();
    PacketSnd request(*mOutput, mID, kCommandStartUp, nullptr, mCompressor, version, mIs64bit);
    request.put_StringParam(get_Encoding(), -1);
    request.put_ShortParam(kLittleEndianText);
    request.put_StringParam(mSettings.userName);
    if (version == kProtocolOfServer30) {
        request.put_StringParam(mSettings.password);
    } else {
        unsigned char digest[kMD5TextLength] = {};
        GetMD5(mSettings.password, digest);
        request.put_BinaryParam(digest, sizeof digest);
    }
    request.put_StringParam(mOptions.c_str(), -1);
    if (version >= kProtocolWithProbeTime)
        request.put_LLongParam(probeMilliseconds);
    if (version >= kProtocolWithPingPeriod)
        request.put_UShortParam(mUsesSSL ? mSettings.timeout / kPingsPerTimeout : 0);
    request.Send();
}

smart_ptr<I_Connection> yclient::CreateConnection(String const& host, String const& user, String const& password,
                                                  char const* encoding, unsigned short port, unsigned short timeout,
                                                  char const* options) {
    std::string const name = host.toUTF8();
    String const address = IsBonjour(name.c_str()) ? ResolveBonjour(name.c_str(), port) : host;
    return make_smart<YC_Connection>(address, user, password, encoding, port, timeout, options);
}

// It takes no lock: a probe that waits for a silent peer holds up nobody else.
bool yclient::IsServerRunning(String const& host, unsigned short port, bool useSSL) {
    try {
        std::string failure;
        smart_ptr<I_IStream> const stream = ConnectStream(host, port, kProbeSeconds, 0, useSSL, failure);
        if (!stream)
            return false;
        dynamic_cast<SOCK_Stream&>(*stream).LimitReads(Time_Value(kProbeSeconds, 0));
        Greeting const greeting = ReadGreeting(*stream);
        smart_ptr<I_OStream> const output = interface_cast<I_OStream>(stream);
        SendCloseCommand(*output, greeting.connectionID, kProtocolHandshake, greeting.is64bit);
        stream->Close();
        return true;
    } catch (std::exception const&) {
        return false;
    }
}

} // namespace zem
