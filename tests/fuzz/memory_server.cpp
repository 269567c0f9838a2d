#include "tests/fuzz/memory_server.h"

#include "core/connection.h"
#include "tests/fuzz/target.h"

#include <yshared/typed_stream.h>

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
        return *this;
    }

    I_IStream& get(unsigned int& word) override {
        Typed_Stream::get(word);
        mServer.OnWordRead(word);
        return *this;
    }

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
    MemoryServer& mServer;
    std::uintptr_t mStackLimit;
    std::string mUnread;
    unsigned int mLateReplies = 0;
    bool mIsInvalid = false;
};

class MemoryConnection final : public YC_Connection {
public:
    MemoryConnection(MemoryServer& server, Login const& login)
        : YC_Connection("memory", "user", "password", login.encoding, 1, 1, login.options), mServer(server) {}

private:
    smart_ptr<I_IStream> Dial(unsigned short, unsigned int, bool) const override {
        return make_smart<MemoryStream>(mServer, mStackLimit);
    }

    MemoryServer& mServer;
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
