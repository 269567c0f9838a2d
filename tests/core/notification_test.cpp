/*
 * Checks how notifications get from a server to an application. A listener reads them from a
 * second connection, the channel, and fills a queue. WaitForNotification takes them out in order,
 * returns null when the time is up, or throws the reason why nothing arrives. The fixture scripts
 * two peers, one for requests and one for the channel; a case sends bytes down the channel and
 * looks at what the queue gives back. Asking for notifications takes effect at the next opening,
 * so Reopen closes, scripts the whole start-up and opens again. Other cases cover locks, threads,
 * the last release and notification ports that fail.
 */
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
    // Members are initialised before this body runs, so the channel already exists when Reopen
    // announces its port. The queue is fetched before the first opening with notifications and
    // goes on serving after later ones.
    Notifications() { Reopen(); }

    /// Opens the connection again, with the channel's port announced in the start-up reply.
    void Reopen() {
        // Closing has to come first, since UseNotifications is ignored on an open connection.
        connection->Close();
        connection->UseNotifications();
        // The replies are scripted before Open because Open needs them: command 1 brings the port,
        // command 19 presents the connection's ID on the channel, and command 18 creates the
        // centre.
        server.ExpectAny(1).Reply(U16(channel.Port()));
        channel.Expect(server.ConnectionID(), 19).InVersion(886).Reply();
        server.Expect(server.ConnectionID(), 18).Created(kCenterID);
        connection->Open();
        server.AwaitScript();
    }

    // One plain packet with command 84 that lists a single notification: channel "news", the
    // message, and priority -2, which the reading side checks.
    static std::string Posted(std::string const& message) {
        return Encode(84, One(Str("news") + Str(message) + I16(-2)), 886, false);
    }

    ScriptedPeer channel{{.greeting = ""}};
    smart_ptr<NotificationQueue> queue = connection->GetNotificationQueue();
};

TEST_F(Notifications, CenterOperations) {
    smart_ptr<I_NotificationCenter> const center = connection->GetNotificationCenter();
    // The list mixes an 8-bit and a 16-bit string, so a reader has to cope with both. Items are
    // counted from 1, which makes "b" item 2.
    Params const two = ListOf({Str("a"), Str16(u"b")});
    // Each row holds the command, the parameters expected in the request, the parameters of the
    // reply, and the call that has to produce that request.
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
    // At 3000 characters the request passes the 1024 bytes up to which requests go out plain, so
    // each Subscribe compresses its request.
    std::string const padding(3000, 'x');
    // The replies are compressed frames too and are scripted before the thread starts. The
    // requesting thread therefore decompresses while the listener does the same.
    for (int i = 0; i < kCount; ++i)
        server.ExpectAny(0x980C3353).SendBytes(Frame(Encode(kAccepted, {}, 886, false)));
    auto requests = std::async(std::launch::async, [&] {
        for (int i = 0; i < kCount; ++i)
            connection->GetNotificationCenter()->Subscribe(padding);
    });
    // Odd numbers travel as compressed frames and even ones as plain packets, so the listener
    // switches form at each packet and must still keep the order.
    for (int i = 0; i < kCount; ++i)
        channel.SendBytes(i % 2 ? Frame(Posted(std::to_string(i))) : Posted(std::to_string(i)));

    for (int i = 0; i < kCount; ++i) {
        smart_ptr<Notification> const notification = queue->WaitForNotification(10s);
        ASSERT_TRUE(notification);
        EXPECT_EQ(notification->get_Message(), std::to_string(i));
        EXPECT_EQ(notification->get_Channel(), "news");
        EXPECT_EQ(notification->get_Priority(), ENotificationPriority{-2});
    }
    // This rethrows whatever a Subscribe threw in the other thread, which would otherwise go
    // unnoticed.
    requests.get();
    EXPECT_FALSE(queue->WaitForNotification(1ms));
}

/// What a wait throws in place of a notification, or "none".
std::string FailureOf(NotificationQueue& queue, std::chrono::milliseconds timeout = 10s) {
    // If a notification does arrive, this wait takes it off the queue and discards it.
    return test::WhatOf<xConnectionError>([&] { queue.WaitForNotification(timeout); });
}

