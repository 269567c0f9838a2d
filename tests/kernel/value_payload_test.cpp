/*
 * Checks the exact bytes in which values travel. A value is filled from a text and its written
 * form compared with hex, then the same hex is read into a new value whose text must match. The
 * table holds limits of the types, and the tests after it cover nulls, the two forms of text,
 * variants, arrays and malformed items. Numbers run high byte first in the hex, while 16-bit text
 * runs low byte first.
 */
#include "core/wire/params.h"
#include "kernel/text/held_bytes.h"
#include "tests/support/param_bytes.h"
#include "tests/support/thrown.h"

#include <yshared/value_factory.h>

using namespace zem;
using namespace test;
using internal::CreateValue;

namespace {

struct Payload {
    std::vector<unsigned int> types;
    // Not a plain pointer, because two rows hold a nul byte in the middle and have to give their
    // length.
    std::string text;
    char const* hex;
};

// Types in one row share a layout. Dates count days from 1970-01-01, so 1969-12-31 is -1 or
// FFFFFFFF, and 2000-02-29 is 11016 or 2B08. Type 17 counts milliseconds: FFFFFFFF is 4294967295
// of them, which is 1193:02:47.295.
std::vector<Payload> const kPayloads = {
    {{2}, "0", "00"},
    {{2}, "1", "01"},
    {{3}, "255", "FF"},
    {{4}, "-32768", "8000"},
    {{4}, "32767", "7FFF"},
    {{5, 33, 34}, "65535", "FFFF"},
    {{6, 8}, "-2147483648", "80000000"},
    {{6, 8}, "2147483647", "7FFFFFFF"},
    {{7, 9, 28, 30}, "4294967295", "FFFFFFFF"},
    {{10, 29}, "-9223372036854775808", "8000000000000000"},
    {{10, 29}, "9223372036854775807", "7FFFFFFFFFFFFFFF"},
    {{11}, "18446744073709551615", "FFFFFFFFFFFFFFFF"},
    {{12}, "3.4028235e+38", "7F7FFFFF"},
    {{12}, "0.1", "3DCCCCCD"},
    {{13, 37}, "-1.7976931348623157e+308", "FFEFFFFFFFFFFFFF"},
    {{13, 37}, "5e-324", "0000000000000001"},
    {{13}, "inf", "7FF0000000000000"},
    {{16}, "1969-12-31", "FFFFFFFF"},
    {{16}, "2000-02-29", "00002B08"},
    {{16}, "-5877641-06-23", "80000000"},
    {{16}, "5881580-07-11", "7FFFFFFF"},
    {{17}, "00:00:00", "00000000"},
    {{17}, "1193:02:47.295", "FFFFFFFF"},
    {{18}, "1969-12-31 23:59:59.999", "FFFFFFFFFFFFFFFF"},
    {{18}, "-292275055-05-16 16:47:04.192", "8000000000000000"},
    {{18}, "292278994-08-17 07:12:55.807", "7FFFFFFFFFFFFFFF"},
    {{19, 20, 24, 21, 22, 23, 25}, "", "00000000"},
    {{19, 20, 24}, {"\xC3\xA9\0z", 4}, "00000003 00 E900 0000 7A00"},
    {{21, 22, 23, 25}, {"\xFF\0z", 3}, "00000003 FF007A"},
    {{38}, "a", "00000008 13 02 00000002 6100"},
};

void ExpectPayload(I_Value const& value, std::string const& hex) {
    ExpectWritten(hex, [&](auto& packet) { value.To(&packet, true); });
}

void ReadPayload(I_Value& value, std::string const& hex) {
    ReadHex(hex, [&](auto& packet) { value.From(&packet, true); });
}

TEST(ValuePayload, EveryTypeSurvivesARoundTripAtItsLimits) {
    for (auto const& [types, text, hex] : kPayloads)
        for (unsigned int const type : types) {
            SCOPED_TRACE(std::to_string(type) + ": " + text);
            auto const written = CreateValue(type);
            written->put_String(text);
            ExpectPayload(*written, hex);

            auto const read = CreateValue(type);
            ReadPayload(*read, hex);
            EXPECT_EQ(read->get_Type(), type);
            // A new value starts as null, so reading a payload has to end the null as well as set
            // the content.
            EXPECT_FALSE(read->get_IsNull());
            EXPECT_EQ(HeldBytes(read->get_String()), text);
        }
}

TEST(ValuePayload, EveryTypeSurvivesAsNullAndEveryOtherCodeIsUnknown) {
    std::string known;
    // Going past 255 catches a code that is cut to one byte: 258 would then pass for 2 and show up
    // in the list below.
    for (unsigned int type = 0; type != 300; ++type) {
        auto const value = CreateValue(type);
        ASSERT_EQ(TypeCode2String(type).isEmpty(), !value);
        if (!value)
            continue;
        known += std::to_string(type) + ' ';
        ExpectWritten("01 01", [&](auto& packet) { PutValueParam_Simple(packet, value); });
        // Ends the null, so that the null found after the read can come from nothing but the two
        // bytes.
        value->Init();
        EXPECT_FALSE(value->get_IsNull());
        ReadHex("01 01", [&](auto& packet) { GetValueParam_Simple(packet, *value); });
        EXPECT_TRUE(value->get_IsNull());
    }
    EXPECT_EQ(known, "2 3 4 5 6 7 8 9 10 11 12 13 16 17 18 19 20 21 22 23 24 25 28 29 30 33 34 37 38 39 99 ");
}

TEST(ValuePayload, TextTravelsInTheValuesFormAndIsReadFromEither) {
    auto const value = CreateValue(kVarCharType);
    ReadPayload(*value, "00000006 01 C3A9 F09F9880");
    // The count is in units of the form that follows it: six UTF-8 bytes come in, and three 16-bit
    // units go out, since the emoji takes the surrogate pair D83D DE00.
    ExpectPayload(*value, "00000003 00 E900 3DD8 00DE");

    interface_cast<I_ValueSingleByte>(value)->put_IsSingleByte(true);
    ExpectPayload(*value, "00000006 01 C3A9 F09F9880");
    ReadPayload(*value, "00000001 00 AC20");
    ExpectPayload(*value, "00000003 01 E282AC");
}

TEST(ValuePayload, AVariantKeepsTheTypeThatItWasGiven) {
    auto const variant = CreateValue(kVariantType);
    variant->put_Short(-2);
    // The leading length covers the whole item: one byte of type, one of form, four of content
    // length and two of content make 8.
    ExpectPayload(*variant, "00000008 04 01 00000002 FFFE");
    interface_cast<I_ValueSingleByte>(variant)->put_IsSingleByte(true);
    variant->put_String(u"12");
    ExpectPayload(*variant, "00000008 13 01 00000002 3132");
    EXPECT_EQ(variant->get_Long(), 12);

    ReadPayload(*variant, "0000000A 10 01 00000004 00000001");
    EXPECT_EQ(variant->get_String(), "1970-01-02");
    auto const dateTime = CreateValue(kDateTimeType);
    dateTime->Assign(variant);
    // The item's date is day 1, and the date-time counts milliseconds, so it becomes 1 *
    // 86,400,000.
    EXPECT_EQ(dateTime->get_LLong(), 86'400'000);

    ReadPayload(*variant, "00000000");
    EXPECT_EQ(variant->get_String(), "");
}

TEST(ValuePayload, AnArrayConvertsItsItemsToTheirType) {
    // The items take 8, 6 and 8 bytes, 22 or 0x16 together. A null item keeps its type, has form
    // 00 and a content length of 0.
    char const* const hex = "00000016 04 01 00000002 0001  04 00 00000000  04 01 00000002 0102";
    auto const value = CreateValue(kArrayType);
    auto const array = interface_cast<I_ValueArray>(value);
    array->put_ItemsType(kShortType);
    array->put_Items(new ValueArray{CreateValueLong(1), nullptr, CreateValueString("258")});
    ExpectPayload(*value, hex);

    auto const read = CreateValue(kArrayType);
    ReadPayload(*read, hex);
    EXPECT_EQ(read->get_String(), "[1, NULL, 258]");
    ReadPayload(*read, "00000000");
    EXPECT_EQ(read->get_String(), "[]");
}

TEST(ValuePayload, BadItemsAreMalformed) {
    for (char const* const hex : {
             "08 01 000000",                     // The header is cut.
             "08 01 FFFFFFFF 00",                // The content is cut.
             "08 01 00000002 0000",              // A Long has four bytes.
             "08 03 00000004 00000000",          // There is no such form,
             "01 01 00000000",                   // and no such type.
             "26 01 00000007 02 01 00000001 01", // Items do not nest.
         })
        for (unsigned int const type : {kVariantType, kArrayType}) {
            auto const value = CreateValue(type);
            std::string const bytes = Unhex(hex);
            // Malformed bytes are accepted here without an error; it is get_String that has to
            // fail on them.
            interface_cast<I_ValueBinary>(value)->put_Data(bytes.data(), bytes.size());
            EXPECT_EQ(ErrorOf([&] { value->get_String(); }), 0x82515U) << hex;
        }
}

} // namespace
