/*
 * Decodes the whole result of a select from its reply into memory and serves it as a read-only
 * cursor that is also its own table. ClientCursor_CreateInstance makes the cursor, lists it with
 * the database, gives up the exchange's lock and lets HandleResultSet read the fields, the records
 * and the query text, in that order. From then on positions and counts come from the held records,
 * record edits throw, and many table operations do nothing or give an empty answer.
 */
#include "sql/cursor.h"

#include <yshared/link.h>

namespace zem::ysql {
namespace {

// The fixed-width items that a field's description has in every protocol.
constexpr unsigned int kLeastDescriptionSize = 24;

// Being noreturn, it can be the whole body of AddRecord, which has to return a number but never
// gets that far.
[[noreturn]] void RefuseEdit() { throw xCursorError(kErrorCursorReadOnly); }

/// A result that is held whole. It has no object on the server, so every operation that would ask one is replaced.
class YC_Cursor_Client final : public Proxy<Faces<I_Table, I_Cursor>, YC_Cursor_imp> {
public:
    using Proxy::Proxy;

    void HandleResultSet(PacketRcv& reply);

    unsigned long long get_Size() const override;
    String const& get_Query() const override { return mQuery; }
    // The table is this same object, so moving through either one moves the other, and the
    // returned reference keeps the cursor alive.
    smart_ptr<I_Table> get_Table() override { return this; }
    unsigned int get_Position() const override { return get_RecID(); }
    bool put_Position(unsigned int position) override { return put_RecID(position); }
    smart_ptr<I_RowSet> SelectAllRecords() const override;
    // An empty set and not null. Null is what SelectAllRecords gives when the result has no
    // records.
    smart_ptr<I_RowSet> SelectNoneRecords() const override { return make_smart<RowSet>(); }

    bool get_IsReadOnly() const override { return true; }
    bool CanInsert() const override { return false; }
    bool CanUpdate() const override { return false; }
    bool CanDelete() const override { return false; }
    unsigned int AddRecord() override { RefuseEdit(); }
    void DeleteRecord(unsigned int) override { RefuseEdit(); }
    void UpdateRecord(unsigned int) override { RefuseEdit(); }
    void DeleteAllRecords(smart_ptr<I_RowSet const>) override { RefuseEdit(); }
    void UpdateAllRecords(smart_ptr<I_RowSet const>) override { RefuseEdit(); }
    void DropRecord() override { RefuseEdit(); }
    // Throws a feature error, where the record edits above throw kErrorCursorReadOnly, so a
    // handler for one does not see the other's code.
    void Truncate() override { throw xFeatureError(kErrorNotSupported, "Truncate for cursor"); }

    int get_ID() const override { return 0; }
    String const& get_Name() const override { return String::sEmpty(); }
    void put_Name(String const&) override {}
    bool get_IsSystem() const override { return false; }
    bool get_IsTemporary() const override { return true; }
    bool get_RecordExists(unsigned int) override { return false; }
    long long get_OID() const override { return 0; }
    bool put_OID(long long) override { return false; }
    bool get_ForceRead() const override { return false; }
    void put_ForceRead(bool) override {}
    unsigned int get_RecordBufferSize() const override { return 0; }
    void put_RecordBufferSize(unsigned int) override {}

    unsigned short get_LinkCount() const override { return 0; }
    smart_ptr<I_Link> get_Link(unsigned short) const override { return nullptr; }
    smart_ptr<I_Link> get_Link(String const&) const override { return nullptr; }

    // Answers null instead of throwing as the record edits do, so callers have to check the
    // result.
    smart_ptr<I_Field> CreateField(String const&, unsigned int, unsigned short,
                                   smart_ptr<I_PropertyContainer const>) override {
        return nullptr;
    }
    smart_ptr<I_Field> ConvertField(smart_ptr<I_Field>, unsigned int, unsigned short,
                                    smart_ptr<I_PropertyContainer const>) override {
        return nullptr;
    }
    void DropField(smart_ptr<I_Field>) override {}

    smart_ptr<I_RowSet> InvertSelection(smart_ptr<I_RowSet const>) const override { return nullptr; }
    smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet>, smart_ptr<I_Field>, bool) override { return nullptr; }
    smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet>, smart_ptr<SortOrder>) override { return nullptr; }

