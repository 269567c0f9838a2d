#include "core/proxy.h"
#include "tests/support/connected_test.h"

#include <future>

using namespace zem;
using namespace peer;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kCenterID = 0xCE;

class Notifications : public ConnectedTest {
protected:
    Notifications() { Reopen(); }

    /// Opens the connection again, with the channel's port announced in the start-up reply.
    void Reopen() {
        connection->Close();
        connection->UseNotifications();
        server.ExpectAny(1).Reply(U16(channel.Port()));
        channel.Expect(server.ConnectionID(), 19).InVersion(886).Reply();
        server.Expect(server.ConnectionID(), 18).Created(kCenterID);
        connection->Open();
        server.AwaitScript();
    }

    static std::string Posted(std::string const& message) {
        return Encode(84, One(Str("news") + Str(message) + I16(-2)), 886, false);
    }

    ScriptedPeer channel{{.greeting = ""}};
    smart_ptr<NotificationQueue> queue = connection->GetNotificationQueue();
};

TEST_F(Notifications, CenterOperations) {
    smart_ptr<I_NotificationCenter> const center = connection->GetNotificationCenter();
    Params const two = ListOf({Str("a"), Str16(u"b")});
    Check(kCenterID, {
                         {0x422334D1, {}, two, [&] { EXPECT_EQ(center->GetChannels()->get_ItemAt(2), "b"); }},
                         {0x79148C1A, {}, two, [&] { EXPECT_EQ(center->GetSystemChannels()->get_Count(), 2U); }},
                         {0x7F328548, {}, U32(0), [&] { EXPECT_EQ(center->GetSubscribedChannels()->get_Count(), 0U); }},
                         {0x980C3353, Str("a"), {}, [&] { center->Subscribe("a"); }},
                         {0xB315A491, Str("a"), {}, [&] { center->UnSubscribe("a"); }},
                         {0x25BAAC4E, {}, {}, [&] { center->UnSubscribeAll(); }},
                         {0xA6842312,
                          Str("a") + Str("hi") + I16(2),
                          {},
                          [&] { center->Notify("a", "hi", ENotificationPriority{2}); }},
                     });
}

TEST_F(Notifications, ArriveInOrderWhileOtherThreadsCompress) {
    constexpr int kCount = 300;
    std::string const padding(3000, 'x');
    for (int i = 0; i < kCount; ++i)
        server.ExpectAny(0x980C3353).SendBytes(Frame(Encode(kAccepted, {}, 886, false)));
    auto requests = std::async(std::launch::async, [&] {
        for (int i = 0; i < kCount; ++i)
            connection->GetNotificationCenter()->Subscribe(padding);
    });
    for (int i = 0; i < kCount; ++i)
        channel.SendBytes(i % 2 ? Frame(Posted(std::to_string(i))) : Posted(std::to_string(i)));

    for (int i = 0; i < kCount; ++i) {
        smart_ptr<Notification> const notification = queue->WaitForNotification(10s);
        ASSERT_TRUE(notification);
        EXPECT_EQ(notification->get_Message(), std::to_string(i));
        EXPECT_EQ(notification->get_Channel(), "news");
        EXPECT_EQ(notification->get_Priority(), ENotificationPriority{-2});
    }
    requests.get();
    EXPECT_FALSE(queue->WaitForNotification(1ms));
}

/// The failure that a wait throws in place of a notification; its first text, or "none".
std::string FailureOf(NotificationQueue& queue, std::chrono::milliseconds timeout = 10s) {
    try {
        queue.WaitForNotification(timeout);
    } catch (xConnectionError const& failure) {
        EXPECT_EQ(failure.get_ErrorCode(), 0x82000U);
        EXPECT_NE(failure.get_Text(2), "") << "the reason";
        return failure.get_Text(1).toUTF8();
    }
    return "none";
}

constexpr char const* kDropped = "A malformed notification was dropped.";
constexpr char const* kFailed = "The notification connection has failed; no more notifications will arrive.";

