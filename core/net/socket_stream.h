#pragma once

#include "core/net/socket.h"

#include <yshared/log_file.h>
#include <yshared/typed_stream.h>

#include <memory>
#include <vector>

namespace zem {

/// The two ends of a connection as one stream of big-endian values. Writes are gathered until the buffer is full or
/// `Flush` is called. Reads take their bytes from what one receive brought, whatever had arrived up to the read buffer,
/// and receive again only for what has not; bytes that came early wait there for the next read. A read longer than
/// that buffer goes straight into its target. A failed write invalidates the stream, since nobody knows how much of it
/// the peer got. Over a plain socket, one thread may write while another reads.
class Binary_Socket_Stream : public Typed_Stream<std::endian::big> {
public:
    using Typed_Stream::get;
    using Typed_Stream::put;

    unsigned long long get_ByteSize() const final { return 0; }
    unsigned long long Seek(unsigned long long, ESeekMode) final { return kSeekFailed; }
    unsigned long long Tell() const final { return 0; }
    int get_Handle() const final { return mSocket.get_handle(); }

    void Flush() final;
    void Close() final { mSocket.close(true); }
    /// Discards what has not been sent.
    void Reset() final { mBuffered = 0; }

    I_OStream& put(void const* bytes, unsigned int size) final;
    I_OStream& put(unsigned short const* text, int length) final;
    I_OStream& put(char const* text, int length) final;
    /// Sends the bytes from where they are, unless some are gathered before them.
    void putAndFlush(void const* bytes, unsigned int size) final;

    /// Over TLS with a time-out, the first read of a packet skips the server's pings before it, and only there.
    I_IStream& get(void* buffer, unsigned int size) final;
    /// The same, and whatever more of the `most` has arrived with them.
    unsigned int get_arrived(void* buffer, unsigned int least, unsigned int most) final;
    /// Does nothing: a socket has no end to copy up to.
    I_IStream& get(I_OStream&) final { return *this; }

    unsigned int PopZombiPacket() final { return mZombies > 0 ? mZombies-- : 0; }
    unsigned int PushZombiPacket() final;
    void Invalidate() final { mIsInvalid = true; }
    /// The stream is out of step with the server, for good.
    bool get_IsInvalid() const { return mIsInvalid; }
    /// The next read starts a packet.
    void BeginPacket() final {
        mIsAtPacketStart = true;
        mSocket.BeginReply();
    }

    /// Traces the size, never the content, of each read and write in "protocol.log" in the current folder.
    void EnableLogging(bool enable);

protected:
    Binary_Socket_Stream(SOCK_Stream& socket, unsigned int bufferSize)
        : mSocket(socket), mBuffer(bufferSize), mArrived(new unsigned char[kArrivedCapacity]) {}

private:
    /// The most that one receive takes. A reply of up to this length needs one, when it has arrived whole.
    static constexpr unsigned int kArrivedCapacity = 16 << 10;

    template <class Unit>
    I_OStream& PutText(Unit const* text, int length);

    void AppendBuffer(unsigned char const* bytes, unsigned int size);
    void DoPut(void const* bytes, unsigned int size);
    [[gnu::noinline]] void GetMissing(unsigned char* buffer, unsigned int size);
    /// Receives until `size` bytes, at most the read buffer, have arrived; at a packet's start, after the pings.
    [[gnu::always_inline]] void AwaitRead(unsigned int size);
    void TakeArrived(unsigned char* buffer, unsigned int size);
    void SkipPings();
    [[gnu::always_inline]] void AwaitArrived(unsigned int size);
    [[noreturn, gnu::noinline, gnu::cold]] void FailSocket(unsigned int code);
    void LogTraffic(unsigned int sent, unsigned int received);

    SOCK_Stream& mSocket;
    std::vector<unsigned char> mBuffer;
    unsigned int mBuffered = 0;
    std::unique_ptr<unsigned char[]> const mArrived; // Received and not yet read: from `mArrivedNext` to `mArrivedEnd`.
    unsigned int mArrivedNext = 0;
    unsigned int mArrivedEnd = 0;
    unsigned int mZombies = 0;
    std::atomic<bool> mIsInvalid = false;
    bool mIsAtPacketStart = false;

    smart_ptr<I_LogFile> mLog;
    unsigned int mTotalSent = 0;
    unsigned int mTotalReceived = 0;
};

/// While it lives, each reply that a plain socket reads must be whole within the time-out, as over TLS. A time-out of
/// 0, or a stream that is not a socket, changes nothing. It holds the stream, which may be closed meanwhile.
class StReplyLimit : noncopyable {
public:
    StReplyLimit(smart_ptr<I_IStream> stream, unsigned int seconds);
    ~StReplyLimit();

private:
    smart_ptr<I_IStream> const mStream;
    SOCK_Stream* mSocket;
    std::optional<Time_Value> mPrevious;
};

/// A stream that is not yet connected. `interface_cast<I_OStream>` gives its other face, and
/// `dynamic_cast<SOCK_Stream*>` the socket to hand to `SOCK_Connector::connect`.
smart_ptr<I_IStream> CreateSocketStream(unsigned int timeoutSeconds, unsigned int bufferSize, bool useSSL);

} // namespace zem
