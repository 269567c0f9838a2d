/*
 * Tests the `String` value class together with the Unicode conversions and digests that work on
 * its text. A `String` holds 8-bit or UTF-16 text, keeps short text inside itself and can read
 * long text in place from a counted owner. The tests follow a text through copies, moves, appends
 * and conversions and check that form, content and terminator survive. `CountedBytes` reports
 * through a flag when the owner is gone, which shows who still holds a reference.
 */
#include "tests/support/counted_bytes.h"

#include <yshared/digest.h>
#include <yshared/exceptions.h>
#include <yshared/string.h>
#include <yshared/unicode.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace zem {
namespace {

using namespace std::string_literals;
using test::CountedBytes;

TEST(String, KeepsItsFormAndConvertsAsUTF8) {
    for (String const& text : {String("é€😀"), String(u"é€😀")}) {
        String const copy = text; // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_STREQ(copy.getBufferA(), "é€😀");
        EXPECT_EQ(String(copy.c_str()).toUTF16(), u"é€😀");
        EXPECT_EQ(copy.isSingleByte(), text.isSingleByte());
        // As UTF-8 the text takes 2 + 3 + 4 = 9 bytes, and as UTF-16 1 + 1 + 2 = 4 units. The form
        // is checked after both conversions, which must not change it.
        EXPECT_EQ(copy.length(), text.isSingleByte() ? 9 : 4);
    }
    EXPECT_FALSE(String(u"ascii").isSingleByte());
}

TEST(String, KeepsZerosAndBytesThatAreNotUTF8) {
    // The `s` suffix keeps the embedded zero; a plain literal would end there.
    std::string const bytes = "a\0\xFF"s;
    String const held{String(bytes)};
    EXPECT_EQ(std::string(held.getBufferA(), held.length()), bytes);
    EXPECT_EQ(held.toUTF8(), "a\0\uFFFD"s); // Out, it is UTF-8 as toUTF16 reads it.
    EXPECT_EQ(String(u"a\0b"s).toUTF16(), u"a\0b"s);
    // Both bytes would be repaired to U+FFFD, so the comparison has to see them as they are held.
    EXPECT_NE(String("\xFE"), String("\xFF"));
}

// A short text lies inside its object, and a longer one outside.
TEST(String, IsWholeAndTerminatedAtEveryLength) {
    for (std::string text = "x"; text.size() < 70; text += 'x')
        for (String held : {String(text), String(ToUTF16(text))}) {
            EXPECT_EQ(held.getBufferA(), text);
            EXPECT_EQ(String(held.c_str()), text);
            // This comes last because it changes `held`. The lengths run from 1 to 69, so in both
            // forms the digit is added to texts inside and outside the object.
            EXPECT_EQ(held.addULLong(7).getBufferA(), text + '7');
        }
}

// A text lies in the object while it and its terminator fit, and the object says so.
TEST(String, SaysWhetherItsTextLiesInItself) {
    for (std::string text; text.size() < 40; text += 'x') {
        // Two bytes are reserved for the terminator even in 8-bit form, so up to 28 bytes of text
        // fit, or 14 UTF-16 units.
        bool const fits = text.size() + 2 <= 30;
        EXPECT_EQ(String(text).isInline(), fits) << text.size();
        EXPECT_EQ(String(text.c_str()).isInline(), fits) << text.size();
        EXPECT_EQ(String(ToUTF16(text)).isInline(), 2 * text.size() + 2 <= 30) << text.size();
        EXPECT_EQ(String(String(text)).isInline(), fits) << text.size();
    }
}

// Past its bound the copy is whole too, and overlapping ranges come out as `memmove` leaves them.
TEST(FewBytes, CopiesEveryLengthAndOverlapsLikeMemmove) {
    // A shift of -3 puts the target before the source and 5 puts it after, so that copying in
    // either direction alone would overwrite bytes still to be read.
    for (std::size_t size = 0; size <= 2 * internal::kFewBytes; ++size)
        for (std::ptrdiff_t const shift : {-3, 0, 5}) {
            std::string expected(4 * internal::kFewBytes, '.');
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<char>('a' + i % 26);
            std::string actual = expected;
            // Starting this far in leaves room for the shift of -3. The furthest byte written lies
            // within the four-fold buffer as long as `kFewBytes` is at least 5.
            std::size_t const from = internal::kFewBytes;
            std::memmove(expected.data() + from + shift, expected.data() + from, size);
            internal::CopyFewBytes(actual.data() + from + shift, actual.data() + from, size);
            EXPECT_EQ(actual, expected) << size << ", " << shift;
        }
}

TEST(String, IsEmptyAndTerminatedWhenMadeOfNothing) {
    // A null pointer wins over its length of 5, and a length of -2 counts as none.
    for (String const& text : {String(), String(static_cast<char const*>(nullptr), 5), String("abc", -2)}) {
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(*text.c_str(), 0);
        EXPECT_STREQ(text.getBufferA(), "");
    }
}

std::string UnitBytes(std::u16string_view units) {
    // The units are taken as they lie in memory, two bytes each, in the machine's own byte order.
    return {reinterpret_cast<char const*>(units.data()), 2 * units.size()};
}

// A long text over bytes that an owner keeps is read in place by the string and its copies, which keep the owner until
// the last of them goes; whatever one of them becomes, the others keep what they read.
TEST(String, ALongTextSharesItsOwnersBytesWhileACopyHoldsThem) {
    // This makes 43 units, or 46 bytes as UTF-8. Either is too long to lie inside the object, so
    // sharing applies.
    std::u16string const wide = u"\u00E9" + std::u16string(40, u'w') + u"\U0001F600";
    std::string const narrow = ToUTF8(wide);
    for (bool const isSingleByte : {true, false}) {
        SCOPED_TRACE(isSingleByte ? "8-bit" : "UTF-16");
        std::atomic<bool> isGone = false;
        auto* const owner = new CountedBytes(isSingleByte ? narrow : UnitBytes(wide), isGone);
        StoredText const text = owner->Text(isSingleByte);
        std::optional<String> shared{String(text, *owner)};
        // Gives up the test's own reference; from here on the strings alone keep the bytes alive.
        owner->Release();
        String copy = *shared;
        EXPECT_FALSE(shared->isInline());
        // Equal addresses prove that nothing was copied.
        EXPECT_EQ(shared->stored().data, text.data);
        EXPECT_EQ(copy.stored().data, text.data);
        EXPECT_EQ(shared->isSingleByte(), isSingleByte);
        EXPECT_EQ(shared->length(), static_cast<int>(text.length));

        EXPECT_EQ(shared->toUTF16(), wide);
        EXPECT_EQ(shared->toUTF8(), narrow);
        // The owner's bytes are not relied on to end in a zero, so `c_str` and `getBufferA` have
        // to supply a terminated text.
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(shared->c_str())), wide);
        EXPECT_EQ(shared->getBufferA(), narrow);
        EXPECT_EQ(copy.compare(String(wide)), 0);
        EXPECT_EQ(String(u"\u00C9").caseCompare(copy), -1);
        EXPECT_EQ(copy.caseCompare(*shared), 0);

