#pragma once

#include <yshared/ref_counted.h>

#include <functional>
#include <memory>
#include <span>

namespace zem {

/// How much output decompression gives at most between two looks whether it should go on.
constexpr unsigned int kDecompressionStep = 64 * 1024;

/// Turns bytes into one zlib stream and back, a piece at a time. It runs one session at a time, on one thread.
class YSHARED_API I_Compressor : public I_Unknown {
public:
    /// A compressor with the same settings and a state of its own.
    virtual smart_ptr<I_Compressor> Clone() const = 0;

    /// The most that `plainSize` bytes can become, and the most that `compressedSize` bytes can have been.
    virtual unsigned long long get_CompressedBound(unsigned int plainSize) const = 0;
    virtual unsigned long long get_PlainBound(unsigned int compressedSize) const = 0;

    virtual void BeginCompress(std::span<unsigned char const> plain) = 0;
    /// The next piece of output, valid until the next call. Each call takes in a bounded amount of the input, so a
    /// piece may be empty before the end, which `get_IsComplete` tells; the caller can look between two calls whether
    /// it should go on.
    virtual std::span<unsigned char const> NextCompressedPiece() = 0;

    virtual void BeginDecompress(std::span<unsigned char> plain) = 0;
    /// Where the caller puts the next piece of input.
    virtual std::span<unsigned char> get_InputWindow() = 0;
    /// Decompresses the first `size` bytes of the window and answers how many bytes they gave. Damaged input, input
    /// after the end of the stream and more output than there is room for throw `kErrorMalformedReply`. A piece may
    /// expand a thousandfold, so the output comes in bounded steps (`kDecompressionStep`), and `betweenSteps`, when
    /// given, is called between two of them: it may throw to end the work.
    virtual unsigned int DecompressPiece(unsigned int size, std::function<void()> const& betweenSteps) = 0;
    /// Whether the end of the stream, with its checksum, has been seen.
    virtual bool get_IsComplete() const = 0;

    virtual void EndSession() noexcept = 0;
};

class YSHARED_API ZipCompressor final : public RefCounted<Faces<>, I_Compressor>, noncopyable {
public:
    /// `level` is zlib's, 0 to 9. Nothing is allocated until a session begins; the memory for compressing is then kept.
    ZipCompressor(short level, unsigned int pieceSize);
    ~ZipCompressor() override;

    smart_ptr<I_Compressor> Clone() const override;
    unsigned long long get_CompressedBound(unsigned int plainSize) const override;
    unsigned long long get_PlainBound(unsigned int compressedSize) const override;
    void BeginCompress(std::span<unsigned char const> plain) override;
    std::span<unsigned char const> NextCompressedPiece() override;
    void BeginDecompress(std::span<unsigned char> plain) override;
    std::span<unsigned char> get_InputWindow() override;
    unsigned int DecompressPiece(unsigned int size, std::function<void()> const& betweenSteps) override;
    bool get_IsComplete() const override;
    void EndSession() noexcept override;

private:
    struct Session;

    short mLevel;
    unsigned int mPieceSize;
    std::unique_ptr<Session> mSession;
    std::unique_ptr<Session> mSpare; // Ready to compress.
};

} // namespace zem
