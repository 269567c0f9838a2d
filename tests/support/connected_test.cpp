#include "tests/support/connected_test.h"

namespace peer {

ConnectedTest::ConnectedTest(Options options, char const* encoding, unsigned int cacheSize) : server(options) {
    zem::yclient::YestraInitC(cacheSize);
    connection = zem::yclient::CreateConnection("127.0.0.1", "user", "secret", encoding, server.Port());
    if (options.secure)
        connection->UseSSL();
    connection->Open();
}

ConnectedTest::~ConnectedTest() {
    if (connection)
        connection->Close();
    zem::yclient::YestraShutDownC();
}

void ConnectedTest::UseProtocol(std::uint16_t protocol) {
    connection->put_HighestProtocolServerSupport(protocol);
    server.SetVersion(connection->get_HighestCommonProtocol());
}

void ConnectedTest::Check(std::uint64_t remoteID, std::vector<Operation> const& operations) {
    constexpr std::uint32_t kRefusal = 0x12345;
    std::uint16_t const version = connection->get_HighestCommonProtocol();
    for (Operation const& operation : operations) {
        SCOPED_TRACE(testing::Message() << "operation 0x" << std::hex << std::uppercase << operation.code);

        server.Expect(remoteID, operation.code, operation.request).InVersion(version).Fail(kRefusal, "refused");
        ASSERT_EQ(ErrorOf(operation.call), kRefusal);

        server.Expect(remoteID, operation.code, operation.request).Reply(operation.reply);
        ASSERT_EQ(ErrorOf(operation.call), 0U);
        ASSERT_TRUE(server.AwaitScript());
    }
}

} // namespace peer
