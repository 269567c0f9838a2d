#include "tests/fuzz/memory_server.h"

#include "core/connection.h"
#include "core/net/socket_stream.h"
#include "tests/fuzz/target.h"

#include <yshared/typed_stream.h>

#include <array>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fuzz {
namespace {

using namespace zem;

// A conversation ends long before a recursion that the server drives would overflow the stack, so it is measured.
constexpr std::uintptr_t kMostStackBytes = 128 << 10;

std::uintptr_t StackPosition() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

class MemoryStream final : public RefCounted<Faces<I_IStream, I_OStream>, Typed_Stream<std::endian::big>> {
public:
    using Typed_Stream::get;
    using Typed_Stream::put;

    MemoryStream(MemoryServer& server, std::uintptr_t stackLimit)
        : mServer(server), mStackLimit(stackLimit), mUnread(server.Greet()) {}

    I_OStream& put(void const* bytes, unsigned int size) override {
        if (mIsInvalid)
            Fail(kErrorStreamWrite);
        mServer.Hear({static_cast<char const*>(bytes), size});
        return *this;
    }

    I_IStream& get(void* buffer, unsigned int size) override {
        if (StackPosition() < mStackLimit)
            ReportFinding("the server drives a recursion");
        if (mIsInvalid)
            Fail(kErrorStreamRead);
        while (mUnread.size() < size) {
            std::string const more = mServer.Speak();
            if (more.empty())
                Fail(mUnread.empty() ? kErrorEndOfStream : kErrorShortRead);
            mUnread += more;
        }
        mUnread.erase(0, mUnread.copy(static_cast<char*>(buffer), size));
        TellHead(static_cast<unsigned char const*>(buffer), size);
        return *this;
    }

    I_IStream& get(unsigned int& word) override {
        bool const isInHead = mHeadRead < kHeadSize; // Then the read above has told it.
        Typed_Stream::get(word);
        if (!isInHead)
            mServer.OnWordRead(word);
        return *this;
    }

    void BeginPacket() override { mHeadRead = 0; }

    unsigned int PopZombiPacket() override { return mLateReplies > 0 ? mLateReplies-- : 0; }
    unsigned int PushZombiPacket() override { return ++mLateReplies; }
    void Invalidate() override { mIsInvalid = true; }

    // Packets need none of the rest.
    I_OStream& put(unsigned short const*, int) override { return *this; }
    I_OStream& put(char const*, int) override { return *this; }
    I_IStream& get(I_OStream&) override { return *this; }
    unsigned long long get_ByteSize() const override { return 0; }
    unsigned long long Seek(unsigned long long, ESeekMode) override { return kSeekFailed; }
    unsigned long long Tell() const override { return 0; }
    void Flush() override {}
    void Close() override {}

private:
    static constexpr std::size_t kHeadSize = 16; // Up to a frame's last length.

    // Tells the words of a packet's head as its reads complete them, the lengths among them.
    void TellHead(unsigned char const* bytes, std::size_t size) {
        std::size_t const before = mHeadRead;
        std::size_t const taken = std::min(size, kHeadSize - before);
        std::copy_n(bytes, taken, mHead.begin() + before);
        mHeadRead += taken;
        for (std::size_t word = before / 4 * 4; word + 4 <= mHeadRead; word += 4)
            mServer.OnWordRead(LoadBigEndian<unsigned int>(mHead.data() + word));
    }

    MemoryServer& mServer;
    std::uintptr_t mStackLimit;
    std::string mUnread;
    std::array<unsigned char, kHeadSize> mHead{};
    std::size_t mHeadRead = kHeadSize; // Outside a packet, all of it.
    unsigned int mLateReplies = 0;
    bool mIsInvalid = false;
};

/// Where memory sockets connect, so that each has a descriptor of its own, as the stream and the connection expect.
/// No byte travels through it.
class Loopback {
public:
    Loopback() {
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        if (mHandle < 0 || ::bind(mHandle, generic, size) != 0 || ::getsockname(mHandle, generic, &size) != 0 ||
            ::listen(mHandle, 8) != 0)
            ReportFinding("no listener on loopback");
        mPort = ntohs(address.sin_port);
    }

