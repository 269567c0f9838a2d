// One connection posts on a channel, and another, which has subscribed, takes the notification from its queue.

#include <yclient/yclient.h>

#include <iostream>

using namespace zem;

int main(int argc, char** argv) try {
    if (argc != 3)
        throw std::invalid_argument("usage: notifications HOST PORT");

    yclient::YestraInitC();
    auto const listener = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    listener->UseNotifications(); // Before `Open`: it opens a second connection, on which the library listens.
    listener->Open();
    auto const subscriptions = listener->GetNotificationCenter();
    subscriptions->Subscribe("deliveries");
    subscriptions->Subscribe("weather");
    subscriptions->UnSubscribe("weather");
    auto const subscribed = subscriptions->GetSubscribedChannels();
    for (String const& channel : *subscribed)
        std::cout << "Subscribed to " << channel << '\n';
    auto const queue = listener->GetNotificationQueue();

    auto const sender = yclient::CreateConnection(argv[1], "guest", "", "UTF-8", std::stoi(argv[2]));
    sender->Open();
    auto const center = sender->GetNotificationCenter();
    center->Notify("weather", "rain"); // Nobody listens to this one any more.
    center->Notify("deliveries", "parcel at the door");
    center->Notify("deliveries", "letter in the box", ENotificationPriority{2});

    // A notification arrives on the library's own thread and waits in the queue, oldest first.
    for (int i = 0; i < 2; ++i)
        if (auto const notification = queue->WaitForNotification(std::chrono::seconds(5)))
            std::cout << notification->get_Channel() << ": " << notification->get_Message() << " (priority "
                      << static_cast<int>(notification->get_Priority()) << ")\n";
    if (!queue->WaitForNotification(std::chrono::milliseconds(100)))
        std::cout << "No more notifications.\n";

    sender->Close();
    listener->Close();
    yclient::YestraShutDownC();
} catch (std::exception const& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
