/*
 * Checks SQLite cursors against a scripted server: a test queues the replies, calls the cursor and
 * compares the results. A client-side cursor gets its rows with the select and moves through them
 * locally, while a server-side one sends a request for each move and value. Many of the tests are
 * about when a client-side cursor ends, which ExpectEnded defines: it loses its statement and its
 * rows but keeps its column names. A statement has one live client-side cursor at most, since the
 * next successful select ends the one before.
 */
#include "core/unlock_guard.h"
#include "tests/sql/sqlite/fixture.h"

#include <future>

using namespace zem;
using namespace zem::ysql;
using namespace peer;
using namespace std::chrono_literals;

namespace {

class SqliteCursor : public SqliteTest {
protected:
    static Params Null() { return TypedValue(20, 0, std::nullopt); }

    /// The two texts of the `xSqliteError` that reading the column throws.
    static std::string FailureOf(I_SqliteCursor const& cursor, unsigned int column) {
        // A read that succeeds gives "none", so a missing exception shows up as a text that
        // differs. The first text is the query, or "unknown" once the cursor has ended, and the
        // second is the reason.
        try {
            cursor.get_Value(column);
            return "none";
        } catch (xSqliteError const& error) {
            EXPECT_EQ(error.get_ErrorCode(), 0x68500U);
            return error.get_Text(1).toUTF8() + ": " + error.get_Text(2).toUTF8();
        }
    }

    // No reply is queued for these calls, so an ended cursor has to refuse them by itself. The
    // column name still works because it came with the select.
    static void ExpectEnded(I_SqliteCursor& cursor) {
        EXPECT_FALSE(cursor.get_SqliteStatement());
        EXPECT_EQ(FailureOf(cursor, 0), "unknown: SqliteCursor is invalid");
        EXPECT_EQ(ErrorOf([&] { cursor.get_RecordCount(); }), 0x68500U);
        EXPECT_EQ(ErrorOf([&] { cursor.NextRecord(); }), 0x68500U);
        EXPECT_EQ(cursor.get_ColumnName(0), "id");
    }
};

TEST_F(SqliteCursor, DescribesItsColumns) {
    auto const cursor = Select();
    EXPECT_EQ(cursor->get_ColumnCount(), 2U);
    EXPECT_EQ(cursor->get_ColumnName(1), "größe");
    EXPECT_EQ(cursor->get_ColumnTableName(1), "t2");
    EXPECT_EQ(cursor->get_ColumnType(0), "INTEGER");
    EXPECT_EQ(cursor->get_ColumnDeclType(0), "INT");
    // An index past the last column gives an empty name instead of an error.
    EXPECT_EQ(cursor->get_ColumnName(2), "");
    // The origin name is the one column text here that takes a request, with the column's index in
    // it; the others came with the select.
    Check(kCursor, {{0x7F2411F4, U32(1), Str("size"), [&] { EXPECT_EQ(cursor->get_ColumnOriginName(1), "size"); }}});
}

TEST_F(SqliteCursor, ItsColumnGettersWaitForTheConnectionsLock) {
    auto const cursor = Select();
    std::function<std::string()> const getters[] = {
        [&] { return std::to_string(cursor->get_ColumnCount()); },
        [&] { return cursor->get_ColumnName(0).toUTF8(); },
        [&] { return cursor->get_ColumnType(1).toUTF8(); },
        [&] { return cursor->get_ColumnDeclType(0).toUTF8(); },
        [&] { return cursor->get_ColumnTableName(1).toUTF8(); },
    };
    std::string const answers[] = {"2", "id", "NULL", "INT", "t2"};
    for (std::size_t i = 0; i < std::size(getters); ++i) {
        // This thread holds the lock while another one runs the getter, so the getter must still
        // be waiting after 50 ms. The launch policy has to be async, since a deferred call would
        // run on this thread inside get(). The unlock must come before get(), or both threads
        // would wait for good.
        std::unique_lock held(GetLock(*connection));
        std::future<std::string> answer = std::async(std::launch::async, getters[i]);
        EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout) << answers[i];
        held.unlock();
        EXPECT_EQ(answer.get(), answers[i]);
    }
}

