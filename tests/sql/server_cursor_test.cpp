/*
 * Drives a cursor whose records stay on a scripted server, and checks which requests its moves,
 * edits and end send, and in what order. Opening one takes a select that answers with ids, a read
 * of the structure and a first fetch, so tests start on the first of three records. While it
 * lives, the cursor is listed by its database and found by id in the connection's registry, and
 * both must forget it when it ends. The later tests add a record cache, which answers a return to
 * a record already read without a request.
 */
#include "tests/sql/sql_test.h"

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

constexpr std::uint32_t kPutPosition = 0x81D1A4B5;
constexpr std::uint32_t kDropRecord = 0xEE6CFEB9;
constexpr std::uint32_t kRecordCount = 0x1043CC09;
// Has to match the id that the scripted structure gives its first field, since tests look that
// field up in the registry.
constexpr std::uint64_t kFieldID = 0x101;

class ServerCursor : public SqlTest {
protected:
    explicit ServerCursor(unsigned int cacheSize = 0) : SqlTest({}, nullptr, cacheSize) {}

    /// A cursor of three records, on the first, which holds 10. A cached one asks for every record by number.
    Cursor Open(short lockType = 1, char direction = 'f') {
        // Expectations are queued in the order in which the client sends its requests: select,
        // structure, first fetch.
        server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + ID(kCursorID));
        ExpectStructure(3);
        ExpectFetch(direction, 0, 10);
        return database->SqlSelect("q", kServerSide, ELockType{lockType});
    }
};

TEST_F(ServerCursor, Operations) {
    // Each row below holds a command code, the request's parameters, the reply and the call that
    // exchanges them. Two rows expect no table for different reasons: one reply names id 0, the
    // other a live proxy, the cursor itself, that is not a table.
    Cursor const cursor = Open();
    I_Cursor& it = *cursor;
    Check(kCursorID, {
                         {0xD37A5247, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsReadOnly()); }},
                         {0x81662155, {}, Flag(true), [&] { EXPECT_TRUE(it.CanInsert()); }},
                         {0xAFA041B7, {}, Flag(true), [&] { EXPECT_TRUE(it.CanUpdate()); }},
                         {0x29E64FBA, {}, Flag(true), [&] { EXPECT_TRUE(it.CanDelete()); }},
                         {0x0673A414, {}, U32(2), [&] { EXPECT_EQ(it.get_OriginalTablesCount(), 2U); }},
                         {0x01336C17, U32(2), Str("t"), [&] { EXPECT_EQ(it.get_OriginalTableName(2), "t"); }},
                         {0x6E82A968, {}, ID(0), [&] { EXPECT_FALSE(it.get_Table()); }},
                         {0x6E82A968, {}, ID(kCursorID), [&] { EXPECT_FALSE(it.get_Table()); }},
                         {0x2019DC70, ID(kCursorID), {}, [&] { it.put_Table(cursor); }},
                         {0x9B8EE388, {}, Str("text"), [&] { EXPECT_EQ(it.get_Query(), "text"); }},
                         {0x71010293, Str("p"), I32(-2), [&] { EXPECT_EQ(it.Prepare("p"), -2); }},
                         {0x34AE164E, {}, I32(-3), [&] { EXPECT_EQ(it.Execute(), -3); }},
                         {0x649A8028, {}, U32(3), [&] { EXPECT_EQ(it.get_Position(), 3U); }},
                         {0x81D1A4B5, U32(2), Flag(false), [&] { EXPECT_FALSE(it.put_Position(2)); }},
                         {0x063F0905, ID(kCursorID), {}, [&] { it.put_OwnsTable(cursor); }},
                         {0xD0A5FC99, ID(kCursorID), {}, [&] { it.put_OwnsCursor(cursor); }},
                         {0x3030C09C,
                          {},
                          Flag(true) + U32(9) + ListOf({U32(4), U32(2)}),
                          [&] { EXPECT_EQ(it.ToArraySet()->get_ItemAt(2), 2U); }},
                         {0x9425734D, {}, I32(6), [&] { EXPECT_EQ(it.get_ID(), 6); }},
                     });
    // Neither the server's answer of position 3 nor the refused put_Position moves the client,
    // which is still on the record that Open fetched.
    EXPECT_EQ(it.get_RecID(), 1U);
    EXPECT_EQ(ErrorOf([&] { it.put_Table(nullptr); }), kBadArgument);
    EXPECT_EQ(ErrorOf([&] { it.put_OwnsCursor(nullptr); }), kBadArgument);
    EXPECT_FALSE(interface_cast<I_Table>(cursor));
}

