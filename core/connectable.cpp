/*
 * Ties a proxy to its connection and its entry in the registry. Assigning a connection captures
 * the two streams of the current opening, and later requests and id transfers use those.
 * Registration files the proxy under its remote id, so that FindProxy can return the existing
 * object. The connection's recursive lock guards the streams and the fetching of the registry.
 */
#include "core/connectable.h"

#include "core/connection.h"

namespace zem {

YC_Connectable_Imp::~YC_Connectable_Imp() { Unregister(); }

void YC_Connectable_Imp::ReadRemoteID() {
    // A stream is set only along with a connection, so past this test ConnectionLock() can't throw
    // for a null one.
    if (!mInput)
        return;
    std::scoped_lock const lock(ConnectionLock());
    mInput->get(mRemoteID);
}

void YC_Connectable_Imp::WriteRemoteID() const {
    if (!mOutput)
        return;
    std::scoped_lock const lock(ConnectionLock());
    mOutput->put(mRemoteID);
}

void YC_Connectable_Imp::put_Connection(smart_ptr<I_Connection> connection) {
    mInput = nullptr;
    mOutput = nullptr;
    mConnection = std::move(connection);
    // The cast gives null for a null connection and for another implementation of I_Connection;
    // either way there is no buffer pool.
    auto* const ours = dynamic_cast<YC_Connection*>(mConnection.get());
    mBuffers = ours ? &ours->Buffers() : nullptr;
    if (!mConnection)
        return;
    std::scoped_lock const lock(ConnectionLock()); // Both streams must be of the same opening.
    mInput = mConnection->get_IStream();
    mOutput = mConnection->get_OStream();
}

void YC_Connectable_Imp::OpenAndPutConnection(smart_ptr<I_Connection> const& connection) {
    if (!connection)
        throw xFeatureError(kErrorNullConnection);
    StAtomicSteps const steps(GetLock(*connection)); // Two factories must not both find it closed.
    // A failed test closes the connection under the lock, so nobody else can open it meanwhile.
    if (!connection->get_IsConnected() && connection->get_RemoteID() == 0)
        connection->Open();
    // Locks again on the same thread, which the recursive mutex allows.
    put_Connection(connection);
}

void YC_Connectable_Imp::Register() {
    Unregister();
    if (mRemoteID == 0 || !mConnection)
        return;
    mRegistry = GetClientStubRegistry(*mConnection);
    // Remembered apart from mRemoteID, which may change: registered under 7 and then given id 9,
    // the proxy still leaves under 7.
    mRegisteredID = mRemoteID;
    if (mRegistry)
        mRegistry->Register(mRegisteredID, *this);
}

void YC_Connectable_Imp::Unregister() noexcept {
    if (smart_ptr<StubRegistry> const registry = std::move(mRegistry))
        registry->Unregister(mRegisteredID, *this);
}

Route YC_Connectable_Imp::RouteToConnection() const {
    Route route = GetRoute();
    // Addresses the connection itself, since a proxy whose object is yet to be created has no id.
    route.remoteID = Connection().get_RemoteID();
    return route;
}

std::unique_lock<Thread_Mutex_Recursive_Posix> YC_Connectable_Imp::LockSameOpening() const {
    std::unique_lock lock(ConnectionLock());
    // The proxy's reference keeps its old stream alive, so a new opening's stream can't have the
    // same address.
    if (mConnection->get_IStream() != mInput)
        throw xConnectionError(kErrorNotConnected);
    return lock;
}

I_Connection& YC_Connectable_Imp::Connection() const {
    if (!mConnection)
        throw xFeatureError(kErrorNullConnection);
    return *mConnection;
}

smart_ptr<StubRegistry> GetClientStubRegistry(I_Connection const& connection) {
    std::scoped_lock const lock(GetLock(connection));
    // The raw pointer becomes a counted reference before the lock is released.
    return connection.get_ClientStubRegistry();
}

smart_ptr<I_Connectable> FindProxy(I_Connection const& connection, unsigned long long remoteID) {
    smart_ptr<StubRegistry> const registry = GetClientStubRegistry(connection);
    return registry ? registry->Find(remoteID) : nullptr;
}

unsigned long long RemoteIDOf(I_Unknown const* object) {
    // No reference is taken: an object that nobody holds yet would be destroyed when it is given back.
    I_Unknown const* const face = Required(object, "The object").QueryInterface(kIID_Connectable);
    auto const* const proxy = dynamic_cast<YC_Connectable_Imp const*>(face);
    if (!proxy)
        ThrowBadArgument("The object is not a proxy made by this library.");
    return proxy->get_RemoteID();
}

} // namespace zem
