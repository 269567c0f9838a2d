#pragma once

#include "core/protocol.h"
#include "core/unlock_guard.h"
#include "core/wire/buffer.h"

#include <yshared/byte_order.h>
#include <yshared/compressor.h>
#include <yshared/packet.h>
#include <yshared/stream.h>

#include <cstdint>

namespace zem {

/// What a request and a reply share: the header's values and the bytes (docs/protocol.md).
class Packet : noncopyable {
protected:
    // The header up to the remote id: magic, total length, version.
    static constexpr unsigned int kPreambleSize = 10;
    static constexpr unsigned int kTrailerSize = 4;
    // What a frame adds to the compressed bytes: magic, three lengths, trailer.
    static constexpr unsigned int kFrameOverhead = 20;
    // A frame's magic and its three lengths.
    static constexpr unsigned int kHeadSize = 16;
    static_assert(kHeadSize <= kPreambleSize + 4 + 4 + 2 + 2 + 4 + kTrailerSize && kHeadSize <= kFrameOverhead,
                  "A reply's first read takes no byte past the shortest packet or frame.");

    Packet(I_Converter* converter, smart_ptr<I_Compressor> compressor, bool is64bit) noexcept
        : mBuffer(mOwn), mConverter(converter), mCompressor(std::move(compressor)), mIs64bit(is64bit) {}
    /// Asks the connection for its compressor only when the packet needs one, so that a small packet takes no
    /// reference. The connection outlives every send and receive of the packet. The packet works in `memory` if it
    /// is given, which outlives it, and otherwise in its own.
    Packet(I_Connection const& connection, YNETW_Buffer* memory) noexcept
        : mBuffer(memory ? *memory : mOwn), mConverter(nullptr), mConnection(&connection),
          mIs64bit(connection.get_Is64bitConnection()) {}

    /// The preamble, then remote id, command, status, parameter count and parameter bytes.
    unsigned int HeaderSize() const noexcept { return kPreambleSize + (mIs64bit ? 8 : 4) + 4 + 2 + 2 + 4; }
    bool HasSingleByteConverter() const;
    /// Null when the packet has none.
    I_Compressor* Compressor();
    /// Throws when a `Close` of the packet's connection insists on the lock (`CheckForClose`).
    void CheckForClose() const;

    YNETW_Buffer mOwn;
    YNETW_Buffer& mBuffer;
    I_Converter* mConverter;
    smart_ptr<I_Compressor> mCompressor;
    I_Connection const* mConnection = nullptr; // What it was made for, if anything: its compressor, its `Close`.
    unsigned long long mRemoteID = 0;
    unsigned int mCommand = ~0U;
    unsigned short mVersion = 0;
    unsigned short mParamCount = 0;
    bool mIs64bit;
};

/// Runs one session of a compressor, which the constructor's caller then begins.
class StCompressor : noncopyable {
public:
    explicit StCompressor(I_Compressor& compressor) : mCompressor(compressor) {}
    ~StCompressor() { mCompressor.EndSession(); }

    I_Compressor* operator->() const { return &mCompressor; }

private:
    I_Compressor& mCompressor;
};

/// A request. It is built whole in memory, so one that fails or is dropped before `Send` leaves nothing on the wire.
class PacketSnd final : public I_PacketSnd, Packet {
public:
    /// Takes the version, the compressor and the width of ids from the connection. Works in `memory` if it is given,
    /// which outlives the packet.
    PacketSnd(I_OStream& stream, unsigned long long remoteID, unsigned int command, I_Connection& connection,
              YNETW_Buffer* memory = nullptr)
        : Packet(connection, memory), mStream(stream) {
        mBuffer.Renew(kFirstCapacity);
        Init(remoteID, command, connection.get_HighestCommonProtocol());
    }
    PacketSnd(I_OStream& stream, unsigned long long remoteID, unsigned int command, I_Converter* converter,
              smart_ptr<I_Compressor> compressor, unsigned short version, bool is64bit);

    void Send() override;
    /// Starts the request afresh, in the same memory.
    void Init(unsigned long long remoteID, unsigned int command, unsigned short version) override {
        mRemoteID = remoteID;
        mCommand = command;
        mVersion = version;
        mParamCount = 0;
        mBuffer.Clear();
        mBuffer.Extend(HeaderSize()); // Written by `Finish`, when the lengths are known.
    }

