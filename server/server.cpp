/*
 * Sends the administration requests of a server over a connection: variables, databases, projects,
 * users, clients and shutdown. The plain methods pass their arguments to Call with a Command,
 * whose signature gives the kinds that are written and the kind that is read back. get_UserEntry
 * reads its reply by hand, and SendAndClose sends without reading a reply at all. CreateServer
 * makes the proxy, whose constructor opens the connection before it takes over the remote id.
 */
#include <yshared/server.h>

#include "core/connection.h"
#include "core/proxy.h"
#include "server/records.h"

#include <yclient/yclient.h>
#include <yshared/digest.h>

namespace zem::ysql {
namespace {

/// The password's digest, except to a server that predates digests.
struct Password {
    // Keeps a reference to the text, so it has to be used while that string still lives, as it
    // does when written in braces within a Call.
    struct Argument {
        String const& text;
        bool mayBePlain = true;
    };

    static void Put(Exchange& call, Argument password) {
        // Plain text needs both conditions. {password} leaves mayBePlain true, so the protocol
        // decides: kProtocolOfServer30 gets the text and any other gets the digest. With
        // mayBePlain false, the digest goes whatever the protocol is.
        if (password.mayBePlain && call.ServerProtocol() == kProtocolOfServer30)
            return call.Put<Text>(password.text);
        unsigned char digest[kMD5TextLength] = {};
        GetMD5(password.text, digest);
        // The whole buffer is written, kMD5TextLength bytes whatever the password's length, so an
        // empty password takes as much room as a long one.
        call.Request().put_BinaryParam(digest, sizeof digest);
    }
};

using Stop = void(Enum<EShutdownType>, ULong);

// clang-format off
constexpr Command<Text()>                       kVersion              {0xA7A66153};
// A wide string and a String are different kinds, so a method with both overloads needs two
// commands. When the arguments of one change, look at its partner too.
constexpr Command<Text(Text16)>                 kVariable16           {0x16A75557};
constexpr Command<Text(Text)>                   kVariable             {0xD2F69EDA};
constexpr Command<Long(Text16, Text16)>         kPutVariable16        {0xBA693C24};
constexpr Command<Long(Text, Text)>             kPutVariable          {0xB2AE86D4};
constexpr Command<ULong()>                      kConnectionCount      {0x680991C5};
constexpr Command<void(Text16, Text16)>         kRegisterDatabase16   {0x8F0BD4C2};
constexpr Command<void(Text, Text)>             kRegisterDatabase     {0xE7348DEE};
constexpr Command<Bool(Text16)>                 kUnregisterDatabase16 {0x7390B019};
constexpr Command<Bool(Text)>                   kUnregisterDatabase   {0x0D6FF79A};
constexpr Command<void(Text)>                   kCancelDbConnections  {0xAE5AE6A7};
constexpr Command<void(Text16, Text16)>         kRegisterProject16    {0x467FFB24};
constexpr Command<void(Text, Text)>             kRegisterProject      {0x63A40F6F};
constexpr Command<Bool(Text16)>                 kUnregisterProject16  {0xB84AD4FB};
constexpr Command<Bool(Text)>                   kUnregisterProject    {0x178E9A9E};
constexpr Command<UShort()>                     kDatabaseCount        {0x8083F904};
constexpr Command<UShort()>                     kProjectCount         {0x254D1B50};
constexpr Command<DatabaseRecord(ULong)>        kDatabaseByIndex      {0x6B21595A};
constexpr Command<DatabaseRecord(Text)>         kDatabaseByName       {0x11CF1A97};
constexpr Command<ClientRecord(ULong)>          kClientByIndex        {0x6802F39C};
constexpr Command<void(Text16, Password, Bool)> kAddUser16            {0xC1BC438D};
constexpr Command<void(Text, Password, Bool)>   kAddUser              {0x51D95FF8};
constexpr Command<void(Text16)>                 kRemoveUser16         {0xDD09E4AC};
constexpr Command<void(Text)>                   kRemoveUser           {0xEAD2A9BD};
constexpr Command<void(Text16, Password)>       kChangePassword16     {0x787F9B0C};
constexpr Command<void(Text, Password)>         kChangePassword       {0xEA1702AA};
constexpr Command<ULong()>                      kUserCount            {0xE7705B11};
// Void although there is an answer: it has several parts, and get_UserEntry takes them from the
// reply itself.
constexpr Command<void(ULong)>                  kUserEntry            {0x46FCA8F4};
constexpr Command<void(ULong)>                  kCancelConnection     {0x05ADEC9B};
constexpr Command<Stop>                         kRestart              {0x73E9BE07};
constexpr Command<Stop>                         kShutdown             {0x342C265F};
// clang-format on

/// The server answers for its administration under the connection's own id, so nothing is created or released.
class YC_Server final : public Proxy<Faces<I_Server>, I_Server, YC_Connectable_Imp> {
public:
    // The connection must not be null, as it is dereferenced here. Its id is read only after
    // OpenAndPutConnection, so the proxy takes the one that the connection has by then.
    explicit YC_Server(smart_ptr<I_Connection> const& connection) {
        OpenAndPutConnection(connection);
        put_RemoteID(connection->get_RemoteID());
    }

