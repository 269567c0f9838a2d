/*
 * Turns channel operations into commands for the server's object, whose id the constructor
 * receives. They go through `Call`, which takes a reference to the connection under the mutex and
 * talks to the server after releasing it. Arriving notifications go the other way, into the
 * connection's queue. Both paths throw once `Invalidate` has cleared the shared pointer.
 */
#include "core/notification_center.h"

#include "core/connection.h"
#include "core/kinds.h"

namespace zem {
namespace {

using Priority = Enum<ENotificationPriority>;

// clang-format off
constexpr Command<void()>                     kCreate             {kCommandCreateNotificationCenter};
constexpr Command<Strings()>                  kChannels           {0x422334D1};
constexpr Command<Strings()>                  kSystemChannels     {0x79148C1A};
constexpr Command<Strings()>                  kSubscribedChannels {0x7F328548};
constexpr Command<void(Text)>                 kSubscribe          {0x980C3353};
constexpr Command<void(Text)>                 kUnSubscribe        {0xB315A491};
constexpr Command<void()>                     kUnSubscribeAll     {0x25BAAC4E};
constexpr Command<void(Text, Text, Priority)> kNotify             {0xA6842312};
// clang-format on

} // namespace

YC_NotificationCenter::YC_NotificationCenter(YC_Connection& connection, Route const& route)
    : mConnection(&connection), mInput(route.input), mOutput(route.output) {
    // This exchange uses the route as given and not `Call`, since there is no remote id to address
    // yet.
    Exchange call(route, kCreate);
    call.Send();
    mRemoteID = call.ReceiveCreatedID();
}

template <class Result, class... Params>
auto YC_NotificationCenter::Call(Command<Result(Params...)> command, typename Params::Argument... arguments) {
    std::unique_lock lock(mMutex);
    // The bare pointer does not keep the connection alive, so a reference is gained only if its
    // count has not already run out. Holding the mutex keeps `Invalidate` from clearing the
    // pointer between test and use.
    if (!mConnection || !mConnection->AddRefIfAlive())
        throw xConnectionError(kErrorNotConnected);
    // Takes over the reference just gained without adding another; it is given back when the call
    // returns or throws.
    auto const connection = smart_ptr<I_Connection>::adopt(mConnection);
    lock.unlock();
    return CallOver({connection.get(), mInput.get(), mOutput.get(), mRemoteID}, command, arguments...);
}

smart_ptr<StringArray> YC_NotificationCenter::GetChannels() { return Call(kChannels); }
smart_ptr<StringArray> YC_NotificationCenter::GetSystemChannels() { return Call(kSystemChannels); }
smart_ptr<StringArray> YC_NotificationCenter::GetSubscribedChannels() { return Call(kSubscribedChannels); }
void YC_NotificationCenter::Subscribe(String const& channel) { Call(kSubscribe, channel); }
void YC_NotificationCenter::UnSubscribe(String const& channel) { Call(kUnSubscribe, channel); }
void YC_NotificationCenter::UnSubscribeAll() { Call(kUnSubscribeAll); }

void YC_NotificationCenter::Notify(String const& channel, String const& message, ENotificationPriority priority) {
    Call(kNotify, channel, message, priority);
}

// No reference is taken here: it could be the last, and the connection cannot wait for the listener on the listener.
void YC_NotificationCenter::HandleNotification(smart_ptr<Notification> const& notification) {
    std::unique_lock lock(mMutex);
    YC_Connection* const connection = mConnection;
    lock.unlock();
    if (!connection)
        throw xConnectionError(kErrorNotConnected);
    connection->GetNotificationQueue()->AddNotification(notification);
}

// Calls that already hold their reference carry on; later ones throw `kErrorNotConnected`.
void YC_NotificationCenter::Invalidate() noexcept {
    std::scoped_lock const lock(mMutex);
    mConnection = nullptr;
}

} // namespace zem
