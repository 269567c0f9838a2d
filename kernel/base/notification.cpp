#include <yshared/notification.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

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
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<smart_ptr<Notification>> items;
    std::size_t oldest = 0; // The items before this one have been taken.
};

NotificationQueue::NotificationQueue(unsigned long usualCount) : mState(std::make_unique<State>()) {
    mState->items.reserve(usualCount);
}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::AddNotification(smart_ptr<Notification> notification) {
    std::scoped_lock const lock(mState->mutex);
    mState->items.push_back(std::move(notification));
    mState->arrived.notify_one();
}

smart_ptr<Notification> NotificationQueue::WaitForNotification(std::chrono::milliseconds timeout) {
    // The clock would overflow on `milliseconds::max()`, which is a natural way to say "for ever".
    constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 365 * 100);
    timeout = std::clamp(timeout, std::chrono::milliseconds::zero(), kLongestWait);

    State& state = *mState;
    std::unique_lock lock(state.mutex);
    if (!state.arrived.wait_for(lock, timeout, [&] { return !state.items.empty(); }))
        return nullptr;

    smart_ptr<Notification> notification = std::move(state.items[state.oldest++]);
    if (2 * state.oldest >= state.items.size()) {
        state.items.erase(state.items.begin(), state.items.begin() + static_cast<std::ptrdiff_t>(state.oldest));
        state.oldest = 0;
    }
    return notification;
}

} // namespace zem
