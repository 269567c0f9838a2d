#include <yshared/compressor.h>

#include <yshared/exceptions.h>

#include <algorithm>
#include <new>

#include <zlib.h>

namespace zem {
namespace {

// At best deflate spends two bits on a run of 258 bytes.
constexpr unsigned long long kHighestRatio = 1032;

// How much input one piece of output takes in at most.
constexpr std::size_t kInputStep = std::size_t{64} * 1024;

enum class EDirection { kCompress, kDecompress };

} // namespace

struct ZipCompressor::Session : noncopyable {
    Session(EDirection direction, short level, unsigned int pieceSize)
        : direction(direction), piece(new unsigned char[pieceSize]) {
        if ((direction == EDirection::kCompress ? deflateInit(&stream, level) : inflateInit(&stream)) != Z_OK)
            throw std::bad_alloc();
    }

    ~Session() { direction == EDirection::kCompress ? deflateEnd(&stream) : inflateEnd(&stream); }

    static Session& Running(std::unique_ptr<Session> const& session, EDirection direction) {
        if (!session || session->direction != direction)
            ThrowBadArgument("The compressor has no such session.");
        return *session;
    }

    EDirection direction;
    std::unique_ptr<unsigned char[]> piece;
    z_stream stream{};
    std::size_t inputLeft = 0; // Of the plain bytes, those not yet handed to zlib.
    bool isComplete = false;
};

ZipCompressor::ZipCompressor(short level, unsigned int pieceSize)
    : mLevel(std::clamp<short>(level, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION)), mPieceSize(std::max(pieceSize, 1U)) {
}

ZipCompressor::~ZipCompressor() = default;

smart_ptr<I_Compressor> ZipCompressor::Clone() const { return make_smart<ZipCompressor>(mLevel, mPieceSize); }

// `compressBound` holds only where the output is taken in one piece; without a stream this is the bound for any case.
unsigned long long ZipCompressor::get_CompressedBound(unsigned int plainSize) const {
    return deflateBound(nullptr, plainSize);
}

unsigned long long ZipCompressor::get_PlainBound(unsigned int compressedSize) const {
    return kHighestRatio * compressedSize;
}

void ZipCompressor::BeginCompress(std::span<unsigned char const> plain) {
    mSession = mSpare ? std::move(mSpare) : std::make_unique<Session>(EDirection::kCompress, mLevel, mPieceSize);
    mSession->stream.next_in = const_cast<unsigned char*>(plain.data()); // zlib only reads it.
    mSession->stream.avail_in = 0;
    mSession->inputLeft = plain.size();
}

// The input goes to zlib a step at a time, and the last step finishes the stream: the output is the same as in one.
std::span<unsigned char const> ZipCompressor::NextCompressedPiece() {
    Session& session = Session::Running(mSession, EDirection::kCompress);
    if (session.isComplete)
        return {};
    if (session.stream.avail_in == 0) {
        auto const step = static_cast<unsigned int>(std::min<std::size_t>(session.inputLeft, kInputStep));
        session.stream.avail_in = step;
        session.inputLeft -= step;
    }
    session.stream.next_out = session.piece.get();
    session.stream.avail_out = mPieceSize;
    int const flush = session.inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH;
    session.isComplete = deflate(&session.stream, flush) == Z_STREAM_END;
    return {session.piece.get(), mPieceSize - session.stream.avail_out};
}

void ZipCompressor::BeginDecompress(std::span<unsigned char> plain) {
    mSession = std::make_unique<Session>(EDirection::kDecompress, mLevel, mPieceSize);
    // zlib refuses a null target, even one of no bytes.
    mSession->stream.next_out = plain.empty() ? mSession->piece.get() : plain.data();
    mSession->stream.avail_out = plain.size();
}

std::span<unsigned char> ZipCompressor::get_InputWindow() {
    return {Session::Running(mSession, EDirection::kDecompress).piece.get(), mPieceSize};
}

// zlib is given the room a step at a time. A step that it fills may leave output in zlib's window, so the next step
// follows while there is room; one that it leaves room in has used up the input.
unsigned int ZipCompressor::DecompressPiece(unsigned int size, std::function<void()> const& betweenSteps) {
    Session& session = Session::Running(mSession, EDirection::kDecompress);
    if (size > mPieceSize)
        ThrowBadArgument("The piece is larger than the input window.");
    if (size == 0)
        return 0;

    z_stream& stream = session.stream;
    unsigned int const roomBefore = stream.avail_out;
    stream.next_in = session.piece.get();
    stream.avail_in = size;
    int result = Z_OK;
    for (;;) {
        unsigned int const room = stream.avail_out;
        unsigned int const step = std::min(room, kDecompressionStep);
        stream.avail_out = step;
        result = inflate(&stream, Z_NO_FLUSH);
        bool const isStepFull = stream.avail_out == 0;
        stream.avail_out += room - step;
        if (result == Z_BUF_ERROR && stream.avail_in == 0) { // Nothing was left in the window.
            result = Z_OK;
            break;
        }
        if (result != Z_OK || !isStepFull || stream.avail_out == 0)
            break;
        if (betweenSteps)
            betweenSteps();
    }
    // Input is left over when the stream has ended or the room is used up.
    if ((result != Z_OK && result != Z_STREAM_END) || stream.avail_in != 0)
        ThrowMalformedReply();
    session.isComplete = result == Z_STREAM_END;
    return roomBefore - stream.avail_out;
}

bool ZipCompressor::get_IsComplete() const { return mSession && mSession->isComplete; }

// Getting deflate's quarter of a megabyte from the system takes longer than compressing a usual request.
void ZipCompressor::EndSession() noexcept {
    if (mSession && mSession->direction == EDirection::kCompress) {
        deflateReset(&mSession->stream);
        mSession->isComplete = false;
        mSpare = std::move(mSession);
    }
    mSession.reset();
}

} // namespace zem
