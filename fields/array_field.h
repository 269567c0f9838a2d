#pragma once

#include "fields/binary_field.h"

#include <yshared/field_faces.h>

namespace zem {

/// The settings of an Array field. Its value object mirrors the size and the items' type.
class YC_Gen_FldArray : public I_FldArray, public virtual YC_Connectable_Imp {
public:
    bool get_Compressed() const override;
    void put_Compressed(bool isCompressed) override;
    unsigned int get_DimSize() const override;
    void put_DimSize(unsigned int size) override;
    unsigned int get_ItemsType() const override;
    void put_ItemsType(unsigned int type) override;

private:
    virtual I_ValueArray& Mirror() const = 0;
};

class YC_Array_BufferedPolicy : public ReadThroughValue<YC_VarBinary_BufferedPolicy>, public YC_Gen_FldArray {
public:
    using ReadThroughValue::ReadThroughValue;

    void PutArrayItemsInfo(unsigned int itemsType, unsigned int dimSize) override;

private:
    void RenewValue() override;
    I_ValueArray& Mirror() const override { return *FaceOfValue<I_ValueArray>(); }

    // As last described, whatever the setters have made of them since.
    unsigned int mItemsType = 0;
    unsigned int mDimSize = 0;
};

} // namespace zem
