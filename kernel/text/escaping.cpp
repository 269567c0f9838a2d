/*
 * Escapes text for XML and JSON, resolves XML references and replaces substrings, all on UTF-16
 * code units. Both encoders run through one loop, which takes a unit's escape from a table and
 * leaves the other units to a function of the caller. The entity table serves both directions, so
 * the order of its entries matters to the encoder.
 */
#include "kernel/text/escaping.h"

#include "kernel/text/code_units.h"

#include <yshared/unicode.h>

#include <charconv>
#include <cstdint>

namespace zem {
namespace {

struct Escape {
    char16_t unit;
    std::u16string_view text;
};

// The apostrophe is understood but never written.
constexpr Escape kEntities[] = {{'"', u"&quot;"}, {'&', u"&amp;"}, {'<', u"&lt;"}, {'>', u"&gt;"}, {'\'', u"&apos;"}};
constexpr Escape kJsonEscapes[] = {{'"', u"\\\""}, {'\\', u"\\\\"}, {'\b', u"\\b"}, {'\f', u"\\f"},
                                   {'\n', u"\\n"}, {'\r', u"\\r"},  {'\t', u"\\t"}};
// Counts the ampersand and the semicolon. The limit keeps the search for a semicolon short in a
// text full of lone ampersands.
constexpr std::size_t kLongestReference = 16;

template <class Otherwise>
std::u16string Encoded(std::u16string_view text, std::span<Escape const> escapes, Otherwise otherwise) {
    std::u16string result;
    for (char16_t const unit : text) {
        auto const escape = std::find_if(escapes.begin(), escapes.end(), [&](auto const& e) { return e.unit == unit; });
        if (escape != escapes.end())
            result += escape->text;
        else
            result += otherwise(unit);
    }
    return result;
}

/// What a reference, from its ampersand to its semicolon, stands for; empty when it is none.
std::u16string Resolved(std::u16string_view reference) {
    for (Escape const& entity : kEntities)
        if (reference == entity.text)
            return {entity.unit};
    if (!reference.starts_with(u"&#"))
        return {};
    // Only a small x marks hex. "&#x41;" leaves "41;", read in base 16 as the letter A.
    bool const isHex = reference.starts_with(u"&#x");
    std::string const digits = ToUTF8(reference.substr(isHex ? 3 : 2));
    std::uint32_t code = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, isHex ? 16 : 10);
    // The number must run right up to the semicolon, so "&#65x;" is no reference.
    return error == std::errc() && *end == ';' ? ToUTF16(char32_t{code}) : std::u16string();
}

} // namespace

std::u16string XmlEncoded(std::u16string_view text) {
    // The first four entries leave out the apostrophe, which must therefore stay last in the
    // table.
    return Encoded(text, std::span(kEntities).first(4), [](char16_t unit) {
        // A sign-extended byte from 0x80 up is at least 0xFF80 here, so the bytes of a UTF-8
        // character miss the second range.
        bool const isControl = unit < 32 || (unit >= 127 && unit <= 159);
        return isControl ? Widened("&#" + std::to_string(unit) + ";") : std::u16string{unit};
    });
}

std::u16string XmlDecoded(std::u16string_view text, bool isSingleByte) {
    std::u16string result;
    while (!text.empty()) {
        std::size_t const end = text[0] == '&' ? text.substr(0, kLongestReference).find(';') : text.npos;
        std::u16string const character = end == text.npos ? std::u16string() : Resolved(text.substr(0, end + 1));
        if (character.empty())
            result += text[0];
        else
            result += isSingleByte ? Widened(ToUTF8(character)) : character;
        // Reading goes on behind the resolved reference, so "&amp;lt;" becomes "&lt;" and is not
        // resolved again.
        text.remove_prefix(character.empty() ? 1 : end + 1);
    }
    return result;
}

std::u16string JsonEncoded(std::u16string_view text) {
    return Encoded(text, kJsonEscapes, [](char16_t unit) {
        constexpr std::u16string_view kDigits = u"0123456789abcdef";
        return unit < 32 ? std::u16string(u"\\u00") + kDigits[unit >> 4] + kDigits[unit & 0xF] : std::u16string{unit};
    });
}

std::u16string Replaced(std::u16string_view text, std::u16string_view what, std::u16string_view with) {
    std::u16string result;
    // An empty `what` would be found forever, so it replaces nothing. Inserted text is not
    // searched: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at = 0; !what.empty() && (at = text.find(what)) != text.npos; text.remove_prefix(at + what.size()))
        result.append(text.substr(0, at)).append(with);
    return result.append(text);
}

} // namespace zem
