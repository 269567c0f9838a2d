#include "core/net/socket_stream.h"

#include "core/net/tls_socket.h"

#include <yshared/ref_counted.h>

#include <algorithm>
#include <climits>

namespace zem {
namespace {

constexpr unsigned int kMostZombies = 1000;
constexpr unsigned int sInternalPingValue = 0xF1F2F3F4;

// The socket is the first base, so that it is there for the whole life of the stream.
template <class Stream, class Socket>
class Socket_Stream_T : public Socket, public Stream {
public:
    Socket_Stream_T(unsigned int timeoutSeconds, unsigned int bufferSize)
        : Socket(timeoutSeconds), Stream(static_cast<Socket&>(*this), bufferSize) {}
};

template <class Socket>
smart_ptr<I_IStream> MakeStream(unsigned int timeoutSeconds, unsigned int bufferSize) {
    using Stream = RefCounted<Faces<I_IStream, I_OStream>, Socket_Stream_T<Binary_Socket_Stream, Socket>>;
    return make_smart<Stream>(timeoutSeconds, bufferSize);
}

} // namespace

smart_ptr<I_IStream> CreateSocketStream(unsigned int timeoutSeconds, unsigned int bufferSize, bool useSSL) {
    return useSSL ? MakeStream<SSL_SOCK_Stream>(timeoutSeconds, bufferSize)
                  : MakeStream<SOCK_Stream>(timeoutSeconds, bufferSize);
}

StReplyLimit::StReplyLimit(smart_ptr<I_IStream> stream, unsigned int seconds)
    : mStream(std::move(stream)), mSocket(dynamic_cast<SOCK_Stream*>(mStream.get())) {
    if (!mSocket || seconds == 0)
        mSocket = nullptr;
    else if (mPrevious = mSocket->get_ReplyLimit(); !mPrevious)
        mSocket->put_ReplyLimit(Time_Value(static_cast<int>(std::min<unsigned int>(seconds, INT_MAX)), 0));
}

StReplyLimit::~StReplyLimit() {
    if (mSocket)
        mSocket->put_ReplyLimit(mPrevious);
}

void Binary_Socket_Stream::Flush() {
    if (mBuffered != 0)
        DoPut(mBuffer.data(), std::exchange(mBuffered, 0));
}

I_OStream& Binary_Socket_Stream::put(void const* bytes, unsigned int size) {
    if (mSocket.get_handle() < 0)
        Fail(kErrorStreamWrite);
    AppendBuffer(static_cast<unsigned char const*>(bytes), size);
    if (mLog)
        LogTraffic(size, 0);
    return *this;
}

template <class Unit>
I_OStream& Binary_Socket_Stream::PutText(Unit const* text, int length) {
    unsigned int const count = MeasureText(text, length);
    put(count);
    if (count != 0)
        put(sizeof(Unit) == 1).put(static_cast<void const*>(text), count * unsigned{sizeof(Unit)});
    return *this;
}

I_OStream& Binary_Socket_Stream::put(unsigned short const* text, int length) { return PutText(text, length); }
I_OStream& Binary_Socket_Stream::put(char const* text, int length) { return PutText(text, length); }

// Most reads take bytes that have arrived, and cost a copy.
I_IStream& Binary_Socket_Stream::get(void* buffer, unsigned int size) {
    if (size <= mArrivedEnd - mArrivedNext && !mIsAtPacketStart && !mIsInvalid) [[likely]]
        TakeArrived(static_cast<unsigned char*>(buffer), size);
    else
        GetMissing(static_cast<unsigned char*>(buffer), size);
    if (mLog)
        LogTraffic(0, size);
    return *this;
}

unsigned int Binary_Socket_Stream::get_arrived(void* buffer, unsigned int least, unsigned int most) {
    if (least > kArrivedCapacity) [[unlikely]] {
        get(buffer, least);
        return least;
    }
    if (least > mArrivedEnd - mArrivedNext || mIsAtPacketStart || mIsInvalid)
        AwaitRead(least);
    unsigned int const size = std::min(most, mArrivedEnd - mArrivedNext);
    TakeArrived(static_cast<unsigned char*>(buffer), size);
    if (mLog)
        LogTraffic(0, size);
    return size;
}

inline void Binary_Socket_Stream::TakeArrived(unsigned char* buffer, unsigned int size) {
    std::copy_n(mArrived.get() + mArrivedNext, size, buffer);
    mArrivedNext += size;
    mLastCount.store(size, std::memory_order_relaxed);
}

inline void Binary_Socket_Stream::AwaitRead(unsigned int size) {
    if (mIsInvalid || mSocket.get_handle() < 0)
        FailSocket(kErrorStreamRead);
    if (std::exchange(mIsAtPacketStart, false) && mSocket.get_IsPinged())
        SkipPings();
    AwaitArrived(size);
}

void Binary_Socket_Stream::GetMissing(unsigned char* buffer, unsigned int size) {
    if (size <= kArrivedCapacity) {
        AwaitRead(size);
        TakeArrived(buffer, size);
        return;
    }

    // Longer than the read buffer: what has arrived of it, and the rest straight into its place.
    AwaitRead(0);
    unsigned int const early = mArrivedEnd - mArrivedNext;
    std::copy_n(mArrived.get() + mArrivedNext, early, buffer);
    mArrivedNext = mArrivedEnd = 0;
    long const received = mSocket.recv_n(buffer + early, size - early);
    if (received < 0)
        FailSocket(kErrorStreamRead);
    unsigned long const total = early + received;
    mLastCount.store(total, std::memory_order_relaxed);
    if (total < size)
        FailSocket(total == 0 ? kErrorEndOfStream : kErrorShortRead);
}

// Receives until at least `size` bytes have arrived, each time whatever has come, up to the read buffer. After a failed
// receive, what has arrived stays for a later read; once the peer has closed, what came of the value goes with it.
inline void Binary_Socket_Stream::AwaitArrived(unsigned int size) {
    unsigned int const arrived = mArrivedEnd - mArrivedNext;
    if (arrived >= size)
        return;
    std::copy_n(mArrived.get() + mArrivedNext, arrived, mArrived.get());
    mArrivedNext = 0;
    mArrivedEnd = arrived;
    while (mArrivedEnd < size) {
        long const received = mSocket.recv_some(mArrived.get() + mArrivedEnd, kArrivedCapacity - mArrivedEnd);
        if (received < 0)
            FailSocket(kErrorStreamRead);
        if (received == 0) {
            unsigned int const lost = std::exchange(mArrivedEnd, 0);
            mLastCount.store(lost, std::memory_order_relaxed);
            FailSocket(lost == 0 ? kErrorEndOfStream : kErrorShortRead);
        }
        mArrivedEnd += received;
    }
}

// A ping stands between packets, so within a packet the same four bytes are data: a length, or the checksum that ends
// compressed bytes. A ping shows that the server is still at work on the reply, so the reply's time starts again.
void Binary_Socket_Stream::SkipPings() {
    for (AwaitArrived(4); LoadBigEndian<unsigned int>(mArrived.get() + mArrivedNext) == sInternalPingValue;
         AwaitArrived(4)) {
        if (mSocket.get_IsWoken()) // The server's pings, read from what is left, must not hold it up.
            ThrowClosedWhileWaiting();
        mArrivedNext += 4;
        mSocket.BeginReply();
    }
}

unsigned int Binary_Socket_Stream::PushZombiPacket() {
    if (mZombies < kMostZombies)
        return ++mZombies;
    Invalidate();
    return mZombies;
}

void Binary_Socket_Stream::putAndFlush(void const* bytes, unsigned int size) {
    if (mBuffered != 0) {
        put(bytes, size);
        return Flush();
    }
    if (mSocket.get_handle() < 0)
        Fail(kErrorStreamWrite);
    DoPut(bytes, size);
    if (mLog)
        LogTraffic(size, 0);
}

void Binary_Socket_Stream::AppendBuffer(unsigned char const* bytes, unsigned int size) {
    if (unsigned int const room = mBuffer.size() - mBuffered; size >= room) {
        std::copy_n(bytes, room, mBuffer.data() + mBuffered);
        mBuffered += room;
        Flush();
        bytes += room;
        size -= room;
        if (size > mBuffer.size())
            return DoPut(bytes, size);
    }
    std::copy_n(bytes, size, mBuffer.data() + mBuffered);
    mBuffered += size;
}

// Inline, because it runs for every request that is sent.
inline void Binary_Socket_Stream::DoPut(void const* bytes, unsigned int size) {
    try {
        if (mIsInvalid || mSocket.send_n(bytes, size) != size)
            FailSocket(kErrorStreamWrite);
    } catch (...) {
        Invalidate();
        throw;
    }
    mLastCount.store(size, std::memory_order_relaxed);
}

// A socket that another thread has woken, and not yet closed, fails because the connection is being closed.
void Binary_Socket_Stream::FailSocket(unsigned int code) {
    if (mSocket.get_IsWoken() && mSocket.get_handle() >= 0)
        ThrowClosedWhileWaiting();
    Fail(code);
}

void Binary_Socket_Stream::EnableLogging(bool enable) { mLog = enable ? CreateLogFile("protocol.log") : nullptr; }

// Out of line, or its strings would weigh on every read and write.
[[gnu::noinline]] void Binary_Socket_Stream::LogTraffic(unsigned int sent, unsigned int received) {
    using std::to_string;
    mTotalSent += sent;
    mTotalReceived += received;
    std::string const event = sent != 0 ? "\t<<< " + to_string(sent) + "\t" : ">>> " + to_string(received) + "\t\t";
    mLog->Write(event + "(S:" + to_string(mTotalSent) + "; R:" + to_string(mTotalReceived) + ")\n");
}

} // namespace zem
