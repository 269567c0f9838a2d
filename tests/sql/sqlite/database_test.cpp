/*
 * Checks what the SQLite database, statement and BLOB objects send to the server and how they read
 * its replies. Most calls stand in tables of operations, each with its request code, arguments,
 * reply and expectation, which Check runs against the object with the given id. The other tests
 * cover refused arguments and replies, which objects send a release, and ids that the server gives
 * out again. The fixture supplies the connection, the database and a statement, and some tests
 * replace these.
 */
#include "tests/sql/sqlite/fixture.h"

#include <yshared/value_factory.h>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

class SqliteDatabase : public SqliteTest {
protected:
    smart_ptr<I_SqliteBLOB> NewBlob() {
        server.ExpectAny(0x3AC55D4A).Reply(ID(kBlob));
        return database->OpenBLOB("t", "c", 1);
    }
};

TEST_F(SqliteDatabase, Operations) {
    I_SqliteDatabase& it = *database;
    auto const blob = NewBlob();
    String pragma = "page_size";
    auto const pragmas = make_smart<StringPtrArray>();
    pragmas->AddItem(&pragma);
    // A null name is kept and goes out as an empty string, as the GetPragmaValues row with two
    // names shows.
    pragmas->AddItem(nullptr);
    auto const expectEvent = [&] {
        // Items count from 1, so this is the first event.
        SqliteEvent const event = it.GetLastSqliteEvents()->get_ItemAt(1);
        EXPECT_EQ(std::tie(event.code, event.firstText, event.secondText), std::tuple(9U, "a", "b"));
    };
    std::vector<Operation> const operations{
        {0x17858C76, {}, I64(1LL << 40), [&] { EXPECT_EQ(it.get_AffectedRecords(), 1LL << 40); }},
        {0x46203B7A, I32(3), I32(-4), [&] { EXPECT_EQ(it.get_CurrentStatus(3), -4); }},
        {0xEBFEBD82, I32(5), I32(6), [&] { EXPECT_EQ(it.get_HighestStatus(5), 6); }},
        {0xC64E4070, {}, U32(2), [&] { EXPECT_EQ(it.get_ConnectionCount(), 2U); }},
        {0x8CF98E70, {}, U32(9), [&] { EXPECT_EQ(it.get_StatementCount(), 9U); }},
        {0x601E6E00, {}, I64(-7), [&] { EXPECT_EQ(it.get_LastInsertedRowID(), -7); }},
        {0xF72F8ECC, {}, Flag(true), [&] { EXPECT_TRUE(it.get_Exists()); }},
        {0xDFA5525C, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsOpen()); }},
        {0x7956753D, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsReadOnly()); }},
        {0xDDC5E44A, {}, Str("a"), [&] { EXPECT_EQ(it.get_Name(), "a"); }},
        {0x2AC78642, Flag(true), {}, [&] { it.put_EnableSharedCache(true); }},
        {0x3A44D786, {}, Flag(true), [&] { EXPECT_TRUE(it.get_EnableSharedCache()); }},
        {0x290FB39C, Flag(true), {}, [&] { it.put_EnableSqliteEvents(true); }},
        {0x1D425149, {}, Flag(true), [&] { EXPECT_TRUE(it.get_EnableSqliteEvents()); }},
        {0x7BBA5119, {}, {}, [&] { it.Create(); }},
        {0x624946A7, {}, {}, [&] { it.Open(); }},
        {0x96816691, {}, {}, [&] { it.ThrowOut(); }},
        {0x2737DEA4, Flag(false), {}, [&] { it.Backup(); }},
        {0x2737DEA4, Flag(true) + Str("b.db"), {}, [&] { it.Backup(make_smart<Location>("b.db")); }},
        {0xCCB120D4, Str("q"), ID(0), [&] { EXPECT_FALSE(it.CreateStatement("q")); }},
        {0x8741F368, U32(4), ID(0), [&] { EXPECT_FALSE(it.get_Statement(4)); }},
        {0x8741F368, U32(1), ID(kStatement), [&] { EXPECT_EQ(it.get_Statement(1), statement); }},
        {0x8741F368, U32(2), ID(0x21), [&] { EXPECT_TRUE(it.get_Statement(2)); }},
        {0x8741F368, U32(3), ID(kBlob), [&] { EXPECT_FALSE(it.get_Statement(3)); }},
        {0xA198B2DC, ID(kStatement), {}, [&] { it.CloseStatement(statement); }},
        {0xD5179230, Str("q"), {}, [&] { it.SqlExecute("q"); }},
        {0xC39943D1, ListOf({}), ListOf({}), [&] { EXPECT_FALSE(it.GetPragmaValues(nullptr)); }},
        {0xC39943D1, ListOf({Str("page_size"), Str("")}), ListOf({Number(4096)}),
         [&] { EXPECT_EQ(it.GetPragmaValues(pragmas)->get_ItemAt(1)->get_Long(), 4096); }},
        {0x3AC55D4A, Str("t") + Str("c") + I64(7) + Flag(true), ID(0),
         [&] { EXPECT_FALSE(it.OpenBLOB("t", "c", 7, true)); }},
        {0x55459041, ID(kBlob), {}, [&] { it.CloseBLOB(blob); }},
        {0x5DF7D120, {}, ListOf({}), [&] { EXPECT_FALSE(it.GetLastSqliteEvents()); }},
        {0x5DF7D120, {}, ListOf({U32(9) + Str("a") + Str("b")}), expectEvent},
        {0xA764D5C9, {}, {}, [&] { it.Close(); }},
    };
    Check(kDatabase, operations);
}

