/*
 * Implements the values that are one number in a cell, with their packet transfer, text and
 * conversions. Text, packets, raw bytes and other values all reach the cell through Put, which
 * converts where the types differ and clears the null state; Get narrows the cell for the caller.
 * The float and date classes build on this: one adds precision and scale, the other replaces how
 * text is written and read.
 */
#pragma once

#include "kernel/values/date_text.h"
#include "kernel/values/items.h"
#include "kernel/values/value_base.h"

#include <cstring>

namespace zem {

/// The parameter kind that carries a cell, as the packet operations that read and write it.
template <auto kRead, auto kWrite>
struct ParamOperations {
    static auto Read(I_PacketRcv& packet) { return (packet.*kRead)(); }
    static void Write(I_PacketSnd& packet, auto cell) { (packet.*kWrite)(cell); }
};

// clang-format off
template <class Cell> struct ParamOf;
// A cell type without a line here does not compile as a FixedValue, because From and To need its
// pair of operations. Both operations of a pair must be of the same kind, so that a cell is read
// as it was written.
template <> struct ParamOf<bool>               : ParamOperations<&I_PacketRcv::get_BoolParam,   &I_PacketSnd::put_BoolParam> {};
template <> struct ParamOf<unsigned char>      : ParamOperations<&I_PacketRcv::get_UCharParam,  &I_PacketSnd::put_UCharParam> {};
template <> struct ParamOf<short>              : ParamOperations<&I_PacketRcv::get_ShortParam,  &I_PacketSnd::put_ShortParam> {};
template <> struct ParamOf<unsigned short>     : ParamOperations<&I_PacketRcv::get_UShortParam, &I_PacketSnd::put_UShortParam> {};
template <> struct ParamOf<int>                : ParamOperations<&I_PacketRcv::get_LongParam,   &I_PacketSnd::put_LongParam> {};
template <> struct ParamOf<unsigned int>       : ParamOperations<&I_PacketRcv::get_ULongParam,  &I_PacketSnd::put_ULongParam> {};
template <> struct ParamOf<long long>          : ParamOperations<&I_PacketRcv::get_LLongParam,  &I_PacketSnd::put_LLongParam> {};
template <> struct ParamOf<unsigned long long> : ParamOperations<&I_PacketRcv::get_ULLongParam, &I_PacketSnd::put_ULLongParam> {};
template <> struct ParamOf<float>              : ParamOperations<&I_PacketRcv::get_FloatParam,  &I_PacketSnd::put_FloatParam> {};
template <> struct ParamOf<double>             : ParamOperations<&I_PacketRcv::get_DoubleParam, &I_PacketSnd::put_DoubleParam> {};
// clang-format on

/// A value that is one number. The accessors of its own cell type convert and check nothing.
template <class Cell>
class FixedValue : public NumberAccessors<FixedValue<Cell>, ValueBase> {
public:
    using NumberAccessors<FixedValue, ValueBase>::NumberAccessors;

    unsigned int get_Allocated() const final { return sizeof mCell; }
    void put_Allocated(unsigned int) final {} // The room is part of the type, and a setter that needs more throws.
    unsigned int get_ByteLength() const final { return sizeof mCell; }
    void put_ByteLength(unsigned int size) final { RequireOwnSize(size); }
    char const* begin() const final { return reinterpret_cast<char const*>(&mCell); }

    void Init() final { Put(Cell()); }
    // The sum is formed in the wide type, so an unsigned char of 255 reaches the conversion as 256
    // instead of wrapping to 0 first.
    void Increment() final { Put(WideNumber(mCell) + 1); }

    void From(I_PacketRcv* packet, bool) final { Put(ParamOf<Cell>::Read(*packet)); }
    void To(I_PacketSnd* packet, bool) const final { ParamOf<Cell>::Write(*packet, mCell); }

    void PutBytes(void const* bytes, std::size_t size) final {
        RequireOwnSize(size);
        // Put then converts the unsigned char to a bool like any other number.
        std::conditional_t<std::is_same_v<Cell, bool>, unsigned char, Cell> number; // Not every byte is a `bool`.
        // Copied, not read through a cast pointer, because the bytes need not be aligned for the
        // cell.
        std::memcpy(&number, bytes, sizeof number);
        Put(number);
    }

    template <class Number>
    void Put(Number number) {
        if constexpr (std::is_same_v<Number, Cell>)
            mCell = number;
        else
            mCell = Converted(number);
        // Comes after the conversion, so a throw, as for 1.5 in an int cell, leaves both the cell
        // and the null state as they were.
        this->MarkNotNull();
    }

    template <class Number>
    Number Get() const {
        if constexpr (std::is_same_v<Number, Cell>)
            return mCell;
        else
            return Narrow<Number>(mCell);
    }

protected:
    String Text() const override { return NumberText(mCell); }
    void PutText(StoredText text) override { Put(ParseNumber<Cell>(String(text))); }
    unsigned int UnitSize() const final { return sizeof mCell; }

    void AssignContent(I_Value const& source) final {
        // A variant is unwrapped first, so the type of its item decides the path.
        auto const content = WithoutVariant(source);
        // Fixed-width content passes as a number, and ConvertDateTime adapts it between date
        // types: a DateTime given to a Date keeps only its day. Other content goes through the
        // virtual PutText, so a derived class parses it in its own way.
        if (IsFixedWidth(content->get_Type()))
            Put(ConvertDateTime(NumberIn(*content), content->get_Type(), this->get_Type()));
        else
            PutText(content->get_String().stored());
    }

private:
    static Cell Converted(WideNumber number) {
        // Tested on the wide number, since a cast to an integral cell would drop the fraction: 2.5
        // throws and 2.0 passes.
        if (std::is_integral_v<Cell> && number != std::trunc(number))
            ThrowBadArgument("The value holds only whole numbers.");
        return Narrow<Cell>(number);
    }

    // The size the cell already has is accepted and changes nothing; any other throws.
    static void RequireOwnSize(std::size_t size) {
        if (size != sizeof mCell)
            ThrowBadArgument("The length of a number cannot be changed.");
    }

    // Starts at zero, so begin() shows defined bytes even before a number is stored.
    Cell mCell{};
};

/// Float and Double.
template <class Cell>
class ApproximateValue : public FixedValue<Cell>, public I_ValueApproximate {
public:
    using FixedValue<Cell>::FixedValue;

    unsigned short get_Precision() const override { return mPrecision; }
    void put_Precision(unsigned short precision) override { mPrecision = precision; }
    unsigned short get_Scale() const override { return mScale; }
    void put_Scale(unsigned short scale) override { mScale = scale; }

private:
    // Only stored for the caller: neither the cell nor its text is rounded to the precision or the
    // scale.
    unsigned short mPrecision = 0;
    unsigned short mScale = 0;
};

/// Date, Time and DateTime.
template <class Cell>
class DateTimeValue : public FixedValue<Cell> {
public:
    DateTimeValue(unsigned int type, bool isNullable, DTFormat const& format)
        : FixedValue<Cell>(type, isNullable), mFormat(format) {}

protected:
    String Text() const override { return DateTimeText(this->get_Type(), this->template Get<Cell>(), mFormat); }
    // The parsed number is a WideNumber and takes the converting path of Put, where it is narrowed
    // to the cell.
    void PutText(StoredText text) override { this->Put(ParseDateTime(this->get_Type(), String(text), mFormat)); }

private:
    DTFormat mFormat;
};

} // namespace zem
