/*
 * Checks how packet parameters are written and read, by comparing the Put and Get functions with
 * hex strings spelled out by hand. Small adapters turn each function into a Writer, a Reader or a
 * result, so that one loop can run a table of unlike types. The hex constants serve both
 * directions, which ties the readers to the bytes that the writers give. Other tests cover input
 * that must be refused, the version that changes the layout, and what becomes of an object that
 * the caller already holds.
 */
#include "core/proxy.h"
#include "core/wire/params.h"
#include "tests/support/param_bytes.h"
#include "tests/support/thrown.h"

#include <yshared/value_factory.h>

#include <functional>

using namespace zem;
using namespace test;

namespace {

using Writer = std::function<void(I_PacketSnd&)>;
using Reader = std::function<void(I_PacketRcv&)>;

// Object is deduced from `put` alone, since std::type_identity_t keeps the second parameter out of
// deduction. That lets a call pass nullptr or a plain `new` pointer, neither of which would match
// smart_ptr<Object> in deduction.
template <class Object>
Writer Writing(void (*put)(I_PacketSnd&, smart_ptr<Object> const&), std::type_identity_t<smart_ptr<Object>> object) {
    // The copy of the smart pointer keeps the object alive until the Writer runs, long after the
    // arguments of Writing are gone.
    return [=](I_PacketSnd& packet) { put(packet, object); };
}

// `result` is what the caller holds before the read, so a test can tell whether a reader fills it,
// leaves it or replaces it. Naming Object, as in Read<I_Value>(GetValueParam, ...), fixes the
// signature that the getter must have.
template <class Object>
smart_ptr<Object> Read(void (*get)(I_PacketRcv&, smart_ptr<Object>&), std::string const& hex,
                       std::type_identity_t<smart_ptr<Object>> result = nullptr, unsigned short version = 886) {
    ReadHex(
        hex, [&](I_PacketRcv& packet) { get(packet, result); }, version);
    return result;
}

// Drops what was read, for cases where only the error counts.
template <class Object>
Reader Reading(void (*get)(I_PacketRcv&, smart_ptr<Object>&)) {
    return [=](I_PacketRcv& packet) {
        smart_ptr<Object> result;
        get(packet, result);
    };
}

// Writers send an object as its remote ID alone, so RemoteObject(9) becomes 00000009.
smart_ptr<I_Connectable> RemoteObject(unsigned int id) {
    class Object final : public Proxy<Faces<>, YC_Connectable_Imp> {};
    smart_ptr<I_Connectable> object = new Object;
    object->put_RemoteID(id);
    return object;
}

// A Long of 7: presence flag 01, type 8, size 4, a flag, compare type 0000, null flag 00, then the
// value, high byte first.
std::string const kSeven = "01 00000008 00000004 01 0000 00 00000007";
// A compound (type 0x63, or 99) left open after its member count of 1. The caller appends the
// member and a last byte, as in kCompoundOfOne + kSeven + "00"; appending the same header again
// nests one level deeper.
std::string const kCompoundOfOne = "01 00000063 00000001 01 0000 00000001";
// Each property is a name, a type number from 1 to 5 and a value. A name gives its length in
// bytes, so é counts 2 for C3A9, and then 01 for UTF-8. The integer takes eight bytes, and
// 3FF8000000000000 is the double 1.5.
std::string const kProperties = "00000005"
                                "00000001 01 62 00000001 01"
                                "00000002 01 C3A9 00000002 FFFFFFFFFFFFFFFE"
                                "00000001 01 64 00000003 3FF8000000000000"
                                "00000001 01 74 00000004 00000001 01 78"
                                "00000001 01 6F 00000005 00000009";
// The wire order is not the member order: the -3 that ends kFormat goes out as FFFFFFFD, before
// 1800 (0708) and 1900 (076C).
std::string const kFormatBytes = "002E 003A FFFE 8001 0032 FFFFFFFD 00000708 0000076C";
// No two members have the same value, so two that changed places would show.
DTFormat const kFormat{'.', ':', EDateFormat{-2}, 0x8001, 50, 1800, 1900, -3};

TEST(Params, EachCompositeIsOneParameterWithExactBytes) {
    auto const seven = CreateValueLong(7);
    smart_ptr<ValueArray> const row = new ValueArray{seven, nullptr};
    smart_ptr<Range> const range = new Range(true, seven, nullptr, false);

    String name = "a";
    auto const names = make_smart<StringPtrArray>();
    names->AddItem(&name);
    // A null entry is written as a bare length of 0, without the encoding flag that follows the
    // length of "a".
    names->AddItem(nullptr);

    auto const properties = make_smart<PropertyContainer>();
    properties->Add(CreateBooleanProperty("b", true));
    properties->Add(CreateIntegerProperty(u"é", -2));
    properties->Add(CreateDoubleProperty("d", 1.5));
    properties->Add(CreateTextProperty("t", "x"));
    properties->Add(CreateObjectProperty("o", RemoteObject(9)));
    // The value in this property was given no remote ID, so it goes out as type 5 with the ID 0.
    auto const foreign = make_smart<PropertyContainer>();
    foreign->Add(CreateObjectProperty("", seven));

    // Absence has two forms: a single value or a row set sends the flag 00, while a list or a key
    // sends a count or length of 0. A UTF-16 text counts its units and sends each low byte first,
    // so u"ab" is 00000002 00 61006200.
    std::pair<Writer, std::string> const cases[] = {
        {Writing(PutValueParam, nullptr), "00"},
        {Writing(PutValueParam, seven), kSeven},
        {Writing(PutValueParam, CreateValueString()), "01 00000013 00000000 01 0000 01"},
        {Writing(PutValueParam, CreateValueString(u"ab")), "01 00000013 00000002 01 0000 00 00000002 00 61006200"},
        {Writing(PutValueParam, CreateValueFixedBinary("a", 1)), "01 00000015 00000001 01 0001 00 00000001 61"},
        {Writing(PutValueParam, CreateValueCompound(new ValueArray{seven})), kCompoundOfOne + kSeven + "00"},
        {Writing(PutValueParam_Simple, nullptr), "00"},
        {Writing(PutValueParam_Simple, seven), "01 00 00000007"},
        {Writing(PutArrayOfValues, nullptr), "00000000"},
        {Writing(PutArrayOfValues, row), "00000002" + kSeven + "00"},
        {Writing(PutArrayOfValueArrays, nullptr), "00000000"},
        {Writing(PutArrayOfValueArrays, new ValueRows{nullptr, row}), "00000002 00000000 00000002" + kSeven + "00"},
        {Writing(PutRange, range), "01" + kSeven + "00 00"},
        {Writing(PutArrayOfRanges, new RangeArray{range}), "00000001 01" + kSeven + "00 00"},
        {Writing(PutArrayOfStrings, names), "00000002 00000001 01 61 00000000"},
        {Writing(PutEncryptionKey, nullptr), "00000000"},
        {Writing(PutEncryptionKey, new EncryptionKey(u"é")), "00000002 C3A9"},
        {Writing(PutSortOrder, new SortOrder{{RemoteObject(5), 1}}), "00000001 00000005 00000001"},
        {Writing(PutKeyStructure, nullptr), "00000000"},
        {Writing(PutKeyStructure, new KeyStructure{8, 20}), "00000002 00000008 00000014"},
        {[](I_PacketSnd& packet) { PutDTFormat(packet, kFormat); }, kFormatBytes},
        {Writing(PutRowSet, nullptr), "00"},
        {Writing(PutRowSet, new RowSet{3, 1}), "01 00000002 00000003 00000001"},
        {Writing(PutProperties, nullptr), "00000000"},
        {Writing(PutProperties, properties), kProperties},
        {Writing(PutProperties, foreign), "00000001 00000000 00000005 00000000"},
    };
    // A composite must count as one parameter however many items it sends, and so must an absent
    // one.
    for (auto const& [write, hex] : cases)
        EXPECT_EQ(ExpectWritten(hex, write), 1U) << hex;
}

TEST(Params, ArgumentsWithoutAFormAreRefused) {
    auto const members = make_smart<ValueArray>();
    // The compound holds the array that is about to hold the compound, so writing it out in full
    // would never end.
    auto const endless = CreateValueCompound(members);
    members->AddItem(endless);

    // Unlike the null lists and values in the test before, these nulls have no bytes that could
    // stand for them.
    for (Writer const& write : {Writing(PutRange, nullptr), Writing(PutArrayOfRanges, nullptr),
                                Writing(PutArrayOfRanges, new RangeArray{smart_ptr<Range>()}),
                                Writing(PutArrayOfStrings, nullptr), Writing(PutSortOrder, nullptr),
                                Writing(PutSortOrder, new SortOrder{SortItem()}), Writing(PutValueParam, endless)}) {
        MemoryStream stream;
        PacketSnd packet(stream, 1, 2, nullptr, nullptr, 886, false);
        EXPECT_EQ(ErrorOf([&] { write(packet); }), 0x0A501U);
        // The refused parameter is counted all the same, so the count does not tell that a
        // parameter was written whole.
        EXPECT_EQ(packet.get_ParamCount(), 1);
    }
    // Breaks the loop, or the array and the compound would keep each other alive after the test.
    members->Clear();
}

TEST(Params, TheCompareTypeTravelsFromVersion873) {
    auto const value = CreateValueByte(7);
    value->put_CompareType(COMPARE_TYPE{5});
    std::string const with = "01 00000003 00000001 01 0005 00 07";
    std::string const without = "01 00000003 00000001 01 00 07";
    ExpectWritten(with, Writing(PutValueParam, value), 873);
    ExpectWritten(without, Writing(PutValueParam, value), 872);
    EXPECT_EQ(Read<I_Value>(GetValueParam, with, nullptr, 873)->get_CompareType(), COMPARE_TYPE{5});
    // `value` still holds 5 going in, so the 0 shows that the reader resets the compare type when
    // the version does not carry one.
    EXPECT_EQ(Read<I_Value>(GetValueParam, without, value, 872)->get_CompareType(), COMPARE_TYPE{0});
}

TEST(Params, AValueIsMadeForItsTypeUnlessTheCallerHoldsOne) {
    auto const text = Read<I_Value const>(GetValueParam, "01 00000014 FFFFFFFF 01 0000 01");
    EXPECT_EQ(text->get_Type(), 20U);
    EXPECT_TRUE(text->get_IsNull());

    auto const picture = Read<I_Value>(GetValueParam, "01 00000019 00000001 00 0000 00 00000001 37");
    // The setter must change nothing here: the text stays "7", from the byte 37, and the Long
    // stays 0.
    picture->put_Long(8);
    EXPECT_EQ(picture->get_String(), "7");
    EXPECT_EQ(picture->get_Long(), 0);
    EXPECT_EQ(picture->get_Category(), TYPE_CATEGORY{8});
    EXPECT_EQ(picture->get_CompareType(), COMPARE_TYPE{1});
    EXPECT_TRUE(picture->get_IsRemote());

    // A held value keeps its own type: the bytes of a Long go into this ULong, and the same object
    // comes back. The second read depends on the first, since 00 must leave the 7 in place.
    auto const held = CreateValueULong();
    EXPECT_EQ(Read<I_Value>(GetValueParam, kSeven, held), held);
    EXPECT_EQ(Read<I_Value>(GetValueParam, "00", held)->get_ULong(), 7U);

    auto const compound = CreateValueCompound(nullptr);
    EXPECT_EQ(Read<I_Value>(GetValueParam, kCompoundOfOne + kSeven + "00", compound)->get_String(), "(7)");
}

TEST(Params, NewDatesAndTheirMembersTakeTheFormatThatTheReaderIsGiven) {
    // Static, so that the captureless lambdas below can name it; Read takes a plain function
    // pointer, which has no room for a capture.
    static DTFormat const kDayFirst{.dateSep = '.', .dateFormat = EDateFormat::kDayMonthYear};
    // The value counts days from 1970-01-01: 0x2C5C is 11356, which is 11323 days to 2001-01-01
    // and 33 more to 3 February.
    std::string const date = "01 00000010 00000004 01 0000 00 00002C5C";
    auto const textOf = [](smart_ptr<I_Value> const& value) { return value->get_String().toUTF8(); };
    struct {
        char const* name;
        std::function<std::string()> read;
        char const* text;
    } const cases[] = {
        {"by default", [&] { return textOf(Read<I_Value>(GetValueParam, date)); }, "2001-02-03"},
        {"a value",
         [&] {
             return textOf(Read<I_Value>(
                 +[](I_PacketRcv& reply, smart_ptr<I_Value>& value) { GetValueParam(reply, value, kDayFirst); }, date));
         },
         "03.02.2001"},
        {"a compound's member",
         [&] {
             return textOf(Read<I_Value>(
                 +[](I_PacketRcv& reply, smart_ptr<I_Value>& value) { GetValueParam(reply, value, kDayFirst); },
                 kCompoundOfOne + date + "00"));
         },
         "(03.02.2001)"},
        {"an array",
         [&] {
             return textOf(Read<ValueArray>(
                               +[](I_PacketRcv& reply, smart_ptr<ValueArray>& values) {
                                   GetArrayOfValues(reply, values, kDayFirst);
                               },
                               "00000001" + date)
                               ->get_ItemAt(1));
         },
         "03.02.2001"},
        {"rows",
         [&] {
             return textOf(Read<ValueRows>(
                               +[](I_PacketRcv& reply, smart_ptr<ValueRows>& rows) {
                                   GetArrayOfValueArrays(reply, rows, kDayFirst);
                               },
                               "00000001 00000001" + date)
                               ->get_ItemAt(1)
                               ->get_ItemAt(1));
         },
         "03.02.2001"},
    };
    for (auto const& [name, read, text] : cases)
        EXPECT_EQ(read(), text) << name;
}

TEST(Params, NothingLeavesOrReplacesTheResultAsEachReaderSays) {
    // A count of 0 leaves the caller's two items as they were.
    EXPECT_EQ(Read(GetArrayOfValues, "00000000", new ValueArray{nullptr, nullptr})->get_Count(), 2U);
    EXPECT_FALSE(Read(GetArrayOfValueArrays, "00000000"));
    EXPECT_FALSE(Read(GetKeyStructure, "00000000"));
    EXPECT_FALSE(Read(GetArrayOfSqliteEvents, "00000000"));
    EXPECT_FALSE(Read(GetImportResult, "00"));
    EXPECT_TRUE(Read(GetRowSet, "00", new RowSet));
    // The same 00 that leaves a held RowSet in place replaces a held ArraySet with null.
    EXPECT_FALSE(Read(GetArraySet, "00", new ArraySet));
    // These two make an empty object where the readers that start from null above leave the result
    // null.
    EXPECT_TRUE(Read(GetArrayOfStringsObj, "00000000")->get_IsEmpty());
    EXPECT_EQ(Read(GetProperties, "00000000")->get_Count(), 0U);
}

TEST(Params, ReadsListsAndRecords) {
    // The first row has a count of 0 and is read as null, not as an empty array. The second holds
    // an absent value and then 7; items are numbered from 1.
    auto const rows = Read(GetArrayOfValueArrays, "00000002 00000000 00000002 00" + kSeven);
    EXPECT_FALSE(rows->get_ItemAt(1));
    EXPECT_FALSE(rows->get_ItemAt(2)->get_ItemAt(1));
    EXPECT_EQ(rows->get_ItemAt(2)->get_ItemAt(2)->get_Long(), 7);

    EXPECT_EQ(Read(GetKeyStructure, "00000002 00000008 00000014")->get_ItemAt(2), 20U);
    EXPECT_EQ(Read(GetRowSet, "01 00000002 00000003 00000001")->get_ItemAt(1), 3U);
    EXPECT_EQ(Read(GetArraySet, "01 FFFFFFFF 00000001 00000004")->get_ItemAt(1), 4U);

    auto const event = Read(GetArrayOfSqliteEvents, "00000001 00000009 00000001 01 61 00000001 00 6200")->get_ItemAt(1);
    EXPECT_EQ(std::tie(event.code, event.firstText, event.secondText), std::tuple(9U, String("a"), String("b")));

    DTFormat format;
    ReadHex(kFormatBytes, [&](I_PacketRcv& packet) { GetDTFormat(packet, format); });
    EXPECT_EQ(format, kFormat);

    auto const properties = Read(GetProperties, kProperties);
    EXPECT_EQ(properties->get_Property(u"é")->get_Value()->get_Long(), -2);
    EXPECT_EQ(properties->get_Property("t")->get_Value()->get_String(), "x");
    // The bytes carry the ID 9, yet the reader makes no object for it: the property exists and its
    // object is null.
    EXPECT_FALSE(properties->get_Property("o")->get_Object());
}

TEST(Params, ResultsCarryTheListsThatTheirFlagsName) {
    // The flags 0005 are 1 + 4, and each of these bits brings a list, with the warnings first.
    auto const dump = Read(GetDumpResult, "01 0005 00000003 00000004 00000001 00000001 01 77 00000001 00000001 01 6F");
    EXPECT_EQ(dump->get_SuccessfulCount(), 3U);
    EXPECT_EQ(dump->get_FailedCount(), 4U);
    EXPECT_EQ(dump->get_Warnings()->get_ItemAt(1), "w");
    EXPECT_EQ(dump->get_Outputs()->get_ItemAt(1), "o");

    // The flags 0002 have neither bit, so the reply ends after the number and both lists stay
    // null.
    auto const import = Read(GetImportResult, "01 0002 00000009");
    EXPECT_EQ(import->get_Flags(), 2);
    EXPECT_EQ(import->get_AsULong(), 9U);
    EXPECT_FALSE(import->get_Warnings() || import->get_Outputs());
}

TEST(Params, HostileRepliesAreMalformed) {
    // Each header claims one member, which is the next header. A reader that recursed through
    // 100,000 levels without a limit could exhaust the stack.
    std::string nested;
    for (int level = 0; level != 100'000; ++level)
        nested += kCompoundOfOne;
    Reader const value = Reading<I_Value>(GetValueParam);
    Reader const intoALong = [](I_PacketRcv& packet) {
        smart_ptr<I_Value> held = CreateValueLong();
        GetValueParam(packet, held);
    };

    // Counts and lengths such as FFFFFFFF claim far more than the bytes that follow. The
    // 0x40000001 items of four bytes in GetArraySet come to 0x100000004 bytes, which 32 bits would
    // cut to 4, just what follows. The last case has a property type of 6, one past those in
    // kProperties.
    std::pair<Reader, std::string> const cases[] = {
        {value, nested},
        {value, "01 0000000E 00000000 01 0000 01"},
        {value, "01 FFFFFFFF 00000000 01 0000 01"},
        {value, "01 00000016 FFFFFFFF 01 0000 00 FFFFFFFF 00"},
        {value, "01 00000018 FFFFFFFF 01 0000 00 7FFFFFFF 00 00"},
        {intoALong, kCompoundOfOne + kSeven + "00"},
        {Reading(GetArrayOfValues), "FFFFFFFF 00"},
        {Reading(GetArrayOfValueArrays), "FFFFFFFF 00000000"},
        {Reading(GetArrayOfStringsObj), "FFFFFFFF 00000000"},
        {Reading(GetKeyStructure), "FFFFFFFF 00000000"},
        {Reading(GetArrayOfSqliteEvents), "FFFFFFFF 00000000 00000000 00000000"},
        {Reading(GetImportResult), "01 0001 00000000 FFFFFFFF"},
        {Reading(GetRowSet), "01 FFFFFFFF 00000000"},
        {Reading(GetArraySet), "01 00000000 40000001 00000000"},
        {Reading(GetProperties), "FFFFFFFF 00000000 00000001 00"},
        {Reading(GetProperties), "00000001 00000000 00000006 00"},
    };
    // The message shows only the start of the hex, since `nested` alone is 3.7 million characters
    // long.
    for (auto const& hostile : cases)
        EXPECT_EQ(ErrorOf([&] { ReadHex(hostile.second, hostile.first); }), 0x82515U) << hostile.second.substr(0, 60);
}

} // namespace
