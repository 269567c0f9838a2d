#include "core/text/converters.h"

#include "core/text/routines.h"
#include "kernel/text/code_units.h"

#include <yshared/unicode.h>

#include <climits>

namespace zem {
namespace {

void Report(int* status, ETextStatus value) {
    if (status)
        *status = value;
}

class NamelessConverter : public I_Converter {
public:
    String get_Encoding() const override { return {}; }
    bool get_IsSingleByte() const override { return false; }
    int getType() const override { return -1; }
};

class Converter_wchar final : public NamelessConverter {
public:
    int getMaxCharSize() const override { return 3; }

    int fromUChars(char* target, int capacity, unsigned short const* source, int length, int*) const override {
        return Convert(yu_FromUnicodeToDefaultCP_wchar, target, capacity, source, length);
    }

    int toUChars(unsigned short* target, int capacity, char const* source, int length, int*) const override {
        return Convert(yu_FromDefaultCPToUnicode_wchar, target, capacity, source, length);
    }

    void toUChars(unsigned short** target, unsigned short const* targetEnd, char const** source, char const* sourceEnd,
                  bool, int* status) const override {
        int const count = yu_FromDefaultCPToUnicode_wchar(*source, sourceEnd - *source, *target, targetEnd - *target);
        *target += count;
        *source += count;
        Report(status, *source == sourceEnd ? kTextOK : kTextOverflow);
    }

private:
    template <class Routine, class To, class From>
    static int Convert(Routine routine, To* target, int capacity, From const* source, int length) {
        if (!target || capacity < 1)
            return 0;
        int const written = routine(source, length, target, capacity - 1);
        target[written] = 0;
        return written;
    }
};

class Converter_UTF8 final : public NamelessConverter {
public:
    int getMaxCharSize() const override { return 5; }

    /// When the text does not fit, answers a larger capacity to try.
    int fromUChars(char* target, int capacity, unsigned short const* source, int length, int* status) const override {
        if (!target || !source)
            return 0;
        auto const [result, written] =
            Convert(ConvertUTF16toUTF8, reinterpret_cast<unsigned char*>(target), capacity, source, length);
        Report(status, result == kConversionOK ? kTextOK : result == kTargetExhausted ? kTextOverflow : kTextFailed);
        return result == kTargetExhausted ? 3 * std::clamp(capacity, 0, INT_MAX / 3) : written;
    }

    int toUChars(unsigned short* target, int capacity, char const* source, int length, int* status) const override {
        if (!target || !source)
            return 0;
        auto const [result, written] =
            Convert(ConvertUTF8toUTF16, target, capacity, reinterpret_cast<unsigned char const*>(source), length);
        Report(status, result == kConversionOK ? kTextOK : kTextFailed);
        return written;
    }

    /// Not offered: a character may span two pieces, and the converter keeps no state.
    void toUChars(unsigned short**, unsigned short const*, char const**, char const*, bool,
                  int* status) const override {
        Report(status, kTextFailed);
    }

private:
    template <class Routine, class To, class From>
    static std::pair<ConversionResult, int> Convert(Routine routine, To* target, int capacity, From const* source,
                                                    int length) {
        if (capacity < 1)
            return {kTargetExhausted, 0};
        To* end = target;
        From const* const sourceEnd = source + Counted(source, length).size();
        ConversionResult const result = routine(&source, sourceEnd, &end, target + capacity - 1, kStrictConversion);
        *end = 0;
        return {result, result == kConversionOK ? end - target : 0};
    }
};

class Locale_wchar final : public I_Locale {
public:
    char const* getName() const override { return nullptr; }
    I_Collator* CreateCollator() const override { return nullptr; }
    int strToLower(unsigned short*, int, unsigned short const*, int, int*) const override { return 0; }
    int strToUpper(unsigned short*, int, unsigned short const*, int, int*) const override { return 0; }
    void* getImp() const override { return nullptr; }
};

} // namespace

I_Converter* CreateConverter_void_client() { return new Converter_wchar; }

I_Converter* CreateConverter_a_client(char const* encoding) {
    bool const isUTF8 = encoding && std::string_view(encoding).starts_with("UTF8");
    return isUTF8 ? new Converter_UTF8 : CreateConverter_void_client();
}

I_Locale* CreateLocale_client(char const*) { return new Locale_wchar; }

} // namespace zem
