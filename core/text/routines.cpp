#include "core/text/routines.h"

#include "kernel/text/code_units.h"

#include <yshared/unicode.h>

#include <climits>
#include <cwctype>

namespace zem {
namespace {

constexpr long kLastAscii = 0x7F;
constexpr long kLastCodePoint = 0x10FFFF;

bool IsAscii(long character) { return character >= 0 && character <= kLastAscii; }
bool IsBeyondAscii(long character) { return character > kLastAscii && character <= kLastCodePoint; }

std::span<unsigned short const> First(unsigned short const* text, int count) {
    return UpToTerminator(text, std::max(count, 0));
}

std::span<unsigned short const> WithTerminator(unsigned short const* text) {
    return {text, text ? UpToTerminator(text).size() + 1 : 0};
}

/// Copies as many units as fit, and answers how many.
template <class From, class To>
int CopyCut(From const* source, int length, To* target, int capacity) {
    auto const text = Counted(source, length);
    return CopyUnits(text.first(std::min<std::size_t>(text.size(), std::max(capacity, 0))), target) - target;
}

template <class From, class To>
void CopyWhole(From const* source, To* target, int length, bool terminate) {
    int const written = CopyCut(source, length, target, INT_MAX);
    if (source && terminate)
        target[written] = 0;
}

} // namespace

char const* yu_detectUnicodeSignature_wchar(char const* bytes, int length, int* markLength) {
    using namespace std::string_view_literals;
    // The little-endian mark of UTF-32 begins with that of UTF-16, so it is tried first.
    constexpr std::pair<std::string_view, char const*> kMarks[] = {
        {"\xEF\xBB\xBF"sv, "UTF-8"}, {"\0\0\xFE\xFF"sv, "UTF-32BE"}, {"\xFF\xFE\0\0"sv, "UTF-32LE"},
        {"\xFE\xFF"sv, "UTF-16BE"},  {"\xFF\xFE"sv, "UTF-16LE"},     {""sv, nullptr}};
    std::string_view const text(bytes, Counted(bytes, length).size());
    auto const* const found =
        std::find_if(kMarks, std::end(kMarks), [&](auto const& mark) { return text.starts_with(mark.first); });
    if (markLength)
        *markLength = static_cast<int>(found->first.size());
    return found->second;
}

bool yu_isalpha_wchar(long character) {
    long const upper = yu_toupper(character);
    return IsBeyondAscii(character) ? std::iswalpha(character) != 0 : upper >= 'A' && upper <= 'Z';
}

bool yu_isdigit_wchar(long character) { return character >= '0' && character <= '9'; }

bool yu_isspace_wchar(long character) {
    return IsBeyondAscii(character) ? std::iswspace(character) != 0
                                    : character == ' ' || (character >= '\t' && character <= '\r');
}

long yu_toupper(long character) { return IsAscii(character) ? AsciiUpper(character) : character; }

int yu_strlen_wchar(unsigned short const* text) { return static_cast<int>(UpToTerminator(text).size()); }

unsigned short const* yu_strchr_wchar(unsigned short const* text, unsigned short unit) {
    auto const units = WithTerminator(text);
    auto const found = std::find(units.begin(), units.end(), unit);
    return found == units.end() ? nullptr : &*found;
}

unsigned short const* yu_strrchr_wchar(unsigned short const* text, unsigned short unit) {
    auto const units = WithTerminator(text);
    auto const found = std::find(units.rbegin(), units.rend(), unit);
    return found == units.rend() ? nullptr : &*found;
}

int yu_strcmp_uu_wchar(unsigned short const* left, unsigned short const* right) {
    return CompareUnits(UpToTerminator(left), UpToTerminator(right));
}

int yu_strcmp_ua_wchar(unsigned short const* left, char const* right) {
    return yu_strcmp_uu_wchar(left, StToUTF16(right).c_str());
}

int yu_strcmp_au_wchar(char const* left, unsigned short const* right) {
    return yu_strcmp_uu_wchar(StToUTF16(left).c_str(), right);
}

int yu_stricmp_uu_wchar(unsigned short const* left, unsigned short const* right) {
    return CompareUnits(UpToTerminator(left), UpToTerminator(right), AsciiLower);
}

int yu_stricmp_ua_wchar(unsigned short const* left, char const* right) {
    return yu_stricmp_uu_wchar(left, StToUTF16(right).c_str());
}

int yu_stricmp_au_wchar(char const* left, unsigned short const* right) {
    return yu_stricmp_uu_wchar(StToUTF16(left).c_str(), right);
}

int yu_strncmp_uu_wchar(unsigned short const* left, unsigned short const* right, int count) {
    return CompareUnits(First(left, count), First(right, count));
}

int yu_strncmp_ua_wchar(unsigned short const* left, char const* right, int count) {
    return yu_strncmp_uu_wchar(left, StToUTF16(right).c_str(), count);
}

int yu_strncmp_au_wchar(char const* left, unsigned short const* right, int count) {
    return yu_strncmp_uu_wchar(StToUTF16(left).c_str(), right, count);
}

int yu_strcoll_uu_wchar(unsigned short const* left, int leftLength, unsigned short const* right, int rightLength,
                        I_Collator* collator) {
    int status = kTextOK;
    return collator ? collator->compare(left, leftLength, right, rightLength, &status)
                    : CompareUnits(Counted(left, leftLength), Counted(right, rightLength));
}

int yu_strcoll_ss_wchar(String const& left, String const& right, I_Collator* collator) {
    // The length of an 8-bit String counts bytes, not the units that the collator is given.
    String const wideLeft = left.toUTF16();
    String const wideRight = right.toUTF16();
    return yu_strcoll_uu_wchar(wideLeft.c_str(), wideLeft.length(), wideRight.c_str(), wideRight.length(), collator);
}

unsigned short* yu_strcpy_uu_wchar(unsigned short* target, unsigned short const* source) {
    return yu_strncpy_wchar(target, source, INT_MAX);
}

unsigned short* yu_strcpy_ua_wchar(unsigned short* target, char const* source) {
    return yu_strcpy_uu_wchar(target, StToUTF16(source).c_str());
}

unsigned short* yu_strncpy_wchar(unsigned short* target, unsigned short const* source, int count) {
    unsigned short* const end = CopyUnits(First(source, count), target);
    if (end - target < count)
        *end = 0;
    return target;
}

unsigned short* yu_strncat_wchar(unsigned short* target, unsigned short const* source, int count) {
    *CopyUnits(First(source, count), target + yu_strlen_wchar(target)) = 0;
    return target;
}

void yu_u2a_wchar(unsigned short const* source, char* target, int length, bool terminate) {
    CopyWhole(source, target, length, terminate);
}

void yu_a2u_wchar(char const* source, unsigned short* target, int length, bool terminate) {
    CopyWhole(source, target, length, terminate);
}

int yu_FromUnicodeToDefaultCP_wchar(unsigned short const* source, int length, char* target, int capacity) {
    return CopyCut(source, length, target, capacity);
}

int yu_FromDefaultCPToUnicode_wchar(char const* source, int length, unsigned short* target, int capacity) {
    return CopyCut(source, length, target, capacity);
}

int yu_strFromWCS_wchar(unsigned short* target, int capacity, wchar_t const* source, int length) {
    if (capacity < 1)
        return 0;
    unsigned short* end = target;
    for (wchar_t const character : Counted(source, length)) {
        std::u16string const units = ToUTF16(static_cast<char32_t>(character));
        if (end - target + std::ssize(units) >= capacity)
            break;
        end = CopyUnits(units, end);
    }
    *end = 0;
    return end - target;
}

int yu_strToWCS_wchar(wchar_t* target, int capacity, unsigned short const* source, int length) {
    if (capacity < 1)
        return 0;
    std::u32string const characters = ToUTF32(Widened(Counted(source, length)));
    int const written = CopyCut(characters.data(), static_cast<int>(characters.size()), target, capacity - 1);
    target[written] = 0;
    return written;
}

} // namespace zem
