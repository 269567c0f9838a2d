#include "core/wire/packet.h"

#include "core/unlock_guard.h"

#include <yshared/connection.h>

#include <functional>

namespace zem {
namespace {

template <class Number>
Number Read(I_IStream& stream) {
    Number number = 0;
    stream.get(number);
    return number;
}

[[noreturn, gnu::noinline, gnu::cold]] void RefuseLength(unsigned int length, unsigned int mostLength) {
    throw xReplyTooLong(kErrorConnection, "The server's reply of " + std::to_string(length) +
                                              " bytes is longer than the connection's ceiling of " +
                                              std::to_string(mostLength) + " bytes (put_MaxReplySize).");
}

[[gnu::noinline]] void TakeRoom(YNETW_Buffer& buffer, unsigned int length) {
    try {
        buffer.Replace(length);
    } catch (std::bad_alloc const&) {
        throw xInsufficientError(kErrorConnection, "There is no memory for the server's reply.");
    }
}

[[noreturn, gnu::noinline, gnu::cold]] void RefuseVersion() { throw xConnectionError(kErrorPacketTooNew); }

void CheckVersion(unsigned short version) {
    if (version > kProtocolNewest) [[unlikely]]
        RefuseVersion();
}

template <class Unit, class Text>
void CopyTerminated(Text const& text, Unit* buffer, int capacity) {
    if (!buffer || capacity < 1)
        return;
    std::size_t const length = std::min<std::size_t>(text.size(), capacity - 1);
    *std::copy_n(text.begin(), length, buffer) = 0;
}

template <class Unit, class Text>
Unit* NewTerminated(Text const& text) {
    if (text.empty())
        return nullptr;
    auto* const units = new Unit[text.size() + 1];
    *std::copy(text.begin(), text.end(), units) = 0;
    return units;
}

} // namespace

void const* PacketRcv::BorrowPastStep(unsigned long long size) {
    if (size > static_cast<unsigned long long>(mEnd - mNext))
        ThrowMalformedReply();
    CheckForClose();
    void const* const bytes = std::exchange(mNext, mNext + size);
    BeginStep();
    return bytes;
}

void PacketRcv::Recieve() {
    if (mStream.PopZombiPacket() != 0) [[unlikely]]
        DiscardLateReplies();
    ReadPacket();
}

// The first late reply has been counted off already.
void PacketRcv::DiscardLateReplies() {
    try {
        do
            ReadPacket();
        while (mStream.PopZombiPacket() != 0);
    } catch (xStreamError const&) {
        mStream.PushZombiPacket(); // Now the caller's own reply will be late too.
        throw;
    }
}

inline void PacketRcv::ReadPacket() {
    mStart = mNext = mEnd = mStepEnd = nullptr;
    mShared.reset();
    bool hasBegun = false;
    mStream.BeginPacket();
    try {
        // A frame's head is no longer than the shortest packet, so what comes with the magic is all the reply's.
        unsigned char head[kHeadSize]{};
        unsigned int const arrived = mStream.get_arrived(head, 4, kHeadSize);
        hasBegun = true;
        auto const magic = LoadBigEndian<unsigned int>(head);
        if (magic == kPacketMagic)
            ReadPlain(head, arrived);
        else if (magic == kFrameMagic && Compressor())
            ReadFrame(head, arrived);
        else
            ThrowMalformedReply();
        ParseHeader();
    } catch (xStreamError const& error) {
        // While no byte of the reply has been taken the stream is still in step, and the reply is merely late.
        if (!hasBegun && error.get_ErrorCode() == kErrorStreamRead)
            mStream.PushZombiPacket();
        else
            mStream.Invalidate();
        throw;
    } catch (...) {
        mStream.Invalidate();
        throw;
    }
}

// Each read waits for no byte that the reply's own words do not promise.
inline void PacketRcv::ReadPlain(unsigned char* head, unsigned int arrived) {
    if (arrived < kPreambleSize)
        arrived += mStream.get_arrived(head + arrived, kPreambleSize - arrived, kHeadSize - arrived);
    auto const length = LoadBigEndian<unsigned int>(head + 4);
    mVersion = LoadBigEndian<unsigned short>(head + 8);
    CheckVersion(mVersion);
    unsigned char* const bytes = Allocate(length);
    std::memcpy(bytes, head, kHeadSize); // Past what has arrived, the read below writes over it.
    mStream.get(bytes + arrived, length - arrived);
}

void PacketRcv::ReadFrame(unsigned char* head, unsigned int arrived) {
    if (arrived < kHeadSize)
        mStream.get(head + arrived, kHeadSize - arrived);
    auto const frameLength = LoadBigEndian<unsigned int>(head + 4);
    auto const plainLength = LoadBigEndian<unsigned int>(head + 8);
    auto const compressedLength = LoadBigEndian<unsigned int>(head + 12);
    if (frameLength != 0ULL + compressedLength + kFrameOverhead ||
        plainLength > mCompressor->get_PlainBound(compressedLength))
        ThrowMalformedReply();

    unsigned char* const plain = Allocate(plainLength);
    StCompressor const session(*mCompressor);
    session->BeginDecompress({plain, plainLength});
    // Work under the lock looks for a `Close` at each piece of input and at each step of output.
    std::function<void()> const lookForClose = [this] { CheckForClose(); };
    unsigned int produced = 0;
    for (unsigned int left = compressedLength; left != 0;) {
        CheckForClose();
        std::span<unsigned char> const window = session->get_InputWindow();
        auto const size = static_cast<unsigned int>(std::min<std::size_t>(left, window.size()));
        mStream.get(window.data(), size);
        produced += session->DecompressPiece(size, lookForClose);
        left -= size;
    }

    if (Read<unsigned int>(mStream) != kFrameTrailer || !session->get_IsComplete() || produced != plainLength ||
        LoadBigEndian<unsigned int>(plain) != kPacketMagic || LoadBigEndian<unsigned int>(plain + 4) != plainLength)
        ThrowMalformedReply();
    mVersion = LoadBigEndian<unsigned short>(plain + 8);
    CheckVersion(mVersion);
}

// Every reply's memory is taken here, so the ceiling is held against the length that the reply claims.
inline unsigned char* PacketRcv::Allocate(unsigned int length) {
    if (length < HeaderSize() + kTrailerSize)
        ThrowMalformedReply();
    if (length > mMostLength)
        RefuseLength(length, mMostLength);
    mBuffer.Clear();
    if (!mBuffer.Serves(length)) [[unlikely]]
        TakeRoom(mBuffer, length);
    return mBuffer.Extend(length);
}

// `Allocate` has made sure that the header is whole. The status means nothing to a client, and the parameter bytes
// follow from the total length.
inline void PacketRcv::ParseHeader() {
    unsigned char const* const data = mBuffer.get_Data();
    unsigned char const* const trailer = data + mBuffer.get_Length() - kTrailerSize;
    if (LoadBigEndian<unsigned int>(trailer) != kPacketTrailer)
        ThrowMalformedReply();

    unsigned char const* const id = data + kPreambleSize;
    mRemoteID = mIs64bit ? LoadBigEndian<unsigned long long>(id) : LoadBigEndian<unsigned int>(id);
    unsigned char const* const command = id + (mIs64bit ? 8 : 4);
    mCommand = LoadBigEndian<unsigned int>(command);
    mParamCount = LoadBigEndian<unsigned short>(command + 4 + 2);
    mStart = mNext = data + HeaderSize();
    mEnd = trailer;
    BeginStep();
}

void PacketRcv::get_BinaryParam(void* buffer, unsigned int size) {
    void const* const bytes = BorrowBinaryParam(size);
    if (buffer && size != 0)
        std::memcpy(buffer, bytes, size);
}

StoredText PacketRcv::BorrowStringParam() {
    int const length = get_LongParam();
    if (length < 0)
        ThrowMalformedReply();
    if (length == 0)
        return {};
    StoredText text{nullptr, static_cast<unsigned int>(length), get_BoolParam()};
    text.data = BorrowBinaryParam(text.ByteLength());
    return text;
}

void PacketRcv::get_StringParam(unsigned short* buffer, int capacity) {
    CopyTerminated(String(BorrowStringParam()).toUTF16(), buffer, capacity);
}

unsigned short* PacketRcv::get_UCharStrParam() {
    return NewTerminated<unsigned short>(String(BorrowStringParam()).toUTF16());
}

void PacketRcv::get_StringParam(char* buffer, int capacity) {
    CopyTerminated(String(BorrowStringParam()).toUTF8(), buffer, capacity);
}

char* PacketRcv::get_CharStrParam() { return NewTerminated<char>(String(BorrowStringParam()).toUTF8()); }

void PacketRcv::get_CharStrParam(String& text) {
    StoredText const stored = BorrowStringParam();
    text = stored.isSingleByte ? String(stored) : String();
}

} // namespace zem
