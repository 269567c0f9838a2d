#include "tests/support/connected_test.h"

#include <yshared/digest.h>

#include <filesystem>

using namespace zem;
using namespace peer;

namespace {

constexpr char kDigestOfSecret[] = "5ebe2294ecd0e0f08eab7690d2a6ee69";
constexpr char kCannotConnect[] =
    "Cannot establish YC_Connection with remote server. \nMake sure the server address and port number are correct.";

smart_ptr<I_Connection> ConnectionTo(unsigned short port, char const* options = nullptr) {
    return yclient::CreateConnection("127.0.0.1", "user", "secret", "UTF-8", port, 10, options);
}

/// The options by which the peer tool is let through to old servers.
std::string ToolOptions(ScriptedPeer const& server) {
    return std::to_string(GetMurMurHash(std::to_string(server.ConnectionID())));
}

void ExpectVersionText(ScriptedPeer& server, char const* text) {
    server.Expect(server.ConnectionID(), 16).Fail(1, "unknown command");
    server.Expect(server.ConnectionID(), 0xA7A66153).InVersion(768).Reply(Str(text));
}

std::ptrdiff_t OpenDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

TEST(Handshake, StartUpCommandAtEachProtocol) {
    struct Case {
        std::uint16_t protocol, version;
        bool hasProbeTime, hasPingPeriod;
    };
    Case const cases[] = {{849, 784, false, false}, {850, 850, false, false}, {866, 850, false, false},
                          {867, 867, true, false},  {868, 868, true, false},  {871, 871, true, false},
                          {872, 872, true, false},  {882, 872, true, false},  {883, 883, true, false},
                          {884, 884, true, false},  {885, 885, true, true},   {886, 886, true, true},
                          {999, 886, true, true}};
    for (bool const wide : {false, true})
        for (Case const& each : cases) {
            SCOPED_TRACE(each.protocol);
            std::uint64_t const id = wide ? 0x1122334455667788 : 0x11223344;
            ScriptedPeer server({.wideIDs = wide, .compresses = wide, .protocol = each.protocol, .connectionID = id});
            std::string const options = each.protocol < 883 ? ToolOptions(server) : "any";
            Params expected = Str("UTF-8") + I16(1) + Str("user") + Raw(kDigestOfSecret) + Str(options);
            std::size_t const timeAt = expected.narrow.size();
            expected += (each.hasProbeTime ? I64(0) : Params()) + (each.hasPingPeriod ? U16(0) : Params());

            server.Expect(id, 16).InVersion(768).Reply(U16(each.protocol));
            server.ExpectAny(1)
                .InVersion(each.version)
                .Then([=](Packet request) {
                    if (each.hasProbeTime) // Its last two bytes are milliseconds, and vary.
                        request.params.replace(timeAt + 6, 2, 2, '\0');
                    EXPECT_EQ(request.remoteID, id);
                    EXPECT_EQ(request.paramCount, expected.count);
                    EXPECT_EQ(Hex(request.params), Hex(expected.narrow));
                })
                .Reply(each.protocol >= 868 ? U16(0) : Params());
            server.Expect(id, 2).InVersion(std::min<int>(each.protocol, 886));

            auto const connection = ConnectionTo(server.Port(), options.c_str());
            EXPECT_EQ(connection->Open(), id);
            EXPECT_EQ(connection->get_Is64bitConnection(), wide);
            EXPECT_EQ(connection->get_ID(), id & 0xFFFFFFFF);
            EXPECT_EQ(connection->get_HighestProtocolServerSupport(), each.protocol);
            connection->Close();
        }
}

TEST(Handshake, AProbeReplyWithoutParametersGivesItsOwnVersion) {
    ScriptedPeer server({.protocol = 884});
    server.ExpectAny(16).Reply();
    auto const connection = ConnectionTo(server.Port());
    connection->Open();
    EXPECT_EQ(connection->get_HighestProtocolServerSupport(), 884);
}

TEST(Handshake, OldServersAreKnownByTheirVersionTextAndRefused) {
    for (auto const& [text, protocol] : {std::pair{"3.0", 768}, {"3.5.2", 850}, {"3.6.0", 864}, {"3.0.1", 784}}) {
        ScriptedPeer server;
        ExpectVersionText(server, text);
        auto const connection = ConnectionTo(server.Port());
        EXPECT_EQ(ErrorOf<xConnectionError>([&] { connection->Open(); }), 0x82502U);
        EXPECT_EQ(connection->get_HighestProtocolServerSupport(), protocol);
        EXPECT_EQ(connection->get_ID(), 0U);
    }
}

TEST(Handshake, TheToolUsesTheOldStartUpFormWithTheOldestServer) {
    ScriptedPeer server;
    std::string const options = ToolOptions(server);
    ExpectVersionText(server, "3.0");
    server.Expect(server.ConnectionID(), 1, Str("UTF-8") + I16(1) + Str("user") + Str("secret") + Str(options))
        .InVersion(768)
        .Reply();
    ConnectionTo(server.Port(), options.c_str())->Open();
}

TEST(Handshake, AServerCannotPickAnIDThatDrawsOutThePassword) {
    constexpr std::uint64_t kIDThatHashesToZero = 104952811116;
    ASSERT_EQ(GetMurMurHash(std::to_string(kIDThatHashesToZero)), 0U);

    for (char const* const options : {static_cast<char const*>(nullptr), "", "fast", "0x", "4294967296"}) {
        ScriptedPeer server({.wideIDs = true, .connectionID = kIDThatHashesToZero});
        ExpectVersionText(server, "3.0");
        EXPECT_EQ(ErrorOf([&] { ConnectionTo(server.Port(), options)->Open(); }), 0x82502U);
    }
}

TEST(Handshake, EveryFailureLeavesTheConnectionClosedAndReusable) {
    ScriptedPeer server;
    auto const connection = ConnectionTo(server.Port());
    auto const expectFailure = [&](unsigned int code) {
        EXPECT_EQ(ErrorOf([&] { connection->Open(); }), code);
        EXPECT_EQ(connection->get_ID(), 0U);
        EXPECT_FALSE(connection->get_IStream());
    };

    server.ExpectAny(1).Fail(0x82504, "Wrong password");
    expectFailure(0x82504);
    EXPECT_EQ(connection->get_ErrorDescription(), "Wrong password");

    server.ExpectAny(1).Answer(kFailed, U32(0x2C000));
    expectFailure(0x2C000);
    EXPECT_EQ(connection->get_FinalMessage(), "Invalid character set.");

    server.ExpectAny(1).Reply(); // The notification port is missing.
    expectFailure(0x82515);

    server.ExpectAny(1).HangUp();
    expectFailure(0x60508);

    connection->Open();
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST(Handshake, ARefusingServerIsRunningButCannotBeOpened) {
    for (std::uint32_t const word : {0xDDDDDDDDU, 0U}) {
        ScriptedPeer server({.greeting = U32(word).narrow});
        auto const connection = ConnectionTo(server.Port());
        EXPECT_EQ(ErrorOf<xConnectionError>([&] { connection->Open(); }), 0x82000U);
        EXPECT_EQ(connection->get_ErrorDescription(), kCannotConnect);

        server.Expect(word, 2).InVersion(768);
        EXPECT_TRUE(yclient::IsServerRunning("127.0.0.1", server.Port()));
    }
}

TEST(Handshake, AnUnreachableServerLeavesNoSocketBehind) {
    DeadPort const dead;
    std::ptrdiff_t const before = OpenDescriptors();
    auto const connection = ConnectionTo(dead.Port());
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0x82000U);
    EXPECT_FALSE(yclient::IsServerRunning("127.0.0.1", dead.Port()));
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Handshake, AFailureToConnectNamesTheHostThePortAndTheReason) {
    DeadPort const dead;
    ScriptedPeer const refusing({.greeting = U32(0xDDDDDDDD).narrow});
    std::string const port = std::to_string(dead.Port());
    struct {
        std::string host;
        std::uint16_t port;
        std::string what;
    } const cases[] = {
        {"127.0.0.1", dead.Port(), "\"127.0.0.1\", port " + port + ": Connection refused."},
        {"", dead.Port(), "\"\", port " + port + ": no host was given."},
        {"256.1.1.1", dead.Port(), "\"256.1.1.1\", port " + port + ": it is not a valid IPv4 address."},
        {"1.2.3.4.5", dead.Port(), "\"1.2.3.4.5\", port " + port + ": it is not a valid IPv4 address."},
        {std::string("127.0.0.1\0x", 11), dead.Port(),
         "\"127.0.0.1\\0x\", port " + port + ": the host's name holds a null character."},
        {"127.0.0.1", refusing.Port(),
         "\"127.0.0.1\", port " + std::to_string(refusing.Port()) + ": the server refused the connection."},
    };
    for (auto const& [host, port, what] : cases) {
        auto const connection = yclient::CreateConnection(host, "user", "secret", "UTF-8", port);
        try {
            connection->Open();
            ADD_FAILURE() << host << " opened";
        } catch (xConnectionError const& error) {
            EXPECT_EQ(error.what(), "error 0x82000: Cannot connect to host " + what);
            EXPECT_EQ(error.get_Text(), kCannotConnect); // The text that callers know stays.
        }
    }
}

TEST(Handshake, ASilentServerIsNotRunning) {
    Listener const silent;
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(yclient::IsServerRunning("127.0.0.1", silent.Port()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

} // namespace
