#pragma once

// The plain rules by which the string object and the text routines treat 8-bit and UTF-16 text alike.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <span>
#include <string>

namespace zem {

/// A byte is sign-extended to a code unit, and a code unit keeps its low byte. So a byte survives the round trip.
template <class To, class From>
constexpr To UnitAs(From unit) {
    if constexpr (sizeof(From) == 1)
        return static_cast<To>(static_cast<signed char>(unit));
    else
        return static_cast<To>(unit);
}

template <class To, class Text>
To* CopyUnits(Text const& text, To* target) {
    return std::transform(text.begin(), text.end(), target, [](auto unit) { return UnitAs<To>(unit); });
}

template <class Text>
std::u16string Widened(Text const& text) {
    std::u16string units(text.size(), 0);
    CopyUnits(text, units.data());
    return units;
}

/// The units before the terminator, and at most `limit` of them unless that is -1. Empty for a null text.
template <class Unit>
std::span<Unit const> UpToTerminator(Unit const* text, int limit = -1) {
    std::ptrdiff_t length = 0;
    while (text && (limit == -1 || length < limit) && text[length] != 0)
        ++length;
    return {text, static_cast<std::size_t>(length)};
}

/// Exactly `length` units, zeros included; -1 measures. Empty for a null text.
template <class Unit>
std::span<Unit const> Counted(Unit const* text, int length) {
    return text && length >= 0 ? std::span(text, length) : UpToTerminator(text, length);
}

constexpr char16_t SameCase(char16_t unit) { return unit; }
constexpr char16_t AsciiLower(char16_t unit) { return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit; }
constexpr char16_t AsciiUpper(char16_t unit) { return unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit; }

/// -1, 0 or 1, by unsigned code units; a text comes before any longer one that it begins.
template <class Left, class Right>
int CompareUnits(Left const& left, Right const& right, char16_t (*fold)(char16_t) = SameCase) {
    auto const order = std::lexicographical_compare_three_way(
        left.begin(), left.end(), right.begin(), right.end(),
        [fold](auto a, auto b) { return fold(UnitAs<char16_t>(a)) <=> fold(UnitAs<char16_t>(b)); });
    return std::is_lt(order) ? -1 : static_cast<int>(std::is_gt(order));
}

} // namespace zem
