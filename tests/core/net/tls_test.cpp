/*
 * Opens real client connections over TLS to scripted peers and checks certificates, pings,
 * time-outs and hang-ups. The fixture makes an authority, puts its certificate in the client's
 * trust store and has the server present one signed by it; the store is emptied again afterwards.
 * Most tests script the peer, open a connection and call `Ask`, which sends one request and
 * returns the bytes of its reply. Where the exact bytes or their timing matter, the script sends
 * pieces of an encoded reply by hand. A failure in the middle of a conversation leaves the stream
 * invalid, so such cases end with their connection.
 */
#include "core/wire/packet.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/thrown.h"
#include "tests/support/tls.h"

#include <yclient/yclient.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace zem;
using namespace std::literals;
using peer::Raw;
using peer::ScriptedPeer;
using test::ErrorOf;
using test::WhatOf;
using Clock = std::chrono::steady_clock;

constexpr unsigned int kQuestion = 0x1234;
constexpr int kShortTimeout = 3; // In seconds. It bounds the handshake too, which must succeed on a busy machine.
std::string const kPing = "\xF1\xF2\xF3\xF4";

// The fixed seed makes the bytes repeatable, so both sides can build the same content. Being
// random, they hardly shrink when compressed.
std::string Noise(std::size_t size) {
    std::string bytes(size, 0);
    std::generate(bytes.begin(), bytes.end(), std::mt19937(1));
    return bytes;
}

// A complete reply as plain bytes, so a test can cut it, put pings around it or send it slowly.
std::string Answer(std::string const& bytes) { return peer::Encode(79, Raw(bytes), 886, false); }

/// One request with these bytes, and the bytes of its reply.
std::string Ask(I_Connection& connection, std::string const& bytes = "?") {
    auto const output = connection.get_OStream();
    PacketSnd request(*output, 1, kQuestion, connection);
    request.put_BinaryParam(bytes.data(), bytes.size());
    request.Send();
    auto const input = connection.get_IStream();
    PacketRcv reply(*input, connection);
    reply.Recieve();
    std::size_t const size = reply.get_BytesLeft();
    // The bytes are copied into the returned string while the reply still exists.
    return {static_cast<char const*>(reply.BorrowBinaryParam(size)), size};
}

class Tls : public testing::Test {
protected:
    Tls() {
        yclient::YestraInitC();
        yclient::SetTrustStore(folder.Write("authority.pem", authority.Pem()));
    }

    ~Tls() override {
        // The trust store belongs to the process and would otherwise carry over into the next
        // test.
        yclient::SetTrustStore({});
        yclient::YestraShutDownC();
    }

    static smart_ptr<I_Connection> Open(std::uint16_t port, char const* host = "localhost", int timeout = 10) {
        auto connection = yclient::CreateConnection(host, "user", "secret", nullptr, port, timeout);
        connection->UseSSL();
        connection->Open();
        return connection;
    }

    test::ScratchFolder folder;
    peer::Authority authority;
    // Declared after the authority, which its initializer needs.
    ScriptedPeer server{{.secure = authority.Serve()}};
};