        // Appending moves `copy` to a text of its own, which also drops its hold on the owner.
        copy.addULLong(7);
        EXPECT_EQ(copy.toUTF16(), wide + u"7");
        EXPECT_EQ(shared->toUTF16(), wide);
        // The move hands over the reference and leaves the source empty. The assignments below
        // share the bytes again and then take `moved` off them, so `shared` ends as the last
        // holder.
        String moved = std::move(*shared);
        EXPECT_TRUE(shared->isEmpty());
        EXPECT_EQ(moved.stored().data, text.data);
        shared = moved;
        moved = String("other");
        EXPECT_EQ(shared->toUTF8(), narrow);

        EXPECT_FALSE(isGone);
        shared.reset();
        EXPECT_TRUE(isGone);
    }
}

TEST(String, AShortTextIsCopiedAndTakesNoReference) {
    std::atomic<bool> isGone = false;
    auto* const owner = new CountedBytes("short", isGone);
    String const text(owner->Text(true), *owner);
    // The owner goes at once, as the five bytes were copied into the object. The checks that
    // follow would otherwise read freed memory.
    owner->Release();
    EXPECT_TRUE(isGone);
    EXPECT_TRUE(text.isInline());
    EXPECT_STREQ(text.getBufferA(), "short");
}

// The owner's count is atomic and the terminated copy is made once however many threads ask for it at once.
TEST(String, ASharedTextIsCopiedReadAndDroppedOnManyThreads) {
    std::atomic<bool> isGone = false;
    std::string const bytes(1000, 'x');
    auto* const owner = new CountedBytes(bytes, isGone);
    std::optional<String> shared{String(owner->Text(true), *owner)};
    owner->Release();
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&shared, &wrong, &bytes] {
            // Each round raises and lowers the owner's count, while all threads ask the one
            // `shared` object for its terminated copy. The counter of mismatches is atomic because
            // the threads add to it together.
            for (int round = 0; round < 200; ++round) {
                String const copy = *shared;
                if (shared->getBufferA() != bytes || copy.toUTF8() != bytes)
                    ++wrong;
            }
        });
    // Joining must come before `wrong` is judged and `shared` reset, since the threads refer to
    // both.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(isGone);
    shared.reset();
    EXPECT_TRUE(isGone);
}