    String const& get_Version() const override { return CallInto(mVersion, kVersion); }

    String get_Variable(unsigned short const* name) const override { return Call(kVariable16, name); }
    String get_Variable(String const& name) const override { return Call(kVariable, name); }
    int put_Variable(unsigned short const* name, unsigned short const* value) override {
        return Call(kPutVariable16, name, value);
    }
    int put_Variable(String const& name, String const& value) override { return Call(kPutVariable, name, value); }

    unsigned int get_ConnectionCount() const override { return Call(kConnectionCount); }

    void RegisterDatabase(unsigned short const* first, unsigned short const* second) override {
        Call(kRegisterDatabase16, first, second);
    }
    void RegisterDatabase(String const& first, String const& second) override {
        Call(kRegisterDatabase, first, second);
    }
    bool UnregisterDatabase(unsigned short const* name) override { return Call(kUnregisterDatabase16, name); }
    bool UnregisterDatabase(String const& name) override { return Call(kUnregisterDatabase, name); }
    void CancelDbConnections(String const& name) override { Call(kCancelDbConnections, name); }

    void RegisterProject(unsigned short const* first, unsigned short const* second) override {
        Call(kRegisterProject16, first, second);
    }
    void RegisterProject(String const& first, String const& second) override { Call(kRegisterProject, first, second); }
    bool UnregisterProject(unsigned short const* name) override { return Call(kUnregisterProject16, name); }
    bool UnregisterProject(String const& name) override { return Call(kUnregisterProject, name); }

    unsigned short get_DatabaseCount() const override { return Call(kDatabaseCount); }
    unsigned short get_ProjectCount() const override { return Call(kProjectCount); }

    // The 16-bit index is widened to the ULong that the command writes. The result is null when
    // the reply's flag is false, so callers have to check it.
    smart_ptr<I_DatabaseInfo> get_DatabaseInfo(unsigned short index) const override {
        return Call(kDatabaseByIndex, index);
    }
    smart_ptr<I_DatabaseInfo> get_DatabaseInfo(String const& name) const override {
        return Call(kDatabaseByName, name);
    }
    // This index goes out as ULong, while a database record's get_ClientInfo sends its own as
    // UShort, so the two commands are not interchangeable. A client id of 0 in the reply gives
    // null.
    smart_ptr<I_ClientInfo> get_ClientInfo(unsigned short index) const override { return Call(kClientByIndex, index); }

    void AddUser(unsigned short const* name, unsigned short const* password, bool flag) override {
        StAtomicSteps const steps(ConnectionLock()); // The password takes the form for the server that it goes to.
        // Unlike the String overload, this one settles mayBePlain itself: the text goes plain only
        // if IsServerVersion_30 holds here and Password::Put also finds kProtocolOfServer30.
        Call(kAddUser16, name, {password, IsServerVersion_30(Connection())}, flag);
    }
    void AddUser(String const& name, String const& password, bool flag) override {
        Call(kAddUser, name, {password}, flag);
    }
    void RemoveUser(unsigned short const* name) override { Call(kRemoveUser16, name); }
    void RemoveUser(String const& name) override { Call(kRemoveUser, name); }
    void ChangeUserPassword(unsigned short const* name, unsigned short const* password) override {
        Call(kChangePassword16, name, {password});
    }
    void ChangeUserPassword(String const& name, String const& password) override {
        Call(kChangePassword, name, {password});
    }

    unsigned int get_UserCount() const override { return Call(kUserCount); }

    // When the reply's flag is false the entry stays as the caller passed it, so a caller that
    // reuses one entry in a loop would still see the previous user in it.
    void get_UserEntry(unsigned int index, UserEntry& entry) const override {
        auto call = BeginCall(kUserEntry, index);
        call.Run();
        // The reads must follow the order of the reply: this flag, the text, then the second flag.
        // Braces evaluate their items from left to right, which the arguments of a function call
        // would not promise.
        if (call.Get<Bool>())
            entry = {call.Get<Text>(), call.Get<Bool>()};
    }

    void CancelConnection(unsigned int number) override { Call(kCancelConnection, number); }

    void Restart(EShutdownType type, unsigned int argument) override { SendAndClose(kRestart, type, argument); }
    // The result is false in every case. No reply is read, so it does not tell whether the server
    // has stopped.
    bool Shutdown(EShutdownType type, unsigned int argument) override {
        SendAndClose(kShutdown, type, argument);
        return false;
    }

    void Refresh() override {}

private:
    // Uses Send where get_UserEntry uses Run, because nothing is read back. The request has to go
    // out before Close, and the exchange is still alive while the connection closes.
    void SendAndClose(Command<Stop> command, EShutdownType type, unsigned int argument) {
        auto call = BeginCall(command, type, argument);
        call.Send();
        call.Connection().Close(true);
    }

    mutable KeptAnswers mVersion;
};

} // namespace
} // namespace zem::ysql

// The new object goes straight into the returned smart pointer. If the constructor throws, for
// instance because the opening failed, the language frees the memory and the caller gets the
// exception instead of a proxy.
zem::smart_ptr<zem::ysql::I_Server> zem::yclient::CreateServer(smart_ptr<I_Connection> connection) {
    return new ysql::YC_Server(connection);
}
