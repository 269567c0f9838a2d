/*
 * Runs a scripted server on a thread of its own. The test's thread appends steps to the script;
 * the peer's thread accepts a client, greets it, and holds each request against the front step,
 * whose actions send the replies. One mutex guards the script, the records of requests, and the
 * current socket and transport. It is not recursive, so it is let go before actions run or bytes
 * are written, since both lead back to methods that lock it.
 */
#include "tests/support/scripted_peer.h"

#include <gtest/gtest.h>

namespace peer {
namespace {

constexpr std::uint32_t kStartUp = 1;
constexpr std::uint32_t kClose = 2;
constexpr std::uint32_t kKeepAlive = 3;
constexpr std::uint32_t kRelease = 12;
constexpr std::uint32_t kHighestProtocol = 16;

constexpr auto kPatience = std::chrono::seconds(10);

std::string Describe(std::uint32_t command, std::uint64_t remoteID, unsigned int count, std::string_view params) {
    std::ostringstream text;
    text << std::hex << std::uppercase << "command 0x" << command << " to 0x" << remoteID << std::dec << " with "
         << count << " parameters: " << Hex(params);
    return text.str();
}

std::string Describe(Packet const& packet) {
    return Describe(packet.command, packet.remoteID, packet.paramCount, packet.params) + " in version " +
           std::to_string(packet.version);
}

} // namespace

using Expectation = ScriptedPeer::Expectation;

// The factories return an unnamed object that is built in place, so this runs once, after the
// calls chained onto it have filled in the step.
Expectation::~Expectation() {
    std::scoped_lock const lock(mPeer.mMutex);
    mPeer.mScript.push_back(std::move(mStep));
}

Expectation& Expectation::InVersion(std::uint16_t version) {
    mStep.version = version;
    return *this;
}

Expectation& Expectation::Answer(std::uint32_t code, Params const& params, std::uint64_t remoteID) {
    // The action runs later on the peer's thread, when this object is gone, so it copies the
    // arguments and refers only to the peer.
    return Then([=, &peer = mPeer](Packet const&) { peer.Send(code, params, remoteID); });
}

Expectation& Expectation::SendBytes(std::string bytes) {
    return Then([bytes = std::move(bytes), &peer = mPeer](Packet const&) { peer.SendBytes(bytes); });
}

Expectation& Expectation::HangUp() {
    return Then([&peer = mPeer](Packet const&) { peer.HangUp(); });
}

Expectation& Expectation::Then(std::function<void(Packet const&)> action) {
    mStep.actions.push_back(std::move(action));
    return *this;
}

// The thread starts last, when the members that `Run` uses are ready. The header version is capped
// at 886: a protocol of 900 gives 886, and one of 868 stays 868.
ScriptedPeer::ScriptedPeer(Options options)
    : mOptions(std::move(options)), mListener(mOptions.port), mVersion(std::min<std::uint16_t>(mOptions.protocol, 886)),
      mThread(&ScriptedPeer::Run, this) {}

ScriptedPeer::~ScriptedPeer() {
    // Waits for the script only when that can still tell something: not after a planned cut, nor
    // when the test has failed already.
    bool const isFinished = mOptions.cutAfter || testing::Test::HasFailure() || AwaitScript();
    {
        std::scoped_lock const lock(mMutex);
        // Set before hanging up: a client accepted at this moment either sees the flag in `Run`
        // and is dropped, or has stored its socket already, which `HangUp` then shuts down. Either
        // way `join` is not left waiting for that client.
        mIsStopping = true;
    }
    mListener.ShutDown();
    HangUp();
    mThread.join();
    if (!isFinished && !mScript.empty())
        ADD_FAILURE() << "The peer still waits for command 0x" << std::hex << std::uppercase << mScript.front().command;
}

Expectation ScriptedPeer::Expect(std::uint64_t remoteID, std::uint32_t command, Params params) {
    return {*this, {command, remoteID, std::move(params)}};
}

Expectation ScriptedPeer::ExpectAny(std::uint32_t command) { return {*this, {command}}; }

Expectation ScriptedPeer::ExpectEach(std::size_t count) {
    return {*this, {.command = 0, .isAnyCommand = true, .times = count}};
}

void ScriptedPeer::Send(std::uint32_t code, Params const& params, std::uint64_t remoteID) {
    std::unique_lock lock(mMutex);
    // The lock is for `mVersion`, which the test may change meanwhile; `SendBytes` takes the same
    // mutex, so it must be free again by then.
    std::string const packet = Encode(code, params, mVersion, mOptions.wideIDs, remoteID);
    lock.unlock();
    SendBytes(mOptions.compresses ? Frame(packet) : packet);
}

void ScriptedPeer::SendBytes(std::string_view bytes) {
    std::unique_lock lock(mMutex);
    std::shared_ptr<Socket> const socket = mSocket; // Keeps the descriptor open under the transport.
    std::shared_ptr<Transport> const transport = mTransport;
    // What this connection may still send. With a `cutAfter` of 10 and 6 bytes sent, 4 are left:
    // of 5 more bytes 4 are written, and then the peer hangs up. Exactly 4 bytes also end the
    // connection.
    std::size_t const allowed = mOptions.cutAfter.value_or(SIZE_MAX) - mBytesSent;
    mBytesSent += std::min(allowed, bytes.size());
    lock.unlock();

    if (transport)
        transport->Write(bytes.substr(0, allowed));
    if (bytes.size() >= allowed)
        HangUp();
}

void ScriptedPeer::SetVersion(std::uint16_t version) {
    std::scoped_lock const lock(mMutex);
    mVersion = version;
}

bool ScriptedPeer::AwaitScript() {
    std::unique_lock lock(mMutex);
    return mProgress.wait_for(lock, kPatience, [this] { return mScript.empty(); });
}

std::vector<std::uint32_t> ScriptedPeer::Commands() const {
    std::scoped_lock const lock(mMutex);
    return mCommands;
}

std::vector<std::uint64_t> ScriptedPeer::Released() const {
    std::scoped_lock const lock(mMutex);
    return mReleased;
}

void ScriptedPeer::HangUp() {
    std::scoped_lock const lock(mMutex);
    if (mSocket)
        mSocket->ShutDown();
}

void ScriptedPeer::Run() {
    for (int descriptor = mListener.Accept(); descriptor >= 0; descriptor = mListener.Accept()) {
        auto const socket = std::make_shared<Socket>(descriptor);
        std::unique_lock lock(mMutex);
        if (mIsStopping)
            return;
        // Stored before the wrapping below, so that `HangUp` can break off a handshake that is
        // stuck.
        mSocket = socket;
        mBytesSent = 0;
        lock.unlock();

        // Runs unlocked, because a handshake may block and `HangUp` needs the mutex to end it.
        std::shared_ptr<Transport> const transport =
            mOptions.secure ? mOptions.secure(descriptor) : std::shared_ptr<Transport>(socket);
        lock.lock();
        mTransport = transport;
        lock.unlock();
        if (transport)
            Converse();

        lock.lock();
        mTransport = nullptr;
        mSocket = nullptr;
    }
}

void ScriptedPeer::Converse() {
    Params const greeting = mOptions.wideIDs ? U32(0x64646464) + U64(ConnectionID()) : U32(ConnectionID());
    SendBytes(mOptions.greeting.value_or(greeting.narrow));
    try {
        while (std::optional<Packet> const request = ReadPacket(*mTransport, mOptions.wideIDs))
            Serve(*request);
    } catch (std::runtime_error const& error) {
        // An exception that left the thread would end the whole program, so this one becomes a
        // test failure, and the peer goes on to the next client.
        ADD_FAILURE() << error.what();
    }
}

void ScriptedPeer::Serve(Packet const& request) {
    std::unique_lock lock(mMutex);
    mCommands.push_back(request.command);
    if (request.command == kRelease)
        mReleased.push_back(request.remoteID);
    // Only this thread takes steps away, and adding one does not move the others.
    Step* const step = !mScript.empty() && (mScript.front().isAnyCommand || mScript.front().command == request.command)
                           ? &mScript.front()
                           : nullptr;
    lock.unlock();
    if (!step)
        return ServeUnscripted(request);

    if (Matches(*step, request)) {
        for (auto const& action : step->actions)
            action(request);
    } else {
        Params const params = step->params.value_or(Params());
        ADD_FAILURE() << "The peer expected "
                      << Describe(step->command, step->remoteID.value_or(0), params.count,
                                  params.Bytes(mOptions.wideIDs))
                      << "\n          and got " << Describe(request);
        HangUp();
    }
    lock.lock();
    // A step that did not match is used up too. One with `times` 3 stays in front for three
    // requests and goes after the third.
    if (--step->times == 0)
        mScript.pop_front();
    // Comes after the actions, so whoever waits in `AwaitScript` wakes when the replies have been
    // handed over, not merely when the request has arrived.
    mProgress.notify_all();
}

bool ScriptedPeer::Matches(Step const& step, Packet const& request) const {
    // An unset field falls back to the request's own value and so equals it. The command is not
    // compared here, as `Serve` has done that.
    return step.remoteID.value_or(request.remoteID) == request.remoteID &&
           step.version.value_or(request.version) == request.version &&
           (!step.params ||
            (step.params->count == request.paramCount && step.params->Bytes(mOptions.wideIDs) == request.params));
}

void ScriptedPeer::ServeUnscripted(Packet const& request) {
    switch (request.command) {
    case kHighestProtocol: return Send(kAccepted, U16(mOptions.protocol));
    // The port is part of the reply from protocol 868 on: 867 gets no parameters, 868 gets one.
    case kStartUp: return Send(kAccepted, mOptions.protocol >= 868 ? U16(mOptions.notificationPort) : Params());
    case kKeepAlive:
    case kRelease: return Send(kAccepted);
    case kClose: return;
    default:
        // After a cut the client may do things out of script, so then an unknown command only ends
        // the connection.
        if (!mOptions.cutAfter)
            ADD_FAILURE() << "The peer did not expect " << Describe(request);
        HangUp();
    }
}

} // namespace peer
