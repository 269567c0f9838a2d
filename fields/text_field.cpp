#include "fields/blob_face.h"
#include "fields/field_kinds.h"
#include "fields/string_field.h"

namespace zem {
namespace {

class YC_Text_BufferedPolicy : public YC_String_BufferedPolicy, public YC_Gen_FldBlob {
public:
    using YC_String_BufferedPolicy::YC_String_BufferedPolicy;

    void DeleteData() override {
        CurrentValue().Init();
        put_Value(nullptr);
    }

    unsigned int ReadData(char* buffer, unsigned int size) const override {
        I_Value const& value = CurrentValue();
        if (value.get_IsNull())
            return 0;
        unsigned int const withTerminator = value.get_ByteLength() + (HoldsSingleBytes() ? 1 : 2);
        return buffer == value.begin() ? withTerminator : CopyOut({value.begin(), withTerminator}, buffer, size);
    }

    void WriteData(char const* bytes, unsigned int size) override {
        // Copied first, because they may be the value's own bytes, which move when its room changes.
        std::string const text(size == 0 ? "" : &Required(bytes, "The bytes"), size);
        I_Value& value = CurrentValue();
        if (value.get_Allocated() < size)
            value.put_Allocated(size);
        text.copy(value.begin(), size);
        value.put_ByteLength(size);
        value.put_IsNull(false);
        put_IsDirty(true);
        if (value.get_Allocated() - size > size)
            value.put_Allocated(size);
    }

private:
    I_Value const& ValueWithBytes() const override { return CurrentValue(); }
};

} // namespace

FieldPtr MakeTextField(NewField const& field) {
    return MakeField<YC_Text_BufferedPolicy, I_FldBlob, I_FldString, I_Localizable>(field);
}

} // namespace zem
