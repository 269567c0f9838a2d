// The server's administration: its counts and variables, its users, and the records that describe its databases and
// clients, with what an application then asks of them.

#include "tests/fuzz/conversation.h"
#include "tests/fuzz/target.h"

#include <yclient/yclient.h>
#include <yshared/server.h>
#include <yshared/server_info.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace zem::ysql;
using namespace peer;

// The same name as String("n"), in 16-bit units with a closing zero. The seeds answer the two
// variable steps with different codes, 0xD2F69EDA for the narrow name and 0x16A75557 for this one,
// so both requests are covered.
constexpr unsigned short kWideName[] = {'n', 0};

// The root of every seed in this file: the steps on I_Server work on the object returned here, and
// those on databases and clients work on what these steps return in turn.
smart_ptr<I_Server> MakeServer(I_Connection& connection, Turn) {
    smart_ptr<I_Server> server = yclient::CreateServer(&connection);
    return server;
}

// The name is converted after every call that returns, so a reply of Flag(false), as in the seed's
// second user step, goes on to the conversion as well. The text itself is dropped.
void ReadUser(I_Server& server, Turn turn) {
    UserEntry entry;
    server.get_UserEntry(turn.number, entry);
    entry.name.toUTF8();
}

// clang-format off
Steps const kSteps{
    On<I_Connection>("server",            MakeServer),
    On("version",                         &I_Server::get_Version),
    On<I_Server>("variable",              [](auto& it, Turn) { it.get_Variable(String("n")).toUTF8(); }),
    On<I_Server>("wide variable",         [](auto& it, Turn) { it.get_Variable(kWideName).toUTF8(); }),
    On<I_Server>("put variable",          [](auto& it, Turn) { it.put_Variable(String("n"), String("v")); }),
    On("connections",                     &I_Server::get_ConnectionCount),
    On("databases",                       &I_Server::get_DatabaseCount),
    On("projects",                        &I_Server::get_ProjectCount),
    On("users",                           &I_Server::get_UserCount),
    On<I_Server>("user",                  ReadUser),
    On<I_Server>("add user",              [](auto& it, Turn turn) { it.AddUser(kWideName, kWideName, turn.number % 2); }),
    On<I_Server>("unregister",            [](auto& it, Turn) { it.UnregisterDatabase(String("d")); }),
    On<I_Server>("database",              [](auto& it, Turn turn) { return it.get_DatabaseInfo(turn.number); }),
    On<I_Server>("database by name",      [](auto& it, Turn) { return it.get_DatabaseInfo(String("d")); }),
    On<I_Server>("client",                [](auto& it, Turn turn) { return it.get_ClientInfo(turn.number); }),

    On("name",                            &I_DatabaseInfo::get_Name),
    On("path",                            &I_DatabaseInfo::get_Path),
    On("database's clients",              &I_DatabaseInfo::get_ClientCount),
    On("database's cursors",              &I_DatabaseInfo::get_CursorCount),
    On<I_DatabaseInfo>("database client", [](auto& it, Turn turn) { return it.get_ClientInfo(turn.number); }),

    On("connection type",                 &I_ClientInfo::get_ConnectionType),
    On("address",                         &I_ClientInfo::get_Address),
    On("login",                           &I_ClientInfo::get_Login),
    On("port",                            &I_ClientInfo::get_Port),
    On("connection id",                   &I_ClientInfo::get_ConnectionID),
    On("client's cursors",                &I_ClientInfo::get_CursorCount),
    On("last activity",                   &I_ClientInfo::get_LastActivityTime),
    On("login time",                      &I_ClientInfo::get_LoginTime),
};

