/*
 * Pins how values behave in memory, whatever their type: which conversions succeed, what a null
 * hides, how dates are parsed and shown, and how values compare, clone and move to and from index
 * bytes. Most tests create a value through the factory, put a text or number in and look at it
 * through another getter or type. A second group follows the text buffer itself, comparing
 * addresses to see when a text read from a value shares its room, when it is copied and who keeps
 * a lender alive.
 */
#include "kernel/values/lent_text.h"
#include "tests/support/counted_bytes.h"
#include "tests/support/thrown.h"

#include <gtest/gtest.h>

#include <yshared/value_factory.h>

#include <cmath>
#include <cstring>
#include <optional>

using namespace zem;
using namespace test;
using internal::CreateValue;

namespace {

// Creates a nullable value with the given date format and fills it from text, so a text that the
// type cannot take throws from here and not from the caller's next step.
smart_ptr<I_Value> Parsed(unsigned int type, String const& text, DTFormat const& format = {}) {
    auto value = CreateValue(type, internal::kNullable, nullptr, &format);
    value->put_String(text);
    return value;
}

template <class Action>
bool IsRefused(Action action) {
    // The code is compared too, so an xFeatureError raised for some other reason does not pass as
    // a refused conversion.
    return ErrorOf<xFeatureError>(action) == 0x0A501;
}

TEST(Value, AssignConvertsOrRefusesAndThenChangesNothing) {
    // Rounding to a nearer float or underflow to 0 is accepted, but overflow and a fraction lost
    // to an integer are refused. Dropping the time of a date-time is accepted. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so going by way of one would give ...992.
    struct {
        unsigned int from;
        char const* text;
        unsigned int to;
        char const* expected; // Null when it is refused.
    } const cases[] = {
        {kULLongType, "18446744073709551615", kStringType, "18446744073709551615"},
        {kULLongType, "9223372036854775808", kLLongType, nullptr},
        {kLLongType, "9007199254740993", kULLongType, "9007199254740993"},
        {kLongType, "-1", kULongType, nullptr},
        {kLongType, "256", kByteType, nullptr},
        {kLongType, "256", kBooleanType, "1"},
        {kDoubleType, "3", kShortType, "3"},
        {kDoubleType, "2.5", kLongType, nullptr},
        {kDoubleType, "nan", kLongType, nullptr},
        {kDoubleType, "1e39", kFloatType, nullptr},
        {kDoubleType, "0.1", kFloatType, "0.1"},
        {kStringType, " +42 ", kLongType, "42"},
        {kStringType, "true", kBooleanType, "1"},
        {kStringType, "42x", kLongType, nullptr},
        {kStringType, "1e999", kDoubleType, nullptr},
        {kStringType, "1e-50", kFloatType, "0"},
        {kStringType, "7.038531e-26", kFloatType, "7.038531e-26"}, // By way of a double it would be rounded twice.
        {kStringType, "-9223372036854775809", kLLongType, nullptr},
        {kStringType, "9007199254740993.0", kLLongType, "9007199254740993"},
        {kStringType, "\xC3\xA9", kVarBinaryType, "\xC3\xA9"},
        {kVarBinaryType, "\xFF\xFE", kBlobType, "\xFF\xFE"},
        {kDateType, "1969-07-20", kDateTimeType, "1969-07-20 00:00:00"},
        {kDateTimeType, "1969-07-20T20:17:40.5", kDateType, "1969-07-20"},
        {kDateTimeType, "1969-07-20T20:17:40.5", kTimeType, "20:17:40.500"},
        {kFloatType, "0.1", kVariantType, "0.1"},
        {kVariantType, "7", kLongType, "7"},
        {kLongType, "7", kArrayType, nullptr},
        {kLongType, "7", kCompoundType, nullptr},
    };
    for (auto const& [from, text, to, expected] : cases) {
        SCOPED_TRACE(TypeCode2String(from).toUTF8() + ' ' + text + " to " + TypeCode2String(to).toUTF8());
        auto const source = Parsed(from, text);
        auto const target = CreateValue(to);
        EXPECT_EQ(IsRefused([&] { target->Assign(source); }), !expected);
        // The target is new and therefore null. That it is still null after a refusal shows that
        // the failed Assign left it alone.
        EXPECT_EQ(target->get_IsNull(), !expected);
        // In a refused row this compares the text with a null pointer, which the text of a null
        // value has to equal.
        EXPECT_EQ(target->get_String(), expected);
    }
}

TEST(Value, GettersDropAFractionButNeverWrapAround) {
    // The fraction is cut toward zero; rounding down would give -3.
    EXPECT_EQ(CreateValueDouble(-2.9)->get_Long(), -2);
    EXPECT_EQ(CreateValueString("2.5")->get_Double(), 2.5);
    // The digits before the point have to be read as an integer: 2^53 + 1 would lose its last 1 in
    // a double.
    EXPECT_EQ(Parsed(kVariantType, "9007199254740993.5")->get_LLong(), 9007199254740993);
    EXPECT_TRUE(IsRefused([] { CreateValueString("-9223372036854775809")->get_LLong(); }));
    EXPECT_TRUE(IsRefused([] { CreateValueLong(70000)->get_Short(); }));
    // 2^63 is one more than the largest LLong, and converting it with a plain cast would be
    // undefined in C++.
    EXPECT_TRUE(IsRefused([] { CreateValueDouble(0x1p63)->get_LLong(); }));
    EXPECT_TRUE(IsRefused([] { CreateValueByte(255)->Increment(); }));

    for (unsigned int const type : {kLongType, kStringType, kVariantType}) {
        auto const value = CreateValue(type);
        // Starting from 9 makes the result one digit longer, so a text that is incremented has to
        // be treated as a number and grow.
        value->put_Long(9);
        value->Increment();
        EXPECT_EQ(value->get_String(), "10");
    }
}

TEST(Value, NullKeepsTheContentUnlessTheValueCannotBeNull) {
    auto const nullable = CreateValueLong(7);
    nullable->Assign(nullptr);
    EXPECT_TRUE(nullable->get_IsNull());
    EXPECT_EQ(nullable->get_String(), "");
    // Taking the null away brings the 7 back, because Assign from a null pointer marks the value
    // and leaves its content in place.
    nullable->put_IsNull(false);
    EXPECT_EQ(nullable->get_Long(), 7);

    for (unsigned int const type : {kLongType, kVarCharType}) {
        // The flags are 0 here, without kNullable. Such a value answers a request for null by
        // clearing its content, so 7 reads as 0 and get_IsNull stays false.
        auto const value = CreateValue(type, 0);
        value->put_Long(7);
        value->put_IsNull(true);
        EXPECT_FALSE(value->get_IsNull());
        EXPECT_EQ(value->get_Long(), 0);
    }
}

// A value read from a NULL still holds what it held before, as the record before's number; none of it may show.
TEST(Value, ANullHasNoNumberAndKeepsItsContentForWhenItIsNotNull) {
    for (unsigned int const type :
         {kBooleanType,  kByteType,   kShortType,     kUShortType,      kMediumType,    kUMediumType, kLongType,
          kULongType,    kLLongType,  kULLongType,    kFloatType,       kDoubleType,    kDateType,    kTimeType,
          kDateTimeType, kStringType, kVarCharType,   kFixedBinaryType, kVarBinaryType, kBlobType,    kTextType,
          kRecIDType,    kOIDType,    kObjectPtrType, kEnumType,        kWideEnumType,  kMoneyType,   kVariantType}) {
        SCOPED_TRACE(TypeCode2String(type).toUTF8());
        auto const value = CreateValue(type);
        // A Boolean turns a nonzero number into 1, so 7 would not come back from it at the end of
        // the loop.
        int const held = type == kBooleanType ? 1 : 7;
        value->put_Long(held);
        value->put_IsNull(true);
        EXPECT_TRUE(value->get_IsNull());
        EXPECT_EQ(value->get_String(), "");
        EXPECT_FALSE(value->get_Boolean());
        EXPECT_EQ(value->get_Byte(), 0);
        EXPECT_EQ(value->get_Short(), 0);
        EXPECT_EQ(value->get_UShort(), 0);
        EXPECT_EQ(value->get_Medium(), 0);
        EXPECT_EQ(value->get_Long(), 0);
        EXPECT_EQ(value->get_ULong(), 0U);
        EXPECT_EQ(value->get_LLong(), 0);
        EXPECT_EQ(value->get_ULLong(), 0U);
        EXPECT_EQ(value->get_Float(), 0);
        EXPECT_EQ(value->get_Double(), 0);

        // Clone has to copy the hidden content along with the null mark, or the copy would have
        // nothing to show once it is made not null below.
        auto const copy = value->Clone();
        EXPECT_TRUE(copy->get_IsNull());
        EXPECT_EQ(copy->Compare(*value), 0);
        for (auto const& again : {value, copy}) {
            again->put_IsNull(false);
            EXPECT_EQ(again->get_Long(), held);
            EXPECT_EQ(again->get_Double(), held);
        }
    }
}

TEST(Value, DatesFollowTheirFormat) {
    // The separators govern output, while input is more lenient: the time 4:05 is parsed with a
    // colon although this format writes 04-05-00.
    DTFormat const dayFirst{.dateSep = '.', .timeSep = '-', .dateFormat = EDateFormat::kDayMonthYear};
    DTFormat const monthFirst{.dateSep = '/', .dateFormat = EDateFormat::kMonthDayYear};
    EXPECT_EQ(Parsed(kDateTimeType, "3.2.19 4:05", dayFirst)->get_String(), "03.02.2019 04-05-00");
    // Two-digit years split at 20 by default: 19 above became 2019, while 20 here becomes 1920.
    EXPECT_EQ(Parsed(kDateType, "3/2/20", monthFirst)->get_String(), "03/02/1920");
    // The form with the year first and hyphens is accepted whatever the format's own order and
    // separator are.
    EXPECT_EQ(Parsed(kDateType, "2001-02-03", monthFirst)->get_String(), "02/03/2001");
    // Among the refused texts are 1900-02-29, as 1900 was no leap year, a trailing space, a
    // fraction of four digits and a year too large for the type.
    for (char const* const text : {"", "1900-02-29", "2001-13-01", "2001-01", "2001-01-01 ", "2001-01-01 24:00",
                                   "2001-01-01 1:60", "2001-01-01 1:2:3.4567", "99999999999-01-01"})
        EXPECT_TRUE(IsRefused([&] { Parsed(kDateTimeType, text); })) << text;

    DTFormat local;
    GetCurrentDateTimeFormat(local); // The tests run in the "C" locale.
    EXPECT_EQ(local, monthFirst);
}

TEST(Value, AMaximumLengthNeitherTakesMemoryNorCuts) {
    unsigned int length = 0xFFFFFFF0;
    auto const text = CreateValue(kVarCharType, 0, &length);
    EXPECT_EQ(text->get_MaxChars(), length);
    EXPECT_EQ(text->get_Allocated(), 0U);
    // The two types answer differently for one maximum: the VarChar above reports 0 bytes until it
    // has content, while the VarBinary reports the maximum itself.
    EXPECT_EQ(CreateValue(kVarBinaryType, 0, &length)->get_Allocated(), length);

    length = 2;
    for (unsigned int const type : {kStringType, kFixedBinaryType}) {
        auto const value = CreateValue(type, 0, &length);
        value->put_String("longer");
        // Asking for less room than the content takes must not shorten it: six characters survive
        // both the maximum of 2 and this request for 1.
        value->put_Allocated(1);
        EXPECT_EQ(value->get_String(), "longer");
    }
}

TEST(Value, TextKeepsItsRoomAndItsTerminator) {
    auto const value = CreateValueString(std::string(100, 'x'));
    char const* const room = value->begin();
    // The source lies inside the value's own room, so it must not be freed or overwritten before
    // it is read. Of 100 characters, those from 97 on are the last three.
    value->put_String(room + 97, nullptr);
    EXPECT_EQ(value->begin(), room);
    EXPECT_STREQ(room, "xxx");

    char buffer[3];
    // The result is the full length, 3, although the buffer has room for two characters and the
    // terminator. A caller can tell from this that the text was cut.
    EXPECT_EQ(value->get_String(buffer, sizeof buffer), 3U);
    EXPECT_STREQ(buffer, "xx");
    EXPECT_EQ(value->get_String(1), "x");

    auto const wide = CreateValue(kTextType, 0);
    wide->put_Allocated(3);
    std::memcpy(wide->begin(), "a\0b", 3);
    // Three bytes are one and a half 16-bit units. The missing half has to read as zero, which
    // makes the second unit 'b', and two zero bytes have to follow the end as terminator.
    wide->put_ByteLength(3);
    EXPECT_EQ(wide->get_String(), u"ab");
    EXPECT_EQ(std::memcmp(wide->end(), "\0", 2), 0);
}

// A long text read from a value shares the value's room, and whatever writes the value next leaves the text as it was
// read; so does writing through `begin`, even when the room was handed out before the text was read.
TEST(Value, ALongTextReadFromAValueSharesItsRoomUntilTheValueWrites) {
    std::string const narrow(100, 'x');
    std::u16string const wide(100, u'w');
    // Each entry is one way to change a value. The short put_String matters because its text would
    // fit the room that is already there, which a reader still shares.
    struct {
        char const* name;
        void (*write)(I_Value& value);
    } const writes[] = {
        {"put_String", [](I_Value& value) { value.put_String(std::string(120, 'y')); }},
        {"a short put_String", [](I_Value& value) { value.put_String("y"); }},
        {"begin", [](I_Value& value) { value.begin()[2] = 'z'; }},
        {"SwapBytes", [](I_Value& value) { value.SwapBytes(); }},
        {"put_IsSingleByte",
         [](I_Value& value) {
             auto const marker = interface_cast<I_ValueSingleByte>(&value);
             marker->put_IsSingleByte(!marker->get_IsSingleByte());
         }},
        {"put_ByteLength", [](I_Value& value) { value.put_ByteLength(10); }},
        {"put_Allocated", [](I_Value& value) { value.put_Allocated(1000); }},
        {"Init", [](I_Value& value) { value.Init(); }},
        {"CopyFromIndex",
         [](I_Value& value) {
             // The index bytes are taken from the value itself and differ in the last one, so the
             // copy back has the right length and yet changes the content.
             std::string index(value.get_ByteLengthForIndex(), '\0');
             value.CopyToIndex(index.data());
             index.back() = 'q';
             value.CopyFromIndex(index.data());
         }},
    };
    for (bool const isSingleByte : {true, false})
        for (auto const& [name, write] : writes) {
            SCOPED_TRACE(std::string(name) + (isSingleByte ? ", 8-bit" : ", UTF-16"));
            auto const value = isSingleByte ? CreateValueString(narrow) : CreateValueString(wide);
            String const read = value->get_String();
            EXPECT_FALSE(read.isInline());
            // Equal addresses prove the sharing. The texts have 100 characters because a short one
            // may be stored inside the String, where there is no room to share.
            EXPECT_EQ(value->get_String().stored().data, read.stored().data); // No copy.
            write(*value);
            EXPECT_EQ(read, isSingleByte ? String(narrow) : String(wide));
            // One of the writes flips the value between 8-bit and UTF-16, and the text read
            // earlier has to keep its form as well as its characters.
            EXPECT_EQ(read.isSingleByte(), isSingleByte);
        }

    auto const value = CreateValueString(narrow);
    // From here on the caller can write through this pointer unnoticed, so the text read next has
    // to be a copy and not a share of the room.
    char* const room = value->begin();
    String const read = value->get_String();
    room[0] = 'z';
    EXPECT_EQ(read.toUTF8(), narrow);
    EXPECT_EQ(value->get_String().toUTF8(), "z" + narrow.substr(1));
    value->put_String(std::string(100, 'v'));
    String const again = value->get_String();
    EXPECT_EQ(value->get_String().stored().data, again.stored().data); // Shared again once the value has new content.
}

// A lent text is read in place while the value holds its lender, and so is a long text read from it. Taking `begin`
// makes the content the value's own and terminated, and a text in the other form is converted as `put_String` would.
TEST(Value, ALentTextIsReadInPlaceWhileTheValueHoldsItsLender) {
    std::atomic<bool> isGone = false;
    // The lender stores one byte ahead of the text it is given, so the a's begin at offset 1 and
    // the b's at 201. The flag turns true when its last reference goes.
    auto* const lender = new CountedBytes(std::string(200, 'a') + std::string(200, 'b'), isGone);
    auto const value = CreateValue(kVarCharType);
    interface_cast<I_ValueSingleByte>(value)->put_IsSingleByte(true);
    auto const lending = interface_cast<I_ValueLentText>(value);
    lending->LendText({lender->bytes.data() + 1, 200, true}, *lender);
    // Gives up the test's own reference. The lender now lives through the value, and through the
    // long text read from it below.
    lender->Release();
    // Optional, so that the test can end the text's hold on the lender at a chosen moment with
    // reset.
    std::optional<String> read{value->get_String()};
    EXPECT_EQ(read->stored().data, lender->bytes.data() + 1);
    EXPECT_EQ(read->toUTF8(), std::string(200, 'a'));

    // Lending again replaces the value's text, but the text read before still points at the a's
    // and must stay valid.
    lending->LendText({lender->bytes.data() + 201, 200, true}, *lender);
    value->put_IsNull(true);
    EXPECT_EQ(value->get_String(), "");
    value->put_IsNull(false);
    EXPECT_EQ(value->get_String().toUTF8(), std::string(200, 'b'));
    EXPECT_EQ(value->get_Allocated(), 200U);

    // The lent b's cannot be handed out for writing, so begin copies them into room of the value's
    // own. The value then lets go of the lender, which leaves the text read earlier as its last
    // holder.
    char const* const own = value->begin();
    EXPECT_NE(own, lender->bytes.data() + 201);
    EXPECT_EQ(std::strlen(own), 200U);
    EXPECT_EQ(std::string(own), std::string(200, 'b'));
    EXPECT_EQ(read->toUTF8(), std::string(200, 'a'));
    EXPECT_FALSE(isGone);
    read.reset();
    EXPECT_TRUE(isGone);

    std::u16string const units = u"\u00E9t\u00E9";
    std::atomic<bool> isWideGone = false;
    auto* const wide = new CountedBytes({reinterpret_cast<char const*>(units.data()), 2 * units.size()}, isWideGone);
    // The value is 8-bit and this text is UTF-16, so it is converted during the call. Nothing
    // points at the lender afterwards, and it goes with the Release below. The three units become
    // five UTF-8 bytes.
    lending->LendText(wide->Text(false), *wide);
    wide->Release();
    EXPECT_TRUE(isWideGone);
    EXPECT_EQ(std::string(value->begin(), value->get_ByteLength()), "\u00E9t\u00E9");
}

TEST(Value, AClonePreservesTheSettingsAndSharesNothing) {
    auto const number = CreateValueDouble(1.5);
    number->put_IsRemote(true);
    interface_cast<I_ValueApproximate>(number)->put_Scale(2);
    // Passing false copies the settings, such as the scale and the remote mark, without the
    // content, so the result is null.
    auto const empty = number->Clone(false);
    EXPECT_TRUE(empty->get_IsNull());
    EXPECT_TRUE(empty->get_IsRemote());
    EXPECT_EQ(interface_cast<I_ValueApproximate>(empty)->get_Scale(), 2);

    auto const compound = CreateValueCompound(new ValueArray{number, CreateValueString("a")});
    auto const copy = compound->Clone(true);
    // The compound holds this very value and shows the change, while the copy has items of its own
    // and still shows 1.5.
    number->put_Double(2);
    EXPECT_EQ(copy->get_String(), "(1.5, a)");
    EXPECT_EQ(compound->get_String(), "(2, a)");
}

TEST(Value, CompareOrdersAcrossTypes) {
    auto const compound = [](int first, int second) {
        return CreateValueCompound(new ValueArray{CreateValueLong(first), CreateValueLong(second)});
    };
    // Null comes before any number here, and NaN after infinity. Comparing -1 with the largest
    // ULLong by a plain C++ conversion would call them equal, and comparing 9 with 10 as text
    // would reverse them. Of two binaries with a common start the shorter one is less.
    std::pair<smart_ptr<I_Value>, smart_ptr<I_Value>> const ascending[] = {
        {CreateValueLong(), CreateValueLong(-5)},
        {CreateValueLong(-1), CreateValueULLong(~0ULL)},
        {CreateValueLong(9), CreateValueDouble(10)},
        {CreateValueDouble(INFINITY), CreateValueDouble(NAN)},
        {Parsed(kDateTimeType, "2001-01-01 23:00"), Parsed(kDateType, "2001-01-02")},
        {CreateValueString("z"), CreateValueString(u"é")},
        {CreateValueFixedBinary("a", 1), CreateValueFixedBinary("a", 2)},
        {compound(1, 9), compound(1, 10)},
    };
    for (auto const& [less, greater] : ascending) {
        SCOPED_TRACE(greater->get_String());
        EXPECT_LT(less->Compare(*greater), 0);
        EXPECT_GT(greater->Compare(*less), 0);
        auto const copy = greater->Clone();
        // This must hold for NaN too, although the == of C++ says that a NaN differs from itself.
        EXPECT_EQ(greater->Compare(*copy), 0);
    }
}

TEST(Value, IndexValuesAndSwappedBytes) {
    for (unsigned int const type : {kShortType, kStringType}) {
        auto const value = Parsed(type, "1");
        std::string low(value->get_ByteLengthForIndex(), '\0');
        value->CopyToIndex(low.data());
        // Swapping turns the Short 0x0001 into 0x0100, which is 256, and the character U+0031 into
        // U+3100. Both results are greater than the originals, which the comparisons below rely
        // on.
        value->SwapBytes();
        EXPECT_EQ(value->get_String(), type == kShortType ? u"256" : u"\u3100");
        std::string high(value->get_ByteLengthForIndex(), '\0');
        value->CopyToIndex(high.data());

        // The value still holds the swapped content at this point; copying the low index bytes
        // back afterwards restores the 1.
        EXPECT_GT(value->CompareToIndexValue(low.data()), 0);
        EXPECT_LT(value->CompareIndexValues(low.data(), high.data()), 0);
        value->CopyFromIndex(low.data());
        EXPECT_EQ(value->get_Long(), 1);
    }
}

} // namespace