TEST_F(SqliteCursor, ClientSideWalksItsRowsWithoutRequests) {
    auto const cursor = Select(ListOf({ListOf({Number(1), Null()}), ListOf({Null(), Number(2)})}));
    EXPECT_EQ(cursor->get_RecordCount(), 2U);
    // Records count from 1, and 0 is the place before the first one, where a new cursor starts.
    EXPECT_FALSE(cursor->PrevRecord());
    EXPECT_EQ(cursor->get_CurrentRecord(), 0U);

    ASSERT_TRUE(cursor->NextRecord());
    // The refused move leaves the cursor on record 1, as the reads below show.
    EXPECT_FALSE(cursor->PrevRecord());
    EXPECT_EQ(cursor->get_Value(0)->get_Long(), 1);
    EXPECT_TRUE(cursor->get_Value(1)->get_IsNull());
    EXPECT_EQ(cursor->get_Value(0), cursor->get_Value(0));

    ASSERT_TRUE(cursor->NextRecord());
    // All three moves are tried, because each gives false: past the end, to 0, and to 3 of 2
    // records. The cursor stays on record 2.
    EXPECT_FALSE(cursor->NextRecord() || cursor->put_CurrentRecord(0) || cursor->put_CurrentRecord(3));
    EXPECT_TRUE(cursor->get_Value(0)->get_IsNull());
    EXPECT_EQ(cursor->get_Value(1)->get_Long(), 2);

    EXPECT_TRUE(cursor->PrevRecord() && cursor->get_CurrentRecord() == 1);
    EXPECT_TRUE(cursor->LastRecord() && cursor->get_CurrentRecord() == 2);
    EXPECT_TRUE(cursor->FirstRecord() && cursor->get_CurrentRecord() == 1);

    auto const empty = Select();
    EXPECT_FALSE(empty->FirstRecord() || empty->LastRecord() || empty->NextRecord());
    EXPECT_EQ(empty->get_CurrentRecord(), 0U);
}

TEST_F(SqliteCursor, ClientSideRefusesACellThatIsNotThere) {
    // The rows have one, no and three cells, though the cursor describes two columns.
    auto const cursor = Select(ListOf({ListOf({Number(1)}), ListOf({}), ListOf({Null(), Null(), Number(3)})}));
    auto const failure = [&](unsigned int row, unsigned int column) {
        cursor->put_CurrentRecord(row);
        // A refused read asks the statement for its query, to name it in the error, so each call
        // here needs one reply.
        server.Expect(kStatement, 0x0D277500).Reply(Str("q"));
        return FailureOf(*cursor, column);
    };
    EXPECT_EQ(failure(0, 0), "q: No current record.");
    // The column is checked before the current record, so row 0 with column 2 is out of bound. Row
    // 1 has no second cell and row 2 no first one. Row 3 does have a third cell, but it lies
    // beyond the two columns.
    for (auto const& [row, column] : {std::pair(0, 2), {1, 1}, {2, 0}, {3, 2}})
        EXPECT_EQ(failure(row, column), "q: inColumnIndex is out of bound") << row;
}

TEST_F(SqliteCursor, ServerSideAsksForEveryMoveAndValue) {
    server.Expect(kStatement, 0xDC2D1D38, I16(2)).Reply(Cursor());
    auto const it = statement->SqlSelect(ECursorLocation::kServerSide);
    // Each row gives the request's code, its arguments, the reply and the call. The count, the
    // position and the outcome of a move all come from the server, even for the refused move to
    // record 3.
    std::vector<Operation> const operations{
        {0xC50C62D3, {}, U32(2), [&] { EXPECT_EQ(it->get_RecordCount(), 2U); }},
        {0x5BE1C89B, {}, Flag(true), [&] { EXPECT_TRUE(it->FirstRecord()); }},
        {0xA03BFA8B, U32(0), Number(1), [&] { EXPECT_EQ(it->get_Value(0)->get_Long(), 1); }},
        {0x26FC4C8F, {}, Flag(true), [&] { EXPECT_TRUE(it->NextRecord()); }},
        {0xA03BFA8B, U32(1), Null(), [&] { EXPECT_TRUE(it->get_Value(1)->get_IsNull()); }},
        {0x5E1F1F6C, {}, U32(2), [&] { EXPECT_EQ(it->get_CurrentRecord(), 2U); }},
        {0x25E29F28, {}, Flag(true), [&] { EXPECT_TRUE(it->PrevRecord()); }},
        {0x3A6E754C, {}, Flag(true), [&] { EXPECT_TRUE(it->LastRecord()); }},
        {0x6E5D17C4, U32(3), Flag(false), [&] { EXPECT_FALSE(it->put_CurrentRecord(3)); }},
    };
    Check(kCursor, operations);

    server.ExpectAny(0xEB74DF9C).Reply();
    statement->CloseCursor(it);
    Check(kCursor, operations); // It has ended, but that is for the server to say.
}

