/*
 * Sends a database's SQL requests and turns the replies into cursors, results and statements. An
 * object that the client already knows by its id is reused; otherwise a new proxy is made. The
 * database lists its cursors and statements so that Close and the last release can cut them loose
 * before the server's side goes. Steps that change both a list and the server run under the
 * connection's lock, and replies are read strictly in the order of their fields.
 */
#include "sql/sql_database.h"

#include "sql/cursor.h"
#include "sql/query_reply.h"
#include "sql/statement.h"

#include <yclient/yclient.h>

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<RemoteID(Text)>                                  kCreateStatement {0x3F54F0CD};
constexpr Command<void(RemoteID)>                                  kRemoveStatement {0x32355C75};
constexpr Command<void(Text, CursorOptions, Values)>               kSelect          {0x6C668FAF};
constexpr Command<ULong(Text, Values)>                             kExecute         {0x2F539B1A};
constexpr Command<ULong(Text, RowsOfValues)>                       kExecuteRows     {0x98671062};
constexpr Command<void(Text, CursorOptions, Values)>               kQuery           {0xD1DDC296};
constexpr Command<void(Text, UShort, CursorOptions, Values)>       kQueryEx         {0x0011A034};
constexpr Command<void(Text, UShort, CursorOptions, Values, Path)> kQueryWithFile   {0xA9D266EF};
constexpr Command<void(ULong, Bool, Text8)>                        kDump            {0x8DE19BA8};
constexpr Command<void(ULong, Path, Path, Path, Text8)>            kLoadDump        {0x70C19FBC};
// clang-format on

constexpr unsigned char kOneFileDumpFormat = 1;

} // namespace

// Both lists are built with a reference to this database, and they are shared pointers, so other
// code can hold a list as well.
YC_SqlDatabase::YC_SqlDatabase(smart_ptr<I_Connection> const& connection, EHolder holder)
    : Proxy(connection), mHolder(holder), mCursors(make_smart<Dependents<I_Cursor>>(*this)),
      mStatements(make_smart<Dependents<I_SqlStatement>>(*this)) {}

smart_ptr<YC_SqlDatabase> YC_SqlDatabase::Find(I_Connection const& connection, unsigned long long id) {
    // Gives null both for an unknown id and for an id that belongs to another kind of proxy.
    return dynamic_cast<YC_SqlDatabase*>(FindProxy(connection, id).get());
}

smart_ptr<I_SqlStatement> YC_SqlDatabase::CreateStatement(String const& query) {
    StAtomicSteps const steps(ConnectionLock()); // A `Close` between the request and the list would miss the statement.
    unsigned long long const id = Call(kCreateStatement, query);
    if (id == 0)
        return nullptr;
    // The server may answer with the id of a statement that already has a proxy. A second proxy
    // for one id would split its state, so the known one is returned.
    if (smart_ptr<I_Connectable> const known = FindProxy(Connection(), id)) {
        smart_ptr<I_SqlStatement> statement = interface_cast<I_SqlStatement>(known);
        if (statement)
            SqlStatement_ListIn(*statement, *this); // Another database made it; this one lists it too.
        return statement;
    }
    return SqlStatement_CreateInstance(id, *this);
}

void YC_SqlDatabase::RemoveStatement(I_SqlStatement& statement) {
    // A reference cast throws std::bad_cast for a statement that is no proxy, and it stands first
    // so that nothing has changed by then.
    auto const& proxy = dynamic_cast<YC_Connectable_Imp const&>(statement);
    std::scoped_lock const lock(ConnectionLock());
    // Unlisted before the server is told, because the id may be given to another object once the
    // server has removed the statement. The lock covers both steps.
    Detach(statement);
    Call(kRemoveStatement, proxy.get_RemoteID());
}

smart_ptr<I_Cursor> YC_SqlDatabase::SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                              ECursorDirection direction, smart_ptr<ValueArray> bindings) {
    CursorOptions const options{location, lockType, direction};
    auto call = BeginCall(kSelect, query, options, bindings);
    // The reply has to be in before ReceiveCursor may read from the exchange.
    call.Run();
    return ReceiveCursor(call, options);
}

