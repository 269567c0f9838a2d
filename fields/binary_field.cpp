#include "fields/binary_field.h"

namespace zem {

void YC_FixedBinary_BufferedPolicy::RenewValue() {
    YC_BufferedPolicy::RenewValue();
    mBinaryValue = FaceOfValue<I_ValueBinary>();
}

void YC_FixedBinary_BufferedPolicy::LoadValue() {
    if (BinaryRecord const* const cell = BeginLoad())
        mBinaryValue->put_Data(cell->begin(), cell->get_Length());
}

void YC_FixedBinary_BufferedPolicy::StoreValue() {
    if (BinaryRecord* const cell = BeginStore())
        cell->Assign(CurrentValue().begin(), CurrentValue().get_ByteLength());
}

} // namespace zem
