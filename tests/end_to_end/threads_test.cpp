/*
 * Puts connections under load from several threads and closes them while requests are running. Two
 * clients with equal server-side ids share one small record cache, so a record filed under the
 * wrong connection, cursor or round would appear in a result. Round is the unit of work: it makes
 * a statement and a cursor and checks each record it reads. The last test closes a connection
 * during a long query and measures whether the server is soon free for the next client.
 */
#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

#include <yshared/connectable.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>

using namespace zem;
using namespace zem::ysql;
using namespace test;

namespace {

constexpr int kThreads = 8;
// Each thread completes this many rounds before it reports in, so the connection is closed under
// full load and not while threads are starting.
constexpr int kRoundsBeforeClose = 20;
// Ends the loops even if the close never takes effect, and also spaces the round numbers of the
// threads apart.
constexpr int kMostRounds = 100'000;
constexpr int kRecords = 6;

class EndToEndThreads : public StandInTest {
protected:
    // The cache holds a few dozen records, so that the threads also evict each other's.
    EndToEndThreads() : StandInTest({}, 2000) {
        for (auto const& [client, owner] : {std::pair(&shared, "shared"), {&beside, "beside"}}) {
            client->sql->SqlExecute("CREATE TABLE t (owner VARCHAR(9), n LONG)");
            for (int n = 0; n < kRecords; ++n)
                client->sql->SqlExecute("INSERT INTO t VALUES (?, ?)",
                                        new ValueArray{CreateValueString(owner), CreateValueLong(n)});
        }
    }

    /// Makes a statement and a cursor, and reads records that no other round has: twice, to meet the cache.
    static void Round(Client const& client, std::string const& owner, int number) {
        // The round's number is selected as a column, so a cached record from another round
        // differs from the expected one even though the table never changes.
        auto const statement = client.sql->CreateStatement("SELECT owner, n, ? FROM t");
        statement->Bind_int32(0, number);
        auto const cursor = statement->SqlSelect(
            number % 4 == 0 ? ECursorLocation::kClientSide : ECursorLocation::kServerSide, ELockType::kFirstCached);

        Records expected;
        for (int n = 0; n < kRecords; ++n)
            expected.push_back(owner + '|' + std::to_string(n) + '|' + std::to_string(number));
        EXPECT_EQ(RecordsOf(*cursor), expected);
        EXPECT_EQ(RecordsOf(*cursor), expected);
    }

    // The server gives both the same ids.
    Client shared{server, "shared"};
    Client beside{server, "beside"};
};

TEST_F(EndToEndThreads, TheCacheKeepsTheSameIDOfTwoConnectionsApart) {
    auto const one =
        shared.sql->SqlSelect("SELECT owner FROM t", ECursorLocation::kServerSide, ELockType::kFirstCached);
    auto const other =
        beside.sql->SqlSelect("SELECT owner FROM t", ECursorLocation::kServerSide, ELockType::kFirstCached);
    // The test means nothing unless the ids collide, so it stops here if they differ.
    ASSERT_EQ(interface_cast<I_Connectable>(one)->get_RemoteID(), interface_cast<I_Connectable>(other)->get_RemoteID());
    EXPECT_EQ(RecordsOf(*one), Records(kRecords, "shared"));
    EXPECT_EQ(RecordsOf(*other), Records(kRecords, "beside"));
}

TEST_F(EndToEndThreads, ShareAConnectionUntilItIsClosedUnderThem) {
    std::latch busy(kThreads);
    std::atomic<bool> isClosing = false;
    std::atomic<int> stopped = 0;

    auto const work = [&](int thread) {
        int round = 0;
        try {
            for (; round < kMostRounds; ++round) {
                if (round == kRoundsBeforeClose)
                    busy.count_down();
                // Gives threads ranges that do not overlap: thread 2 in round 5 uses 200005, and
                // thread 3 starts at 300000.
                Round(shared, "shared", thread * kMostRounds + round);
            }
            ADD_FAILURE() << "The closed connection still serves.";
        } catch (xException const& error) {
            // The flag is set before Close is called, so an exception that arrives while it is
            // still false has another cause and fails the test.
            EXPECT_TRUE(isClosing) << error.what();
        }
        // A thread that stopped early has not reported yet, and without this the wait below would
        // never end. One that fails in round 20 itself has already counted down, hence the strict
        // comparison.
        if (round < kRoundsBeforeClose)
            busy.count_down();
        ++stopped;
    };

    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back(work, thread);
    // A ninth thread keeps the other connection busy until all eight have stopped, to show that
    // the close does not disturb it.
    threads.emplace_back([&] {
        for (int round = 0; round < kMostRounds && stopped < kThreads; ++round)
            Round(beside, "beside", round);
    });

    busy.wait();
    isClosing = true;
    shared.connection->Close();
    // Destroying a jthread joins it, so every thread has finished before the counts are read.
    threads.clear();

    // Statements and cursors that were in use at the close are released afterwards, and must still
    // bring both counts back to 0.
    EXPECT_EQ(shared.sql->get_CursorCount(), 0U);
    EXPECT_EQ(shared.sql->get_StatementCount(), 0U);
    Round(beside, "beside", 1);
}

using EndToEndStandIn = StandInTest;

// The server serves one request at a time, so a long query of a client that has gone would keep the next program
// waiting: it takes some 25 s unless it is stopped when its client hangs up.
TEST_F(EndToEndStandIn, AClientThatHasGoneHoldsUpNoOther) {
    // Declared before the future, whose destructor waits for the query to end; the client
    // therefore outlives the task that uses it.
    Client gone(server, "gone");
    auto running = std::async(std::launch::async, [&] {
        return ErrorOf([&] {
            gone.sql->SqlSelect("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000000) "
                                "SELECT count(*) FROM n");
        });
    });
    // Gives the query time to reach the server, so that the close interrupts it while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gone.connection->Close();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_NE(running.get(), 0U);

    auto const start = std::chrono::steady_clock::now();
    Client next(server, "next");
    EXPECT_EQ(RecordsOf(next.sql->SqlSelect("SELECT 1")), Records{"1"});
    // Includes the time to connect, and stays far below the 25 s that the abandoned query would
    // need.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
