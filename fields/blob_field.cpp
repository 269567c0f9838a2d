#include "fields/blob_field.h"

namespace zem {

// A BLOB travels without the presence flag of other values, and each of its items counts as a parameter.
void YC_Blob_BufferedPolicy::GetData(PacketRcv& reply, bool advance) {
    if (reply.get_BoolParam())
        EmptyRecord();
    else
        CurrentValue().From(&reply, true);
    StoreValue();
    put_IsDirty(false);
    if (advance)
        MoveNext();
}

void YC_Blob_BufferedPolicy::SkipData(PacketRcv& reply) const {
    if (!reply.get_BoolParam())
        reply.BorrowBinaryParam(reply.get_ULongParam());
}

void YC_Blob_BufferedPolicy::PutData(I_PacketSnd& request) {
    bool const isNull = CurrentValue().get_IsNull();
    request.put_BoolParam(isNull);
    if (!isNull)
        CurrentValue().To(&request, true);
}

void YC_Blob_BufferedPolicy::LoadValue() {
    if (IsRecordNull())
        CurrentValue().Init(); // A value keeps its content when it is made null.
    ReadThroughValue::LoadValue();
}

void YC_Blob_BufferedPolicy::SetBlank(EValueAccess access) {
    if (!get_IsLocalOnly())
        EmptyRecord();
    ReadThroughValue::SetBlank(access);
}

void YC_Blob_BufferedPolicy::WriteData(char const* bytes, unsigned int size) {
    BinaryCell* const cell = CurrentCell();
    if (!cell)
        return;
    if (bytes && size != 0) {
        BinaryValue().put_Data(bytes, size); // First, because the bytes may be the value's own.
        *cell = Keep(CurrentValue().begin(), size);
    } else {
        EmptyRecord();
    }
    put_IsDirty(true);
}

void YC_Blob_BufferedPolicy::EmptyRecord() {
    CurrentValue().Init();
    CurrentValue().put_IsNull(true);
    if (BinaryCell* const cell = CurrentCell())
        *cell = {};
}

} // namespace zem
