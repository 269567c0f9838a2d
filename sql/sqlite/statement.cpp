/*
 * Sends a SQLite statement's commands to the server and looks after the one cursor that the
 * statement may have open. Most methods are a single Call; SqlSelect and SqlQuery read their
 * replies piece by piece, and both get their cursor through ReceiveCursor. The old cursor is ended
 * before a new one takes its place in mOpenCursor, which is read and changed under the
 * connection's lock.
 */
#include "sql/sqlite/statement.h"

#include "sql/sqlite/cursor.h"

namespace zem::ysql {
namespace {

using Where = Enum<ECursorLocation>;

// clang-format off
constexpr Command<Long(Long)>                kCurrentStatus {0xD0CEAE6C};
constexpr Command<Text()>                    kOriginalQuery {0xE8ED89CA};
constexpr Command<Text()>                    kQuery         {0x0D277500};
constexpr Command<Known<I_SqliteDatabase>()> kDatabase      {0x8E0CD422};
constexpr Command<Text()>                    kUnusedQuery   {0xD2C8EBAA};
constexpr Command<void()>                    kPrepare       {0xC1ED0810};
constexpr Command<Bool()>                    kExecuteOne    {0x28DFA517};
constexpr Command<void()>                    kExecuteAll    {0xF98E626B};
constexpr Command<void(Values)>              kBind          {0x6278573D};
constexpr Command<void(RowsOfValues)>        kMultiRowBind  {0x7710B377};
constexpr Command<LLong()>                   kSqlExecute    {0x14D67BB5};
constexpr Command<void(Where)>               kSqlSelect     {0xDC2D1D38}; // The reply is a cursor.
constexpr Command<Text()>                    kSelectAsJSON  {0xBCE3E6DA};
constexpr Command<void(Where)>               kSqlQuery      {0xA2244CC4}; // The reply is Long flags and their parts.
constexpr Command<void(Object)>              kCloseCursor   {0xEB74DF9C};
// clang-format on

/// The parts of a query's reply, in the order that they travel in.
enum EQueryPart { kHasCursor = 0x1, kHasRowID = 0x4, kHasAffectedRecords = 0x2 };

} // namespace

int YC_SqliteStatement::get_CurrentStatus(int status) const { return Call(kCurrentStatus, status); }
String YC_SqliteStatement::get_OriginalQuery() const { return Call(kOriginalQuery); }
String YC_SqliteStatement::get_Query() const { return Call(kQuery); }
smart_ptr<I_SqliteDatabase> YC_SqliteStatement::get_SqliteDatabase() const { return Call(kDatabase); }
String YC_SqliteStatement::get_UnusedQuery() const { return Call(kUnusedQuery); }
void YC_SqliteStatement::Prepare() { Call(kPrepare); }
bool YC_SqliteStatement::PrepareAndExecuteOneCommand() { return Call(kExecuteOne); }
void YC_SqliteStatement::PrepareAndExecuteAllCommands() { Call(kExecuteAll); }
void YC_SqliteStatement::SqlBind(smart_ptr<ValueArray> values) { Call(kBind, values); }
void YC_SqliteStatement::SqlMultiRowBind(smart_ptr<ValueRows> rows) { Call(kMultiRowBind, rows); }
long long YC_SqliteStatement::SqlExecute() { return Call(kSqlExecute); }
String YC_SqliteStatement::SqlSelectAsJSON() { return Call(kSelectAsJSON); }

smart_ptr<I_SqliteCursor> YC_SqliteStatement::SqlSelect(ECursorLocation location) {
    auto call = BeginCall(kSqlSelect, location);
    // Sending, receiving and checking are separate steps here, so that the old cursor can be ended
    // between the arrival of the reply and the check that may throw.
    call.Send();
    call.ReceiveUnchecked();
    OnInvalidateCursor(); // A select that was rejected has ended the old cursor too.
    Connection().VerifyResponse(call.Reply(), kReplyAccepted);
    return ReceiveCursor(call, location);
}

smart_ptr<SqliteQueryResult> YC_SqliteStatement::SqlQuery(ECursorLocation location) {
    auto call = BeginCall(kSqlQuery, location);
    call.Run();
    auto result = make_smart<SqliteQueryResult>();
    // The flags say which parts follow, and the reads below must keep the order of the enum, not
    // that of the bit values. For example, 6 is 4 + 2: no cursor, then the row id, then the
    // affected records.
    int const parts = call.Get<Long>();
    if (parts & kHasCursor) {
        // Only a reply that brings a cursor ends the old one; after a reply without it, the open
        // cursor stays.
        OnInvalidateCursor();
        result->put_Cursor(ReceiveCursor(call, location));
    }
    if (parts & kHasRowID)
        result->put_LastInsertedRowID(call.Get<LLong>());
    if (parts & kHasAffectedRecords)
        result->put_AffectedRecords(call.Get<LLong>());
    return result;
}

void YC_SqliteStatement::CloseCursor(smart_ptr<I_SqliteCursor> cursor) {
    std::scoped_lock const lock(ConnectionLock());
    // If this throws, the cursor is kept as it was.
    Call(kCloseCursor, cursor);
    OnInvalidateCursor();
}

void YC_SqliteStatement::Invalidate() {
    std::scoped_lock const lock(ConnectionLock());
    // Can run twice for one statement, first when the database closes it and again on the last
    // release; the second time there is no cursor left to end.
    Unregister();
    OnInvalidateCursor();
}

void YC_SqliteStatement::OnInvalidateCursor() {
    // The pointer leaves the field first, and the local one keeps the cursor alive until its
    // Invalidate returns. The cast is unchecked, so whatever is stored in mOpenCursor must be a
    // YC_SqliteCursor_imp.
    if (smart_ptr<I_SqliteCursor> const cursor = std::move(mOpenCursor))
        static_cast<YC_SqliteCursor_imp&>(*cursor).Invalidate();
}

// The old cursor has ended while the lock was still held: from here on, other threads can be given its id.
smart_ptr<I_SqliteCursor> YC_SqliteStatement::ReceiveCursor(Exchange& call, ECursorLocation location) {
    unsigned long long const id = call.Get<RemoteID>();
    if (id == 0)
        return nullptr;
    if (smart_ptr<I_Connectable> const known = FindProxy(Connection(), id))
        return mOpenCursor = interface_cast<I_SqliteCursor>(known);

    // Decoding the rest of the reply may take long, and other threads can use the connection
    // meanwhile.
    call.ReleaseLock();
    auto cursor =
        Decoding([&] { return SqliteCursor_CreateInstance(id, get_Connection(), this, location, call.Reply()); });
    // Needed again because mOpenCursor is about to change.
    auto const lock = LockSameOpening();
    OnInvalidateCursor(); // Another thread may have selected meanwhile, and its cursor must not outlive this object.
    return mOpenCursor = cursor;
}

smart_ptr<YC_SqliteStatement> SqliteStatement_CreateInstance(unsigned long long id,
                                                             smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_SqliteStatement>(id, connection);
}

} // namespace zem::ysql
