#pragma once

#include "objects/field_names.h"
#include "objects/record_buffer.h"
#include "objects/table_operations.h"

#include <memory>
#include <mutex>
#include <span>

namespace zem {

/// A table with what the client keeps of it: its fields, its record buffer and its links. It is also the table part
/// of a cursor, so it reaches the current record through its own virtual operations.
class YC_Table_imp : public YC_Gen_Table {
public:
    YC_Table_imp();
    ~YC_Table_imp() override;

    String const& get_Name() const override;
    smart_ptr<I_Link> get_Link(unsigned short index) const override;
    smart_ptr<I_Link> get_Link(String const& name) const override;
    LinkArray const* get_Links() const override { return mLinks.get(); }

    unsigned short get_FieldCount() const override { return static_cast<unsigned short>(UserFields().size()); }
    smart_ptr<I_Field> get_Field(unsigned short index) const override;
    smart_ptr<I_Field> get_Field(String const& name) const override;
    smart_ptr<I_Field> GetFieldByID(unsigned short id) const override;
    FieldArray const* get_Fields() const override { return mFields.get(); }
    smart_ptr<I_Field> CreateField(String const& name, unsigned int type, unsigned short options,
                                   smart_ptr<I_PropertyContainer const> properties) override;
    void DropField(smart_ptr<I_Field> field) override;
    smart_ptr<I_Field> ConvertField(smart_ptr<I_Field> field, unsigned int type, unsigned short options,
                                    smart_ptr<I_PropertyContainer const> properties) override;

    unsigned long long get_ListedBy() const override { return mListedBy; }
    void put_ListedBy(unsigned long long databaseID) { mListedBy = databaseID; }

    // In table_structure.cpp.
    void RecvStructure() override;
    /// Reads the fields and the record count. The first read also makes the record buffer and fetches a record.
    void ReceiveStructure();
    /// Puts the fields into the server's order.
    void SortFields();
    /// A field of this table has a new name.
    void OnFieldRenamed() noexcept { mFieldNames.MarkStale(); }

    // In table_records.cpp.
    bool get_EOF() const override;
    bool get_BOF() const override;
    unsigned int get_RecID() const override;
    bool put_RecID(unsigned int recID) override;
    bool FirstRecord() override;
    bool LastRecord() override { return Records().Last(); }
    bool NextRecord() override { return Records().Next(); }
    bool PrevRecord() override { return Records().Prev(); }
    void SetBlank(EValueAccess access) override;
    unsigned int AddRecord() override;
    void DeleteRecord(unsigned int recID) override;
    void UpdateRecord(unsigned int recID) override;
    void UpdateAllRecords(smart_ptr<I_RowSet const> records) override;

    // In maintenance.cpp.
    bool Diagnose(smart_ptr<I_OStream>, EVerboseLevel) override { return false; }
    bool Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) override;
    void Dump(smart_ptr<I_Location> file, unsigned char option, EDumpData data, bool flag, OS_Type system,
              char const* encoding) override;
    void LoadDump(smart_ptr<I_Location> file, unsigned char option, char const* encoding) override;
    unsigned int Export(unsigned int option, smart_ptr<I_Location> file,
                        smart_ptr<I_PropertyContainer const> properties) override;
    unsigned int Import(unsigned int option, smart_ptr<I_Location> file,
                        smart_ptr<I_PropertyContainer const> properties, unsigned int lastOption) override;
    smart_ptr<ImportResult> Import(unsigned short firstOption, unsigned int option, smart_ptr<I_Location> file,
                                   smart_ptr<I_PropertyContainer const> properties, unsigned int lastOption) override;

protected:
    /// The buffer that the first structure read installs: a `DynamicBuffer`.
    virtual std::unique_ptr<I_RecordBuffer> CreateRecordBuffer(unsigned int recordCount);

    /// Reads a client-side cursor's field descriptions, and makes those its fields.
    void ReceiveLocalFields(I_PacketRcv& reply, unsigned short count);

    /// Null lets go of the buffer, and of its records in the cache.
    void put_RecordBuffer(std::unique_ptr<I_RecordBuffer> buffer) { mRecords = std::move(buffer); }

    I_RecordBuffer& Records() const {
        if (!mRecords)
            throw xTableError(kErrorNoCurrentRecord);
        return *mRecords;
    }

    /// The system fields, then the user fields. It is one array for the table's whole life.
    FieldArray const& Fields() const { return *mFields; }
    bool HasSystemFields() const { return mSystemFieldCount != 0; }

private:
    std::span<smart_ptr<I_Field> const> UserFields() const;
    smart_ptr<I_Link> Listed(smart_ptr<I_Link> link) const;
    smart_ptr<I_Field> FieldAfterChange(unsigned long long remoteID);

    FieldArray ReceiveFields(I_PacketRcv& reply, unsigned int count, bool isLocalOnly);
    /// In field_description.cpp. The field joins `fields` before it is attached, so that a failure can be undone.
    void ReceiveField(I_PacketRcv& reply, bool isLocalOnly, FieldArray& fields);
    void ReplaceFields(FieldArray const& fields);
    void DetachFields(FieldArray const& fields, FieldArray const& kept) noexcept;
    unsigned int CurrentRecord() const;
    void StartRecords(unsigned int recordCount);

    unsigned int RequireCurrentRecID() const;
    void RefreshRecordCount();
    void RunEdit(Exchange& call);
    void SendDirtyFields(I_PacketSnd& request);
    void ReceiveInternallyModifiedFields(Exchange& call, bool allFields);

    mutable KeptAnswers mName;
    unsigned long long mListedBy = 0;
    smart_ptr<LinkArray> mLinks;
    smart_ptr<FieldArray> mFields;
    FieldNameIndex mFieldNames; // Of `mFields`, and marked stale wherever it changes.
    unsigned short mSystemFieldCount = 0;
    std::unique_ptr<I_RecordBuffer> mRecords;

    // Two threads that ask a database for one table both read its structure. Taken before the connection's lock.
    std::mutex mStructureMutex;
};

} // namespace zem
