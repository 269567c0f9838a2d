// The notification centre, and the channels that it posts on.

#include "tests/support/stand_in/client.h"

namespace stand_in {
namespace {

using namespace peer;

class NotificationCenter final : public Object {
public:
    explicit NotificationCenter(Client& client) : mClient(client) {}

    Params Serve(Request& request) override {
        Channels& channels = mClient.channels;
        switch (request.command) {
        case kSubscribe: channels.Subscribe(mClient.ID(), request.Text(), mClient.writer); return {};
        case kNotify: {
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
        kSubscribe = 0x980C3353,
        kNotify = 0xA6842312,
    };

    Client& mClient;
};

} // namespace

void Channels::Subscribe(Id connection, std::string const& channel, Writer const& writer) {
    Listener& listener = mListeners[connection];
    listener.channels.insert(channel);
    listener.writer = writer;
}

void Channels::Notify(std::string const& channel, std::string const& message, std::uint16_t priority) {
    constexpr std::uint32_t kNotification = 84;
    for (auto const& [connection, listener] : mListeners) {
        if (listener.way == nullptr || !listener.channels.contains(channel))
            continue;
        Writer const& writer = listener.writer;
        Params const notification = writer.Text(channel) + writer.Text(message) + U16(priority);
        listener.way->Write(Encode(kNotification, notification, kProtocol, mWideIDs, connection));
    }
}

void Channels::Open(Id connection, Transport& way) { mListeners[connection].way = &way; }

void Channels::Close(Id connection) {
    if (auto const listener = mListeners.find(connection); listener != mListeners.end())
        listener->second.way = nullptr;
}

void Channels::Forget(Id connection) { mListeners.erase(connection); }

std::unique_ptr<Object> NewNotificationCenter(Client& client) { return std::make_unique<NotificationCenter>(client); }

} // namespace stand_in
