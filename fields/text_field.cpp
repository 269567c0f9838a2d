/*
 * Reads, replaces and clears a string field's current value as raw bytes, with sizes counted in
 * bytes and not in characters.
 */
#include "fields/text_field.h"

namespace zem {

void YC_Text_BufferedPolicy::DeleteData() {
    CurrentValue().Init();
    put_Value(nullptr);
}

unsigned int YC_Text_BufferedPolicy::ReadData(char* buffer, unsigned int size) const {
    I_Value const& value = CurrentValue();
    if (value.get_IsNull())
        return 0;
    // The byte length leaves the terminator out: 10 bytes answer 11 as 8-bit text and 12
    // otherwise.
    unsigned int const withTerminator = value.get_ByteLength() + (HoldsSingleBytes() ? 1 : 2);
    return buffer == value.begin() ? withTerminator : CopyOut({value.begin(), withTerminator}, buffer, size);
}

void YC_Text_BufferedPolicy::WriteData(char const* bytes, unsigned int size) {
    // Copied first, because they may be the value's own bytes, which move when its room changes.
    std::string const text(size == 0 ? "" : &Required(bytes, "The bytes"), size);
    I_Value& value = CurrentValue();
    if (value.get_Allocated() < size)
        value.put_Allocated(size);
    text.copy(value.begin(), size);
    value.put_ByteLength(size);
    value.put_IsNull(false);
    put_IsDirty(true);
    // Gives back room beyond twice the size: 100 bytes keep a room of 200, but cut one of 201 to
    // 100.
    if (value.get_Allocated() - size > size)
        value.put_Allocated(size);
}

} // namespace zem