unsigned int YC_SqlDatabase::SqlExecute(String const& query, smart_ptr<ValueArray> bindings) {
    return Call(kExecute, query, bindings);
}

unsigned int YC_SqlDatabase::SqlExecute(String const& query, smart_ptr<ValueRows> rows) {
    // One request carries the rows together, so the SQL text is sent once however many rows there
    // are.
    return Call(kExecuteRows, query, rows);
}

smart_ptr<QueryResult> YC_SqlDatabase::SqlQuery(String const& query, ECursorLocation location, ELockType lockType,
                                                ECursorDirection direction, smart_ptr<ValueArray> bindings) {
    CursorOptions const options{location, lockType, direction};
    auto call = BeginCall(kQuery, query, options, bindings);
    call.Run();
    return ReceiveQuery(call, options);
}

smart_ptr<QueryResult> YC_SqlDatabase::SqlQueryEx(String const& query, unsigned short flags, ECursorLocation location,
                                                  ELockType lockType, ECursorDirection direction,
                                                  smart_ptr<ValueArray> bindings) {
    CursorOptions const options{location, lockType, direction};
    auto call = BeginCall(kQueryEx, query, flags, options, bindings);
    call.Run();
    return ReceiveQuery(call, options);
}

smart_ptr<QueryResult> YC_SqlDatabase::SqlQueryEx2(String const& query, unsigned short flags, ECursorLocation location,
                                                   ELockType lockType, ECursorDirection direction,
                                                   smart_ptr<ValueArray> bindings, smart_ptr<I_Location> file) {
    // Without a file there is nothing to upload, and the plain request does the same work.
    if (!file)
        return SqlQueryEx(query, flags, location, lockType, direction, bindings);
    CursorOptions const options{location, lockType, direction};
    auto call = BeginCall(kQueryWithFile, query, flags, options, bindings, file);
    // Sending and receiving are split here because the file's contents travel between the request
    // and its reply.
    call.Send();
    call.Upload(file);
    call.Receive();
    return ReceiveQuery(call, options);
}

void YC_SqlDatabase::DumpEx(smart_ptr<I_Location> first, smart_ptr<I_Location> second, unsigned int options, bool flag,
                            char const* encoding) {
    // Without a second location this is a dump to one file, which the simpler Dump handles.
    if (!second)
        return Dump(first, kOneFileDumpFormat, EDumpData::kDefault, true, OS_Type::kDefault, encoding);
    // Checked before the request begins: once it is sent, the download would have nowhere to go.
    Required(first, "The first location");
    auto call = BeginCall(kDump, options, flag, encoding);
    call.Send();
    // The two downloads follow the order of the parameters, and the reply proper comes after both.
    call.Download(first);
    call.Download(second);
    call.Receive();
}

smart_ptr<DumpResult> YC_SqlDatabase::LoadDumpEx(unsigned short kind, smart_ptr<I_Location> first,
                                                 smart_ptr<I_Location> second, smart_ptr<I_Location> third,
                                                 char const* encoding) {
    if (!second)
        return LoadDump(kind, first, third, kOneFileDumpFormat, encoding);
    auto call = BeginCall(kLoadDump, kind, first, second, third, encoding);
    call.Send();
    // The uploads keep the order in which the paths were named in the request, first and then
    // second.
    call.Upload(first);
    call.Upload(second);
    call.Receive();
    return call.Get<DumpReport>();
}

// The lock keeps another thread from making or running a statement between the two steps.
void YC_SqlDatabase::Close() {
    StAtomicSteps const steps(ConnectionLock());
    // Comes before the base class closes the database, while the statements' ids still mean
    // something to the server.
    DetachAll();
    YC_Database_imp::Close();
}

