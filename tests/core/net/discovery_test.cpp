// Runs in a namespace of its own, against the real DNS-SD daemon.

#include "tests/support/scripted_peer.h"
#include "tests/support/thrown.h"

#include <yclient/yclient.h>

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace {

using namespace zem;
using test::ErrorOf;

/// The daemons end with the namespace.
void Shell(std::string const& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

void Publish(std::string const& name, std::string const& type, int port) {
    Shell("avahi-publish -s '" + name + "' " + type + " " + std::to_string(port) + " &");
}

std::set<std::string> Browse(char const* type) {
    std::set<std::string> names;
    if (auto const found = yclient::LocateBonjourService(type))
        for (String const* name : *found)
            names.insert(name->toUTF8());
    return names;
}

std::string Resolve(char const* name) {
    unsigned short port = 1;
    std::string const address = ResolveBonjour(name, port).toUTF8();
    return address + ":" + std::to_string(port);
}

// One test, because the daemon is started in the middle and each browse takes seconds.
TEST(Discovery, FindsResolvesAndConnectsToPublishedServices) {
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    ASSERT_STREQ(host, "demohost") << "Run this through in_namespace, so that no multicast leaves the machine.";

    EXPECT_EQ(yclient::LocateBonjourService(nullptr), nullptr);
    EXPECT_EQ(ErrorOf<xBonjourError>([] { Browse("_demo._tcp"); }), 0x64501U);
    EXPECT_EQ(ErrorOf<xBonjourError>([] { Resolve("My Demo._demo._tcp.local."); }), 0x64501U);

    Shell("mkdir /run/dbus && dbus-daemon --system --fork && avahi-daemon --daemonize --no-chroot --no-rlimits");
    peer::ScriptedPeer server;
    Publish("My Demo", "_demo._tcp", server.Port());
    Publish("Büro", "_demo._tcp", 4242);
    Publish("Other", "_other._tcp", 4243);

    std::set<std::string> const published = {"Büro._demo._tcp.local.", "My Demo._demo._tcp.local."};
    std::set<std::string> found;
    for (int attempt = 0; attempt < 5 && found != published; ++attempt) // A busy machine publishes late.
        found = Browse("_demo._tcp");
    ASSERT_EQ(found, published);

    EXPECT_EQ(Resolve("Büro._demo._tcp.local"), "127.0.0.1:4242");
    EXPECT_EQ(Resolve("Absent._demo._tcp.local."), ":0");
    EXPECT_EQ(yclient::LocateBonjourService("_absent._tcp"), nullptr);

    for (char const* malformed : {"", "a._tcp.local", "..a..._tcp.local.", "\xFF._demo._tcp.local."})
        EXPECT_EQ(Resolve(malformed), ":0") << malformed;
    EXPECT_EQ(Resolve(nullptr), ":0");
    std::string const overlong = std::string(5000, 'x') + "._demo._tcp.local.";
    EXPECT_EQ(ErrorOf<xBonjourError>([&] { Resolve(overlong.c_str()); }), 0x64501U);

    yclient::YestraInitC();
    auto const connection = yclient::CreateConnection("My Demo._demo._tcp.local.", "user", "secret", nullptr, 1);
    EXPECT_EQ(connection->get_Port(), server.Port());
    EXPECT_EQ(connection->Open(), server.ConnectionID());
    connection->Close();
    yclient::YestraShutDownC();
}

} // namespace
