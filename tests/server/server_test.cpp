#include "core/connectable.h"
#include "tests/support/connected_test.h"
#include "tests/support/utf16.h"

#include <yshared/foreign_plugin.h>
#include <yshared/server.h>
#include <yshared/sql_database.h>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

constexpr std::uint64_t kID = 0x11223344C0;
constexpr std::uint32_t kVersion = 0xA7A66153;

class Administration : public ConnectedTest {
protected:
    Administration() : ConnectedTest({.wideIDs = true, .connectionID = kID}) {}

    smart_ptr<I_Server> admin = yclient::CreateServer(connection);
    test::Utf16 const a{u"a"};
    test::Utf16 const abc{u"abc"};
    Params const digest = Raw("900150983cd24fb0d6963f7d28e17f72");
};

TEST_F(Administration, Operations) {
    I_Server& it = *admin;
    Params const one = Str("a");
    Params const one16 = Str16(u"a");
    Params const two = one + Str("abc");
    Params const two16 = one16 + Str16(u"abc");
    Check(
        kID,
        {
            {kVersion, {}, Str("14.1"), [&] { EXPECT_EQ(it.get_Version(), "14.1"); }},
            {0x16A75557, one16, Str("x"), [&] { EXPECT_EQ(it.get_Variable(a), "x"); }},
            {0xD2F69EDA, one, Str16(u"y"), [&] { EXPECT_EQ(it.get_Variable("a"), "y"); }},
            {0xBA693C24, two16, I32(-70000), [&] { EXPECT_EQ(it.put_Variable(a, abc), -70000); }},
            {0xB2AE86D4, two, I32(2), [&] { EXPECT_EQ(it.put_Variable("a", "abc"), 2); }},
            {0x680991C5, {}, U32(70000), [&] { EXPECT_EQ(it.get_ConnectionCount(), 70000U); }},
            {0x8F0BD4C2, two16, {}, [&] { it.RegisterDatabase(a, abc); }},
            {0xE7348DEE, two, {}, [&] { it.RegisterDatabase("a", "abc"); }},
            {0x7390B019, one16, Flag(true), [&] { EXPECT_TRUE(it.UnregisterDatabase(a)); }},
            {0x0D6FF79A, one, Flag(true), [&] { EXPECT_TRUE(it.UnregisterDatabase("a")); }},
            {0xAE5AE6A7, one, {}, [&] { it.CancelDbConnections("a"); }},
            {0x467FFB24, two16, {}, [&] { it.RegisterProject(a, abc); }},
            {0x63A40F6F, two, {}, [&] { it.RegisterProject("a", "abc"); }},
            {0xB84AD4FB, one16, Flag(true), [&] { EXPECT_TRUE(it.UnregisterProject(a)); }},
            {0x178E9A9E, one, Flag(true), [&] { EXPECT_TRUE(it.UnregisterProject("a")); }},
            {0x8083F904, {}, U16(3), [&] { EXPECT_EQ(it.get_DatabaseCount(), 3); }},
            {0x254D1B50, {}, U16(4), [&] { EXPECT_EQ(it.get_ProjectCount(), 4); }},
            {0x6B21595A, U32(2), Flag(true) + Str("db"), [&] { EXPECT_EQ(it.get_DatabaseInfo(2)->get_Name(), "db"); }},
            {0x11CF1A97, one, Flag(true) + Str("A"), [&] { EXPECT_EQ(it.get_DatabaseInfo("a")->get_Name(), "A"); }},
            {0x11CF1A97, one, Flag(false), [&] { EXPECT_FALSE(it.get_DatabaseInfo("a")); }},
            {0x6802F39C, U32(2), ID(9), [&] { EXPECT_EQ(it.get_ClientInfo(2)->get_ConnectionID(), 9U); }},
            {0x6802F39C, U32(3), ID(0), [&] { EXPECT_FALSE(it.get_ClientInfo(3)); }},
            {0x51D95FF8, one + digest + Flag(true), {}, [&] { it.AddUser("a", "abc", true); }},
            {0xDD09E4AC, one16, {}, [&] { it.RemoveUser(a); }},
            {0xEAD2A9BD, one, {}, [&] { it.RemoveUser("a"); }},
            {0x787F9B0C, one16 + digest, {}, [&] { it.ChangeUserPassword(a, abc); }},
            {0xEA1702AA, one + digest, {}, [&] { it.ChangeUserPassword("a", "abc"); }},
            {0xE7705B11, {}, U32(5), [&] { EXPECT_EQ(it.get_UserCount(), 5U); }},
            {0x05ADEC9B, U32(6), {}, [&] { it.CancelConnection(6); }},
        });

    UseProtocol(768);
    Check(kID, {
                   {0x51D95FF8, two + Flag(false), {}, [&] { it.AddUser("a", "abc", false); }},
                   {0x787F9B0C, two16, {}, [&] { it.ChangeUserPassword(a, abc); }},
                   {0xEA1702AA, two, {}, [&] { it.ChangeUserPassword("a", "abc"); }},
               });
}

