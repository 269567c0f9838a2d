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

I_IStream& Binary_Socket_Stream::get(void* buffer, unsigned int size) {
    DoGet(buffer, size);
    if (mLog)
        LogTraffic(0, size);
    return *this;
}

// A ping stands between packets, so within a packet the same four bytes are data: a length, or the checksum that ends
// compressed bytes. A ping shows that the server is still at work on the reply, so the reply's time starts again.
I_IStream& Binary_Socket_Stream::get(unsigned int& value) {
    Typed_Stream::get(value);
    if (value == sInternalPingValue) [[unlikely]]
        SkipPings(value);
    mIsAtPacketStart = false;
    return *this;
}

void Binary_Socket_Stream::SkipPings(unsigned int& value) {
    if (!mIsAtPacketStart || !mSocket.get_IsPinged())
        return;
    do {
        if (mSocket.get_IsWoken()) // The server's pings, read from what is left, must not hold it up.
            ThrowClosedWhileWaiting();
        mSocket.BeginReply();
        Typed_Stream::get(value);
    } while (value == sInternalPingValue);
}

unsigned int Binary_Socket_Stream::PushZombiPacket() {
    if (mZombies < kMostZombies)
        return ++mZombies;
    Invalidate();
    return mZombies;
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

// These two are inline, because they run for every value that is sent or received.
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

inline void Binary_Socket_Stream::DoGet(void* buffer, unsigned int size) {
    long const received = mIsInvalid || mSocket.get_handle() < 0 ? -1 : mSocket.recv_n(buffer, size);
    if (received < 0)
        FailSocket(kErrorStreamRead);
    mLastCount.store(received, std::memory_order_relaxed);
    if (received < size)
        FailSocket(received == 0 ? kErrorEndOfStream : kErrorShortRead);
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
