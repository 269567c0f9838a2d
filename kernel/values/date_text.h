#pragma once

// Here `type` is `kDateType`, `kTimeType` or `kDateTimeType`, and a number is what a value of that type holds.

#include "kernel/values/numbers.h"

#include <yshared/date_time.h>

namespace zem {

constexpr long long kMillisecondsPerDay = 86'400'000;

String DateTimeText(unsigned int type, long long number, DTFormat const& format);

/// Any character but a digit separates the parts. A date that starts with a long year is read as year, month and day
/// in every format. Seconds and their fraction, and the whole time of a DateTime, may be left out. Throws for a text
/// that is none of these or names a day that does not exist.
WideNumber ParseDateTime(unsigned int type, String const& text, DTFormat const& format);

/// Turns a Date into a DateTime, and a DateTime into its Date or its Time. Any other pair of types keeps the number.
WideNumber ConvertDateTime(WideNumber number, unsigned int fromType, unsigned int toType);

} // namespace zem