    void put_Converter(I_Converter* converter) override { mConverter = converter; }
    I_Converter* get_Converter() const override { return mConverter; }
    bool get_IsSingleByte() const override { return HasSingleByteConverter(); }

    void put_ParamCount(unsigned short count) override { mParamCount = count; }
    unsigned short get_ParamCount() const override { return mParamCount; }
    unsigned long long get_RemoteID() const override { return mRemoteID; }
    unsigned short get_Version() const override { return mVersion; }
    unsigned int get_Command() const override { return mCommand; }
    I_OStream& get_OStream() const override { return mStream; }

    void put_BinaryParam(void const* bytes, unsigned int size) override;
    void put_BoolParam(bool value) override { PutNumber(value); }
    void put_UCharParam(unsigned char value) override { PutNumber(value); }
    void put_CharParam(char value) override { PutNumber(value); }
    void put_UCharParam2(unsigned short value) override { PutNumber(value); }
    void put_ShortParam(short value) override { PutNumber(value); }
    void put_UShortParam(unsigned short value) override { PutNumber(value); }
    void put_LongParam(int value) override { PutNumber(value); }
    void put_ULongParam(unsigned int value) override { PutNumber(value); }
    void put_RemoteIDParam(unsigned long long value) override;
    void put_FloatParam(float value) override { PutNumber(value); }
    void put_DoubleParam(double value) override { PutNumber(value); }
    void put_LLongParam(long long value) override { PutNumber(value); }
    void put_ULLongParam(unsigned long long value) override { PutNumber(value); }
    void put_StringParam(unsigned short const* text, int length) override;
    void put_StringParam(char const* text, int length) override;
    void put_StringParam(String const& text) override { PutText(text.stored()); }

    template <class Number>
    void PutNumber(Number value) {
        StoreBigEndian(mBuffer.Extend(sizeof value), value);
        ++mParamCount;
    }

private:
    static constexpr unsigned int kFirstCapacity = 1024;

    void PutText(StoredText text);
    void CopyInSteps(unsigned char* target, void const* bytes, std::size_t size) const;
    [[gnu::always_inline]] void Finish();
    YNETW_Buffer Compress(I_Compressor& compressor) const;

    I_OStream& mStream;
};

/// A reply longer than the connection's ceiling. Whoever owns the connection closes it: the stream is out of step.
class xReplyTooLong final : public xConnectionError {
public:
    using xConnectionError::xConnectionError;
};

/// An error reply: the server refused the request, with its own code and text. The stream is still in step.
class xErrorReply final : public xConnectionError {
public:
    using xConnectionError::xConnectionError;
};

/// A reply. `Recieve` needs the connection's lock; reading the parameters afterwards needs neither lock nor stream.
class PacketRcv final : public I_PacketRcv, Packet {
public:
    /// Takes the compressor, the width of ids and the ceiling from the connection. Reads into `memory` if it is given,
    /// which outlives the packet.
    PacketRcv(I_IStream& stream, I_Connection& connection, YNETW_Buffer* memory = nullptr)
        : Packet(connection, memory), mStream(stream), mMostLength(connection.get_MaxReplySize()) {}
    PacketRcv(I_IStream& stream, I_Converter* converter, smart_ptr<I_Compressor> compressor, bool is64bit,
              unsigned int mostLength = kDefaultMaxReplySize) noexcept
        : Packet(converter, std::move(compressor), is64bit), mStream(stream), mMostLength(mostLength) {}

    unsigned int get_Length() const override { return (mShared ? *mShared : mBuffer).get_Length(); }
    /// The memory that the reply holds, itself included.
    std::size_t get_HeldBytes() const noexcept {
        return sizeof *this + (mShared ? sizeof *mShared + mShared->get_Capacity() : mBuffer.get_Capacity());
    }
    void SetStartPosition() override { mStart = mNext; }
    void RewindToStartPosition() override { mNext = mStart; }
    /// Reads the next reply, in place of the one that is held.
    void Recieve() override;

    void put_Converter(I_Converter* converter) override { mConverter = converter; }
    I_Converter* get_Converter() const override { return mConverter; }
    bool get_IsSingleByte() const override { return HasSingleByteConverter(); }

    unsigned short get_ParamCount() const override { return mParamCount; }
    unsigned long long get_RemoteID() const override { return mRemoteID; }
    unsigned short get_Version() const override { return mVersion; }
    unsigned int get_Command() const override { return mCommand; }

