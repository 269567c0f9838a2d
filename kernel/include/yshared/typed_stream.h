#pragma once

#include <yshared/byte_order.h>
#include <yshared/exceptions.h>
#include <yshared/stream.h>

namespace zem {

/// Remembers how a stream's last transfer ended.
class YSHARED_API Stream_Imp : public virtual I_Stream {
public:
    unsigned int get_LastError() const final { return mLastError; }
    unsigned int get_LastCount() const final { return mLastCount; }
    int get_Handle() const override { return 0; }
    void Reset() override { mLastError = 0; }

protected:
    [[noreturn, gnu::noinline]] void Fail(unsigned int code) {
        mLastError = code;
        throw xStreamError(code);
    }

    std::atomic<unsigned int> mLastError = 0;
    std::atomic<unsigned int> mLastCount = 0;
};

/// The length of a text that is handed to a stream: -1 means "up to the terminator", and a null text is empty.
template <class Unit>
unsigned int MeasureText(Unit const* text, int length) {
    if (!text || length < -1)
        return 0;
    if (length == -1)
        for (length = 0; text[length] != 0;)
            ++length;
    return length;
}

/// Turns numbers into bytes of the given order and back. A derived class moves the bytes, in `put(bytes, size)` and
/// `get(buffer, size)`, and decides how a text is written.
template <std::endian kOrder>
class YSHARED_API Typed_Stream : public Stream_Imp, public I_IStream, public I_OStream {
public:
    using I_IStream::get;
    using I_OStream::put;

    I_OStream& put(bool value) final { return PutNumber<unsigned char>(value); }
    I_OStream& put(unsigned char value) final { return PutNumber(value); }
    I_OStream& put(char value) final { return PutNumber(value); }
    I_OStream& put(short value) final { return PutNumber(value); }
    I_OStream& put(unsigned short value) final { return PutNumber(value); }
    I_OStream& put(int value) final { return PutNumber(value); }
    I_OStream& put(unsigned int value) final { return PutNumber(value); }
    I_OStream& put(unsigned long value) final { return PutNumber<unsigned long long>(value); }
    I_OStream& put(float value) final { return PutNumber(value); }
    I_OStream& put(double value) final { return PutNumber(value); }
    I_OStream& put(long long value) final { return PutNumber(value); }
    I_OStream& put(unsigned long long value) final { return PutNumber(value); }

    I_OStream& put(I_IStream& source) final {
        source.get(*this);
        return *this;
    }

    I_IStream& get(bool& value) final { return GetNumber<unsigned char>(value); }
    I_IStream& get(unsigned char& value) final { return GetNumber<unsigned char>(value); }
    I_IStream& get(char& value) final { return GetNumber<char>(value); }
    I_IStream& get(short& value) final { return GetNumber<short>(value); }
    I_IStream& get(unsigned short& value) final { return GetNumber<unsigned short>(value); }
    I_IStream& get(int& value) final { return GetNumber<int>(value); }
    I_IStream& get(unsigned int& value) override { return GetNumber<unsigned int>(value); }
    I_IStream& get(unsigned long& value) final { return GetNumber<unsigned long long>(value); }
    I_IStream& get(float& value) final { return GetNumber<float>(value); }
    I_IStream& get(double& value) final { return GetNumber<double>(value); }
    I_IStream& get(long long& value) final { return GetNumber<long long>(value); }
    I_IStream& get(unsigned long long& value) final { return GetNumber<unsigned long long>(value); }

    /// UTF-16 units are never swapped.
    I_IStream& get(unsigned short* units, int count) final {
        return get(static_cast<void*>(units), count > 0 ? 2U * count : 0U);
    }

    bool get_Eof() const final { return mLastError == kErrorEndOfStream; }
    bool CanRead() const final { return !get_Eof(); }
    /// Only a socket has a time-out.
    void BeginPacket() override {}

    // Bytes have no indentation.
    void IndentRight() final {}
    void IndentLeft() final {}
    void WriteIndent() final {}

private:
    template <class Stored>
    I_OStream& PutNumber(Stored number) {
        if constexpr (kOrder == std::endian::big)
            StoreBigEndian(&number, number);
        return put(static_cast<void const*>(&number), unsigned{sizeof number});
    }

    template <class Stored, class Value>
    I_IStream& GetNumber(Value& value) {
        Stored number;
        get(static_cast<void*>(&number), unsigned{sizeof number});
        value = static_cast<Value>(kOrder == std::endian::big ? LoadBigEndian<Stored>(&number) : number);
        return *this;
    }
};

} // namespace zem
