/*
 * Stands in on the client for a SQLite database that lives on a server: the methods of
 * YC_SqliteDatabase turn into commands sent over the connection. A command that answers with an
 * object's id leads to a child proxy, a statement or a BLOB, which AddChild makes and keeps in one
 * of two arrays. Closing a child, closing the database and destroying it take the children out of
 * the registry again. The public methods that touch the arrays hold the connection's lock from the
 * request until the array is changed, so that no other thread sees the two out of step.
 */
#include "sql/sqlite/blob.h"
#include "sql/sqlite/statement.h"

#include <yclient/yclient.h>

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<void(Path, Long, Long)>            kConnect           {kCommandConnectSqliteDatabase};
// The signature of a command fixes what Call accepts and what it gives back: Long(Long) sends one
// int and returns one. A change to a signature changes what travels, so it has to match what the
// server reads and writes.
constexpr Command<LLong()>                           kAffectedRecords   {0x17858C76};
constexpr Command<Long(Long)>                        kCurrentStatus     {0x46203B7A};
constexpr Command<Long(Long)>                        kHighestStatus     {0xEBFEBD82};
constexpr Command<ULong()>                           kConnectionCount   {0xC64E4070};
constexpr Command<ULong()>                           kStatementCount    {0x8CF98E70};
constexpr Command<LLong()>                           kLastInsertedRowID {0x601E6E00};
constexpr Command<Bool()>                            kExists            {0xF72F8ECC};
constexpr Command<Bool()>                            kIsOpen            {0xDFA5525C};
constexpr Command<Bool()>                            kIsReadOnly        {0x7956753D};
constexpr Command<Text()>                            kName              {0xDDC5E44A};
constexpr Command<void(Bool)>                        kPutSharedCache    {0x2AC78642};
constexpr Command<Bool()>                            kSharedCache       {0x3A44D786};
constexpr Command<void(Bool)>                        kPutRecordsEvents  {0x290FB39C};
constexpr Command<Bool()>                            kRecordsEvents     {0x1D425149};
constexpr Command<void()>                            kCreate            {0x7BBA5119};
constexpr Command<void()>                            kOpen              {0x624946A7};
constexpr Command<void()>                            kClose             {0xA764D5C9};
constexpr Command<void()>                            kThrowOut          {0x96816691};
constexpr Command<void(Bool)>                        kBackup            {0x2737DEA4}; // Then the path, if true.
// A RemoteID of 0 in a reply means that there is no object, which AddChild turns into null.
constexpr Command<RemoteID(Text)>                    kCreateStatement   {0xCCB120D4};
constexpr Command<void(Object)>                      kCloseStatement    {0xA198B2DC};
constexpr Command<RemoteID(ULong)>                   kStatement         {0x8741F368};
constexpr Command<void(Text)>                        kSqlExecute        {0xD5179230};
constexpr Command<Values(StringPointers)>            kPragmaValues      {0xC39943D1};
constexpr Command<RemoteID(Text, Text, LLong, Bool)> kOpenBLOB          {0x3AC55D4A};
constexpr Command<void(Object)>                      kCloseBLOB         {0x55459041};
constexpr Command<SqliteEvents()>                    kLastEvents        {0x5DF7D120};
// clang-format on

/// The proxy behind an argument; null and foreign objects are refused.
template <class Final, class Face>
smart_ptr<Final> ProxyBehind(smart_ptr<Face> const& argument) {
    // A dynamic_cast of a null pointer gives null, so the one test below covers both a null
    // argument and an object of another class.
    auto* const proxy = dynamic_cast<Final*>(argument.get());
    if (!proxy)
        ThrowBadArgument("The object is not a proxy made by this library.");
    return proxy;
}

class YC_SqliteDatabase final : public Proxy<Faces<I_SqliteDatabase>, I_SqliteDatabase, YC_Connectable_Imp> {
public:
    YC_SqliteDatabase(smart_ptr<I_Connection> const& connection, smart_ptr<I_Location> const& location, int first,
                      int second) {
        // The connection has to be in place first, as the next call makes the remote object
        // through it.
        OpenAndPutConnection(connection);
        CreateRemoteObject(kConnect, location, first, second);
    }

    ~YC_SqliteDatabase() override {
        // The arrays would be destroyed anyway, but a child that the application still holds would
        // stay registered under an id that the server is about to free. So the children go before
        // the release is sent.
        ForgetChildren();
        SendReleaseIfConnected(GetRoute());
    }

    // The getters from here on ask the server each time and keep nothing in this object, so two
    // calls in a row can give different answers.
    long long get_AffectedRecords() const override { return Call(kAffectedRecords); }
    int get_CurrentStatus(int status) const override { return Call(kCurrentStatus, status); }
    int get_HighestStatus(int status) const override { return Call(kHighestStatus, status); }
    unsigned int get_ConnectionCount() const override { return Call(kConnectionCount); }
    unsigned int get_StatementCount() const override { return Call(kStatementCount); }
    long long get_LastInsertedRowID() const override { return Call(kLastInsertedRowID); }
    bool get_Exists() const override { return Call(kExists); }
    bool get_IsOpen() const override { return Call(kIsOpen); }
    bool get_IsReadOnly() const override { return Call(kIsReadOnly); }
    String get_Name() const override { return Call(kName); }
    void put_EnableSharedCache(bool enable) override { Call(kPutSharedCache, enable); }
    bool get_EnableSharedCache() const override { return Call(kSharedCache); }
    void put_EnableSqliteEvents(bool enable) override { Call(kPutRecordsEvents, enable); }
    bool get_EnableSqliteEvents() const override { return Call(kRecordsEvents); }
    void Create() override { Call(kCreate); }
    void Open() override { Call(kOpen); }
    void ThrowOut() override { Call(kThrowOut); }
    void SqlExecute(String const& query) override { Call(kSqlExecute, query); }
    smart_ptr<SqliteEventArray> GetLastSqliteEvents() override { return Call(kLastEvents); }

