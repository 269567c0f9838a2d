#pragma once

#include <yshared/string.h>

namespace zem {

constexpr unsigned int kMD5TextLength = 32;

/// Writes the MD5 of the text's UTF-8 bytes as `kMD5TextLength` lower-case hexadecimal digits, with no terminator.
/// Throws `xFeatureError` when the system's cryptography offers no MD5.
YSHARED_API void GetMD5(String const& text, unsigned char* digits);

/// The 32-bit MurmurHash3 of the text's UTF-8 bytes, with seed 0.
YSHARED_API unsigned int GetMurMurHash(String const& text);

} // namespace zem
