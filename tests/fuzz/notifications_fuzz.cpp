// Notifications: the reply that opens their connection, the packets that the listener reads from it, and what the
// application then takes from the queue.
//
// The first byte of an input holds its flags. Each further piece is what the server sends next on the notification
// connection, the first of them in answer to the request that opens it. The first byte of a piece says what it is: a
// packet whose code is the next byte and whose parameters are the rest, a notification with the rest as its
// parameters, the same in a frame, or the rest as it is.

#include "tests/fuzz/memory_server.h"
#include "tests/fuzz/target.h"
#include "tests/support/codec.h"
#include "tests/support/thrown.h"

#include <yshared/notification.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fuzz {
namespace {

using namespace peer;
using namespace std::chrono_literals;

// The application may use the centre while the listener reads, or close the connection without waiting for it.
enum EFlag : char { kWideIDs = 1, kShortQueue = 2, kUsesCentre = 4, kClosesEarly = 8, kFewBytes = 16 };
enum EPiece : char { kReply = 'r', kNotification = 'n', kFramed = 'f', kRaw = 'p' };

constexpr std::uint32_t kNotificationCode = 84;
constexpr std::uint32_t kConnectionID = 7;
constexpr std::uint16_t kChannelPort = 2;
constexpr std::uint64_t kCenterID = 0xCE;
constexpr unsigned long kShortQueueLength = 2;
constexpr unsigned long long kFewQueueBytes = 1000;

// Once the listener has gone, each wait takes a notification or a failure from the queue, which therefore empties,
// until one says that the listener has ended.
constexpr int kMostWaits = 2 * zem::NotificationQueue::kDefaultMaxCount;

// Long enough for any listener that reads on, short enough to stay below the fuzzer's time-out when it hangs.
constexpr auto kPatience = 2s;

class Heard final : public Transport {
public:
    explicit Heard(std::string_view bytes) : mReader(bytes) {}

    bool Read(char* buffer, std::size_t size) override { return mReader.Bytes(size).copy(buffer, size) == size; }
    bool Write(std::string_view) override { return false; }

private:
    Reader mReader;
};

/// The request connection. It answers what the client asks while it opens, and the listener's making of the centre.
class RequestServer final : public MemoryServer {
public:
    explicit RequestServer(bool wideIDs) : mWideIDs(wideIDs) {}

    std::string Greet() override {
        return (mWideIDs ? U32(0x64646464) + U64(kConnectionID) : U32(kConnectionID)).narrow;
    }

    void Hear(std::string_view bytes) noexcept override {
        try {
            Heard request(bytes);
            mCommand = ReadPacket(request, mWideIDs)->command;
        } catch (std::exception const&) {
            mCommand = 0;
        }
        mIsAsked = true;
    }

    std::string Speak() override {
        if (!std::exchange(mIsAsked, false))
            return {};
        switch (mCommand) {
        case 16: return Encode(kAccepted, U16(886), 886, mWideIDs);
        case 1: return Encode(kAccepted, U16(kChannelPort), 886, mWideIDs);
        case 18: return Encode(kAccepted, {}, 886, mWideIDs, kCenterID);
        default: return Encode(kAccepted, {}, 886, mWideIDs);
        }
    }

private:
    bool const mWideIDs;
    std::uint32_t mCommand = 0;
    bool mIsAsked = false;
};

class ChannelServer;

/// Tells a server when a thread that has read from it ends.
class ReaderWatch {
public:
    ~ReaderWatch();
    void Watch(ChannelServer& server) { mServer = &server; }

private:
    ChannelServer* mServer = nullptr;
};

thread_local ReaderWatch tReader;

/// The notification connection. Only the thread that opens it and the listener read from it.
class ChannelServer final : public MemoryServer {
public:
    ChannelServer(std::vector<std::string_view> pieces, bool wideIDs) : mPieces(std::move(pieces)), mWideIDs(wideIDs) {}

    std::string Greet() override { return {}; }

    std::string Speak() override {
        std::scoped_lock const lock(mMutex);
        if (++mPiece >= mPieces.size() || mPieces[mPiece].empty())
            return {};
        std::string_view const piece = mPieces[mPiece];
        std::string_view const rest = piece.substr(1);
        switch (piece[0]) {
        case kReply:
            return rest.empty() ? std::string()
                                : Encode(static_cast<unsigned char>(rest[0]), Raw(rest.substr(1)), 886, mWideIDs);
        case kNotification: return Encode(kNotificationCode, Raw(rest), 886, mWideIDs);
        case kFramed: return Frame(Encode(kNotificationCode, Raw(rest), 886, mWideIDs));
        default: return std::string(rest);
        }
    }

    void OnReading() override {
        if (std::this_thread::get_id() != mOwner)
            tReader.Watch(*this);
    }

    void OnReaderEnded() {
        std::scoped_lock const lock(mMutex);
        mHasReaderEnded = true;
        mReaderEnded.notify_all();
    }

