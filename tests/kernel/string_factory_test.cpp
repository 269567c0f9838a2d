/*
 * Exercises the string objects that the factory makes, in their 8-bit and their UTF-16 form. The
 * `EitherForm` tests run once for each form and pass arguments of the other one, so that mixed
 * operands are covered throughout. `Content` reads a result back in its own form and checks length
 * and capacity on the way. The plain tests after them pin down construction, growth, conversion
 * between forms and the lending of buffers.
 */
#include "tests/support/utf16.h"

#include <yshared/string.h>
#include <yshared/string_factory.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace zem {
namespace {

using test::Utf16;
using Text = smart_ptr<I_String>;

I_StringFactory const& Factory() { return *GetStringFactoryClient(); }
// A length of -1 takes the text up to its terminator; other negative lengths are not the same, as
// -2 gives an empty text further down.
Text Narrow(char const* text) { return Factory().CreateString(text, -1, ""); }
Text Wide(String const& text) { return Factory().CreateString(text.c_str()); }

String Content(Text const& text) {
    // The form decides the accessor, because `GetBufferA` on a UTF-16 text keeps just the low byte
    // of each unit and would spoil the comparison.
    String content = text->get_IsSingleByte() ? String(text->GetBufferA(nullptr)) : String(text->GetBufferU());
    EXPECT_EQ(content.length(), static_cast<int>(text->get_Length()));
    EXPECT_GE(text->get_Capacity(), text->get_Length());
    return content;
}

/// The parameter says whether the string under test is 8-bit. Its arguments are of the other form.
struct EitherForm : testing::TestWithParam<bool> {
    static Text Make(char const* text) { return GetParam() ? Narrow(text) : Wide(text); }
    static Text Other(char const* text) { return GetParam() ? Wide(text) : Narrow(text); }
};

INSTANTIATE_TEST_SUITE_P(StringObject, EitherForm, testing::Bool());

TEST_P(EitherForm, EditsKeepTheForm) {
    // Positions and lengths out of range are clamped. On "abcdef", `Remove(0, 0)` does nothing,
    // `Remove(3, 100)` leaves "abc" and `Remove(-4, 1)` takes the first character, leaving "bc".
    // `Insert(99, ...)` appends. `Truncate(9)` on "abc" returns the length 3, so the outer call
    // cuts to 2. Several rows pass the string to itself, which must work although it is being
    // changed.
    struct {
        char const* before;
        // Calls joined by commas run from left to right, each on the outcome of the one before.
        std::function<void(I_String&)> edit;
        // Replaced text is not searched again, so "aXa" ends as "aaXaa". Decoding is a single pass
        // too: "&amp;lt;" becomes "&lt;" and not "<". Changing case touches ASCII letters alone,
        // with "{" and "[" as the neighbours just past "z" and "Z". The plain conversions of
        // numbers replace "old", while those with `Append` in their name add to it.
        char const* after;
    } const cases[] = {
        {"ab", [](auto& s) { s.Append(Other("cd").get()); }, "abcd"},
        {"ab", [](auto& s) { s.Append(&s); }, "abab"},
        {"", [](auto& s) { s.Append("xyz", 2), s.Append(Utf16(u"u"), 9), s.Append('!'); }, "xyu!"},
        {"abc", [](auto& s) { s.Insert(99, Other("def").get()), s.Insert(1, Other("-").get()); }, "a-bcdef"},
        {"abcdef", [](auto& s) { s.Remove(0, 0), s.Remove(3, 100), s.Remove(-4, 1); }, "bc"},
        {"abc", [](auto& s) { s.Remove(); }, ""},
        {"abc", [](auto& s) { s.SetTo(&s), s.Truncate(s.Truncate(9) - 1); }, "ab"},
        {"aé😀z", [](auto& s) { s.Reverse(); }, "z😀éa"},
        {" \ta b\n", [](auto& s) { s.Trim(); }, "a b"},
        {"  ", [](auto& s) { s.Trim(); }, ""},
        {"aXa", [](auto& s) { s.Replace(Other("a").get(), Other("aa").get()), s.Replace(nullptr, &s); }, "aaXaa"},
        {"aé{", [](auto& s) { s.ToUpper(); }, "Aé{"},
        {"ZÉ[", [](auto& s) { s.ToLower(); }, "zÉ["},
        {"<\"é\"&'>\n", [](auto& s) { s.AddXmlEncoding(); }, "&lt;&quot;é&quot;&amp;'&gt;&#10;"},
        {"&amp;lt;&apos;&#233;&#x1F600;&no;&#;&", [](auto& s) { s.RemoveXmlEncoding(); }, "&lt;'é😀&no;&#;&"},
        {"\"é\\\n\x1F", [](auto& s) { s.AddJsonEncoding(); }, "\\\"é\\\\\\n\\u001f"},
        {"it's", [](auto& s) { s.Escape(); }, "it''s"},
        {"old", [](auto& s) { s.ConvertInt_10(INT_MIN), s.ConvertAndAppendUInt_10(7); }, "-21474836487"},
        {"old", [](auto& s) { s.ConvertUInt_10(UINT_MAX), s.ConvertAndAppendInt_10(-1); }, "4294967295-1"},
        {"old", [](auto& s) { s.ConvertLLong_10(LLONG_MIN); }, "-9223372036854775808"},
        {"old", [](auto& s) { s.ConvertULLong_10(ULLONG_MAX); }, "18446744073709551615"},
        {"old", [](auto& s) { s.ConvertInt_16(-2), s.ConvertAndAppendLLong_10(-3); }, "0xFFFFFFFE-3"},
        {"old", [](auto& s) { s.ConvertLLong_16(0xAB00000000); }, "0xAB00000000"},
        {"old", [](auto& s) { s.ConvertDouble(0.1), s.ConvertAndAppendDouble(-1e300); }, "0.1-1e+300"},
    };
    for (auto const& [before, edit, after] : cases) {
        Text const text = Make(before);
        edit(*text);
        EXPECT_EQ(Content(text), after);
        // An argument of the other form must not turn the string into that form.
        EXPECT_EQ(text->get_IsSingleByte(), GetParam()) << after;
    }
}

TEST_P(EitherForm, PartsAreTakenWithinTheText) {
    Text const text = Make("abcdef");
    // `Mid(4, INT_MAX)` has to give "ef", although adding start and length would overflow an
    // `int`. A negative length or a start past the end gives an empty text.
    std::pair<Text, char const*> const cases[] = {
        {text->Clone(), "abcdef"},  {text->Left(2), "ab"},    {text->Left(-1), ""},          {text->Right(2), "ef"},
        {text->Right(9), "abcdef"}, {text->Mid(2, 3), "cde"}, {text->Mid(4, INT_MAX), "ef"}, {text->Mid(9, 1), ""}};
    for (auto const& [part, expected] : cases) {
        EXPECT_EQ(Content(part), expected);
        EXPECT_EQ(part->get_IsSingleByte(), GetParam());
    }
}

TEST_P(EitherForm, Searches) {
    Text const text = Make("abcabc");
    // Positions count from 0 and -1 means not found. Searching for 'b' from 2 passes over the one
    // at 1 and finds 4; a start of 99 finds nothing.
    EXPECT_EQ((std::vector{text->Find('b'), text->Find('b', 2), text->Find('x'), text->ReverseFind('a'),
                           text->FindOneOf("xc"), text->FindOneOf(Utf16(u"cb")), text->Find(Utf16(u"ca")),
                           text->IndexOf(Other("ab").get(), 1), text->IndexOf(Other("ab").get(), 99)}),
              (std::vector{1, 4, -1, 3, 2, 1, 2, 3, -1}));
    EXPECT_TRUE(text->StartsWith(Other("ab").get()) && text->EndsWith(Other("bc").get()));
    // The suffix tried here has seven characters against six, so it must be refused before any
    // position is worked out from the difference.
    EXPECT_FALSE(text->StartsWith(Other("bc").get()) || text->EndsWith(Other("aabcabc").get()));
}

TEST_P(EitherForm, ComparesInFull) {
    struct {
        char const *left, *right;
        // Results are exactly -1, 0 or 1. "aB" against "Ab" is 1 because 'a' is 0x61 and 'A' 0x41,
        // and 0 once case is ignored.
        int exact, folded;
    } const cases[] = {{"ab", "abc", -1, -1}, {"abc", "ab", 1, 1}, {"a", "", 1, 1},
                       {"", "a", -1, -1},     {"", "", 0, 0},      {"aB", "Ab", 1, 0}};
    for (auto const& [left, right, exact, folded] : cases) {
        SCOPED_TRACE(std::string(left) + " with " + right);
        Text const text = Make(left);
        Text const other = Other(right);
        // The overloads for an object, an 8-bit pointer and a UTF-16 pointer have to agree.
        EXPECT_EQ((std::vector{text->Compare(other.get()), text->Compare(right), text->Compare(other->GetBufferU())}),
                  std::vector(3, exact));
        EXPECT_EQ((std::vector{text->CaseCompare(other.get()), text->CaseCompare(right),
                               text->CaseCompare(other->GetBufferU())}),
                  std::vector(3, folded));
    }
    // The forms differ here: the UTF-16 text equals "ab" within the two units given, while the
    // 8-bit one counts as longer.
    EXPECT_EQ(Make("abc")->Compare(Utf16(u"ab"), 2), GetParam() ? 1 : 0);
    EXPECT_EQ(Make("abc")->Compare(static_cast<char const*>(nullptr)), 1);
}

TEST_P(EitherForm, ParsesTheNumberAtTheStart) {
    EXPECT_EQ(Make(" -12x")->ParseInt(), -12);
    EXPECT_EQ(Make("+4294967295")->ParseUInt(), UINT_MAX);
    // One more than `UINT_MAX` gives 0.
    EXPECT_EQ(Make("4294967296")->ParseUInt(), 0U);
    EXPECT_EQ(Make("-9223372036854775808")->ParseLLong(), LLONG_MIN);
    EXPECT_EQ(Make("18446744073709551615")->ParseULLong(), ULLONG_MAX);
    EXPECT_EQ(Make("1.5e3,")->ParseDouble(), 1500);
    EXPECT_EQ(Make("")->ParseInt(), 0);
}

TEST(StringObject, IsMadeInTheFormThatItIsGiven) {
    Utf16 const abc(u"abc");
    // A length past the terminator stops there, so 10 still gives "abc". Two pointers mark a range
    // that excludes its end: from `abc + 1` to `abc + 3` is "bc".
    std::tuple<Text, char const*, bool> const cases[] = {
        {Factory().CreateString("abc", 10, "any"), "abc", true},
        {Factory().CreateString("abc", -2, "any"), "", true},
        {Factory().CreateString("abc", 2, static_cast<I_Converter*>(nullptr)), "ab", true},
        {Factory().CreateString(2, 'x', 5), "xx", true},
        {Factory().CreateString(nullptr), "", false},
        {Factory().CreateString(abc + 1, abc + 3), "bc", false},
        {Factory().CreateString(abc, 1), "a", false},
    };
    for (auto const& [text, content, isSingleByte] : cases) {
        EXPECT_EQ(Content(text), content);
        EXPECT_EQ(text->get_IsSingleByte(), isSingleByte) << content;
    }
}

TEST(StringObject, GrowsBySixteenAtLeast) {
    Text const wide = Factory().CreateString(10, static_cast<unsigned short>('x'), 5);
    Text const narrow = Factory().CreateString(10, 'x', 5);
    wide->Append("12345");
    narrow->Append("12345");
    // Both get the same numbers and five more characters. The UTF-16 text stays at 10, while the
    // 8-bit one has grown to 26, which is 10 and a step of sixteen.
    EXPECT_EQ(wide->get_Capacity(), 10U);
    EXPECT_EQ(narrow->get_Capacity(), 26U);
}

TEST(StringObject, CrossesFormsBySignExtensionAndLowByte) {
    Text const narrow = Narrow("A\xE9");
    // 0xE9 is negative as a signed `char`, so widening fills the upper byte with ones. The other
    // way, the euro sign U+20AC is cut to 0xAC.
    EXPECT_EQ(narrow->GetBufferU()[1], 0xFFE9);
    EXPECT_EQ((std::vector{narrow->get_CharAt(1), narrow->get_CharAt(2), narrow->get_CharAt(-1)}),
              (std::vector<unsigned short>{0xFFE9, 0, 0}));
    EXPECT_STREQ(Wide("€")->GetBufferA(nullptr), "\xAC");

    // Writing clamps its position where reading gives 0: -3 reaches the first character and 9 the
    // last. The final call, with a 16-bit unit, leaves "xz" as it is.
    narrow->put_CharAt(-3, 'x');
    narrow->put_CharAt(9, 'z');
    narrow->put_CharAt(0, static_cast<unsigned short>('!'));
    EXPECT_EQ(Content(narrow), "xz");
}

TEST(StringObject, LendsABufferWithAllTheRoomThatItClaims) {
    Text const text = Narrow("abc");
    // All 21 units that the capacity reports are written, one more than was asked for, and a
    // terminator must still follow them.
    std::fill_n(text->GetBufferU(20), 21, 'x');
    EXPECT_EQ(text->get_Capacity(), 21U);
    // The text has been lent as UTF-16, so the calls for the 8-bit buffer throw.
    EXPECT_THROW(text->GetBufferOwnershipA(), unsigned int);
    // `EXPECT_THROW` checks the type alone, so the code needs a `catch` of its own.
    try {
        text->ReleaseBufferA(3);
        ADD_FAILURE();
    } catch (unsigned int code) {
        EXPECT_EQ(code, 0x99514U);
    }
    // With -1 the length is found from the terminator, here 21.
    text->ReleaseBufferU(-1);
    EXPECT_EQ(Content(text), std::string(21, 'x'));

    // The caller now owns the array and frees it with `delete[]`; the string is left empty.
    std::unique_ptr<unsigned short[]> const taken(text->GetBufferOwnershipU());
    EXPECT_EQ(taken[21], 0);
    EXPECT_EQ(Content(text), "");
}

} // namespace
} // namespace zem
