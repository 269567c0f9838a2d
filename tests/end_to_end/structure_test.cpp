/*
 * Creates, changes and drops tables and fields through the object interface and compares the
 * outcome with what SQL reads from the same database. The tests hold on to table and field objects
 * across changes, because it matters which of them stay the same object and which are replaced.
 * The last test runs a list of refused changes and checks after each that the table, its fields
 * and its record are untouched.
 */
#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

#include <yshared/property.h>

using namespace zem;
using namespace test;

namespace {

class EndToEndStructure : public StandInTest {
protected:
    // Reads through a new SQL cursor instead of the table object, so it shows what the server
    // holds and not what the object believes.
    Records Stored(char const* query) const { return RecordsOf(client.sql->SqlSelect(query)); }

    Client client{server, "structure"};
    I_Database& database = *client.database;
};

// Builds the property list that CreateField takes for a length, so that 40 makes a field of at
// most 40.
smart_ptr<I_PropertyContainer> MaxLength(long long length) {
    auto const properties = make_smart<PropertyContainer>();
    properties->Add(CreateIntegerProperty("MaxLength", length));
    return properties;
}

TEST_F(EndToEndStructure, MakesChangesAndDropsTablesAndFields) {
    auto const books = database.CreateTable("books");
    EXPECT_EQ(books->get_FieldCount(), 0U);
    EXPECT_FALSE(books->FirstRecord());
    // Names are matched without regard to case, and a second lookup gives the same object rather
    // than a copy, so pointers can be compared.
    EXPECT_EQ(database.get_Table("BOOKS"), books);
    client.sql->SqlExecute("CREATE TABLE after (a LONG)");
    EXPECT_EQ(database.get_TableCount(), 2U);
    // Tables count from 1 in the order of creation, and a table made by plain SQL is counted too.
    // A number past the end gives null.
    EXPECT_EQ(database.get_Table(1U), books);
    EXPECT_EQ(database.get_Table(2U), database.get_Table("after"));
    EXPECT_FALSE(database.get_Table(3U));

    auto const title = books->CreateField("title", kVarCharType, 0, MaxLength(40));
    auto const year = books->CreateField("year", kStringType);
    ASSERT_TRUE(title && year);
    EXPECT_EQ(books->get_Field(1), title);
    EXPECT_EQ(title->get_MaxLength(), 40U);
    EXPECT_EQ(books->get_FieldCount(), 2U);
    // Clears the record buffer; values put into the fields afterwards stay there until AddRecord
    // sends them.
    books->SetBlank();
    title->put_Value(CreateValueString("Emma"));
    year->put_Value(CreateValueString("1815"));
    EXPECT_EQ(books->AddRecord(), 1U);
    EXPECT_EQ(Stored("SELECT * FROM books"), Records{"Emma|1815"});

    // The new field is another object, with the old one's name and values.
    auto const published = books->ConvertField(year, kLongType);
    ASSERT_TRUE(published);
    EXPECT_NE(published, year);
    EXPECT_EQ(published->get_Type(), kLongType);
    EXPECT_EQ(books->get_Field("year"), published);
    ASSERT_TRUE(books->FirstRecord());
    EXPECT_EQ(published->get_Value()->get_Long(), 1815);
    // The year was stored as text. The type integer and the sum 1815 + 1 = 1816 show that the
    // stored value itself was converted, not just the field's description.
    EXPECT_EQ(Stored("SELECT typeof(year), year + 1 FROM books"), Records{"integer|1816"});

    books->DropField(title);
    EXPECT_EQ(books->get_FieldCount(), 1U);
    EXPECT_EQ(RecordsOf(books), Records{"1815"});
    EXPECT_EQ(Stored("SELECT * FROM books"), Records{"1815"});
    books->DropField(published);
    EXPECT_EQ(books->get_FieldCount(), 0U);
    // Dropping the last field keeps the record, so the table now has one record and no fields. The
    // field created next therefore reads as one null.
    EXPECT_EQ(books->get_RecordCount(), 1U);
    EXPECT_TRUE(books->CreateField("title", kTextType));
    EXPECT_EQ(Stored("SELECT * FROM books"), Records{"null"});

    // A table made again under the same name is another object; the dropped one refuses until then.
    database.DropTable(books);
    EXPECT_FALSE(database.get_Table("books"));
    // The pointer still keeps the dropped table's object alive, so the call itself is valid and it
    // is the request that fails.
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { books->get_RecordCount(); }), 0x68001U);
    auto const again = database.CreateTable("books");
    EXPECT_NE(again, books);
    EXPECT_EQ(again->get_FieldCount(), 0U);
    EXPECT_EQ(again->get_RecordCount(), 0U);
}

TEST_F(EndToEndStructure, ARefusedChangeLeavesTheTableAsItWas) {
    client.sql->SqlExecute("CREATE TABLE t (code VARCHAR(9) UNIQUE, size LONG)");
    client.sql->SqlExecute("CREATE TABLE other (a LONG)");
    client.sql->SqlExecute("INSERT INTO t VALUES ('x', 1)");
    auto const table = database.get_Table("t");
    auto const code = table->get_Field("code");

    struct Case {
        char const* name;
        // Held as a function so that the loop can run each change under ErrorOf; the lambdas refer
        // to the locals above, which outlive the array.
        std::function<void()> change;
        unsigned int error;
    };
    Case const cases[] = {
        {"a type that it does not serve", [&] { table->CreateField("p", kPictureType); }, 0x0A000},
        {"options", [&] { table->CreateField("p", kLongType, 1); }, 0x0A000},
        {"a length of 0", [&] { table->CreateField("p", kVarCharType, 0, MaxLength(0)); }, 0x0A000},
        {"the name that a table without fields holds", [&] { table->CreateField("no fields yet", kLongType); },
         0x0A000},
        {"a field that exists", [&] { table->CreateField("SIZE", kLongType); }, 0x68001},
        {"a table that exists", [&] { database.CreateTable("T"); }, 0x68001},
        {"a field of another table", [&] { table->DropField(database.get_Table("other")->get_Field(1)); }, 0x51000},
        // SQLite drops no column that a constraint holds, and the conversion stops half-way.
        {"a unique field", [&] { table->ConvertField(code, kTextType); }, 0x68001},
    };
    for (Case const& refused : cases) {
        EXPECT_EQ(ErrorOf<xConnectionError>(refused.change), refused.error) << refused.name;
        // In the case of the unique field this also shows that the column added for the conversion
        // is gone again: a leftover would make the count 3.
        EXPECT_EQ(database.get_Table("t")->get_FieldCount(), 2U) << refused.name;
        // Compares pointers, so a field rebuilt with the same name and type would fail here.
        EXPECT_EQ(table->get_Field(1), code) << refused.name;
        EXPECT_EQ(Stored("SELECT * FROM t"), Records{"x|1"}) << refused.name;
    }
}

} // namespace