TEST_F(SqliteCursor, AQueryBringsOnlyThePartsThatItsFlagsName) {
    auto const old = Select();
    // The flags say which parts follow. 0x16 lacks bit 1, so there is no cursor, and the row id 70
    // and the count 3 come next. 0x3 below has bits 1 and 2: a cursor with its rows, then the
    // count 5, and no row id.
    server.ExpectAny(0xA2244CC4).Reply(I32(0x16) + I64(70) + I64(3));
    auto result = statement->SqlQuery();
    EXPECT_EQ(result->get_LastInsertedRowID(), 70);
    EXPECT_EQ(result->get_AffectedRecords(), 3);
    EXPECT_FALSE(result->get_Cursor());
    server.ExpectAny(0xA2244CC4).Fail(1, "rejected");
    EXPECT_EQ(ErrorOf([&] { statement->SqlQuery(); }), 1U);
    // Neither a query without a cursor nor a rejected one ends the older cursor; the query below,
    // which brings a cursor, does.
    EXPECT_EQ(old->get_SqliteStatement(), statement);

    server.ExpectAny(0xA2244CC4).Reply(I32(0x3) + Cursor() + ListOf({ListOf({Null(), Null()})}) + I64(5));
    result = statement->SqlQuery();
    EXPECT_EQ(result->get_Cursor()->get_RecordCount(), 1U);
    EXPECT_FALSE(result->get_LastInsertedRowID());
    EXPECT_EQ(result->get_AffectedRecords(), 5);
    ExpectEnded(*old);
}

// Each select gives the same id while the cursor before it is still held, as a server that reuses ids does.
TEST_F(SqliteCursor, EndsWithWhateverEndsItOnTheServer) {
    smart_ptr<I_SqliteCursor> cursor;
    // Pairs each ending with the id its request goes to. A select ends the older cursor even when
    // it brings none, as the ID(0) shows. Releasing the database has to come last, since the calls
    // before it need the pointer.
    std::vector<std::pair<Operation, std::uint64_t>> const endings{
        {{0xDC2D1D38, I16(1), ID(0), [&] { statement->SqlSelect(); }}, kStatement},
        {{0xEB74DF9C, ID(kCursor), {}, [&] { statement->CloseCursor(cursor); }}, kStatement},
        {{0xA198B2DC, ID(kStatement), {}, [&] { database->CloseStatement(statement); }}, kDatabase},
        {{0xA764D5C9, {}, {}, [&] { database->Close(); }}, kDatabase},
        {{12, {}, {}, [&] { database = nullptr; }}, kDatabase},
    };
    for (auto const& [ending, target] : endings) {
        SCOPED_TRACE(ending.code);
        // An earlier ending may have closed the statement, so each round starts with a new one.
        statement = NewStatement(kStatement);
        cursor = Select();
        ASSERT_EQ(cursor->get_SqliteStatement(), statement);
        server.Expect(target, ending.code, ending.request).Reply(ending.reply);
        ending.call();
        ExpectEnded(*cursor);
    }

    cursor = Select();
    // The cursor does not keep its statement alive: dropping the last reference ends the cursor,
    // and no request is expected for it.
    statement = nullptr;
    ExpectEnded(*cursor);
}

TEST_F(SqliteCursor, ARejectedSelectEndsItButARejectedCloseDoesNot) {
    auto const cursor = Select();
    server.ExpectAny(0xA764D5C9).Fail(1, "busy");
    EXPECT_EQ(ErrorOf([&] { database->Close(); }), 1U);
    EXPECT_EQ(cursor->get_SqliteStatement(), statement);

    server.ExpectAny(0xDC2D1D38).Fail(1, "rejected");
    EXPECT_EQ(ErrorOf([&] { statement->SqlSelect(); }), 1U);
    ExpectEnded(*cursor);
}

TEST_F(SqliteCursor, AMalformedResultLeavesNoCursorBehind) {
    // In turn: a huge count after the cursor's id, a huge count of rows, a huge count of cells in
    // a row, and no list of rows at all.
    for (Params const& reply :
         {ID(kCursor) + U32(0xFFFFFFFF), Cursor() + U32(0xFFFFFFFF), Cursor() + ListOf({U32(0xFFFFFFFF)}), Cursor()}) {
        server.ExpectAny(0xDC2D1D38).Reply(reply);
        EXPECT_EQ(ErrorOf([&] { statement->SqlSelect(); }), 0x82515U);
    }
    // A row without cells is well formed and counts as a record.
    EXPECT_EQ(Select(ListOf({ListOf({})}))->get_RecordCount(), 1U);
}

TEST_F(SqliteCursor, AnotherThreadMayDestroyItsStatement) {
    for (int round = 0; round < 50; ++round) {
        statement = NewStatement(kStatement);
        server.ExpectAny(0xA764D5C9).Reply();
        // The close comes before the select because it would end a cursor that already existed.
        database->Close();
        auto const cursor = Select();
        std::jthread releaser([&] { statement = nullptr; });
        // Either answer is right here, the statement or null, since the release may come before or
        // after. Once the thread has been joined the statement is gone, so the answer must be
        // null.
        cursor->get_SqliteStatement();
        releaser.join();
        ASSERT_FALSE(cursor->get_SqliteStatement());
    }
}

} // namespace
