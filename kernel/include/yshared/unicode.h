#pragma once

#include <yshared/export.h>

#include <string>
#include <string_view>

namespace zem {

enum ConversionResult { kConversionOK, kSourceExhausted, kTargetExhausted, kSourceIllegal };

enum ConversionFlags {
    kStrictConversion,  ///< Stop at what is not Unicode.
    kLenientConversion, ///< Write U+FFFD in its place and go on.
};

/// Both advance `source` and `target` over what they converted, and stop in front of a character that is illegal,
/// is cut off or does not fit.
YSHARED_API ConversionResult ConvertUTF16toUTF8(unsigned short const** source, unsigned short const* sourceEnd,
                                                unsigned char** target, unsigned char* targetEnd,
                                                ConversionFlags flags);
YSHARED_API ConversionResult ConvertUTF8toUTF16(unsigned char const** source, unsigned char const* sourceEnd,
                                                unsigned short** target, unsigned short* targetEnd,
                                                ConversionFlags flags);

/// Lenient conversions of a whole text.
YSHARED_API std::string ToUTF8(std::u16string_view text);
YSHARED_API std::u16string ToUTF16(std::string_view text);
YSHARED_API std::u32string ToUTF32(std::u16string_view text);

/// The bytes unchanged when they are UTF-8; otherwise each sequence that is not becomes U+FFFD, as `ToUTF16` reads
/// it. What the library hands out as UTF-8 passes through here.
YSHARED_API std::string RepairedUTF8(std::string_view bytes);

/// One code point; U+FFFD when it is not a character.
YSHARED_API std::u16string ToUTF16(char32_t character);

} // namespace zem
