#include "kernel/values/buffer_value.h"

#include <algorithm>
#include <climits>

namespace zem {

void BufferValue::SetRoom(std::size_t size) {
    // The length of a text travels as a signed number, and that of bytes as an unsigned one.
    if (size > (get_Category() == TYPE_CATEGORY::kBinary ? UINT_MAX : INT_MAX - 1U))
        ThrowBadArgument("The content is too long for a value.");
    mStorage.resize(size + kTerminatorSize);
}

void BufferValue::ReplaceMany(void const* bytes, std::size_t size) {
    if (size > Room())
        SetRoom(size); // Then the bytes cannot be part of the present content.
    if (size != 0)
        std::memmove(mStorage.data(), bytes, size);
    SetSize(size);
    MarkNotNull();
}

void BufferValue::put_Allocated(unsigned int size) {
    SetRoom(std::max(size, mSize));
    mStorage.shrink_to_fit();
}

void BufferValue::put_ByteLength(unsigned int size) {
    if (size > Room())
        SetRoom(size);
    SetSize(size);
}

// A stored value has its length in front.
unsigned int BufferValue::get_StorageSize() const {
    return static_cast<unsigned int>(std::min<std::size_t>(get_Allocated() + sizeof mSize, UINT_MAX));
}

void Value_string::put_ByteLength(unsigned int size) {
    BufferValue::put_ByteLength(size);
    if (size % UnitSize() != 0) // The terminator completes half a unit, which would otherwise be lost.
        BufferValue::put_ByteLength(size + 1);
}

void Value_string::put_Length(unsigned int length) {
    put_ByteLength(Narrow<unsigned int>(WideNumber(length) * UnitSize()));
}

void Value_string::put_IsSingleByte(bool isSingleByte) {
    bool const wasNull = get_IsNull();
    String const text = Text();
    mIsSingleByte = isSingleByte;
    PutText(text.stored());
    put_IsNull(wasNull);
}

void Value_string::From(I_PacketRcv* packet, bool) { PutText(packet->BorrowStringParam()); }

void Value_string::To(I_PacketSnd* packet, bool) const {
    auto const length = static_cast<int>(get_Length());
    if (mIsSingleByte)
        packet->put_StringParam(begin(), length);
    else
        packet->put_StringParam(reinterpret_cast<unsigned short const*>(begin()), length);
}

void Value_string::PutBytes(void const* bytes, std::size_t size) {
    Replace(bytes, size);
    put_ByteLength(get_ByteLength());
}

void Value_string::PutText(StoredText text) {
    if (text.IsInForm(mIsSingleByte))
        Replace(text.data, text.ByteLength());
    else
        PutOtherForm(text);
}

[[gnu::noinline]] void Value_string::PutOtherForm(StoredText text) {
    if (mIsSingleByte) {
        std::string const bytes = String(text).toUTF8();
        Replace(bytes.data(), bytes.size());
    } else {
        std::u16string const units = String(text).toUTF16();
        Replace(units.data(), units.size() * sizeof(char16_t));
    }
}

void Value_Raw_T::put_Allocated(unsigned int size) {
    BufferValue::put_Allocated(size);
    mMaxLength = 0;
}

unsigned int Value_Raw_T::get_Data(void* buffer, unsigned int size) const {
    unsigned int const count = std::min(size, get_ByteLength());
    if (count != 0)
        std::memmove(&Required(static_cast<char*>(buffer), "buffer"), begin(), count);
    return count;
}

void Value_Raw_T::put_Data(void const* bytes, unsigned int size) {
    if (size != 0)
        Required(static_cast<char const*>(bytes), "bytes");
    Replace(bytes, size);
}

void Value_Raw_T::From(I_PacketRcv* packet, bool) {
    unsigned int const size = packet->get_ULongParam();
    Replace(packet->BorrowBinaryParam(size), size);
}

void Value_Raw_T::To(I_PacketSnd* packet, bool) const {
    packet->put_ULongParam(get_ByteLength());
    packet->put_BinaryParam(begin(), get_ByteLength());
}

void Value_Raw_T::PutText(StoredText text) {
    if (text.isSingleByte)
        return Replace(text.data, text.length);
    std::string const bytes = String(text).toUTF8();
    Replace(bytes.data(), bytes.size());
}

} // namespace zem
