/*
 * Reads a table's structure, once or again, and checks what must survive the reading: field
 * objects, the current record, pending edits and lookups by index, name and ID. A test changes
 * `people` and then calls ExpectStructure, which scripts the reply as `people` stands at that
 * moment; Table_CreateInstance or ReadAgain then uses it up. An ExpectFetch after it means that
 * the change also makes the table fetch its record anew, and where there is none the values held
 * must do. Failures are checked for what they leave behind.
 */
#include "core/proxy.h"
#include "tests/objects/people_test.h"

#include <yshared/field_faces.h>

using namespace zem;
using namespace peer;

namespace {

using Structure = PeopleTest;

TEST_F(Structure, FieldsAreFoundByIndexNameAndID) {
    OpenTable();
    EXPECT_EQ(table->get_FieldCount(), 2);
    // The array holds RecID and OID before the two ordinary fields, so field 1 is item 3 there.
    EXPECT_EQ(table->get_Fields()->get_Count(), 4U);
    EXPECT_EQ(table->get_Field(1)->get_Name(), "name");
    EXPECT_EQ(table->get_Field("recid")->get_Type(), kRecIDType);
    EXPECT_EQ(table->GetFieldByID(2)->get_Name(), "age");
    // Index 0 must not reach OID, the item just before field 1. With 0xFFFF, adding the two system
    // fields in 16 bits would wrap round to 1, which is RecID.
    for (unsigned short const index : {0, 3, 0xFFFF})
        EXPECT_FALSE(table->get_Field(index));
    EXPECT_FALSE(table->get_Field("nam"));
    EXPECT_FALSE(table->GetFieldByID(9));
}

// The array keeps its room, where the last field was before a structure that has one fewer: a read one past the end
// would find it there, alive, even in a build without a sanitizer.
TEST_F(Structure, AnIndexPastTheLastFieldFindsNoneEvenWhereAFieldWasBefore) {
    people.recordCount = 0;
    people.fields.push_back({"extra"});
    OpenTable();
    // Holding the field keeps it alive after the structure drops it, so that a stale read would
    // return a working object and fail the test plainly.
    smart_ptr<I_Field> const extra = table->get_Field(3);
    ASSERT_TRUE(extra);
    people.fields.pop_back();
    ExpectStructure();
    ReadAgain();
    ASSERT_EQ(table->get_FieldCount(), 2);
    for (unsigned short const index : {0, 3, 4, 0xFFFF})
        EXPECT_FALSE(table->get_Field(index)) << index;
    EXPECT_EQ(table->get_Field(2)->get_Name(), "age");
}

// The answer of a walk over the fields in their order, with the comparison that a lookup by name keeps.
smart_ptr<I_Field> FirstNamed(I_Table const& table, String const& name) {
    for (smart_ptr<I_Field> const& field : *table.get_Fields())
        if (field->get_Name().caseCompare(name) == 0)
            return field;
    return nullptr;
}

TEST_F(Structure, ANameFindsTheFirstFieldThatItEqualsWithOnlyASCIILettersFolded) {
    people.recordCount = 0;
    // Fields 1 and 2 differ in ASCII case alone, so the second can never be found by name. Fields
    // 3 and 4 differ in accented letters, which are not folded, so both can be.
    people.fields = {{"Name", 20}, {"name", 8}, {"ÉTÉ", 8}, {"été", 8}, {"x\xFF", 8}, {"id_10", 8}, {"id_20", 8}};
    OpenTable();
    // A name that the application gives in UTF-16 is kept so.
    server.Expect(0x107, 0xE78FDB79, Str16(u"Wide_é")).Reply();
    table->get_Field(7)->put_Name(u"Wide_é");

    struct {
        String name;
        unsigned short index; // 0 for none.
    } const cases[] = {
        {"name", 1},   {"NAME", 1},  {u"nAmE", 1}, {"ÉTÉ", 3},    {u"ÉTÉ", 3},   {"été", 4},
        {u"été", 4},   {"Été", 0},   {"ÉtÉ", 3},   {"x\xFF", 5},  {"X\xFF", 5},  {u"x\uFFFD", 5},
        {"x\xFE", 0},  {"ID_10", 6}, {"id_2", 0},  {"id_200", 0}, {"wide_é", 7}, {u"WIDE_é", 7},
        {"Wide_É", 0}, {"id_20", 0}, {"", 0},      {u"", 0},      {"nam", 0},    {"names", 0},
    };
    for (auto const& [name, index] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(table->get_Field(name), index == 0 ? nullptr : table->get_Field(index));
        EXPECT_EQ(table->get_Field(name), FirstNamed(*table, name));
    }
    EXPECT_EQ(table->get_Field("rEcId"), table->get_Fields()->get_ItemAt(1));
    EXPECT_EQ(table->get_Field(u"oid"), table->get_Fields()->get_ItemAt(2));
}

/// The name with the unit at `at` in its other case if it is an ASCII letter; or, unless `toOtherCase`, made a '#',
/// which no name here has.
template <class Text>
Text Changed(Text name, std::size_t at, bool toOtherCase) {
    auto& unit = name[at];
    bool const isLetter = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
    // Flipping bit 0x20 turns 'q' (0x71) into 'Q' (0x51) and back. Anything but a letter is left
    // as it is, since the same flip would make '8' (0x38) the control character 0x18.
    unit = toOtherCase ? (isLetter ? unit ^ 0x20 : unit) : '#';
    return name;
}

// A lookup reads 1 to 3 bytes, 4 to 7, 8 to 16 and more each in a way of its own, and a text longer than a String
// holds in itself from elsewhere. A name that differs in one unit at its start, middle or end is no other name.
TEST_F(Structure, ANameOfEachLengthAndFormIsFoundInAnyCaseAndNoNameOneUnitOff) {
    // The lengths are 1, 3, 4, 7, 8, 16, 17 and 33 bytes, so both ends of each range of the lookup
    // are met. A new name should keep these edges covered.
    std::vector<std::string> const bytes = {"q",
                                            "xyz",
                                            "wide",
                                            "seventh",
                                            "eight_08",
                                            "sixteen_bytes_16",
                                            "seventeen_bytes17",
                                            "a_name_longer_than_a_string_holds"};
    // These take 1, 4, 8 and 9 units in UTF-16 and 2, 5, 9 and 10 bytes in UTF-8, so the two forms
    // of one name differ in length.
    std::vector<std::u16string> const units = {u"\u00FC", u"w\u00EFde", u"\u00FCnits_08", u"\u00FCnits_009"};
    people.recordCount = 0;
    people.fields.clear();
    for (std::string const& name : bytes)
        people.fields.push_back({name});
    // The fields start under placeholder names and get their UTF-16 ones by put_Name, so that the
    // names are kept in that form.
    for (std::size_t at = 0; at < units.size(); ++at)
        people.fields.push_back({"renamed_" + std::to_string(at)});
    OpenTable();
    for (std::size_t at = 0; at < units.size(); ++at) {
        auto const index = static_cast<unsigned short>(bytes.size() + at + 1);
        server.Expect(people.fieldIDBase + index, 0xE78FDB79, Str16(units[at])).Reply();
        table->get_Field(index)->put_Name(units[at]);
    }

    auto const expect = [&](auto const& name, unsigned short index) {
        for (bool const toOtherCase : {true, false})
            for (std::size_t const at : {std::size_t{0}, name.size() / 2, name.size() - 1}) {
                String const changed(Changed(name, at, toOtherCase));
                SCOPED_TRACE(changed);
                EXPECT_EQ(table->get_Field(changed), toOtherCase ? table->get_Field(index) : nullptr);
                EXPECT_EQ(table->get_Field(changed), FirstNamed(*table, changed));
            }
        // One unit more or one fewer must not match either. For a name of one unit the shorter
        // text is empty, which finds no field.
        for (auto const& longer : {name + name.substr(0, 1), name.substr(0, name.size() - 1)})
            EXPECT_FALSE(table->get_Field(String(longer)));
        EXPECT_EQ(table->get_Field(String(name)), table->get_Field(index));
    };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        auto const index = static_cast<unsigned short>(at + 1);
        expect(bytes[at], index);
        expect(std::u16string(bytes[at].begin(), bytes[at].end()), index); // The other form.
    }
    for (std::size_t at = 0; at < units.size(); ++at) {
        auto const index = static_cast<unsigned short>(bytes.size() + at + 1);
        expect(units[at], index);
        // Here a '#' can replace half of a character: over the first byte of ü (C3 BC) it leaves a
        // lone BC. Such invalid text must find nothing, just as the plain walk does.
        expect(String(units[at]).toUTF8(), index);
    }
}

