#pragma once

#include "tests/support/loopback.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace peer {

struct Options {
    bool wideIDs = false;
    bool compresses = false; ///< Every packet goes in a compressed frame.
    std::uint16_t protocol = 886;
    std::uint64_t connectionID = 0xC0;
    std::uint16_t notificationPort = 0;
    std::uint16_t port = 0;

    /// In place of the greeting that the settings above make; empty for none.
    std::optional<std::string> greeting = {};

    /// Hangs up once this many bytes of a connection have been sent. From then on the script need not be followed.
    std::optional<std::size_t> cutAfter = {};

    /// Wraps each accepted socket, in TLS for example. Null drops the client.
    std::function<std::unique_ptr<Transport>(int descriptor)> secure = {};
};

/// A server that expects exact requests, in order, and gives canned replies:
///
///     server.Expect(kTableID, 0xAB3EF7C6, U32(17)).Reply(Flag(true));
///     EXPECT_TRUE(table->get_RecordExists(17));
///
/// Any other request fails the test, and so does a script that is unfinished at the end. Only the handshake (16, 1),
/// the keep-alive (3), the release (12) and the close (2) are served without being asked for. It takes one client
/// after another.
class ScriptedPeer {
    struct Step {
        std::uint32_t command;
        std::optional<std::uint64_t> remoteID = {};
        std::optional<Params> params = {};
        std::optional<std::uint16_t> version = {};
        std::vector<std::function<void(Packet const&)>> actions = {};
        bool isAnyCommand = false;
        std::size_t times = 1;
    };

public:
    /// Says what the peer does when the request has come, in order; it does nothing that is not said. The step joins
    /// the script at the end of the statement.
    class Expectation {
    public:
        Expectation(ScriptedPeer& owner, Step step) : mPeer(owner), mStep(std::move(step)) {}
        Expectation(Expectation const&) = delete;
        ~Expectation();

        /// Also checks the version in the request's header.
        Expectation& InVersion(std::uint16_t version);

        Expectation& Reply(Params const& params = {}) { return Answer(kAccepted, params); }
        Expectation& Fail(std::uint32_t code, std::string_view message) {
            return Answer(kFailed, Error(code, message));
        }
        Expectation& Created(std::uint64_t remoteID) { return Answer(kAccepted, {}, remoteID); }
        Expectation& Answer(std::uint32_t code, Params const& params = {}, std::uint64_t remoteID = 0);
        Expectation& SendBytes(std::string bytes);
        Expectation& HangUp();

        /// Runs on the peer's thread: to look at the request, or to stall.
        Expectation& Then(std::function<void(Packet const&)> action);

    private:
        ScriptedPeer& mPeer;
        Step mStep;
    };

    explicit ScriptedPeer(Options options = {});
    ~ScriptedPeer();

    std::uint16_t Port() const { return mListener.Port(); }
    std::uint64_t ConnectionID() const { return mOptions.connectionID; }

    Expectation Expect(std::uint64_t remoteID, std::uint32_t command, Params params = {});
    /// Whatever its remote id and parameters are.
    Expectation ExpectAny(std::uint32_t command);
    /// The next `count` requests, whatever they are, each handed to the step's actions, which answer as they like:
    /// a long conversation that takes no memory for each request.
    Expectation ExpectEach(std::size_t count);

    /// Sends at once, unasked. Over TLS only the peer's own thread may.
    void Send(std::uint32_t code, Params const& params = {}, std::uint64_t remoteID = 0);
    void SendBytes(std::string_view bytes);

    /// The version in the headers of the replies from now on.
    void SetVersion(std::uint16_t version);

    /// Waits, a few seconds at most, until every expected request has come and been served.
    bool AwaitScript();

    /// The requests so far, scripted or not: their commands, and the ids that were released.
    std::vector<std::uint32_t> Commands() const;
    std::vector<std::uint64_t> Released() const;

private:
    void Run();
    void Converse();
    void Serve(Packet const& request);
    void ServeUnscripted(Packet const& request);
    bool Matches(Step const& step, Packet const& request) const;
    void HangUp();

    Options const mOptions;
    Listener mListener;

    mutable std::mutex mMutex;
    std::condition_variable mProgress;
    std::deque<Step> mScript;
    std::vector<std::uint32_t> mCommands;
    std::vector<std::uint64_t> mReleased;
    std::uint16_t mVersion;
    std::size_t mBytesSent = 0;
    std::shared_ptr<Socket> mSocket;
    std::shared_ptr<Transport> mTransport;
    bool mIsStopping = false;

    std::thread mThread;
};

} // namespace peer
