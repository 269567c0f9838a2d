/*
 * Converts dates and times between numbers and text. A Date counts days from 1970-01-01, a Time
 * counts milliseconds, and a DateTime counts milliseconds from the start of 1970-01-01. Writing
 * splits a DateTime into its day and time of day and formats each. Reading consumes the text from
 * the front, so the date must be read before the time, and whatever is left at the end makes the
 * text invalid.
 */
#include "kernel/values/date_text.h"

#include <yshared/enums.h>
#include <yshared/unicode.h>

#include <array>
#include <chrono>
#include <langinfo.h>

namespace zem {
namespace {

// The calendar repeats after 400 years. That brings every date within the 16-bit years of <chrono>.
constexpr long long kYearsPerEra = 400;
// 400 years of 365 days plus 97 leap days: 146,000 + 97.
constexpr long long kDaysPerEra = 146'097;

enum EDatePart { kYear, kMonth, kDay };

// Callers use the entries as indexes: DateText to pick the part to write next, the reader to pick
// the slot for the part just read.
std::array<EDatePart, 3> PartsInOrder(EDateFormat format) {
    switch (format) {
    case EDateFormat::kDayMonthYear: return {kDay, kMonth, kYear};
    case EDateFormat::kMonthDayYear: return {kMonth, kDay, kYear};
    default: return {kYear, kMonth, kDay};
    }
}

long long TimeOfDay(long long dateTime) {
    // The remainder keeps the sign of the dividend, so a moment before 1970 needs the addition: -1
    // gives 86,399,999, the last millisecond of a day.
    return (dateTime % kMillisecondsPerDay + kMillisecondsPerDay) % kMillisecondsPerDay;
}

long long DayOf(long long dateTime) {
    // Rounds down instead of towards zero, to agree with TimeOfDay: -1 belongs to day -1, not to
    // day 0.
    return dateTime / kMillisecondsPerDay - (dateTime % kMillisecondsPerDay < 0 ? 1 : 0);
}

std::u16string Padded(long long number, std::size_t width) {
    std::string digits = NumberText(std::abs(number));
    // The min keeps the unsigned subtraction from wrapping when there are more digits than the
    // width. The sign comes on top of the width: -5 at width 4 gives "-0005".
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return ToUTF16(number < 0 ? '-' + digits : digits);
}

std::u16string DateText(long long days, DTFormat const& format) {
    // Only the remainder goes through <chrono>, and whole eras come back as years: day 146,097
    // leaves remainder 0, which is 1970, and 1 * 400 makes it 2370.
    std::chrono::year_month_day const date{std::chrono::sys_days(std::chrono::days(days % kDaysPerEra))};
    std::u16string const parts[] = {Padded(int(date.year()) + days / kDaysPerEra * kYearsPerEra, 4),
                                    Padded(unsigned(date.month()), 2), Padded(unsigned(date.day()), 2)};
    auto const [first, second, third] = PartsInOrder(format.dateFormat);
    char16_t const separator = format.dateSep;
    return parts[first] + separator + parts[second] + separator + parts[third];
}

std::u16string TimeText(long long milliseconds, DTFormat const& format) {
    // Hours are not wrapped at 24, so a duration of 90,000,000 ms is written with 25 hours.
    long long const seconds = milliseconds / 1000;
    char16_t const separator = format.timeSep;
    std::u16string text =
        Padded(seconds / 3600, 2) + separator + Padded(seconds / 60 % 60, 2) + separator + Padded(seconds % 60, 2);
    if (milliseconds % 1000 != 0)
        text += u'.' + Padded(milliseconds % 1000, 3);
    return text;
}

// Each call continues where the last one stopped. The reader only views the text, so the string
// must outlive it.
class DateTimeReader {
public:
    explicit DateTimeReader(std::u16string_view text) : mRest(text) {}

    bool AtEnd() const { return mRest.empty(); }

    static void Require(bool condition) {
        if (!condition)
            ThrowBadArgument("The text is not a valid date or time.");
    }

    long long Date(DTFormat const& format) {
        Part const read[] = {Next(), Next(), Next()};
        // The count of digits decides, not the number, so "0012-05-06" also starts with its year.
        auto const order = PartsInOrder(read[0].digits > 2 ? EDateFormat::kYearMonthDay : format.dateFormat);
        Part parts[3];
        for (std::size_t i = 0; i != order.size(); ++i)
            parts[order[i]] = read[i];

        long long year = parts[kYear].number;
        // With a centuryBound of 30, the year 29 gets century2 and 30 gets century1. A year
        // written "0029" has four digits and stays 29.
        if (parts[kYear].digits <= 2)
            year += year < format.centuryBound ? format.century2 : format.century1;
        // The reduced year has the same leap days as the full one: 2024 becomes 24, and the 5 eras
        // taken off return below as 5 * 146,097 days.
        std::chrono::year_month_day const date{std::chrono::year(static_cast<int>(year % kYearsPerEra)),
                                               std::chrono::month(Below(13, parts[kMonth])),
                                               std::chrono::day(Below(32, parts[kDay]))};
        // Below checks each part alone; this rejects month 0, day 0 and days the month lacks, such
        // as 31 April.
        Require(date.ok());
        return std::chrono::sys_days(date).time_since_epoch().count() + year / kYearsPerEra * kDaysPerEra;
    }

