#include "fields/binary_field.h"

namespace zem {
namespace {

constexpr unsigned int kLengthSize = 4;

} // namespace

void YC_FixedBinary_BufferedPolicy::RenewValue() {
    YC_BufferedPolicy::RenewValue();
    mBinaryValue = FaceOfValue<I_ValueBinary>();
}

void YC_FixedBinary_BufferedPolicy::LoadValue() {
    BinaryCell const* const cell = BeginLoad();
    if (!cell)
        return;
    unsigned char const* const entry = mBytes.Entry(cell->entry);
    if (!entry)
        return mBinaryValue->put_Data(nullptr, 0);
    mBinaryValue->put_Data(entry + kLengthSize, LoadBigEndian<unsigned int>(entry));
}

void YC_FixedBinary_BufferedPolicy::StoreValue() {
    if (BinaryCell* const cell = BeginStore())
        *cell = Keep(CurrentValue().begin(), CurrentValue().get_ByteLength());
}

BinaryCell YC_FixedBinary_BufferedPolicy::Keep(char const* bytes, unsigned int size) {
    if (CellCount() > 1)
        mBytes.MakeRoom(Cells(), kLengthSize + std::size_t{size}, [](unsigned char const* entry) -> std::size_t {
            return kLengthSize + std::size_t{LoadBigEndian<unsigned int>(entry)};
        });
    unsigned char head[kLengthSize];
    StoreBigEndian(head, size);
    return {mBytes.Store(head, sizeof head, bytes, size, CellCount() <= 1)};
}

I_Buffered_Field::CellReader YC_FixedBinary_BufferedPolicy::BeginCells(PacketRcv& reply, unsigned int records) {
    if (!HoldsNext(records) || !mBytes.Lend(reply.ShareBytes(), reply.get_Length()))
        return YC_BufferedPolicy::BeginCells(reply, records);
    BeginReading();
    return &ReadCell;
}

// The value reads a ULong length and that many bytes, which is the entry as it stands in the reply.
void YC_FixedBinary_BufferedPolicy::ReadCell(I_Buffered_Field& field, PacketRcv& reply) {
    auto& self = static_cast<YC_FixedBinary_BufferedPolicy&>(field);
    auto const readCommon = [&](BinaryCell& cell, unsigned char const* head, unsigned int left) -> unsigned int {
        unsigned long long const size = 2 + kLengthSize + 0ULL + LoadBigEndian<unsigned int>(head + 2);
        if (size > left)
            return 0;
        cell.entry = self.mBytes.LentOffset(head + 2);
        return static_cast<unsigned int>(size);
    };
    auto const readContent = [&](BinaryCell& cell) {
        unsigned char const* const entry = reply.PeekNext();
        reply.BorrowBinaryParam(reply.get_ULongParam());
        cell.entry = self.mBytes.LentOffset(entry);
    };
    if (!self.ReadCommonCell(reply, 2 + kLengthSize, readCommon))
        self.YC_BufferedPolicy::ReadCell(reply, readContent, [&] { return self.Keep(nullptr, 0); });
}

void YC_FixedBinary_BufferedPolicy::LoadCell(I_Buffered_Field& field, unsigned int position) {
    auto& self = static_cast<YC_FixedBinary_BufferedPolicy&>(field);
    self.MoveTo(position);
    self.YC_FixedBinary_BufferedPolicy::LoadValue();
}

} // namespace zem
