#pragma once

#include "core/call.h"
#include "core/kept_answers.h"
#include "core/stub_registry.h"

#include <yshared/connectable.h>

namespace zem {

/// What every proxy stands on: its remote id, its connection, and `Call`. Each face of a proxy derives from it
/// virtually, so an object with many faces has one id and one connection, and nothing to keep in step.
class YC_Connectable_Imp : public I_Connectable, noncopyable {
public:
    ~YC_Connectable_Imp() override;

    void ReadRemoteID() override;
    void WriteRemoteID() const override;
    void RecvStructure() override {}
    void SendStructure() override {}
    smart_ptr<I_Connection> get_Connection() const final { return mConnection; }
    void put_Connection(smart_ptr<I_Connection> connection) final;
    unsigned long long get_RemoteID() const final { return mRemoteID; }
    void put_RemoteID(unsigned long long remoteID) final { mRemoteID = remoteID; }
    bool get_IsStatic() const override { return false; }

    /// Enters the connection's registry. Call it once the object is whole, not from a constructor: from here on other
    /// threads can find it. It leaves by itself, before its destructors run.
    void Register();
    void Unregister() noexcept;

    /// Adds a reference unless the last one is gone; see `RefCounted::AddRefIfAlive`.
    virtual bool TryAddRef() const noexcept = 0;

    /// The streams are those of the opening that made the proxy, so a proxy from before a `Close` can never reach
    /// whatever has its id after the next `Open`.
    Route GetRoute() const { return {mConnection.get(), mInput.get(), mOutput.get(), mRemoteID, mBuffers}; }

    /// Runs the operation of a row: `return Call(kRecordExists, recID);`.
    template <class Result, class... Params>
    auto Call(Command<Result(Params...)> command, typename Params::Argument... arguments) const {
        return CallOver(GetRoute(), command, arguments...);
    }

    /// The same, but a local-only object sends nothing and answers 0, false, null or the empty text.
    template <class Result, class... Params>
    auto CallUnlessLocal(Command<Result(Params...)> command, typename Params::Argument... arguments) const {
        using Answer = decltype(Call(command, arguments...));
        return mIsLocalOnly ? Answer() : Call(command, arguments...);
    }

    /// `CallUnlessLocal` for a getter that returns a reference: the answer is kept, under the lock, until the same
    /// thread asks again.
    template <class Result, class... Params>
    String const& CallInto(KeptAnswers& answers, Command<Result(Params...)> command,
                           typename Params::Argument... arguments) const {
        std::scoped_lock const lock(ConnectionLock());
        String& answer = Decoding([&]() -> String& { return answers.Mine(); });
        answer = CallUnlessLocal(command, arguments...);
        return answer;
    }

    /// Locks and builds the request, and leaves the other steps to the caller.
    template <class Result, class... Params>
    Exchange BeginCall(Command<Result(Params...)> command, typename Params::Argument... arguments) const {
        return Exchange(GetRoute(), command, arguments...);
    }

protected:
    /// `put_Connection` for a factory: refuses null, and first opens a connection that is closed.
    void OpenAndPutConnection(smart_ptr<I_Connection> const& connection);

    /// Has the server make the object that this proxy is to stand for, and takes its id. Needs `put_Connection`.
    template <class... Params>
    void CreateRemoteObject(Command<void(Params...)> command, typename Params::Argument... arguments) {
        Exchange call(RouteToConnection(), command, arguments...);
        call.Send();
        mRemoteID = call.ReceiveCreatedID();
    }

    Route RouteToConnection() const;

    /// For a scope guard over local state that the connection's lock protects.
    Thread_Mutex_Recursive_Posix& ConnectionLock() const { return GetLock(Connection()); }

    /// Takes the lock again after `Exchange::ReleaseLock`, to make proxies of the ids in the reply. Throws
    /// `kErrorNotConnected` when the opening that they belong to has been closed meanwhile.
    std::unique_lock<Thread_Mutex_Recursive_Posix> LockSameOpening() const;

    /// Throws `kErrorNullConnection` when there is none.
    I_Connection& Connection() const;

    /// A field of a client-side cursor has no counterpart on the server.
    bool get_IsLocalOnly() const { return mIsLocalOnly; }
    void put_IsLocalOnly(bool isLocalOnly) { mIsLocalOnly = isLocalOnly; }

private:
    unsigned long long mRemoteID = 0;
    smart_ptr<I_Connection> mConnection;
    smart_ptr<I_IStream> mInput;
    smart_ptr<I_OStream> mOutput;
    BufferPool* mBuffers = nullptr;       // The connection's, which lives as long as it.
    smart_ptr<StubRegistry> mRegistry;    // Set while the proxy is registered,
    unsigned long long mRegisteredID = 0; // under this id.
    bool mIsLocalOnly = false;
};

/// Null before the connection's first `Open`.
smart_ptr<StubRegistry> GetClientStubRegistry(I_Connection const& connection);

/// The connection's live proxy with this id, or null.
smart_ptr<I_Connectable> FindProxy(I_Connection const& connection, unsigned long long remoteID);

/// The id that an object argument travels as. Throws `kErrorBadArgument` unless it is a proxy made by this library.
unsigned long long RemoteIDOf(I_Unknown const* object);

} // namespace zem