    long long Time(long long hourLimit) {
        long long const hours = Below(hourLimit, Next());
        long long const minutes = Below(60, Next());
        long long const seconds = AtEnd() ? 0 : Below(60, Next());
        Part fraction = AtEnd() ? Part() : Next();
        // The fraction is scaled to milliseconds: ".5" goes from 5 over 50 to 500. A fourth digit
        // is refused, not dropped.
        Require(fraction.digits <= 3);
        for (; fraction.digits < 3; ++fraction.digits)
            fraction.number *= 10;
        return ((hours * 60 + minutes) * 60 + seconds) * 1000 + Below(1000, fraction);
    }

private:
    struct Part {
        long long number = 0;
        int digits = 0;
    };

    static unsigned int Below(long long limit, Part part) {
        // Checked before the cast, which would turn a negative number into a large unsigned one.
        Require(part.number >= 0 && part.number < limit);
        return static_cast<unsigned int>(part.number);
    }

    // One number and the separator after it.
    Part Next() {
        // Leading zeros count too. Nine digits keep the number below 10^9, so even hours turned
        // into milliseconds fit a long long.
        constexpr int kMostDigits = 9;
        // A minus is a sign only at the start of a part. After a number it is the separator, so
        // "2024--5" gives 2024 and -5.
        bool const isNegative = mRest.starts_with(u'-');
        mRest.remove_prefix(isNegative ? 1 : 0);
        Part part;
        for (; !AtEnd() && mRest.front() >= u'0' && mRest.front() <= u'9'; mRest.remove_prefix(1)) {
            Require(++part.digits <= kMostDigits);
            part.number = part.number * 10 + (mRest.front() - u'0');
        }
        // Refuses a part without digits and a separator with nothing after it: "12:" fails, "12"
        // does not.
        Require(part.digits != 0 && mRest.size() != 1);
        mRest.remove_prefix(AtEnd() ? 0 : 1);
        return {isNegative ? -part.number : part.number, part.digits};
    }

    std::u16string_view mRest;
};

// What follows the first conversion of a pattern for `strftime`, such as "%d.%m.%Y".
void TakeSeparator(std::string_view pattern, unsigned short& separator) {
    // If there is no printable ASCII character at this place, the separator keeps its previous
    // value.
    if (pattern.size() > 2 && pattern[2] != '%' && pattern[2] >= ' ' && pattern[2] <= '~')
        separator = static_cast<unsigned char>(pattern[2]);
}

} // namespace

String DateTimeText(unsigned int type, long long number, DTFormat const& format) {
    if (type == kDateTimeType)
        return DateText(DayOf(number), format) + u' ' + TimeText(TimeOfDay(number), format);
    return type == kDateType ? DateText(number, format) : TimeText(number, format);
}

WideNumber ParseDateTime(unsigned int type, String const& text, DTFormat const& format) {
    std::u16string const units = text.toUTF16();
    DateTimeReader reader(units);
    // A Time may be a duration, so only its cell limits its hours.
    WideNumber number = type == kTimeType ? reader.Time(std::numeric_limits<int>::max()) : reader.Date(format);
    // The date has already consumed the separator before the time, so the reader stands at the
    // hours or at the end. A missing time means midnight.
    if (type == kDateTimeType)
        number = number * kMillisecondsPerDay + (reader.AtEnd() ? 0 : reader.Time(24));
    DateTimeReader::Require(reader.AtEnd());
    return number;
}

WideNumber ConvertDateTime(WideNumber number, unsigned int fromType, unsigned int toType) {
    if (fromType == kDateType && toType == kDateTimeType)
        return number * kMillisecondsPerDay;
    if (fromType == kDateTimeType && toType == kDateType)
        return DayOf(static_cast<long long>(number));
    if (fromType == kDateTimeType && toType == kTimeType)
        return TimeOfDay(static_cast<long long>(number));
    return number;
}

void GetCurrentDateTimeFormat(DTFormat& format) {
    std::string_view const datePattern = nl_langinfo(D_FMT);
    if (datePattern.starts_with("%d") || datePattern.starts_with("%e"))
        format.dateFormat = EDateFormat::kDayMonthYear;
    else if (datePattern.starts_with("%m"))
        format.dateFormat = EDateFormat::kMonthDayYear;
    else
        format.dateFormat = EDateFormat::kYearMonthDay;
    // The date pattern is used up before nl_langinfo is called again, since a later call may
    // overwrite the text it points to.
    TakeSeparator(datePattern, format.dateSep);
    TakeSeparator(nl_langinfo(T_FMT), format.timeSep);
}

} // namespace zem
