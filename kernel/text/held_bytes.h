#pragma once

#include <yshared/string.h>

#include <string>

namespace zem {

/// The bytes of a text for a digest, a key or a path: 8-bit text as it is held, UTF-16 in UTF-8. Unlike `toUTF8` it
/// repairs nothing, so that two different 8-bit texts never give the same bytes.
inline std::string HeldBytes(String const& text) {
    if (!text.isSingleByte())
        return text.toUTF8();
    StoredText const held = text.stored();
    return {static_cast<char const*>(held.data), held.length};
}

} // namespace zem
