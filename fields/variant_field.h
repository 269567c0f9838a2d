/*
 * Joins the read-through value handling of a binary field with a separate face for the compressed
 * flag; the combined class adds only inherited constructors.
 */
#pragma once

#include "fields/binary_field.h"

#include <yshared/field_faces.h>

namespace zem {

class YC_Gen_FldVariant : public I_FldVariant, public virtual YC_Connectable_Imp {
public:
    bool get_Compressed() const override;
    void put_Compressed(bool isCompressed) override;
};

class YC_Variant_BufferedPolicy : public ReadThroughValue<YC_VarBinary_BufferedPolicy>, public YC_Gen_FldVariant {
public:
    using ReadThroughValue::ReadThroughValue;
};

} // namespace zem
