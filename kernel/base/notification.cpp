#include <yshared/notification.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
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

namespace {

// A block of the heap costs its bookkeeping besides what it holds.
constexpr std::size_t kBlockBytes = 16;
// The object behind a long text, which keeps the text in a block of its own.
constexpr std::size_t kTextObjectBytes = 96;

/// What a text holds beyond its `String`: nothing when it is short enough to lie in the `String` itself.
std::size_t TextBytes(String const& text) {
    if (text.isInline())
        return 0;
    return kTextObjectBytes + 2 * kBlockBytes + text.stored().ByteLength() + 2;
}

} // namespace

struct NotificationQueue::State {
    /// A notification, or a failure in its place.
    struct Entry {
        smart_ptr<Notification> notification;
        std::optional<xConnectionError> failure;
        std::size_t bytes = 0; ///< What the notification holds; a failure is not charged.
    };

    /// What an entry for the notification holds: the object, its place here and its texts.
    static std::size_t HeldBytes(Notification const& notification) {
        return sizeof(Notification) + kBlockBytes + sizeof(Entry) + TextBytes(notification.get_Channel()) +
               TextBytes(notification.get_Message());
    }

    static bool AreAlike(Entry const& earlier, Entry const& later) {
        return earlier.failure && later.failure && earlier.failure->get_ErrorCode() == later.failure->get_ErrorCode();
    }

    /// Under the mutex: drops the oldest notification and counts it; false when only failures wait.
    bool DropOldest() {
        auto const oldest =
            std::ranges::find_if(entries, [](Entry const& entry) { return entry.notification.get() != nullptr; });
        if (oldest == entries.end())
            return false;
        heldBytes -= oldest->bytes;
        ++droppedCount;
        auto const next = entries.erase(oldest);
        // Two failures of one kind that now stand side by side tell what the later one tells.
        if (next != entries.begin() && next != entries.end() && AreAlike(*std::prev(next), *next))
            entries.erase(std::prev(next));
        return true;
    }

    /// Under the mutex: drops the oldest notifications until `count` more entries that hold `bytes` fit, or until
    /// none is left.
    void MakeRoom(std::size_t count, std::size_t bytes) {
        while ((entries.size() + count > maxCount || heldBytes + bytes > maxBytes) && DropOldest()) {
        }
    }

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Entry> entries;
    std::size_t heldBytes = 0;
    std::optional<xConnectionError> end;
    unsigned long maxCount = kDefaultMaxCount;
    unsigned long long maxBytes = kDefaultMaxBytes;
    unsigned long long droppedCount = 0;
};

NotificationQueue::NotificationQueue(unsigned long) : mState(std::make_unique<State>()) {}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::AddNotification(smart_ptr<Notification> notification) {
    if (!notification)
        return;
    State& state = *mState;
    std::size_t const bytes = State::HeldBytes(*notification);
    std::scoped_lock const lock(state.mutex);
    state.MakeRoom(1, bytes);
    if (state.entries.size() >= state.maxCount) {
        ++state.droppedCount; // Failures fill the queue, and they stay.
        return;
    }
    state.entries.push_back({std::move(notification), std::nullopt, bytes});
    state.heldBytes += bytes;
    state.arrived.notify_one();
}

void NotificationQueue::AddFailure(xConnectionError const& failure) {
    State& state = *mState;
    std::scoped_lock const lock(state.mutex);
    // A server that sends nothing but bad packets costs one entry.
    if (!state.entries.empty() && state.entries.back().failure &&
        state.entries.back().failure->get_ErrorCode() == failure.get_ErrorCode()) {
        state.entries.back().failure = failure;
        return;
    }
    state.MakeRoom(1, 0);
    state.entries.push_back({nullptr, failure});
    state.arrived.notify_one();
}

void NotificationQueue::End(xConnectionError const& reason) {
    std::scoped_lock const lock(mState->mutex);
    mState->end = reason;
    mState->arrived.notify_all();
}

void NotificationQueue::Resume() {
    std::scoped_lock const lock(mState->mutex);
    mState->end.reset();
}

smart_ptr<Notification> NotificationQueue::WaitForNotification(std::chrono::milliseconds timeout) {
    // The clock would overflow on `milliseconds::max()`, which is a natural way to say "for ever".
    constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 365 * 100);
    timeout = std::clamp(timeout, std::chrono::milliseconds::zero(), kLongestWait);

    State& state = *mState;
    std::unique_lock lock(state.mutex);
    if (!state.arrived.wait_for(lock, timeout, [&] { return !state.entries.empty() || state.end; }))
        return nullptr;
    if (state.entries.empty())
        throw *state.end;

    State::Entry entry = std::move(state.entries.front());
    state.entries.pop_front();
    state.heldBytes -= entry.bytes;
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
    mState->MakeRoom(0, 0);
}

unsigned long long NotificationQueue::get_MaxBytes() const {
    std::scoped_lock const lock(mState->mutex);
    return mState->maxBytes;
}

void NotificationQueue::put_MaxBytes(unsigned long long bytes) {
    if (bytes == 0)
        ThrowBadArgument("A notification queue must hold at least one byte.");
    std::scoped_lock const lock(mState->mutex);
    mState->maxBytes = bytes;
    mState->MakeRoom(0, 0);
}

unsigned long NotificationQueue::get_Count() const {
    std::scoped_lock const lock(mState->mutex);
    return static_cast<unsigned long>(mState->entries.size());
}

unsigned long long NotificationQueue::get_DroppedCount() const {
    std::scoped_lock const lock(mState->mutex);
    return mState->droppedCount;
}

} // namespace zem
