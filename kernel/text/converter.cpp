/*
 * Turns 8-bit text into a UTF-16 string, through the given converter or, without one, through the
 * library's own ToUTF16.
 */
#include <yshared/converter.h>

#include "kernel/text/code_units.h"

#include <yshared/exceptions.h>
#include <yshared/unicode.h>

#include <vector>

namespace zem {

StToUTF16::StToUTF16(char const* text, int length, I_Converter const* converter) {
    // The text ends at its first zero byte, even when `length` reaches further.
    auto const bytes = UpToTerminator(text, length);
    if (!converter || bytes.empty()) {
        mText = ToUTF16({bytes.data(), bytes.size()});
        return;
    }
    // No encoding makes more than a surrogate pair of one byte.
    std::vector<unsigned short> units(2 * bytes.size() + 1);
    // The converter reports failure through the status, which is therefore checked before
    // `written` is used.
    int status = kTextOK;
    int const written = converter->toUChars(units.data(), static_cast<int>(units.size()), bytes.data(),
                                            static_cast<int>(bytes.size()), &status);
    if (status != kTextOK)
        throw xFeatureError(kErrorCharacterSet, "The text is not valid in its encoding.");
    mText = String(units.data(), written);
}

} // namespace zem