TEST_F(Structure, EachOfManyFieldsIsFoundByItsName) {
    people.recordCount = 0;
    people.fields.clear();
    // With 300 fields the indexes pass 255, and many names begin with another whole name, as f29
    // does with f2. The numbers start at 0 and the indexes at 1, so field 300 is f299.
    for (unsigned int number = 0; number < 300; ++number)
        people.fields.push_back({"f" + std::to_string(number)});
    OpenTable();
    for (unsigned short index = 1; index <= 300; ++index) {
        std::string const name = "f" + std::to_string(index - 1);
        EXPECT_EQ(table->get_Field(name), table->get_Field(index)) << name;
        EXPECT_EQ(table->get_Field("F" + name.substr(1)), table->get_Field(index)) << name;
        EXPECT_FALSE(table->get_Field(name + "x")) << name;
    }
}

TEST_F(Structure, ANameFollowsRenamesDropsAndNewStructures) {
    OpenTable();
    auto const name = table->get_Field("name");
    auto const age = table->get_Field("age");
    server.Expect(kNameID, 0xE78FDB79, Str("Age")).Reply();
    name->put_Name("Age");
    // The rename counts at once, without a new structure: the old name is gone and the new one
    // wins over the real age field, which comes later.
    EXPECT_FALSE(table->get_Field("name"));
    EXPECT_EQ(table->get_Field("age"), name); // The first in the fields' order.

    // Renamed by another client: the structure keeps its array.
    people.fields[0].name = "label";
    people.fields[1].name = "years";
    ExpectStructure();
    // No fetch is scripted, because new names alone leave the record's values valid. The photo
    // added below does need one.
    ReadAgain();
    EXPECT_EQ(table->get_Field("LABEL"), name);
    EXPECT_EQ(table->get_Field("years"), age);
    EXPECT_FALSE(table->get_Field("age"));

    people.fields.push_back({"photo", 23});
    ExpectStructure();
    ExpectFetch('d', 0, Fetched(1, Name(1) + Age(1) + Flag(false) + U32(0)));
    ReadAgain();
    EXPECT_EQ(table->get_Field("Photo"), table->get_Field(3));

    server.Expect(kTableID, 0x3240609C, ID(kNameID)).Reply();
    table->DropField(name);
    EXPECT_FALSE(table->get_Field("label"));
    EXPECT_EQ(table->get_Field("YEARS"), age);
    // The drop moves photo from index 3 to 2, so a lookup that remembered indexes would now be
    // wrong.
    EXPECT_EQ(table->get_Field("photo"), table->get_Field(2));
}