TEST(String, ComparesWholeTextsAcrossForms) {
    // "_" is 0x5F, above "A" at 0x41 but below "a" at 0x61. The results 1 and -1 therefore show
    // that folding goes to lower case.
    struct {
        String left, right;
        int exact, folded;
    } const cases[] = {{"ab", "abc", -1, -1}, {"", "a", -1, -1},  {u"Name", "name", -1, 0},
                       {"é", u"é", 0, 0},     {"z", "é", -1, -1}, {"_", "A", 1, -1}};
    for (auto const& [left, right, exact, folded] : cases) {
        SCOPED_TRACE(right);
        EXPECT_EQ(left.compare(right), exact);
        // Swapping the sides has to flip the sign.
        EXPECT_EQ(right.compare(left), -exact);
        EXPECT_EQ(left.caseCompare(right), folded);
    }
}

TEST(String, AppendsDigitsToItselfAloneAndToBothItsForms) {
    String const original = u"4";
    String text = original;
    // Asking for the 8-bit form first means that the string may hold it beside its own. Adding the
    // digits must reach both: the next line reads one and `parseUInt` reads the number 4294967295.
    text.getBufferA();
    EXPECT_STREQ(text.addULLong(294967295).getBufferA(), "4294967295");
    EXPECT_EQ(text.parseUInt(), 4294967295U);
    EXPECT_EQ(original, "4");
    EXPECT_EQ(String().addULLong(~0ULL), "18446744073709551615");
}

// Set just in the child process of the death test, so the ordinary end of the program is left
// alone.
bool gExitsThroughAString = false;

// This runs later than the destructor of any static object made since the program was loaded.
[[gnu::destructor]] void ExitThroughAString() {
    if (gExitsThroughAString)
        std::_Exit(static_cast<int>(String(u"4").addULLong(2).parseUInt()));
}

TEST(StringDeathTest, WorksWithoutAnInstalledFactoryAndDuringExit) {
    EXPECT_EXIT((String::sFactory = nullptr, gExitsThroughAString = true, std::exit(0)), testing::ExitedWithCode(42),
                "");
}

