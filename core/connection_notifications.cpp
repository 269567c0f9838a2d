#include "core/connection.h"

#include "core/net/socket_stream.h"

namespace zem {
namespace {

constexpr unsigned long kUsualQueueLength = 20;

smart_ptr<Notification> GetNotification(I_PacketRcv& packet) {
    auto notification = make_smart<Notification>();
    notification->From(&packet, true);
    return notification;
}

} // namespace

void YC_Connection::UseNotifications() {
    std::scoped_lock const lock(mLock);
    if (MayChangeNotifications())
        mUsesNotifications = true;
}

void YC_Connection::ForceUseNotificationPort(unsigned short port) {
    std::scoped_lock const lock(mLock);
    if (MayChangeNotifications())
        mNotificationPort = port;
}

smart_ptr<YC_NotificationCenter> YC_Connection::Center() {
    std::scoped_lock const lock(mLock);
    if (!mNotificationCenter)
        mNotificationCenter = make_smart<YC_NotificationCenter>(*this, GetRoute());
    return mNotificationCenter;
}

smart_ptr<NotificationQueue> YC_Connection::GetNotificationQueue() {
    std::scoped_lock const lock(mNotificationMutex);
    if (!mNotificationQueue) {
        auto queue = make_smart<NotificationQueue>(kUsualQueueLength);
        if (mListening == std::thread::id())
            queue->End(NotListening());
        mNotificationQueue = std::move(queue);
    }
    return mNotificationQueue;
}

xConnectionError YC_Connection::NotListening() const {
    if (mID == 0) {
        xConnectionError closed(kErrorNotConnected);
        closed.put_Summary("The connection is closed, so no notifications will arrive until it is opened again");
        return closed;
    }
    xConnectionError unheard(kErrorNotificationsEnded);
    unheard.put_Summary("This opening of the connection receives no notifications: call UseNotifications() before "
                        "Open(), with a server that has a notification port");
    return unheard;
}

void YC_Connection::EndNotifications() noexcept {
    std::scoped_lock const lock(mNotificationMutex);
    mListening = {}; // The listener that is ending reports nothing more: the queue says why it ended.
    try {
        if (mNotificationQueue)
            mNotificationQueue->End(NotListening());
    } catch (std::exception const&) {
        // Without memory for the words, a wait only times out, as it would have anyway.
    }
}

void YC_Connection::StartNotifications(I_PacketRcv& startUpReply) {
    if (mNotificationPort == 0 && mServerProtocol >= kProtocolWithNotifications)
        mNotificationPort = startUpReply.get_UShortParam();
    if (mListener.joinable())
        return; // Its queue tells whether it still listens.
    if (!mUsesNotifications || mNotificationPort == 0) {
        EndNotifications();
        return;
    }

    OpenNotificationConnection();
    // Made here, under the lock, so that the listener never needs the lock: `Close` waits for it while holding it.
    smart_ptr<YC_NotificationCenter> center;
    try {
        center = Center();
    } catch (xErrorReply const& refusal) {
        // As if the listener had failed at its start: the connection is usable, and the queue says why.
        std::exchange(mNotificationStream, nullptr)->Close();
        mNotificationPort = 0;
        {
            std::scoped_lock const lock(mNotificationMutex);
            if (mNotificationQueue)
                mNotificationQueue->Resume();
            mListening = std::this_thread::get_id();
        }
        ReportFromListener(refusal, true);
        return;
    }
    std::scoped_lock const lock(mNotificationMutex);
    if (mNotificationQueue)
        mNotificationQueue->Resume();
    // The listener holds no reference, or the connection could never be destroyed: `Close` waits for it instead.
    mListener =
        std::thread([this, stream = mNotificationStream, center = std::move(center), compressor = mCompressor->Clone(),
                     is64bit = bool(mIs64bit), ceiling = unsigned(mMaxReplySize)] {
            ListenForNotification(*stream, *center, compressor, is64bit, ceiling);
        });
    mListening = mListener.get_id();
}

void YC_Connection::OpenNotificationConnection() {
    // Whatever goes wrong, the port is forgotten, so that the next `Open` takes the server's.
    unsigned short const port = std::exchange(mNotificationPort, 0);
    std::string failure;
    smart_ptr<I_IStream> const stream = Dial(port, 0, false, failure);
    bool isAccepted = false;
    if (stream) {
        // A part of the opening: within its time-out, and `Close` ends the wait.
        StWatched const watched(mWaits, stream);
        StReplyLimit const limit(stream, mSettings.timeout);
        smart_ptr<I_OStream> const output = interface_cast<I_OStream>(stream);
        PacketSnd(*output, mID, kCommandOpenNotificationChannel, nullptr, nullptr, get_HighestCommonProtocol(),
                  mIs64bit)
            .Send();
        PacketRcv reply(*stream, nullptr, nullptr, mIs64bit, mMaxReplySize);
        bool hasAnswered = true;
        try {
            reply.Recieve();
        } catch (xStreamError const&) {
            auto const* const socket = dynamic_cast<SOCK_Stream const*>(stream.get());
            if (!socket || !socket->get_HasTimedOut())
                throw;
            hasAnswered = false;
        }
        isAccepted = hasAnswered && reply.get_Command() == kReplyAccepted;
        failure = hasAnswered ? "the server did not accept it"
                              : "it did not answer within " + std::to_string(mSettings.timeout) + " s";
    }
    if (!isAccepted)
        CloseAndThrow(ErrorLevel::kNotificationPort, port, std::to_string(port), failure);
    mNotificationPort = port;
    mNotificationStream = stream;
}

// A notification whose body is malformed is dropped and the next one read, since its packet was read whole. Broken
// framing, the end of the stream or a packet of another kind ends the listener. Either way the application is told,
// through the queue; a closing connection ends the queue itself, and the listener then reports nothing.
// It takes no lock of the connection's but `mNotificationMutex`, and only for a moment.
void YC_Connection::ListenForNotification(I_IStream& stream, YC_NotificationCenter& center,
                                          smart_ptr<I_Compressor> const& compressor, bool is64bit,
                                          unsigned int ceiling) noexcept {
    try {
        for (;;) {
            smart_ptr<Notification> notification;
            {
                // A packet of its own for each, so that the bytes of one are gone before the next is read.
                PacketRcv packet(stream, nullptr, compressor, is64bit, ceiling);
                packet.Recieve();
                if (packet.get_Command() != kReplyNotification)
                    throw xConnectionError(kErrorMalformedReply, "A packet with reply code " +
                                                                     std::to_string(packet.get_Command()) +
                                                                     " is not a notification.");
                try {
                    notification = GetNotification(packet);
                } catch (std::exception const& error) {
                    ReportFromListener(error, false);
                    continue;
                }
            }
            center.HandleNotification(notification);
        }
    } catch (std::exception const& error) {
        ReportFromListener(error, true);
    }
}

void YC_Connection::ReportFromListener(std::exception const& cause, bool hasEnded) noexcept {
    try {
        xConnectionError failure(hasEnded ? kErrorNotificationsEnded : kErrorConnection,
                                 hasEnded ? "The notification connection has failed"
                                          : "A malformed notification was dropped");
        failure.put_Summary(hasEnded ? "The notification connection has failed, so no more notifications will "
                                       "arrive until the connection is opened again"
                                     : "A malformed notification was dropped");
        failure.put_Cause(cause);

        std::scoped_lock const lock(mNotificationMutex);
        if (mListening != std::this_thread::get_id())
            return; // The connection is closing, and says so itself.
        if (!mNotificationQueue)
            mNotificationQueue = make_smart<NotificationQueue>(kUsualQueueLength);
        mNotificationQueue->AddFailure(failure);
        if (hasEnded) {
            mNotificationQueue->End(failure);
            mListening = {};
        }
    } catch (std::exception const&) {
        // Without memory for the report, the application learns nothing more than before.
    }
}

void YC_Connection::CloseNotificationConnection(bool sendClose, unsigned long long connectionID) noexcept {
    if (smart_ptr<YC_NotificationCenter> const center = std::move(mNotificationCenter))
        center->Invalidate();
    EndNotifications(); // Under the lock, so that no report of the old listener comes after it.
    if (!mListener.joinable())
        return;

    mNotificationPort = 0; // The next `Open` takes the server's.
    std::thread listener = std::move(mListener);
    smart_ptr<I_IStream> const stream = mNotificationStream;
    if (sendClose)
        SendCloseCommand(dynamic_cast<I_OStream&>(*stream), connectionID, get_HighestCommonProtocol(), mIs64bit);

    // The descriptor stays open until the listener has gone, so that it cannot read another file under that number.
    // The listener needs no lock of the connection's, so it is waited for under the lock: nothing can open the
    // connection again meanwhile.
    auto& socket = dynamic_cast<SOCK_Stream&>(*stream);
    socket.WakeReader();
    listener.join();
    socket.close(sendClose);
}

} // namespace zem