TEST_F(ServerCursor, ItsTableBecomesAProxy) {
    Cursor const cursor = Open();
    // An id that has no proxy yet gets one, and its structure is read at once. The base of 0x200
    // keeps the new field ids apart from the cursor's own, such as 0x101.
    server.Expect(kCursorID, 0x6E82A968).Reply(ID(0x7A));
    server.Expect(0x7A, kStructure)
        .Answer(kStructureReply, TableScript{.fields = {{"a"}, {"b"}}, .fieldIDBase = 0x200}.Structure());
    EXPECT_EQ(cursor->get_Table()->get_FieldCount(), 2);
}

TEST_F(ServerCursor, FetchesAsItMovesAndTellsTheServerItsPosition) {
    Cursor const cursor = Open(2); // There is no cache for the lock type to choose.
    ExpectFetch('n', 1, 20);
    EXPECT_TRUE(cursor->NextRecord());
    EXPECT_EQ(NumberIn(cursor), 20);

    // A position is first agreed with the server and then fetched, while a record id is fetched
    // straight away. Both count from 1 but a 'd' fetch counts from 0: position 3 asks for 2,
    // record id 1 asks for 0.
    server.Expect(kCursorID, kPutPosition, U32(3)).Reply(Flag(true));
    ExpectFetch('d', 2, 30);
    EXPECT_TRUE(cursor->put_Position(3));
    EXPECT_EQ(NumberIn(cursor), 30);

    ExpectFetch('d', 0, 10);
    EXPECT_TRUE(cursor->put_RecID(1));
    EXPECT_EQ(cursor->get_RecID(), 1U);
}

TEST_F(ServerCursor, AnIdThatIsKnownGivesItsProxy) {
    Cursor const cursor = Open();
    // No structure read is scripted here: the id leads to the cursor already open, which is not
    // listed a second time. The id of the database also has a live proxy, but of the wrong kind,
    // so the result is null.
    EXPECT_EQ(Select(ID(kCursorID), ECursorLocation{7}), cursor);
    EXPECT_FALSE(Select(ID(kDatabaseID), kServerSide));
    EXPECT_EQ(database->get_CursorCount(), 1U);
}

TEST_F(ServerCursor, DropRecordWaitsForTheServersAnswer) {
    Cursor const cursor = Open();
    server.Expect(kCursorID, kDropRecord).Fail(77, "refused");
    EXPECT_EQ(ErrorOf([&] { cursor->DropRecord(); }), 77U);
    EXPECT_EQ(cursor->get_RecordCount(), 3U);

    // After the server agrees, the client lowers its own count from 3 to 2 without asking for it,
    // and reads the record that is now first.
    server.Expect(kCursorID, kDropRecord).Reply();
    ExpectFetch('f', 0, 20);
    cursor->DropRecord();
    EXPECT_EQ(cursor->get_RecordCount(), 2U);
    EXPECT_EQ(NumberIn(cursor), 20);
}

TEST_F(ServerCursor, LeavesTheRegistryBeforeItsRelease) {
    Cursor cursor = Open();
    smart_ptr<I_Field> const field = cursor->get_Field(1);
    smart_ptr<StubRegistry> const registry = GetClientStubRegistry(*connection);
    EXPECT_TRUE(IsRegistered(kCursorID) && IsRegistered(kFieldID));
    // The check runs while the server handles the release. Had the cursor or its field still been
    // registered then, a lookup by id could reach an object that is being destroyed. The failure
    // it answers with must not escape from the cursor's end.
    server.Expect(kCursorID, 12)
        .Then([=](auto const&) { EXPECT_FALSE(registry->Find(kCursorID) || registry->Find(kFieldID)); })
        .Fail(77, "ignored");
    cursor = nullptr;
    EXPECT_EQ(server.Released(), IDs{kCursorID});
    EXPECT_EQ(database->get_CursorCount(), 0U);
    // The field outlives its cursor here, so it must have lost its link back to it.
    EXPECT_FALSE(field->get_Table());
}

TEST_F(ServerCursor, AFailedStructureReadReleasesTheServersCursor) {
    // Announces two fields but describes one, so the read fails when the first field is already
    // registered and has to be taken out again.
    Params const halfAStructure = U16(2) + U16(0) + U32(1) + ID(kFieldID) + FieldScript{"n"}.Description();
    for (bool const isRefused : {true, false}) {
        // Both rounds use the same cursor id. A proxy left in the registry by the first would be
        // found in the second, and the structure would not be read.
        server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + ID(kCursorID));
        server.Expect(kCursorID, kStructure)
            .Answer(isRefused ? kFailed : kStructureReply, isRefused ? Error(77, "no") : halfAStructure);
        EXPECT_EQ(ErrorOf([&] { database->SqlSelect("q", kServerSide); }), isRefused ? 77 : kMalformed);
        EXPECT_EQ(database->get_CursorCount(), 0U);
        EXPECT_FALSE(IsRegistered(kCursorID) || IsRegistered(kFieldID));
    }
    EXPECT_EQ(server.Released(), IDs(2, kCursorID));
}

