#pragma once

#include "core/protocol.h"
#include "core/unlock_guard.h"
#include "core/wire/buffer_pool.h"
#include "core/wire/packet.h"

#include <exception>

namespace zem {

/// A row of a command table: the operation's code, and the kinds (core/kinds.h) of its result and its parameters.
///
///     constexpr Command<Rows(Rows, Object, Bool)> kSortByField{0x76208768};
template <class Signature>
struct Command {
    unsigned int code;
    unsigned int replyCode = kReplyAccepted;
};

/// Where a request goes. Whoever makes one keeps the three objects alive while it is used.
struct Route {
    I_Connection* connection;
    I_IStream* input;
    I_OStream* output;
    unsigned long long remoteID;
    BufferPool* buffers = nullptr; ///< The connection's, or null for a request that keeps no memory afterwards.
};

/// Reads the next reply into the packet. A reply over the connection's ceiling closes the connection before it is
/// thrown, since the stream can no longer be read in step.
inline void ReceiveReply(PacketRcv& reply, I_Connection& connection) {
    try {
        reply.Recieve();
    } catch (xReplyTooLong const&) {
        connection.Close(false);
        throw;
    }
}

/// The error for a request, or the content of a reply, that does not fit in memory. It is made at start-up, since
/// there may be no memory to make it when it is thrown.
xInsufficientError const& OutOfMemoryError();

/// Runs what turns a reply into objects, and makes running out of memory there the library's own error.
template <class Work>
decltype(auto) Decoding(Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (std::bad_alloc const&) {
        throw OutOfMemoryError();
    }
}

/// How a file travels beside a request.
enum class ETransfer { kInline, kChunks, kChunksWithStatus };

/// Holds the connection's lock for the whole life of an exchange. It is the exchange's base, so it takes the lock
/// before any member is made and lets it go after the last is destroyed: the buffers that the packets borrow from the
/// connection are borrowed and given back under the lock, whatever the order of the members.
///
/// A call that does not yet hold the lock while a `Close` claims it fails at once with `kErrorNotConnected`: the
/// closing goes first, and the call is of the opening that it ends.
class StExchangeLock : noncopyable {
protected:
    explicit StExchangeLock(Route const& route);
    ~StExchangeLock() { mLock.unlock(); }

    Thread_Mutex_Recursive_Posix& mLock;
};

/// One request and its reply, under the connection's lock for as long as it lives. `Call` runs a regular one from
/// start to end; an irregular operation takes the steps itself:
///
///     auto call = BeginCall(kImport, option, properties);
///     if (call.ServerProtocol() >= kProtocolWithUploadPath)
///         call.Put<Text>(file->get_Path());
///     call.Send();
///     call.Upload(file, call.TransferForm());
///     call.Receive();
///     call.ReleaseLock();
///     return call.Get<ULong>();
class Exchange : StExchangeLock {
public:
    template <class Result, class... Params>
    Exchange(Route const& route, Command<Result(Params...)> command, typename Params::Argument... arguments) try
        : Exchange(route, command.code, command.replyCode) {
        (Put<Params>(arguments), ...);
    } catch (std::bad_alloc const&) {
        throw OutOfMemoryError();
    }
    ~Exchange();

    template <class Kind>
    void Put(typename Kind::Argument argument) {
        Kind::Put(*this, argument);
    }

    void Send() { mRequest.Send(); }

    /// Move a file in chunks between `Send` and `Receive`; `ETransfer::kInline` moves nothing here. When the transfer
    /// fails, `Receive` still reads the reply, so that the connection stays in step, and then throws.
    void Upload(smart_ptr<I_Location> const& file, ETransfer form = ETransfer::kChunksWithStatus);
    void Download(smart_ptr<I_Location> const& file, ETransfer form = ETransfer::kChunksWithStatus);

    /// Reads the reply and throws when it is not the one that the command's row expects.
    void Receive();

    /// Reads the reply and does not look at its code.
    void ReceiveUnchecked() { ReceiveReply(mReply, Connection()); }

    /// Reads the reply to a command that makes an object on the server, and answers the object's id.
    unsigned long long ReceiveCreatedID();

    void Run() {
        Send();
        Receive();
    }

    /// Gives up every level of the lock until the exchange ends. The reply is already in memory, and stays the
    /// exchange's own until it ends, so other threads can use the connection while it is turned into objects.
    void ReleaseLock() { mUnlock.ReleaseAll(); }

    template <class Kind>
    auto Get() {
        if constexpr (!std::is_void_v<Kind>)
            return Decoding([this] { return Kind::Get(*this); });
    }

    PacketSnd& Request() { return mRequest; }
    PacketRcv& Reply() { return mReply; }
    I_Connection& Connection() const { return *mRoute.connection; }
    unsigned short ServerProtocol() const { return Connection().get_HighestProtocolServerSupport(); }
    ETransfer TransferForm() const;

private:
    using FileMover = bool(smart_ptr<I_Location> const&, I_OStream&, I_IStream&, smart_ptr<I_Compressor> const&, bool,
                           bool);

    Exchange(Route const& route, unsigned int code, unsigned int replyCode);
    void Transfer(FileMover& mover, smart_ptr<I_Location> const& file);

    Route mRoute;
    unsigned int mReplyCode;
    BufferPool::Lease const mLease; // What the packets work in, if anything. It goes back after they have gone.
    PacketSnd mRequest;
    PacketRcv mReply;
    std::exception_ptr mTransferFailure;
    StYClientUnlockGuard mUnlock; // The destructor takes back what it gave up, before any member is destroyed.
};

/// Locks, builds, sends, receives, verifies and reads. Running out of memory at any step is `OutOfMemoryError`.
template <class Result, class... Params>
auto CallOver(Route const& route, Command<Result(Params...)> command, typename Params::Argument... arguments) {
    try {
        Exchange call(route, command, arguments...);
        call.Run();
        return call.Get<Result>();
    } catch (std::bad_alloc const&) {
        throw OutOfMemoryError();
    }
}

/// Tells the server that the client has let go of an object, and ignores every failure, as a destructor must.
void SendRelease(Route const& route) noexcept;

/// The same, but only when the connection's keep-alive test passes.
void SendReleaseIfConnected(Route const& route) noexcept;

} // namespace zem
