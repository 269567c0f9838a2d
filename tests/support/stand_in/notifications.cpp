// The notification centre, and the channels that it posts on.

#include "tests/support/stand_in/client.h"

namespace stand_in {
namespace {

using namespace peer;

// Keeps who listens to which channel and sends each notification to the listeners that can receive
// it. The centre turns a connection's requests into calls on the channels its client refers to,
// under that client's id, and holds no subscriptions itself. A subscription and a way for
// notifications arrive separately and in either order, and they meet in one listener entry per
// connection. Notifying walks the entries and writes only where both are present.
class NotificationCenter final : public Object {
public:
    explicit NotificationCenter(Client& client) : mClient(client) {}

    Params Serve(Request& request) override {
        Channels& channels = mClient.channels;
        switch (request.command) {
        case kSubscribe: channels.Subscribe(mClient.ID(), request.Text(), mClient.writer); return {};
        case kUnSubscribe: channels.UnSubscribe(mClient.ID(), request.Text()); return {};
        case kUnSubscribeAll: channels.UnSubscribeAll(mClient.ID()); return {};
        case kSubscribedChannels: {
            std::set<std::string> const subscribed = channels.SubscribedBy(mClient.ID());
            Params list = U32(subscribed.size());
            for (std::string const& channel : subscribed)
                list += mClient.writer.Text(channel);
            return One(list);
        }
        case kNotify: {
            // Both texts are read into locals first, because C++ does not fix the order in which
            // arguments are evaluated and the request must be read in sequence.
            std::string const channel = request.Text();
            std::string const message = request.Text();
            channels.Notify(channel, message, request.U16());
            return {};
        }
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "the notification centre"; }

private:
    enum : std::uint32_t {
        kSubscribedChannels = 0x7F328548,
        kSubscribe = 0x980C3353,
        kUnSubscribe = 0xB315A491,
        kUnSubscribeAll = 0x25BAAC4E,
        kNotify = 0xA6842312,
    };

    Client& mClient;
};

} // namespace

void Channels::Subscribe(Id connection, std::string const& channel, Writer const& writer) {
    // Creates the entry if the connection has not opened a way yet; its way then stays null and it
    // is passed over until `Open`.
    Listener& listener = mListeners[connection];
    listener.channels.insert(channel);
    listener.writer = writer;
}

void Channels::UnSubscribe(Id connection, std::string const& channel) {
    if (auto const listener = mListeners.find(connection); listener != mListeners.end())
        listener->second.channels.erase(channel);
}

void Channels::UnSubscribeAll(Id connection) {
    if (auto const listener = mListeners.find(connection); listener != mListeners.end())
        listener->second.channels.clear();
}

std::set<std::string> Channels::SubscribedBy(Id connection) const {
    auto const listener = mListeners.find(connection);
    return listener == mListeners.end() ? std::set<std::string>() : listener->second.channels;
}

void Channels::Notify(std::string const& channel, std::string const& message, std::uint16_t priority) {
    constexpr std::uint32_t kNotification = 84;
    for (auto const& [connection, listener] : mListeners) {
        if (listener.way == nullptr || !listener.channels.contains(channel))
            continue;
        // The text is encoded by the listener's own writer, not by the sender's, so the packet has
        // to be built anew for each listener.
        Writer const& writer = listener.writer;
        Params const notification = writer.Text(channel) + writer.Text(message) + U16(priority);
        listener.way->Write(Encode(kNotification, notification, kProtocol, mWideIDs, connection));
    }
}

// Only the address is kept, so the transport must outlive the entry's use of it, until `Close` or
// `Forget`.
void Channels::Open(Id connection, Transport& way) { mListeners[connection].way = &way; }

// The subscriptions stay, so a later `Open` resumes delivery without subscribing again.
void Channels::Close(Id connection) {
    if (auto const listener = mListeners.find(connection); listener != mListeners.end())
        listener->second.way = nullptr;
}

void Channels::Forget(Id connection) { mListeners.erase(connection); }

std::unique_ptr<Object> NewNotificationCenter(Client& client) { return std::make_unique<NotificationCenter>(client); }

} // namespace stand_in
