/*
 * Works with SQLite files that the server keeps, through database objects that share the fixture's
 * one connection. A file is created or opened, its statements are bound and run, and cursors read
 * the rows; at the end it is thrown out. Columns and parameters are addressed from 0 here, while
 * record numbers start at 1.
 */
#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

using namespace zem;
using namespace zem::ysql;
using namespace test;

namespace {

class EndToEndSqlite : public StandInTest {
protected:
    ~EndToEndSqlite() override { connection->Close(); }

    // Each call makes a new object for the same location, so one object can look at what another
    // has done to the file.
    smart_ptr<I_SqliteDatabase> File() const {
        return yclient::CreateSqliteDatabase(connection, make_smart<Location>("notes.sqlite"));
    }

    smart_ptr<I_Connection> connection = yclient::CreateConnection("127.0.0.1", "user", "", "UTF-8", server.Port());
};

TEST_F(EndToEndSqlite, MakesAFileAndSelectsFromItThroughEitherCursor) {
    auto const file = File();
    EXPECT_FALSE(file->get_Exists());
    file->Create();
    EXPECT_TRUE(file->get_Exists() && file->get_IsOpen());
    file->SqlExecute("CREATE TABLE notes (n INTEGER, text TEXT, r REAL, b BLOB)");

    auto const insert = file->CreateStatement("INSERT INTO notes VALUES (?, ?, ?, ?)");
    insert->SqlBind(new ValueArray{CreateValueLong(1), CreateValueString("één"), CreateValueDouble(1.5),
                                   CreateValueFixedBinary("\0\1", 2)});
    EXPECT_EQ(insert->SqlExecute(), 1);
    // Values created without an argument are nulls; the cursor loop below expects columns 1 to 3
    // of this record to be null.
    insert->SqlBind(new ValueArray{CreateValueLong(2), CreateValueString(), CreateValueDouble(), CreateValueLong()});
    EXPECT_EQ(insert->SqlExecute(), 1);
    EXPECT_EQ(file->get_LastInsertedRowID(), 2);

    auto const select = file->CreateStatement("SELECT * FROM notes ORDER BY n");
    // One prepared statement is run for both cursor locations, so it has to start again from the
    // first row for the second cursor.
    for (ECursorLocation const location : {ECursorLocation::kClientSide, ECursorLocation::kServerSide}) {
        auto const cursor = select->SqlSelect(location);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->get_ColumnCount(), 4U);
        EXPECT_EQ(cursor->get_ColumnName(1), "text");
        EXPECT_EQ(cursor->get_RecordCount(), 2U);
        ASSERT_TRUE(cursor->FirstRecord());
        EXPECT_EQ(cursor->get_Value(0)->get_Long(), 1);
        EXPECT_EQ(cursor->get_Value(1)->get_String(), "één");
        EXPECT_EQ(cursor->get_Value(2)->get_Double(), 1.5);
        // Kept in a named pointer because begin and end are both taken from it and have to belong
        // to one living value.
        smart_ptr<I_Value const> const bytes = cursor->get_Value(3);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("\0\1", 2));
        ASSERT_TRUE(cursor->NextRecord());
        for (unsigned int column = 1; column != 4; ++column)
            EXPECT_TRUE(cursor->get_Value(column)->get_IsNull()) << column;
        EXPECT_FALSE(cursor->NextRecord());
        // The failed step past the end leaves the cursor on the last record, number 2, and not
        // behind it.
        EXPECT_EQ(cursor->get_CurrentRecord(), 2U);
    }

    // The server keeps the file for another connection, until it is thrown out.
    file->Close();
    EXPECT_FALSE(file->get_IsOpen());
    auto const other = File();
    other->Open();
    auto const count = other->CreateStatement("SELECT count(*) FROM notes")->SqlSelect();
    ASSERT_TRUE(count->FirstRecord());
    EXPECT_EQ(count->get_Value(0)->get_Long(), 2);
    other->Close();
    other->ThrowOut();
    // Asked through the first object, which was closed long before: existence is a matter of the
    // file on the server, not of the object's own state.
    EXPECT_FALSE(file->get_Exists());
}

// A file closes only its own statements.
TEST_F(EndToEndSqlite, AFileRefusesToCloseAnotherFilesStatement) {
    auto const file = File();
    file->Create();
    file->SqlExecute("CREATE TABLE notes (n INTEGER)");
    auto const other = yclient::CreateSqliteDatabase(connection, make_smart<Location>("other.sqlite"));
    other->Create();
    auto const insert = file->CreateStatement("INSERT INTO notes VALUES (1)");
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { other->CloseStatement(insert); }), 0x68001U);
    // The refusal left the statement alive, so its own file can still run it and then close it.
    EXPECT_EQ(insert->SqlExecute(), 1);
    file->CloseStatement(insert);
    file->ThrowOut();
    other->ThrowOut();
}

} // namespace