TEST_F(Tls, CarriesShortAndLongRequestsInEveryForm) {
    for (bool const wideIDs : {false, true})
        for (bool const compresses : {false, true}) {
            ScriptedPeer echo({.wideIDs = wideIDs, .compresses = compresses, .secure = authority.Serve()});
            // The certificate has to hold for the name as well as for the address; each is used in
            // half of the rounds.
            auto const connection = Open(echo.Port(), wideIDs ? "localhost" : "127.0.0.1");
            // The long request exceeds the 16 KB that one TLS record can carry, so it has to be
            // put together from many.
            for (std::string const& bytes : {Noise(3), Noise(300'000)}) {
                echo.Expect(1, kQuestion, Raw(bytes)).Reply(Raw(bytes));
                EXPECT_TRUE(Ask(*connection, bytes) == bytes);
            }
        }
}

// A time-out of 0 is none, and the handshake is no exception.
TEST_F(Tls, OpensWithATimeOutOf0) {
    auto const connection = Open(server.Port(), "localhost", 0);
    server.Expect(1, kQuestion, Raw("?")).Reply(Raw("!"));
    EXPECT_EQ(Ask(*connection), "!");
}

TEST_F(Tls, RefusesABadCertificateBeforeSendingAnything) {
    struct Case {
        char const* host;
        peer::Securer secure;
        char const* reason;
    };
    for (auto const& [host, secure, reason] :
         {Case{"localhost", authority.Serve("DNS:other.example, IP:127.0.0.1"), "hostname mismatch"},
          {"127.0.0.1", authority.Serve("DNS:localhost, IP:127.0.0.2"), "IP address mismatch"},
          {"127.0.0.1", authority.Serve("DNS:127.0.0.1"), "IP address mismatch"},
          {"localhost", authority.Serve("DNS:localhost", -1), "certificate has expired"},
          {"localhost", peer::Authority().Serve(), "certificate signature failure"}}) {
        ScriptedPeer impostor({.secure = secure});
        EXPECT_EQ(WhatOf<xSSLError>([&, host = host] { Open(impostor.Port(), host); }),
                  "error 0x63501: The server's certificate was not accepted: "s + reason);
        EXPECT_FALSE(yclient::IsServerRunning(host, impostor.Port(), true));
        // The peer has received no command, from neither the opening nor the probe.
        EXPECT_TRUE(impostor.Commands().empty());
    }
}

TEST_F(Tls, TrustsTheGivenFolderOrElseTheSystem) {
    // In a folder, certificates are looked up by a file name made from a hash, so the name matters
    // here.
    folder.Write(authority.HashedFileName(), authority.Pem());
    yclient::SetTrustStore(folder.Path());
    EXPECT_TRUE(yclient::IsServerRunning("localhost", server.Port(), true));

    // With no store given the system's is used, which does not know the test's authority.
    yclient::SetTrustStore({});
    EXPECT_EQ(WhatOf<xSSLError>([&] { Open(server.Port()); }),
              "error 0x63501: The server's certificate was not accepted: unable to get local issuer certificate");

    yclient::SetTrustStore(folder.Path("absent.pem"));
    // A store that cannot be loaded is a general TLS error, not a certificate that was refused.
    EXPECT_EQ(ErrorOf<xSSLError>([&] { Open(server.Port()); }), 0x63000U);
}

TEST_F(Tls, AHandshakeFailsWithAPeerThatIsPlainOrGoneOrSilent) {
    ScriptedPeer const plain({.secure = [](int descriptor) {
        peer::Socket socket(dup(descriptor));
        socket.Write("not a TLS record");
        std::string untilTheClientLeaves(65536, 0);
        // Keeps the peer's end open until the client has gone, so the client fails on the text and
        // not on a hang-up.
        socket.Read(untilTheClientLeaves.data(), untilTheClientLeaves.size());
        return nullptr;
    }});
    ScriptedPeer const gone({.secure = [](int) { return nullptr; }});
    // Nobody accepts here. The kernel still completes the TCP connection, so it is the handshake
    // that waits in vain, and the time-out of 1 s is reported as a connection error.
    peer::Listener const silent;
    EXPECT_EQ(WhatOf<xSSLError>([&] { Open(plain.Port()); }),
              "error 0x63000: The TLS handshake failed: wrong version number (SSL error 1)");
    EXPECT_EQ(ErrorOf<xSSLError>([&] { Open(gone.Port()); }), 0x63000U);
    EXPECT_EQ(WhatOf<xConnectionError>([&] { Open(silent.Port(), "localhost", 1); }),
              "error 0x82000: Cannot connect to host \"localhost\", port " + std::to_string(silent.Port()) +
                  ": it did not answer as a server within 1 s.");
}

TEST_F(Tls, PingsKeepASlowRequestAliveAndAreDropped) {
    auto const connection = Open(server.Port(), "localhost", kShortTimeout);
    server.ExpectAny(kQuestion).Then([&](peer::Packet const&) {
        // Seventeen pings 200 ms apart take 3.4 s, longer than the time-out of 3 s, so the request
        // survives only if a ping renews the wait.
        for (int i = 0; i < 5 * kShortTimeout + 2; ++i) {
            server.SendBytes(kPing);
            std::this_thread::sleep_for(200ms);
        }
        // The last pings come in awkward pieces: one is split in two, and its second half arrives
        // together with another ping and the reply. The reply's own content is two pings, which
        // must be kept.
        server.SendBytes(kPing.substr(0, 2));
        server.SendBytes(kPing.substr(2) + kPing + Answer(kPing + kPing));
    });
    EXPECT_EQ(Ask(*connection), kPing + kPing);
}

TEST_F(Tls, APingIsSkippedOnlyWhereAPacketWouldBegin) {
    // Past a packet's first word the same bytes are its length: 4 GB for a plain packet, and a frame's that is wrong.
    std::string const plain = Answer("!");
    std::string const frame = peer::Frame(plain);
    for (auto const& [bytes, error] : {std::pair{plain.substr(0, 4) + kPing + plain.substr(4), 0x82000U},
                                       {frame.substr(0, 4) + kPing + frame.substr(4), 0x82515U}}) {
        // Each case breaks its connection, so the next gets a new one.
        auto const connection = Open(server.Port(), "localhost", kShortTimeout);
        server.ExpectAny(kQuestion).SendBytes(bytes);
        EXPECT_EQ(ErrorOf<xConnectionError>([&] { Ask(*connection); }), error);
        connection->Close(false);
    }
    // The greeting is not a packet, and comes before the server has been asked for pings.
    ScriptedPeer const greeting({.connectionID = 0xF1F2F3F4, .secure = authority.Serve()});
    EXPECT_EQ(Open(greeting.Port(), "localhost", kShortTimeout)->get_ID(), 0xF1F2F3F4U);
}

// Pings that come in one record with a reply, before it and after it: each is taken where a reply begins, the same
// bytes inside the reply are its own, and the start of the next reply waits for it.
TEST_F(Tls, PingsThatComeWithAReplyAreTakenWhereAReplyBegins) {
    auto const connection = Open(server.Port(), "localhost", kShortTimeout);
    std::string const next = Answer("b");
    server.ExpectAny(kQuestion).SendBytes(kPing + Answer(kPing) + kPing + next.substr(0, 6));
    // The first six bytes of this reply came along with the previous one. They have to be held
    // until the rest arrives, which happens only after the second request.
    server.ExpectAny(kQuestion).SendBytes(next.substr(6));
    EXPECT_EQ(Ask(*connection), kPing);
    EXPECT_EQ(Ask(*connection), "b");
}

TEST_F(Tls, RawBytesThatLookLikeAPingAreData) {
    auto const connection = Open(server.Port());
    server.ExpectAny(kQuestion).SendBytes(Answer("!")).SendBytes(kPing);
    Ask(*connection);
    char bytes[4];
    // This read does not begin a packet, so the four bytes are handed over and not skipped.
    connection->get_IStream()->get(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), kPing);
}

TEST_F(Tls, AReadThatTimesOutEndsTheConnection) {
    auto const connection = Open(server.Port(), "localhost", kShortTimeout);
    // The request is taken but nothing answers it.
    server.ExpectAny(kQuestion);
    EXPECT_EQ(WhatOf<xSSLError>([&] { Ask(*connection); }), "error 0x63000: TLS failed: timeout error");
    // Fails while sending, as the stream is already invalid, so the server needs no second
    // expectation.
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Ask(*connection); }), 0x6050BU);
}