TEST_F(Administration, AVersionTextAloneDoesNotGetThePasswordInTheClear) {
    std::tuple<std::uint16_t, char const*, Params> const cases[] = {
        {886, "3.0", digest}, {768, "3.1", digest}, {768, "3.0", Str16(u"abc")}};
    for (auto const& [protocol, version, password] : cases) {
        UseProtocol(protocol);
        server.Expect(kID, kVersion).InVersion(768).Reply(Str(version));
        server.Expect(kID, 0xC1BC438D, Str16(u"a") + password + Flag(true)).Reply();
        admin->AddUser(a, abc, true);
    }
}

TEST_F(Administration, AUserEntryChangesOnlyWhenItArrivesWhole) {
    UserEntry entry;
    server.Expect(kID, 0x46FCA8F4, U32(1)).Reply(Flag(true) + Str("ann") + Flag(true));
    server.Expect(kID, 0x46FCA8F4, U32(2)).Reply(Flag(false));
    server.Expect(kID, 0x46FCA8F4, U32(3)).Reply(Flag(true) + Str("cut"));
    admin->get_UserEntry(1, entry);
    admin->get_UserEntry(2, entry);
    EXPECT_EQ(ErrorOf([&] { admin->get_UserEntry(3, entry); }), 0x82515U);
    EXPECT_EQ(entry.name, "ann");
    EXPECT_TRUE(entry.flag);
}

TEST_F(Administration, RecordsNameTheirSubjectAndOutliveTheServerObject) {
    constexpr std::uint64_t kClient = 0x5566778899;
    Params const name = Str("db");
    Params const id = ID(kClient);
    server.Expect(kID, 0x6B21595A, U32(1)).Reply(Flag(true) + name);
    smart_ptr<I_DatabaseInfo> database = admin->get_DatabaseInfo(1);
    admin = nullptr;

    smart_ptr<I_ClientInfo> client;
    Check(kID, {
                   {0xEBF318CF, name, Str("/a"), [&] { EXPECT_EQ(database->get_Path(), "/a"); }},
                   {0x1491D445, name, U16(2), [&] { EXPECT_EQ(database->get_ClientCount(), 2); }},
                   {0x30D7FBFF, name, I32(-3), [&] { EXPECT_EQ(database->get_CursorCount(), -3); }},
                   {0x5AF551E3, name + U16(4), ID(0), [&] { EXPECT_FALSE(database->get_ClientInfo(4)); }},
                   {0x5AF551E3, name + U16(1), id, [&] { client = database->get_ClientInfo(1); }},
                   {0xD5E8C8C1, id, Str("tcp"), [&] { EXPECT_EQ(client->get_ConnectionType(), "tcp"); }},
                   {0xBC2F1827, id, Str("10.0.0.1"), [&] { EXPECT_EQ(client->get_Address(), "10.0.0.1"); }},
                   {0x1BAB95C7, id, Str("ann"), [&] { EXPECT_EQ(client->get_Login(), "ann"); }},
                   {0x391CFD73, id, U16(50000), [&] { EXPECT_EQ(client->get_Port(), 50000); }},
                   {0xC51CDA74, id, I32(7), [&] { EXPECT_EQ(client->get_CursorCount(), 7); }},
                   {0x71D04CF4, id, U64(1ULL << 40), [&] { EXPECT_EQ(client->get_LastActivityTime(), 1ULL << 40); }},
                   {0xD467A14C, id, U64(8), [&] { EXPECT_EQ(client->get_LoginTime(), 8U); }},
               });

    EXPECT_FALSE(FindProxy(*connection, kID));
    database = nullptr;
    client = nullptr;
    EXPECT_TRUE(server.Released().empty());
}

TEST_F(Administration, RestartAndShutdownCloseWithoutAReplyAndTheFactoryOpensAgain) {
    server.Expect(kID, 0x73E9BE07, I16(2) + U32(30));
    admin->Restart(EShutdownType{2}, 30);
    EXPECT_FALSE(connection->get_IsConnected());

    admin = yclient::CreateServer(connection);
    server.Expect(kID, 0x342C265F, I16(1) + U32(0));
    server.Expect(kID, 2);
    EXPECT_FALSE(admin->Shutdown(EShutdownType{1}, 0));
    EXPECT_TRUE(server.AwaitScript());
    EXPECT_NE(ErrorOf([&] { admin->get_UserCount(); }), 0U);
}

TEST_F(Administration, IsNoSqlDatabaseThoughItHasTheSameInterfaceID) {
    EXPECT_EQ(admin->QueryInterface(1905), admin.get());
    EXPECT_FALSE(interface_cast<I_SqlDatabase>(admin));
    EXPECT_TRUE(interface_cast<I_ForeignPlugin>(admin));
    EXPECT_EQ(ErrorOf<xFeatureError>([] { yclient::CreateServer(nullptr); }), 0x0A503U);
}

} // namespace
