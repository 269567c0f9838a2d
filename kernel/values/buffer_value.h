#pragma once

#include "kernel/values/lent_text.h"
#include "kernel/values/value_base.h"

#include <yshared/few_bytes.h>
#include <yshared/ref_counted.h>

#include <cstring>

namespace zem {

/// The room of a value's own content and a terminator, which the strings read from it share until the value writes
/// again. Whoever makes it holds its first reference.
class OwnBytes final : public SharedObject {
public:
    /// Wide enough for UTF-16.
    static constexpr std::size_t kTerminatorSize = 2;

    /// Zeros, `room` of them and the terminator.
    static OwnBytes* Make(std::size_t room);
    static void operator delete(void* block) { ::operator delete(block); }

    char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    std::size_t Room() const noexcept { return mRoom; }

private:
    explicit OwnBytes(std::size_t room) noexcept : mRoom(room) {}

    std::size_t mRoom;
};

/// A value whose content has any length. Its content is either its own or lent: read in place from bytes that their
/// lender keeps unchanged, such as a reply's, while the value holds a reference to it. Whatever writes the content
/// makes it the value's own again. The room of its own only grows unless `put_Allocated` says otherwise, so that
/// loading record after record into it allocates nothing, and a long text read from it shares that room until the value
/// writes again.
class BufferValue : public ValueThroughText {
public:
    using ValueThroughText::ValueThroughText;
    BufferValue(BufferValue const& other);
    BufferValue& operator=(BufferValue const&) = delete;
    ~BufferValue() override;

    unsigned int get_Allocated() const override;
    void put_Allocated(unsigned int size) override;
    unsigned int get_ByteLength() const final { return mSize; }
    void put_ByteLength(unsigned int size) override;
    unsigned int get_StorageSize() const final;
    /// The caller may write into the room, so it is made the value's own, and shared with no string from then until
    /// the value next takes new content.
    char const* begin() const final;
    void Init() final { Replace(nullptr, 0); }

protected:
    /// Where the content lies, to be read: it is not terminated when it is lent.
    char const* Content() const noexcept final { return mData; }

    /// A string of the content, which it shares when it is long.
    String Shared(StoredText content) const {
        if (mLender)
            return String(content, *mLender);
        if (mOwn && !mIsHandedOut)
            return String(content, *mOwn);
        return String(content);
    }

    /// The bytes may be part of the present content. A few bytes that fit are copied without a call.
    void Replace(void const* bytes, std::size_t size) {
        if (size > internal::kFewBytes || !mOwn || size > mOwn->Room() || mLender || mOwn->IsShared()) [[unlikely]]
            return ReplaceMany(bytes, size);
        internal::CopyFewBytes(mOwn->Bytes(), bytes, size);
        SetSize(size);
        MarkNotNull();
        mIsHandedOut = false;
    }

    /// Reads the bytes in place, which `lender` keeps unchanged while the value holds the reference that it takes. The
    /// same lender again costs no change of its count.
    void Lend(char const* bytes, unsigned int size, I_Unknown const& lender) {
        if (&lender != mLender) [[unlikely]]
            return LendFrom(bytes, size, lender);
        mData = bytes ? bytes : kNoBytes;
        mSize = size;
        MarkNotNull();
        mIsHandedOut = false;
    }

private:
    static char const kNoBytes[OwnBytes::kTerminatorSize];

    unsigned int Room() const noexcept { return mOwn ? static_cast<unsigned int>(mOwn->Room()) : 0; }
    void CheckRoom(std::size_t size) const;
    /// Makes the content the value's own, in room of its own that nobody shares and that holds at least `room` bytes.
    /// The room keeps the bytes that it had.
    void MakeOwn(std::size_t room);
    [[gnu::noinline]] void ReplaceMany(void const* bytes, std::size_t size);
    [[gnu::noinline]] void LendFrom(char const* bytes, unsigned int size, I_Unknown const& lender) noexcept;
    void DropLender() noexcept;

    /// Of the value's own content.
    void SetSize(std::size_t size) noexcept {
        mSize = static_cast<unsigned int>(size);
        std::memset(mOwn->Bytes() + size, 0, OwnBytes::kTerminatorSize);
    }

    OwnBytes* mOwn = nullptr;           // The room of the value's own content; null while it has none.
    I_Unknown const* mLender = nullptr; // Keeps the content while it is lent; null while it is the value's own.
    char const* mData = kNoBytes;       // The content: lent, in `mOwn`, or none.
    unsigned int mSize = 0;
    mutable bool mIsHandedOut = false; // `begin` has given the room out for writing, so no string may share it.
};

/// String, VarChar and Text.
class Value_string : public BufferValue, public I_ValueSingleByte, public I_ValueLentText {
public:
    Value_string(unsigned int type, bool isNullable, unsigned int maxLength)
        : BufferValue(type, isNullable), mMaxLength(maxLength) {}

    void put_ByteLength(unsigned int size) final;
    unsigned int get_Length() const final { return mIsSingleByte ? get_ByteLength() : get_ByteLength() / 2; }
    void put_Length(unsigned int length) final;
    unsigned int get_MaxChars() const final { return mMaxLength; }
    bool get_IsSingleByte() const final { return mIsSingleByte; }
    void put_IsSingleByte(bool isSingleByte) final;

    void From(I_PacketRcv* packet, bool) final;
    void To(I_PacketSnd* packet, bool) const final;
    void PutBytes(void const* bytes, std::size_t size) final;
    void LendText(StoredText text, I_Unknown const& lender) final;

protected:
    String Text() const final { return Shared(StoredText{Content(), get_Length(), mIsSingleByte}); }
    void PutText(StoredText text) final;
    unsigned int UnitSize() const final { return mIsSingleByte ? 1 : 2; }

private:
    void PutOtherForm(StoredText text);

    unsigned int mMaxLength;
    bool mIsSingleByte = false;
};

/// FixedBinary, VarBinary, BLOB and Picture. None of them is padded to its maximum length.
class Value_Raw_T : public BufferValue, public I_ValueBinary {
public:
    Value_Raw_T(unsigned int type, bool isNullable, unsigned int maxLength = 0)
        : BufferValue(type, isNullable), mMaxLength(maxLength) {}

    unsigned int get_Allocated() const final { return mMaxLength != 0 ? mMaxLength : BufferValue::get_Allocated(); }
    void put_Allocated(unsigned int size) final;
    TYPE_CATEGORY get_Category() const final { return TYPE_CATEGORY::kBinary; }
    COMPARE_TYPE get_CompareType() const final { return COMPARE_TYPE::kBinary; }
    unsigned int get_Data(void* buffer, unsigned int size) const final;
    void put_Data(void const* bytes, unsigned int size) final;

    void From(I_PacketRcv* packet, bool) final;
    void To(I_PacketSnd* packet, bool) const final;
    void PutBytes(void const* bytes, std::size_t size) final { Replace(bytes, size); }

protected:
    String Text() const override { return Shared(StoredText{Content(), get_ByteLength(), true}); }
    void PutText(StoredText text) override;

private:
    unsigned int mMaxLength; // 0 when there is none.
};

} // namespace zem