TEST_F(Structure, ADescriptionIsReadAtEachProtocolThreshold) {
    people.recordCount = 0;
    people.fields[0] = {.name = "code",
                        .type = 20,
                        .id = 12,
                        .maxLength = 7,
                        .indexed = true,
                        .size = 1ULL << 33,
                        .typeName = "label",
                        .arrayItems = std::pair{8, 3},
                        .defaultExpression = "'x'",
                        .originalFieldID = 5,
                        .originalTableID = -6};
    people.fields[1] = {.name = "age", .nullable = false, .method = true, .unique = true};
    // The pairs 868 and 869, and 879 and 880, stand on either side of a threshold: the default
    // expression comes from 869 on, the original IDs from 880 on. A part read too early or too
    // late would shift all that follows it in the description.
    for (std::uint16_t const protocol : {866, 867, 868, 869, 879, 880, 881}) {
        SCOPED_TRACE(protocol);
        UseProtocol(protocol);
        // The script gets the default value for the last three protocols alone, and the check at
        // the end of the loop expects 0 before that.
        if (protocol >= 873)
            people.fields[1].defaultValue = TypedValue(8, 4, I32(18));
        ExpectStructure(protocol);
        auto const table = Table_CreateInstance(kTableID, connection);

        auto const code = table->get_Field(1);
        EXPECT_TRUE(code->get_Nullable() && code->get_Indexed() && !code->get_Unique() && !code->get_IsMethod());
        EXPECT_EQ(code->get_ID(), 12);
        EXPECT_EQ(code->get_MaxLength(), 7U);
        EXPECT_EQ(code->get_Size(), 1ULL << 33);
        EXPECT_EQ(code->get_DefaultExpression(), protocol >= 869 ? "'x'" : "");
        EXPECT_EQ(code->get_OriginalFieldID(), protocol >= 880 ? 5 : 0);
        EXPECT_EQ(code->get_OriginalTableID(), protocol >= 880 ? -6 : 0);

        auto const age = table->get_Field(2);
        EXPECT_EQ(age->get_Name(), "age");
        EXPECT_TRUE(!age->get_Nullable() && !age->get_Indexed() && age->get_Unique() && age->get_IsMethod());
        EXPECT_EQ(age->get_DefaultValue() ? age->get_DefaultValue()->get_Long() : 0, protocol >= 873 ? 18 : 0);
    }
}