// These are compared as beginnings: the first two are followed by the cause, while the one for a
// closed connection is the whole text.
constexpr char const* kDropped = "error 0x82000: A malformed notification was dropped: ";
constexpr char const* kFailed = "error 0x82516: The notification connection has failed, so no more notifications will "
                                "arrive until the connection is opened again: ";
constexpr char const* kClosed =
    "error 0x8250B: The connection is closed, so no notifications will arrive until it is opened again";

/// Waits that must each throw at once what begins with `report`, as a consumer that goes on waiting sees them.
void ExpectEveryWaitToSay(NotificationQueue& queue, std::string_view report) {
    // Each wait would allow 30 seconds, but all five together must take less than one. The text
    // after << is evaluated only when the check fails, so it costs no extra wait in a good run.
    auto const start = std::chrono::steady_clock::now();
    for (int wait = 0; wait < 5; ++wait)
        EXPECT_TRUE(FailureOf(queue, 30s).starts_with(report)) << FailureOf(queue, 0ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(Notifications, ABadPacketIsReportedAtTheNextWaitAndOnlyBrokenFramingEndsTheListener) {
    struct Case {
        std::string bad;
        char const* report;
    };
    // Byte 7 is the lowest byte of the big-endian length at offsets 4 to 7, so flipping its last
    // bit makes the length wrong by one.
    std::string badFrame = Frame(Posted("lost"));
    badFrame[7] ^= 1; // Its length.
    // The first three packets are framed well but cannot be read as notifications: no proper list,
    // a negative text length, and a missing priority. They cost only themselves. The other three
    // have a reply code that is no notification, no packet start, or a wrong length, and they end
    // the listener.
    for (auto const& [bad, report] : {Case{Encode(84, Str("cut"), 886, false), kDropped},
                                      {Encode(84, One(Str("news") + I32(-5)), 886, false), kDropped},
                                      {Encode(84, One(Str("news") + Str("m")), 886, false), kDropped},
                                      {Encode(79, {}, 886, false), kFailed},
                                      {std::string("garbage"), kFailed},
                                      {badFrame, kFailed}}) {
        // All three go out in one piece, so the bad packet lies between two good ones. The one
        // before it must still be delivered first.
        channel.SendBytes(Posted("before") + bad + Posted("after"));
        smart_ptr<Notification> const notification = queue->WaitForNotification(10s);
        ASSERT_TRUE(notification);
        EXPECT_EQ(notification->get_Message(), "before");
        EXPECT_TRUE(FailureOf(*queue).starts_with(report)) << FailureOf(*queue, 0ms);
        // This compares addresses, not text. It works because each row holds the pointer of the
        // constant itself; a row with a literal of its own would not be sure to match.
        if (report == kDropped) {
            EXPECT_EQ(queue->WaitForNotification(10s)->get_Message(), "after");
            EXPECT_FALSE(queue->WaitForNotification(50ms));
        } else {
            // The packet sent after the bad one does not show up here: the listener has ended, so
            // the waits repeat the failure.
            ExpectEveryWaitToSay(*queue, report);
        }
        // The failure concerns the channel alone; the connection for requests stays open until
        // Reopen closes it.
        EXPECT_TRUE(connection->get_IsConnected());
        Reopen();
        EXPECT_FALSE(queue->WaitForNotification(50ms)) << "it listens again";
    }
}

TEST_F(Notifications, AFailureNamesItsCauseInOneSentence) {
    channel.SendBytes("garbage");
    try {
        queue->WaitForNotification(10s);
        // Reached when the wait times out and returns null instead of throwing.
        ADD_FAILURE() << "nothing was reported";
    } catch (xConnectionError const& failure) {
        EXPECT_STREQ(failure.what(), "error 0x82516: The notification connection has failed, so no more notifications "
                                     "will arrive until the connection is opened again: the server's reply makes no "
                                     "sense (error 0x82515)");
        // Texts are counted from 1: the outcome comes first and its cause second. The advice about
        // opening again appears in what() but not in the first text.
        EXPECT_EQ(failure.get_Text(1), "The notification connection has failed");
        EXPECT_EQ(failure.get_Text(2), "the server's reply makes no sense");
    }
}

TEST_F(Notifications, AfterTheListenerHasEndedEveryWaitSaysSoAtOnceUntilTheConnectionIsOpenedAgain) {
    // This wait starts before the failure, with a limit far beyond the 10 seconds allowed below,
    // so it can pass only if the failure wakes it.
    auto waiting = std::async(std::launch::async, [&] { return FailureOf(*queue, 60s); });
    std::this_thread::sleep_for(50ms);
    channel.SendBytes(Encode(79, {}, 886, false));
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), kFailed + std::string("the server's reply makes no sense: A packet with reply code 79 "
                                                   "is not a notification (error 0x82515)"));

    // A consumer that waits on and on learns of the end each time, also once the connection has been closed.
    ExpectEveryWaitToSay(*queue, kFailed);
    // Closing replaces the reason: from here the waits say that the connection is closed, no
    // longer that the channel failed.
    connection->Close();
    ExpectEveryWaitToSay(*queue, kClosed);
    Reopen();
    EXPECT_FALSE(queue->WaitForNotification(50ms));

    // A failure that nobody has seen outlives the closing, and even the next opening.
    channel.SendBytes("garbage");
    // Looks at the count, up to 1000 times 10 ms, because a wait would take the failure off the
    // queue, and the case needs one that nobody has seen.
    for (int wait = 0; wait < 1000 && queue->get_Count() == 0; ++wait)
        std::this_thread::sleep_for(10ms);
    Reopen();
    // The failure kept from the previous opening is handed out once. The next wait finds the new
    // listener at work and simply times out.
    EXPECT_TRUE(FailureOf(*queue, 0ms).starts_with(kFailed));
    EXPECT_FALSE(queue->WaitForNotification(50ms));
}

