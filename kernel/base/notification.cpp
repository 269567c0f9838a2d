#include <yshared/notification.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace zem {

void Notification::From(I_PacketRcv* packet, bool) {
    packet->get_StringParam(mChannel);
    packet->get_StringParam(mMessage);
    mPriority = ENotificationPriority{packet->get_ShortParam()};
}

void Notification::To(I_PacketSnd* packet, bool) const {
    StOneParam const whole(*packet);
    packet->put_StringParam(mChannel);
    packet->put_StringParam(mMessage);
    packet->put_ShortParam(static_cast<short>(mPriority));
}

struct NotificationQueue::State {
    /// A notification, or a failure in its place.
    struct Entry {
        smart_ptr<Notification> notification;
        std::optional<xConnectionError> failure;
    };

    /// Under the mutex: makes room for one more.
    void DropOverflow(std::size_t room) {
        while (!entries.empty() && entries.size() + room > maxCount) {
            if (entries.front().notification)
                ++droppedCount;
            entries.pop_front();
        }
    }

    void Add(Entry entry) {
        std::scoped_lock const lock(mutex);
        DropOverflow(1);
        entries.push_back(std::move(entry));
        arrived.notify_one();
    }

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Entry> entries;
    unsigned long maxCount = kDefaultMaxCount;
    unsigned long long droppedCount = 0;
};

NotificationQueue::NotificationQueue(unsigned long) : mState(std::make_unique<State>()) {}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::AddNotification(smart_ptr<Notification> notification) {
    mState->Add({std::move(notification), std::nullopt});
}

void NotificationQueue::AddFailure(xConnectionError const& failure) {
    State& state = *mState;
    {
        // A server that sends nothing but bad packets costs one entry.
        std::scoped_lock const lock(state.mutex);
        if (!state.entries.empty() && state.entries.back().failure) {
            state.entries.back().failure = failure;
            return;
        }
    }
    state.Add({nullptr, failure});
}

smart_ptr<Notification> NotificationQueue::WaitForNotification(std::chrono::milliseconds timeout) {
    // The clock would overflow on `milliseconds::max()`, which is a natural way to say "for ever".
    constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 365 * 100);
    timeout = std::clamp(timeout, std::chrono::milliseconds::zero(), kLongestWait);

    State& state = *mState;
    std::unique_lock lock(state.mutex);
    if (!state.arrived.wait_for(lock, timeout, [&] { return !state.entries.empty(); }))
        return nullptr;

    State::Entry entry = std::move(state.entries.front());
    state.entries.pop_front();
    if (entry.failure)
        throw *entry.failure;
    return entry.notification;
}

unsigned long NotificationQueue::get_MaxCount() const {
    std::scoped_lock const lock(mState->mutex);
    return mState->maxCount;
}

void NotificationQueue::put_MaxCount(unsigned long count) {
    if (count == 0)
        ThrowBadArgument("A notification queue must hold at least one notification.");
    std::scoped_lock const lock(mState->mutex);
    mState->maxCount = count;
    mState->DropOverflow(0);
}

unsigned long long NotificationQueue::get_DroppedCount() const {
    std::scoped_lock const lock(mState->mutex);
    return mState->droppedCount;
}

} // namespace zem