TEST_F(Notifications, ABadPacketIsReportedAtTheNextWaitAndOnlyBrokenFramingEndsTheListener) {
    struct Case {
        std::string bad;
        char const* report;
    };
    std::string badFrame = Frame(Posted("lost"));
    badFrame[7] ^= 1; // Its length.
    for (auto const& [bad, report] : {Case{Encode(84, Str("cut"), 886, false), kDropped},
                                      {Encode(84, One(Str("news") + I32(-5)), 886, false), kDropped},
                                      {Encode(84, One(Str("news") + Str("m")), 886, false), kDropped},
                                      {Encode(79, {}, 886, false), kFailed},
                                      {std::string("garbage"), kFailed},
                                      {badFrame, kFailed}}) {
        channel.SendBytes(Posted("before") + bad + Posted("after"));
        smart_ptr<Notification> const notification = queue->WaitForNotification(10s);
        ASSERT_TRUE(notification);
        EXPECT_EQ(notification->get_Message(), "before");
        EXPECT_EQ(FailureOf(*queue), report);
        if (report == kDropped) {
            EXPECT_EQ(queue->WaitForNotification(10s)->get_Message(), "after");
        }
        EXPECT_FALSE(queue->WaitForNotification(50ms));
        EXPECT_TRUE(connection->get_IsConnected());
        Reopen();
    }
}

TEST_F(Notifications, AWaitIsEndedByTheFailureAndAClosingConnectionReportsNone) {
    auto waiting = std::async(std::launch::async, [&] { return FailureOf(*queue, 60s); });
    std::this_thread::sleep_for(50ms);
    channel.SendBytes("garbage");
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), kFailed);

    Reopen();
    connection->Close();
    EXPECT_EQ(FailureOf(*queue, 50ms), "none");
}

TEST_F(Notifications, OneOverTheReplyCeilingEndsTheListenerWithThatReason) {
    connection->put_MaxReplySize(1000);
    Reopen();
    for (std::string const& tooLong : {Posted(std::string(2000, 'x')), Frame(Posted(std::string(2000, 'y')))}) {
        channel.SendBytes(tooLong + Posted("after"));
        try {
            queue->WaitForNotification(10s);
            ADD_FAILURE() << "nothing was reported";
        } catch (xConnectionError const& failure) {
            EXPECT_EQ(failure.get_Text(1), kFailed);
            EXPECT_NE(failure.get_Text(2).toUTF8().find("(put_MaxReplySize)"), std::string::npos);
        }
        EXPECT_FALSE(queue->WaitForNotification(50ms));
        Reopen();
    }
}

TEST_F(Notifications, AFullQueueDropsTheOldestAndCountsThem) {
    EXPECT_EQ(queue->get_MaxCount(), 10000U);
    queue->put_MaxCount(10);
    for (int i = 0; i < 30; ++i)
        channel.SendBytes(Posted(std::to_string(i)));
    for (int wait = 0; wait < 1000 && queue->get_DroppedCount() < 20; ++wait)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(queue->get_DroppedCount(), 20U);
    for (int i = 20; i < 30; ++i)
        EXPECT_EQ(queue->WaitForNotification(10s)->get_Message(), std::to_string(i));
    EXPECT_FALSE(queue->WaitForNotification(1ms));
}