    void get_BinaryParam(void* buffer, unsigned int size) override;
    bool get_BoolParam() override { return GetNumber<bool>(); }
    unsigned char get_UCharParam() override { return GetNumber<unsigned char>(); }
    char get_CharParam() override { return GetNumber<char>(); }
    unsigned short get_UCharParam2() override { return GetNumber<unsigned short>(); }
    short get_ShortParam() override { return GetNumber<short>(); }
    unsigned short get_UShortParam() override { return GetNumber<unsigned short>(); }
    int get_LongParam() override { return GetNumber<int>(); }
    unsigned int get_ULongParam() override { return GetNumber<unsigned int>(); }
    unsigned long long get_RemoteIDParam() override { return mIs64bit ? get_ULLongParam() : get_ULongParam(); }
    float get_FloatParam() override { return GetNumber<float>(); }
    double get_DoubleParam() override { return GetNumber<double>(); }
    long long get_LLongParam() override { return GetNumber<long long>(); }
    unsigned long long get_ULLongParam() override { return GetNumber<unsigned long long>(); }

    void get_StringParam(unsigned short* buffer, int capacity) override;
    unsigned short* get_UCharStrParam() override;
    void get_StringParam(char* buffer, int capacity) override;
    char* get_CharStrParam() override;
    void get_CharStrParam(String& text) override;
    void get_StringParam(String& text) override { text = String(BorrowStringParam()); }

    unsigned int get_ErrorCode() const override { return 0; }
    String const& get_ErrorString() const override { return String::sEmpty(); }

    unsigned int get_BytesLeft() const override { return static_cast<unsigned int>(mEnd - mNext); }
    /// What may be read before the step of decoding ends; a reader that checks its bounds against this lets the next
    /// read past the step look for a `Close`.
    unsigned int get_BytesLeftInStep() const noexcept { return static_cast<unsigned int>(mStepEnd - mNext); }

    /// The one door for the server's bytes: every other reader comes through here.
    /// One comparison serves the bounds and the steps of decoding: a read that would pass the step's end takes the
    /// slow road, which holds it against the reply's end and looks for a `Close`.
    [[gnu::always_inline]] void const* BorrowBinaryParam(unsigned long long size) override {
        if (size > static_cast<unsigned long long>(mStepEnd - mNext)) [[unlikely]]
            return BorrowPastStep(size);
        return std::exchange(mNext, mNext + size);
    }

    StoredText BorrowStringParam() override;

    /// Where the next parameter starts.
    unsigned char const* PeekNext() const noexcept { return mNext; }

    /// The reply's bytes, for whoever keeps pointers into them after the packet has gone or read another reply. The
    /// packet reads on from them.
    std::shared_ptr<unsigned char const> ShareBytes() {
        if (!mShared)
            mShared = std::make_shared<YNETW_Buffer const>(std::move(mBuffer)); // Leaves it empty.
        return {mShared, mShared->get_Data()};
    }

    template <class Number>
    Number GetNumber() {
        if constexpr (std::is_same_v<Number, bool>)
            return GetNumber<unsigned char>() != 0;
        else
            return LoadBigEndian<Number>(BorrowBinaryParam(sizeof(Number)));
    }

private:
    [[gnu::noinline]] void DiscardLateReplies();
    // Every reply takes these steps, so they are one function, without calls between them.
    [[gnu::always_inline]] void ReadPacket();
    /// Both read on from the bytes that have arrived at the start of `head`, which has room for a frame's.
    [[gnu::always_inline]] void ReadPlain(unsigned char* head, unsigned int arrived);
    void ReadFrame(unsigned char* head, unsigned int arrived);
    [[gnu::always_inline]] unsigned char* Allocate(unsigned int length);
    [[gnu::always_inline]] void ParseHeader();
    /// Decoding looks for a `Close` once in each step of the reply's bytes.
    [[gnu::noinline]] void const* BorrowPastStep(unsigned long long size);
    void BeginStep() noexcept { mStepEnd = mEnd - mNext > kCloseCheckStep ? mNext + kCloseCheckStep : mEnd; }

    I_IStream& mStream;
    unsigned int mMostLength;
    unsigned char const* mStart = nullptr;
    unsigned char const* mNext = nullptr;
    unsigned char const* mEnd = nullptr;         // Where the trailer starts.
    unsigned char const* mStepEnd = nullptr;     // Where the step of decoding ends: `mNext <= mStepEnd <= mEnd`.
    std::shared_ptr<YNETW_Buffer const> mShared; // The bytes, once they are shared.
};

} // namespace zem
