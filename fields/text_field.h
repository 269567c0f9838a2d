#pragma once

#include "fields/blob_face.h"
#include "fields/string_field.h"

namespace zem {

/// A string field whose current value can also be read and written as bytes.
class YC_Text_BufferedPolicy : public YC_String_BufferedPolicy, public YC_Gen_FldBlob {
public:
    using YC_String_BufferedPolicy::YC_String_BufferedPolicy;

    void DeleteData() override;
    unsigned int ReadData(char* buffer, unsigned int size) const override;
    void WriteData(char const* bytes, unsigned int size) override;

private:
    I_Value const& ValueWithBytes() const override { return CurrentValue(); }
};

} // namespace zem