TEST(Unicode, EveryCharacterSurvivesTheRoundTrip) {
    // The first and last characters of each UTF-8 length: one byte up to U+007F, two up to U+07FF,
    // three up to U+FFFF and four up to U+10FFFF.
    EXPECT_EQ(ToUTF8(u"\x7F\x80\u07FF\u0800\uFFFF\U00010000\U0010FFFF"),
              "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    std::u32string characters;
    std::u16string units;
    // Surrogates are no characters, so after 0xD7FF the step of 0x801 leads straight to 0xE000.
    for (char32_t character = 0; character <= 0x10FFFF; character += character == 0xD7FF ? 0x801 : 1) {
        characters += character;
        units += ToUTF16(character);
    }
    EXPECT_TRUE(ToUTF32(ToUTF16(ToUTF8(units))) == characters);
}

TEST(Unicode, StopsAtWhatIsNotUTF8OrReplacesIt) {
    // Every row starts with a good "a" and then has something that cannot be converted here. In
    // the lenient result a cut-off sequence that began well, such as E2 82, becomes one U+FFFD,
    // while bytes that can begin nothing, such as C0 AF, become one each.
    struct {
        std::string bytes;
        ConversionResult result;
        std::u16string lenient;
    } const cases[] = {
        {"a\x80z", kSourceIllegal, u"a\uFFFDz"},
        {"a\xC0\xAF", kSourceIllegal, u"a\uFFFD\uFFFD"},
        {"a\xE0\x9F\xBF", kSourceIllegal, u"a\uFFFD\uFFFD\uFFFD"},
        {"a\xED\xA0\x80", kSourceIllegal, u"a\uFFFD\uFFFD\uFFFD"},
        {"a\xF0\x8F", kSourceIllegal, u"a\uFFFD\uFFFD"},
        {"a\xF4\x90", kSourceIllegal, u"a\uFFFD\uFFFD"},
        {"a\xE2\x82z", kSourceIllegal, u"a\uFFFDz"},
        {"a\xE2\x82", kSourceExhausted, u"a\uFFFD"},
        {"a😀", kTargetExhausted, u"a😀"},
    };
    for (auto const& [bytes, result, lenient] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        auto const* const start = reinterpret_cast<unsigned char const*>(bytes.data());
        auto const* source = start;
        // Room for two units: "a" takes one, and the emoji needs two more, which gives
        // `kTargetExhausted`.
        unsigned short units[2];
        unsigned short* target = units;
        EXPECT_EQ(ConvertUTF8toUTF16(&source, start + bytes.size(), &target, units + 2, kStrictConversion), result);
        // Both pointers stop just after the "a": a failing sequence is neither consumed nor
        // written in part.
        EXPECT_EQ(source - start, 1);
        EXPECT_EQ(target - units, 1);
        EXPECT_EQ(ToUTF16(bytes), lenient);
        EXPECT_EQ(String(bytes).toUTF8(), ToUTF8(lenient));
        EXPECT_EQ(xException(1, bytes).what(), "error 0x00001: " + ToUTF8(lenient));
    }
    // A low surrogate before a high one makes no pair, so each is replaced, as is the high one at
    // the end.
    EXPECT_EQ(ToUTF8(std::u16string{0xDC00, 0xD800, 'a', 0xD800}), "\uFFFD\uFFFDa\uFFFD");
    EXPECT_EQ(String(u"a\xD800"s).toUTF8(), "a\uFFFD");
    EXPECT_EQ(RepairedUTF8("\xC3\xA9 \xF0\x9F\x98\x80 \x7F"), "\xC3\xA9 \xF0\x9F\x98\x80 \x7F");

    xException error(1);
    // A summary set later is repaired too, so that `what` stays valid UTF-8.
    error.put_Summary("cut \xE2\x82");
    EXPECT_STREQ(error.what(), "error 0x00001: cut \uFFFD");
}

TEST(Digest, GivesThePublishedValuesForEitherForm) {
    auto const md5 = [](String const& text) {
        // The digits fill 32 places and no terminator is written, so the star in the 33rd must
        // survive.
        std::string digits(33, '*');
        GetMD5(text, reinterpret_cast<unsigned char*>(digits.data()));
        return digits;
    };
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e*");
    EXPECT_EQ(md5(u"abc"), "900150983cd24fb0d6963f7d28e17f72*");
    // UTF-16 text is digested as its UTF-8 bytes, so both forms of a text share one digest.
    EXPECT_EQ(md5(u"é"), md5("\xC3\xA9"));
    EXPECT_NE(md5("\xE9"), md5("\xE8")); // Bytes that are not UTF-8 are digested as they are, not repaired.

    EXPECT_EQ(GetMurMurHash(""), 0U);
    EXPECT_EQ(GetMurMurHash("test"), 0xBA6BD213U);
    EXPECT_EQ(GetMurMurHash(u"Hello, world!"), 0xC0363E43U);
    EXPECT_EQ(GetMurMurHash("The quick brown fox jumps over the lazy dog"), 0x2E4FF723U);
    EXPECT_EQ(GetMurMurHash("\xFF\xFF\xFF\xFF"), 0x76293B50U);
}

} // namespace
} // namespace zem
