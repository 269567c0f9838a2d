/*
 * Runs SQL that is sent to the connection rather than to a database. The reply to a select or a
 * query starts with a database id, and that decides who reads the rest: a YC_SqlDatabase, found or
 * newly made, or this file's own code when the id is 0. Both ways read from the same exchange, so
 * the id must be taken exactly once and before anything else. The remaining methods are single
 * requests that leave no state here.
 */
#include "sql/cursor.h"
#include "sql/query_reply.h"

#include <yshared/sql_connection.h>

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<void()>                                    kCreate              {kCommandCreateSqlConnection};
constexpr Command<void(Text, CursorOptions, Values)>         kSelect              {0xE33A5128};
constexpr Command<ULong(Text, Values)>                       kExecute             {0xE2625E29};
constexpr Command<void(Text, CursorOptions, Values)>         kQuery               {0x492EBD35};
constexpr Command<void(Text, UShort, CursorOptions, Values)> kQueryEx             {0xCB62AE12};
constexpr Command<void(ObjectOrNull)>                        kPutActiveDatabase   {0x44FF61D1};
constexpr Command<Known<I_SqlDatabase>()>                    kGetActiveDatabase   {0x2D6AF7B5};
constexpr Command<Text()>                                    kSqliteVersion       {0x1450993F};
constexpr Command<UShort()>                                  kSqliteDatabaseCount {0x111645F7};
constexpr Command<Text(UShort)>                              kSqliteDatabaseName  {0x45C450CC};
constexpr Command<Long(Long)>                                kCurrentStatus       {0x39907FFA};
constexpr Command<Long(Long)>                                kHighestStatus       {0xFCB1AE1A};
// clang-format on

/// Runs a select or a query, and answers the database that is to read the rest of the reply: null when the SQL ran
/// without one, and a new one when this client has no SQL database with the id that the server names.
smart_ptr<YC_SqlDatabase> RunForDatabase(Exchange& call) {
    call.Run();
    unsigned long long const id = call.Get<RemoteID>();
    // An id of 0 leaves the rest of the reply unread, for the caller to take without a database.
    if (id == 0)
        return nullptr;
    // Reusing the proxy puts new cursors in the list of the database that the application already
    // holds.
    if (smart_ptr<YC_SqlDatabase> known = YC_SqlDatabase::Find(call.Connection(), id))
        return known;

    // Unlike `CreateSqlDatabase`, this must not open a connection that has been lost: the reply's ids went with it.
    if (!call.Connection().get_IsConnected())
        throw xConnectionError(kErrorNotConnected);
    // Marked kResults because no application code holds this database. ReferenceForResults then
    // gives its cursors and results a reference to it; without that it would die as soon as
    // SqlSelect or RunQuery returned.
    auto database = make_smart<YC_SqlDatabase>(&call.Connection(), YC_SqlDatabase::EHolder::kResults);
    database->Register();
    return database;
}

/// The server's object for SQL that is addressed to no database. The connection forwards its own face to it.
class YC_SqlConnection final : public Proxy<Faces<>, I_SqlConnection, YC_Connectable_Imp> {
public:
    explicit YC_SqlConnection(smart_ptr<I_Connection> const& connection) {
        // Set first, because the request that creates the remote object goes out over this
        // connection.
        put_Connection(connection);
        CreateRemoteObject(kCreate);
    }

    smart_ptr<I_Cursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                  ECursorDirection direction, smart_ptr<ValueArray> bindings) override {
        CursorOptions const options{location, lockType, direction};
        auto call = BeginCall(kSelect, query, options, bindings);
        // Kept in a local pointer until the reply is read, since a newly made database may have no
        // other holder before its cursor or result exists.
        smart_ptr<YC_SqlDatabase> const database = RunForDatabase(call);
        return database ? database->ReceiveCursor(call, options) : ReceiveCursor(call);
    }

    unsigned int SqlExecute(String const& query, smart_ptr<ValueArray> bindings) override {
        return Call(kExecute, query, bindings);
    }

    smart_ptr<QueryResult> SqlQuery(String const& query, ECursorLocation location, ELockType lockType,
                                    ECursorDirection direction, smart_ptr<ValueArray> bindings) override {
        CursorOptions const options{location, lockType, direction};
        // The exchange is a temporary that lives until RunQuery has returned, so the whole reply
        // can be read from it there.
        return RunQuery(BeginCall(kQuery, query, options, bindings), options);
    }

    smart_ptr<QueryResult> SqlQueryEx(String const& query, unsigned short flags, ECursorLocation location,
                                      ELockType lockType, ECursorDirection direction,
                                      smart_ptr<ValueArray> bindings) override {
        CursorOptions const options{location, lockType, direction};
        return RunQuery(BeginCall(kQueryEx, query, flags, options, bindings), options);
    }

    // The parameter is sent as ObjectOrNull, so a null database is a legal argument.
    void put_ActiveDatabase(smart_ptr<I_SqlDatabase> database) override { Call(kPutActiveDatabase, database); }
    smart_ptr<I_SqlDatabase> get_ActiveDatabase() override { return Call(kGetActiveDatabase); }
    String get_SqliteLibVersion() const override { return Call(kSqliteVersion); }
    unsigned short get_SqliteDatabaseCount() const override { return Call(kSqliteDatabaseCount); }
    String get_SqliteDatabaseName(unsigned short index) override { return Call(kSqliteDatabaseName, index); }
    int get_CurrentStatus(int status) override { return Call(kCurrentStatus, status); }
    int get_HighestStatus(int status) override { return Call(kHighestStatus, status); }

private:
    /// Without a database the cursor is client-side, whatever was asked for, and no owner is named.
    static smart_ptr<I_Cursor> ReceiveCursor(Exchange& call) {
        // A single Bool says whether a cursor follows. No owner id is read here, unlike in
        // YC_SqlDatabase::ReceiveCursor, and false gives a null cursor.
        return call.Get<Bool>() ? ClientCursor_CreateInstance(call, nullptr) : nullptr;
    }

    smart_ptr<QueryResult> RunQuery(Exchange&& call, CursorOptions const& options);

    void OnLastRelease() noexcept override {
        Proxy::OnLastRelease();
        // The proxy can outlive its connection, and then there is no one to send the release to.
        SendReleaseIfConnected(GetRoute());
    }
};

smart_ptr<QueryResult> YC_SqlConnection::RunQuery(Exchange&& call, CursorOptions const& options) {
    // The database reads the reply to its end, its date and time format included, so nothing below
    // may touch the exchange after this.
    if (smart_ptr<YC_SqlDatabase> const database = RunForDatabase(call))
        return database->ReceiveQuery(call, options);

    // The callback runs in the middle of ReceiveQueryReply, at the point where the cursor part
    // stands in the reply.
    auto const [result, hasFormat] = ReceiveQueryReply(call, [&] { return ReceiveCursor(call); });
    // Asking for the active database costs another request, so it is made only when a format came.
    // With no active database the format stays in the result alone.
    if (smart_ptr<I_SqlDatabase> const active = hasFormat ? get_ActiveDatabase() : nullptr)
        static_cast<YC_SqlDatabase&>(*active).put_DTFormat(result->get_DTFormat());
    return result;
}

} // namespace

smart_ptr<I_SqlConnection> CreateSqlConnection(smart_ptr<I_Connection> const& connection) {
    auto sqlConnection = make_smart<YC_SqlConnection>(connection);
    // Registered only after the constructor has run, so other threads cannot find a half-built
    // object.
    sqlConnection->Register();
    return sqlConnection;
}

} // namespace zem::ysql
