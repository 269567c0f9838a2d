#pragma once

// Each takes and answers code units. With `isSingleByte` they are the sign-extended bytes of UTF-8 text.

#include <string>
#include <string_view>

namespace zem {

/// Markup characters become entities, and control characters numeric references.
std::u16string XmlEncoded(std::u16string_view text);

/// Resolves the five predefined entities and numeric references. Anything else stays as it is.
std::u16string XmlDecoded(std::u16string_view text, bool isSingleByte);

/// The inside of a JSON string.
std::u16string JsonEncoded(std::u16string_view text);

std::u16string Replaced(std::u16string_view text, std::u16string_view what, std::u16string_view with);

} // namespace zem