TEST_F(Tls, AReplyMustBeWholeWithinTheTimeOutHoweverItTrickles) {
    auto const connection = Open(server.Port(), "localhost", kShortTimeout);
    std::atomic<bool> hasGivenUp = false;
    server.ExpectAny(kQuestion).Then([&](peer::Packet const&) {
        std::string const reply = Answer("a reply that takes ten seconds");
        // A byte follows every fraction of a second, so no single gap comes near 3 s. If each byte
        // renewed the time-out, the whole reply would arrive after ten seconds.
        for (std::size_t i = 0; i < reply.size() && !hasGivenUp; ++i) {
            server.SendBytes(reply.substr(i, 1));
            std::this_thread::sleep_for(10'000ms / reply.size());
        }
    });
    auto const start = Clock::now();
    EXPECT_EQ(ErrorOf<xSSLError>([&] { Ask(*connection); }), 0x63000U);
    auto const waited = Clock::now() - start;
    // Lets the script stop dripping, so the wait below is short. That wait is needed because the
    // script refers to this test's variables.
    hasGivenUp = true;
    EXPECT_TRUE(server.AwaitScript());
    EXPECT_GE(waited, std::chrono::seconds(kShortTimeout));
    EXPECT_LT(waited, std::chrono::seconds(kShortTimeout) + 2s);
}

TEST_F(Tls, AWriteThatTimesOutEndsTheConnection) {
    std::promise<void> finished;
    auto const connection = Open(server.Port(), "localhost", kShortTimeout);
    server.ExpectAny(kQuestion)
        .Reply()
        .Then([&](peer::Packet const&) { finished.get_future().wait_for(30s); })
        .HangUp();
    Ask(*connection);

    // Nobody reads these: they only fill the socket's buffers.
    std::string const filler = peer::Encode(3, Raw(std::string(1 << 20, 0)), 886, false);
    auto const flood = [&] {
        // Up to 256 packets of 1 MB each are far more than the socket buffers hold, so a write
        // must block at some point and run into the time-out.
        for (int i = 0; i < 256; ++i)
            connection->get_OStream()->put(static_cast<void const*>(filler.data()), filler.size());
    };
    EXPECT_EQ(WhatOf<xSSLError>(flood), "error 0x63000: TLS failed: timeout error");
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Ask(*connection); }), 0x6050BU);
    // Releases the script, which is awaited before `finished` goes out of scope.
    finished.set_value();
    server.AwaitScript();
}

