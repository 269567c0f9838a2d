#pragma once

#include "tests/support/scripted_peer.h"
#include "tests/support/thrown.h"

#include <yclient/yclient.h>

#include <gtest/gtest.h>

namespace peer {

using test::ErrorOf;

/// A row of an interface's table of cases: the code and parameters that must be sent, the reply, and the call with
/// the check of its result.
struct Operation {
    std::uint32_t code;
    Params request;
    Params reply;
    std::function<void()> call;
};

/// A started library and an open connection to a scripted peer.
class ConnectedTest : public testing::Test {
protected:
    explicit ConnectedTest(Options options = {}, char const* encoding = nullptr, unsigned int cacheSize = 0);
    ~ConnectedTest() override;

    /// From here on both sides behave as with a server of this protocol, even one that `Open` would refuse.
    void UseProtocol(std::uint16_t protocol);

    /// Runs each operation twice: refused, when it must throw the server's error, and then accepted.
    void Check(std::uint64_t remoteID, std::vector<Operation> const& operations);

    ScriptedPeer server;
    zem::smart_ptr<zem::I_Connection> connection;
};

} // namespace peer
