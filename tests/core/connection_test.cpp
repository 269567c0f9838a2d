#include "core/proxy.h"
#include "tests/support/connected_test.h"

#include <yshared/string_factory.h>

#include <clocale>
#include <future>

using namespace zem;
using namespace peer;

namespace {

constexpr Command<ULong(ULong)> kEcho{0xEC40};

class Thing final : public Proxy<Faces<>, YC_Connectable_Imp> {
public:
    void Create() { CreateRemoteObject(Command<void()>{13}); }
};

using Connection = ConnectedTest;

TEST_F(Connection, AnErrorReplyThrowsAndLeavesItUsable) {
    auto const thing = MakeProxy<Thing>(5, connection);
    server.Expect(5, 0xEC40, U32(1)).Answer(87, I32(-2) + Str16(u"Kein Zugriff für dich"));
    try {
        thing->Call(kEcho, 1);
        FAIL();
    } catch (xConnectionError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), 0xFFFFFFFE);
        EXPECT_EQ(error.get_Text(), "Kein Zugriff für dich");
    }
    server.Expect(5, 0xEC40, U32(2)).Answer(87);
    EXPECT_EQ(ErrorOf([&] { thing->Call(kEcho, 2); }), 0x82515U);

    server.Expect(5, 0xEC40, U32(3)).Reply(U32(3));
    EXPECT_EQ(thing->Call(kEcho, 3), 3U);
    EXPECT_EQ(connection->get_Lock()->get_RecursionCount(), 0U);
}

TEST_F(Connection, KeepAliveClosesItWhenThePeerHasGone) {
    server.Expect(server.ConnectionID(), 3).InVersion(768).Answer(1);
    EXPECT_TRUE(connection->get_IsConnected());
    server.ExpectAny(3).HangUp();
    EXPECT_FALSE(connection->get_IsConnected());
    EXPECT_EQ(connection->get_ID(), 0U);
    EXPECT_FALSE(connection->get_IsConnected());
}

TEST_F(Connection, ProxiesOfAClosedOpeningNeverReachTheNextOne) {
    auto const thing = MakeProxy<Thing>(5, connection);
    connection->Close();
    connection->Close();
    EXPECT_FALSE(FindProxy(*connection, 5));
    EXPECT_EQ(ErrorOf([&] { MakeProxy<Thing>(6, connection)->Call(kEcho, 1); }), 0x8250BU);

    connection->Open(); // The new socket may well have the old one's number.
    EXPECT_EQ(ErrorOf([&] { thing->Call(kEcho, 1); }), 0x6050BU);
    EXPECT_TRUE(connection->get_IsConnected());
    EXPECT_EQ(server.Commands(), (std::vector<std::uint32_t>{16, 1, 2, 16, 1, 3}));
}

TEST_F(Connection, ACreatingCommandTakesAnyReplyButAnError) {
    auto const thing = make_smart<Thing>();
    thing->put_Connection(connection);
    auto const create = [&](std::uint32_t code, Params const& params, std::uint64_t id) {
        server.Expect(server.ConnectionID(), 13).Answer(code, params, id);
        return ErrorOf<xConnectionError>([&] { thing->Create(); });
    };
    EXPECT_EQ(create(kAccepted, {}, 0), 0x82515U);
    EXPECT_EQ(create(kFailed, Error(0x123, "no"), 9), 0x123U);
    EXPECT_EQ(thing->get_RemoteID(), 0U);
    EXPECT_EQ(create(13, {}, 9), 0U);
    EXPECT_EQ(thing->get_RemoteID(), 9U);
}

TEST_F(Connection, TheRegistryKeepsTheFirstLiveProxyOfAnID) {
    auto first = MakeProxy<Thing>(5, connection);
    MakeProxy<Thing>(5, connection);
    auto const local = MakeProxy<Thing>(0, connection);
    EXPECT_EQ(FindProxy(*connection, 5), first);
    EXPECT_FALSE(FindProxy(*connection, 0));

    first = nullptr;
    EXPECT_FALSE(FindProxy(*connection, 5));
}

TEST_F(Connection, TheRegistryNeverHandsOutADyingProxy) {
    smart_ptr<StubRegistry> const registry = GetClientStubRegistry(*connection);
    std::atomic<bool> isDone = false;
    std::thread finder([&] {
        while (!isDone) {
            smart_ptr<I_Connectable> const found = registry->Find(5);
            EXPECT_TRUE(!found || found->get_Connection() == connection);
        }
    });
    for (int i = 0; i < 20'000; ++i)
        MakeProxy<Thing>(5, connection);
    isDone = true;
    finder.join();
}

TEST_F(Connection, TheUnlockGuardGivesUpEveryLevelAndTakesThemBack) {
    Thread_Mutex_Recursive_Posix& lock = GetLock(*connection);
    std::scoped_lock const first(lock);
    std::scoped_lock const second(lock);
    {
        StYClientUnlockGuard guard(lock);
        guard.ReleaseAll();
        EXPECT_TRUE(std::async(std::launch::async, [&] { return connection->get_IsConnected(); }).get());
    }
    EXPECT_EQ(lock.get_RecursionCount(), 2U);
}

TEST_F(Connection, APlugInHearsOfItsProxysEnd) {
    auto plugin = interface_cast<I_ForeignPlugin>(MakeProxy<Thing>(5, connection));
    bool isFinalized = false;
    void* backReference = plugin.get();
    plugin->put_Xtra(&isFinalized);
    plugin->put_BackRef(&backReference);
    plugin->put_Finalize([](I_ForeignPlugin* dying) { *static_cast<bool*>(dying->get_Xtra()) = true; });
    plugin = nullptr;
    EXPECT_TRUE(isFinalized);
    EXPECT_EQ(backReference, nullptr);
}

TEST(ConnectionSettings, OnlyUTF16IsNotSingleByte) {
    for (auto const& [encoding, isSingleByte] : {std::pair<char const*, bool>{nullptr, true},
                                                 {"UTF-8", true},
                                                 {"UTF-16LE", true},
                                                 {"utf-16", false},
                                                 {"UTF16", false}})
        EXPECT_EQ(yclient::CreateConnection("host", "", "", encoding)->get_IsSingleByte(), isSingleByte);
}

TEST(StartUp, CallsNestAndAStrayShutDownIsIgnored) {
    yclient::YestraShutDownC();
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(yclient::YestraInitC(), 1);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(yclient::YestraInitC(), 2);
    String const survivor = "made while started";

    yclient::YestraShutDownC();
    EXPECT_EQ(String::sFactory, GetStringFactoryClient());
    yclient::YestraShutDownC();
    EXPECT_EQ(String::sFactory, nullptr);
    EXPECT_EQ(String(survivor), u"made while started");

    EXPECT_EQ(yclient::YestraInitC(), 1);
    EXPECT_EQ(String::sFactory, GetStringFactoryClient());
    yclient::YestraShutDownC();
}

} // namespace