TEST(NotificationQueue, KeepsFailuresInLineAndHoldsAtMostItsBound) {
    NotificationQueue queue(20);
    std::vector<smart_ptr<Notification>> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(make_smart<Notification>());
    auto const failure = [](char const* text) { return xConnectionError(0x82000, text, "reason"); };

    queue.AddNotification(made[0]);
    queue.AddFailure(failure("first"));
    queue.AddFailure(failure("second")); // Replaces the first.
    queue.AddNotification(made[1]);
    EXPECT_EQ(queue.WaitForNotification(0ms), made[0]);
    EXPECT_EQ(FailureOf(queue, 0ms), "second");
    EXPECT_EQ(queue.WaitForNotification(0ms), made[1]);
    EXPECT_FALSE(queue.WaitForNotification(0ms));

    for (smart_ptr<Notification> const& notification : made)
        queue.AddNotification(notification);
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { queue.put_MaxCount(0); }), 0x0A501U);
    queue.put_MaxCount(3);
    EXPECT_EQ(queue.get_DroppedCount(), 2U);
    queue.AddFailure(failure("third"));
    EXPECT_EQ(queue.get_DroppedCount(), 3U);
    EXPECT_EQ(queue.WaitForNotification(0ms), made[3]);
    EXPECT_EQ(queue.WaitForNotification(0ms), made[4]);
    EXPECT_EQ(FailureOf(queue, 0ms), "third");
    EXPECT_FALSE(queue.WaitForNotification(0ms));
}

TEST_F(Notifications, CloseTellsBothEndsAndRetiresTheCenter) {
    smart_ptr<I_NotificationCenter> const old = connection->GetNotificationCenter();
    server.Expect(server.ConnectionID(), 2);
    channel.Expect(server.ConnectionID(), 2).InVersion(886);
    Reopen();

    EXPECT_EQ(ErrorOf<xConnectionError>([&] { old->UnSubscribeAll(); }), 0x8250BU);
    server.Expect(kCenterID, 0x25BAAC4E).Reply();
    connection->GetNotificationCenter()->UnSubscribeAll();
    channel.SendBytes(Posted("again"));
    EXPECT_TRUE(queue->WaitForNotification(10s));
}

TEST_F(Notifications, CloseReturnsWhileTheListenerWaitsForTheLock) {
    std::scoped_lock const first(GetLock(*connection));
    std::scoped_lock const second(GetLock(*connection));
    channel.SendBytes(Posted("stuck"));
    EXPECT_FALSE(queue->WaitForNotification(50ms));
    connection->Close();
    EXPECT_EQ(GetLock(*connection).get_RecursionCount(), 2U);
}

TEST_F(Notifications, TheLastReleaseReturnsWhateverTheListenerIsDoing) {
    for (bool const isBusy : {false, true})
        for (bool const isLocked : {false, true}) {
            smart_ptr<I_NotificationCenter> const center = connection->GetNotificationCenter();
            for (int i = 0; isBusy && i < 500; ++i)
                channel.SendBytes(Posted("flood"));
            if (isLocked)
                connection->get_Lock()->lock();
            EXPECT_EQ(connection.detach()->Release(), 0U);
            EXPECT_EQ(ErrorOf([&] { center->Subscribe("a"); }), 0x8250BU);

            connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
            Reopen();
        }
}

TEST_F(Notifications, TwoFactoriesThatFindItLostOpenItOnce) {
    struct Made final : Proxy<Faces<>, YC_Connectable_Imp> {
        explicit Made(smart_ptr<I_Connection> const& connection) { OpenAndPutConnection(connection); }
    };
    // The second waits for the lock, and gets its chance while the first one's closing waits for the listener.
    std::promise<void> isAsking;
    server.ExpectAny(3)
        .Then([&](peer::Packet const&) {
            isAsking.set_value();
            std::this_thread::sleep_for(50ms);
        })
        .HangUp();
    auto const logIns = [&] { return std::ranges::count(server.Commands(), 1U); };
    auto const before = logIns();
    auto second = std::async(std::launch::async, [&] {
        isAsking.get_future().wait();
        make_smart<Made>(connection);
    });
    make_smart<Made>(connection);
    second.get();
    EXPECT_EQ(logIns(), before + 1);
}

