#pragma once

#include "kernel/values/value_base.h"

#include <yshared/few_bytes.h>

#include <cstring>

namespace zem {

/// A value whose content has any length. Its room only grows unless `put_Allocated` says otherwise, so that loading
/// record after record into it allocates nothing.
class BufferValue : public ValueThroughText {
public:
    using ValueThroughText::ValueThroughText;

    unsigned int get_Allocated() const override { return Room(); }
    void put_Allocated(unsigned int size) override;
    unsigned int get_ByteLength() const final { return mSize; }
    void put_ByteLength(unsigned int size) override;
    unsigned int get_StorageSize() const final;
    char const* begin() const final { return mStorage.data(); }
    void Init() final { Replace(nullptr, 0); }

protected:
    /// The bytes may be part of the present content. A few bytes that fit are copied without a call, since a text
    /// cell is loaded so on every move.
    void Replace(void const* bytes, std::size_t size) {
        if (size > internal::kFewBytes || size > Room()) [[unlikely]]
            return ReplaceMany(bytes, size);
        internal::CopyFewBytes(mStorage.data(), bytes, size);
        SetSize(size);
        MarkNotNull();
    }

private:
    // Wide enough for UTF-16.
    static constexpr unsigned int kTerminatorSize = 2;

    unsigned int Room() const noexcept { return static_cast<unsigned int>(mStorage.size()) - kTerminatorSize; }
    void SetRoom(std::size_t size);
    [[gnu::noinline]] void ReplaceMany(void const* bytes, std::size_t size);

    void SetSize(std::size_t size) noexcept {
        mSize = static_cast<unsigned int>(size);
        std::memset(mStorage.data() + size, 0, kTerminatorSize);
    }

    std::string mStorage = std::string(kTerminatorSize, '\0'); // The room and the terminator; short ones lie inline.
    unsigned int mSize = 0;
};

/// String, VarChar and Text.
class Value_string : public BufferValue, public I_ValueSingleByte {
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

protected:
    String Text() const final { return String(StoredText{begin(), get_Length(), mIsSingleByte}); }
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
    String Text() const override { return String(StoredText{begin(), get_ByteLength(), true}); }
    void PutText(StoredText text) override;

private:
    unsigned int mMaxLength; // 0 when there is none.
};

} // namespace zem
