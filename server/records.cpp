/*
 * Turns replies that describe a database or a client into record objects, and lets those records
 * ask the server for more. DatabaseRecord::Get and ClientRecord::Get decode a reply, and
 * MakeRecord gives the new record the connection and the remote id of the exchange it came from.
 * The record's getters then send their commands to that same remote id, with the database's name
 * or the client's id as the argument that tells which one is meant.
 */
#include "server/records.h"

#include "core/proxy.h"

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<Text(Text)>                 kPath              {0xEBF318CF};
constexpr Command<UShort(Text)>               kClientCount       {0x1491D445};
constexpr Command<Long(Text)>                 kDatabaseCursors   {0x30D7FBFF};
constexpr Command<ClientRecord(Text, UShort)> kClientInfo        {0x5AF551E3};

// The RemoteID argument is the client's id, from mClient. The record's own remote id, which
// MakeRecord copies from the request, is that of the object being asked.
constexpr Command<Text(RemoteID)>             kConnectionType    {0xD5E8C8C1};
constexpr Command<Text(RemoteID)>             kAddress           {0xBC2F1827};
constexpr Command<Text(RemoteID)>             kLogin             {0x1BAB95C7};
constexpr Command<UShort(RemoteID)>           kPort              {0x391CFD73};
constexpr Command<Long(RemoteID)>             kClientCursors     {0xC51CDA74};
constexpr Command<ULLong(RemoteID)>           kLastActivityTime  {0x71D04CF4};
constexpr Command<ULLong(RemoteID)>           kLoginTime         {0xD467A14C};
// clang-format on

class YC_DatabaseInfo final : public Proxy<Faces<I_DatabaseInfo>, I_DatabaseInfo, YC_Connectable_Imp> {
public:
    explicit YC_DatabaseInfo(String name) : mName(std::move(name)) {}

    String const& get_Name() const override { return mName; }
    String const& get_Path() const override { return CallInto(mPath, kPath, mName); }
    unsigned short get_ClientCount() const override { return Call(kClientCount, mName); }
    int get_CursorCount() const override { return Call(kDatabaseCursors, mName); }
    // The client made from this reply inherits this record's remote id: if a record with remote id
    // 7 asks, the client's later requests go to 7 as well.
    smart_ptr<I_ClientInfo> get_ClientInfo(unsigned short index) const override {
        return Call(kClientInfo, mName, index);
    }
    void Refresh() override {}

private:
    String const mName;
    // Mutable because get_Path is const yet gives CallInto a place for the answer, and a returned
    // reference needs storage that outlives the call.
    mutable KeptAnswers mPath;
};

class YC_ClientInfo final : public Proxy<Faces<I_ClientInfo>, I_ClientInfo, YC_Connectable_Imp> {
public:
    explicit YC_ClientInfo(unsigned long long client) : mClient(client) {}

    String const& get_ConnectionType() const override { return CallInto(mConnectionType, kConnectionType, mClient); }
    String const& get_Address() const override { return CallInto(mAddress, kAddress, mClient); }
    String const& get_Login() const override { return CallInto(mLogin, kLogin, mClient); }
    unsigned short get_Port() const override { return Call(kPort, mClient); }
    unsigned long long get_ConnectionID() const override { return mClient; }
    int get_CursorCount() const override { return Call(kClientCursors, mClient); }
    void Refresh() override {}
    unsigned long long get_LastActivityTime() const override { return Call(kLastActivityTime, mClient); }
    unsigned long long get_LoginTime() const override { return Call(kLoginTime, mClient); }

private:
    unsigned long long const mClient;
    mutable KeptAnswers mConnectionType;
    mutable KeptAnswers mAddress;
    mutable KeptAnswers mLogin;
};

template <class Record, class RecordKey>
smart_ptr<Record> MakeRecord(Exchange& call, RecordKey key) {
    auto record = make_smart<Record>(std::move(key));
    record->put_Connection(&call.Connection());
    record->put_RemoteID(call.Request().get_RemoteID());
    return record;
}

} // namespace

smart_ptr<I_DatabaseInfo> DatabaseRecord::Get(Exchange& call) {
    // The name follows only a true flag, so the flag is read first, and after a false nothing more
    // is read.
    return call.Get<Bool>() ? MakeRecord<YC_DatabaseInfo>(call, call.Get<Text>()) : nullptr;
}

smart_ptr<I_ClientInfo> ClientRecord::Get(Exchange& call) {
    unsigned long long const client = call.Get<RemoteID>();
    return client == 0 ? nullptr : MakeRecord<YC_ClientInfo>(call, client);
}

} // namespace zem::ysql