TEST_F(ServerCursor, OutlivesItsDatabaseAndItsConnection) {
    Cursor cursor = Open();
    // The database's release is sent at once and the cursor goes on fetching without it. After
    // Close the cursor can send nothing, so its own id is absent from the released ones.
    database = nullptr;
    ExpectFetch('l', 1, 30);
    EXPECT_TRUE(cursor->LastRecord_ODBC());
    connection->Close();
    EXPECT_THROW(cursor->FirstRecord(), xException);
    cursor = nullptr;
    EXPECT_EQ(server.Released(), IDs{kDatabaseID});
}

class CachedCursor : public ServerCursor {
protected:
    CachedCursor() : ServerCursor(10'000) {}

    Cursor OpenCached() { return Open(2, 'd'); }
};

TEST_F(CachedCursor, OnlyALockingCursorUsesTheCache) {
    // Lock types 2 and 3 use the cache: going back to record 1 sends nothing and still shows 10.
    // For 1 and 4 the same move tells the server and fetches again, and the new value 11 proves
    // it.
    for (short const lockType : {1, 2, 3, 4}) {
        SCOPED_TRACE(lockType);
        bool const isCached = lockType == 2 || lockType == 3;
        Cursor const cursor = Open(lockType, isCached ? 'd' : 'f');
        if (!isCached) {
            server.Expect(kCursorID, kPutPosition, U32(1)).Reply(Flag(true));
            ExpectFetch('d', 0, 11);
        }
        EXPECT_TRUE(cursor->put_Position(1));
        EXPECT_EQ(NumberIn(cursor), isCached ? 10 : 11);
    }
}

TEST_F(CachedCursor, RemovingRecordsRefreshesTheCountAndTheCache) {
    struct {
        std::uint32_t code;
        Params request;
        std::uint32_t left;
        std::function<void(I_Cursor&)> remove;
    } const cases[] = {
        {0x41E59869, U32(2) + U32(5), 2, [](I_Cursor& it) { it.ReduceSelection(2, 5); }},
        {0x61F18662, RowsOf({1}), 2, [](I_Cursor& it) { it.DeleteAllRecords(new RowSet{1}); }},
        {0x61F18662, Flag(false), 0, [](I_Cursor& it) { it.DeleteAllRecords(); }},
        {0xB822C601, {}, 0, [](I_Cursor& it) { it.Truncate(); }},
    };
    for (auto const& [code, request, left, remove] : cases) {
        SCOPED_TRACE(code);
        Cursor const cursor = OpenCached();
        server.Expect(kCursorID, code, request).Reply();
        // When records may remain, the client asks the server for the count and must fetch the
        // first record anew, as the cached 10 is stale. When all are removed it knows the count is
        // 0 and asks nothing.
        if (left != 0) {
            server.Expect(kCursorID, kRecordCount).Reply(U32(left));
            ExpectFetch('d', 0, 20);
        }
        remove(*cursor);
        EXPECT_EQ(cursor->get_RecordCount(), left);
        EXPECT_EQ(cursor->FirstRecord(), left != 0);
        // With nothing left, FirstRecord fails and the cursor keeps showing the 10 it read last.
        EXPECT_EQ(NumberIn(cursor), left != 0 ? 20 : 10);
    }
}

TEST_F(CachedCursor, AnotherConnectionWithTheSameIdsHasItsOwnRecords) {
    Cursor const cursor = OpenCached();

    // The second server hands out the same database and cursor ids, so cached records must be told
    // apart by connection as well. Otherwise 99 and 10 could be swapped, or closing one connection
    // could drop the other's records.
    ScriptedPeer otherServer;
    otherServer.ExpectAny(6).Created(kDatabaseID);
    otherServer.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + ID(kCursorID));
    otherServer.ExpectAny(kStructure).Answer(kStructureReply, TableScript{{{"n"}}, 3, false}.Structure());
    otherServer.ExpectAny(kFetch).Answer(kFetchReply, Fetched(Cell(I32(99))));
    auto const otherConnection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, otherServer.Port());
    Database const otherDatabase = yclient::CreateSqlDatabase(otherConnection);
    EXPECT_EQ(NumberIn(otherDatabase->SqlSelect("q", kServerSide, ELockType::kFirstCached)), 99);
    otherConnection->Close();

    EXPECT_TRUE(cursor->FirstRecord());
    EXPECT_EQ(NumberIn(cursor), 10);
}

} // namespace
