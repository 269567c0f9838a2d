/*
 * Represents a cursor that lives on the server. Plain getters and setters are single requests, but
 * fetched records and the position among them are also held here, so whatever moves or removes
 * records has two sides to keep in step: the server is asked first and the local record buffer
 * follows. The factory at the end builds the proxy from a reply that is still being read, and the
 * last release takes down the local side before it tells the server.
 */
#include "objects/cached_buffer.h"
#include "sql/cursor.h"

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<Bool()>             kIsReadOnly          {0xD37A5247};
constexpr Command<Bool()>             kCanInsert           {0x81662155};
constexpr Command<Bool()>             kCanUpdate           {0xAFA041B7};
constexpr Command<Bool()>             kCanDelete           {0x29E64FBA};
constexpr Command<ULong()>            kOriginalTablesCount {0x0673A414};
constexpr Command<Text(ULong)>        kOriginalTableName   {0x01336C17};
constexpr Command<Found<I_Table>()>   kGetTable            {0x6E82A968};
constexpr Command<void(Object)>       kPutTable            {0x2019DC70};
constexpr Command<Text()>             kQueryText           {0x9B8EE388};
constexpr Command<Long(Text)>         kPrepare             {0x71010293};
constexpr Command<Long()>             kExecute             {0x34AE164E};
constexpr Command<ULong()>            kGetPosition         {0x649A8028};
constexpr Command<Bool(ULong)>        kPutPosition         {0x81D1A4B5};
constexpr Command<void(Object)>       kPutOwnsTable        {0x063F0905};
constexpr Command<void(Object)>       kPutOwnsCursor       {0xD0A5FC99};
constexpr Command<void()>             kDropRecord          {0xEE6CFEB9};
constexpr Command<void(ULong, ULong)> kReduceSelection     {0x41E59869};
constexpr Command<RowsAsArraySet()>   kToArraySet          {0x3030C09C};
// clang-format on

/// The proxy of a cursor that the server keeps.
class YC_Cursor_Server final : public Proxy<Faces<I_Cursor>, YC_Cursor_imp> {
public:
    YC_Cursor_Server(YC_SqlDatabase& owner, ELockType lockType) : Proxy(&owner), mLockType(lockType) {}

    bool get_IsReadOnly() const override { return Call(kIsReadOnly); }
    bool CanInsert() const override { return Call(kCanInsert); }
    bool CanUpdate() const override { return Call(kCanUpdate); }
    bool CanDelete() const override { return Call(kCanDelete); }
    unsigned int get_OriginalTablesCount() const override { return Call(kOriginalTablesCount); }
    String get_OriginalTableName(unsigned int index) const override { return Call(kOriginalTableName, index); }
    smart_ptr<I_Table> get_Table() override { return Call(kGetTable); }
    void put_Table(smart_ptr<I_Table> table) override { Call(kPutTable, table); }
    // The getter returns a reference, so the text must outlive the call; it is kept in mQuery,
    // which is mutable because the getter is const.
    String const& get_Query() const override { return CallInto(mQuery, kQueryText); }
    int Prepare(String const& query) override { return Call(kPrepare, query); }
    int Execute() override { return Call(kExecute); }
    unsigned int get_Position() const override { return Call(kGetPosition); }
    void put_OwnsTable(smart_ptr<I_Table> table) override { Call(kPutOwnsTable, table); }
    void put_OwnsCursor(smart_ptr<I_Cursor> cursor) override { Call(kPutOwnsCursor, cursor); }
    smart_ptr<ArraySet> ToArraySet() override { return Call(kToArraySet); }

    bool put_Position(unsigned int position) override;
    void DropRecord() override;
    void ReduceSelection(unsigned int first, unsigned int second) override;
    void DeleteAllRecords(smart_ptr<I_RowSet const> records) override;
    void Truncate() override;

private:
    // Tells OnRecordsRemoved whether the new count is known: kAll means 0 with no further request,
    // kSome means the server has to be asked.
    enum class ERemoved { kSome, kAll };

    std::unique_ptr<I_RecordBuffer> CreateRecordBuffer(unsigned int recordCount) override;
    void OnRecordsRemoved(ERemoved removed);
    void OnLastRelease() noexcept override;

