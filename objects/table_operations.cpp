/*
 * Turns calls on a table into requests to the server. The constants pair a command code with the
 * types of its answer and arguments, and the methods pass one of them with their own arguments to
 * `Call` and return what comes back. The class keeps no state of its own. Key values take one more
 * step: `OfThisTable` gives a found or created one the ID of the database that lists the table,
 * which it reads under the connection's lock.
 */
#include "objects/table_operations.h"

#include "core/factories.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Long()>                            kID                  {0x9425734D};
constexpr Command<void(Text)>                        kPutName             {0x9E7A2C51};
constexpr Command<Found<I_Database>()>               kDatabase            {0x952E0ABD};
constexpr Command<Bool()>                            kIsSystem            {0x44030A49};
constexpr Command<Bool()>                            kIsTemporary         {0x27EA7C4E};
constexpr Command<Bool(ULong)>                       kRecordExists        {0xAB3EF7C6};
constexpr Command<ULLong()>                          kSize                {0xEC2ADD4C};
constexpr Command<ULong()>                           kRecordCount         {0x1043CC09};
constexpr Command<ULong()>                           kPhysicalRecordCount {0x6265D946};
constexpr Command<LLong()>                           kOID                 {0xCD581569};
// The one setter command here with an answer: `put_OID` hands the server's Bool to its caller,
// while the other setters have nothing to return.
constexpr Command<Bool(LLong)>                       kPutOID              {0x001CD167};
constexpr Command<Bool()>                            kForceRead           {0x362F16C6};
constexpr Command<void(Bool)>                        kPutForceRead        {0xA079162E};
constexpr Command<ULong()>                           kMaxRecordCount      {0x3FED9FEC};
constexpr Command<void(ULong)>                       kPutMaxRecordCount   {0xFCA544E8};
constexpr Command<Bool()>                            kIndexChanges        {0x000C24F1};
constexpr Command<void(Bool)>                        kPutIndexChanges     {0xEE37635A};
constexpr Command<UShort()>                          kLinkCount           {0x11567D2B};
constexpr Command<ULong()>                           kKeyValueCount       {0x213C10B6};
constexpr Command<void(Rows)>                        kDeleteAllRecords    {0x61F18662};
constexpr Command<void()>                            kTruncate            {0xB822C601};
constexpr Command<void()>                            kFlush               {0x70139851};
constexpr Command<void(ULong)>                       kPutRecordBufferSize {0x0D9BB97A};
constexpr Command<ULong()>                           kRecordBufferSize    {0x2223919D};
constexpr Command<Rows()>                            kSelectAll           {0x858DBB45};
constexpr Command<Rows()>                            kSelectNone          {0x24EF4FDC};
constexpr Command<Rows(Rows)>                        kInvertSelection     {0xE82DD0BC};
// The overloads of `Sort` need a code each, because their arguments differ: a field and a Bool
// here, a whole sort order in the next.
constexpr Command<Rows(Rows, Object, Bool)>          kSortByField         {0x76208768};
constexpr Command<Rows(Rows, Order)>                 kSortByOrder         {0x626AA47E};
constexpr Command<void()>                            kDefragment          {0xD174D163};
constexpr Command<void()>                            kCompact             {0xA0408429};
constexpr Command<void()>                            kReindex             {0x7EF6F0AB};
constexpr Command<void()>                            kRepair              {0xBC27ACF6};
constexpr Command<void()>                            kOnDatabaseDestroy   {0x95D230EB};
// A key value can be asked for by index, by name or by ID. Index and ID are separate numbers with
// separate codes, and only the ID is signed.
constexpr Command<Found<I_KeyValue>(ULong)>          kKeyValueByIndex     {0x0C0BAD2D};
constexpr Command<Found<I_KeyValue>(Text)>           kKeyValueByName      {0xC1409221};
constexpr Command<Found<I_KeyValue>(Long)>           kKeyValueByID        {0x300AD4B1};
constexpr Command<Created<I_KeyValue>(Text, ULLong)> kCreateKeyValue      {0x58EDD3D5};
constexpr Command<void(Object)>                      kDropKeyValue        {0x90D5948A};
// clang-format on

} // namespace

