#include "fields/binary_field.h"

#include "fields/field_kinds.h"

namespace zem {

void YC_Binary_BufferedPolicy::RenewValue() {
    YC_BufferedPolicy::RenewValue();
    mBinaryValue = FaceOfValue<I_ValueBinary>();
}

void YC_Binary_BufferedPolicy::LoadValue() {
    if (BinaryRecord const* const cell = BeginLoad())
        mBinaryValue->put_Data(cell->begin(), cell->get_Length());
}

void YC_Binary_BufferedPolicy::StoreValue() {
    if (BinaryRecord* const cell = BeginStore())
        cell->Assign(CurrentValue().begin(), CurrentValue().get_ByteLength());
}

FieldPtr MakeBinaryField(NewField const& field) { return MakeField<YC_Binary_BufferedPolicy>(field); }

} // namespace zem
