#pragma once

#include "fields/field.h"

#include <memory>

namespace zem {

/// A field with its column: one `Cell` for each record of the owner's buffer. A kind adds `LoadValue` and `StoreValue`.
template <class Cell>
class YC_BufferedPolicy : public YC_Field_imp {
public:
    using YC_Field_imp::YC_Field_imp;

    void Allocate(unsigned int count) final {
        if (mCells)
            return;
        SetRecordCount(count);
        if (count != 0)
            mCells = std::make_unique<Cell[]>(count);
    }

    void Deallocate() final { mCells.reset(); }
    bool get_IsAllocated() const final { return mCells != nullptr; }

protected:
    /// Copies the cell before the current one, whose record the current value still holds.
    void RepeatCell() final {
        Cell* const cell = BeginStore();
        if (cell && get_RecID() != 0)
            *cell = cell[-1];
    }

    /// The only way to a cell. Null when the position is outside the column, or there is no column.
    Cell* CurrentCell() const { return mCells && IsInColumn() ? &mCells[get_RecID()] : nullptr; }

    /// Makes the value null if the record is, and otherwise answers the cell to load.
    Cell const* BeginLoad() {
        if (!IsRecordNull())
            return CurrentCell();
        CurrentValue().put_IsNull(true);
        return nullptr;
    }

    /// Gives the record the value's null state and, unless that is null, answers the cell to fill. It runs for every
    /// cell that is read, so it stays inline however many callers it has.
    [[gnu::always_inline]] Cell* BeginStore() {
        bool const isNull = CurrentValue().get_IsNull();
        put_IsNull_internal(isNull);
        return isNull ? nullptr : CurrentCell();
    }

private:
    std::unique_ptr<Cell[]> mCells;
};

} // namespace zem
