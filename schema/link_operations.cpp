/*
 * Implements the `I_Link` side of a link by sending commands to the server, for its properties,
 * its key values, searches over linked records and upkeep. The signature in the command table
 * fixes the types and order in which a method's arguments are written, so method and table must
 * change together. Where the same operation exists for one record and for a set, the overloads use
 * separate commands. Apart from the link's name, whose getter returns a reference, no answer is
 * stored here.
 */
#include "schema/link_operations.h"

#include "core/diagnosis.h"
#include "core/factories.h"

namespace zem {
namespace {

using Direction = Enum<ERecursionDirection>;

/// Two record ids, each a parameter of its own.
struct Pair {
    using Argument = unsigned int const*;
    // One argument in C++ becomes two on the wire: a pair of {7, 9} is written as 7 and then 9.
    // The pointer must lead to at least two ids, as no length comes with it.
    static void Put(Exchange& call, Argument pair) {
        // Writes the first id. The null check is part of this step and has to stay ahead of the
        // read of `pair[1]`.
        call.Put<ULong>(Required(pair, "The record pair"));
        call.Put<ULong>(pair[1]);
    }
};

// clang-format off
constexpr Command<UShort()>                                kBranchCount           {0x174A48AD};
constexpr Command<Long()>                                  kID                    {0x65A1BD57};
constexpr Command<Bool(Object, Object)>                    kIsBetween             {0xE1D45557};
constexpr Command<Found<I_Database>()>                     kDatabase              {0x5D4FDEAA};
constexpr Command<Bool()>                                  kIsStatic              {0x4E93E19C};
constexpr Command<Bool()>                                  kIsSystem              {0x0CF226FE};
constexpr Command<Bool()>                                  kIsTemporary           {0x23BDB874};
constexpr Command<Enum<ELinkKind>()>                       kKind                  {0xB0F22065};
constexpr Command<Text()>                                  kLinkName              {0x0E4D1A30};
constexpr Command<void(Text)>                              kPutLinkName           {0x45619D6F};
constexpr Command<Enum<EOnDeletion>()>                     kOnDelete              {0x1588D5CC};
constexpr Command<void(Enum<EOnDeletion>)>                 kPutOnDelete           {0xC810A204};
constexpr Command<Enum<EOnUpdate>()>                       kOnUpdate              {0x6D56DF36};
constexpr Command<void(Enum<EOnUpdate>)>                   kPutOnUpdate           {0x7D09F089};
constexpr Command<ULong()>                                 kKeyValueCount         {0xA436AC64};
// The number names an end of the link. `YC_Link_imp::get_IsRecursive` asks for 1 and 2 and
// compares the tables.
constexpr Command<Found<I_Table>(ULong)>                   kTable                 {0xE4C962EB};
constexpr Command<Found<I_Table>()>                        kOwner                 {0x5CC84E9F};
constexpr Command<void(Object)>                            kPutOwner              {0x566843EA};
constexpr Command<ULong()>                                 kCount                 {0xBD3129F8};
// A key value can be looked up by index, name or id, with a command for each. The index is
// unsigned and the id signed.
constexpr Command<Found<I_KeyValue>(ULong)>                kKeyValueByIndex       {0xB8800233};
constexpr Command<Found<I_KeyValue>(Text)>                 kKeyValueByName        {0xB1AB02E5};
constexpr Command<Found<I_KeyValue>(Long)>                 kKeyValueByID          {0x7E98A6D2};
constexpr Command<Created<I_KeyValue>(Text, ULLong)>       kCreateKeyValue        {0x16BA3E51};
constexpr Command<void(Object)>                            kDropKeyValue          {0xD8134172};
// Declared with one `Pair`, not two `ULong`, so that callers can pass the pointer they were given.
constexpr Command<Bool(Pair)>                              kIsLinked              {0x339A7B38};
constexpr Command<ULong(ULong, Object, Object, Direction)> kCountLinked           {0x0DE5CBAE};
constexpr Command<Rows(ULong, Object, Object, Direction)>  kFindLinked            {0x7947A2E5};
constexpr Command<Rows(ULong, Object, Object, Direction)>  kFindExclusivelyLinked {0xBDB4A63A};
constexpr Command<Rows(Object, Object, Direction)>         kFindAllLinked         {0x62A41535};
constexpr Command<Rows(Rows, Object, Object, Direction)>   kFindLinkedAsBitSet    {0x8D480109};
// Unlike the commands of the same name for `I_Link2`, these carry a table after the record or the
// set.
constexpr Command<Rows(ULong, Object, ULong, Bool, Bool)>  kAncestors             {0x64EA21F2};
constexpr Command<Rows(ULong, Object, ULong, Bool, Bool)>  kBrothers              {0x700AB329};
constexpr Command<Rows(ULong, Object, ULong, Bool, Bool)>  kDescendants           {0xA4F34556};
constexpr Command<Rows(Rows, Object, ULong, Bool, Bool)>   kAncestorsOfSet        {0x1029C6D6};
constexpr Command<Rows(Rows, Object, ULong, Bool, Bool)>   kBrothersOfSet         {0x4F5B7C0E};
constexpr Command<Rows(Rows, Object, ULong, Bool, Bool)>   kDescendantsOfSet      {0x6F90B649};
constexpr Command<void(Pair)>                              kLinkPair              {0xD2D8CF67};
constexpr Command<void(Pair)>                              kUnlinkPair            {0xBF167815};
constexpr Command<void(ULong, Object, Direction)>          kUnlinkRecord          {0x6F4CB173};
constexpr Command<void(ULong, Object, Bool, Direction)>    kDeleteLinked          {0xEE81A02F};
constexpr Command<void(Object, Bool, Direction)>           kDeleteAllLinked       {0x76692747};
constexpr Command<void(ULong, Object, Bool, Direction)>    kUpdateLinked          {0xF31C807E};
// The table comes before the record id here and in the next command, while `kUpdateLinked` and
// `kDeleteLinked` have the id first.
constexpr Command<Bool(Object, ULong, Direction)>          kIsUpdateAllowed       {0xE847B3B5};
constexpr Command<Bool(Object, ULong, Direction)>          kIsDeletionAllowed     {0x9799026A};
constexpr Command<void(Bool)>                              kFlushLink             {0x7595F861};
constexpr Command<void()>                                  kCompact               {0x41AEDD4C};
constexpr Command<void()>                                  kDefragment            {0xD518FA29};
// The flag tells the server whether a report is wanted, which `Diagnose` derives from its
// location.
constexpr Command<Bool(Level, Bool)>                       kDiagnoseToFile        {0x635ABBAD};
constexpr Command<void()>                                  kRepair                {0x66540EC7};
// clang-format on

} // namespace

unsigned short YC_Gen_Link::get_BranchCount() const { return Call(kBranchCount); }
int YC_Gen_Link::get_ID() const { return Call(kID); }
bool YC_Gen_Link::get_IsBetween(TableArg first, TableArg second) const { return Call(kIsBetween, first, second); }
smart_ptr<I_Database> YC_Gen_Link::get_Database() const { return Call(kDatabase); }
// Has a name of its own because it does not override `get_IsStatic`. A link class chooses whether
// its override asks the server, as `YC_Link` does.
bool YC_Gen_Link::AskIsStatic() const { return Call(kIsStatic); }
bool YC_Gen_Link::get_IsSystem() const { return Call(kIsSystem); }
bool YC_Gen_Link::get_IsTemporary() const { return Call(kIsTemporary); }
ELinkKind YC_Gen_Link::get_Kind() const { return Call(kKind); }
// The reference leads into `mLinkName`, so it must not be used after the link is gone. Callers
// that need the name for longer should copy it.
String const& YC_Gen_Link::get_LinkName() const {
    // Not `CallInto`: an object pointer's link asks even when its field is local.
    std::scoped_lock const lock(ConnectionLock());
    // The return type of the lambda is spelled out because without it the lambda would return a
    // copy of the string, and the stored one could not be filled through `answer`.
    String& answer = Decoding([&]() -> String& { return mLinkName.Mine(); });
    // The assignment happens after the reply has been converted, so a request that throws leaves
    // the earlier name in place.
    answer = Call(kLinkName);
    return answer;
}
// Sends the name without touching the stored one, which changes when `get_LinkName` next asks.
void YC_Gen_Link::put_LinkName(String const& name) { Call(kPutLinkName, name); }
EOnDeletion YC_Gen_Link::get_OnDelete() const { return Call(kOnDelete); }
void YC_Gen_Link::put_OnDelete(EOnDeletion rule) { Call(kPutOnDelete, rule); }
EOnUpdate YC_Gen_Link::get_OnUpdate() const { return Call(kOnUpdate); }
void YC_Gen_Link::put_OnUpdate(EOnUpdate rule) { Call(kPutOnUpdate, rule); }
unsigned int YC_Gen_Link::get_KeyValueCount() const { return Call(kKeyValueCount); }
// The end is not checked here but passed on as it is.
smart_ptr<I_Table> YC_Gen_Link::get_Table(unsigned int end) const { return Call(kTable, end); }
smart_ptr<I_Table> YC_Gen_Link::get_Owner() const { return Call(kOwner); }
void YC_Gen_Link::put_Owner(smart_ptr<I_Table> owner) { Call(kPutOwner, owner); }
// Not const, unlike the other getters of counts, so it cannot be called through a const link.
unsigned int YC_Gen_Link::get_Count() { return Call(kCount); }

smart_ptr<I_KeyValue> YC_Gen_Link::get_KeyValue(unsigned int index) const { return Call(kKeyValueByIndex, index); }
smart_ptr<I_KeyValue> YC_Gen_Link::get_KeyValue(String const& name) const { return Call(kKeyValueByName, name); }
// As a further overload of `get_KeyValue` this would capture calls such as `get_KeyValue(3)`,
// whose literal is a signed `int`, and look up an id where an index was meant.
smart_ptr<I_KeyValue> YC_Gen_Link::GetKeyValueByID(int id) const { return Call(kKeyValueByID, id); }
smart_ptr<I_KeyValue> YC_Gen_Link::CreateKeyValue(String const& name, unsigned long long options) {
    return Call(kCreateKeyValue, name, options);
}
void YC_Gen_Link::DropKeyValue(smart_ptr<I_KeyValue> keyValue) { Call(kDropKeyValue, keyValue); }

// Both ids are read from the pointer by `Pair`, and a null pointer is refused there.
bool YC_Gen_Link::get_IsLinked(unsigned int const* pair) const { return Call(kIsLinked, pair); }
// The two tables have the same type, so a swap compiles and asks a different question. The same
// holds for the searches that follow.
unsigned int YC_Gen_Link::CountLinked(unsigned int recID, TableArg first, TableArg second, Way way) const {
    return Call(kCountLinked, recID, first, second, way);
}
RowSetPtr YC_Gen_Link::FindLinked(unsigned int recID, TableArg first, TableArg second, Way way) const {
    return Call(kFindLinked, recID, first, second, way);
}
RowSetPtr YC_Gen_Link::FindExclusivelyLinked(unsigned int recID, TableArg first, TableArg second, Way way) const {
    return Call(kFindExclusivelyLinked, recID, first, second, way);
}
// Takes no record at all, so its command begins with the tables.
RowSetPtr YC_Gen_Link::FindAllLinked(TableArg first, TableArg second, Way way) const {
    return Call(kFindAllLinked, first, second, way);
}
// Starts from a set of records where `FindLinked` starts from one, and so has a command of its
// own.
RowSetPtr YC_Gen_Link::FindLinkedAsBitSet(RowSetPtr records, TableArg first, TableArg second, Way way) const {
    return Call(kFindLinkedAsBitSet, records, first, second, way);
}

// The table stands between the record and the number, in the order of `kAncestors`. The number and
// the flags are passed on unchanged.
RowSetPtr YC_Gen_Link::FindAncestors(unsigned int recID, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kAncestors, recID, table, number, a, b);
}
RowSetPtr YC_Gen_Link::FindBrothers(unsigned int recID, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kBrothers, recID, table, number, a, b);
}
RowSetPtr YC_Gen_Link::FindDescendants(unsigned int recID, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kDescendants, recID, table, number, a, b);
}
// Chosen over the overload above when the first argument is a row set. The rest of the arguments
// are the same, but the command is not.
RowSetPtr YC_Gen_Link::FindAncestors(RowSetPtr records, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kAncestorsOfSet, records, table, number, a, b);
}
RowSetPtr YC_Gen_Link::FindBrothers(RowSetPtr records, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kBrothersOfSet, records, table, number, a, b);
}
RowSetPtr YC_Gen_Link::FindDescendants(RowSetPtr records, TableArg table, unsigned int number, bool a, bool b) const {
    return Call(kDescendantsOfSet, records, table, number, a, b);
}

