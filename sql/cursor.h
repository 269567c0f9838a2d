#pragma once

#include "objects/table.h"
#include "sql/sql_database.h"

namespace zem::ysql {

/// What the two kinds of cursor share: the link to the database, the row of the ODBC moves, and the answers in which
/// a cursor differs from a table.
class YC_Cursor_imp : public I_Cursor, public YC_Table_imp {
public:
    /// The owner may be null.
    explicit YC_Cursor_imp(YC_SqlDatabase* owner);

    /// Joins the owner's list. The fields look their types up in the database, so this comes before they are read.
    void JoinDatabase();
    void OnDatabaseDestroy() noexcept final;
    smart_ptr<I_Database> get_Database() const final;

    /// A reply that names a cursor again does not refresh it.
    void RecvStructure() final {}

    unsigned int get_RecordCount() const final { return Records().get_RecordCount(); }
    unsigned int get_PhysicalRecordCount() const final { return get_RecordCount(); }
    unsigned int get_RecID() const final { return Records().get_Position(); }
    bool put_RecID(unsigned int position) final { return Records().put_Position(position); }

    bool get_BOF() const final { return mRow == 0; }
    bool get_EOF() const final { return get_RecordCount() == 0 || mRow > get_RecordCount(); }
    bool FirstRecord_ODBC() final;
    bool LastRecord_ODBC() final;
    bool NextRecord_ODBC() final;
    bool PrevRecord_ODBC() final;

    int get_Error() const final { return 0; }
    unsigned int get_MaxRecordCount() const final { return 0; }
    void put_MaxRecordCount(unsigned int) final {}
    bool get_IndexChanges() const final { return false; }
    void put_IndexChanges(bool) final {}

    unsigned int get_KeyValueCount() const final { return 0; }
    smart_ptr<I_KeyValue> get_KeyValue(unsigned int) const final;
    smart_ptr<I_KeyValue> get_KeyValue(String const&) const final;
    smart_ptr<I_KeyValue> GetKeyValueByID(int) const final;
    smart_ptr<I_KeyValue> CreateKeyValue(String const&, unsigned long long) final;
    void DropKeyValue(smart_ptr<I_KeyValue>) final;

private:
    smart_ptr<Dependents<I_Cursor>> const mSiblings; // Null for a cursor that never had a database.
    smart_ptr<I_SqlDatabase> const mKeptDatabase;    // Set only when nobody else holds it.
    unsigned long long mRow = 0;                     // 0 before the first record, and the count + 1 past the last.
};

// The factories take the exchange of the select with its lock still held, so that the proxy belongs to the opening
// that answered, and give the lock up before they read. A failure leaves nothing listed or registered.

/// Reads the whole result from the rest of the reply. The owner may be null.
smart_ptr<I_Cursor> ClientCursor_CreateInstance(Exchange& call, YC_SqlDatabase* owner);

/// Asks the server for the cursor's structure and its first record. A failure releases the server's cursor.
smart_ptr<I_Cursor> ServerCursor_CreateInstance(Exchange& call, YC_SqlDatabase& owner, unsigned long long id,
                                                ELockType lockType);

} // namespace zem::ysql
