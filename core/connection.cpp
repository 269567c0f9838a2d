#include "core/connection.h"

#include "core/kinds.h"
#include "core/net/socket_stream.h"

#include <chrono>
#include <thread>

namespace zem {
namespace {

constexpr Command<void(Enum<YServerLocation, ULong>, Text)> kSendFile{kCommandSendFile};

constexpr short kCompressionLevel = 9;
constexpr unsigned int kCompressionPieceSize = 32768;

/// How long `Close` lets another thread finish with the lock before it ends that thread's wait or work: a call that
/// waits for the server may hold it for as long as the server likes. Below the README's 50 ms, with room for the
/// unwinding that follows.
constexpr std::chrono::milliseconds kCloseGrace{40};

bool TakeWithin(std::unique_lock<Thread_Mutex_Recursive_Posix>& lock, std::chrono::milliseconds grace) {
    auto const end = std::chrono::steady_clock::now() + grace;
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool NamesUTF16(String const& encoding) {
    return encoding.caseCompare("UTF-16") == 0 || encoding.caseCompare("UTF16") == 0;
}

} // namespace

YC_Connection::YC_Connection(String const& host, String const& user, String const& password, char const* encoding,
                             unsigned short port, unsigned short timeout, char const* options)
    : mSettings{host, user, password, encoding ? std::optional<std::string>(encoding) : std::nullopt, timeout},
      mIsSingleByte(!NamesUTF16(encoding)), mCompressor(new ZipCompressor(kCompressionLevel, kCompressionPieceSize)),
      mPort(port), mOptions(options ? options : "") {}

void YC_Connection::OnLastRelease() noexcept {
    // A caller that lets go of the connection with its lock held could never unlock it.
    while (mLock.get_RecursionCount() != 0)
        mLock.unlock();
    Close(false);
}

// The closing thread keeps the lock from the moment it has it to the end, and claims it before: no call, opening or
// taking back of the lock can come between, so nothing that starts meanwhile can wait for a server that `Close` does
// not break. What it waits for under the lock, the listener and the sockets, never needs the lock.
void YC_Connection::Close(bool sendClose) {
    smart_ptr<I_Connection> const self(this); // The SQL-access object may hold the last other reference.
    StClaim const claim(mLock);
    std::unique_lock lock(mLock, std::defer_lock);
    if (!TakeWithin(lock, kCloseGrace)) {
        // Another thread holds it still, and may be waiting for the server for as long as the server likes, or be at
        // work on a large request: its waits end now, and its work at its next step.
        mLock.Insist();
        WaitBreaker::StBreaking const breaking(mWaits);
        lock.lock();
    }

    // Its destructor makes requests, and closes the connection again when they fail. The member is null by then.
    if (sendClose)
        mSqlAccess = nullptr;

    unsigned long long const id = mID.exchange(0);
    if (id != 0 && sendClose)
        SendCloseCommand(*mOutput, id, get_HighestCommonProtocol(), mIs64bit);
    CloseRequestStream(sendClose);
    mBuffers.Empty();
    mSqlAccess = nullptr;
    if (mRegistry)
        mRegistry->Erase();
    CloseNotificationConnection(sendClose, id);
}

void YC_Connection::CloseRequestStream(bool graceful) noexcept {
    smart_ptr<I_IStream> const input = std::move(mInput);
    mWaits.Forget(input.get());
    if (auto* const socket = dynamic_cast<SOCK_Stream*>(input.get()))
        socket->close(graceful);
    if (input)
        input->Invalidate();
}

void SendCloseCommand(I_OStream& output, unsigned long long connectionID, unsigned short version,
                      bool is64bit) noexcept {
    try {
        PacketSnd(output, connectionID, kCommandClose, nullptr, nullptr, version, is64bit).Send();
    } catch (std::exception const&) {
        // The server learns of it from the socket.
    }
}

bool YC_Connection::get_IsConnected() {
    std::scoped_lock const lock(mLock);
    if (mID == 0)
        return false;
    try {
        PacketRcv reply(*mInput, *this);
        AskInHandshakeVersion(*this, kCommandKeepAlive, reply);
        return true;
    } catch (xException const&) {
        Close(false);
        return false;
    }
}

void YC_Connection::VerifyResponse(I_PacketRcv& reply, unsigned int expectedCode) const {
    if (reply.get_Command() != expectedCode)
        ThrowErrorReply(reply);
}

void YC_Connection::HandleError(ErrorLevel level, I_PacketRcv* reply) {
    std::scoped_lock const lock(mLock);
    if (level != ErrorLevel::kErrorReply)
        CloseAndThrow(level, mNotificationPort);
    if (reply)
        ThrowErrorReply(*reply);
}

void YC_Connection::ThrowErrorReply(I_PacketRcv& reply) const {
    auto const code = static_cast<unsigned int>(reply.get_LongParam());
    String const text = code == kErrorCharacterSet ? "Invalid character set." : String(reply.BorrowStringParam());

    std::scoped_lock const lock(mLock);
    mErrorText = text;
    xErrorReply error(code, text);
    error.put_Summary("The server refused the request" + (text.isEmpty() ? "" : ": " + text.toUTF8()));
    throw error;
}

void YC_Connection::CloseAndThrow(ErrorLevel level, unsigned short triedPort, std::string const& ports,
                                  std::string const& reason) {
    std::string text = "Cannot establish YC_Connection with remote server. \n";
    if (level == ErrorLevel::kNotificationPort)
        text = "Cannot connect to the notification port " + std::to_string(triedPort) + ". \n";
    else if (level == ErrorLevel::kCannotConnect)
        text += "Make sure the server address and port number are correct.";
    else
        text += "Unknown error.";

    // The text above is the one that callers know; `what()` names the host, the port and the reason instead.
    std::string words = "Cannot connect to ";
    if (level == ErrorLevel::kNotificationPort)
        words += "the notification port " + std::to_string(triedPort) + " of ";
    std::string host = mSettings.host.toUTF8();
    for (std::size_t at = host.find('\0'); at != std::string::npos; at = host.find('\0', at))
        host.replace(at, 1, "\\0"); // `what()` would end there.
    words += "host \"" + host + '"';
    if (level != ErrorLevel::kNotificationPort)
        words += ", port " + (ports.empty() ? std::to_string(mPort) : ports);
    words += ": " + (reason.empty() ? std::string("the reason is unknown") : reason) + '.';

    mErrorText = text;
    Close(false);
    xConnectionError error(kErrorConnection, text);
    error.put_Summary(words);
    throw error;
}

void YC_Connection::SendFileToServer(smart_ptr<I_Disk_Location> file, YServerLocation where) {
    if (!file)
        throw xOSFileError(kErrorNullFile, "null");
    if (!file->get_Exists())
        throw xOSFileError(kErrorFileNotFound, file->get_Path());
    if (mServerProtocol < kProtocolWithSendFile)
        throw xFeatureError(kErrorNotSupported, "Too old yServer");

    String const name = mIsSingleByte ? String(file->get_Name().toUTF8()) : file->get_Name();
    std::scoped_lock const lock(mLock);
    Exchange call(GetRoute(), kSendFile, where, name);
    call.Run();
    call.Upload(file);
    call.Receive();
}

smart_ptr<I_IStream> YC_Connection::get_IStream() const {
    std::scoped_lock const lock(mLock);
    return mInput;
}

smart_ptr<I_OStream> YC_Connection::get_OStream() const {
    std::scoped_lock const lock(mLock);
    return mOutput;
}

unsigned short YC_Connection::get_HighestCommonProtocol() const {
    return std::min<unsigned short>(mServerProtocol, kProtocolNewest);
}

unsigned int YC_Connection::get_ResponseTimeout() const {
    std::scoped_lock const lock(mLock);
    unsigned int seconds = 0;
    if (auto const* const socket = dynamic_cast<SOCK_Stream const*>(mInput.get()))
        socket->get_recv_timeout(seconds);
    return seconds;
}

String YC_Connection::get_ErrorDescription() const {
    std::scoped_lock const lock(mLock);
    return mErrorText;
}

unsigned int YC_Connection::get_StateVariable(EStateVariable variable) const {
    return variable == EStateVariable::kFirst ? 1 : 0;
}

void YC_Connection::put_Options(char const* options) {
    std::scoped_lock const lock(mLock);
    mOptions = options ? options : "";
}

} // namespace zem
