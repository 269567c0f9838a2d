#pragma once

#include <yshared/database.h>
#include <yshared/enums.h>
#include <yshared/field.h>
#include <yshared/key_value.h>
#include <yshared/link.h>
#include <yshared/location.h>
#include <yshared/property.h>
#include <yshared/results.h>
#include <yshared/row_set.h>
#include <yshared/sort_order.h>
#include <yshared/stream.h>

namespace zem {

/// A table on the server, whose fields show one record at a time:
///
///     auto const name = table->get_Field("name");
///     for (bool more = table->FirstRecord(); more; more = table->NextRecord())
///         std::cout << name->get_Value()->get_String() << '\n';
///
/// One thread at a time may use a table and its fields. An operation asks the server unless its comment says
/// otherwise, and throws `xConnectionError` when the server refuses. A getter that finds nothing answers null.
class YSHARED_API I_Table : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Table;

    virtual int get_ID() const = 0;

    /// The text belongs to the table and lasts until the same thread asks again, whatever other threads ask meanwhile.
    virtual String const& get_Name() const = 0;
    virtual void put_Name(String const& name) = 0;

    virtual smart_ptr<I_Database> get_Database() const = 0;
    virtual bool get_IsSystem() const = 0;
    virtual bool get_IsTemporary() const = 0;
    virtual bool get_RecordExists(unsigned int recID) = 0;
    virtual unsigned long long get_Size() const = 0;

    // These send nothing: they answer from the structure as it was last read. The count and the index, which starts
    // at 1, leave out the system fields "RecID" and "OID"; the name, in which only ASCII letters are told apart from
    // their case, the id and the list include them. The list belongs to the table and shows later changes. Any
    // operation that answers a table may read this one's structure again, so a loop that calls one must walk a copy of
    // the list.
    virtual unsigned short get_FieldCount() const = 0;
    virtual smart_ptr<I_Field> get_Field(unsigned short index) const = 0;
    virtual smart_ptr<I_Field> get_Field(String const& name) const = 0;
    virtual smart_ptr<I_Field> GetFieldByID(unsigned short id) const = 0;
    virtual FieldArray const* get_Fields() const = 0;

    virtual unsigned int get_RecordCount() const = 0;
    virtual unsigned int get_PhysicalRecordCount() const = 0;
    virtual bool get_EOF() const = 0;
    virtual bool get_BOF() const = 0;

    /// The RecID of the record that the fields show, or 0. Sends nothing.
    virtual unsigned int get_RecID() const = 0;
    /// Moves to the record; false when there is none, even by the record count asked anew. The fields and `get_RecID`
    /// then go on showing the record before, but none is current: until a move succeeds, `UpdateRecord()` and
    /// `DeleteRecord()` throw `kErrorNoCurrentRecord`.
    virtual bool put_RecID(unsigned int recID) = 0;

    virtual long long get_OID() const = 0;
    virtual bool put_OID(long long oid) = 0;
    virtual bool get_ForceRead() const = 0;
    virtual void put_ForceRead(bool forceRead) = 0;
    virtual unsigned int get_MaxRecordCount() const = 0;
    virtual void put_MaxRecordCount(unsigned int count) = 0;
    virtual bool get_IndexChanges() const = 0;
    virtual void put_IndexChanges(bool indexChanges) = 0;

    /// The index, like that of `get_KeyValue`, is the server's; null when there is no such link.
    virtual unsigned short get_LinkCount() const = 0;
    virtual smart_ptr<I_Link> get_Link(unsigned short index) const = 0;
    virtual smart_ptr<I_Link> get_Link(String const& name) const = 0;
    /// Only the links that were obtained through this table. Sends nothing.
    virtual LinkArray const* get_Links() const = 0;

    virtual unsigned int get_KeyValueCount() const = 0;

    /// `type` is an `EValueType`; the options and the properties are the server's.
    virtual smart_ptr<I_Field> CreateField(String const& name, unsigned int type, unsigned short options = 0,
                                           smart_ptr<I_PropertyContainer const> properties = nullptr) = 0;
    virtual void DropField(smart_ptr<I_Field> field) = 0;
    /// Use the result from now on: a field of another type is another object.
    virtual smart_ptr<I_Field> ConvertField(smart_ptr<I_Field> field, unsigned int type, unsigned short options = 0,
                                            smart_ptr<I_PropertyContainer const> properties = nullptr) = 0;

    /// Gives every user field that is not a method its default value, or null. Sends nothing.
    virtual void SetBlank(EValueAccess access = EValueAccess::kNewRecord) = 0;

