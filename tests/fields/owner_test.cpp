#include "tests/fields/field_test.h"
#include "tests/support/table_script.h"

#include <yshared/database.h>
#include <yshared/table.h>

using namespace zem;
using namespace peer;

namespace {

class OwnedField : public FieldTest {
protected:
    static constexpr unsigned long long kTableID = 0x70;
    static constexpr unsigned long long kDatabaseID = 0xDB;
    static constexpr unsigned long long kTypeID = 0xE0;

    smart_ptr<I_Table> OpenTable(unsigned long long id, TableScript const& script = {}) {
        server.Expect(id, kStructure).Answer(kStructureReply, script.Structure());
        return Table_CreateInstance(id, connection);
    }

    void ExpectDatabase(unsigned long long id = kDatabaseID) { server.Expect(kTableID, 0x952E0ABD).Reply(ID(id)); }

    void ExpectType(Params const& reply) {
        ExpectDatabase();
        server.Expect(kDatabaseID, 0x768AF9AB, Str("colour")).Reply(reply);
    }

    FieldPtr MakeInTable(unsigned int type) {
        FieldPtr field = Field_CreateInstance(false, kFieldID, table.get(), connection, type, "colour");
        field->Allocate(1);
        return field;
    }

    smart_ptr<I_Table> const table = OpenTable(kTableID, {.fields = {}, .hasSystemFields = false});
};

TEST_F(OwnedField, OutlivesItsTableAndPassesToTheNext) {
    TableScript const script{{{"age", 8}}};
    smart_ptr<I_Table> first = OpenTable(1, script);
    smart_ptr<I_Field> const field = first->get_Field("age");
    EXPECT_EQ(field->get_Table(), first);

    smart_ptr<I_Table> second = OpenTable(2, script);
    first = nullptr;
    EXPECT_EQ(field->get_Table(), second);
    second = nullptr;
    EXPECT_FALSE(field->get_Table());
}

TEST_F(OwnedField, FinishingSendsTheGivenTable) {
    FieldPtr const field = Make(8);
    Params const sent = ID(kTableID) + U32(20) + U16(3) + U32(0);
    Check(kFieldID, {
                        {0x6AC561BA, sent, {}, [&] { field->FinishCreate(table, 20, 3); }},
                        {0x9BF86044, sent, {}, [&] { field->FinishConvert(table, 20, 3); }},
                    });
}

TEST_F(OwnedField, ADateIsWrittenInItsDatabasesFormat) {
    ExpectDatabase();
    smart_ptr<I_Database> const database = table->get_Database();
    server.Expect(kDatabaseID, 0x422B0106, U16('!')).Reply();
    database->put_DateSep('!');

    ExpectDatabase();
    FieldPtr const field = MakeInTable(16);
    Fetch(field, {"01 00 0000001F"});
    EXPECT_EQ(std::ranges::count(field->get_Value()->get_String().toUTF8(), '!'), 2);

    field->DetachFrom(table.get());
    field->PutIsNullable(true);
    EXPECT_EQ(field->get_Value()->get_Long(), 31);
}

TEST_F(OwnedField, KindsThatAskForTheDatabaseDoWithoutOne) {
    for (unsigned int const type : {16, 17, 18, 33, 34, 37, 38, 39}) {
        ExpectDatabase(0);
        EXPECT_TRUE(MakeInTable(type)->IsOfType(type));
        EXPECT_TRUE(server.AwaitScript());
    }
}

TEST_F(OwnedField, AFailedLookUpLeavesNoField) {
    server.Expect(kTableID, 0x952E0ABD).Fail(0x12345, "refused");
    EXPECT_EQ(ErrorOf([&] { MakeInTable(16); }), 0x12345U);
    EXPECT_FALSE(FindProxy(*connection, kFieldID));
}

TEST_F(OwnedField, AnEnumeratedValueShowsItsIdentifier) {
    ExpectType(ID(kTypeID) + U32(11));
    server.Expect(kTypeID, 0x56EF78A2).Reply(U32(1));
    server.Expect(kTypeID, 0xAEB9BE05).Reply(ListOf({Str("red"), Str("green")}));
    server.Expect(kTypeID, 0xB891A425).Reply(U32(5));
    FieldPtr const field = MakeInTable(34);
    Fetch(field, {"01 00 0002"});
    EXPECT_EQ(field->get_Value()->get_String(), "green");
    ExpectUpload(field, "01 00 0002");
}

TEST_F(OwnedField, AnEnumeratedValueWithoutItsTypeShowsTheNumber) {
    // No type, one that is not enumerated, and the id of a table, which like any proxy that is named is refreshed.
    for (unsigned long long const id : {0ULL, kTypeID, kTableID}) {
        ExpectType(ID(id) + U32(0));
        if (id == kTableID)
            server.Expect(id, kStructure).Answer(kStructureReply, U16(0) + U16(0) + U32(0));
        FieldPtr const field = MakeInTable(33);
        Fetch(field, {"01 00 0002"});
        EXPECT_EQ(field->get_Value()->get_String(), "2");
    }
}

} // namespace
