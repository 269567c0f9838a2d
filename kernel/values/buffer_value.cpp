/*
 * Keeps the content of string and binary values, either in a counted block of their own or in
 * place in bytes that a lender holds. Writes go through `Replace`, which leaves the harder cases
 * to `ReplaceMany`, or through `MakeOwn`, which first brings lent or shared content into a block
 * that nobody else reads. `mData` points at the content in each state, and own content is followed
 * by a zeroed terminator. Old bytes are given up only after they have been copied, since source
 * and content may overlap.
 */
#include "kernel/values/buffer_value.h"

#include <algorithm>
#include <climits>
#include <new>

namespace zem {

// Lets `mData` be non-null and terminated in either unit size while a value has no content.
char const BufferValue::kNoBytes[OwnBytes::kTerminatorSize] = {};

// Header, room and terminator are one allocation, with the bytes directly behind the object, where
// `Bytes` looks for them.
OwnBytes* OwnBytes::Make(std::size_t room) {
    auto* const block = static_cast<char*>(::operator new(sizeof(OwnBytes) + room + kTerminatorSize));
    std::memset(block + sizeof(OwnBytes), 0, room + kTerminatorSize);
    auto* const made = new (block) OwnBytes(room);
    made->AddRef(); // The maker's reference.
    return made;
}

// A copy has room of its own for the content, or shares the lent bytes: neither is ever written in place by another.
BufferValue::BufferValue(BufferValue const& other) : ValueThroughText(other), mSize(other.mSize) {
    if (other.mLender) {
        mLender = other.mLender;
        mLender->AddRef();
        mData = other.mData;
    } else if (other.mOwn) {
        // The room is as large as the other's, but only the content is copied; the rest stays
        // zero.
        mOwn = OwnBytes::Make(other.mOwn->Room());
        std::memcpy(mOwn->Bytes(), other.mData, mSize);
        mData = mOwn->Bytes();
    }
}

// Gives up only the value's own references, so a string that shares the block can outlive it.
BufferValue::~BufferValue() {
    DropLender();
    if (mOwn)
        mOwn->Release();
}

void BufferValue::CheckRoom(std::size_t size) const {
    // The length of a text travels as a signed number, and that of bytes as an unsigned one.
    if (size > (get_Category() == TYPE_CATEGORY::kBinary ? UINT_MAX : INT_MAX - 1U))
        ThrowBadArgument("The content is too long for a value.");
}

void BufferValue::LendFrom(char const* bytes, unsigned int size, I_Unknown const& lender) noexcept {
    // The new reference is taken before the old one goes, in case the old lender is what keeps the
    // new one alive. `Lend` then finds its lender already set and does not come back here.
    lender.AddRef();
    DropLender();
    mLender = &lender;
    Lend(bytes, size, lender);
}

void BufferValue::DropLender() noexcept {
    if (I_Unknown const* const lender = std::exchange(mLender, nullptr))
        lender->Release();
}

void BufferValue::MakeOwn(std::size_t room) {
    room = std::max<std::size_t>(room, mSize);
    // A shared block is left as it is even when it is large enough, because strings still read
    // from it.
    if (mOwn && room <= mOwn->Room() && !mOwn->IsShared()) {
        if (mLender) {
            std::memcpy(mOwn->Bytes(), mData, mSize);
            SetSize(mSize);
        }
    } else {
        CheckRoom(room);
        OwnBytes* const made = OwnBytes::Make(room);
        if (mLender)
            std::memcpy(made->Bytes(), mData, mSize);
        else if (mOwn)
            std::memcpy(made->Bytes(), mOwn->Bytes(), std::min(room, mOwn->Room()));
        if (mOwn)
            mOwn->Release();
        mOwn = made;
        SetSize(mSize);
    }
    // Must follow the copying, as this reference may be all that keeps the lent bytes alive.
    DropLender();
    mData = mOwn->Bytes();
}

char const* BufferValue::begin() const {
    // A value is used by one thread at a time and no value object is const, so its content can be made its own here.
    auto& self = const_cast<BufferValue&>(*this);
    // Even an empty value gets a block here, so the caller is never given the constant `kNoBytes`
    // to write into.
    self.MakeOwn(std::max(Room(), mSize));
    mIsHandedOut = true;
    return mData;
}

void BufferValue::ReplaceMany(void const* bytes, std::size_t size) {
    if (size == 0 && !mOwn) {
        DropLender();
        mData = kNoBytes;
        mSize = 0;
    } else if (mOwn && size <= mOwn->Room() && !mOwn->IsShared()) {
        if (size != 0)
            std::memmove(mOwn->Bytes(), bytes, size);
        DropLender(); // Only now, since the bytes may be lent.
        mData = mOwn->Bytes();
        SetSize(size);
    } else {
        CheckRoom(size);
        // Never less than the present room: 10 bytes put into a shared block of 100 get a new
        // block of 100.
        OwnBytes* const made = OwnBytes::Make(std::max<std::size_t>(size, Room()));
        if (size != 0)
            std::memcpy(made->Bytes(), bytes, size);
        DropLender();
        if (mOwn)
            mOwn->Release();
        mOwn = made;
        mData = made->Bytes();
        mSize = static_cast<unsigned int>(size);
    }
    MarkNotNull();
    mIsHandedOut = false;
}

// Lent content counts as allocated: with room for 16 bytes and 40 lent ones the answer is 40.
unsigned int BufferValue::get_Allocated() const { return std::max(Room(), mLender ? mSize : 0U); }

// The one way to shrink the room, though never below the content: asking for 4 with 10 bytes held
// gives 10.
void BufferValue::put_Allocated(unsigned int size) {
    std::size_t const room = std::max(size, mSize);
    if (mOwn && room == mOwn->Room())
        return MakeOwn(room);
    CheckRoom(room);
    OwnBytes* const made = OwnBytes::Make(room);
    std::memcpy(made->Bytes(), mData, mSize);
    if (!mLender && mOwn)
        std::memcpy(made->Bytes(), mOwn->Bytes(), std::min(room, mOwn->Room())); // The room keeps its bytes.
    DropLender();
    if (mOwn)
        mOwn->Release();
    mOwn = made;
    mData = made->Bytes();
    SetSize(mSize);
}

// Shortening keeps the room and only moves the terminator. Unlike `Replace`, this does not mark
// the value as not null.
void BufferValue::put_ByteLength(unsigned int size) {
    MakeOwn(std::max(size, Room()));
    SetSize(size);
}

// A stored value has its length in front.
unsigned int BufferValue::get_StorageSize() const {
    // Where `size_t` has 64 bits the sum cannot wrap, and the minimum caps it to what the result
    // can hold.
    return static_cast<unsigned int>(std::min<std::size_t>(get_Allocated() + sizeof mSize, UINT_MAX));
}

void Value_string::put_ByteLength(unsigned int size) {
    // With 5 bytes of UTF-16 this call zeroes the two bytes behind them, and the next one takes
    // the first zero in as the sixth byte.
    BufferValue::put_ByteLength(size);
    if (size % UnitSize() != 0) // The terminator completes half a unit, which would otherwise be lost.
        BufferValue::put_ByteLength(size + 1);
}

void Value_string::put_Length(unsigned int length) {
    put_ByteLength(Narrow<unsigned int>(WideNumber(length) * UnitSize()));
}

void Value_string::put_IsSingleByte(bool isSingleByte) {
    bool const wasNull = get_IsNull();
    // Read before the flag changes, because `Text` interprets the bytes by it. `PutText` marks the
    // value as not null, so that state is put back at the end.
    String const text = Text();
    mIsSingleByte = isSingleByte;
    PutText(text.stored());
    put_IsNull(wasNull);
}

void Value_string::From(I_PacketRcv* packet, bool) { PutText(packet->BorrowStringParam()); }

void Value_string::To(I_PacketSnd* packet, bool) const { packet->put_StringParam(Text()); }

void Value_string::PutBytes(void const* bytes, std::size_t size) {
    Replace(bytes, size);
    // Not idle: the setter rounds an odd number of bytes up to a whole UTF-16 unit.
    put_ByteLength(get_ByteLength());
}

void Value_string::PutText(StoredText text) {
    if (text.IsInForm(mIsSingleByte))
        Replace(text.data, text.ByteLength());
    else
        PutOtherForm(text);
}

// Text in the other form cannot be read in place, so it is converted into the value's own room and
// the lender gets no reference.
void Value_string::LendText(StoredText text, I_Unknown const& lender) {
    if (text.IsInForm(mIsSingleByte)) [[likely]]
        Lend(static_cast<char const*>(text.data), static_cast<unsigned int>(text.ByteLength()), lender);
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
    // From now on `get_Allocated` reports the actual room and no longer the declared maximum.
    mMaxLength = 0;
}

unsigned int Value_Raw_T::get_Data(void* buffer, unsigned int size) const {
    // Copies what fits and answers that count. A null buffer is rejected only if there is
    // something to copy.
    unsigned int const count = std::min(size, get_ByteLength());
    if (count != 0)
        std::memmove(&Required(static_cast<char*>(buffer), "buffer"), Content(), count);
    return count;
}

void Value_Raw_T::put_Data(void const* bytes, unsigned int size) {
    if (size != 0)
        Required(static_cast<char const*>(bytes), "bytes");
    Replace(bytes, size);
}

void Value_Raw_T::From(I_PacketRcv* packet, bool) {
    // The size comes first in the packet and tells how many bytes to borrow; `To` writes the same
    // order.
    unsigned int const size = packet->get_ULongParam();
    Replace(packet->BorrowBinaryParam(size), size);
}

void Value_Raw_T::To(I_PacketSnd* packet, bool) const {
    packet->put_ULongParam(get_ByteLength());
    packet->put_BinaryParam(Content(), get_ByteLength());
}

void Value_Raw_T::PutText(StoredText text) {
    if (text.isSingleByte)
        return Replace(text.data, text.length);
    // UTF-16 text is kept as UTF-8, so the unit 00E9 becomes the two bytes C3 A9.
    std::string const bytes = String(text).toUTF8();
    Replace(bytes.data(), bytes.size());
}

} // namespace zem
