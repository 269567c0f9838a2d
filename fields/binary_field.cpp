/*
 * Moves bytes between a column's cells and its current value. An entry is a four-byte big-endian
 * length and then the content, so three bytes of content take seven.
 */
#include "fields/binary_field.h"

namespace zem {
namespace {

constexpr unsigned int kLengthSize = 4;

} // namespace

void YC_FixedBinary_BufferedPolicy::RenewValue() {
    YC_BufferedPolicy::RenewValue();
    // Held as a plain pointer, so it must be fetched again once the base has renewed the value.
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

// `bytes` must not lie in `mBytes`, whose storage may be freed here. Making room corrects the
// cells' offsets in place, and a sole cell needs none, since `Store` then drops the former entry.
BinaryCell YC_FixedBinary_BufferedPolicy::Keep(char const* bytes, unsigned int size) {
    if (CellCount() > 1)
        mBytes.MakeRoom(Cells(), kLengthSize + std::size_t{size}, [](unsigned char const* entry) -> std::size_t {
            return kLengthSize + std::size_t{LoadBigEndian<unsigned int>(entry)};
        });
    unsigned char head[kLengthSize];
    StoreBigEndian(head, size);
    return {mBytes.Store(head, sizeof head, bytes, size, CellCount() <= 1)};
}

} // namespace zem
