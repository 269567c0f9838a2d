#pragma once

#include "fields/cell_bytes.h"
#include "fields/column.h"

namespace zem {

/// Bytes, as the offset of their entry in the column's `CellBytes`: a ULong length and the bytes, as they travel.
struct BinaryCell {
    unsigned int entry = 0;
};

/// A column of bytes, and the base of every other kind whose value is a run of them.
class YC_FixedBinary_BufferedPolicy : public YC_BufferedPolicy<BinaryCell> {
public:
    using YC_BufferedPolicy::YC_BufferedPolicy;

    void LoadValue() override;
    void StoreValue() override;
    CellReader BeginCells(PacketRcv& reply, unsigned int records) override {
        return BeginDirectRoad<YC_FixedBinary_BufferedPolicy>(reply, records);
    }
    CellLoader get_CellLoader() const override { return &LoadCellOf<YC_FixedBinary_BufferedPolicy>; }

protected:
    void RenewValue() override;

    I_ValueBinary& BinaryValue() const { return *mBinaryValue; }

    /// An entry of the column's own for these bytes.
    BinaryCell Keep(char const* bytes, unsigned int size);

private:
    friend YC_BufferedPolicy;

    bool LendCells(PacketRcv& reply) { return mBytes.Lend(reply.ShareBytes(), reply.get_Length()); }
    /// The value reads a ULong length and that many bytes, which is the entry as it stands in the reply.
    static constexpr unsigned int kLeastContent = 4;
    [[gnu::always_inline]] unsigned int ReadContentAt(BinaryCell& cell, unsigned char const* entry, unsigned int left) {
        unsigned long long const size = kLeastContent + 0ULL + LoadBigEndian<unsigned int>(entry); // Past 32 bits.
        if (size > left)
            return 0;
        cell.entry = mBytes.LentOffset(entry);
        return static_cast<unsigned int>(size);
    }
    void ReadContent(BinaryCell& cell, PacketRcv& reply) {
        unsigned char const* const entry = reply.PeekNext();
        reply.BorrowBinaryParam(reply.get_ULongParam());
        cell.entry = mBytes.LentOffset(entry);
    }
    BinaryCell EmptyCell() { return Keep(nullptr, 0); }

    CellBytes mBytes;
    I_ValueBinary* mBinaryValue = FaceOfValue<I_ValueBinary>();
};

using YC_VarBinary_BufferedPolicy = YC_FixedBinary_BufferedPolicy;

/// A kind whose value reads the bytes in a form of its own, and so keeps the road through the value.
template <class Policy>
class ReadThroughValue : public Policy {
public:
    using Policy::Policy;

    I_Buffered_Field::CellReader BeginCells(PacketRcv&, unsigned int) override { return &YC_Field_imp::ReadByValue; }
    I_Buffered_Field::CellLoader get_CellLoader() const override { return &YC_Field_imp::LoadByValue; }
};

} // namespace zem
