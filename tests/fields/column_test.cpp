/*
 * Drives one field at a time through fetching, moving, editing, blanking, storing and uploading,
 * and checks what it shows after each step. Two places hold data: the column, with a cell for each
 * record, and the current value, which LoadValue fills from the cell at the position and
 * StoreValue writes back. An edit changes the current value alone, so many tests move or load
 * again to see whether the cell has changed. Payloads are written in hex as they travel, with
 * numbers big-endian and the units of wide texts little-endian.
 */
#include "tests/fields/field_test.h"

#include <yshared/encryptable.h>
#include <yshared/foreign_plugin.h>
#include <yshared/localizable.h>

using namespace zem;
using namespace peer;

namespace {

using Column = FieldTest;
using WideColumn = WideFieldTest;

// The first byte says that a value is present and the second that it is null. A present value
// starts with "01 00", and a lone "00" is an absent one, which repeats the cell before.
constexpr char const* kNull = "01 01";

// One round trip for a type. The edited payload is both fetched and expected from an upload, so
// its text must convert in both directions. Dates count days from 1970-01-01, so 0x1F, or 31, is
// 1970-02-01; times count milliseconds, so 0x36EE80, or 3600000, is 01:00:00. In a text, the byte
// after the length is 01 for one byte per character and 00 for two.
struct Kind {
    unsigned int type;
    char const* fetched; // The payload in hex, and the value's text.
    char const* fetchedText;
    char const* editedText;
    char const* edited;
    std::vector<unsigned int> faces = {}; // Beyond those of every field.
};

// clang-format off
std::vector<Kind> const kKinds = {
    {2,  "01",                "1",                    "0",                   "00"},
    {3,  "FE",                "254",                  "7",                   "07"},
    {4,  "FFFE",              "-2",                   "258",                 "0102"},
    {5,  "FFFE",              "65534",                "258",                 "0102"},
    {6,  "FFFFFFFF",          "-1",                   "66051",               "00010203"},
    {7,  "00FFFFFF",          "16777215",             "66051",               "00010203"},
    {8,  "80000000",          "-2147483648",          "16909060",            "01020304"},
    {9,  "FFFFFFFF",          "4294967295",           "16909060",            "01020304"},
    {10, "8000000000000000",  "-9223372036854775808", "4294967298",          "0000000100000002"},
    {11, "FFFFFFFFFFFFFFFF",  "18446744073709551615", "4294967298",          "0000000100000002"},
    {12, "3DCCCCCD",          "0.1",                  "-2.5",                "C0200000",          {609}},
    {13, "3FB999999999999A",  "0.1",                  "-2.5",                "C004000000000000",  {609}},
    {16, "FFFFFFFF",          "1969-12-31",           "1970-02-01",          "0000001F"},
    {17, "0036EE80",          "01:00:00",             "00:00:02",            "000007D0"},
    {18, "0000000005265C00",  "1970-01-02 00:00:00",  "1970-01-01 00:00:02", "00000000000007D0"},
    {19, "00000002 01 6162",  "ab",                   "xyz",                 "00000003 01 78797A", {607, 1004}},
    {20, "00000001 00 E900",  "\xC3\xA9",             "",                    "00000000",           {607, 1004}},
    {21, "00000002 6162",     "ab",                   "xyz",                 "00000003 78797A"},
    {22, "00000002 6162",     "ab",                   "",                    "00000000"},
    {24, "00000002 01 6162",  "ab",                   "xyz",                 "00000003 01 78797A", {603, 607, 1004}},
    {28, "FFFFFFFF",          "4294967295",           "2",                   "00000002"},
    {29, "0000000100000002",  "4294967298",           "2",                   "0000000000000002"},
    {33, "FFFF",              "65535",                "2",                   "0002"},
    {34, "FFFF",              "65535",                "2",                   "0002"},
    {37, "3FB999999999999A",  "0.1",                  "-2.5",                "C004000000000000"},
};
// clang-format on

void ExpectFaces(I_Field const& field, std::vector<unsigned int> own) {
    // Adds the four faces that each field answers to. The list is taken by value, so the caller's
    // table stays as it was.
    own.insert(own.end(), {301, 502, 601, 608});
    // Goes through the ids that are not expected as well, so a face too many fails just like one
    // that is missing.
    for (unsigned int const id : {301, 502, 601, 603, 604, 606, 607, 608, 609, 610, 611, 1004, 2006})
        EXPECT_EQ(field.QueryInterface(id) != nullptr, std::ranges::count(own, id) != 0) << "face " << id;
}

TEST_F(Column, EveryKindIsFetchedEditedAndUploaded) {
    for (Kind const& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        FieldPtr const field = MakeLocal(kind.type);
        // Type 34 is the one code that a field does not report as it was given: it calls itself
        // 33, yet still answers to 34 in IsOfType.
        EXPECT_EQ(field->get_Type(), kind.type == 34 ? 33 : kind.type);
        EXPECT_TRUE(field->IsOfType(kind.type));
        ExpectFaces(*field, kind.faces);

        Fetch(field, {std::string("01 00") + kind.fetched, std::string("01 00") + kind.edited, kNull});
        EXPECT_EQ(field->get_Value()->get_String(), kind.fetchedText);
        EXPECT_EQ(Load(field, 1)->get_String(), kind.editedText);
        // Types 28 and 29 have no null state for a loaded value, so a null cell does not make
        // their value null.
        EXPECT_EQ(Load(field, 2)->get_IsNull(), kind.type != 28 && kind.type != 29);

        // The last load left the null of record 2 in the current value, so the edit starts again
        // from record 0.
        Load(field, 0);
        field->put_Value(CreateValueString(kind.editedText));
        EXPECT_EQ(ExpectUpload(field, std::string("01 00") + kind.edited), 1U);
        // A null pointer uploads as a null for each kind, including 28 and 29.
        field->put_Value(nullptr);
        EXPECT_EQ(ExpectUpload(field, kNull), 1U);
    }
}

TEST_F(Column, VariantsAndArraysKeepTheirItems) {
    FieldPtr const variant = Make(38);
    ExpectFaces(*variant, {610});
    // The leading length covers the item whole: two bytes of type, four of length and four of data
    // make 0x0A. The type byte 08 is the item's type code.
    Fetch(variant, {"01 00 0000000A 0801 00000004 00000007", kNull});
    EXPECT_EQ(variant->get_Value()->get_Long(), 7);
    variant->put_Value(CreateValueString(String(u"ab")));
    // The variant takes the type of what is put into it: 0x13 is 19, a text, though a long was
    // fetched before. The length is 2 + 4 + 2 = 8.
    ExpectUpload(variant, "01 00 00000008 1301 00000002 6162");

    FieldPtr const array = Make(39);
    ExpectFaces(*array, {611});
    // Sets type 8 for the items, which is why the text "9" added below is sent as a four-byte
    // number. Two items of ten bytes each make the length 0x14.
    array->PutArrayItemsInfo(8, 0xFFFFFFFF);
    Fetch(array, {"01 00 0000000A 0801 00000004 00000007", kNull});
    auto const value = interface_cast<I_ValueArray>(array->get_Value(EValueAccess::kChange));
    auto const items = value->get_Items();
    items->AddItem(CreateValueString("9"));
    value->put_Items(items);
    ExpectUpload(array, "01 00 00000014 0801 00000004 00000007 0801 00000004 00000009");
    EXPECT_TRUE(Load(array, 1)->get_IsNull());
    // The longer array was uploaded but not stored, so loading the record again brings back the
    // one item that was fetched.
    EXPECT_EQ(Load(array, 0)->get_String(), "[7]");
}

TEST_F(Column, UnknownTypeCodesMakeNoField) {
    // These codes lie below, between and above the known ones. The factory answers null for them,
    // so its callers have to check the result.
    for (unsigned int const type : {0U, 1U, 14U, 15U, 26U, 27U, 31U, 32U, 35U, 36U, 40U, 99U, 0xFFFFFFFFU})
        EXPECT_FALSE(Field_CreateInstance(false, kFieldID, nullptr, connection, type, "")) << type;
}

TEST_F(Column, AFieldIsRegisteredWhileItLives) {
    FieldPtr field = Make(24);
    EXPECT_EQ(interface_cast<I_Field>(FindProxy(*connection, kFieldID)), field);
    // A count of zero shows that this was the last reference: the connection finds the field by
    // its id without keeping it alive. Destroying the field then takes it out of the registry.
    EXPECT_EQ(field.detach()->Release(), 0U);
    EXPECT_FALSE(FindProxy(*connection, kFieldID));
}

TEST_F(Column, ANullWithoutNullBitsShowsNothingOfTheRecordBefore) {
    for (Kind const& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        // Nullability is turned around here: type 28 is nullable and the others are not. In each
        // case the value cannot show a null, so it must fall back to zeros or to no bytes at all.
        FieldPtr const field = Make(kind.type, {.isNullable = kind.type == 28, .isLocalOnly = true});
        Fetch(field, {std::string("01 00") + kind.fetched, kNull});
        auto const value = Load(field, 1);
        EXPECT_FALSE(value->get_IsNull());
        // An empty value passes too, which is what the kinds of varying length may give.
        EXPECT_TRUE(std::all_of(value->begin(), value->end(), [](char byte) { return byte == 0; }));
    }
}

TEST_F(Column, NoPositionReachesOutsideTheColumn) {
    for (Kind const& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        // One record only, so the second and third fetched values fall outside the column and must
        // not overwrite the first.
        FieldPtr const field = Make(kind.type, {.isLocalOnly = true, .records = 1});
        std::string const value = std::string("01 00") + kind.fetched;
        std::string const other = std::string("01 00") + kind.edited;
        Fetch(field, {value, other, kNull});
        // The first position past the end, one farther off, and the largest there is, where adding
        // one would wrap to 0. Setting null, storing and loading must leave the column alone at
        // each.
        for (unsigned int const position : {1U, 64U, 0xFFFFFFFFU}) {
            field->MoveTo(position);
            field->put_IsNull(true);
            EXPECT_FALSE(field->get_IsNull());
            field->StoreValue();
            field->LoadValue();
        }
        EXPECT_EQ(Load(field, 0)->get_String(), kind.fetchedText);

        // Without a column, a fetched value still reaches the current value, and the load that
        // ends Fetch leaves it there.
        field->Deallocate();
        Fetch(field, {other});
        EXPECT_EQ(field->get_Value()->get_String(), kind.editedText);
    }
}

TEST_F(Column, IsAllocatedOnce) {
    FieldPtr const field = Make(8, {.records = 0});
    EXPECT_FALSE(field->get_IsAllocated());
    field->Allocate(2);
    Fetch(field, {kNull, "01 00 00000005"});
    // The second allocation changes nothing: MoveLast still goes to position 1, the last of two,
    // and not to 19.
    field->Allocate(20);
    field->MoveLast();
    EXPECT_EQ(field->get_RecID(), 1U);
    field->MovePrev();
    // The null state follows the position by itself; no LoadValue is needed after the move.
    EXPECT_TRUE(field->get_IsNull());

    field->Deallocate();
    field->Allocate(5);
    // Allocating after a release gives fresh cells. Record 0 no longer has its null, and record 1
    // no longer has its 5.
    EXPECT_FALSE(Load(field, 0)->get_IsNull());
    EXPECT_EQ(Load(field, 1)->get_Long(), 0);
}

TEST_F(Column, AnAbsentValueRepeatsTheOneBefore) {
    // A long text is shared by the cells that repeat it, and outlives the cell that it first came in.
    std::string const longText(0x1000, 'f');
    for (unsigned int const type : {20, 22}) {
        SCOPED_TRACE(type);
        std::string const form = type == 20 ? " 01 " : " ";
        FieldPtr const field = Make(type, {.records = 7});
        // The digits '6' pair up to the byte 0x66, an 'f', so 0x2000 digits give the 0x1000 bytes
        // of the long text. An absent cell repeats a null in the same way as it repeats a value.
        Fetch(field, {"01 00 00000002" + form + "6162", "00", "01 00 00001000" + form + std::string(0x2000, '6'), "00",
                      "00", kNull, "00"});
        for (unsigned int const position : {0, 1})
            EXPECT_EQ(Load(field, position)->get_String(), "ab");
        for (unsigned int const position : {2, 3, 4})
            EXPECT_EQ(Load(field, position)->get_String().toUTF8(), longText);
        EXPECT_TRUE(Load(field, 5)->get_IsNull() && Load(field, 6)->get_IsNull());

        // Cells 2, 3 and 4 hold the same text, and the first of them is now overwritten. Writing
        // in place, or giving up the shared bytes, would damage the other two.
        field->MoveTo(2);
        field->put_Value(CreateValueString("c"));
        field->StoreValue();
        EXPECT_EQ(Load(field, 3)->get_String().toUTF8(), longText);
        EXPECT_EQ(Load(field, 2)->get_String(), "c");
    }
}

TEST_F(Column, TextsOfAnyLengthKeepTheirZeros) {
    FieldPtr const field = Make(20);
    // The lengths rise and then fall, so that a short text also replaces a long one in the same
    // cell. Half of each text is zeros: for 3, one zero and then "aa".
    for (unsigned int const length : {3, 27, 28, 300, 4, 0}) {
        std::string text(length, 'a');
        text.replace(0, length / 2, length / 2, '\0');
        field->put_Value(CreateValueString(text));
        field->StoreValue();
        // Puts something else into the current value, so that the load below has to fetch the text
        // from the column and cannot pass on what was left.
        field->put_Value(CreateValueString("other"));
        EXPECT_EQ(Load(field, 0)->get_String().toUTF8(), text);
    }
}

// An empty text shares one entry while no other text is stored between. When the column keeps only what its cells point
// at, that entry moves, and a cell stored empty then must not be given its old offset: a text stored next would lie
// there. The lengths put the column's own bytes at the point where it compacts, as the next empty text is stored.
TEST_F(Column, AnEmptyTextStoredAsTheColumnCompactsStaysEmpty) {
    // Where the column compacts depends on the bytes that it holds, so 41 neighbouring lengths are
    // tried.
    for (unsigned int length = 4060; length <= 4100; ++length) {
        SCOPED_TRACE(length);
        FieldPtr const field = Make(20, {.isLocalOnly = true, .records = 4});
        auto const store = [&](unsigned int position, std::string const& text) {
            field->MoveTo(position);
            field->get_Value(EValueAccess::kChange)->put_String(String(text));
            field->StoreValue();
        };
        store(0, "");
        store(0, std::string(length, 'a')); // The first empty entry is no longer pointed at.
        store(1, "");
        store(2, "");
        store(3, "xyz");
        EXPECT_EQ(Load(field, 0)->get_String().toUTF8(), std::string(length, 'a'));
        for (unsigned int const position : {1U, 2U}) {
            smart_ptr<I_Value const> const value = Load(field, position);
            // With an outdated offset, these cells would show bytes of the text stored after them.
            // They must also stay empty and not become null, which is a different state.
            EXPECT_EQ(value->get_ByteLength(), 0U) << position;
            EXPECT_FALSE(value->get_IsNull());
        }
        EXPECT_EQ(Load(field, 3)->get_String().toUTF8(), "xyz");
    }
}

TEST_F(WideColumn, TextIsHeldAndSentAsUtf16) {
    FieldPtr const field = MakeLocal(19);
    // The first text is three units: U+00E9, a zero and 'b'. The second comes as the two UTF-8
    // bytes of U+00E9 and is widened to one unit, so its length goes from 2 to 1 when it is sent.
    Fetch(field, {"01 00 00000003 00 E900 0000 6200", "01 00 00000002 01 C3A9"});
    EXPECT_FALSE(interface_cast<I_FldString>(field)->get_IsSingleByte());
    ExpectUpload(field, "01 00 00000003 00 E900 0000 6200");
    Load(field, 1);
    ExpectUpload(field, "01 00 00000001 00 E900");
}

TEST_F(Column, EditsMakeTheFieldDirtyAndLeaveTheRecord) {
    FieldPtr const field = Make(8);
    Fetch(field, {"01 00 00000005"});
    // A text that is not a number throws, and the field must then be as clean as it was before the
    // attempt.
    EXPECT_EQ(ErrorOf([&] { field->put_Value(CreateValueString("five")); }), 0x0A501U);
    EXPECT_FALSE(field->get_IsDirty() || field->get_IsBlanked());

    // Asking for the value with kChange lets it be edited in place, and the field still learns of
    // it. Without a StoreValue, the load below brings back 5.
    field->get_Value(EValueAccess::kChange)->put_Long(6);
    EXPECT_TRUE(field->get_IsDirty());
    EXPECT_EQ(Load(field, 0)->get_Long(), 5);

    // Cleared by hand, so that the next check can see put_IsNull alone make the field dirty.
    field->put_IsDirty(false);
    field->put_IsNull(true);
    EXPECT_TRUE(field->get_IsDirty() && field->get_IsNull() && field->get_Value()->get_IsNull());
}

TEST_F(Column, BlankingGivesTheDefaultOrNullOrLeavesItToTheServer) {
    FieldPtr const field = Make(8);
    field->SetBlank();
    EXPECT_TRUE(field->get_IsDirty() && field->get_IsNull());

    // With only an expression, the value is left for the server to work out, so blanking also
    // takes back the dirty state that put_Value has just set.
    field->PutDefaultExpr("1 + 1");
    field->put_Value(CreateValueLong(3));
    field->SetBlank();
    EXPECT_FALSE(field->get_IsDirty());
    EXPECT_TRUE(field->get_IsBlanked());
    field->StoreValue();
    EXPECT_FALSE(field->get_IsBlanked());

    // A default value wins over the expression, which is still set. Blanking writes it to the
    // record as well: the load gives 42 with no StoreValue before it.
    field->PutDefaultValue(CreateValueLong(42));
    field->SetBlank();
    EXPECT_TRUE(field->get_IsDirty());
    EXPECT_EQ(Load(field, 0)->get_Long(), 42);
}

TEST_F(Column, RecordKeysAreNeverDirtyOrBlanked) {
    for (unsigned int const type : {28, 29}) {
        FieldPtr const field = Make(type);
        // The value itself can be set, and SetBlank does not take it away; only the two states
        // refuse to change.
        field->put_Value(CreateValueLong(3));
        field->put_IsDirty(true);
        field->SetBlank();
        EXPECT_FALSE(field->get_IsDirty() || field->get_IsBlanked());
        EXPECT_EQ(field->get_Value()->get_String(), "3");
    }
}

TEST_F(Column, AClientSideCursorsFieldOnlyNotesNullAndBlank) {
    FieldPtr const field = MakeLocal(8);
    Fetch(field, {"01 00 00000005"});
    field->put_IsNull(true);
    field->SetBlank();
    EXPECT_TRUE(field->get_IsNull() && field->get_IsBlanked());
    // The field says null while its value still holds the fetched number, so code that reads the
    // value has to ask the field first.
    EXPECT_FALSE(field->get_IsDirty() || field->get_Value()->get_IsNull());
}

TEST_F(Column, ANewDescriptionKeepsTheValueAndItsStates) {
    for (unsigned int const type : {20, 22}) {
        FieldPtr const field = Make(type);
        EXPECT_TRUE(field->get_Value()->get_IsNull());
        Fetch(field, {kNull, kNull});
        // Held across the changes below to show that the field keeps the same value object, and
        // that the text written through it survives before it is stored.
        auto const held = field->get_Value(EValueAccess::kChange);
        held->put_String("pending");

        field->PutIsNullable(true);
        field->PutArrayItemsInfo(0, 0);
        EXPECT_EQ(field->get_Value(), held);

        // Sixteen more than this length would wrap to 0 in 32 bits. The length must read back
        // whole, and the text that is still waiting must not be lost.
        field->PutMaxLength(0xFFFFFFF0);
        EXPECT_EQ(field->get_MaxLength(), 0xFFFFFFF0);
        EXPECT_EQ(field->get_Value()->get_String(), "pending");
        EXPECT_TRUE(field->get_IsDirty());

        field->StoreValue();
        // Record 1 still has its null, so storing the pending text after the changes has touched
        // record 0 only.
        EXPECT_TRUE(Load(field, 1)->get_IsNull());
        EXPECT_EQ(Load(field, 0)->get_String(), "pending");
    }
}

} // namespace
