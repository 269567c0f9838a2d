// How long a call waits for the server: `Open` within the connection's time-out, anything else until `Close`.

#include "core/call.h"
#include "core/kinds.h"
#include "tests/support/connected_test.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tls.h"

#include <yshared/location.h>

#include <zlib.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

using namespace zem;
using namespace peer;
using namespace std::literals;
using test::WhatOf;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kClosedWhileWaiting[] = "error 0x8250B: The connection was closed while the call waited for the server.";
std::string const kPing = "\xF1\xF2\xF3\xF4";

std::string CannotConnect(std::uint16_t port, std::string const& reason) {
    return "error 0x82000: Cannot connect to host \"127.0.0.1\", port " + std::to_string(port) + ": " + reason + ".";
}

/// An accepted reply of `zeros` zero bytes of parameters in a compressed frame, made a step at a time, so that the
/// plain reply is never whole in memory.
std::string FrameOfZeros(std::size_t zeros) {
    std::string const empty = Encode(kAccepted, Raw(""), 886, false);
    std::string head = empty.substr(0, empty.size() - 4);
    head.replace(4, 4, U32(empty.size() + zeros).narrow);
    head.replace(head.size() - 4, 4, U32(zeros).narrow);
    std::string const trailer = empty.substr(empty.size() - 4);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION); // A piece of input expands a thousandfold.
    std::string compressed;
    auto const put = [&](std::string_view bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            char out[1 << 16];
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    put(head, Z_NO_FLUSH);
    std::string const block(1 << 20, '\0');
    for (std::size_t left = zeros; left != 0;) {
        std::size_t const size = std::min(left, block.size());
        put(std::string_view(block).substr(0, size), Z_NO_FLUSH);
        left -= size;
    }
    put(trailer, Z_FINISH);
    deflateEnd(&stream);
    return FrameAround(compressed, empty.size() + zeros);
}

class Waits : public testing::Test {
protected:
    Waits() {
        yclient::YestraInitC();
        yclient::SetTrustStore(folder.Write("authority.pem", authority.Pem()));
    }

    ~Waits() override {
        yclient::SetTrustStore({});
        yclient::YestraShutDownC();
    }

    static smart_ptr<I_Connection> ConnectionTo(std::uint16_t port, bool useSSL, unsigned short timeout) {
        auto connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, port, timeout);
        if (useSSL)
            connection->UseSSL();
        return connection;
    }

    /// A request to a proxy of the connection, which the peer sees as 0xABCD.
    static void Ask(I_Connection& connection) {
        CallOver({&connection, connection.get_IStream().get(), connection.get_OStream().get(), 7},
                 Command<void()>{0xABCD});
    }

    test::ScratchFolder folder;
    Authority authority;
};

TEST_F(Waits, OpenGivesUpOnAPeerThatDoesNotAnswerWithinTheTimeOut) {
    for (bool const useSSL : {false, true}) {
        Securer const secure = useSSL ? authority.Serve() : Securer();
        ScriptedPeer ungreeting({.greeting = "", .secure = secure});
        ScriptedPeer unprobed({.secure = secure});
        ScriptedPeer unlogged({.secure = secure});
        unprobed.ExpectAny(16);
        unlogged.ExpectAny(1);
        Listener const silent;
        struct {
            char const* peer;
            std::uint16_t port;
        } const cases[] = {{"never greets", ungreeting.Port()},
                           {"leaves the probe unanswered", unprobed.Port()},
                           {"leaves the login unanswered", unlogged.Port()},
                           {"accepts and says nothing", silent.Port()}};
        for (auto const& [peer, port] : cases) {
            SCOPED_TRACE(std::string(peer) + (useSSL ? ", TLS" : ", plain"));
            auto const connection = ConnectionTo(port, useSSL, 1);
            auto const start = Clock::now();
            EXPECT_EQ(WhatOf<xConnectionError>([&] { connection->Open(); }),
                      CannotConnect(port, "it did not answer as a server within 1 s"));
            auto const waited = Clock::now() - start;
            EXPECT_GE(waited, 1s);
            EXPECT_LT(waited, 2500ms);
            EXPECT_EQ(connection->get_ID(), 0U);
            EXPECT_FALSE(connection->get_IStream());
        }
    }
}

