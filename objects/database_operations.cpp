#include "objects/database_operations.h"

#include "core/factories.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>                         kSchemaVersion     {0xD68B5FFD};
constexpr Command<void(UShort)>                     kPutSchemaVersion  {0x53F2685D};
constexpr Command<ULong()>                          kIndexCount        {0xFB413628};
constexpr Command<ULong()>                          kIndexStyleCount   {0xD93817BE};
constexpr Command<ULong()>                          kKeyValueCount     {0xD38FC439};
constexpr Command<ULong()>                          kLinkCount         {0xC0AF978D};
constexpr Command<ULong()>                          kTableCount        {0xEA79B07C};
constexpr Command<ULong()>                          kTypeCount         {0x6482A7A9};
constexpr Command<UCharParam2()>                    kKeyDelimiter      {0x928230C1};
constexpr Command<void(UCharParam2)>                kPutKeyDelimiter   {0x050289FF};
constexpr Command<Bool()>                           kBigEndian         {0x413F05A8};
constexpr Command<void(Bool)>                       kPutBigEndian      {0x8F2806D4};
constexpr Command<Bool()>                           kExists            {0xAF4962F3};
constexpr Command<Bool()>                           kIsReadOnly        {0xC4F77502};
constexpr Command<void(Bool)>                       kPutIsReadOnly     {0x19322310};
constexpr Command<Text()>                           kLocation          {0x34EF5561};
constexpr Command<void(Path)>                       kPutLocation       {0xB91014B9};
constexpr Command<Enum<DbMode>()>                   kMode              {0x8BA20D14};
constexpr Command<void(Enum<DbMode>)>               kPutMode           {0x004A83AC};
constexpr Command<Text()>                           kName              {0xF0A164B7};
constexpr Command<ULong()>                          kSegmentSize       {0xA6806AC2};
constexpr Command<void(ULong)>                      kPutSegmentSize    {0x1DFBEDF1};
constexpr Command<ULLong()>                         kSize              {0xA7E6AE98};
constexpr Command<Bool()>                           kJournaled         {0x8C20291C};
constexpr Command<void(Bool)>                       kPutJournaled      {0xA8EB4A67};
constexpr Command<Bool()>                           kIsMonitored       {0xC2C6E7E4};
constexpr Command<void(Bool)>                       kPutIsMonitored    {0x94D6413C};
constexpr Command<Bool()>                           kCheckRollback     {0x9817CF93};
constexpr Command<void()>                           kFlush             {0xFAB1E55E};
constexpr Command<void()>                           kThrowOut          {0x827347A4};
constexpr Command<void(Object, Bool)>               kCloneToDatabase   {0x7992099B};
constexpr Command<ULong(Bool)>                      kNextIndexStyleID  {0x668C5614};
constexpr Command<Found<I_Type>(Long)>              kTypeByID          {0xDB30BC43};
constexpr Command<void()>                           kCompact           {0x0F0848D3};
constexpr Command<void()>                           kDefragment        {0x50E90F64};
constexpr Command<void()>                           kReindex           {0x853FD2E1};
constexpr Command<void()>                           kRepair            {0xB007D263};
constexpr Command<void(ULong, ULong, ULong, ULong)> kSetMacTypes       {0x3AB96948};
constexpr Command<ULong()>                          kLastInsertedRecID {0x8862463F};
// clang-format on

} // namespace

unsigned short YC_Gen_Database::get_SchemaVersion() const { return Call(kSchemaVersion); }
void YC_Gen_Database::put_SchemaVersion(unsigned short version) { Call(kPutSchemaVersion, version); }
unsigned int YC_Gen_Database::get_IndexCount() const { return Call(kIndexCount); }
unsigned int YC_Gen_Database::get_IndexStyleCount() const { return Call(kIndexStyleCount); }
unsigned int YC_Gen_Database::get_KeyValueCount() const { return Call(kKeyValueCount); }
unsigned int YC_Gen_Database::get_LinkCount() const { return Call(kLinkCount); }
unsigned int YC_Gen_Database::get_TableCount() const { return Call(kTableCount); }
unsigned int YC_Gen_Database::get_TypeCount() const { return Call(kTypeCount); }
unsigned short YC_Gen_Database::get_KeyDelimiter() const { return Call(kKeyDelimiter); }
void YC_Gen_Database::put_KeyDelimiter(unsigned short delimiter) { Call(kPutKeyDelimiter, delimiter); }

bool YC_Gen_Database::get_BigEndian() const { return Call(kBigEndian); }
void YC_Gen_Database::put_BigEndian(bool isBigEndian) { Call(kPutBigEndian, isBigEndian); }
bool YC_Gen_Database::get_Exists() const { return Call(kExists); }
bool YC_Gen_Database::get_IsReadOnly() const { return Call(kIsReadOnly); }
void YC_Gen_Database::put_IsReadOnly(bool isReadOnly) { Call(kPutIsReadOnly, isReadOnly); }
smart_ptr<I_Location> YC_Gen_Database::get_Location() const { return make_smart<Location>(Call(kLocation)); }
void YC_Gen_Database::put_Location(smart_ptr<I_Location> location) { Call(kPutLocation, location); }
DbMode YC_Gen_Database::get_Mode() const { return Call(kMode); }
void YC_Gen_Database::put_Mode(DbMode mode) { Call(kPutMode, mode); }
String YC_Gen_Database::get_Name() const { return Call(kName); }
unsigned int YC_Gen_Database::get_SegmentSize() const { return Call(kSegmentSize); }
void YC_Gen_Database::put_SegmentSize(unsigned int size) { Call(kPutSegmentSize, size); }
unsigned long long YC_Gen_Database::get_Size() const { return Call(kSize); }
bool YC_Gen_Database::get_Journaled() const { return Call(kJournaled); }
void YC_Gen_Database::put_Journaled(bool isJournaled) { Call(kPutJournaled, isJournaled); }
bool YC_Gen_Database::get_IsMonitored() const { return Call(kIsMonitored); }
void YC_Gen_Database::put_IsMonitored(bool isMonitored) { Call(kPutIsMonitored, isMonitored); }

bool YC_Gen_Database::CheckRollback() { return Call(kCheckRollback); }
void YC_Gen_Database::Flush() { Call(kFlush); }
void YC_Gen_Database::ThrowOut() { Call(kThrowOut); }
void YC_Gen_Database::CloneDB(smart_ptr<I_Database> target, bool flag) { Call(kCloneToDatabase, target, flag); }
unsigned int YC_Gen_Database::GetNextIndStyleID(bool flag) { return Call(kNextIndexStyleID, flag); }
smart_ptr<I_Type> YC_Gen_Database::GetTypeByID(int id) const { return Call(kTypeByID, id); }
void YC_Gen_Database::Compact() { Call(kCompact); }
void YC_Gen_Database::Defragment() { Call(kDefragment); }
void YC_Gen_Database::Reindex() { Call(kReindex); }
void YC_Gen_Database::Repair() { Call(kRepair); }
void YC_Gen_Database::SetMacTypes(unsigned int first, unsigned int second, unsigned int third, unsigned int fourth) {
    Call(kSetMacTypes, first, second, third, fourth);
}
unsigned int YC_Gen_Database::get_LastInserted_RecID() const { return Call(kLastInsertedRecID); }

} // namespace zem
