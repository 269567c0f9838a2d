/*
 * Builds a request in one growing buffer and writes it to a stream. The put methods append
 * parameters behind the header's room; `Send` then has `Finish` add the trailer and fill in the
 * header, whose lengths and parameter count are known only then. A long packet goes out inside a
 * compressed frame if there is a compressor. Long copies and compression call `CheckForClose`
 * between pieces, before anything reaches the stream.
 */
#include "core/wire/packet.h"

#include "core/unlock_guard.h"

#include <yshared/connection.h>
#include <yshared/converter.h>

#include <climits>

namespace zem {
namespace {

// Measured with header and trailer: a packet of 1024 bytes goes out plain, one of 1025 asks for a
// compressor.
constexpr unsigned int kLongestPlainPacket = 1024;

// A length of -1 means "count up to the terminating zero". The result is in units, not bytes, so a
// two-byte "abc" measures 3. A null text gives an empty one, whatever valid length comes with it.
template <class Unit>
StoredText Measured(Unit const* text, int length) {
    if (length < -1)
        ThrowBadArgument("A text's length is negative.");
    if (!text)
        return {};
    std::size_t units = length == -1 ? 0 : length;
    while (length == -1 && text[units] != 0)
        ++units;
    if (units > INT_MAX)
        ThrowBadArgument("The text is too long to be sent.");
    return {text, static_cast<unsigned int>(units), sizeof(Unit) == 1};
}

/// Stores the numbers one after another and answers where they end.
template <class... Numbers>
unsigned char* StoreAll(unsigned char* target, Numbers... numbers) {
    ((StoreBigEndian(target, numbers), target += sizeof numbers), ...);
    return target;
}

void Write(I_OStream& stream, YNETW_Buffer const& bytes) { stream.putAndFlush(bytes.get_Data(), bytes.get_Length()); }

} // namespace

void Packet::CheckForClose() const {
    if (mConnection)
        zem::CheckForClose(*mConnection->get_Lock());
}

// A long parameter goes in by steps, so that a `Close` need not wait for the whole copy.
void PacketSnd::CopyInSteps(unsigned char* target, void const* bytes, std::size_t size) const {
    auto const* from = static_cast<unsigned char const*>(bytes);
    // The last piece, up to a full step, is copied after the loop without a check: two and a half
    // steps make two checks, exactly two steps make one.
    for (; size > kCloseCheckStep; size -= kCloseCheckStep) {
        std::memcpy(target, from, kCloseCheckStep);
        target += kCloseCheckStep;
        from += kCloseCheckStep;
        CheckForClose();
    }
    std::memcpy(target, from, size);
}

bool Packet::HasSingleByteConverter() const { return mConverter && mConverter->get_IsSingleByte(); }

I_Compressor* Packet::Compressor() {
    // A compressor given to the constructor stays; otherwise the connection's is fetched at first
    // need and kept, which lets `Send` use `mCompressor` right after this call.
    if (!mCompressor && mConnection)
        mCompressor = mConnection->get_Compressor();
    return mCompressor.get();
}

PacketSnd::PacketSnd(I_OStream& stream, unsigned long long remoteID, unsigned int command, I_Converter* converter,
                     smart_ptr<I_Compressor> compressor, unsigned short version, bool is64bit)
    : Packet(converter, std::move(compressor), is64bit), mStream(stream) {
    mBuffer.Renew(kFirstCapacity);
    Init(remoteID, command, version);
}

void PacketSnd::put_BinaryParam(void const* bytes, unsigned int size) {
    // Only the bare bytes are written, so a caller whose reader needs the length puts it first. An
    // empty parameter still counts.
    if (size != 0)
        CopyInSteps(mBuffer.Extend(size), bytes, size);
    ++mParamCount;
}

void PacketSnd::put_RemoteIDParam(unsigned long long value) {
    if (mIs64bit)
        PutNumber(value);
    else
        PutNumber(static_cast<unsigned int>(value));
}

void PacketSnd::put_StringParam(unsigned short const* text, int length) { PutText(Measured(text, length)); }

void PacketSnd::put_StringParam(char const* text, int length) { PutText(Measured(text, length)); }

void PacketSnd::PutText(StoredText text) {
    PutNumber(text.length);
    if (text.length == 0)
        return;
    // The flag and the body share one `Extend`, so the pointer that `StoreAll` answers stays good
    // for the copy. An empty text has neither, only its length.
    unsigned char* const body = StoreAll(mBuffer.Extend(1 + text.ByteLength()), text.isSingleByte);
    CopyInSteps(body, text.data, text.ByteLength());
}

void PacketSnd::Send() {
    // Must come before the size test, which counts the trailer. It appends a trailer at every
    // call, so a packet is sent once.
    Finish();
    if (mBuffer.get_Length() > kLongestPlainPacket && Compressor())
        Write(mStream, Compress(*mCompressor));
    else
        Write(mStream, mBuffer);
}

// The header's values are read before any byte is written, since a byte written may alias them.
inline void PacketSnd::Finish() {
    constexpr unsigned short kStatus = 0;
    unsigned int const header = HeaderSize();
    // Extending may move the buffer, so it precedes `get_Data`, and the length read afterwards
    // includes the trailer. The header's last number leaves out both ends: parameters of 12 bytes
    // store 12.
    unsigned char* const trailer = mBuffer.Extend(kTrailerSize);
    unsigned char* const data = mBuffer.get_Data();
    unsigned int const length = mBuffer.get_Length();
    unsigned long long const remoteID = mRemoteID;
    unsigned int const command = mCommand;
    unsigned short const version = mVersion;
    unsigned short const paramCount = mParamCount;
    bool const is64bit = mIs64bit;

    StoreAll(trailer, kPacketTrailer);
    unsigned char* next = StoreAll(data, kPacketMagic, length, version);
    next = is64bit ? StoreAll(next, remoteID) : StoreAll(next, static_cast<unsigned int>(remoteID));
    StoreAll(next, command, kStatus, paramCount, length - kTrailerSize - header);
}

YNETW_Buffer PacketSnd::Compress(I_Compressor& compressor) const {
    unsigned int const plainLength = mBuffer.get_Length();
    YNETW_Buffer frame(compressor.get_CompressedBound(plainLength) + kFrameOverhead);
    // Keeps room for the frame's header, which is written last because it holds the compressed
    // size. Pieces of 300 and 200 bytes make that number 500.
    frame.Extend(kFrameOverhead - kTrailerSize);

    StCompressor const session(compressor);
    session->BeginCompress({mBuffer.get_Data(), plainLength});
    for (;;) {
        auto const piece = session->NextCompressedPiece();
        std::memcpy(frame.Extend(piece.size()), piece.data(), piece.size());
        if (session->get_IsComplete())
            break;
        CheckForClose();
    }

    StoreAll(frame.Extend(kTrailerSize), kFrameTrailer);
    StoreAll(frame.get_Data(), kFrameMagic, frame.get_Length(), plainLength, frame.get_Length() - kFrameOverhead);
    return frame;
}

} // namespace zem
