#pragma once

#include "fields/binary_field.h"
#include "fields/blob_face.h"

namespace zem {

/// BLOB, and the base of Picture. The current value holds the record's bytes, as in every other kind, so that nothing
/// is lost when the application works through the value and not through the BLOB face.
class YC_Blob_BufferedPolicy : public ReadThroughValue<YC_VarBinary_BufferedPolicy>, public YC_Gen_FldBlob {
public:
    using ReadThroughValue::ReadThroughValue;

    void GetData(PacketRcv& reply, bool advance) override;
    void SkipData(PacketRcv& reply) const override;
    void PutData(I_PacketSnd& request) override;
    void LoadValue() override;
    void SetBlank(EValueAccess access) override;

    unsigned int get_DataSize() const override { return static_cast<unsigned int>(Content().size()); }
    void DeleteData() override { WriteData(nullptr, 0); }
    unsigned int ReadData(char* buffer, unsigned int size) const override { return CopyOut(Content(), buffer, size); }
    void WriteData(char const* bytes, unsigned int size) override;

private:
    I_Value const& ValueWithBytes() const override { return CurrentValue(); }
    void EmptyRecord();
};

} // namespace zem
