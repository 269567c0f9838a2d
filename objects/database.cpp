#include "objects/database.h"

#include "core/proxy.h"
#include "core/unlock_guard.h"
#include "objects/table.h"

#include <yshared/managers.h>

namespace zem {
namespace {

using DateOrder = Enum<EDateFormat>;

// clang-format off
constexpr Command<void()>            kConnect           {kCommandConnectDatabase};
constexpr Command<void(Format)>      kConnectWithFormat {kCommandConnectDatabase};
constexpr Command<void()>            kCreate            {0xC6C0925B};
constexpr Command<void()>            kOpen              {0xBD796F13};
constexpr Command<void()>            kClose             {0x583E9091};
constexpr Command<DateOrder()>       kDateFormat        {0xB97610DC};
constexpr Command<void(DateOrder)>   kPutDateFormat     {0x07B25555};
constexpr Command<UCharParam2()>     kDateSep           {0x5AEEB563};
constexpr Command<void(UCharParam2)> kPutDateSep        {0x422B0106};
constexpr Command<UCharParam2()>     kTimeSep           {0x245C5B17};
constexpr Command<void(UCharParam2)> kPutTimeSep        {0xF98B7319};
constexpr Command<UShort()>          kCenturyBound      {0x5D530F0C};
constexpr Command<void(UShort)>      kPutCenturyBound   {0x69E2A2D9};
constexpr Command<ULong()>           kCentury1          {0xC7C23423};
constexpr Command<void(ULong)>       kPutCentury1       {0x707BBBE2};
constexpr Command<ULong()>           kCentury2          {0x0DF24752};
constexpr Command<void(ULong)>       kPutCentury2       {0xEE6744C4};
// clang-format on

/// A database that a reply named. Its server object is somebody else's, so it is not released.
class YC_Database final : public Proxy<Faces<I_Database, I_Localizable, I_Encryptable>, YC_Database_imp> {};

} // namespace

smart_ptr<I_Database> Database_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection) {
    return MakeProxy<YC_Database>(id, connection);
}

YC_Database_imp::YC_Database_imp()
    : mTypes(make_smart<TypeArray>()), mTables(make_smart<TableArray>()), mKeyValues(make_smart<KeyValueArray>()),
      mLinks(make_smart<LinkArray>()), mIndexStyles(make_smart<IndexStyleArray>()) {
    GetCurrentDateTimeFormat(mFormat);
}

YC_Database_imp::YC_Database_imp(smart_ptr<I_Connection> const& connection) : YC_Database_imp() {
    put_Connection(connection);
    ConnectToServer();
    DatabaseManager::get_DatabaseManager()->RegisterDatabase(static_cast<I_Database*>(this));
}

YC_Database_imp::~YC_Database_imp() {
    DatabaseManager::get_DatabaseManager()->UnRegisterDatabase(static_cast<I_Database*>(this));
}

void YC_Database_imp::ConnectToServer() {
    if (Connection().get_HighestCommonProtocol() >= kProtocolWithDTFormat)
        CreateRemoteObject(kConnectWithFormat, mFormat);
    else
        CreateRemoteObject(kConnect);
}

bool YC_Database_imp::get_IsOpen() const { return Connection().get_IsConnected() && mIsOpen; }

void YC_Database_imp::Create() {
    Call(kCreate);
    mIsOpen = true;
}

void YC_Database_imp::Open() {
    Call(kOpen);
    mIsOpen = true;
    if (Connection().get_HighestProtocolServerSupport() >= kProtocolWithFieldOrder)
        SortFieldsOfTables();
}

void YC_Database_imp::Close() {
    std::scoped_lock const lock(ConnectionLock());
    if (mIsOpen)
        Call(kClose);
    mIsOpen = false;
}

void YC_Database_imp::SortFieldsOfTables() const {
    // Sorting gives up the lock, so it walks a copy of the list.
    std::unique_lock lock(ConnectionLock());
    TableArray const tables = *mTables;
    lock.unlock();
    for (auto const& table : tables)
        dynamic_cast<YC_Table_imp&>(*table).SortFields();
}

template <class Setting, class Kind>
Setting YC_Database_imp::ReadSetting(Setting& mirror, Command<Kind()> command) const {
    std::scoped_lock const lock(ConnectionLock());
    return mirror = Call(command);
}

template <class Setting, class Kind>
void YC_Database_imp::WriteSetting(Setting& mirror, Command<void(Kind)> command, Setting value) {
    StAtomicSteps const steps(ConnectionLock()); // Another thread's write between the two would leave a stale mirror.
    Call(command, value);
    mirror = value;
}

EDateFormat YC_Database_imp::get_DateFormat() const { return ReadSetting(mFormat.dateFormat, kDateFormat); }
void YC_Database_imp::put_DateFormat(EDateFormat format) { WriteSetting(mFormat.dateFormat, kPutDateFormat, format); }
unsigned short YC_Database_imp::get_DateSep() const { return ReadSetting(mFormat.dateSep, kDateSep); }
void YC_Database_imp::put_DateSep(unsigned short separator) { WriteSetting(mFormat.dateSep, kPutDateSep, separator); }
unsigned short YC_Database_imp::get_TimeSep() const { return ReadSetting(mFormat.timeSep, kTimeSep); }
void YC_Database_imp::put_TimeSep(unsigned short separator) { WriteSetting(mFormat.timeSep, kPutTimeSep, separator); }
unsigned short YC_Database_imp::get_CenturyBound() const { return ReadSetting(mFormat.centuryBound, kCenturyBound); }
void YC_Database_imp::put_CenturyBound(unsigned short bound) {
    WriteSetting(mFormat.centuryBound, kPutCenturyBound, bound);
}
unsigned int YC_Database_imp::get_Century1() const { return ReadSetting(mFormat.century1, kCentury1); }
void YC_Database_imp::put_Century1(unsigned int century) { WriteSetting(mFormat.century1, kPutCentury1, century); }
unsigned int YC_Database_imp::get_Century2() const { return ReadSetting(mFormat.century2, kCentury2); }
void YC_Database_imp::put_Century2(unsigned int century) { WriteSetting(mFormat.century2, kPutCentury2, century); }

smart_ptr<I_Value> YC_Database_imp::CreateValue(unsigned int type, unsigned short attributes,
                                                unsigned int const* maxLength) {
    std::scoped_lock const lock(ConnectionLock());
    return internal::CreateValue(type, attributes, maxLength, &mFormat, true);
}

} // namespace zem