    /// Waits until the listener has gone, as it does once it has read all.
    void AwaitReaderEnd() {
        std::unique_lock lock(mMutex);
        mReaderEnded.wait_for(lock, kPatience, [this] { return mHasReaderEnded; });
    }

    /// How many of the pieces after the first are notifications.
    std::size_t NotificationCount() const {
        return std::count_if(mPieces.begin() + std::min<std::size_t>(2, mPieces.size()), mPieces.end(),
                             [](std::string_view piece) {
                                 return !piece.empty() && (piece[0] == kNotification || piece[0] == kFramed);
                             });
    }

private:
    std::vector<std::string_view> const mPieces;
    bool const mWideIDs;
    std::thread::id const mOwner = std::this_thread::get_id();
    std::mutex mMutex;
    std::condition_variable mReaderEnded;
    std::size_t mPiece = 0;
    bool mHasReaderEnded = false;
};

ReaderWatch::~ReaderWatch() {
    if (mServer)
        mServer->OnReaderEnded();
}

std::string Piece(EPiece kind, Params const& params) { return std::string(kSeparator) + char{kind} + params.narrow; }

std::string Seed(char flags, std::initializer_list<std::string> notifications) {
    std::string seed(1, flags);
    seed += Piece(kReply, U8(kAccepted));
    for (std::string const& notification : notifications)
        seed += notification;
    return seed;
}

std::string Posted(EPiece kind, std::string_view message, std::int16_t priority = 0) {
    return Piece(kind, Str("news") + Str(message) + I16(priority));
}

} // namespace

bool Run(std::string_view input) {
    char const flags = input.empty() ? 0 : input[0];
    RequestServer requests(flags & kWideIDs);
    ChannelServer channel(Pieces(input), flags & kWideIDs);
    std::size_t taken = 0;
    std::size_t dropped = 0;
    bool isOpen = false;
    WithConnection(requests, {.overSockets = true, .notifications = &channel}, [&](zem::I_Connection& connection) {
        zem::smart_ptr<zem::NotificationQueue> const queue = connection.GetNotificationQueue();
        if (flags & kShortQueue)
            queue->put_MaxCount(kShortQueueLength);
        if (flags & kFewBytes)
            queue->put_MaxBytes(kFewQueueBytes);
        // A packet's buffer is taken whole for the length it claims, and a sanitizer pays for all of it: the
        // connection's own ceiling, which the listener takes when it opens, keeps that within the fuzzer's limit.
        connection.put_MaxReplySize(1 << 20);
        connection.UseNotifications();
        isOpen = Succeeds([&] { connection.Open(); });
        if (!isOpen)
            return;
        if (flags & kUsesCentre)
            Succeeds([&] { connection.GetNotificationCenter()->Subscribe("news"); });
        if (flags & kClosesEarly)
            return;
        channel.AwaitReaderEnd();
        for (int wait = 0; wait < kMostWaits; ++wait) {
            zem::smart_ptr<zem::Notification> notification;
            unsigned int const failure = test::ErrorOf([&] { notification = queue->WaitForNotification(0ms); });
            if (failure == 0 && !notification)
                break; // The listener still reads.
            if (notification) {
                notification->get_Channel().toUTF8();
                notification->get_Message().toUTF8();
                ++taken;
            }
            // Any failure but a malformed notification is the end, which every later wait tells again.
            if (failure != 0 && failure != zem::kErrorConnection) {
                if (test::ErrorOf([&] { queue->WaitForNotification(0ms); }) != failure)
                    ReportFinding("a wait after the listener's end did not say so");
                break;
            }
        }
        dropped = queue->get_DroppedCount();
    });
    return isOpen && ((flags & kClosesEarly) || taken + dropped == channel.NotificationCount());
}

std::vector<std::string> Seeds() {
    // clang-format off
    return {
        Seed(0, {Posted(kNotification, "one", 1), Posted(kFramed, "two", -2), Posted(kNotification, "")}),
        Seed(kWideIDs, {Posted(kFramed, "one"), Posted(kNotification, std::string(300, 'x'))}),
        Seed(kShortQueue, {Posted(kNotification, "1"), Posted(kNotification, "2"), Posted(kFramed, "3"),
                           Posted(kNotification, "4")}),
        Seed(kFewBytes, {Posted(kNotification, std::string(600, 'a')), Posted(kFramed, std::string(600, 'b')),
                         Posted(kNotification, "c")}),
        // A malformed notification is dropped, and a packet of another kind ends the listener.
        Seed(0, {Posted(kNotification, "before"), Piece(kRaw, Raw(Encode(kNotificationCode, Str("cut"), 886, false))),
                 Piece(kNotification, Str16(u"wide") + Str16(u"é") + I16(3)), Piece(kReply, U8(kAccepted)),
                 Piece(kRaw, Raw("after"))}),
        Seed(0, {}),
        Seed(kUsesCentre, {Posted(kNotification, "one"), Posted(kFramed, "two")}),
        Seed(kClosesEarly | kUsesCentre, {Posted(kNotification, "one"), Posted(kNotification, "two")}),
    };
    // clang-format on
}

} // namespace fuzz