TEST_F(Notifications, AWaitThatCloseInterruptsWakesAtOnceAndSaysSo) {
    // With false the peers are told nothing. With true, command 2 goes to both of them before the
    // connections end, and the waiting thread must wake as fast.
    for (bool const sendClose : {false, true}) {
        auto waiting = std::async(std::launch::async, [&] { return FailureOf(*queue, 60s); });
        // Gives the other thread time to enter its wait, so that Close interrupts it rather than
        // coming first.
        std::this_thread::sleep_for(50ms);
        auto const start = std::chrono::steady_clock::now();
        if (sendClose) {
            server.Expect(server.ConnectionID(), 2);
            channel.Expect(server.ConnectionID(), 2).InVersion(886);
        }
        connection->Close(sendClose);
        ASSERT_EQ(waiting.wait_for(1s), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(waiting.get(), kClosed);
        ExpectEveryWaitToSay(*queue, kClosed);
        Reopen();
    }
}

// A queue can be had before the connection is opened, and its reason follows the state: closed,
// then open without notifications, then closed again.
TEST(NotificationQueue, OfAConnectionThatDoesNotListenSaysWhy) {
    ScriptedPeer server;
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    smart_ptr<NotificationQueue> const queue = connection->GetNotificationQueue();
    ExpectEveryWaitToSay(*queue, kClosed);
    connection->Open();
    ExpectEveryWaitToSay(*queue, "error 0x82516: This opening of the connection receives no notifications: call "
                                 "UseNotifications() before Open()");
    connection->Close();
    ExpectEveryWaitToSay(*queue, kClosed);
}

TEST_F(Notifications, OneOverTheReplyCeilingEndsTheListenerWithThatReason) {
    // The ceiling is put once and outlasts each Reopen, as the second round depends on it.
    connection->put_MaxReplySize(1000);
    Reopen();
    // The second text is 2000 equal characters and shrinks to far less than 1000 bytes as a frame.
    // It is refused for the plain length that it claims, not for its size on the wire.
    for (std::string const& tooLong : {Posted(std::string(2000, 'x')), Frame(Posted(std::string(2000, 'y')))}) {
        channel.SendBytes(tooLong + Posted("after"));
        std::string const report = FailureOf(*queue);
        EXPECT_TRUE(report.starts_with(kFailed)) << report;
        EXPECT_NE(report.find("(put_MaxReplySize)"), std::string::npos) << report;
        ExpectEveryWaitToSay(*queue, kFailed);
        Reopen();
    }
}

/// Waits until the listener has queued or dropped this many.
void AwaitArrival(NotificationQueue& queue, unsigned long long count) {
    // An arrival either stays in the queue or pushes something out, so the sum grows by one each
    // time. Nobody may take from the queue meanwhile, or the sum falls short. It gives up after
    // 3000 times 10 ms.
    for (int wait = 0; wait < 3000 && queue.get_Count() + queue.get_DroppedCount() < count; ++wait)
        std::this_thread::sleep_for(10ms);
    // A fatal check in a helper leaves only the helper; the caller carries on with its next
    // statement.
    ASSERT_EQ(queue.get_Count() + queue.get_DroppedCount(), count);
}

TEST_F(Notifications, AFullQueueDropsTheOldestAndCountsThem) {
    EXPECT_EQ(queue->get_MaxCount(), 10000U);
    EXPECT_EQ(queue->get_MaxBytes(), 64U << 20);
    struct Case {
        unsigned long maxCount;
        unsigned long long maxBytes;
        std::size_t length;
        unsigned long leastKept;
        unsigned long mostKept;
    };
    // Each is charged what it holds: more than its text, but not much more.
    for (auto const& [maxCount, maxBytes, length, leastKept, mostKept] :
         {Case{10, 64 << 20, 10, 10, 10}, Case{10000, 20000, 2000, 7, 9}, Case{10000, 1000, 5000, 1, 1}}) {
        queue->put_MaxCount(maxCount);
        queue->put_MaxBytes(maxBytes);
        // The count of dropped ones runs on from case to case, so each case measures from where it
        // starts.
        unsigned long long const dropped = queue->get_DroppedCount();
        constexpr int kSent = 30;
        for (int i = 0; i < kSent; ++i)
            channel.SendBytes(Posted(std::to_string(i) + std::string(length, ' ')));
        AwaitArrival(*queue, dropped + kSent);
        unsigned long const kept = queue->get_Count();
        EXPECT_GE(kept, leastKept);
        EXPECT_LE(kept, mostKept);
        // Those kept must be the newest, in order: with 10 kept, the numbers 20 to 29. Taking them
        // also empties the queue for the next case.
        for (unsigned long i = kSent - kept; i < kSent; ++i)
            EXPECT_EQ(queue->WaitForNotification(10s)->get_Message().toUTF8(),
                      std::to_string(i) + std::string(length, ' '));
        EXPECT_FALSE(queue->WaitForNotification(1ms));
    }
}

TEST_F(Notifications, AFailureAmongTenThousandAndThreeReachesTheApplication) {
    // With the failure that makes 10003 entries for the 10000 places allowed by default.
    constexpr int kGood = 10002;
    std::string all = Encode(84, Str("cut"), 886, false);
    for (int i = 0; i < kGood; ++i)
        all += Posted(std::to_string(i));
    channel.SendBytes(all);
    // The failure counts as an arrival too, hence the one on top.
    AwaitArrival(*queue, kGood + 1);

    // The failure stays, and the oldest notifications make room for the newest.
    EXPECT_TRUE(FailureOf(*queue).starts_with(kDropped));
    // Three had to go, and the failure was passed over although it was the oldest entry. So
    // notifications 0, 1 and 2 were dropped, and 3 to 10001 fill the other 9999 places.
    EXPECT_EQ(queue->get_DroppedCount(), 3U);
    for (int i = 3; i < kGood; ++i)
        ASSERT_EQ(queue->WaitForNotification(10s)->get_Message(), std::to_string(i));
    EXPECT_FALSE(queue->WaitForNotification(1ms));
}

TEST(NotificationQueue, KeepsFailuresInLineAndHoldsAtMostItsBound) {
    NotificationQueue queue(20);
    std::vector<smart_ptr<Notification>> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(make_smart<Notification>());
    auto const failure = [](char const* text, unsigned int code = 0x82000) { return xConnectionError(code, text); };
    // The wording that a wait gives to a failure with code 0x82000; code 0x82516 gets a different
    // introduction.
    auto const said = [](char const* text) { return "error 0x82000: Connection error: " + std::string(text); };

    queue.AddNotification(made[0]);
    queue.AddFailure(failure("first"));
    queue.AddFailure(failure("second")); // Replaces the first, which has the same code.
    queue.AddFailure(failure("other", 0x82516));
    queue.AddNotification(made[1]);
    // What is left is made[0], "second", "other" and made[1]. Failures keep their place among the
    // notifications, and those with different codes stay apart.
    EXPECT_EQ(queue.get_Count(), 4U);
    EXPECT_EQ(queue.WaitForNotification(0ms), made[0]);
    EXPECT_EQ(FailureOf(queue, 0ms), said("second"));
    EXPECT_EQ(FailureOf(queue, 0ms), "error 0x82516: No more notifications will arrive until the connection is opened "
                                     "again: other");
    EXPECT_EQ(queue.WaitForNotification(0ms), made[1]);
    EXPECT_FALSE(queue.WaitForNotification(0ms));

    for (smart_ptr<Notification> const& notification : made)
        queue.AddNotification(notification);
    // A bound of 0 is refused, and the queue keeps what it holds: the next bound still finds all
    // five.
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { queue.put_MaxCount(0); }), 0x0A501U);
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { queue.put_MaxBytes(0); }), 0x0A501U);
    // A lower bound applies at once to what is queued: made[0] and made[1] go, and made[2] to
    // made[4] remain.
    queue.put_MaxCount(3);
    EXPECT_EQ(queue.get_DroppedCount(), 2U);
    // Needs a place as well, so made[2] goes and the queue holds made[3], made[4] and "third".
    queue.AddFailure(failure("third"));
    EXPECT_EQ(queue.get_DroppedCount(), 3U);
    // Failures are never dropped: the notifications around them go, and two alike that meet are one.
    queue.AddNotification(made[0]);
    // Adding made[0] pushed out made[3], and this pushes out made[4]. "third" and "fourth" have
    // the same code but both stay, since made[0] lies between them.
    queue.AddFailure(failure("fourth"));
    EXPECT_EQ(queue.get_DroppedCount(), 5U);
    queue.AddNotification(made[1]);
    EXPECT_EQ(queue.get_DroppedCount(), 6U);
    // To make room for made[1], the made[0] between the two failures went. "third" and "fourth"
    // then met and became "fourth", which leaves two entries without counting the lost failure as
    // dropped.
    EXPECT_EQ(queue.get_Count(), 2U);
    EXPECT_EQ(FailureOf(queue, 0ms), said("fourth"));
    EXPECT_EQ(queue.WaitForNotification(0ms), made[1]);

    // Two failures with different codes may exceed the bound of 1. The notification that comes
    // after them is then itself the one dropped.
    queue.put_MaxCount(1);
    queue.AddFailure(failure("fifth"));
    queue.AddFailure(failure("sixth", 0x82516));
    queue.AddNotification(made[2]); // No room, since failures fill the queue.
    EXPECT_EQ(queue.get_DroppedCount(), 7U);
    EXPECT_EQ(FailureOf(queue, 0ms), said("fifth"));
    EXPECT_TRUE(FailureOf(queue, 0ms).ends_with("sixth"));
    EXPECT_FALSE(queue.WaitForNotification(0ms));
}

