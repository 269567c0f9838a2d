// Nothing here starts the library: the hooks must have been filled when it was loaded.

#include "tests/support/thrown.h"
#include "tests/support/utf16.h"

#include <yclient/backpointers.h>
#include <yshared/exceptions.h>
#include <yshared/localizable.h>
#include <yshared/string_factory.h>
#include <yshared/text_hooks.h>

#include <gtest/gtest.h>

#include <future>

namespace zem {
namespace {

using test::Utf16;
using Converter = std::unique_ptr<I_Converter>;

TEST(Routines, CompareWholeTextsOfEitherForm) {
    struct {
        String left, right;
        int exact, folded, firstTwo;
    } const cases[] = {{"abc", "abd", -1, -1, 0}, {"abc", "ab", 1, 1, 0}, {"", "", 0, 0, 0},   {"", "a", -1, -1, -1},
                       {"AB", "ab", -1, 0, -1},   {"€", "z", 1, 1, 1},    {"é", "é", 0, 0, 0}, {"Ł", "š", -1, -1, -1}};
    for (auto const& [left, right, exact, folded, firstTwo] : cases) {
        SCOPED_TRACE(left.toUTF8() + " with " + right.toUTF8());
        auto const *u = left.c_str(), *v = right.c_str();
        auto const *a = left.getBufferA(), *b = right.getBufferA();
        EXPECT_EQ((std::vector{pyu_strcmp_uu(u, v), pyu_strcmp_ua(u, b), pyu_strcmp_au(a, v), pyu_strncmp_uu(u, v, 10),
                               pyu_strcoll_uu(u, -1, v, -1, nullptr), pyu_strcoll_ss(left, right, nullptr)}),
                  std::vector(6, exact));
        EXPECT_EQ((std::vector{pyu_stricmp_uu(u, v), pyu_stricmp_ua(u, b), pyu_stricmp_au(a, v)}),
                  std::vector(3, folded));
        EXPECT_EQ((std::vector{pyu_strncmp_uu(u, v, 2), pyu_strncmp_ua(u, b, 2), pyu_strncmp_au(a, v, 2)}),
                  std::vector(3, firstTwo));
        EXPECT_EQ(pyu_strncmp_uu(u, v, -1), 0);
    }
}

TEST(Routines, HandACollatorLengthsInCodeUnits) {
    struct : I_Collator {
        int compare(unsigned short const*, int left, unsigned short const*, int right, int*) const override {
            return 10 * left + right;
        }
    } collator;
    EXPECT_EQ(pyu_strcoll_ss("é€", u"abc", &collator), 23);
}

TEST(Routines, FindTheFirstOrTheLastUnit) {
    Utf16 const owner(u"abca");
    unsigned short const* const text = owner;
    EXPECT_EQ(pyu_strchr(text, 'a'), text);
    EXPECT_EQ(pyu_strrchr(text, 'a'), text + 3);
    EXPECT_EQ(pyu_strrchr(text, 0), text + pyu_strlen(text));
    EXPECT_EQ(pyu_strchr(text, 'x'), nullptr);
    EXPECT_EQ(pyu_strrchr(nullptr, 0), nullptr);
}

TEST(Routines, WriteNoMoreThanTheyShould) {
    using Target = unsigned short*;
    std::pair<void (*)(Target), std::u16string> const cases[] = {
        {[](Target t) { pyu_strncpy(t, Utf16(u"abc"), 3); }, u"abc..."},
        {[](Target t) { pyu_strncpy(t, Utf16(u"abc"), 5); }, u"abc$.."},
        {[](Target t) { pyu_strncat(pyu_strcpy_uu(t, Utf16(u"a")), Utf16(u"bcd"), 2); }, u"abc$.."},
        {[](Target t) { pyu_strcpy_ua(t, "é€"); }, u"é€$..."},
        {[](Target t) { pyu_a2u("\xE9z", t, -1, true); }, u"\uFFE9z$..."},
        {[](Target t) { pyu_a2u("abc", t, 2, false); }, u"ab...."},
        {[](Target t) { pyu_a2u(nullptr, t, 2, true); }, u"......"},
        {[](Target t) { EXPECT_EQ(pFromDefaultCPToUnicode("abcd", -1, t, 3), 3); }, u"abc..."},
        {[](Target t) { EXPECT_EQ(pyu_strFromWCS(t, 5, L"a😀😀", -1), 3); }, u"a😀$.."},
    };
    for (auto const& [write, expected] : cases) {
        std::vector<unsigned short> target(6, '.');
        write(target.data());
        std::replace(target.begin(), target.end(), u'\0', u'$');
        EXPECT_EQ(String(target.data(), 6), expected);
    }

    char bytes[] = "....";
    pyu_u2a(Utf16(u"€"), bytes, -1, false);
    EXPECT_EQ(pFromUnicodeToDefaultCP(Utf16(u"abc"), -1, bytes + 1, 2), 2);
    EXPECT_STREQ(bytes, "\xAC"
                        "ab.");

    wchar_t wide[3];
    EXPECT_EQ(pyu_strToWCS(wide, 3, Utf16(u"😀ab"), -1), 2);
    EXPECT_STREQ(wide, L"😀a");
}

TEST(Routines, ClassifyAnyNumber) {
    EXPECT_TRUE(pyu_isalpha('z') && pyu_isalpha('A') && pyu_isdigit('0') && pyu_isdigit('9') && pyu_isspace('\r'));
    for (long const other : {-1L, 0L, long{'['}, 0x1'0000'0041L})
        EXPECT_FALSE(pyu_isalpha(other) || pyu_isdigit(other) || pyu_isspace(other)) << other;
    EXPECT_FALSE(pyu_isdigit(0x0660));
    EXPECT_EQ(pyu_toupper('q'), 'Q');
    EXPECT_EQ(pyu_toupper(0x10061), 0x10061);
}

TEST(Routines, TellAByteOrderMark) {
    std::tuple<char const*, int, char const*, int> const cases[] = {{"\xEF\xBB\xBFx", -1, "UTF-8", 3},
                                                                    {"\xFF\xFE\0\0", 4, "UTF-32LE", 4},
                                                                    {"\xFF\xFE\0\0", 3, "UTF-16LE", 2},
                                                                    {"\xEF\xBB", 2, nullptr, 0},
                                                                    {nullptr, 4, nullptr, 0}};
    for (auto const& [bytes, length, name, markLength] : cases) {
        int found = -1;
        EXPECT_STREQ(pyu_detectUnicodeSignature(bytes, length, &found), name);
        EXPECT_EQ(found, markLength);
    }
}

TEST(Converters, OnlyOneSpellingMeansUTF8) {
    std::pair<char const*, String> const cases[] = {{"UTF8", u"é"},
                                                    {"UTF8MB4", u"é"},
                                                    {"UTF-8", u"\uFFC3\uFFA9"},
                                                    {"utf8", u"\uFFC3\uFFA9"},
                                                    {nullptr, u"\uFFC3\uFFA9"}};
    for (auto const& [name, expected] : cases) {
        Converter const converter(internal::pCreateConverter_a(name));
        smart_ptr<I_String> const text = GetStringFactoryClient()->CreateString("é", -1, converter.get());
        EXPECT_EQ(String(text->GetBufferU()), expected);
    }
}

TEST(Converters, UTF8IsStrictAndKeepsToItsCapacity) {
    Converter const converter(internal::pCreateConverter_a("UTF8"));
    struct {
        std::u16string text;
        int capacity, answer, status;
    } const cases[] = {{u"😀", 5, 4, 0}, {u"abcd", 3, 9, 15}, {u"abc", 3, 9, 15}, {{0xD800}, 9, 0, 1}};
    for (auto const& [text, capacity, answer, expectedStatus] : cases) {
        std::vector<char> bytes(capacity);
        int status = -1;
        EXPECT_EQ(converter->fromUChars(bytes.data(), capacity, Utf16(text), -1, &status), answer);
        EXPECT_EQ(status, expectedStatus);
        if (status == 0) {
            EXPECT_STREQ(bytes.data(), "\xF0\x9F\x98\x80");
        }
    }
    EXPECT_EQ(test::ErrorOf<xFeatureError>([&] { return StToUTF16("\xFF", -1, converter.get()); }), 0x2C000U);
}

TEST(Converters, ThePlainOneCutsWhatDoesNotFit) {
    Converter const converter(internal::pCreateConverter_void());
    char bytes[4];
    int status = -1;
    EXPECT_EQ(converter->fromUChars(bytes, 4, Utf16(u"abcd"), -1, &status), 3);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_EQ(status, -1);

    unsigned short units[2];
    unsigned short* target = units;
    char const* source = bytes;
    converter->toUChars(&target, units + 2, &source, bytes + 3, true, &status);
    EXPECT_EQ(String(units, target - units), "ab");
    EXPECT_STREQ(source, "c");
    EXPECT_EQ(status, 15);
}

TEST(Backpointers, CanBeInstalledAgainWhileOtherThreadsUseThem) {
    auto const use = [] {
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(pyu_strlen(String("abc").c_str()), 3);
        return internal::pGetLocalizableSys_Shared();
    };
    auto first = std::async(std::launch::async, use);
    auto second = std::async(std::launch::async, use);
    for (int i = 0; i < 1000; ++i) {
        String::sFactory = nullptr;
        InitBackpointersClient();
    }
    smart_ptr<I_Localizable> const localizable = first.get();
    EXPECT_EQ(second.get(), localizable);
    EXPECT_EQ(internal::pGetLocalizableSys_Exclusive(), localizable);
    EXPECT_EQ(localizable->get_IOConverter()->getMaxCharSize(), 3);
    EXPECT_EQ(String::sFactory, GetStringFactoryClient());
}

} // namespace
} // namespace zem
