/*
 * Plays one short conversation against a scripted peer again and again, letting it go one byte
 * further each time before it is cut. `Script` tells the peer what to expect and reply, and
 * `Converse` is the client's side of the same talk, so the two must be changed together and keep
 * the same order. The test stops at the first cut that comes too late to do harm.
 */
#include "tests/support/connected_test.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_script.h"
#include "tests/support/tls.h"

using namespace zem;
using namespace peer;

namespace {

constexpr std::uint64_t kDatabaseID = 0xDB;
constexpr std::uint64_t kTableID = 0x7A;

/// A login, a table, a select, and a file each way.
void Script(ScriptedPeer& server) {
    TableScript const people{{{"name", kVarCharType}}, 1};
    server.ExpectAny(6).Created(kDatabaseID);
    server.Expect(kDatabaseID, 0x6185891F, Str("people")).Reply(ID(kTableID));
    server.Expect(kTableID, kStructure).Answer(kStructureReply, people.Structure());
    server.Expect(kTableID, kFetch, Fetch('f', 0)).Answer(kFetchReply, Fetched(1, Cell(Str("Ann"))));

    // One row whose only field holds 7, which `Converse` reads back.
    server.ExpectAny(0x6C668FAF)
        .Reply(Flag(true) + ID(0) + U16(1) + U32(1) + FieldScript{"n"}.Description() + Cell(I32(7)) + Str("q"));

    // The same chunk is used both ways: `Dump` writes it to the file and `LoadDump` sends that
    // file back, so the last expectation must match it. The 4 is the length of "dump".
    Params const chunk = U32(4) + U64(0) + Raw("dump");
    server.ExpectAny(0x4D852E8A).Answer(kAccepted);
    server.Expect(0, kAccepted).Answer(15, chunk);
    server.Expect(0, kAccepted).Reply();

    server.ExpectAny(0xB0218492);
    server.Expect(0, kAccepted).Answer(kAccepted);
    server.Expect(0, 15, chunk).Answer(kAccepted).Reply();
}

void Converse(smart_ptr<I_Connection> const& connection, smart_ptr<I_Location> const& file) {
    connection->Open();
    smart_ptr<ysql::I_SqlDatabase> const sql = yclient::CreateSqlDatabase(connection);
    smart_ptr<I_Table> const table = sql->get_BaseDatabase()->get_Table("people");
    EXPECT_EQ(table->get_Field("name")->get_Value()->get_String(), "Ann");
    EXPECT_EQ(sql->SqlSelect("q")->get_Field(1)->get_Value()->get_Long(), 7);
    table->Dump(file);
    table->LoadDump(file);
}

class CutConversation : public testing::TestWithParam<std::tuple<bool, bool, bool>> {};

// Two choices in each of three settings give eight conversations, each cut at every byte.
INSTANTIATE_TEST_SUITE_P(WidthFramingAndTls, CutConversation,
                         testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

TEST_P(CutConversation, EndsInACleanExceptionAtEveryByte) {
    // Only a stop for the loop: it has to stay above the length of the longest conversation, or
    // the test fails at the end without having reached a success.
    constexpr std::size_t kMoreThanTheConversation = 2000;
    auto const [wideIDs, compresses, useSSL] = GetParam();
    test::ScratchFolder const folder;
    Authority const authority;
    yclient::SetTrustStore(folder.Write("authority.pem", authority.Pem()));
    Options options{.wideIDs = wideIDs, .compresses = compresses, .secure = useSSL ? authority.Serve() : nullptr};

    for (options.cutAfter = 0; options.cutAfter < kMoreThanTheConversation; ++*options.cutAfter) {
        SCOPED_TRACE(*options.cutAfter);
        // Each cut needs a new peer and a new connection, since the previous pair was broken off
        // midway.
        ScriptedPeer server(options);
        Script(server);
        auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
        if (useSSL)
            connection->UseSSL();

        unsigned int const error = ErrorOf([&] { Converse(connection, make_smart<Location>(folder.Path("dump"))); });
        // Holds in both outcomes, after a failure and after the conversation that came through
        // whole.
        EXPECT_FALSE(connection->get_IsConnected());
        // No exception was thrown. The script must then be used up too, or the client would have
        // missed that something was lacking.
        if (error == 0) {
            EXPECT_TRUE(server.AwaitScript()) << "it succeeded before the conversation was over";
            return;
        }
    }
    FAIL() << "the whole conversation never succeeded";
}

} // namespace