TEST(NotificationQueue, OnceEndedThrowsTheReasonWhenEmptyUntilResumed) {
    NotificationQueue queue(20);
    auto const notification = make_smart<Notification>();
    queue.AddNotification(notification);
    // The first wait takes the notification that is already queued; the second finds the queue
    // empty and sleeps until End wakes it with the reason.
    auto waiting = std::async(std::launch::async, [&] {
        EXPECT_EQ(queue.WaitForNotification(10s), notification);
        return FailureOf(queue, 60s);
    });
    std::this_thread::sleep_for(50ms);
    queue.End(xConnectionError(0x8250B, "closed"));
    ASSERT_EQ(waiting.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(waiting.get().ends_with(": closed"));
    ExpectEveryWaitToSay(queue, "error 0x8250B");
    // Takes the reason back, so a wait on the empty queue returns null again once its time is up.
    queue.Resume();
    EXPECT_FALSE(queue.WaitForNotification(10ms));
}

TEST_F(Notifications, CloseTellsBothEndsAndRetiresTheCenter) {
    smart_ptr<I_NotificationCenter> const old = connection->GetNotificationCenter();
    // Scripted ahead of Reopen, whose own Close sends command 2 to both peers before the new
    // start-up begins.
    server.Expect(server.ConnectionID(), 2);
    channel.Expect(server.ConnectionID(), 2).InVersion(886);
    Reopen();

    // The old centre does not come back to life with the new opening, although the server gives
    // the new centre the same ID. A centre has to be fetched again after each opening.
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { old->UnSubscribeAll(); }), 0x8250BU);
    server.Expect(kCenterID, 0x25BAAC4E).Reply();
    connection->GetNotificationCenter()->UnSubscribeAll();
    channel.SendBytes(Posted("again"));
    EXPECT_TRUE(queue->WaitForNotification(10s));
}