TEST_F(Structure, ReadingAgainKeepsTheRecordAndPendingEdits) {
    OpenTable(Fetched(1, NullCell() + Age(1)));
    Set("age", "11");
    // A new maximum length does not change how a record is laid out, so neither a fetch nor a loss
    // of the edit is due. The null name must also stay null, not become empty text.
    people.fields[0].maxLength = 200;
    ExpectStructure();
    ReadAgain();

    server.Expect(kTableID, kUpdate, U32(1) + DirtyFields({{1, NullCell()}, {2, Cell(I32(11))}}))
        .Reply(ModifiedFields());
    table->UpdateRecord();
}

TEST_F(Structure, ANewFieldIsFilledFromTheSameRecordAndPendingEditsStay) {
    people.fields.push_back({"photo", 23});
    Params const photo = Flag(false) + U32(3) + Raw("old");
    OpenTable(Fetched(5, Name(5) + Age(5) + photo)); // The first record, but not RecID 1.
    Set("name", "edited");
    interface_cast<I_FldBlob>(table->get_Field("photo"))->WriteData("new", 3);

    people.fields.push_back({"height", 4, 0x200});
    server.Expect(kTableID, 0x8FFE176D, Str("height") + U32(4) + U16(6) + U32(0)).Reply(ID(0x200));
    ExpectStructure();
    // The fetch uses the record's own RecID, 5, less one. It brings the old name and photo too,
    // but just the new height may be taken from it, or the edits would be lost.
    ExpectFetch('d', 4, Fetched(5, Name(5) + Age(5) + photo + Cell(I16(180))));
    auto const height = table->CreateField("height", kShortType, 6);
    EXPECT_EQ(height, table->get_Field(4));

    // An update sends all four fields, so without the fetched 180 it would overwrite the height
    // that the server has.
    Params const dirty = DirtyFields(
        {{1, Cell(Str("edited"))}, {2, Age(5)}, {3, Flag(false) + U32(3) + Raw("new")}, {4, Cell(I16(180))}});
    server.Expect(kTableID, kUpdate, U32(5) + dirty).Reply(ModifiedFields());
    table->UpdateRecord();
}

TEST_F(Structure, ARecordThatLacksItsNewFieldCannotBeUpdated) {
    OpenTable();
    people.fields.push_back({"height"});
    ExpectStructure();
    server.ExpectAny(kFetch).Fail(1, "locked");
    EXPECT_THROW(ReadAgain(), xConnectionError);
    // The fields are new but the height has no value from the record. Since an update sends the
    // whole record, it is refused until a fetch succeeds.
    EXPECT_EQ(ErrorOf([&] { table->UpdateRecord(); }), kErrorNoCurrentRecord);
}

TEST_F(Structure, FollowsAnotherClientsReorderAndDrop) {
    OpenTable();
    // The caller keeps this pointer across both readings, so the array is changed in place and
    // never replaced.
    FieldArray const* const list = table->get_Fields();
    auto const name = table->get_Field("name");

    std::swap(people.fields[0], people.fields[1]);
    ExpectStructure();
    ExpectFetch('d', 0, Fetched(1, Age(1) + Name(1)));
    ReadAgain();
    EXPECT_EQ(Shown(), "10 p1");

    people.fields.pop_back();
    ExpectStructure();
    ExpectFetch('d', 0, Fetched(1, Age(1)));
    ReadAgain();
    EXPECT_EQ(Shown(), "10");
    // RecID, OID and age are left. The dropped name lives on through the caller's pointer but no
    // longer belongs to a table.
    EXPECT_EQ(list->get_Count(), 3U);
    EXPECT_FALSE(name->get_Table());
}