    ELockType const mLockType;
    // Stays false until CreateRecordBuffer has chosen a cached buffer, and until then put_Position
    // asks the server.
    bool mIsCached = false;
    mutable KeptAnswers mQuery;
};

std::unique_ptr<I_RecordBuffer> YC_Cursor_Server::CreateRecordBuffer(unsigned int recordCount) {
    smart_ptr<YC_Cache> cache = GetClientCache();
    // Both conditions are needed: a cached lock type without a client cache still gets the plain
    // buffer. The outcome is stored because put_Position depends on the kind of buffer in use.
    mIsCached = cache && (mLockType == ELockType::kFirstCached || mLockType == ELockType::kLastCached);
    if (!mIsCached)
        return YC_Table_imp::CreateRecordBuffer(recordCount);
    return std::make_unique<CachedBuffer>(recordCount, Fields(), *this, HasSystemFields(), std::move(cache));
}

bool YC_Cursor_Server::put_Position(unsigned int position) {
    // With a cached buffer the server is not told of the move. Otherwise its refusal ends the
    // expression, and the local position stays where it was.
    return (mIsCached || Call(kPutPosition, position)) && Records().put_Position(position);
}

void YC_Cursor_Server::DropRecord() {
    // The server goes first, so if the request throws, the local record is still there and both
    // sides agree.
    Call(kDropRecord);
    Records().DeleteRecord();
}

void YC_Cursor_Server::ReduceSelection(unsigned int first, unsigned int second) {
    // How many records are left is for the server to say, hence kSome and a fresh count.
    Call(kReduceSelection, first, second);
    OnRecordsRemoved(ERemoved::kSome);
}

void YC_Cursor_Server::DeleteAllRecords(smart_ptr<I_RowSet const> records) {
    YC_Gen_Table::DeleteAllRecords(records);
    // A null row set stands for the whole cursor, so the count becomes 0; with a row set the
    // server is asked what remains.
    OnRecordsRemoved(records ? ERemoved::kSome : ERemoved::kAll);
}

void YC_Cursor_Server::Truncate() {
    YC_Gen_Table::Truncate();
    OnRecordsRemoved(ERemoved::kAll);
}

// What was fetched is dropped first, because the request for the count may fail.
void YC_Cursor_Server::OnRecordsRemoved(ERemoved removed) {
    Records().put_InvalidData();
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the cursor's own getter answers the count that is now stale.
    Records().put_RecordCount(removed == ERemoved::kAll ? 0 : YC_Gen_Table::get_RecordCount());
}

// The server may give the ids of the cursor and its fields to other objects as soon as it has the release, so
// everything that the client keeps under them goes first.
void YC_Cursor_Server::OnLastRelease() noexcept {
    Proxy::OnLastRelease();
    OnDatabaseDestroy();
    // A cached buffer was built with references to this cursor and its fields, so it is dropped
    // while they still exist.
    put_RecordBuffer(nullptr);

    std::scoped_lock const lock(ConnectionLock());
    // Fields that are not proxies have no id in the registry, and the cast passes over them.
    for (smart_ptr<I_Field> const& field : Fields())
        if (auto* const proxy = dynamic_cast<YC_Connectable_Imp*>(field.get()))
            proxy->Unregister();
    // Sent under the same lock as the loop above, so no other thread can use the connection
    // between the last Unregister and the release.
    SendRelease(GetRoute());
}

} // namespace

smart_ptr<I_Cursor> ServerCursor_CreateInstance(Exchange& call, YC_SqlDatabase& owner, unsigned long long id,
                                                ELockType lockType) {
    auto cursor = MakeProxy<YC_Cursor_Server>(id, &call.Connection(), owner, lockType);
    // Joins the owner while the exchange still holds the connection's lock, which DetachAll also
    // needs before it clears the list of cursors.
    cursor->JoinDatabase();
    call.ReleaseLock();
    // The structure is the next thing in the reply, so it is read here, before the caller reads
    // on. The lock is no longer needed for that.
    cursor->ReceiveStructure();
    return cursor;
}

} // namespace zem::ysql
