#pragma once

#include "core/call.h"

#include <yshared/foreign_plugin.h>

namespace zem {

class YC_Connection;

/// The proxy of the server's channels. Its connection owns it, so unlike other proxies it holds no reference to the
/// connection, which invalidates it when it closes. The server's object ends with the connection, unreleased.
class YC_NotificationCenter final
    : public RefCounted<Faces<I_NotificationCenter, I_ForeignPlugin>, I_NotificationCenter, ForeignPlugin_imp>,
      noncopyable {
public:
    /// Makes the server's object, over the connection's own route.
    YC_NotificationCenter(YC_Connection& connection, Route const& route);

    smart_ptr<StringArray> GetChannels() override;
    smart_ptr<StringArray> GetSystemChannels() override;
    smart_ptr<StringArray> GetSubscribedChannels() override;
    void Subscribe(String const& channel) override;
    void UnSubscribe(String const& channel) override;
    void UnSubscribeAll() override;
    void Notify(String const& channel, String const& message, ENotificationPriority priority) override;

    /// Queues what the listener has read. Only the listener may call it, because the connection outlives that thread.
    void HandleNotification(smart_ptr<Notification> const& notification);

    void Invalidate() noexcept;

private:
    template <class Result, class... Params>
    auto Call(Command<Result(Params...)> command, typename Params::Argument... arguments);

    std::mutex mMutex;          // Guards the next member, and is never held while another lock is taken.
    YC_Connection* mConnection; // Null once invalidated.
    smart_ptr<I_IStream> const mInput;
    smart_ptr<I_OStream> const mOutput;
    unsigned long long mRemoteID = 0;
};

} // namespace zem