// The listener never takes the connection's lock, so a thread that holds it neither stops the notifications nor
// waits for the listener in vain when it closes.
TEST_F(Notifications, TheListenerNeedsNoLockAndCloseUnderItReturns) {
    // The lock is recursive, and this thread holds it twice throughout. A listener that needed it
    // would be stuck and the wait below would time out.
    std::scoped_lock const first(GetLock(*connection));
    std::scoped_lock const second(GetLock(*connection));
    channel.SendBytes(Posted("through"));
    EXPECT_TRUE(queue->WaitForNotification(10s));
    channel.SendBytes(Posted("unread"));
    connection->Close();
    // Whatever Close does with the lock while it waits for the listener, both holds must be in
    // place afterwards.
    EXPECT_EQ(GetLock(*connection).get_RecursionCount(), 2U);
}

TEST_F(Notifications, TheLastReleaseReturnsWhateverTheListenerIsDoing) {
    for (bool const isBusy : {false, true})
        for (bool const isLocked : {false, true}) {
            smart_ptr<I_NotificationCenter> const center = connection->GetNotificationCenter();
            // The messages are left unread, so the listener may still be reading or queueing when
            // the connection goes.
            for (int i = 0; isBusy && i < 500; ++i)
                channel.SendBytes(Posted("flood"));
            if (isLocked)
                connection->get_Lock()->lock();
            // detach gives up the pointer without releasing, so this Release is the last one and
            // has to report 0. The centre and the queue are still held here, and neither may keep
            // the connection alive.
            EXPECT_EQ(connection.detach()->Release(), 0U);
            // The centre outlives its connection and must answer with the error for a closed one.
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
    // Hanging up on command 3 is how the first factory finds the connection lost. The promise
    // starts the second factory just then, and the pause gives it time to reach the lock.
    server.ExpectAny(3)
        .Then([&](peer::Packet const&) {
            isAsking.set_value();
            std::this_thread::sleep_for(50ms);
        })
        .HangUp();
    // Counts the log-ins by their command, 1. Whoever gets the lock second must find the
    // connection open again and use it, so the number may grow by just one.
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
    // Accept returns a negative number once the listener is shut down, which ends the loop and
    // lets the thread be joined.
    for (int descriptor = listener.Accept(); descriptor >= 0; descriptor = listener.Accept()) {
        Socket client(descriptor);
        client.Write(greeting);
        while (std::optional<peer::Packet> const request = ReadPacket(client, false)) {
            // One reply serves all requests: command 16 gets the version 886, the others get the
            // port, and the centre's ID comes along for command 18.
            client.Write(Encode(kAccepted, U16(request->command == 16 ? 886 : announcedPort), 886, false, kCenterID));
            // Command 19 starts the posts. They stop after 100 or at the first write that fails,
            // and then the next request is read.
            for (int i = 0; request->command == 19 && i < 100 && client.Write(posted);)
                ++i;
        }
    }
}

TEST_F(Notifications, ThreadsMayOpenUseCloseAndReleaseOneConnectionAtOnce) {
    Listener const requests;
    Listener const posts;
    // The greeting carries 7, which is the ID that each Open has to return below.
    std::jthread const requestServer(Oblige, std::cref(requests), U32(7).narrow, posts.Port(), "");
    std::jthread const postServer(Oblige, std::cref(posts), "", 0, Posted("news"));

    auto const churn = [](smart_ptr<I_Connection> const& shared, int start) {
        // The threads start at 0 to 3, so at any one time they tend to be at different operations.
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
        // Another thread may close the connection while this one opens it, so an opening that
        // fails for that reason is tried again, up to 100 times.
        for (int tries = 0; tries < 100 && ErrorOf([&] { shared->Open(); }) == 0x8250B; ++tries) {
        }
    };
    for (int round = 0; round < 10; ++round) {
        auto shared = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, requests.Port());
        shared->UseNotifications();
        std::vector<std::jthread> threads;
        for (int start = 0; start < 4; ++start)
            threads.emplace_back(churn, shared, start);
        // Each thread has its own copy of the pointer. The vector is destroyed at the end of the
        // round and joins its threads, so the connection is gone before the next round.
        shared = nullptr; // The last thread to finish releases it, open and listening.
    }
    // Both listeners must be shut down before the scope ends: the server threads are joined there,
    // and would otherwise wait in Accept for good.
    requests.ShutDown();
    posts.ShutDown();
}

