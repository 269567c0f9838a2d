/*
 * Defines the values that contain items. The variant and the array share a base that adds a date
 * format and a text width to a raw byte buffer. A variant wraps a number in a value of the
 * matching type and stores that as its one encoded item; reading decodes the item first. A
 * compound has no buffer, so it answers the buffer part of the value interface with fixed results
 * or exceptions and passes its content through a list of members.
 */
#pragma once

#include "kernel/values/buffer_value.h"
#include "kernel/values/items.h"

#include <yshared/value_factory.h>

namespace zem {

/// Bytes that are made of items. They are only decoded when an item is asked for.
class ItemsValue : public Value_Raw_T, public I_ValueSingleByte {
public:
    ItemsValue(unsigned int type, bool isNullable, DTFormat const& format)
        : Value_Raw_T(type, isNullable), mFormat(format) {}

    bool get_IsSingleByte() const final { return mIsSingleByte; }
    // Affects only items encoded afterwards. Bytes already held stay as they are and still decode,
    // since each item records its own text form.
    void put_IsSingleByte(bool isSingleByte) final { mIsSingleByte = isSingleByte; }

protected:
    DTFormat const& Format() const { return mFormat; }

private:
    // A copy, so the value does not depend on the lifetime of the caller's format.
    DTFormat mFormat;
    bool mIsSingleByte = false;
};

/// Holds whatever it was last given, in that type.
class Value_Variant : public NumberAccessors<Value_Variant, ItemsValue> {
public:
    using NumberAccessors::NumberAccessors;

    void Increment() final;

    template <class Number>
    void Put(Number number) {
        // The overload of ValueOf fixes the type of the stored item: an int becomes a Long and a
        // long long an LLong.
        smart_ptr<I_Value> const item = ValueOf(number);
        Hold(*item);
    }

    template <class Number>
    Number Get() const {
        auto const item = WithoutVariant(*this);
        // A fixed-width item gives its number directly. Anything else is parsed from its text, so
        // a variant that holds the text "42" gives 42.
        return Narrow<Number>(IsFixedWidth(item->get_Type()) ? NumberIn(*item)
                                                             : ParseNumber<Number>(item->get_String()));
    }

protected:
    // The format is passed on so that a date inside the variant is written in this value's format.
    String Text() const final { return WithoutVariant(*this, Format())->get_String(); }
    void PutText(StoredText text) final;
    void AssignContent(I_Value const& source) final;

private:
    static smart_ptr<I_Value> ValueOf(bool number) { return CreateValueBoolean(number); }
    static smart_ptr<I_Value> ValueOf(unsigned char number) { return CreateValueByte(number); }
    static smart_ptr<I_Value> ValueOf(short number) { return CreateValueShort(number); }
    static smart_ptr<I_Value> ValueOf(unsigned short number) { return CreateValueUShort(number); }
    static smart_ptr<I_Value> ValueOf(int number) { return CreateValueLong(number); }
    static smart_ptr<I_Value> ValueOf(unsigned int number) { return CreateValueULong(number); }
    static smart_ptr<I_Value> ValueOf(long long number) { return CreateValueLLong(number); }
    static smart_ptr<I_Value> ValueOf(unsigned long long number) { return CreateValueULLong(number); }
    static smart_ptr<I_Value> ValueOf(float number) { return CreateValueFloat(number); }
    static smart_ptr<I_Value> ValueOf(double number) { return CreateValueDouble(number); }

    void Hold(I_Value const& item);
};

/// Its text is "[1, 2, 3]", which it does not read back.
class Value_Array : public ItemsValue, public I_ValueArray {
public:
    using ItemsValue::ItemsValue;

    unsigned int get_ItemsType() const final { return mItemsType; }
    // Takes effect at the next put_Items or AssignContent; items already held are not converted.
    void put_ItemsType(unsigned int type) final { mItemsType = type; }
    unsigned int get_DimSize() const final { return mDimSize; }
    void put_DimSize(unsigned int size) final { mDimSize = size; }
    smart_ptr<ValueArray> get_Items() const final;
    void put_Items(smart_ptr<ValueArray const> items) final;

protected:
    String Text() const final;
    void PutText(StoredText text) final;
    void AssignContent(I_Value const& source) final;

private:
    unsigned int mItemsType = 0;
    unsigned int mDimSize = 0;
};

/// Its members travel in front of its null flag, so it has no payload and no bytes. Its text is "(1, a)".
class Value_Compound : public ValueThroughText, public I_ValueCompound {
public:
    Value_Compound(unsigned int type, bool isNullable) : ValueThroughText(type, isNullable) {}
    Value_Compound(Value_Compound const& other);

    // Hands out the value's own list, so a change made through the pointer changes this value but
    // not its null flag.
    smart_ptr<ValueArray> get_Values() const final { return mMembers; }
    void put_Values(smart_ptr<ValueArray> members) final;

    unsigned int get_Allocated() const final { return 0; }
    void put_Allocated(unsigned int) final {}
    unsigned int get_ByteLength() const final { return 0; }
    void put_ByteLength(unsigned int size) final;
    unsigned int get_Length() const final { return mMembers->get_Count(); }
    // A valid pointer to zero bytes, so a range built from begin() and get_ByteLength() is simply
    // empty.
    char const* begin() const final { return ""; }
    int Compare(I_Value const& other) const final;
    // Leaves an empty compound that is not null, as put_Values replaces the empty pointer with a
    // new list.
    void Init() final { put_Values(nullptr); }

    // Takes nothing from the packet and only clears the null state, so the members have to be set
    // separately.
    void From(I_PacketRcv*, bool) final { MarkNotNull(); }
    void To(I_PacketSnd*, bool) const final {}
    void PutBytes(void const* bytes, std::size_t size) final;

protected:
    String Text() const final;
    void PutText(StoredText text) final;
    void AssignContent(I_Value const& source) final;

private:
    // Never an empty pointer: it starts as an empty list and put_Values keeps it filled, so the
    // other methods use it unchecked.
    smart_ptr<ValueArray> mMembers = make_smart<ValueArray>(0U);
};

} // namespace zem
