#pragma once

#include <yshared/export.h>

namespace zem {

/// The order of a date's parts. Any other value from the server travels unchanged and is read as `kYearMonthDay`.
enum class EDateFormat : short { kYearMonthDay = 0, kDayMonthYear = 1, kMonthDayYear = 2 };

/// How dates and times are written as text. The default gives "2001-02-03 04:05:06".
struct DTFormat {
    unsigned short dateSep = '-';
    unsigned short timeSep = ':';
    EDateFormat dateFormat = EDateFormat::kYearMonthDay;
    unsigned int firstReserved = 0; ///< Only carried, and only its low 16 bits.

    /// A two-digit year below the bound lies in `century2`, any other in `century1`.
    unsigned short centuryBound = 20;
    unsigned int century1 = 1900;
    unsigned int century2 = 2000;

    int lastReserved = 32; ///< Only carried.

    bool operator==(DTFormat const&) const = default;
};

/// Sets the order and the two separators from the C library's current locale, and leaves the rest.
YSHARED_API void GetCurrentDateTimeFormat(DTFormat& format);

} // namespace zem