/// Accepts every request of one client after another. As a channel it then posts until the client has gone.
void Oblige(Listener const& listener, std::string const& greeting, std::uint16_t announcedPort,
            std::string const& posted) {
    for (int descriptor = listener.Accept(); descriptor >= 0; descriptor = listener.Accept()) {
        Socket client(descriptor);
        client.Write(greeting);
        while (std::optional<peer::Packet> const request = ReadPacket(client, false)) {
            client.Write(Encode(kAccepted, U16(request->command == 16 ? 886 : announcedPort), 886, false, kCenterID));
            for (int i = 0; request->command == 19 && i < 100 && client.Write(posted);)
                ++i;
        }
    }
}

TEST_F(Notifications, ThreadsMayOpenUseCloseAndReleaseOneConnectionAtOnce) {
    Listener const requests;
    Listener const posts;
    std::jthread const requestServer(Oblige, std::cref(requests), U32(7).narrow, posts.Port(), "");
    std::jthread const postServer(Oblige, std::cref(posts), "", 0, Posted("news"));

    auto const churn = [](smart_ptr<I_Connection> const& shared, int start) {
        for (int turn = start; turn < start + 40; ++turn) {
            unsigned int const error = ErrorOf([&] {
                switch (turn % 5) {
                case 0: shared->Close(turn % 2 == 0); break;
                case 1: shared->GetNotificationCenter()->UnSubscribeAll(); break;
                case 2: interface_cast<ysql::I_SqlConnection>(shared)->get_SqliteDatabaseCount(); break;
                case 3: shared->get_IsConnected(); break;
                default: EXPECT_EQ(shared->Open(), 7U);
                }
            });
            // Only a request can fail, because the connection was closed before it; and an opening, because it was
            // closed while it waited.
            bool const isRequest = turn % 5 == 1 || turn % 5 == 2;
            bool const isOpening = turn % 5 == 4;
            EXPECT_TRUE(error == 0 || (isRequest && (error == 0x8250B || error == 0x6050B)) ||
                        (isOpening && error == 0x8250B))
                << std::hex << error;
        }
        shared->Close(false); // Or its SQL object would keep it.
        for (int tries = 0; tries < 100 && ErrorOf([&] { shared->Open(); }) == 0x8250B; ++tries) {
        }
    };
    for (int round = 0; round < 10; ++round) {
        auto shared = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, requests.Port());
        shared->UseNotifications();
        std::vector<std::jthread> threads;
        for (int start = 0; start < 4; ++start)
            threads.emplace_back(churn, shared, start);
        shared = nullptr; // The last thread to finish releases it, open and listening.
    }
    requests.ShutDown();
    posts.ShutDown();
}

TEST(NotificationPort, OneThatHangsUpIsNotTriedAgainInPlaceOfTheServers) {
    ScriptedPeer server;
    ScriptedPeer broken({.greeting = ""});
    server.ExpectAny(1).Reply(U16(broken.Port()));
    broken.ExpectAny(19).HangUp();
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    connection->UseNotifications();
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0x60508U);
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0U) << "this time the server announces no port";
}

TEST(NotificationPort, OneThatFailsIsNamedAndClosesTheConnection) {
    ScriptedPeer server({.notificationPort = 1});
    ScriptedPeer refusing({.greeting = ""});
    refusing.ExpectAny(19).Fail(1, "no");
    DeadPort const dead;
    for (unsigned short const port : {dead.Port(), refusing.Port()}) {
        auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
        connection->UseNotifications();
        connection->ForceUseNotificationPort(port);
        EXPECT_EQ(ErrorOf<xConnectionError>([&] { connection->Open(); }), 0x82000U);
        EXPECT_EQ(connection->get_ErrorDescription(),
                  "Cannot connect to the notification port " + std::to_string(port) + ". \n");
        EXPECT_EQ(connection->get_ID(), 0U);
    }
}

TEST(NotificationPort, TheSwitchIsIgnoredOnAnOpenConnection) {
    DeadPort const dead;
    ScriptedPeer server({.notificationPort = dead.Port()});
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    connection->Open();
    connection->UseNotifications();
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0U) << "it would fail on the dead port";
}

} // namespace