TEST_F(SqliteDatabase, StatementOperations) {
    I_SqliteStatement& it = *statement;
    auto const cursor = Select();
    smart_ptr<ValueArray> const row = new ValueArray{CreateValueLong(7)};
    // A null row is sent as an empty list, and so is a null array passed to SqlBind.
    smart_ptr<ValueRows> const rows = new ValueRows{row, nullptr};
    // The owner is looked up among known objects: kDatabase gives the database held here, while
    // the unknown id 0x99 gives null and makes no new object. SqlQuery returns a result even when
    // the server names cursor 0; then just its cursor is null.
    std::vector<Operation> const operations{
        {0xD0CEAE6C, I32(1), I32(-2), [&] { EXPECT_EQ(it.get_CurrentStatus(1), -2); }},
        {0xE8ED89CA, {}, Str("a; b"), [&] { EXPECT_EQ(it.get_OriginalQuery(), "a; b"); }},
        {0x0D277500, {}, Str("a"), [&] { EXPECT_EQ(it.get_Query(), "a"); }},
        {0x8E0CD422, {}, ID(kDatabase), [&] { EXPECT_EQ(it.get_SqliteDatabase(), database); }},
        {0x8E0CD422, {}, ID(0x99), [&] { EXPECT_FALSE(it.get_SqliteDatabase()); }},
        {0xD2C8EBAA, {}, Str("b"), [&] { EXPECT_EQ(it.get_UnusedQuery(), "b"); }},
        {0xC1ED0810, {}, {}, [&] { it.Prepare(); }},
        {0x28DFA517, {}, Flag(true), [&] { EXPECT_TRUE(it.PrepareAndExecuteOneCommand()); }},
        {0xF98E626B, {}, {}, [&] { it.PrepareAndExecuteAllCommands(); }},
        {0x6278573D, ListOf({Number(7)}), {}, [&] { it.SqlBind(row); }},
        {0x6278573D, ListOf({}), {}, [&] { it.SqlBind(nullptr); }},
        {0x7710B377, ListOf({ListOf({Number(7)}), ListOf({})}), {}, [&] { it.SqlMultiRowBind(rows); }},
        {0x14D67BB5, {}, I64(1LL << 33), [&] { EXPECT_EQ(it.SqlExecute(), 1LL << 33); }},
        {0xBCE3E6DA, {}, Str("[]"), [&] { EXPECT_EQ(it.SqlSelectAsJSON(), "[]"); }},
        {0xEB74DF9C, ID(kCursor), {}, [&] { it.CloseCursor(cursor); }},
        {0xDC2D1D38, I16(2), ID(0), [&] { EXPECT_FALSE(it.SqlSelect(ECursorLocation::kServerSide)); }},
        {0xA2244CC4, I16(2), I32(1) + ID(0),
         [&] { EXPECT_FALSE(it.SqlQuery(ECursorLocation::kServerSide)->get_Cursor()); }},
    };
    Check(kStatement, operations);
}

TEST_F(SqliteDatabase, BlobOperations) {
    auto const blob = NewBlob();
    char buffer[] = "....";
    // Read sends the size and then the offset. It asks for 3 bytes at offset 9 and gets 6, of
    // which just "abc" may reach the buffer. Reading 0 bytes into a null buffer is allowed and
    // still sends a request. Write sends the 2 bytes it was told to, not the whole "xyz".
    std::vector<Operation> const operations{
        {0x48E85964, {}, ID(kDatabase), [&] { EXPECT_EQ(blob->get_SqliteDatabase(), database); }},
        {0x3C2D1502, {}, I32(12), [&] { EXPECT_EQ(blob->get_Size(), 12); }},
        {0x77DDB78F, {}, I64(-3), [&] { EXPECT_EQ(blob->get_RowID(), -3); }},
        {0x6EEED10B, I64(5), {}, [&] { blob->put_RowID(5); }},
        {0x8E6AFA3A, I32(3) + I32(9), Raw("abcdef"), [&] { blob->Read(buffer, 3, 9); }},
        {0x8E6AFA3A, I32(0) + I32(0), {}, [&] { blob->Read(nullptr, 0); }},
        {0x36CA13AA, I32(2) + Raw("xy") + I32(7), {}, [&] { blob->Write("xyz", 2, 7); }},
    };
    Check(kBlob, operations);

    // Three bytes for a read of four make the reply malformed. The buffer must stay as the first
    // read left it, "abc.", with none of "123" copied in.
    server.ExpectAny(0x8E6AFA3A).Reply(Raw("123"));
    EXPECT_EQ(ErrorOf([&] { blob->Read(buffer, 4); }), 0x82515U);
    EXPECT_STREQ(buffer, "abc.");
}

