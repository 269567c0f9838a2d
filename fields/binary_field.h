#pragma once

#include "fields/binary_record.h"
#include "fields/column.h"

namespace zem {

/// A column of bytes, and the base of every other kind whose value is a run of them.
class YC_FixedBinary_BufferedPolicy : public YC_BufferedPolicy<BinaryRecord> {
public:
    using YC_BufferedPolicy::YC_BufferedPolicy;

    void LoadValue() override;
    void StoreValue() override;

protected:
    void RenewValue() override;

    I_ValueBinary& BinaryValue() const { return *mBinaryValue; }

private:
    I_ValueBinary* mBinaryValue = FaceOfValue<I_ValueBinary>();
};

using YC_VarBinary_BufferedPolicy = YC_FixedBinary_BufferedPolicy;

} // namespace zem
