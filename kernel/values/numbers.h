#pragma once

#include <yshared/exceptions.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zem {

/// Holds every number of every value type exactly, so that all conversions can pass through it.
using WideNumber = long double;
static_assert(std::numeric_limits<WideNumber>::digits >= 64);

[[noreturn]] void ThrowOutOfRange();

/// The number as a `Target`, without its fraction if that is an integer. Throws when it is out of range.
template <class Target>
Target Narrow(WideNumber number) {
    using Limits = std::numeric_limits<Target>;
    if constexpr (std::is_same_v<Target, bool>) {
        return number != 0;
    } else if constexpr (Limits::is_integer) {
        WideNumber const whole = std::trunc(number);
        if (!(whole >= Limits::min() && whole <= Limits::max())) // Written so, to refuse NaN too.
            ThrowOutOfRange();
        return static_cast<Target>(whole);
    } else {
        auto const narrowed = static_cast<Target>(number);
        if (std::isinf(narrowed) && !std::isinf(number))
            ThrowOutOfRange();
        return narrowed;
    }
}

/// The shortest text that reads back as the same number, whatever the locale.
template <class Number>
std::string NumberText(Number number) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, +number).ptr};
}

/// The text without spaces or a plus sign; "0" in place of an empty one and of "false", and "1" in place of "true".
std::string BareNumber(String const& text);

/// Reads a decimal number, "true" or "false", with any spaces around it. An empty text is 0; any other throws.
/// `Target` is the type that the number is meant for: by way of another it would be rounded twice.
template <class Target>
WideNumber ParseNumber(String const& text) {
    std::string const digits = BareNumber(text);
    auto const readsAs = [&](auto& number) {
        auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        return error == std::errc() && end == digits.data() + digits.size();
    };
    if (std::conditional_t<std::is_floating_point_v<Target>, Target, long long> usual = 0; readsAs(usual))
        return usual;
    if (WideNumber wide = 0; readsAs(wide))
        return wide;
    ThrowBadArgument("The text is not a number.");
}

} // namespace zem
