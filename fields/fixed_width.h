#pragma once

#include "fields/column.h"

namespace zem {

/// A column of numbers, with the pair of value accessors that moves them.
template <class Cell, void (I_Value::*kPut)(Cell), Cell (I_Value::*kGet)() const>
class FixedWidthPolicy : public YC_BufferedPolicy<Cell> {
public:
    using YC_BufferedPolicy<Cell>::YC_BufferedPolicy;

    [[gnu::always_inline]] void LoadValue() override { Load(); }

    void StoreValue() override {
        if (Cell* const cell = this->BeginStore())
            *cell = (this->CurrentValue().*kGet)();
    }

    // A number's value reads the parameter of its own cell type, and is made zero for a null when it cannot be null.
    I_Buffered_Field::CellReader BeginCells(PacketRcv& reply, unsigned int records) override {
        return this->template BeginDirectRoad<FixedWidthPolicy>(reply, records);
    }
    I_Buffered_Field::CellLoader get_CellLoader() const override {
        return &YC_BufferedPolicy<Cell>::template LoadCellOf<FixedWidthPolicy>;
    }

private:
    friend YC_BufferedPolicy<Cell>;

    static constexpr unsigned int kLeastContent = sizeof(Cell);
    static unsigned int ReadContentAt(Cell& cell, unsigned char const* content, unsigned int) {
        if constexpr (std::is_same_v<Cell, bool>)
            cell = content[0] != 0;
        else
            cell = LoadBigEndian<Cell>(content);
        return sizeof(Cell);
    }
    static void ReadContent(Cell& cell, PacketRcv& reply) { cell = reply.GetNumber<Cell>(); }
    static Cell EmptyCell() { return Cell(); }

    [[gnu::always_inline]] void Load() {
        if (Cell const* const cell = this->BeginLoad())
            (this->CurrentValue().*kPut)(*cell);
    }
};

/// RecID and OID, which the server gives to a record: they are never sent, never blanked and never null.
template <class Policy>
class RecordKeyPolicy : public Policy {
public:
    using Policy::Policy;

    void put_IsDirty(bool) final {}
    void SetBlank(EValueAccess) final {}

    void StoreValue() final {
        if (this->CurrentValue().get_IsNull())
            this->CurrentValue().Init(); // Or the record would pass for the one before it.
        Policy::StoreValue();
    }

    // Its `StoreValue` is not the plain one, so its cells are read through the value.
    I_Buffered_Field::CellReader BeginCells(PacketRcv&, unsigned int) final { return &YC_Field_imp::ReadByValue; }
};

// Kinds that share a cell differ only in their value object, which is made from the type code.
// clang-format off
using YC_Bool_BufferedPolicy     = FixedWidthPolicy<bool,               &I_Value::put_Boolean, &I_Value::get_Boolean>;
using YC_Byte_BufferedPolicy     = FixedWidthPolicy<unsigned char,      &I_Value::put_Byte,    &I_Value::get_Byte>;
using YC_Short_BufferedPolicy    = FixedWidthPolicy<short,              &I_Value::put_Short,   &I_Value::get_Short>;
using YC_UShort_BufferedPolicy   = FixedWidthPolicy<unsigned short,     &I_Value::put_UShort,  &I_Value::get_UShort>;
using YC_Long_BufferedPolicy     = FixedWidthPolicy<int,                &I_Value::put_Long,    &I_Value::get_Long>;
using YC_ULong_BufferedPolicy    = FixedWidthPolicy<unsigned int,       &I_Value::put_ULong,   &I_Value::get_ULong>;
using YC_LLong_BufferedPolicy    = FixedWidthPolicy<long long,          &I_Value::put_LLong,   &I_Value::get_LLong>;
using YC_ULLong_BufferedPolicy   = FixedWidthPolicy<unsigned long long, &I_Value::put_ULLong,  &I_Value::get_ULLong>;
using YC_Money_BufferedPolicy    = FixedWidthPolicy<double,             &I_Value::put_Double,  &I_Value::get_Double>;
using YC_Enum_BufferedPolicy     = YC_UShort_BufferedPolicy;
using YC_Medium_BufferedPolicy   = YC_Long_BufferedPolicy;
using YC_Date_BufferedPolicy     = YC_Long_BufferedPolicy;
using YC_UMedium_BufferedPolicy  = YC_ULong_BufferedPolicy;
using YC_Time_BufferedPolicy     = YC_ULong_BufferedPolicy;
using YC_DateTime_BufferedPolicy = YC_LLong_BufferedPolicy;
using YC_RecID_BufferedPolicy    = RecordKeyPolicy<YC_ULong_BufferedPolicy>;
using YC_OID_BufferedPolicy      = RecordKeyPolicy<YC_LLong_BufferedPolicy>;
// clang-format on

} // namespace zem
