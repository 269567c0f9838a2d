#include "objects/database.h"

#include "core/factories.h"
#include "objects/table.h"

namespace zem {
namespace {

using LinkKind = Enum<ELinkKind>;
using TableKind = Enum<ETableKind>;
using Storage = Enum<EStorageType>;
using Category = Enum<TYPE_CATEGORY, ULong>;

// clang-format off
constexpr Command<Found<I_IndexStyle>(ULong)>                              kIndexStyleByIndex {0xF289EDA3};
constexpr Command<Found<I_IndexStyle>(ULong)>                              kIndexStyleByID    {0xEFBF6469};
constexpr Command<Found<I_IndexStyle>(Text)>                               kIndexStyleByName  {0x68660E3D};
constexpr Command<Created<I_IndexStyle>(Text, Bool)>                       kCreateIndexStyle  {0x10C2E297};
constexpr Command<void(Object)>                                            kDropIndexStyle    {0x1A16DAB3};
constexpr Command<Found<I_KeyValue>(ULong)>                                kKeyValueByIndex   {0x8D421FD7};
constexpr Command<Found<I_KeyValue>(Text)>                                 kKeyValueByName    {0xB1B16537};
constexpr Command<Found<I_KeyValue>(Long)>                                 kKeyValueByID      {0x907F08B6};
constexpr Command<Created<I_KeyValue>(Text, ULLong)>                       kCreateKeyValue    {0x777543EA};
constexpr Command<Created<I_KeyValue>(Text, KeyLayout, ULLong)>            kCreateWithKey     {0xF4B13F97};
constexpr Command<Created<I_KeyValue>(Text, Text, ULLong)>                 kCreateWithKeyText {0x9E62CD82};
constexpr Command<void(Object)>                                            kDropKeyValue      {0x43C74522};
constexpr Command<Found<I_Link>(ULong)>                                    kLinkByIndex       {0xD61A2368};
constexpr Command<Found<I_Link>(Text)>                                     kLinkByName        {0x499EBFA6};
constexpr Command<Found<I_Link>(Long)>                                     kLinkByID          {0x47618DFB};
constexpr Command<Created<I_Link>(Text, LinkKind, Properties, Bool, Bool)> kCreateLink        {0xCEEEF55F};
constexpr Command<void(Object)>                                            kDropLink          {0x403EED11};
constexpr Command<Found<I_Table>(ULong)>                                   kTableByIndex      {0x0B078C46};
constexpr Command<Found<I_Table>(Text)>                                    kTableByName       {0x6185891F};
constexpr Command<Found<I_Table>(Long)>                                    kTableByID         {0xAF39C577};
constexpr Command<Created<I_Table>(Text, TableKind, Storage, ULong)>       kCreateTable       {0x164583E9};
constexpr Command<void(Object)>                                            kDropTable         {0x9A4BB06A};
constexpr Command<Found<I_Type>(ULong)>                                    kTypeByIndex       {0xE87F325F};
constexpr Command<Found<I_Type>(Text)>                                     kTypeByName        {0x768AF9AB};
constexpr Command<Created<I_Type>(Text, Category)>                         kCreateType        {0xC87D1210};
constexpr Command<void(Object)>                                            kDropType          {0x1C44DB76};
// clang-format on

} // namespace

template <class Face>
smart_ptr<Face> YC_Database_imp::Listed(Array<smart_ptr<Face>>& list, smart_ptr<Face> proxy) const {
    std::scoped_lock const lock(ConnectionLock());
    if (proxy)
        list.AddUniqueItem(proxy);
    return proxy;
}

template <class Face>
void YC_Database_imp::Unlist(Array<smart_ptr<Face>>& list, smart_ptr<Face> const& proxy) {
    std::scoped_lock const lock(ConnectionLock());
    list.RemoveItem(proxy);
}

// Its values then read dates in this database's format.
smart_ptr<I_KeyValue> YC_Database_imp::ListedKeyValue(smart_ptr<I_KeyValue> keyValue) const {
    if (keyValue)
        KeyValue_put_ListedBy(*keyValue, get_RemoteID());
    return Listed(*mKeyValues, std::move(keyValue));
}

smart_ptr<I_Table> YC_Database_imp::RegisterTable(smart_ptr<I_Table> const& table) const {
    std::scoped_lock const lock(ConnectionLock());
    if (auto* const proxy = dynamic_cast<YC_Table_imp*>(table.get()))
        proxy->put_ListedBy(get_RemoteID());
    return Listed(*mTables, table);
}

smart_ptr<I_IndexStyle> YC_Database_imp::get_IndexStyle_ByIndex(unsigned int index) const {
    return Listed(*mIndexStyles, Call(kIndexStyleByIndex, index));
}
smart_ptr<I_IndexStyle> YC_Database_imp::get_IndexStyle(unsigned int id) const {
    return Listed(*mIndexStyles, Call(kIndexStyleByID, id));
}
smart_ptr<I_IndexStyle> YC_Database_imp::get_IndexStyle(String const& name) const {
    return Listed(*mIndexStyles, Call(kIndexStyleByName, name));
}
smart_ptr<I_IndexStyle> YC_Database_imp::CreateIndexStyle(String const& name, bool flag) {
    return Listed(*mIndexStyles, Call(kCreateIndexStyle, name, flag));
}
void YC_Database_imp::DropIndexStyle(smart_ptr<I_IndexStyle> style) {
    Unlist(*mIndexStyles, style);
    Call(kDropIndexStyle, style);
}

smart_ptr<I_KeyValue> YC_Database_imp::get_KeyValue(unsigned int index) const {
    return ListedKeyValue(Call(kKeyValueByIndex, index));
}
smart_ptr<I_KeyValue> YC_Database_imp::get_KeyValue(String const& name) const {
    return ListedKeyValue(Call(kKeyValueByName, name));
}
smart_ptr<I_KeyValue> YC_Database_imp::GetKeyValueByID(int id) const { return ListedKeyValue(Call(kKeyValueByID, id)); }
smart_ptr<I_KeyValue> YC_Database_imp::CreateKeyValue(String const& name, unsigned long long options) {
    return ListedKeyValue(Call(kCreateKeyValue, name, options));
}
smart_ptr<I_KeyValue> YC_Database_imp::CreateKeyValueWithKey(String const& name, smart_ptr<KeyStructure> key,
                                                             unsigned long long options) {
    return ListedKeyValue(Call(kCreateWithKey, name, key, options));
}
smart_ptr<I_KeyValue> YC_Database_imp::CreateKeyValueWithKey(String const& name, String const& key,
                                                             unsigned long long options) {
    return ListedKeyValue(Call(kCreateWithKeyText, name, key, options));
}
void YC_Database_imp::DropKeyValue(smart_ptr<I_KeyValue> keyValue) {
    Unlist(*mKeyValues, keyValue);
    Call(kDropKeyValue, keyValue);
}

smart_ptr<I_Link> YC_Database_imp::get_Link(unsigned int index) const {
    return Listed(*mLinks, Call(kLinkByIndex, index));
}
smart_ptr<I_Link> YC_Database_imp::get_Link(String const& name) const {
    return Listed(*mLinks, Call(kLinkByName, name));
}
smart_ptr<I_Link> YC_Database_imp::GetLinkByID(int id) const { return Listed(*mLinks, Call(kLinkByID, id)); }
smart_ptr<I_Link> YC_Database_imp::CreateLink(String const& name, ELinkKind kind,
                                              smart_ptr<I_PropertyContainer const> properties, bool firstFlag,
                                              bool secondFlag) {
    return Listed(*mLinks, Call(kCreateLink, name, kind, properties, firstFlag, secondFlag));
}
void YC_Database_imp::DropLink(smart_ptr<I_Link> link) {
    Unlist(*mLinks, link);
    Call(kDropLink, link);
}

smart_ptr<I_Table> YC_Database_imp::get_Table(unsigned int index) const {
    return RegisterTable(Call(kTableByIndex, index));
}
smart_ptr<I_Table> YC_Database_imp::get_Table(String const& name) const {
    return RegisterTable(Call(kTableByName, name));
}
smart_ptr<I_Table> YC_Database_imp::GetTableByID(int id) const { return RegisterTable(Call(kTableByID, id)); }
smart_ptr<I_Table> YC_Database_imp::CreateTable(String const& name, ETableKind kind, EStorageType storage,
                                                unsigned int options) {
    return RegisterTable(Call(kCreateTable, name, kind, storage, options));
}
void YC_Database_imp::DropTable(smart_ptr<I_Table> table) {
    Unlist(*mTables, table);
    Call(kDropTable, table);
}

smart_ptr<I_Type> YC_Database_imp::get_Type(unsigned int index) const {
    return Listed(*mTypes, Call(kTypeByIndex, index));
}
smart_ptr<I_Type> YC_Database_imp::get_Type(String const& name) const {
    return Listed(*mTypes, Call(kTypeByName, name));
}
smart_ptr<I_Type> YC_Database_imp::CreateType(String const& name, TYPE_CATEGORY category) {
    return Listed(*mTypes, Call(kCreateType, name, category));
}
void YC_Database_imp::DropType(smart_ptr<I_Type> type) {
    Call(kDropType, type);
    Unlist(*mTypes, type);
}

} // namespace zem