// Reads two ids from the pointer, so a pointer to a single record id would be read past its end.
void YC_Gen_Link::LinkRecords(unsigned int const* pair) { Call(kLinkPair, pair); }
void YC_Gen_Link::UnlinkRecords(unsigned int const* pair) { Call(kUnlinkPair, pair); }
// Shares its name with the overload above but takes one record with a table and a direction, and
// not a pair.
void YC_Gen_Link::UnlinkRecords(unsigned int recID, TableArg table, Way way) { Call(kUnlinkRecord, recID, table, way); }
// The flag comes before the direction, as in `kDeleteLinked`. Its meaning is left to the server.
void YC_Gen_Link::DeleteLinkedRecords(unsigned int recID, TableArg table, bool flag, Way way) {
    Call(kDeleteLinked, recID, table, flag, way);
}
// Applies to no particular record, so a caller that has one must use the method above.
void YC_Gen_Link::DeleteAllLinkedRecords(TableArg table, bool flag, Way way) {
    Call(kDeleteAllLinked, table, flag, way);
}
void YC_Gen_Link::UpdateLinkedRecords(unsigned int recID, smart_ptr<I_Table> table, bool flag, Way way) {
    Call(kUpdateLinked, recID, table, flag, way);
}
// Takes the table first and the record second, the reverse of `UpdateLinkedRecords`. Its answer
// comes from a request of its own, and `UpdateLinkedRecords` does not ask it beforehand.
bool YC_Gen_Link::IsUpdateAllowedFor(TableArg table, unsigned int recID, Way way) const {
    return Call(kIsUpdateAllowed, table, recID, way);
}
bool YC_Gen_Link::IsDeletionAllowedFor(TableArg table, unsigned int recID, Way way) const {
    return Call(kIsDeletionAllowed, table, recID, way);
}

void YC_Gen_Link::FlushLink(bool flag) { Call(kFlushLink, flag); }
void YC_Gen_Link::Compact() { Call(kCompact); }
void YC_Gen_Link::Defragment() { Call(kDefragment); }
// A null location is allowed. It sends false as the flag, and `RunDiagnosis` receives the null as
// well.
bool YC_Gen_Link::Diagnose(smart_ptr<I_Location> report, EVerboseLevel level) {
    return RunDiagnosis(BeginCall(kDiagnoseToFile, level, report != nullptr), report);
}
void YC_Gen_Link::Repair() { Call(kRepair); }

} // namespace zem
