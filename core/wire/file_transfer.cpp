#include "core/wire/file_transfer.h"

#include "core/wire/file_stream.h"
#include "core/wire/packet.h"

#include <exception>
#include <optional>
#include <vector>

namespace zem {
namespace {

constexpr unsigned long long kLongestInlineFile = 0xFFFFFFFE;
constexpr unsigned int kChunkSize = 102400;

/// The packets between a request and its reply. A run that is left before `End`, as by an exception, leaves the server
/// somewhere in the middle, so it invalidates the stream.
class ChunkRun : noncopyable {
public:
    ChunkRun(I_OStream& out, I_IStream& in, smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed)
        : mIn(in), mSent(out, 0, 0, nullptr, uncompressed ? nullptr : compressor, kProtocolHandshake, is64bit),
          mReceived(in, nullptr, compressor, is64bit) {}

    ~ChunkRun() {
        if (!mHasEnded)
            mIn.Invalidate();
    }

    bool End(bool result) {
        mHasEnded = true;
        return result;
    }

    void SendStatus(EReplyCode status) { NewPacket(status).Send(); }

    void SendChunk(std::span<char const> bytes, unsigned long long remaining) {
        PacketSnd& chunk = NewPacket(kCommandFileChunk);
        chunk.put_ULongParam(bytes.size());
        chunk.put_ULLongParam(remaining);
        if (!bytes.empty())
            chunk.put_BinaryParam(bytes.data(), bytes.size());
        chunk.Send();
    }

    /// Valid until the next one is received.
    PacketRcv& Receive() {
        mReceived.Recieve();
        return mReceived;
    }

    bool IsAccepted() { return Receive().get_Command() == kReplyAccepted; }

    /// Tells the server that there is no file, or no more of it. Its answer changes nothing.
    bool Abandon() {
        SendStatus(kReplyRefused);
        Receive();
        return End(false);
    }

private:
    PacketSnd& NewPacket(unsigned int command) {
        mSent.Init(0, command, kProtocolHandshake);
        return mSent;
    }

    I_IStream& mIn;
    PacketSnd mSent;
    PacketRcv mReceived;
    bool mHasEnded = false;
};

/// A local file that is read a chunk at a time.
class Source {
public:
    explicit Source(smart_ptr<I_Location> const& location) : mFile(CreateFile(location)) {
        mFile->Open();
        mRemaining = mFile->get_Length();
    }

    bool HasMore() const { return mRemaining != 0; }

    void ReadChunk() {
        mChunk.resize(std::min<unsigned long long>(mRemaining, kChunkSize));
        mFile->ReadExactly(mChunk.data(), mPosition, mChunk.size());
        mPosition += mChunk.size();
        mRemaining -= mChunk.size();
    }

    /// Answers whether the server stored the chunk.
    bool SendChunk(ChunkRun& run) const {
        run.SendChunk(mChunk, mRemaining);
        return run.IsAccepted();
    }

private:
    smart_ptr<I_File> mFile;
    unsigned long long mPosition = 0;
    unsigned long long mRemaining = 0;
    std::vector<char> mChunk;
};

unsigned int ChunkSize(PacketRcv& packet) {
    unsigned int const size = packet.get_ULongParam();
    if (size > kChunkSize)
        ThrowMalformedReply();
    return size;
}

/// A received chunk, whose bytes stay in their packet.
struct Chunk {
    explicit Chunk(PacketRcv& packet)
        : size(ChunkSize(packet)), isLast(packet.get_ULLongParam() == 0), bytes(packet.BorrowBinaryParam(size)) {}

    // A file is closed before its last chunk is answered, because the close may be what reports a full disk.
    void StoreIn(I_OStream& file) const {
        file.put(bytes, size);
        if (isLast)
            file.Close();
    }

