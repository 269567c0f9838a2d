/*
 * Turns the spellings that `ParseNumber` accepts into bare digits, and throws for `Narrow`.
 */
#include "kernel/values/numbers.h"

namespace zem {

void ThrowOutOfRange() { ThrowBadArgument("The number is out of range for its type."); }

std::string BareNumber(String const& text) {
    std::string digits = text.toUTF8();
    digits.erase(digits.find_last_not_of(' ') + 1).erase(0, digits.find_first_not_of(' '));
    if (digits.empty() || digits == "false")
        return "0";
    if (digits == "true")
        return "1";
    // `+-5` keeps its plus, so the parse fails instead of reading -5.
    if (digits.starts_with('+') && !digits.starts_with("+-"))
        digits.erase(0, 1);
    return digits;
}

} // namespace zem
