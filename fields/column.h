#pragma once

#include "fields/field.h"

#include <memory>
#include <span>
#include <utility>

namespace zem {

/// A field with its column: one `Cell` for each record of the owner's buffer. A kind adds `LoadValue` and `StoreValue`,
/// and may read and load its cells directly (`ReadCell`, `LoadCell`).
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

    void EndCells() final {
        if (!std::exchange(mIsReadingCells, false))
            return;
        CatchUp();
        if (mLastContent != 0) {
            unsigned int const position = get_RecID();
            MoveTo(mLastContent - 1);
            LoadValue();
            MoveTo(position);
        }
        CurrentValue().put_IsNull(mReadNull);
    }

protected:
    /// Copies the cell before the current one, whose record the current value still holds.
    void RepeatCell() final {
        Cell* const cell = BeginStore();
        if (cell && get_RecID() != 0)
            *cell = cell[-1];
    }

    /// Every cell of the column, for what must see them all.
    std::span<Cell> Cells() { return {mCells.get(), mCells ? CellCount() : 0}; }

    /// The only way to a cell. Null when the position is outside the column, or there is no column.
    Cell* CurrentCell() const { return mCells && IsInColumn() ? &mCells[get_RecID()] : nullptr; }

    /// Makes the value null if the record is, and otherwise answers the cell to load. It runs for every cell of every
    /// move, so it stays inline.
    [[gnu::always_inline]] Cell const* BeginLoad() {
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

    /// Whether the column has a cell for each of the next `records`, which a kind's own reader needs: it reads them
    /// without looking for each. A column that has not takes the road of `GetData`.
    bool HoldsNext(unsigned int records) const {
        return mCells && get_RecID() <= CellCount() && CellCount() - get_RecID() >= records;
    }

    /// Notes how the current value stands before the first `ReadCell`, which leaves it alone.
    void BeginReading() {
        mIsReadingCells = true;
        mReadNull = CurrentValue().get_IsNull();
        mIsNullableValue = CurrentValue().get_IsNullable();
        mLastContent = 0;
        mOtherEnd = get_RecID();
    }

    /// One cell, as `GetData(reply, true)` reads it, but straight from the reply. `readContent(cell)` reads a value
    /// that is there and not null; `makeEmpty()` the cell of a value made empty, which a null is when the value cannot
    /// be null. What the current value would hold is noted instead, for `EndCells`.
    ///
    /// `readCommon(cell, head)` may read the most common cell, a value that is there, at once: `head` is the start of
    /// the cell, with `least` bytes of the reply behind it, and the flags say "there, and not null". It answers how
    /// many bytes the cell takes, all of them within the reply, or 0 to leave the cell to the other road. It notes
    /// nothing but the record's null bit: what the cell means for the current value waits for `CatchUp`. The column
    /// holds the cell (`HoldsNext`).
    template <class ReadCommon>
    [[gnu::always_inline]] bool ReadCommonCell(PacketRcv& reply, unsigned int least, ReadCommon const& readCommon) {
        if (reply.get_BytesLeft() < least) [[unlikely]]
            return false;
        Cell* const cell = &mCells[get_RecID()];
        unsigned char const* const head = reply.PeekNext();
        if (head[0] == 0 || head[1] != 0)
            return false;
        unsigned int const size = readCommon(*cell, head, reply.get_BytesLeft());
        if (size == 0)
            return false;
        reply.BorrowBinaryParam(size);
        if (IsRecordNull()) [[unlikely]]
            put_IsNull_internal(false);
        MoveNext();
        return true;
    }

    template <class ReadContent, class MakeEmpty>
    [[gnu::noinline]] void ReadCell(PacketRcv& reply, ReadContent const& readContent, MakeEmpty const& makeEmpty) {
        CatchUp();
        Cell* const cell = CurrentCell();
        if (!cell) {
            GetData(reply, true); // Nothing holds what the value reads there, so the value holds it.
            mReadNull = CurrentValue().get_IsNull();
            mLastContent = 0;
            mOtherEnd = get_RecID();
            return;
        }
        if (!reply.GetNumber<bool>()) {
            if (get_RecID() == 0) {
                StoreValue(); // The value is still as it was before the first cell.
            } else {
                put_IsNull_internal(mReadNull);
                if (!mReadNull)
                    *cell = cell[-1];
            }
        } else if (!reply.GetNumber<bool>()) {
            readContent(*cell);
            Filled();
        } else if (mIsNullableValue) {
            mReadNull = true;
            put_IsNull_internal(true);
        } else {
            *cell = makeEmpty();
            Filled();
        }
        MoveNext();
        mOtherEnd = get_RecID();
    }

private:
    /// What the cells of the common road, since the other road's last, would have noted: each had its content.
    void CatchUp() {
        if (get_RecID() <= mOtherEnd)
            return;
        mReadNull = false;
        mLastContent = get_RecID();
        YC_Field_imp::put_IsBlanked(false); // As a read cell leaves it.
    }

    void Filled() {
        mReadNull = false;
        put_IsNull_internal(false);
        mLastContent = get_RecID() + 1;
    }

    std::unique_ptr<Cell[]> mCells;

    // While cells are read: how the current value would stand, and the position + 1 of a cell with its content.
    bool mIsReadingCells = false;
    bool mReadNull = false;
    bool mIsNullableValue = false;
    unsigned int mLastContent = 0;
    unsigned int mOtherEnd = 0; // The position after the last cell that the other road read.
};

} // namespace zem
