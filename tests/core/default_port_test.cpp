// The two default ports are fixed, so this runs in a network namespace of its own.

#include "tests/support/connected_test.h"

using namespace zem;
using namespace peer;
using test::WhatOf;

TEST(DefaultPort, TheNextPortIsTriedOnceWhenItRefuses) {
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret");
    EXPECT_EQ(WhatOf<xConnectionError>([&] { connection->Open(); }),
              "error 0x82000: Cannot connect to host \"127.0.0.1\", port 15432 or 15433: Connection refused.");
    EXPECT_EQ(connection->get_Port(), 15432);

    ScriptedPeer const server({.port = 15433});
    connection->Open();
    EXPECT_EQ(connection->get_Port(), 15433);
}

// The namespace has no name server, so the name is looked up and not found without leaving the machine.
TEST(DefaultPort, AnUnknownHostIsNamedWithTheReason) {
    auto const connection = yclient::CreateConnection("nowhere.invalid", "user", "secret");
    std::string const what = WhatOf<xConnectionError>([&] { connection->Open(); });
    EXPECT_TRUE(what.starts_with("error 0x82000: Cannot connect to host \"nowhere.invalid\", port 15432 or 15433: "
                                 "its name could not be resolved ("))
        << what;
}
