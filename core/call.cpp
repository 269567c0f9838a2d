#include "core/call.h"

#include "core/wire/file_transfer.h"

namespace zem {
namespace {

constexpr Command<void()> kRelease{kCommandRelease};

[[noreturn, gnu::noinline]] void RefuseRoute(Route const& route) {
    if (!route.connection)
        throw xFeatureError(kErrorNullConnection);
    throw xConnectionError(kErrorNotConnected);
}

// Every request comes through here, so the errors are made out of its way.
Route const& Usable(Route const& route) {
    if (!route.connection || !route.input || !route.output) [[unlikely]]
        RefuseRoute(route);
    return route;
}

bool CarriesError(PacketRcv& reply) {
    reply.SetStartPosition();
    bool isError = true;
    try {
        reply.get_LongParam();
        reply.BorrowStringParam();
    } catch (xConnectionError const&) {
        isError = false;
    }
    reply.RewindToStartPosition();
    return isError;
}

[[noreturn, gnu::noinline]] void RefuseWhileClosing() {
    constexpr char kWords[] = "The connection is being closed.";
    xConnectionError error(kErrorNotConnected, kWords);
    error.put_Summary(kWords);
    throw error;
}

} // namespace

StExchangeLock::StExchangeLock(Route const& route) : mLock(GetLock(*Usable(route).connection)) {
    if (!mLock.LockUnlessClaimed()) [[unlikely]]
        RefuseWhileClosing();
}

Exchange::Exchange(Route const& route, unsigned int code, unsigned int replyCode)
    : StExchangeLock(route), mRoute(route), mReplyCode(replyCode), mLease(route.buffers),
      mRequest(*route.output, route.remoteID, code, Connection(), mLease.Request()),
      mReply(*route.input, Connection(), mLease.Reply()), mUnlock(mLock) {}

// Out of line, so that each operation's line does not carry it. The levels that `ReleaseLock` gave up come back first,
// so the buffers go back to the connection under its lock; the base lets it go after the last member.
Exchange::~Exchange() = default;

ETransfer Exchange::TransferForm() const {
    if (ServerProtocol() >= kProtocolWithTransferStatus)
        return ETransfer::kChunksWithStatus;
    return ServerProtocol() >= kProtocolWithChunkedFiles ? ETransfer::kChunks : ETransfer::kInline;
}

void Exchange::Upload(smart_ptr<I_Location> const& file, ETransfer form) {
    if (form != ETransfer::kInline)
        Transfer(form == ETransfer::kChunks ? SendFile : SendFile_367, file);
}

void Exchange::Download(smart_ptr<I_Location> const& file, ETransfer form) {
    if (form != ETransfer::kInline)
        Transfer(form == ETransfer::kChunks ? ReceiveFile : ReceiveFile_367, file);
}

void Exchange::Transfer(FileMover& mover, smart_ptr<I_Location> const& file) {
    I_Connection const& connection = Connection();
    try {
        if (!mover(file, *mRoute.output, *mRoute.input, connection.get_Compressor(), connection.get_Is64bitConnection(),
                   false))
            throw xOSFileError(kErrorFile, file->get_Path(), "The file could not be transferred.");
    } catch (xOSFileError const&) {
        if (!mTransferFailure)
            mTransferFailure = std::current_exception();
    } catch (xReplyTooLong const&) {
        Connection().Close(false);
        throw;
    } catch (...) {
        mRoute.input->Invalidate(); // Nobody will read the operation's reply.
        throw;
    }
}

xInsufficientError const& OutOfMemoryError() {
    static xInsufficientError const error(kErrorConnection,
                                          "There is no memory for the request or for what the server's reply holds.");
    return error;
}

void Exchange::Receive() {
    try {
        ReceiveReply(mReply, Connection());
    } catch (xStreamError const&) {
        // When the transfer had to give the stream up, its own failure is the one to tell.
        if (!mTransferFailure)
            throw;
        std::rethrow_exception(mTransferFailure);
    }
    Connection().VerifyResponse(mReply, mReplyCode);
    if (mTransferFailure)
        std::rethrow_exception(mTransferFailure);
}

// Servers do not all answer these commands with "accepted", so only a reply that plainly is an error counts as one.
unsigned long long Exchange::ReceiveCreatedID() {
    ReceiveUnchecked();
    if (mReply.get_Command() != kReplyAccepted && CarriesError(mReply))
        Connection().HandleError(ErrorLevel::kErrorReply, &mReply);
    if (mReply.get_RemoteID() == 0)
        ThrowMalformedReply();
    return mReply.get_RemoteID();
}

void SendRelease(Route const& route) noexcept {
    try {
        Exchange call(route, kRelease);
        call.Send();
        call.ReceiveUnchecked();
    } catch (std::exception const&) {
        // The server frees what is left when the connection ends.
    }
}

void SendReleaseIfConnected(Route const& route) noexcept {
    try {
        if (route.connection && route.remoteID != 0 && route.connection->get_IsConnected())
            SendRelease(route);
    } catch (std::exception const&) {
        // As above.
    }
}

} // namespace zem
