#pragma once

#include <yshared/exceptions.h>
#include <yshared/fwd.h>

namespace zem {

/// A request that is being built. Each writer appends one parameter.
class YSHARED_API I_PacketSnd {
public:
    virtual ~I_PacketSnd() = default;

    virtual void Send() = 0;
    virtual void Init(unsigned long long remoteID, unsigned int command, unsigned short version) = 0;

    virtual void put_Converter(I_Converter* converter) = 0;
    virtual I_Converter* get_Converter() const = 0;
    virtual bool get_IsSingleByte() const = 0;

    virtual void put_ParamCount(unsigned short count) = 0;
    virtual unsigned short get_ParamCount() const = 0;
    virtual unsigned long long get_RemoteID() const = 0;
    virtual unsigned short get_Version() const = 0;
    virtual unsigned int get_Command() const = 0;
    virtual I_OStream& get_OStream() const = 0;

    virtual void put_BinaryParam(void const* bytes, unsigned int size) = 0;
    virtual void put_BoolParam(bool value) = 0;
    virtual void put_UCharParam(unsigned char value) = 0;
    virtual void put_CharParam(char value) = 0;
    virtual void put_UCharParam2(unsigned short value) = 0;
    virtual void put_ShortParam(short value) = 0;
    virtual void put_UShortParam(unsigned short value) = 0;
    virtual void put_LongParam(int value) = 0;
    virtual void put_ULongParam(unsigned int value) = 0;
    virtual void put_RemoteIDParam(unsigned long long value) = 0;
    virtual void put_FloatParam(float value) = 0;
    virtual void put_DoubleParam(double value) = 0;
    virtual void put_LLongParam(long long value) = 0;
    virtual void put_ULLongParam(unsigned long long value) = 0;
    virtual void put_StringParam(unsigned short const* text, int length) = 0;
    virtual void put_StringParam(char const* text, int length) = 0;
    virtual void put_StringParam(String const& text) = 0;
};

/// Makes everything that is written during its life count as one parameter.
class StOneParam : noncopyable {
public:
    explicit StOneParam(I_PacketSnd& packet) : mPacket(packet), mCountBefore(packet.get_ParamCount()) {}
    ~StOneParam() { mPacket.put_ParamCount(mCountBefore + 1); }

private:
    I_PacketSnd& mPacket;
    unsigned short mCountBefore;
};

/// A reply, held whole in memory. A reader that would pass its end throws `kErrorMalformedReply`.
class YSHARED_API I_PacketRcv {
public:
    virtual ~I_PacketRcv() = default;

    virtual unsigned int get_Length() const = 0;
    virtual void SetStartPosition() = 0;
    virtual void RewindToStartPosition() = 0;
    virtual void Recieve() = 0;

    virtual void put_Converter(I_Converter* converter) = 0;
    virtual I_Converter* get_Converter() const = 0;
    virtual bool get_IsSingleByte() const = 0;

    virtual unsigned short get_ParamCount() const = 0;
    virtual unsigned long long get_RemoteID() const = 0;
    virtual unsigned short get_Version() const = 0;
    virtual unsigned int get_Command() const = 0;

    /// A null buffer skips the bytes.
    virtual void get_BinaryParam(void* buffer, unsigned int size) = 0;
    virtual bool get_BoolParam() = 0;
    virtual unsigned char get_UCharParam() = 0;
    virtual char get_CharParam() = 0;
    virtual unsigned short get_UCharParam2() = 0;
    virtual short get_ShortParam() = 0;
    virtual unsigned short get_UShortParam() = 0;
    virtual int get_LongParam() = 0;
    virtual unsigned int get_ULongParam() = 0;
    virtual unsigned long long get_RemoteIDParam() = 0;
    virtual float get_FloatParam() = 0;
    virtual double get_DoubleParam() = 0;
    virtual long long get_LLongParam() = 0;
    virtual unsigned long long get_ULLongParam() = 0;

    // Every string reader consumes the whole parameter, whichever form it has. Those that fill a buffer cut the text
    // to the capacity, terminator included. Those that return an array leave it to the caller to `delete[]`, and
    // return null for an empty text. `get_CharStrParam(String&)` gives the empty text for UTF-16; the others convert.
    virtual void get_StringParam(unsigned short* buffer, int capacity) = 0;
    virtual unsigned short* get_UCharStrParam() = 0;
    virtual void get_StringParam(char* buffer, int capacity) = 0;
    virtual char* get_CharStrParam() = 0;
    virtual void get_CharStrParam(String& text) = 0;
    virtual void get_StringParam(String& text) = 0;

    /// Always 0 and empty: an error reply carries its code and message as parameters.
    virtual unsigned int get_ErrorCode() const = 0;
    virtual String const& get_ErrorString() const = 0;

    virtual unsigned int get_BytesLeft() const = 0;

    /// Read a Binary or a String parameter without copying it. The result lives as long as the packet.
    virtual void const* BorrowBinaryParam(unsigned long long size) = 0;
    virtual StoredText BorrowStringParam() = 0;

    /// Throws unless the rest of the reply can hold `count` items that take at least `leastItemSize` bytes each.
    /// Every count from the server passes through here before anything is allocated for it.
    void RequireRoomFor(unsigned long long count, unsigned int leastItemSize) const {
        if (count > get_BytesLeft() / (leastItemSize ? leastItemSize : 1))
            ThrowMalformedReply();
    }

    /// Reads a ULong count and checks it so.
    unsigned int get_CountParam(unsigned int leastItemSize) {
        unsigned int const count = get_ULongParam();
        RequireRoomFor(count, leastItemSize);
        return count;
    }
};

/// An object that writes and reads its own payload (docs/protocol.md). The library always passes `true`; the flag
/// changes nothing.
class YSHARED_API I_Serializable : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Serializable;

    virtual void From(I_PacketRcv* packet, bool) = 0;
    virtual void To(I_PacketSnd* packet, bool) const = 0;
};

} // namespace zem
