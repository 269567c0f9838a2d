#pragma once

#include "kernel/values/numbers.h"

#include <yshared/value.h>

namespace zem {

constexpr unsigned int kNoMaxLength = 0xFFFFFFFF;

/// The number in a value of a fixed-width type.
WideNumber NumberIn(I_Value const& value);

bool IsFixedWidth(unsigned int type);

/// The flags of a value, and every operation that can be told in terms of its bytes and its text.
class ValueBase : public I_Value {
public:
    ValueBase(unsigned int type, bool isNullable) : mType(type), mIsNullable(isNullable), mIsNull(isNullable) {}

    unsigned int get_ByteLengthForIndex() const final { return get_BinaryRepresentationByteLength(); }
    TYPE_CATEGORY get_Category() const override { return TYPE_CATEGORY::kGeneral; }
    bool get_IsNullable() const final { return mIsNullable; }
    bool get_IsNull() const final { return mIsNull; }
    void put_IsNull(bool isNull) final;
    bool get_IsRemote() const final { return mIsRemote; }
    void put_IsRemote(bool isRemote) final { mIsRemote = isRemote; }
    unsigned int get_Length() const override { return get_ByteLength(); }
    void put_Length(unsigned int length) override { put_ByteLength(length); }
    unsigned int get_MaxChars() const override { return kNoMaxLength; }
    unsigned int get_StorageSize() const override { return get_Allocated(); }
    unsigned int get_Type() const final { return mType; }
    String get_TypeString(char const* encoding) const final;
    COMPARE_TYPE get_CompareType() const override { return mCompareType; }
    void put_CompareType(COMPARE_TYPE compareType) final { mCompareType = compareType; }
    char const* end() const final { return begin() + get_ByteLength(); }

    void Assign(smart_ptr<I_Value const> source) final;
    void CopyToIndex(void* indexValue) const final { ToBinaryRepresentation(indexValue); }
    void CopyFromIndex(void const* indexValue) final { FromBinaryRepresentation(indexValue); }
    int Compare(I_Value const& other) const override;
    int CompareToIndexValue(void const* indexValue) const final;
    int CompareIndexValues(void const* left, void const* right) const final;

    String get_String(int limit = -1) const final;
    unsigned int get_String(char* buffer, int capacity) const final;
    unsigned int get_String(unsigned short* buffer, int capacity) const final;
    void put_String(String const& text) final { PutText(text.stored()); }
    void put_String(unsigned short const* begin, unsigned short const* end) final;
    void put_String(char const* begin, char const* end) final;

    void SwapBytes() final;
    void SwapBytes(void* bytes) const final { SwapBytes(bytes, bytes); }
    void SwapBytes(void const* source, void* target) const final;

    unsigned int get_BinaryRepresentationByteLength() const final { return sizeof(unsigned int) + get_ByteLength(); }
    void FromBinaryRepresentation(void const* representation) final;
    void ToBinaryRepresentation(void* representation) const final;

    /// Replaces the content with bytes as `begin` shows them.
    virtual void PutBytes(void const* bytes, std::size_t size) = 0;

    /// The content where it lies, to be read: unlike `begin` it changes nothing, and need not be terminated.
    virtual char const* Content() const { return begin(); }

protected:
    virtual String Text() const = 0;
    virtual void PutText(StoredText text) = 0;

    /// `source` is not null. It may be this value.
    virtual void AssignContent(I_Value const& source) { PutText(source.get_String().stored()); }

    /// The size of the pieces of the content that have a byte order.
    virtual unsigned int UnitSize() const { return 1; }

    void MarkNotNull() noexcept { mIsNull = false; }

private:
    smart_ptr<I_Value> CloneFromIndex(void const* indexValue) const;
    [[gnu::noinline]] String LimitedString(int limit) const;

    unsigned int mType;
    COMPARE_TYPE mCompareType = COMPARE_TYPE::kDefault;
    bool mIsNullable;
    bool mIsNull;
    bool mIsRemote = false;
};

/// Leads all the number accessors to `Self::Put(number)` and `Self::Get<Number>()`, at no cost at run time. While the
/// value is null its getters answer 0, as its text is empty; the content stays for when it is made not null again.
template <class Self, class Base>
class NumberAccessors : public Base {
public:
    using Base::Base;

    void put_Boolean(bool number) override { Store(number); }
    bool get_Boolean() const override { return Load<bool>(); }
    void put_Byte(unsigned char number) override { Store(number); }
    unsigned char get_Byte() const override { return Load<unsigned char>(); }
    void put_Short(short number) override { Store(number); }
    short get_Short() const override { return Load<short>(); }
    void put_UShort(unsigned short number) override { Store(number); }
    unsigned short get_UShort() const override { return Load<unsigned short>(); }
    void put_Medium(int number) override { Store(number); }
    int get_Medium() const override { return Load<int>(); }
    void put_Long(int number) override { Store(number); }
    int get_Long() const override { return Load<int>(); }
    void put_ULong(unsigned int number) override { Store(number); }
    unsigned int get_ULong() const override { return Load<unsigned int>(); }
    void put_LLong(long long number) override { Store(number); }
    long long get_LLong() const override { return Load<long long>(); }
    void put_ULLong(unsigned long long number) override { Store(number); }
    unsigned long long get_ULLong() const override { return Load<unsigned long long>(); }
    void put_Float(float number) override { Store(number); }
    float get_Float() const override { return Load<float>(); }
    void put_Double(double number) override { Store(number); }
    double get_Double() const override { return Load<double>(); }

private:
    template <class Number>
    void Store(Number number) {
        static_cast<Self*>(this)->Put(number);
    }

    template <class Number>
    Number Load() const {
        if (this->get_IsNull()) [[unlikely]]
            return Number();
        return static_cast<Self const*>(this)->template Get<Number>();
    }
};

/// A value that is not a number itself takes and gives numbers as their text.
class ValueThroughText : public NumberAccessors<ValueThroughText, ValueBase> {
public:
    using NumberAccessors::NumberAccessors;

    void Increment() override;

    template <class Number>
    void Put(Number number) {
        if (get_Type() != kPictureType)
            put_String(NumberText(number));
    }

    template <class Number>
    Number Get() const {
        return get_Type() == kPictureType ? Number() : Narrow<Number>(ParseNumber<Number>(get_String()));
    }
};

/// Completes a value class with its reference count, its faces and `Clone`.
template <class Kind, class... MoreFaces>
class Value final : public RefCounted<Faces<I_Value, MoreFaces..., I_Serializable>, Kind> {
public:
    using RefCounted<Faces<I_Value, MoreFaces..., I_Serializable>, Kind>::RefCounted;

    smart_ptr<I_Value> Clone(bool withData) const override {
        smart_ptr<I_Value> copy = new Value(*this);
        if (!withData) {
            copy->Init();
            copy->put_IsNull(true);
        }
        return copy;
    }
};

} // namespace zem
