#pragma once

#include "core/connectable.h"

#include <yshared/table.h>

namespace zem {

/// The operations of a table that are a request and nothing more. `I_Table` is a virtual base, so that these also
/// serve a cursor, whose own interface extends it.
class YC_Gen_Table : public virtual I_Table, public virtual YC_Connectable_Imp {
public:
    int get_ID() const override;
    void put_Name(String const& name) override;
    smart_ptr<I_Database> get_Database() const override;
    bool get_IsSystem() const override;
    bool get_IsTemporary() const override;
    bool get_RecordExists(unsigned int recID) override;
    unsigned long long get_Size() const override;
    unsigned int get_RecordCount() const override;
    unsigned int get_PhysicalRecordCount() const override;
    long long get_OID() const override;
    bool put_OID(long long oid) override;
    bool get_ForceRead() const override;
    void put_ForceRead(bool forceRead) override;
    unsigned int get_MaxRecordCount() const override;
    void put_MaxRecordCount(unsigned int count) override;
    bool get_IndexChanges() const override;
    void put_IndexChanges(bool indexChanges) override;
    unsigned short get_LinkCount() const override;
    unsigned int get_KeyValueCount() const override;

    void DeleteAllRecords(smart_ptr<I_RowSet const> records) override;
    void Truncate() override;
    void Flush() override;
    void put_RecordBufferSize(unsigned int size) override;
    unsigned int get_RecordBufferSize() const override;

    smart_ptr<I_RowSet> SelectAllRecords() const override;
    smart_ptr<I_RowSet> SelectNoneRecords() const override;
    smart_ptr<I_RowSet> InvertSelection(smart_ptr<I_RowSet const> records) const override;
    smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet> records, smart_ptr<I_Field> field, bool flag) override;
    smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet> records, smart_ptr<SortOrder> order) override;

    void Defragment() override;
    void Compact() override;
    void Reindex() override;
    void Repair() override;
    void OnDatabaseDestroy() override;

    smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const override;
    smart_ptr<I_KeyValue> get_KeyValue(String const& name) const override;
    smart_ptr<I_KeyValue> GetKeyValueByID(int id) const override;
    smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options) override;
    void DropKeyValue(smart_ptr<I_KeyValue> keyValue) override;

    /// The id of the database that listed the table last, or 0. Under the connection's lock.
    virtual unsigned long long get_ListedBy() const { return 0; }

private:
    /// Its values then read dates in the format of the database that lists the table, if one does.
    smart_ptr<I_KeyValue> OfThisTable(smart_ptr<I_KeyValue> keyValue) const;
};

} // namespace zem