TEST_F(Structure, AConvertedFieldIsANewObjectUnderItsOldID) {
    OpenTable();
    auto const before = table->get_Field("age");
    people.fields[1].type = 10;
    server.Expect(kTableID, 0xFE4244C2, ID(kAgeID) + U32(10) + U16(0) + U32(0)).Reply(ID(kAgeID));
    ExpectStructure();
    // The value 2^32 would be 0 in 32 bits, so showing it proves that the new object reads the
    // wider type.
    ExpectFetch('d', 0, Fetched(1, Name(1) + Cell(I64(1LL << 32))));
    auto const after = table->ConvertField(before, kLLongType);

    EXPECT_EQ(after, table->get_Field("age"));
    EXPECT_EQ(Shown(), "p1 4294967296");
    EXPECT_FALSE(before->get_Table());
}

TEST_F(Structure, ADroppedFieldLeavesTheRecords) {
    OpenTable();
    auto const name = table->get_Field("name");
    Check(kTableID, {{0x3240609C, ID(kNameID), {}, [&] { table->DropField(name); }}});
    EXPECT_FALSE(name->get_Table());

    // The record has one cell now. Had the dropped name stayed in the array, it would have taken
    // the age's cell.
    ExpectFetch('n', 1, Fetched(2, Age(2)));
    EXPECT_TRUE(table->NextRecord());
    EXPECT_EQ(Shown(), "20");
}

TEST_F(Structure, AFieldOutlivesItsTableAndJoinsTheNext) {
    OpenTable();
    auto const age = table->get_Field("age");
    table = nullptr;
    EXPECT_FALSE(age->get_Table());
    EXPECT_TRUE(server.Released().empty());

    // A table that fails half-way must not stay the owner of what it had taken.
    people.fields.push_back({"unknown", 40});
    ExpectStructure();
    EXPECT_THROW(Table_CreateInstance(kTableID, connection), xConnectionError);
    EXPECT_FALSE(age->get_Table());

    people.fields.pop_back();
    OpenTable();
    // The same object is found again by its ID because the test still holds it, so a caller's
    // pointer goes on working with the next table.
    EXPECT_EQ(table->get_Field("age"), age);
    EXPECT_EQ(age->get_Table(), table);
}

TEST_F(Structure, AMalformedStructureChangesNothing) {
    OpenTable();
    // The four replies are a type that is not known, a field under the table's own ID, and two
    // that end after eight bytes, before any field is described.
    std::vector<Params> const replies{
        TableScript{{{"unknown type", 40}}, 0, false}.Structure(),
        TableScript{{{"a table's id", 8, kTableID}}, 0, false}.Structure(),
        U16(1) + U16(0) + U32(0),
        U16(0xFFFF) + U16(1) + U32(0),
    };
    for (Params const& reply : replies) {
        server.Expect(kTableID, kStructure).Answer(kStructureReply, reply);
        EXPECT_EQ(ErrorOf([&] { ReadAgain(); }), kErrorMalformedReply);
        // Nothing may be changed until the whole reply has been read: the record, the fields'
        // owner and, after the loop, the walk are as before.
        EXPECT_EQ(Shown(), "p1 10");
        EXPECT_EQ(table->get_Field("name")->get_Table(), table);
    }
    ExpectFetch('l', 1, Person(3));
    EXPECT_TRUE(table->LastRecord());
}

TEST_F(Structure, AReplyThatNamesTheTableBeingReadStartsNoSecondRead) {
    people = {{{.name = "born", .type = 16, .nullable = false, .maxLength = 0}}};
    ExpectStructure();
    server.Expect(kTableID, 0x952E0ABD).Reply(ID(kTableID)); // When the field is made,
    // The one structure scripted above is already being read, so a second read would find no
    // reply, or wait for the first to end.
    server.Expect(kTableID, 0x952E0ABD).Reply(ID(kTableID)); // and when it is described.
    EXPECT_EQ(Table_CreateInstance(kTableID, connection)->get_FieldCount(), 1);
}

