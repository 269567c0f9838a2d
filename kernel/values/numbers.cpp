#include "kernel/values/numbers.h"

namespace zem {
namespace {

template <class Number>
bool ParseWhole(std::string_view text, WideNumber& result) {
    Number number{};
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    result = number;
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

void ThrowOutOfRange() { ThrowBadArgument("The number is out of range for its type."); }

WideNumber ParseNumber(String const& text) {
    std::string const whole = text.toUTF8();
    std::size_t const first = whole.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    std::string_view digits = std::string_view(whole).substr(first, whole.find_last_not_of(' ') + 1 - first);
    if (digits == "true" || digits == "false")
        return digits == "true";
    if (digits.starts_with('+') && !digits.starts_with("+-"))
        digits.remove_prefix(1);

    // The integers come first, because a double does not hold all of them.
    WideNumber number = 0;
    if (!ParseWhole<long long>(digits, number) && !ParseWhole<unsigned long long>(digits, number) &&
        !ParseWhole<double>(digits, number))
        ThrowBadArgument("The text is not a number.");
    return number;
}

} // namespace zem