TEST_F(Waits, TheNotificationChannelMustAnswerWithinTheTimeOutToo) {
    ScriptedPeer server;
    ScriptedPeer channel({.greeting = ""});
    channel.ExpectAny(19);
    auto const connection = ConnectionTo(server.Port(), false, 1);
    connection->UseNotifications();
    connection->ForceUseNotificationPort(channel.Port());
    auto const start = Clock::now();
    EXPECT_EQ(WhatOf<xConnectionError>([&] { connection->Open(); }),
              "error 0x82000: Cannot connect to the notification port " + std::to_string(channel.Port()) +
                  " of host \"127.0.0.1\": it did not answer within 1 s.");
    EXPECT_LT(Clock::now() - start, 2500ms);
    EXPECT_EQ(connection->get_ID(), 0U);
}

TEST_F(Waits, OpenSaysWhatAPeerThatIsNoServerDid) {
    ScriptedPeer web({.greeting = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"});
    ScriptedPeer greetsAndGoes({.cutAfter = 4});
    ScriptedPeer halfGreets({.greeting = std::string(2, '\0'), .cutAfter = 2});
    struct {
        std::uint16_t port;
        char const* reason;
    } const cases[] = {{web.Port(), "it answered with something that is not a greeting"},
                       {greetsAndGoes.Port(), "it closed the connection before it answered"},
                       {halfGreets.Port(), "it closed the connection before it answered"}};
    for (auto const& [port, reason] : cases) {
        auto const connection = ConnectionTo(port, false, 10);
        EXPECT_EQ(WhatOf<xConnectionError>([&] { connection->Open(); }), CannotConnect(port, reason));
        EXPECT_EQ(connection->get_ID(), 0U);
    }
}

TEST_F(Waits, AfterOpenAPlainReplyMayTakeLongerThanTheTimeOut) {
    ScriptedPeer server;
    auto const connection = ConnectionTo(server.Port(), false, 1);
    connection->Open();
    server.ExpectAny(0xABCD).Then([](peer::Packet const&) { std::this_thread::sleep_for(1500ms); }).Reply();
    EXPECT_NO_THROW(Ask(*connection));
}

// Each case makes the call wait on another thread, and then `Close` must end it at once.
TEST_F(Waits, CloseEndsAnyWaitAtOnce) {
    std::atomic<bool> isReleased = false;
    auto const stall = [&](peer::Packet const&) {
        for (int i = 0; i < 300 && !isReleased; ++i)
            std::this_thread::sleep_for(100ms);
    };
    // A peer serves one client at a time, and its stall outlasts the case.
    ScriptedPeer plain;
    ScriptedPeer secure({.secure = authority.Serve()});
    ScriptedPeer uploads;
    plain.ExpectAny(0xABCD).Then(stall);
    secure.ExpectAny(0xABCD).Then([&](peer::Packet const&) {
        for (int i = 0; i < 300 && !isReleased; ++i) {
            secure.SendBytes(kPing);
            std::this_thread::sleep_for(100ms);
        }
    });
    ScriptedPeer listened;
    ScriptedPeer channel({.greeting = ""});
    channel.ExpectAny(19); // Never answered.
    uploads.ExpectAny(22).Reply();
    uploads.Expect(0, 79).Then(stall); // The client's status; the server's answer never comes.
    Listener const silent;
    auto const file = make_smart<Location>(String(folder.Write("upload", "abc")).toUTF16());
    std::shared_ptr<void> const release(nullptr, [&](void*) { isReleased = true; }); // Before the peers end.

    auto const open = [](I_Connection& connection) { connection.Open(); };
    // An opening waits within its time-out, so that is long here; the others wait past theirs.
    struct {
        char const* wait;
        std::uint16_t port;
        bool useSSL;
        std::function<void(I_Connection&)> call;
        bool isOpening;
    } const cases[] = {
        {"for a greeting", silent.Port(), false, open, true},
        {"for a TLS handshake", silent.Port(), true, open, true},
        {"for the notification channel", listened.Port(), false,
         [&](I_Connection& connection) {
             connection.UseNotifications();
             connection.ForceUseNotificationPort(channel.Port());
             connection.Open();
         },
         true},
        {"for a plain reply", plain.Port(), false, Ask, false},
        {"for a TLS reply that pings keep alive", secure.Port(), true, Ask, false},
        {"in a file transfer", uploads.Port(), false,
         [&](I_Connection& connection) { connection.SendFileToServer(file, {}); }, false},
    };
    for (auto const& [wait, port, useSSL, call, isOpening] : cases) {
        SCOPED_TRACE(wait);
        auto const connection = ConnectionTo(port, useSSL, isOpening ? 60 : 1);
        if (!isOpening)
            connection->Open();
        auto waiting = std::async(std::launch::async,
                                  [&, &call = call] { return WhatOf<xConnectionError>([&] { call(*connection); }); });
        ASSERT_EQ(waiting.wait_for(isOpening ? 500ms : 1500ms), std::future_status::timeout) << waiting.get();

        auto const start = Clock::now();
        connection->Close();
        EXPECT_LT(Clock::now() - start, 300ms);
        ASSERT_EQ(waiting.wait_for(1s), std::future_status::ready);
        EXPECT_EQ(waiting.get(), kClosedWhileWaiting);
        EXPECT_EQ(connection->get_ID(), 0U);
    }
}

TEST_F(Waits, AConnectionClosedWhileItWaitedOpensAgain) {
    ScriptedPeer server;
    std::promise<void> asked;
    server.ExpectAny(0xABCD).Then([&](peer::Packet const&) { asked.set_value(); });
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    auto waiting = std::async(std::launch::async, [&] { return WhatOf<xConnectionError>([&] { Ask(*connection); }); });
    asked.get_future().wait();
    connection->Close();
    EXPECT_EQ(waiting.get(), kClosedWhileWaiting);

    connection->Open();
    server.ExpectAny(0xABCD).Reply();
    EXPECT_NO_THROW(Ask(*connection));
    server.Expect(server.ConnectionID(), 2);
    connection->Close(); // With nothing to wait for, the server hears of it.
    EXPECT_TRUE(server.AwaitScript());
}

// Building and compressing a long request runs under the lock, and waits for nothing: a `Close` stops it at its next
// step all the same.
TEST_F(Waits, CloseEndsTheWorkOnALongRequest) {
    ScriptedPeer server;
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    std::string letters(16 << 20, 'a');
    std::mt19937 random(1);
    for (char& letter : letters)
        letter = static_cast<char>('a' + random() % 26);
    String const text(letters.c_str());
    auto working = std::async(std::launch::async, [&] {
        return WhatOf<xConnectionError>([&] {
            CallOver({connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7},
                     Command<void(Text)>{0xABCD}, text);
        });
    });
    ASSERT_EQ(working.wait_for(300ms), std::future_status::timeout) << working.get();

    auto const start = Clock::now();
    connection->Close();
    EXPECT_LT(Clock::now() - start, 200ms);
    ASSERT_EQ(working.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(working.get(), "error 0x8250B: The connection was closed while the call was at work.");
}

// Reading a long reply runs under the lock and waits for nothing once the bytes have come: a `Close` stops it at its
// next step of the reply's bytes.
TEST_F(Waits, CloseEndsTheDecodingOfALongReply) {
    // 60 MB, within the reply's ceiling. Under the thread sanitizer a tenth is read as slowly, and filling the memory
    // for the whole, work in one piece, no longer outlasts the grace.
#ifdef __SANITIZE_THREAD__
    constexpr std::uint32_t kRows = 1'500'000;
#else
    constexpr std::uint32_t kRows = 15'000'000;
#endif
    std::string const brief = Encode(kAccepted, Flag(true) + U32(kRows), 886, false);
    std::string reply = brief.substr(0, brief.size() - 4);
    reply.resize(reply.size() + std::size_t{4} * kRows, '\x07');
    reply += brief.substr(brief.size() - 4);
    reply.replace(4, 4, U32(reply.size()).narrow);
    reply.replace(22, 4, U32(reply.size() - 30).narrow); // The parameters' length.
    ScriptedPeer server;
    std::promise<void> sent;
    server.ExpectAny(0xABCD).SendBytes(std::move(reply)).Then([&](peer::Packet const&) { sent.set_value(); });
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    auto reading = std::async(std::launch::async, [&] {
        return WhatOf<xConnectionError>([&] {
            CallOver({connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7},
                     Command<Rows()>{0xABCD});
        });
    });
    sent.get_future().wait();
    std::this_thread::sleep_for(10ms); // The rest of the bytes come, and the rows are being read.

    auto const start = Clock::now();
    connection->Close();
    EXPECT_LT(Clock::now() - start, 200ms); // Its grace, and a step.
    ASSERT_EQ(reading.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(reading.get(), "error 0x8250B: The connection was closed while the call was at work.");
}

// A compressed reply may expand a thousandfold from each piece of input: decompressing it looks for a `Close` at each
// step of its output too.
TEST_F(Waits, CloseEndsTheDecompressionOfALongReply) {
    constexpr std::size_t kZeros = std::size_t{128} << 20;
    std::string const frame = FrameOfZeros(kZeros);
    ScriptedPeer server;
    std::promise<void> sent;
    server.ExpectAny(0xABCD).SendBytes(frame).Then([&](peer::Packet const&) { sent.set_value(); });
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    connection->put_MaxReplySize(kZeros + 1024);
    auto working = std::async(std::launch::async, [&] { return WhatOf<xConnectionError>([&] { Ask(*connection); }); });
    sent.get_future().wait();
    std::this_thread::sleep_for(5ms); // Into the first pieces.

    auto const start = Clock::now();
    connection->Close();
    EXPECT_LT(Clock::now() - start, 100ms); // Its grace, and a step; a whole piece of input takes longer here.
    ASSERT_EQ(working.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(working.get(), "error 0x8250B: The connection was closed while the call was at work.");
}

// No lock of the whole process is held across a wait for a server: a probe of a peer that never greets holds up no
// other connection's `Close`.
TEST_F(Waits, AProbeThatWaitsHoldsUpNoOtherClose) {
    Listener const silent;
    ScriptedPeer server;
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    auto probing = std::async(std::launch::async, [&] { return yclient::IsServerRunning("127.0.0.1", silent.Port()); });
    ASSERT_EQ(probing.wait_for(200ms), std::future_status::timeout);
    auto const start = Clock::now();
    connection->Close();
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_FALSE(probing.get());
}

// A thread that holds the lock only for a moment lets the close go as it would without it.
TEST_F(Waits, CloseLetsAShortHolderOfTheLockFinish) {
    ScriptedPeer server;
    auto const connection = ConnectionTo(server.Port(), false, 2);
    connection->Open();
    std::promise<void> taken;
    auto holder = std::async(std::launch::async, [&] {
        std::scoped_lock const lock(GetLock(*connection));
        taken.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    taken.get_future().wait();
    server.Expect(server.ConnectionID(), 2);
    connection->Close();
    holder.get();
    EXPECT_TRUE(server.AwaitScript());
}

} // namespace