int YC_Gen_Table::get_ID() const { return Call(kID); }
void YC_Gen_Table::put_Name(String const& name) { Call(kPutName, name); }
smart_ptr<I_Database> YC_Gen_Table::get_Database() const { return Call(kDatabase); }
bool YC_Gen_Table::get_IsSystem() const { return Call(kIsSystem); }
bool YC_Gen_Table::get_IsTemporary() const { return Call(kIsTemporary); }
// Asks the server and leaves the record buffer alone, so the current record stays where it is.
// `put_RecID` is the call that moves to a record.
bool YC_Gen_Table::get_RecordExists(unsigned int recID) { return Call(kRecordExists, recID); }
unsigned long long YC_Gen_Table::get_Size() const { return Call(kSize); }
// `YC_Table_imp::RefreshRecordCount` copies this answer into the record buffer. It has to come
// from the server, because the buffer's own count may lag behind what other clients have added.
unsigned int YC_Gen_Table::get_RecordCount() const { return Call(kRecordCount); }
unsigned int YC_Gen_Table::get_PhysicalRecordCount() const { return Call(kPhysicalRecordCount); }
long long YC_Gen_Table::get_OID() const { return Call(kOID); }
bool YC_Gen_Table::put_OID(long long oid) { return Call(kPutOID, oid); }
bool YC_Gen_Table::get_ForceRead() const { return Call(kForceRead); }
void YC_Gen_Table::put_ForceRead(bool forceRead) { Call(kPutForceRead, forceRead); }
unsigned int YC_Gen_Table::get_MaxRecordCount() const { return Call(kMaxRecordCount); }
void YC_Gen_Table::put_MaxRecordCount(unsigned int count) { Call(kPutMaxRecordCount, count); }
bool YC_Gen_Table::get_IndexChanges() const { return Call(kIndexChanges); }
void YC_Gen_Table::put_IndexChanges(bool indexChanges) { Call(kPutIndexChanges, indexChanges); }
// Asked of the server, unlike `get_FieldCount` in `YC_Table_imp`, which counts the fields that the
// client keeps.
unsigned short YC_Gen_Table::get_LinkCount() const { return Call(kLinkCount); }
unsigned int YC_Gen_Table::get_KeyValueCount() const { return Call(kKeyValueCount); }

void YC_Gen_Table::DeleteAllRecords(smart_ptr<I_RowSet const> records) { Call(kDeleteAllRecords, records); }
void YC_Gen_Table::Truncate() { Call(kTruncate); }
void YC_Gen_Table::Flush() { Call(kFlush); }
void YC_Gen_Table::put_RecordBufferSize(unsigned int size) { Call(kPutRecordBufferSize, size); }
unsigned int YC_Gen_Table::get_RecordBufferSize() const { return Call(kRecordBufferSize); }

smart_ptr<I_RowSet> YC_Gen_Table::SelectAllRecords() const { return Call(kSelectAll); }
smart_ptr<I_RowSet> YC_Gen_Table::SelectNoneRecords() const { return Call(kSelectNone); }
smart_ptr<I_RowSet> YC_Gen_Table::InvertSelection(smart_ptr<I_RowSet const> records) const {
    return Call(kInvertSelection, records);
}
smart_ptr<I_RowSet> YC_Gen_Table::Sort(smart_ptr<I_RowSet> records, smart_ptr<I_Field> field, bool flag) {
    return Call(kSortByField, records, field, flag);
}
smart_ptr<I_RowSet> YC_Gen_Table::Sort(smart_ptr<I_RowSet> records, smart_ptr<SortOrder> order) {
    return Call(kSortByOrder, records, order);
}

void YC_Gen_Table::Defragment() { Call(kDefragment); }
void YC_Gen_Table::Compact() { Call(kCompact); }
void YC_Gen_Table::Reindex() { Call(kReindex); }
void YC_Gen_Table::Repair() { Call(kRepair); }
void YC_Gen_Table::OnDatabaseDestroy() { Call(kOnDatabaseDestroy); }

smart_ptr<I_KeyValue> YC_Gen_Table::get_KeyValue(unsigned int index) const {
    return OfThisTable(Call(kKeyValueByIndex, index));
}
smart_ptr<I_KeyValue> YC_Gen_Table::get_KeyValue(String const& name) const {
    return OfThisTable(Call(kKeyValueByName, name));
}
smart_ptr<I_KeyValue> YC_Gen_Table::GetKeyValueByID(int id) const { return OfThisTable(Call(kKeyValueByID, id)); }
// A new key value is marked just like one that was looked up, or its dates would be read without
// the format of the listing database.
smart_ptr<I_KeyValue> YC_Gen_Table::CreateKeyValue(String const& name, unsigned long long options) {
    return OfThisTable(Call(kCreateKeyValue, name, options));
}
void YC_Gen_Table::DropKeyValue(smart_ptr<I_KeyValue> keyValue) { Call(kDropKeyValue, keyValue); }

// Returns the pointer it was given, null included, so that callers can wrap their answer in it
// directly. One lock covers both the reading of the database's ID and the marking, so a change of
// that ID under the same lock cannot fall between them.
smart_ptr<I_KeyValue> YC_Gen_Table::OfThisTable(smart_ptr<I_KeyValue> keyValue) const {
    std::scoped_lock const lock(ConnectionLock());
    // With a listing ID of 42 the key value is given 42. With 0 it keeps what it has, so a table
    // that no database has listed does not erase an earlier mark. The null test guards the
    // dereference below.
    if (unsigned long long const databaseID = get_ListedBy(); keyValue && databaseID != 0)
        KeyValue_put_ListedBy(*keyValue, databaseID);
    return keyValue;
}

} // namespace zem