TEST_F(SqliteDatabase, BadArgumentsSendNothing) {
    auto const blob = NewBlob();
    // A copy of the commands so far; the same list at the end proves that the refused calls sent
    // nothing.
    auto const sent = server.Commands();
    char byte = 0;
    EXPECT_EQ(ErrorOf([&] { blob->Read(&byte, -1); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { blob->Write(&byte, -1); }), 0x0A501U);
    // A null buffer is refused as soon as the size is not 0.
    EXPECT_EQ(ErrorOf([&] { blob->Read(nullptr, 1); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { database->CloseBLOB(nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { database->CloseStatement(nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { statement->CloseCursor(nullptr); }), 0x0A501U);
    // A missing connection and a missing location are told apart by exception type as well as by
    // code.
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { yclient::CreateSqliteDatabase(nullptr, nullptr); }), 0x0A503U);
    EXPECT_EQ(ErrorOf<xDBError>([&] { yclient::CreateSqliteDatabase(connection, nullptr); }), 0x51501U);
    EXPECT_EQ(server.Commands(), sent);
}

TEST_F(SqliteDatabase, ARefusedDatabaseIsAnErrorAndIsNotReleased) {
    auto const create = [&] { yclient::CreateSqliteDatabase(connection, make_smart<Location>("b.db")); };
    // The server's own error code reaches the caller unchanged.
    server.ExpectAny(20).Fail(0x68001, "no such file");
    EXPECT_EQ(ErrorOf<xConnectionError>(create), 0x68001U);
    // A success that names id 0 counts as a malformed reply. Neither attempt yields an id, so
    // there is nothing to release.
    server.ExpectAny(20).Created(0);
    EXPECT_EQ(ErrorOf<xConnectionError>(create), 0x82515U);
    EXPECT_TRUE(server.Released().empty());
}

TEST_F(SqliteDatabase, OpensAClosedConnectionAndReleasesNothingOverOne) {
    connection->Close();
    // The old database goes while the connection is closed, so its release is not sent, nor is it
    // made up for once the next database has opened the connection again.
    database = nullptr;
    database = NewDatabase();
    EXPECT_TRUE(connection->get_IsConnected());
    EXPECT_TRUE(server.Released().empty());
}

TEST_F(SqliteDatabase, OnlyTheDatabaseIsReleasedWhateverTheOrder) {
    // The fixture's own objects go first, which sends the one release that the expected list
    // starts with.
    statement = nullptr;
    database = nullptr;
    // Sorted at the start, so that next_permutation goes through all 24 orders of database,
    // statement, cursor and BLOB.
    std::array order{0, 1, 2, 3};
    std::vector<std::uint64_t> expected{kDatabase};
    do {
        database = NewDatabase();
        statement = NewStatement(kStatement);
        std::array<smart_ptr<I_Unknown>, 4> held{database, statement, Select(), NewBlob()};
        // From here the array holds the test's only references, so clearing an entry really lets
        // go of that object.
        statement = nullptr;
        database = nullptr;
        for (int const which : order) {
            held[which] = nullptr;
            // The release goes out as soon as the database is dropped, even with its children
            // still held. Dropping a child adds nothing to the list, before or after that.
            if (which == 0)
                expected.push_back(kDatabase);
            ASSERT_EQ(server.Released(), expected);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SqliteDatabase, TheIDsOfClosedChildrenCanBeReused) {
    // The old BLOB and statement stay referenced to the end, so their ids come back while the
    // closed objects still exist.
    auto const blob = NewBlob();
    auto const closed = statement;
    server.ExpectAny(0xA764D5C9).Reply();
    database->Close();

    statement = NewStatement(kStatement);
    server.ExpectAny(0x8741F368).Reply(ID(kStatement));
    // The id now finds the new statement, not the closed one that had it before.
    EXPECT_EQ(database->get_Statement(1), statement);
    // A cursor can take the id of the closed BLOB, though it is an object of another kind.
    EXPECT_TRUE(Select(ListOf({}), kBlob));

    // A closed statement goes on sending its requests under its old id and leaves the answer to
    // the server.
    server.Expect(kStatement, 0x0D277500).Reply(Str("still asks"));
    EXPECT_EQ(closed->get_Query(), "still asks");
}

} // namespace
