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

/// Where notifications wait for the application, oldest first. It holds at most `get_MaxCount` entries and
/// `get_MaxBytes` bytes of notifications, each charged what it holds in memory: when one more arrives, the oldest
/// notifications are dropped and counted until it fits, and the newest is kept even when it alone is larger.
/// Failures wait in line too, count as entries and are never dropped. Any thread may use it.
class YSHARED_API NotificationQueue final : public SharedObject, noncopyable {
public:
    /// How many may wait at once unless the application says otherwise.
    static constexpr unsigned long kDefaultMaxCount = 10000;
    /// As much as a connection's reply may hold by default: one notification of any length that it accepts waits
    /// whole, and the unread ones cost no more than one more reply.
    static constexpr unsigned long long kDefaultMaxBytes = 64ULL << 20;

    /// `usualCount` is how many are expected to wait at once, not a limit.
    explicit NotificationQueue(unsigned long usualCount);
    ~NotificationQueue() override;

    /// The listener and its connection fill the queue with this, `AddFailure`, `End` and `Resume`; an application
    /// has no use for them.
    void AddNotification(smart_ptr<Notification> notification);

    /// Takes the oldest one, waiting up to `timeout` for it to arrive; null when none did. A failure waits in line
    /// with the notifications, and the wait that reaches it throws it, once. Once the listener has stopped, a wait
    /// that finds the queue empty throws at once why it stopped, every time, until the connection listens again.
    smart_ptr<Notification> WaitForNotification(std::chrono::milliseconds timeout);

    /// Puts a failure in line; one that follows a failure with the same code replaces it.
    void AddFailure(xConnectionError const& failure);

    /// Says that no more will arrive, and why; wakes every wait.
    void End(xConnectionError const& reason);
    /// Says that a listener fills the queue again.
    void Resume();

    /// A lower bound drops the oldest at once. A bound of 0 is refused with `kErrorBadArgument`.
    unsigned long get_MaxCount() const;
    void put_MaxCount(unsigned long count);
    unsigned long long get_MaxBytes() const;
    void put_MaxBytes(unsigned long long bytes);

    /// How many notifications and failures wait now.
    unsigned long get_Count() const;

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