    unsigned int size;
    bool isLast;
    void const* bytes;
};

smart_ptr<I_OStream> CreateTarget(smart_ptr<I_Location> const& location) {
    smart_ptr<I_File> const file = CreateFile(location);
    file->Create();
    return make_smart<File_Stream_T<Binary_Stream>>(file);
}

/// Runs a step on the local file and answers its failure, if any, so that the server can be told first.
template <class Step>
std::exception_ptr FailureOf(Step step) {
    try {
        step();
        return nullptr;
    } catch (xException const&) {
        return std::current_exception();
    }
}

[[noreturn]] void RefuseAndThrow(ChunkRun& run, EReplyCode status, std::exception_ptr const& failure) {
    run.SendStatus(status);
    run.End(false);
    std::rethrow_exception(failure);
}

} // namespace

void PutFile(I_PacketSnd& request, smart_ptr<I_Location> const& location) {
    StOneParam const oneParam(request);
    smart_ptr<I_File> const file = CreateFile(location);
    file->Open();
    unsigned long long const length = file->get_Length();
    if (length > kLongestInlineFile)
        throw xOSFileError(kErrorFile, location->get_Path(), "The file is too long for this server");

    std::unique_ptr<char[]> const bytes(new char[length]);
    file->ReadExactly(bytes.get(), 0, length);
    request.put_ULLongParam(length);
    request.put_BinaryParam(bytes.get(), length);
}

// Only a length from 1 to the limit is followed by the file's bytes; any other stands for an empty file.
void GetFile(I_PacketRcv& reply, smart_ptr<I_Location> const& location) {
    // Read first, so that a malformed reply leaves an existing file alone.
    unsigned long long const length = reply.get_ULLongParam();
    bool const hasBytes = length >= 1 && length <= kLongestInlineFile;
    void const* const bytes = hasBytes ? reply.BorrowBinaryParam(length) : nullptr;
    smart_ptr<I_OStream> const file = CreateTarget(location);
    if (hasBytes)
        file->put(bytes, length);
    file->Close();
}

// This form has no word for giving up, so a failure of the file costs the connection.
bool SendFile(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
              smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed) {
    ChunkRun run(out, in, compressor, is64bit, uncompressed);
    Source source(location);
    do {
        source.ReadChunk();
        if (!source.SendChunk(run))
            return run.End(false);
    } while (source.HasMore());
    return run.End(true);
}

bool ReceiveFile(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                 smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed) {
    ChunkRun run(out, in, compressor, is64bit, uncompressed);
    smart_ptr<I_OStream> file;
    // The server cannot be told of a failure before it has sent its first chunk.
    std::exception_ptr failure = FailureOf([&] { file = CreateTarget(location); });
    for (;;) {
        Chunk const chunk(run.Receive());
        if (!failure)
            failure = FailureOf([&] { chunk.StoreIn(*file); });
        if (failure)
            RefuseAndThrow(run, kReplyChunkFailed, failure);
        run.SendStatus(kReplyAccepted);
        if (chunk.isLast)
            return run.End(true);
    }
}

bool SendFile_367(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                  smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed) {
    ChunkRun run(out, in, compressor, is64bit, uncompressed);
    std::optional<Source> source;
    if (FailureOf([&] { source.emplace(location); }))
        return run.Abandon();
    run.SendStatus(kReplyAccepted);
    if (!run.IsAccepted())
        return run.End(false);

    do {
        if (FailureOf([&] { source->ReadChunk(); }))
            return run.Abandon();
        if (!source->SendChunk(run))
            return run.End(false);
    } while (source->HasMore());
    return run.End(true);
}

bool ReceiveFile_367(smart_ptr<I_Location> const& location, I_OStream& out, I_IStream& in,
                     smart_ptr<I_Compressor> const& compressor, bool is64bit, bool uncompressed) {
    ChunkRun run(out, in, compressor, is64bit, uncompressed);
    smart_ptr<I_OStream> file;
    if (run.IsAccepted())
        if (std::exception_ptr const failure = FailureOf([&] { file = CreateTarget(location); }))
            RefuseAndThrow(run, kReplyRefused, failure);
    run.SendStatus(kReplyAccepted);
    if (!file)
        return run.End(false);

    for (PacketRcv* packet = &run.Receive(); packet->get_Command() == kCommandFileChunk; packet = &run.Receive()) {
        Chunk const chunk(*packet);
        if (FailureOf([&] { chunk.StoreIn(*file); }))
            break;
        run.SendStatus(kReplyAccepted);
        if (chunk.isLast)
            return run.End(true);
    }
    run.SendStatus(kReplyRefused);
    return run.End(false);
}

} // namespace zem