    // `AddRecord`, `UpdateRecord` and `UpdateAllRecords` send the value of every field that was not blanked, whether
    // it was changed or not. A RecID of 0 means the current record, and throws `kErrorNoCurrentRecord` without one.

    /// Answers the RecID of the new record, which becomes the current one; 0 when the server added none.
    virtual unsigned int AddRecord() = 0;
    /// Moves to the record, deletes it, and moves on to a neighbour. A RecID that `put_RecID` cannot reach throws
    /// `kErrorNoCurrentRecord` and sends nothing, and leaves no record current, as that failed move does.
    virtual void DeleteRecord(unsigned int recID = 0) = 0;
    /// Writes the values that the fields hold now, even to another record than the current one, and then moves there.
    virtual void UpdateRecord(unsigned int recID = 0) = 0;

    /// Null means all records. Like `Truncate`, it leaves the fields showing what they did.
    virtual void DeleteAllRecords(smart_ptr<I_RowSet const> records = nullptr) = 0;
    /// Until another move has fetched a record, `NextRecord` and `PrevRecord` then answer false, and deleting a record
    /// in the middle leaves none current.
    virtual void UpdateAllRecords(smart_ptr<I_RowSet const> records = nullptr) = 0;
    virtual void Truncate() = 0;
    virtual void Flush() = 0;

    /// Each fetches one record into the fields. False when there is none; the fields then keep their values.
    virtual bool FirstRecord() = 0;
    virtual bool LastRecord() = 0;
    virtual bool NextRecord() = 0;
    virtual bool PrevRecord() = 0;

    /// The server's buffer. The client always fetches one record at a time.
    virtual void put_RecordBufferSize(unsigned int size) = 0;
    virtual unsigned int get_RecordBufferSize() const = 0;

    virtual smart_ptr<I_RowSet> SelectAllRecords() const = 0;
    virtual smart_ptr<I_RowSet> SelectNoneRecords() const = 0;
    virtual smart_ptr<I_RowSet> InvertSelection(smart_ptr<I_RowSet const> records) const = 0;
    virtual smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet> records, smart_ptr<I_Field> field, bool flag) = 0;
    virtual smart_ptr<I_RowSet> Sort(smart_ptr<I_RowSet> records, smart_ptr<SortOrder> order) = 0;

    virtual void Defragment() = 0;

    /// Always false; sends nothing.
    virtual bool Diagnose(smart_ptr<I_OStream> stream, EVerboseLevel level = EVerboseLevel::kDefault) = 0;
    /// Answers the server's verdict, and writes the report to a file on this machine when one is given.
    virtual bool Diagnose(smart_ptr<I_Location> report = nullptr, EVerboseLevel level = EVerboseLevel::kDefault) = 0;

    virtual void Compact() = 0;
    virtual void Reindex() = 0;
    virtual void Repair() = 0;

    /// Passed on to the server, whose machinery it belongs to; an application has no use for it.
    virtual void OnDatabaseDestroy() = 0;

    // `file` is on this machine, and one that cannot be moved throws `xOSFileError`. The other arguments are the
    // server's to interpret.
    virtual void Dump(smart_ptr<I_Location> file, unsigned char option = 0, EDumpData data = EDumpData::kDefault,
                      bool flag = false, OS_Type system = OS_Type::kDefault, char const* encoding = nullptr) = 0;
    virtual void LoadDump(smart_ptr<I_Location> file, unsigned char option = 0, char const* encoding = nullptr) = 0;
    virtual unsigned int Export(unsigned int option, smart_ptr<I_Location> file,
                                smart_ptr<I_PropertyContainer const> properties = nullptr) = 0;
    /// Answers the table's record count.
    virtual unsigned int Import(unsigned int option, smart_ptr<I_Location> file,
                                smart_ptr<I_PropertyContainer const> properties = nullptr,
                                unsigned int lastOption = 0) = 0;
    /// Null when the server sent no result.
    virtual smart_ptr<ImportResult> Import(unsigned short firstOption, unsigned int option, smart_ptr<I_Location> file,
                                           smart_ptr<I_PropertyContainer const> properties = nullptr,
                                           unsigned int lastOption = 0) = 0;

    virtual smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const = 0;
    virtual smart_ptr<I_KeyValue> get_KeyValue(String const& name) const = 0;
    virtual smart_ptr<I_KeyValue> GetKeyValueByID(int id) const = 0;
    virtual smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options = 0) = 0;
    virtual void DropKeyValue(smart_ptr<I_KeyValue> keyValue) = 0;
};

} // namespace zem