TEST_F(Tls, WritingAndClosingAfterThePeerHasGoneRaiseNoSignal) {
    // The first write after a hang-up succeeds. The second is a request in one round, and the goodbye in the other.
    for (int const writes : {1, 1'000'000}) {
        auto const connection = Open(server.Port());
        server.ExpectAny(kQuestion).Reply().HangUp();
        Ask(*connection);
        ASSERT_TRUE(server.AwaitScript());
        ASSERT_TRUE(yclient::IsServerRunning("localhost", server.Port(), true)); // So the old socket is closed.
        auto const write = [&] {
            for (int i = 0; i < writes; ++i)
                connection->get_OStream()->put(i).Flush();
        };
        EXPECT_EQ(ErrorOf<xStreamError>(write), writes == 1 ? 0U : 0x6050BU);
        connection->Close(false);
    }
}

TEST_F(Tls, WorksOnADescriptorAbove1023) {
    // Descriptors from 1024 on do not fit into the set that `select` works with, so waiting on one
    // needs another call.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The usual soft limit may be too low for 1100 open files, so it is raised as far as the
    // process may go.
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::deque<peer::Socket> fillers;
    // The system hands out the lowest free number, so these fill the range up to 1023 and the
    // connection's socket lands above it.
    for (int i = 0; i < 1100; ++i)
        fillers.emplace_back(open("/dev/null", O_RDONLY));

    auto const connection = Open(server.Port());
    EXPECT_GT(connection->get_IStream()->get_Handle(), 1023);
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST_F(Tls, AConnectionThatWaitsDoesNotHoldUpAnother) {
    // As with a lock on the server, the first reply comes only after the second connection has had its turn.
    std::promise<void> asked;
    std::promise<void> released;
    server.ExpectAny(kQuestion).Then([&](peer::Packet const&) {
        asked.set_value();
        // The wait is bounded and shorter than the connection's time-out of 10 s, so a client that
        // holds up the second connection gets "deadlock" as its reply instead of hanging.
        bool const wasReleased = released.get_future().wait_for(8s) == std::future_status::ready;
        server.Send(79, Raw(wasReleased ? "released" : "deadlock"));
    });
    auto const first = Open(server.Port());
    auto waiting = std::async(std::launch::async, [&] { return Ask(*first); });
    // The first request must have reached the server before the second connection opens, or the
    // two would not overlap.
    asked.get_future().wait();

    ScriptedPeer const other({.secure = authority.Serve()});
    EXPECT_TRUE(Open(other.Port())->get_IsConnected());
    released.set_value();
    EXPECT_EQ(waiting.get(), "released");
}

TEST_F(Tls, AProbeGivesUpOnAGreetingThatDrips) {
    ScriptedPeer const dripper({.secure = [serve = authority.Serve()](int descriptor) {
        auto const transport = serve(descriptor);
        // Twelve bytes 400 ms apart take 4.8 s. Each gap is short, so the probe gives up in time
        // only if its limit covers the greeting as a whole.
        for (int i = 0; i < 12 && transport && transport->Write("d"); ++i) // The start of a greeting with a wide id.
            std::this_thread::sleep_for(400ms);
        return nullptr;
    }});
    auto const start = Clock::now();
    EXPECT_FALSE(yclient::IsServerRunning("localhost", dripper.Port(), true));
    // The lower bound shows that the probe got as far as waiting for the greeting and did not fail
    // at the handshake.
    EXPECT_GE(Clock::now() - start, 3s);
}

} // namespace