// The reply starts with a flag that says whether the database exists, and the name follows only
// when it does. The codes without a constant are written beside their steps in the seeds.
constexpr std::uint32_t kDatabaseByIndex = 0x6B21595A;
// The seeds use this twice in one conversation: first Flag(false) alone, for a name that the
// server does not know, then Flag(true) with the name in 16-bit text.
constexpr std::uint32_t kDatabaseByName = 0x11CF1A97;
// No flag here: the reply is the client's ID, and the seeds send ID(4) for a client and ID(0) for
// none.
constexpr std::uint32_t kClientByIndex = 0x6802F39C;
// Asks for a client through a database instead of the server. The reply has the same form, a bare
// ID.
constexpr std::uint32_t kDatabaseClient = 0x5AF551E3;
// A found user is a flag, the name and a second flag. For a missing one the first flag, false, is
// the whole reply.
constexpr std::uint32_t kUserEntry = 0x46FCA8F4;
constexpr std::uint32_t kVersion = 0xA7A66153;
// clang-format on

Conversation Administering(Setup const& setup = {}) { return Conversation(kSteps, setup).Do("server"); }

// clang-format off
std::string Database(Setup const& setup) {
    // Each step needs the object that an earlier one returned: the database's getters follow the
    // database step, and the client's getters follow the database client step. The name and the
    // connection ID have no answers of their own, because "db" and 9 have already arrived in the
    // replies that made the two objects. An answer's width has to fit what the client reads: 16
    // bits for the count of clients, 32 for the count of cursors, 64 for the two times.
    return Administering(setup)
        .Do("database", 1).Answer(kDatabaseByIndex, Flag(true) + Str("db"))
        .Do("name").Do("path").Answer(0xEBF318CF, Str16(u"/data/db"))
        .Do("database's clients").Answer(0x1491D445, U16(2))
        .Do("database's cursors").Answer(0x30D7FBFF, I32(3))
        .Do("database client", 1).Answer(kDatabaseClient, ID(9))
        .Do("connection type").Answer(0xD5E8C8C1, Str("TCP"))
        .Do("address").Answer(0xBC2F1827, Str("127.0.0.1"))
        .Do("login").Answer(0x1BAB95C7, Str16(u"user"))
        .Do("port").Answer(0x391CFD73, U16(15432))
        .Do("connection id").Do("client's cursors").Answer(0xC51CDA74, I32(1))
        .Do("last activity").Answer(0x71D04CF4, U64(1'700'000'000))
        .Do("login time").Answer(0xD467A14C, U64(1'600'000'000))
        .Input();
}
// clang-format on

} // namespace

bool Run(std::string_view input) { return Play(kSteps, input); }

// The first two seeds walk from a database to its client, with narrow and with wide IDs. The next
// two pair a record that exists with one that does not, for databases, clients and users. The last
// one, at protocol 860, goes through the variables and the counts, where connections and users
// take 32 bits and databases and projects 16. A new step is reached sooner by mutation if a seed
// here already names and answers it.
std::vector<std::string> Seeds() {
    // clang-format off
    return {
        Database({}),
        Database({.wideIDs = true, .utf16 = true}),
        Administering().Do("database by name").Answer(kDatabaseByName, Flag(false))
            .Do("database by name").Answer(kDatabaseByName, Flag(true) + Str16(u"d"))
            .Do("client", 0).Answer(kClientByIndex, ID(4)).Do("login").Answer(0x1BAB95C7, Str("admin"))
            .Do("client", 1).Answer(kClientByIndex, ID(0)).Input(),
        Administering().Do("user").Answer(kUserEntry, Flag(true) + Str("u") + Flag(true))
            .Do("user", 1).Answer(kUserEntry, Flag(false))
            .Do("add user", 1).Answer(kVersion, Str("3.0")).Do("add user").Answer(kVersion, Str("4.0")).Input(),
        Administering({.protocol = 860}).Do("version").Answer(kVersion, Str("5.1"))
            .Do("variable").Answer(0xD2F69EDA, Str("v")).Do("wide variable").Answer(0x16A75557, Str16(u"w"))
            .Do("put variable").Answer(0xB2AE86D4, I32(1)).Do("connections").Answer(0x680991C5, U32(3))
            .Do("databases").Answer(0x8083F904, U16(2)).Do("projects").Answer(0x254D1B50, U16(1))
            .Do("users").Answer(0xE7705B11, U32(4)).Do("unregister").Answer(0x0D6FF79A, Flag(true)).Input(),
    };
    // clang-format on
}

} // namespace fuzz