    void Flush() override {}
    void Defragment() override {}
    void Compact() override {}
    void Reindex() override {}
    void Repair() override {}
    bool Diagnose(smart_ptr<I_OStream>, EVerboseLevel) override { return true; }
    bool Diagnose(smart_ptr<I_Location>, EVerboseLevel) override { return true; }
    void Dump(smart_ptr<I_Location>, unsigned char, EDumpData, bool, OS_Type, char const*) override {}
    void LoadDump(smart_ptr<I_Location>, unsigned char, char const*) override {}
    unsigned int Export(unsigned int, smart_ptr<I_Location>, smart_ptr<I_PropertyContainer const>) override {
        return 0;
    }
    unsigned int Import(unsigned int, smart_ptr<I_Location>, smart_ptr<I_PropertyContainer const>,
                        unsigned int) override {
        return 0;
    }
    smart_ptr<ImportResult> Import(unsigned short, unsigned int, smart_ptr<I_Location>,
                                   smart_ptr<I_PropertyContainer const>, unsigned int) override {
        return nullptr;
    }

    unsigned int get_OriginalTablesCount() const override { return 0; }
    String get_OriginalTableName(unsigned int) const override { return {}; }
    void put_Table(smart_ptr<I_Table>) override {}
    // The result is already here, so there is nothing to prepare or run, and both calls answer 0
    // without a request.
    int Prepare(String const&) override { return 0; }
    int Execute() override { return 0; }
    void put_OwnsTable(smart_ptr<I_Table>) override {}
    void put_OwnsCursor(smart_ptr<I_Cursor>) override {}
    void ReduceSelection(unsigned int, unsigned int) override {}
    smart_ptr<ArraySet> ToArraySet() override { return nullptr; }

private:
    // The database's list holds plain pointers, so the cursor must leave it before it is
    // destroyed. There is no object on the server to release.
    void OnLastRelease() noexcept override { OnDatabaseDestroy(); }

    String mQuery;
};

void YC_Cursor_Client::HandleResultSet(PacketRcv& reply) {
    unsigned short const fieldCount = reply.get_UShortParam();
    // A cell takes at least a byte. Records without fields take none, and are held as their count alone.
    unsigned int const recordCount = fieldCount == 0 ? reply.get_ULongParam() : reply.get_CountParam(fieldCount);
    // Checked before anything is allocated from these counts. With 3 fields and 10 records the
    // reply must still hold 3 * (24 + 10) = 102 bytes. The 0ULL makes the sum and the product
    // 64-bit, as a large record count would wrap in 32 bits and pass with a small number.
    reply.RequireRoomFor(fieldCount * (0ULL + kLeastDescriptionSize + recordCount), 1);

    // The fields come first because the buffer is built from them.
    ReceiveLocalFields(reply, fieldCount);
    auto records = std::make_unique<StaticBuffer>(recordCount, Fields());
    records->ReceiveAll(reply);
    records->First();
    // Handed over only when every record has been received. If the reading throws, the unique_ptr
    // frees the partly filled buffer and the cursor never gets it.
    put_RecordBuffer(std::move(records));

    // The text comes last in the reply, so it can be read only after the records. Below this
    // protocol it is not read, and mQuery stays empty.
    if (reply.get_Version() >= kProtocolWithQueryText)
        reply.get_StringParam(mQuery);
}

// The width of one record, whatever the number of records: fields of 4 and 8 give 12. Without
// fields it is 0.
unsigned long long YC_Cursor_Client::get_Size() const {
    unsigned long long size = 0;
    for (smart_ptr<I_Field> const& field : Fields())
        size += field->get_Size();
    return size;
}

// A result without fields claims its records in a few bytes, so the set of them is held to what a reply could hold:
// one record for each byte under the ceiling. A result with fields never reaches that.
smart_ptr<I_RowSet> YC_Cursor_Client::SelectAllRecords() const {
    unsigned int const count = get_RecordCount();
    if (count == 0)
        return nullptr;
    // A count equal to the ceiling still passes. The test comes before the BitSet_01 is made,
    // since that is sized by the count.
    if (unsigned int const most = Connection().get_MaxReplySize(); count > most)
        throw xInsufficientError(kErrorConnection, "A set of " + std::to_string(count) +
                                                       " records is more than the connection's ceiling of " +
                                                       std::to_string(most) + " allows (put_MaxReplySize).");
    return Decoding([&] { return MakeNewRowSet(make_smart<BitSet_01>(count)); });
}

} // namespace

smart_ptr<I_Cursor> ClientCursor_CreateInstance(Exchange& call, YC_SqlDatabase* owner) {
    auto cursor = MakeProxy<YC_Cursor_Client>(0, &call.Connection(), owner);
    cursor->JoinDatabase();
    // The lock is given up before the decoding, which may be long and needs only the reply that
    // the exchange already has.
    call.ReleaseLock();
    // If this throws, the only reference to the cursor goes with it, and OnLastRelease takes the
    // cursor off the database's list again.
    Decoding([&] { cursor->HandleResultSet(call.Reply()); });
    return cursor;
}

} // namespace zem::ysql
