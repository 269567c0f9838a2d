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
    CellReader BeginCells(PacketRcv& reply, unsigned int records) override;
    CellLoader get_CellLoader() const override { return &LoadCell; }

protected:
    void RenewValue() override;

    I_ValueBinary& BinaryValue() const { return *mBinaryValue; }

    /// An entry of the column's own for these bytes.
    BinaryCell Keep(char const* bytes, unsigned int size);

private:
    static void ReadCell(I_Buffered_Field& field, PacketRcv& reply);
    static void LoadCell(I_Buffered_Field& field, unsigned int position);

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
