#pragma once

#include <yshared/packet.h>

#include <chrono>
#include <memory>

namespace zem {

/// The server passes the number on; sender and receiver agree on its meaning.
enum class ENotificationPriority : short { kDefault = 0 };

/// A message that was posted on a channel.
class YSHARED_API Notification final : public RefCounted<Faces<I_Serializable>, I_Serializable> {
public:
    String const& get_Channel() const { return mChannel; }
    String const& get_Message() const { return mMessage; }
    ENotificationPriority get_Priority() const { return mPriority; }

    void From(I_PacketRcv* packet, bool) override;
    void To(I_PacketSnd* packet, bool) const override;

private:
    String mChannel;
    String mMessage;
    ENotificationPriority mPriority = ENotificationPriority::kDefault;
};

/// Where notifications wait for the application, oldest first. It holds at most `get_MaxCount` of them: when one more
/// arrives the oldest is dropped and counted. Any thread may use it.
class YSHARED_API NotificationQueue final : public SharedObject, noncopyable {
public:
    /// How many may wait at once unless the application says otherwise.
    static constexpr unsigned long kDefaultMaxCount = 10000;

    /// `usualCount` is how many are expected to wait at once, not a limit.
    explicit NotificationQueue(unsigned long usualCount);
    ~NotificationQueue() override;

    /// The listener fills the queue with this and `AddFailure`; an application has no use for them.
    void AddNotification(smart_ptr<Notification> notification);

    /// Takes the oldest one, waiting up to `timeout` for it to arrive; null when none did. A failure of the
    /// notification connection waits in line with the notifications, and the wait that reaches it throws it, once.
    smart_ptr<Notification> WaitForNotification(std::chrono::milliseconds timeout);

    /// Puts a failure in line; one that follows another failure replaces it.
    void AddFailure(xConnectionError const& failure);

    /// A lower bound drops the oldest at once. A bound of 0 is refused with `kErrorBadArgument`.
    unsigned long get_MaxCount() const;
    void put_MaxCount(unsigned long count);

    /// How many notifications were dropped because the queue was full, since it was made.
    unsigned long long get_DroppedCount() const;

private:
    struct State;

    std::unique_ptr<State> mState;
};

/// The server's channels. Once its connection is closed every operation throws `kErrorNotConnected`.
class YSHARED_API I_NotificationCenter : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_NotificationCenter;

    virtual smart_ptr<StringArray> GetChannels() = 0;
    virtual smart_ptr<StringArray> GetSystemChannels() = 0;
    virtual smart_ptr<StringArray> GetSubscribedChannels() = 0;

    virtual void Subscribe(String const& channel) = 0;
    virtual void UnSubscribe(String const& channel) = 0;
    virtual void UnSubscribeAll() = 0;

    virtual void Notify(String const& channel, String const& message,
                        ENotificationPriority priority = ENotificationPriority::kDefault) = 0;
};

} // namespace zem
