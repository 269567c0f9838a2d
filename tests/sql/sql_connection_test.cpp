/*
 * Runs SQL through the connection itself instead of a database, against a scripted server. The
 * first call makes an object on the server that later calls share until the connection closes.
 * Replies to selects and queries begin with a database id, which decides who owns the cursor:
 * nobody for 0, a known database, or one made on the spot for an id that leads to none. The last
 * tests cover lost connections and closing, also from inside a release and from another thread.
 */
#include "tests/sql/sql_test.h"

#include <future>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

constexpr std::uint64_t kAccessID = 0x5C;
constexpr std::uint32_t kServerSelect = 0xE33A5128;
constexpr std::uint32_t kServerQuery = 0x492EBD35;
constexpr std::uint32_t kActiveDatabase = 0x2D6AF7B5;

class SqlConnection : public SqlTest {
protected:
    // The cast that fills "it" runs before this body, so it must not need the server yet; the
    // object is created by the first call.
    SqlConnection() { ExpectCreation(); }

    void ExpectCreation() { server.Expect(server.ConnectionID(), 13).Created(kAccessID); }

    void Execute() {
        // Scripts no creation, so a second run in a row shows that the server's object is used
        // again.
        server.Expect(kAccessID, 0xE2625E29, Str("q") + U32(0)).Reply(U32(1));
        EXPECT_EQ(it->SqlExecute("q"), 1U);
    }

    smart_ptr<I_SqlConnection> it = interface_cast<I_SqlConnection>(connection);
};

TEST_F(SqlConnection, Operations) {
    smart_ptr<ValueArray> const row = new ValueArray{CreateValueLong(7)};
    Params const q = Str("q");
    Params const rest = Asking(2, 4, -5) + ListOf({LongValue(7)});
    constexpr ELockType kLock{4};
    constexpr ECursorDirection kDirection{-5};
    // The lock type 4 and direction -5 must travel as the plain numbers given. An active database
    // whose id is unknown, or belongs to another kind of proxy, is reported as null; no database
    // is made for it, unlike in replies to selects and queries.
    Check(kAccessID,
          {
              {0xE33A5128, q + rest, ID(0) + Flag(false),
               [&] { EXPECT_FALSE(it->SqlSelect("q", kServerSide, kLock, kDirection, row)); }},
              {0xE2625E29, q + ListOf({LongValue(7)}), U32(3), [&] { EXPECT_EQ(it->SqlExecute("q", row), 3U); }},
              {0x492EBD35, q + rest, ID(0) + CountResult(9),
               [&] { EXPECT_EQ(it->SqlQuery("q", kServerSide, kLock, kDirection, row)->get_AsULong(), 9U); }},
              {0xCB62AE12, q + U16(6) + rest, ID(kDatabaseID) + CountResult(9),
               [&] { EXPECT_EQ(it->SqlQueryEx("q", 6, kServerSide, kLock, kDirection, row)->get_AsULong(), 9U); }},
              {0x44FF61D1, ID(kDatabaseID), {}, [&] { it->put_ActiveDatabase(database); }},
              {0x44FF61D1, ID(0), {}, [&] { it->put_ActiveDatabase(nullptr); }},
              {0x2D6AF7B5, {}, ID(kDatabaseID), [&] { EXPECT_EQ(it->get_ActiveDatabase(), database); }},
              {0x2D6AF7B5, {}, ID(0x99), [&] { EXPECT_FALSE(it->get_ActiveDatabase()); }},
              {0x2D6AF7B5, {}, ID(kAccessID), [&] { EXPECT_FALSE(it->get_ActiveDatabase()); }},
              {0x1450993F, {}, Str("3.40"), [&] { EXPECT_EQ(it->get_SqliteLibVersion(), "3.40"); }},
              {0x111645F7, {}, U16(2), [&] { EXPECT_EQ(it->get_SqliteDatabaseCount(), 2); }},
              {0x45C450CC, U16(3), Str("a"), [&] { EXPECT_EQ(it->get_SqliteDatabaseName(3), "a"); }},
              {0x39907FFA, I32(-1), I32(-2), [&] { EXPECT_EQ(it->get_CurrentStatus(-1), -2); }},
              {0xFCB1AE1A, I32(-3), I32(-4), [&] { EXPECT_EQ(it->get_HighestStatus(-3), -4); }},
          });
}

TEST_F(SqlConnection, WithoutADatabaseTheCursorIsClientSide) {
    server.ExpectAny(kServerSelect).Reply(ID(0) + Flag(true) + ResultSet({4}));
    server.ExpectAny(kServerQuery).Reply(ID(0) + I32(1) + U16(0) + Flag(true) + ResultSet({4}) + QueryTail());
    // A braced list is evaluated from left to right, which matches the order of the two scripted
    // replies. Though a server-side cursor was asked for, the records themselves are read from the
    // reply, as there is no database to own a cursor on the server.
    for (Cursor const& cursor : {it->SqlSelect("q", kServerSide), it->SqlQuery("q", kServerSide)->get_AsCursor()}) {
        EXPECT_EQ(NumberIn(cursor), 4);
        EXPECT_FALSE(cursor->get_Database());
    }
}

TEST_F(SqlConnection, TheDatabaseThatTheReplyNamesBuildsTheCursor) {
    server.ExpectAny(kServerSelect).Reply(ID(kDatabaseID) + Flag(true) + ID(0) + ID(kCursorID));
    ExpectStructure(0);
    Cursor const cursor = it->SqlSelect("q", kServerSide);
    EXPECT_EQ(database->get_Cursor(1), cursor.get());
}

