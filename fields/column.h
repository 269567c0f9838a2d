#pragma once

#include "fields/field.h"

#include <memory>
#include <span>
#include <utility>

namespace zem {

/// A field with its column: one `Cell` for each record of the owner's buffer. A kind adds `LoadValue` and `StoreValue`,
/// and may read and load its cells directly (`BeginDirectRoad`, `LoadCellOf`).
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

    /// Leaves the current value as `GetData` would have: with the content of the last cell that has one, and the null
    /// state of the last record. No cell that the direct road reads touches the value.
    void EndCells() final {
        if (!std::exchange(mIsReadingCells, false))
            return;
        unsigned int const end = get_RecID();
        if (end == mReadFrom)
            return;
        unsigned int withContent = end;
        while (withContent != mReadFrom && IsRecordNullAt(withContent - 1))
            --withContent;
        if (withContent != mReadFrom) {
            MoveTo(withContent - 1);
            LoadValue();
            MoveTo(end);
        }
        CurrentValue().put_IsNull(IsRecordNullAt(end - 1));
        YC_Field_imp::put_IsBlanked(false); // As every cell that `GetData` reads leaves it.
    }

protected:
    /// Copies the cell before the current one, with its null state.
    void RepeatCell() final {
        Cell* const cell = CurrentCell();
        bool const isNull = cell && IsRecordNullAt(get_RecID() - 1);
        put_IsNull_internal(isNull);
        if (cell && !isNull)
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

    /// The direct road of `Kind`, unless the column lacks a cell for any of the next `records` or
    /// `Kind::LendCells(reply)` refuses: then the road of `GetData`. A kind reads a cell's content with
    /// `ReadContent(cell, reply)`, and may read the content of `kLeastContent` bytes at least in place
    /// (`ReadContentAt`, as `ReadCellByRule` says); it makes the cell of a value emptied for a null with `EmptyCell()`,
    /// and loads one with its `LoadValue`.
    template <class Kind>
    I_Buffered_Field::CellReader BeginDirectRoad(PacketRcv& reply, unsigned int records) {
        if (!HoldsNext(records) || !static_cast<Kind&>(*this).LendCells(reply))
            return YC_Field_imp::BeginCells(reply, records);
        mIsReadingCells = true;
        mReadFrom = get_RecID();
        return &ReadCellOf<Kind>;
    }

    template <class Kind>
    static void LoadCellOf(I_Buffered_Field& field, unsigned int position) {
        auto& self = static_cast<Kind&>(field);
        self.MoveTo(position);
        self.Kind::LoadValue();
    }

    /// No bytes to lend, for a kind whose cells hold their content.
    static bool LendCells(PacketRcv&) { return true; }

private:
    /// Each cell by the rule, straight into the column. The current value is left alone until `EndCells`.
    template <class Kind>
    struct Direct {
        static constexpr unsigned int kLeastContent = Kind::kLeastContent;

        static Cell& CellOf(Kind& self) { return self.mCells[self.get_RecID()]; } // The column holds it (`HoldsNext`).

        [[gnu::always_inline]] static unsigned int ContentAt(Kind& self, unsigned char const* content,
                                                             unsigned int left) {
            return self.ReadContentAt(CellOf(self), content, left);
        }
        /// The blanked flag waits for `EndCells`.
        [[gnu::always_inline]] static void NextAfterContentAt(Kind& self) {
            unsigned int const position = self.get_RecID();
            self.MoveNext();
            if (self.IsRecordNullAt(position)) [[unlikely]]
                self.ClearRecordNullAt(position);
        }
        static void Content(Kind& self, PacketRcv& reply) {
            self.ReadContent(CellOf(self), reply);
            self.put_IsNull_internal(false);
        }
        static void Null(Kind& self) { self.put_IsNull_internal(true); }
        static void Empty(Kind& self) {
            CellOf(self) = self.EmptyCell();
            self.put_IsNull_internal(false);
        }
        [[gnu::always_inline]] static void Next(Kind& self) { self.MoveNext(); }
    };

    template <class Kind>
    static void ReadCellOf(I_Buffered_Field& field, PacketRcv& reply) {
        YC_Field_imp::ReadCellByRule<Direct<Kind>>(static_cast<Kind&>(field), reply);
    }

    std::unique_ptr<Cell[]> mCells;
    bool mIsReadingCells = false; // By the direct road, from `mReadFrom` on.
    unsigned int mReadFrom = 0;
};

} // namespace zem
