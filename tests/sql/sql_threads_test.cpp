/*
 * Runs SQL queries on eight threads over one connection and ends the database or the connection
 * while they are at work. EagerPeer plays the server on a thread of its own and answers requests
 * as they come, so the test scripts no order. Each client thread repeats UseACursor on its own
 * statement, and EEnd picks what the main thread ends halfway. Calls may throw once the ending has
 * begun, but an error before that fails the test.
 */
#include "tests/sql/sql_test.h"

#include <atomic>
#include <set>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

/// Answers in whatever order it is asked. Every record of a cursor holds the cursor's id, and an id is given out
/// again as soon as it has been released.
class EagerPeer {
public:
    ~EagerPeer() {
        // Serve has to return before the members it uses are destroyed, hence the join.
        mListener.ShutDown();
        mThread.join();
    }

    std::uint16_t Port() const { return mListener.Port(); }

private:
    void Serve() {
        Socket socket(mListener.Accept());
        socket.Write(U32(0xC0).narrow);
        while (std::optional<peer::Packet> const request = ReadPacket(socket, false)) {
            std::uint32_t const code = request->command == kStructure ? kStructureReply
                                       : request->command == kFetch   ? kFetchReply
                                                                      : kAccepted;
            if (request->command != 2)
                socket.Write(Encode(code, Answer(*request), 886, false, kDatabaseID));
        }
    }

    Params Answer(peer::Packet const& request) {
        std::uint64_t const id = request.remoteID;
        switch (request.command) {
        case 1:
        case 16: return U16(886);
        case 12: mIDsInUse.erase(id); return {};
        case 0x3F54F0CD: return ID(NewID());
        case 0x8B30F025:
            return I32(1) + U16(0) + Flag(true) + ID(kDatabaseID) + ID(NewID()) + Flag(true) + FormatWith('!') +
                   U16(0) + U32(0);
        case kStructure: return TableScript{{{"n"}, {"day", 16}}, 3, false, id * 0x1000}.Structure();
        // The first column holds the id that the fetch was sent to, so a reply that reaches
        // another thread's cursor shows as a wrong number in UseACursor.
        case kFetch: return Fetched(Cell(I32(id)) + NullCell());
        default: return {};
        }
    }

    std::uint64_t NewID() {
        // Takes the lowest free id: with 0x100 and 0x101 in use and 0x100 released, the next
        // statement or cursor gets 0x100.
        std::uint64_t id = 0x100;
        while (!mIDsInUse.insert(id).second)
            ++id;
        return id;
    }

    Listener mListener;
    std::set<std::uint64_t> mIDsInUse;
    // Declared last, because Serve starts at once and uses the listener and the set.
    std::thread mThread{&EagerPeer::Serve, this};
};

void UseACursor(I_SqlStatement& statement) {
    statement.Bind_int32(0, 1);
    smart_ptr<I_Cursor> const cursor = statement.SqlQuery(kServerSide, ELockType::kFirstCached)->get_AsCursor();
    ASSERT_TRUE(cursor);
    while (cursor->NextRecord_ODBC())
        EXPECT_EQ(NumberIn(cursor), RemoteIDOf(cursor.get()));
    if (smart_ptr<I_SqlDatabase> const database = interface_cast<I_SqlDatabase>(cursor->get_Database()))
        database->CreateStatement("q");
    cursor->DeleteRecord(2);
}

enum class EEnd { kDatabaseClosed, kDatabaseReleased, kConnectionClosed };

class SqlThreads : public testing::TestWithParam<EEnd> {
protected:
    SqlThreads() { yclient::YestraInitC(100'000); }
    ~SqlThreads() override { yclient::YestraShutDownC(); }
};

TEST_P(SqlThreads, EveryCallIsRightOrThrows) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    EagerPeer const server;
    auto const connection = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, server.Port());
    smart_ptr<I_SqlDatabase> database = yclient::CreateSqlDatabase(connection);

    std::atomic<int> rounds = 0;
    std::atomic<bool> hasEnded = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, statement = database->CreateStatement("q")] {
            // The error is tested before hasEnded, which is set before the ending starts, so an
            // error that the ending causes is not reported. Failed rounds are counted too, which
            // lets the wait below finish.
            for (int round = 0; round < kRounds; ++round, ++rounds)
                if (unsigned int const error = ErrorOf([&] { UseACursor(*statement); }); error != 0 && !hasEnded)
                    ADD_FAILURE() << "error 0x" << std::hex << error;
        });

    // Waits for 160 of the 320 rounds, so that the ending falls among running calls.
    while (rounds < kThreads * kRounds / 2)
        std::this_thread::yield();
    hasEnded = true;
    switch (GetParam()) {
    case EEnd::kDatabaseClosed: database->get_BaseDatabase()->Close(); break;
    case EEnd::kDatabaseReleased: database = nullptr; break;
    case EEnd::kConnectionClosed: connection->Close(); break;
    }
    for (std::thread& thread : threads)
        thread.join();
    if (database) {
        EXPECT_EQ(database->get_CursorCount() + database->get_StatementCount(), 0U);
    }
    connection->Close();
}

INSTANTIATE_TEST_SUITE_P(UnderThem, SqlThreads,
                         testing::Values(EEnd::kDatabaseClosed, EEnd::kDatabaseReleased, EEnd::kConnectionClosed));

} // namespace
