/*
 * Converts text between UTF-8, UTF-16 and UTF-32 one character at a time: `Decode` reads a
 * character from the source units and `Encode` writes it in the target's units. `Convert` drives
 * the two over buffers of the caller's and can stop and resume, while `ConvertWhole` builds a
 * string and puts U+FFFD where the input is malformed. The size of the unit type selects the
 * encoding, so `char` and `unsigned char` take the same path.
 */
#include <yshared/unicode.h>

#include <algorithm>
#include <iterator>

namespace zem {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr int kMostUnits = 4;

/// One character of a text. When there is none, `length` covers the units that one U+FFFD stands for.
struct Decoded {
    char32_t character;
    int length;
    ConversionResult result = kConversionOK;
};

// `text` must lie before `end`, since the first unit is read unchecked. The pair D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
template <class Unit>
requires(sizeof(Unit) == 2) Decoded Decode(Unit const* text, Unit const* end) {
    char32_t const first = text[0];
    if (first < kFirstHighSurrogate || first > kLastSurrogate)
        return {first, 1};
    if (first >= kFirstLowSurrogate)
        return {kReplacement, 1, kSourceIllegal};
    if (text + 1 == end)
        return {kReplacement, 1, kSourceExhausted};
    char32_t const second = text[1];
    // Only the high surrogate is consumed, so the unit after it is decoded afresh and not lost.
    if (second < kFirstLowSurrogate || second > kLastSurrogate)
        return {kReplacement, 1, kSourceIllegal};
    return {kFirstSupplementary + ((first - kFirstHighSurrogate) << 10) + (second - kFirstLowSurrogate), 2};
}

template <class Unit>
requires(sizeof(Unit) == 1) Decoded Decode(Unit const* text, Unit const* end) {
    char32_t const lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
    // upwards would exceed U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return {kReplacement, 1, kSourceIllegal};
    int const length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;

    // The range of the second byte rules out overlong forms, surrogates and everything above U+10FFFF.
    char32_t lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    char32_t highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // The mask keeps the payload of the lead byte: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t character = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i, lowest = 0x80, highest = 0xBF) {
        if (text + i == end)
            return {kReplacement, i, kSourceExhausted};
        char32_t const next = static_cast<unsigned char>(text[i]);
        // The offending byte is left out of the length, since it may start a character: E2 82 41
        // gives one U+FFFD for two bytes, then the letter A.
        if (next < lowest || next > highest)
            return {kReplacement, i, kSourceIllegal};
        character = character << 6 | (next & 0x3F);
    }
    return {character, length};
}

/// Writes the character in the encoding that the size of `Unit` implies, and answers how many units it took.
template <class Unit>
int Encode(char32_t character, Unit (&units)[kMostUnits]) {
    if (sizeof(Unit) == 4 || character < (sizeof(Unit) == 1 ? 0x80 : kFirstSupplementary)) {
        units[0] = static_cast<Unit>(character);
        return 1;
    }
    if constexpr (sizeof(Unit) == 2) {
        units[0] = static_cast<Unit>(kFirstHighSurrogate + ((character - kFirstSupplementary) >> 10));
        // The offset 0x10000 need not be subtracted here, because its low ten bits are zero.
        units[1] = static_cast<Unit>(kFirstLowSurrogate + (character & 0x3FF));
        return 2;
    } else {
        int const length = character < 0x800 ? 2 : character < kFirstSupplementary ? 3 : 4;
        for (int i = length - 1; i > 0; --i, character >>= 6)
            units[i] = static_cast<Unit>(0x80 | (character & 0x3F));
        // The cast keeps the low byte, which is C0, E0 or F0 plus the remaining bits. U+20AC has
        // length 3: the loop writes AC and 82 and leaves 2, so the lead becomes E2.
        units[0] = static_cast<Unit>(0xFF00 >> length | character);
        return length;
    }
}

// Both pointers move only past whole characters, so after any result they show where to go on. A
// character cut off by the end of the source is reported even in lenient mode and left unread, so
// that the caller can supply the rest.
template <class From, class To>
ConversionResult Convert(From const*& source, From const* sourceEnd, To*& target, To* targetEnd,
                         ConversionFlags flags) {
    while (source < sourceEnd) {
        Decoded const decoded = Decode(source, sourceEnd);
        if (decoded.result == kSourceExhausted || (decoded.result == kSourceIllegal && flags == kStrictConversion))
            return decoded.result;
        To units[kMostUnits];
        int const length = Encode(decoded.character, units);
        // Tested before anything is written, so the target never ends in half a character.
        if (length > targetEnd - target)
            return kTargetExhausted;
        target = std::copy_n(units, length, target);
        source += decoded.length;
    }
    return kConversionOK;
}

// Here the end of the text is final, so a character cut off there becomes U+FFFD too. `Decode`
// always covers at least one unit, which is what ends the loop.
template <class To, class From>
std::basic_string<To> ConvertWhole(std::basic_string_view<From> text) {
    std::basic_string<To> result;
    result.reserve(text.size());
    while (!text.empty()) {
        Decoded const decoded = Decode(text.data(), text.data() + text.size());
        To units[kMostUnits];
        std::copy_n(units, Encode(decoded.character, units), std::back_inserter(result));
        text.remove_prefix(decoded.length);
    }
    return result;
}

} // namespace

ConversionResult ConvertUTF16toUTF8(unsigned short const** source, unsigned short const* sourceEnd,
                                    unsigned char** target, unsigned char* targetEnd, ConversionFlags flags) {
    return Convert(*source, sourceEnd, *target, targetEnd, flags);
}

ConversionResult ConvertUTF8toUTF16(unsigned char const** source, unsigned char const* sourceEnd,
                                    unsigned short** target, unsigned short* targetEnd, ConversionFlags flags) {
    return Convert(*source, sourceEnd, *target, targetEnd, flags);
}

std::string ToUTF8(std::u16string_view text) { return ConvertWhole<char>(text); }

// Well-formed input comes back as a plain copy. Otherwise the sound part in front is kept, and the
// rest goes through UTF-16 and back, which turns its faults into U+FFFD.
std::string RepairedUTF8(std::string_view bytes) {
    std::string repaired;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        auto const ascii = std::find_if(rest.begin(), rest.end(), [](char byte) { return byte & 0x80; });
        rest.remove_prefix(ascii - rest.begin());
        if (rest.empty())
            break;
        Decoded const decoded = Decode(rest.data(), rest.data() + rest.size());
        if (decoded.result != kConversionOK) {
            // The first fault: from here on the text is built anew.
            repaired.reserve(bytes.size() + 2);
            repaired.assign(bytes.data(), rest.data() - bytes.data());
            std::u16string const units = ConvertWhole<char16_t>(rest);
            return repaired.append(ConvertWhole<char>(std::u16string_view(units)));
        }
        rest.remove_prefix(decoded.length);
    }
    return std::string(bytes);
}

std::u16string ToUTF16(std::string_view text) { return ConvertWhole<char16_t>(text); }

std::u32string ToUTF32(std::u16string_view text) { return ConvertWhole<char32_t>(text); }

std::u16string ToUTF16(char32_t character) {
    // `Encode` does not check its input, so surrogates and numbers above U+10FFFF must be replaced
    // before it.
    bool const isCharacter = character < kFirstHighSurrogate || (character > kLastSurrogate && character <= 0x10FFFF);
    char16_t units[kMostUnits];
    return {units, units + Encode(isCharacter ? character : kReplacement, units)};
}

} // namespace zem
