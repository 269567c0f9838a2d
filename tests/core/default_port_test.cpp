// The two default ports are fixed, so this runs in a network namespace of its own.

#include "tests/support/connected_test.h"

using namespace zem;
using namespace peer;

TEST(DefaultPort, TheNextPortIsTriedOnceWhenItRefuses) {
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret");
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), 0x82000U);
    EXPECT_EQ(connection->get_Port(), 15432);

    ScriptedPeer const server({.port = 15433});
    connection->Open();
    EXPECT_EQ(connection->get_Port(), 15433);
}