    smart_ptr<ValueArray> GetPragmaValues(smart_ptr<StringPtrArray> names) override {
        // Null is accepted and travels as an empty array.
        return Call(kPragmaValues, names ? names : make_smart<StringPtrArray>());
    }

    void Close() override {
        std::scoped_lock const lock(ConnectionLock());
        // The server is asked first: if the call throws, the children stay listed and registered.
        // The lock is held across both steps, so no other thread can be given a freed id while an
        // old proxy still has it.
        Call(kClose);
        ForgetChildren();
    }

    void Backup(smart_ptr<I_Location> location) override {
        // The command's signature covers only the flag. With a location, true is sent and the path
        // is put after it; with null, false is sent and no path follows. The two must agree, as
        // the flag announces the path.
        auto call = BeginCall(kBackup, location != nullptr);
        if (location)
            call.Put<Path>(location);
        call.Run();
    }

    smart_ptr<I_SqliteStatement> CreateStatement(String const& query) override {
        // Held until the new statement is in the array. Otherwise a Close on another thread could
        // come between the reply and AddItem, and would miss this statement.
        std::scoped_lock const lock(ConnectionLock());
        return AddChild(mStatements, SqliteStatement_CreateInstance, Call(kCreateStatement, query));
    }

    smart_ptr<I_SqliteStatement> get_Statement(unsigned int index) override {
        std::scoped_lock const lock(ConnectionLock());
        unsigned long long const id = Call(kStatement, index);
        // The server answers with an id, and a statement that already has a proxy must not get a
        // second one. So the registry is searched first, and a new child is made only if nothing
        // is found there.
        if (smart_ptr<I_Connectable> const known = FindProxy(Connection(), id))
            return interface_cast<I_SqliteStatement>(known);
        return AddChild(mStatements, SqliteStatement_CreateInstance, id);
    }

    void CloseStatement(smart_ptr<I_SqliteStatement> statement) override {
        // Checked before the lock is taken and before anything is sent, so a refused argument
        // changes nothing.
        auto const proxy = ProxyBehind<YC_SqliteStatement>(statement);
        std::scoped_lock const lock(ConnectionLock());
        Call(kCloseStatement, statement);
        // Comes after the call has succeeded and before the lock is given up, since from then on
        // the server may use the id again.
        proxy->Invalidate();
        mStatements.RemoveItem(proxy);
    }

    smart_ptr<I_SqliteBLOB> OpenBLOB(String const& table, String const& column, long long rowID,
                                     bool forWriting) override {
        std::scoped_lock const lock(ConnectionLock());
        return AddChild(mBLOBs, SqliteBLOB_CreateInstance, Call(kOpenBLOB, table, column, rowID, forWriting));
    }

    void CloseBLOB(smart_ptr<I_SqliteBLOB> blob) override {
        auto const proxy = ProxyBehind<YC_SqliteBLOB>(blob);
        std::scoped_lock const lock(ConnectionLock());
        Call(kCloseBLOB, blob);
        // A BLOB has no cursor to end, so leaving the registry is enough here, where a statement
        // needs Invalidate.
        proxy->Unregister();
        mBLOBs.RemoveItem(proxy);
    }

private:
    // Serves both kinds of child; the caller holds the connection's lock, as the array changes
    // here. An id of 0 returns null and adds nothing, so the arrays hold no null entries for
    // ForgetChildren to trip over.
    template <class Child, class Create>
    Child AddChild(ArrayOfSmartPtrs<Child>& children, Create create, unsigned long long id) {
        if (id == 0)
            return nullptr;
        Child child = create(id, get_Connection());
        children.AddItem(child);
        return child;
    }

    /// The children leave the registry even when the application still holds them: the server may reuse their ids.
    void ForgetChildren() {
        // Close already holds this lock when it calls, which works because the mutex is recursive;
        // the destructor comes without it.
        std::scoped_lock const lock(ConnectionLock());
        for (auto const& statement : mStatements)
            statement->Invalidate();
        for (auto const& blob : mBLOBs)
            blob->Unregister();
        mStatements.Clear();
        mBLOBs.Clear();
    }

    // Counted references: a child lives on here after the application has dropped it, until it is
    // closed or the database is closed or destroyed.
    ArrayOfSmartPtrs<smart_ptr<YC_SqliteStatement>> mStatements;
    ArrayOfSmartPtrs<smart_ptr<YC_SqliteBLOB>> mBLOBs;
};

} // namespace
} // namespace zem::ysql

namespace zem {

smart_ptr<ysql::I_SqliteDatabase> yclient::CreateSqliteDatabase(smart_ptr<I_Connection> connection,
                                                                smart_ptr<I_Disk_Location> location, int firstOption,
                                                                int secondOption) {
    if (!connection)
        throw xFeatureError(kErrorNullConnection);
    if (!location)
        throw xDBError(kErrorNoDatabaseLocation);
    // The constructor already talks to the server, so both null checks have to come before it.
    auto database = make_smart<ysql::YC_SqliteDatabase>(connection, location, firstOption, secondOption);
    // Done only once the object is complete: if the constructor throws, nothing has been
    // registered that would have to be taken back.
    database->Register();
    return database;
}

} // namespace zem