TEST_F(SqlConnection, AFormatWithoutADatabaseGoesToTheActiveOne) {
    // The unknown id has to come first, since the second round stores '!' in the database for
    // good. The question about the active database is sent while the reply is still being read,
    // and the 44 behind the format shows that the rest of it survives.
    for (std::uint64_t const active : {std::uint64_t{0x99}, kDatabaseID}) {
        server.ExpectAny(kServerQuery).Reply(ID(0) + I32(0) + U16(0) + Flag(true) + FormatWith('!') + U16(0) + U32(44));
        server.Expect(kAccessID, kActiveDatabase).Reply(ID(active));
        auto const result = it->SqlQuery("q");
        EXPECT_EQ(result->get_DTFormat().dateSep, '!');
        EXPECT_EQ(result->get_LastRecID(), 44U);
        EXPECT_EQ(database->get_BaseDatabase()->get_DTFormat()->dateSep == '!', active == kDatabaseID);
    }
    // Without a format in the reply the active database is not asked, and the result has the
    // default format although that database now holds '!'.
    server.ExpectAny(kServerQuery).Reply(ID(0) + CountResult(1));
    EXPECT_EQ(it->SqlQuery("q")->get_DTFormat(), DTFormat());
}

TEST_F(SqlConnection, ADatabaseMadeForAnUnknownIdLivesAsLongAsWhatItBuilt) {
    // The id 0x99 leads to no proxy, so the client creates a database, 0xD2, to build the cursor
    // with. Only the cursor keeps it alive, hence the order of release: cursor first, then
    // database.
    server.ExpectAny(kServerSelect).Reply(ID(0x99) + Flag(true) + ID(0x99) + ID(kCursorID));
    server.ExpectAny(6).Created(0xD2);
    ExpectStructure(0);
    Cursor cursor = it->SqlSelect("q", kServerSide);
    EXPECT_EQ(RemoteIDOf(cursor->get_Database().get()), 0xD2U);
    cursor = nullptr;
    EXPECT_EQ(server.Released(), (IDs{kCursorID, 0xD2}));

    server.ExpectAny(kServerQuery).Reply(ID(kAccessID) + CountResult(9)); // A live proxy, but not of a database.
    server.ExpectAny(6).Created(0xD3);
    auto result = it->SqlQuery("q");
    EXPECT_TRUE(IsRegistered(0xD3));
    result = nullptr;
    EXPECT_EQ(server.Released().back(), 0xD3U);

    // The reply ends where the cursor should follow, so the database just made must go with the
    // failure.
    server.ExpectAny(kServerSelect).Reply(ID(0x99) + Flag(true));
    server.ExpectAny(6).Created(0xD4);
    EXPECT_EQ(ErrorOf([&] { it->SqlSelect("q"); }), kMalformed);
    EXPECT_EQ(server.Released().back(), 0xD4U);
}

TEST_F(SqlConnection, ALostConnectionIsNotOpenedAgainToReadAReply) {
    // Reading this reply needs a new database, and the connection is lost on the way to it.
    // Creating a database normally opens a closed connection, but the reply belongs to the old
    // one, so the call has to fail instead.
    server.ExpectAny(kServerSelect).Reply(ID(0x99) + Flag(false));
    server.ExpectAny(3).HangUp();
    EXPECT_EQ(ErrorOf([&] { it->SqlSelect("q"); }), 0x8250BU);
    EXPECT_FALSE(connection->get_IsConnected());
}

TEST_F(SqlConnection, CloseReleasesTheServersObjectAndTheNextCallMakesAnother) {
    Execute();
    Execute();
    connection->Close();
    EXPECT_EQ(server.Released(), IDs{kAccessID});
    EXPECT_EQ(ErrorOf([&] { it->SqlExecute("q"); }), 0x8250BU);

    connection->Open();
    // A failed creation must not be remembered: the next call tries again and succeeds.
    server.ExpectAny(13).Fail(77, "refused");
    EXPECT_EQ(ErrorOf([&] { it->SqlExecute("q"); }), 77U);
    ExpectCreation();
    Execute();
}

TEST_F(SqlConnection, CloseSurvivesBeingEnteredAgainByTheRelease) {
    Execute();
    // Both hold references to the connection; with them gone, the AddRef below returns 2 only if
    // the nested close neither leaked nor dropped a reference.
    database = nullptr;
    it = nullptr;
    server.ExpectAny(3).HangUp(); // The release asks first, and a failure closes the connection.
    connection->Close();
    EXPECT_EQ(server.Released(), IDs{kDatabaseID});
    EXPECT_EQ(connection->AddRef(), 2U);
    connection->Release();
}

// A close on another thread ends the call that waits for its reply, or lets it finish when the reply is in; either
// way nothing that the call holds is freed under it.
TEST_F(SqlConnection, ACallThatACloseOnAnotherThreadMeetsEndsWell) {
    // The future leaves the handler through a promise because the destructor of one from
    // std::async waits for its task: dropped in the handler, it would hold back the reply until
    // Close had finished.
    std::promise<std::future<void>> closing;
    server.ExpectAny(kServerQuery)
        .Then([&](auto const&) { closing.set_value(std::async(std::launch::async, [&] { connection->Close(); })); })
        .Reply(ID(0) + I32(1) + U16(0) + Flag(true) + U16(1) + U32(50'000) + FieldScript{"n"}.Description() +
               Raw(std::string(50'000, 0)) + Str("") + QueryTail());
    unsigned int count = 0;
    // The count is read inside the guarded call and stays 0 when that throws, so a success must
    // show all 50,000 records, one byte each in the reply.
    unsigned int const error = ErrorOf([&] { count = it->SqlQuery("q")->get_AsCursor()->get_RecordCount(); });
    EXPECT_TRUE(error == 0x8250BU || (error == 0 && count == 50'000U)) << std::hex << error;
    closing.get_future().get().get();
    EXPECT_FALSE(connection->get_IsConnected());
}

} // namespace