    /// Answers the far end's descriptor.
    int Connect(SOCK_Stream& socket) const {
        Time_Value const patience(5, 0);
        if (SOCK_Connector::connect(socket, INET_Addr(mPort, "127.0.0.1"), &patience) != 0)
            ReportFinding("no connection on loopback");
        return ::accept(mHandle, nullptr, nullptr);
    }

private:
    int mHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unsigned short mPort = 0;
};

/// A socket whose peer is a memory server.
class MemorySocket : public SOCK_Stream {
public:
    MemorySocket(MemoryServer& server, bool isPinged)
        : SOCK_Stream(0), mServer(server), mIsPinged(isPinged), mUnread(server.Greet()) {
        static Loopback const loopback;
        mFarEnd = loopback.Connect(*this);
    }

    ~MemorySocket() override { CloseFarEnd(); }

    // The far end goes first, or the close would wait for its goodbye.
    void close(bool graceful) noexcept override {
        CloseFarEnd();
        SOCK_Stream::close(graceful);
    }

    long recv_some(void* buffer, unsigned int size) override {
        mServer.OnReading();
        if (mUnread.empty()) {
            try {
                mUnread = mServer.Speak();
            } catch (xStreamError const&) {
                // A TLS socket gives up with an exception of its own; a plain one that fails answers -1.
                if (mIsPinged)
                    throw xSSLError(kErrorTls, "timeout error");
                return -1;
            }
        }
        std::size_t const received = mUnread.copy(static_cast<char*>(buffer), size);
        mUnread.erase(0, received);
        return static_cast<long>(received);
    }

    long send_n(void const* bytes, unsigned int size) override {
        mServer.Hear({static_cast<char const*>(bytes), size});
        return size;
    }

    bool get_IsPinged() const override { return mIsPinged; }

private:
    void CloseFarEnd() noexcept {
        if (mFarEnd >= 0)
            ::close(std::exchange(mFarEnd, -1));
    }

    MemoryServer& mServer;
    bool const mIsPinged;
    std::string mUnread;
    int mFarEnd = -1;
};

// The socket is the first base, so that it is there for the whole life of the stream, as in the library.
class MemorySocketStreamBase : public MemorySocket, public Binary_Socket_Stream {
public:
    MemorySocketStreamBase(MemoryServer& server, bool isPinged)
        : MemorySocket(server, isPinged), Binary_Socket_Stream(*this, kBufferSize) {}

private:
    static constexpr unsigned int kBufferSize = 1440;
};

using MemorySocketStream = RefCounted<Faces<I_IStream, I_OStream>, MemorySocketStreamBase>;

class MemoryConnection final : public YC_Connection {
public:
    MemoryConnection(MemoryServer& server, Login const& login)
        : YC_Connection("memory", "user", "password", login.encoding, kRequestPort, 1, login.options), mServer(server),
          mLogin(login) {}

private:
    static constexpr unsigned short kRequestPort = 1;

    smart_ptr<I_IStream> Dial(unsigned short port, unsigned int, bool, std::string&) const override {
        MemoryServer* const server = port == kRequestPort ? &mServer : mLogin.notifications;
        if (!server)
            return nullptr;
        if (mLogin.overSockets)
            return make_smart<MemorySocketStream>(*server, port == kRequestPort && mLogin.isPinged);
        return make_smart<MemoryStream>(*server, mStackLimit);
    }

    MemoryServer& mServer;
    Login const mLogin;
    std::uintptr_t mStackLimit = StackPosition() - kMostStackBytes;
};

} // namespace

void WithConnection(MemoryServer& server, Login const& login, std::function<void(I_Connection&)> const& use) {
    smart_ptr<I_Connection> connection = make_smart<MemoryConnection>(server, login);
    use(*connection);
    connection->Close(true);
    if (connection.detach()->Release() != 0)
        ReportFinding("an object outlives all references to it");
}

} // namespace fuzz