smart_ptr<I_Cursor> YC_SqlDatabase::ReceiveCursor(Exchange& call, CursorOptions const& options) {
    // False means that the SQL gave no cursor, and then neither an owner nor a cursor id follows.
    if (!call.Get<Bool>())
        return nullptr;

    // A cursor whose owner is no SQL database of this client stays with the one that ran the select.
    smart_ptr<YC_SqlDatabase> const named =
        call.Reply().get_Version() >= kProtocolWithCursorOwner ? Find(Connection(), call.Get<RemoteID>()) : nullptr;
    YC_SqlDatabase* const owner = named ? named.get() : this;
    // The client-side reply has its own layout, so the choice must be made before the id of a
    // server cursor is read.
    if (options.location == ECursorLocation::kClientSide)
        return ClientCursor_CreateInstance(call, owner);

    unsigned long long const id = call.Get<RemoteID>();
    if (id == 0)
        return nullptr;
    // The server can name a cursor that this client already has, and the caller then gets that
    // same object.
    if (smart_ptr<I_Connectable> const known = FindProxy(Connection(), id))
        return interface_cast<I_Cursor>(known);
    return ServerCursor_CreateInstance(call, *owner, id, options.lockType);
}

smart_ptr<QueryResult> YC_SqlDatabase::ReceiveQuery(Exchange& call, CursorOptions const& options) {
    auto const [result, hasFormat] = ReceiveQueryReply(call, [&] { return ReceiveCursor(call, options); });
    // For a database of kind kResults this is the reference that keeps it alive; for one held by
    // the application it is null.
    result->KeepAlive(ReferenceForResults());
    // Either way the result ends up with a format: the one in the reply, which the database takes
    // over too, or a copy of the database's current one.
    if (hasFormat) {
        put_DTFormat(result->get_DTFormat());
        // The reply brings its format after its cursor, whose fields were made with the one before.
        if (smart_ptr<I_Cursor> const cursor = result->get_AsCursor())
            for (unsigned int index = 1; index <= cursor->get_FieldCount(); ++index)
                Buffered(cursor->get_Field(index)).FollowDatabaseFormat();
    } else {
        result->get_DTFormat() = CopyDTFormat();
    }
    return result;
}

// A statement detached by the database that made it leaves every list and the registry: it can never run again, and
// the server may give its id to any other object. Another database that lists it only lets go of it. The caller
// holds the connection's lock, without which a listed statement cannot finish dying.
void YC_SqlDatabase::Detach(I_SqlStatement& statement) {
    // Remove answers false for a statement that is not in this list, so detaching twice does no
    // harm.
    if (mStatements->Remove(statement))
        SqlStatement_Unlisted(statement, *this);
}

void YC_SqlDatabase::DetachAll() {
    std::scoped_lock const lock(ConnectionLock());
    mCursors->Clear();
    // Detach shortens the list, so the next statement moves up to position 1. With three
    // statements the loop takes position 1 three times and ends when it gets null; a rising index
    // would skip the second.
    while (I_SqlStatement* const statement = get_Statement(1))
        Detach(*statement);
}

void YC_SqlDatabase::OnLastRelease() noexcept {
    Proxy::OnLastRelease();
    // Empties the lists while this object is still whole, since they refer back to it, and before
    // the release lets the server reuse its id.
    DetachAll();
    SendReleaseIfConnected(GetRoute());
}

} // namespace zem::ysql

namespace zem::yclient {

smart_ptr<ysql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> connection) {
    if (!connection)
        throw xFeatureError(kErrorNullConnection);
    StAtomicSteps const steps(GetLock(*connection)); // Two factories must not both find it closed.
    // An open connection is used as it is, so several databases can share one.
    if (!connection->get_IsConnected())
        connection->Open();
    auto database = std::make_unique<ysql::YC_SqlDatabase>(connection, ysql::YC_SqlDatabase::EHolder::kApplication);
    database->Register();
    // Until Register has succeeded the unique_ptr owns the proxy and deletes it if something
    // throws. Then release() passes the bare pointer to the smart_ptr that is returned.
    return database.release();
}

} // namespace zem::yclient