TEST(NotificationPort, OneThatHangsUpIsNotTriedAgainInPlaceOfTheServers) {
    ScriptedPeer server;
    ScriptedPeer broken({.greeting = ""});
    // Scripted for one log-in only. The second one therefore gets no port, and the opening can
    // succeed.
    server.ExpectAny(1).Reply(U16(broken.Port()));
    broken.ExpectAny(19).HangUp();
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    connection->UseNotifications();
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0x60508U);
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0U) << "this time the server announces no port";
}

TEST(NotificationPort, OneThatFailsIsNamedAndClosesTheConnection) {
    // The server announces port 1, but the forced port replaces it, as the error texts show by
    // naming the forced one.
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
        // An ID of 0 shows that the connection did not stay half open after the channel failed.
        EXPECT_EQ(connection->get_ID(), 0U);
    }
}

// The centre is made while the connection opens, so that the listener never needs the connection's lock. A server
// that refuses to make it leaves the connection open and the queue saying why nothing arrives.
TEST(NotificationPort, ARefusedCentreEndsTheNotificationsAndNotTheOpening) {
    ScriptedPeer server;
    ScriptedPeer channel({.greeting = ""});
    server.ExpectAny(1).Reply(U16(channel.Port()));
    channel.ExpectAny(19).Reply();
    server.ExpectAny(18).Fail(7, "no centres here");
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    connection->UseNotifications();
    connection->Open();
    EXPECT_NE(connection->get_ID(), 0U);
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { connection->GetNotificationQueue()->WaitForNotification(10s); }),
              0x82516U);
    // An ordinary call must still get through, which shows that the refusal left the request
    // streams in step.
    server.ExpectAny(0xABCD).Reply();
    EXPECT_NO_THROW(CallOver({connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7},
                             Command<void()>{0xABCD}));
}

TEST(NotificationPort, TheSwitchIsIgnoredOnAnOpenConnection) {
    DeadPort const dead;
    // The dead port is announced, but the first opening does not ask for notifications and so does
    // not connect to it.
    ScriptedPeer server({.notificationPort = dead.Port()});
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    connection->Open();
    connection->UseNotifications();
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0U) << "it would fail on the dead port";
}

} // namespace