TEST_F(Structure, TwoThreadsMayReadOneTableAgainAtOnce) {
    constexpr int kReadsEach = 20;
    OpenTable();
    // All 40 pairs are scripted beforehand, each structure followed by its fetch. Two readings
    // that overlapped would ask for two structures in a row and break that order. The number of
    // swaps is even, so the last reply has name before age again.
    for (int read = 0; read < 2 * kReadsEach; ++read) {
        std::swap(people.fields[0], people.fields[1]);
        ExpectStructure();
        ExpectFetch('d', 0, Fetched(1, read % 2 == 0 ? Age(1) + Name(1) : Name(1) + Age(1)));
    }
    auto const readOften = [&] {
        for (int read = 0; read < kReadsEach; ++read)
            ReadAgain();
    };
    std::thread other(readOften);
    readOften();
    other.join();
    EXPECT_EQ(Shown(), "p1 10");
}

TEST_F(Structure, ADateFieldsDefaultFollowsTheFormatOfItsDatabase) {
    auto const database = Database_CreateInstance(kDatabaseID, connection);
    server.Expect(kDatabaseID, 0x07B25555, I16(1)).Reply();
    server.Expect(kDatabaseID, 0x422B0106, U16('.')).Reply();
    database->put_DateFormat(EDateFormat::kDayMonthYear);
    database->put_DateSep('.');

    people.recordCount = 0;
    // 11356 days after 1970-01-01 is 3 February 2001, shown with the day first and the dots set
    // above.
    people.fields[0] = {
        .name = "born", .type = kDateType, .remoteID = 0x105, .defaultValue = TypedValue(16, 4, I32(11356))};
    ExpectStructure();
    for (int ask = 0; ask < 4; ++ask) // Each time that the field makes its value again.
        server.Expect(kTableID, 0x952E0ABD).Reply(ID(kDatabaseID));
    auto const born = Table_CreateInstance(kTableID, connection)->get_Field("born");
    EXPECT_EQ(born->get_DefaultValue()->get_String(), "03.02.2001");

    server.Expect(0x105, 0x064A9A20, TypedValue(8, 4, I32(1))).Reply();
    // The server answers with a date although a long was put, and the field shows that answer: day
    // 11357 is 4 February, whereas the 1 that was sent would be a day in 1970.
    server.Expect(0x105, 0x7B3AAFA7).Reply(TypedValue(16, 4, I32(11357)));
    born->put_DefaultValue(CreateValueLong(1));
    EXPECT_EQ(born->get_DefaultValue()->get_String(), "04.02.2001");
}

TEST_F(Structure, FieldsAreNotBoundToAnOpeningThatBeganWhileTheyWereRead) {
    // Does what another thread could: it is refreshed when a reply names it as the date field's database.
    struct Reopener final : Proxy<Faces<>, YC_Connectable_Imp> {
        void RecvStructure() override {
            Connection().Close();
            Connection().Open();
        }
    };
    auto const reopener = MakeProxy<Reopener>(kDatabaseID, connection);
    people.fields[0] = {.name = "born", .type = kDateType, .nullable = false, .maxLength = 0};
    ExpectStructure();
    server.Expect(kTableID, 0x952E0ABD).Reply(ID(0));
    // The first answer names no database, so the field is made undisturbed. The second names the
    // reopener, whose refresh closes and opens the connection in the middle of the reading, and
    // the fields read before that must not join the new opening.
    server.Expect(kTableID, 0x952E0ABD).Reply(ID(kDatabaseID));
    EXPECT_EQ(ErrorOf([&] { Table_CreateInstance(kTableID, connection); }), 0x8250BU);
}

// A table whose first record the server refuses, as it does an encrypted one's before it has the key, is still of
// use; every other failure of its first fetch is the caller's to see.
TEST_F(Structure, OnlyARefusalOfTheFirstRecordLeavesATableToUse) {
    ExpectStructure();
    server.ExpectAny(kFetch).Fail(1, "encrypted");
    smart_ptr<I_Table> refused = Table_CreateInstance(kTableID, connection);
    EXPECT_EQ(refused->get_FieldCount(), 2);
    ExpectFetch('f', 0, Person(1));
    EXPECT_TRUE(refused->FirstRecord());
    // Letting go of the table here makes the next creation start from a structure of its own.
    refused = nullptr;

    ExpectStructure();
    // The record comes without its two values. That is a malformed reply and not a refusal, so no
    // table is returned.
    server.ExpectAny(kFetch).Answer(kFetchReply, Fetched(1, {}));
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { Table_CreateInstance(kTableID, connection); }), kErrorMalformedReply);

    ExpectStructure();
    server.ExpectAny(kFetch).HangUp();
    EXPECT_THROW(Table_CreateInstance(kTableID, connection), xStreamError);
}

} // namespace
