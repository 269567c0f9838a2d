/*
 * Subscribes a listening connection to several channels, gives some of them up again and checks
 * which notifications still reach its queue. Subscribing, sending and receiving all go through one
 * connection, whose notification center the fixture keeps next to it.
 */
#include "tests/end_to_end/fixture.h"

using namespace zem;
using namespace test;

namespace {

class EndToEndNotifications : public StandInTest {
protected:
    // This body runs before the base class shuts the library down and the server goes, so the
    // connection closes while both still work.
    ~EndToEndNotifications() override { listener->Close(); }

    std::vector<std::string> Subscribed() const {
        std::vector<std::string> channels;
        auto const subscribed = center->GetSubscribedChannels();
        for (String const& channel : *subscribed)
            channels.push_back(channel.toUTF8());
        return channels;
    }

    static smart_ptr<I_Connection> Listening(smart_ptr<I_Connection> connection) {
        connection->UseNotifications();
        connection->Open();
        return connection;
    }

    smart_ptr<I_Connection> listener =
        Listening(yclient::CreateConnection("127.0.0.1", "user", "", "UTF-8", server.Port()));
    smart_ptr<I_NotificationCenter> center = listener->GetNotificationCenter();
};

TEST_F(EndToEndNotifications, OnlyTheChannelsStillSubscribedArrive) {
    for (char const* channel : {"b", "a", "c"})
        center->Subscribe(channel);
    center->UnSubscribe("a");
    // Giving up a channel that was never subscribed is accepted and leaves the list as it was.
    center->UnSubscribe("never");
    EXPECT_EQ(Subscribed(), (std::vector<std::string>{"b", "c"}));

    for (char const* channel : {"a", "b"})
        center->Notify(channel, channel);
    auto const queue = listener->GetNotificationQueue();
    // The notification for "a" was sent first, so taking "b" as the first arrival shows that
    // nothing came for the channel given up.
    auto const arrived = queue->WaitForNotification(std::chrono::seconds(5));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->get_Channel(), "b");

    center->UnSubscribeAll();
    EXPECT_EQ(Subscribed(), std::vector<std::string>());
    center->Notify("c", "c");
    EXPECT_FALSE(queue->WaitForNotification(std::chrono::milliseconds(100)));
}

} // namespace
