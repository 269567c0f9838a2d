/*
 * Tests the client's database proxy against a scripted server: what its calls send, who owns the
 * cursors and statements it hands out, and how dump files travel. Cursors and statements are
 * listed by their database and found by id; the tests end these ties by closing, removing or
 * dropping either side and then check the lists, the registry and the requests sent. The file
 * tests at the end follow a longer exchange, in which the transfers run between the request and
 * its final reply. After a failure there the connection must still be usable.
 */
#include "tests/sql/foreign.h"
#include "tests/sql/sql_test.h"
#include "tests/support/scratch_folder.h"

#include <yshared/encryptable.h>
#include <yshared/localizable.h>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

class SqlDatabase : public SqlTest {
protected:
    SqlDatabase() : SqlTest({.wideIDs = true}) {}
};

TEST_F(SqlDatabase, Operations) {
    I_SqlDatabase& it = *database;
    smart_ptr<ValueArray> const row = new ValueArray{CreateValueLong(7)};
    // The null row is sent as U32(0), the same as a call without any parameters, so it keeps its
    // place in the list and the statement runs for it too.
    smart_ptr<ValueRows> const rows = new ValueRows{row, nullptr};
    Params const q = Str("q");
    Params const bound = ListOf({LongValue(7)});
    constexpr ELockType kLock{4};
    constexpr ECursorDirection kDirection{-5};
    auto const isNine = [](smart_ptr<QueryResult> const& result) { EXPECT_EQ(result->get_AsULong(), 9U); };
    Check(kDatabaseID,
          {
              {0x3F54F0CD, q, ID(0), [&] { EXPECT_FALSE(it.CreateStatement("q")); }},
              {0x6C668FAF, q + Asking() + U32(0), Flag(false), [&] { EXPECT_FALSE(it.SqlSelect("q")); }},
              {0x6C668FAF, q + Asking(2, 4, -5) + bound, Flag(true) + ID(0) + ID(0),
               [&] { EXPECT_FALSE(it.SqlSelect("q", kServerSide, kLock, kDirection, row)); }},
              {0x2F539B1A, q + U32(0), U32(3), [&] { EXPECT_EQ(it.SqlExecute("q"), 3U); }},
              {0x2F539B1A, q + bound, U32(1), [&] { EXPECT_EQ(it.SqlExecute("q", row), 1U); }},
              {0x98671062, q + ListOf({bound, U32(0)}), U32(2), [&] { EXPECT_EQ(it.SqlExecute("q", rows), 2U); }},
              {0xD1DDC296, q + Asking(2, 4, -5) + bound, CountResult(9),
               [&] { isNine(it.SqlQuery("q", kServerSide, kLock, kDirection, row)); }},
              {0x0011A034, q + U16(6) + Asking(2, 4, -5) + bound, CountResult(9),
               [&] { isNine(it.SqlQueryEx("q", 6, kServerSide, kLock, kDirection, row)); }},
              {0x0011A034, q + U16(6) + Asking(2, 4, -5) + bound, CountResult(9),
               [&] { isNine(it.SqlQueryEx2("q", 6, kServerSide, kLock, kDirection, row)); }},
          });
    // The null results above must leave nothing behind in the lists.
    EXPECT_EQ(it.get_CursorCount(), 0U);
    EXPECT_EQ(it.get_StatementCount(), 0U);
}

// The two interfaces can be cast to each other in both directions and share one lifetime, so the
// server sees a single release.
TEST_F(SqlDatabase, IsOneObjectWithItsDatabaseAndIsReleasedOnce) {
    EXPECT_EQ(interface_cast<I_SqlDatabase>(database->get_BaseDatabase()), database);
    EXPECT_EQ(interface_cast<I_Database>(database), database->get_BaseDatabase());
    EXPECT_TRUE(interface_cast<I_Localizable>(database) && interface_cast<I_Encryptable>(database));
    EXPECT_TRUE(IsRegistered(kDatabaseID));
    database = nullptr;
    EXPECT_FALSE(IsRegistered(kDatabaseID));
    EXPECT_EQ(server.Released(), IDs{kDatabaseID});
}

// The factory's result must hold its own reference: a face taken from it and dropped must not free it.
TEST_F(SqlDatabase, AFactorysResultHeldByAutoOutlivesItsOtherFaces) {
    server.ExpectAny(6).Created(5);
    // With auto the variable has exactly the type that the factory returns; naming the type
    // Database could add the very reference whose absence this test would catch.
    auto made = yclient::CreateSqlDatabase(connection);
    made->get_BaseDatabase()->get_IsRemote();
    interface_cast<I_Encryptable>(made);
    EXPECT_TRUE(IsRegistered(5));
    EXPECT_EQ(server.Released(), IDs{});

    EXPECT_EQ(made->get_BaseDatabase(), interface_cast<I_Database>(made));
    made = nullptr;
    EXPECT_EQ(server.Released(), IDs{5});
}

TEST_F(SqlDatabase, TheFactoryOpensAClosedConnectionAndRefusesNull) {
    EXPECT_EQ(ErrorOf<xFeatureError>([] { yclient::CreateSqlDatabase(nullptr); }), 0xA503U);
    // With the connection closed, dropping the database sends no release. The next creation opens
    // the connection again by itself, which running SQL through a closed connection does not do.
    connection->Close();
    database = nullptr;
    EXPECT_EQ(server.Released(), IDs{});
    database = NewDatabase(5);
    EXPECT_TRUE(IsRegistered(5));

    server.ExpectAny(6).Fail(77, "no more");
    EXPECT_EQ(ErrorOf([&] { yclient::CreateSqlDatabase(connection); }), 77U);
}

TEST_F(SqlDatabase, TheReplyNamesACursorsOwnerFrom870) {
    Database const other = NewDatabase(0xD2);
    Statement const notADatabase = NewStatement(0x51);
    // Under 869 the reply has no owner id and the database that was asked owns the cursor. From
    // 870 an id is read, but it falls back to that same database when it is 0, unknown (0x99) or
    // that of a statement (0x51).
    struct {
        std::uint16_t protocol;
        Params ownerID;
        Database owner;
    } const cases[] = {
        {869, {}, database},    {870, ID(0), database},    {870, ID(kDatabaseID), database},
        {870, ID(0xD2), other}, {870, ID(0x99), database}, {870, ID(0x51), database},
    };
    for (auto const& [protocol, ownerID, owner] : cases) {
        UseProtocol(protocol);
        server.ExpectAny(kSelect).Reply(Flag(true) + ownerID + ResultSet({4}, protocol));
        Cursor const cursor = database->SqlSelect("q");
        EXPECT_EQ(NumberIn(cursor), 4);
        EXPECT_EQ(cursor->get_Database(), owner->get_BaseDatabase());
        EXPECT_EQ(owner->get_Cursor(1), cursor.get());
        // The sum shows that the cursor is listed by one database only, and that the one from the
        // previous case is gone.
        EXPECT_EQ(database->get_CursorCount() + other->get_CursorCount(), 1U);
    }
    // Detaches the statement, so that its end sends the server nothing that is not scripted here.
    database->get_BaseDatabase()->Close();
}

TEST_F(SqlDatabase, ListsItsCursorsWhileTheyLive) {
    Cursor first = Select(ResultSet({1}));
    Cursor const second = Select(ResultSet({2}));
    EXPECT_EQ(database->get_CursorCount(), 2U);
    EXPECT_EQ(database->get_Cursor(2), second.get());
    // Numbers start at 1, and those outside the list give null instead of failing.
    EXPECT_FALSE(database->get_Cursor(0) || database->get_Cursor(3) || database->get_Statement(1));
    first = nullptr;
    EXPECT_EQ(database->get_Cursor(1), second.get());
    second->OnDatabaseDestroy();
    EXPECT_EQ(database->get_CursorCount(), 0U);
    EXPECT_FALSE(second->get_Database());
}

TEST_F(SqlDatabase, EveryWayOfPartingDetaches) {
    std::function<void(I_Cursor&, I_SqlStatement&)> const partings[] = {
        [&](I_Cursor&, I_SqlStatement&) {
            // Create comes first so that Close has something to close on the server. Elsewhere
            // Close is called on a database that was not opened, and no command is scripted for
            // it.
            server.Expect(kDatabaseID, 0xC6C0925B).Reply();
            server.Expect(kDatabaseID, 0x583E9091).Reply();
            database->get_BaseDatabase()->Create();
            database->get_BaseDatabase()->Close();
            EXPECT_EQ(database->get_CursorCount() + database->get_StatementCount(), 0U);
        },
        [&](I_Cursor& cursor, I_SqlStatement& statement) {
            database->RemoveCursor(cursor);
            // The client lets go of the statement even when the server refuses: the error is
            // passed on, but the list is already empty.
            server.Expect(kDatabaseID, 0x32355C75, ID(0x51)).Fail(77, "refused");
            EXPECT_EQ(ErrorOf([&] { database->RemoveStatement(statement); }), 77U);
            EXPECT_EQ(database->get_CursorCount() + database->get_StatementCount(), 0U);
        },
        [&](I_Cursor&, I_SqlStatement&) { database = nullptr; },
    };
    for (auto const& part : partings) {
        Cursor const cursor = Select(ResultSet({1, 2}));
        Statement const statement = NewStatement(0x51);
        part(*cursor, *statement);
        // These checks must come before the database is dropped below, since that alone would
        // detach both.
        EXPECT_FALSE(cursor->get_Database());
        EXPECT_FALSE(statement->get_SqlDatabase());
        database = nullptr;

        // The cursor holds its records on the client and moves on without a database, while the
        // statement needs the server and fails.
        EXPECT_TRUE(cursor->NextRecord());
        EXPECT_EQ(NumberIn(cursor), 2);
        EXPECT_EQ(ErrorOf([&] { statement->SqlExecute(); }), 0xA000U);
        database = NewDatabase(kDatabaseID);
    }
    // Three rounds each release the database; the statement's id is missing because a detached
    // statement sends no release.
    EXPECT_EQ(server.Released(), IDs(3, kDatabaseID));
}

TEST_F(SqlDatabase, AStatementsIdGivesItsProxyUnlessThatIsDetached) {
    Statement const first = NewStatement(0x51);
    EXPECT_EQ(NewStatement(0x51), first);
    EXPECT_EQ(database->get_StatementCount(), 1U);
    EXPECT_FALSE(NewStatement(kDatabaseID));

    // Close detaches the first proxy and frees its id, though the test still holds the object. The
    // same id then makes a second proxy and does not revive the first.
    database->get_BaseDatabase()->Close();
    Statement const second = NewStatement(0x51);
    EXPECT_EQ(second->get_SqlDatabase(), database);
    EXPECT_FALSE(first->get_SqlDatabase());
    EXPECT_EQ(NewStatement(0x51), second);
    database = nullptr;
}

// Only the database that made a statement ends it. Another that receives its id lists it too, until it lets go.
TEST_F(SqlDatabase, AStatementThatAnotherDatabaseReceivesIsListedThereTooUntilThatLetsGo) {
    constexpr std::uint64_t kOtherID = 0xD2;
    Database other = NewDatabase(kOtherID);
    // Captures "other" by reference, so it goes on working after the last way of letting go
    // replaces that database.
    auto const receive = [&] {
        server.Expect(kOtherID, 0x3F54F0CD, Str("text")).Reply(ID(0x51));
        return other->CreateStatement("text");
    };
    std::function<void(I_SqlStatement&)> const lettingGo[] = {
        [&](I_SqlStatement&) { other->get_BaseDatabase()->Close(); },
        [&](I_SqlStatement& statement) {
            server.Expect(kOtherID, 0x32355C75, ID(0x51)).Reply();
            other->RemoveStatement(statement);
        },
        [&](I_SqlStatement&) { other = nullptr; },
    };
    for (auto const& letGo : lettingGo) {
        Statement statement = NewStatement(0x51);
        // Receiving the id twice gives the same proxy and a single entry in the other database's
        // list.
        EXPECT_EQ(receive(), statement);
        EXPECT_EQ(receive(), statement);
        EXPECT_EQ(other->get_StatementCount(), 1U);
        EXPECT_EQ(other->get_Statement(1), statement.get());

        letGo(*statement);
        if (!other)
            other = NewDatabase(kOtherID);
        EXPECT_EQ(other->get_StatementCount(), 0U);
        EXPECT_EQ(database->get_Statement(1), statement.get());
        // The owner stays the database that made the statement, so what the other one does must
        // not detach it, unregister it or stop it from running.
        EXPECT_EQ(statement->get_SqlDatabase(), database);
        EXPECT_TRUE(IsRegistered(0x51));
        server.Expect(0x51, 0x9F6484C3, U32(0)).Reply(U32(4));
        EXPECT_EQ(statement->SqlExecute(), 4U);

        EXPECT_EQ(receive(), statement); // Listed again, and left at its end.
        // At its end the statement reports its removal to its own database alone, and then
        // releases itself. The other database must lose its entry without a request, or its list
        // would point at a destroyed object.
        server.Expect(kDatabaseID, 0x32355C75, ID(0x51)).Reply();
        server.Expect(0x51, 0x0000000C).Reply();
        statement = nullptr;
        EXPECT_EQ(database->get_StatementCount() + other->get_StatementCount(), 0U);
        EXPECT_FALSE(IsRegistered(0x51));
    }

    // Its own database's Close ends it everywhere: it cannot run, and the server has let go of it.
    Statement statement = NewStatement(0x51);
    EXPECT_EQ(receive(), statement);
    database->get_BaseDatabase()->Close();
    EXPECT_EQ(database->get_StatementCount() + other->get_StatementCount(), 0U);
    EXPECT_FALSE(statement->get_SqlDatabase());
    EXPECT_FALSE(IsRegistered(0x51));
    EXPECT_EQ(ErrorOf([&] { statement->SqlExecute(); }), 0xA000U);
    // Counts the requests before the last reference goes: a statement that its database has closed
    // must end silently.
    std::size_t const requests = server.Commands().size();
    statement = nullptr;
    EXPECT_EQ(server.Commands().size(), requests);
    // The first two rounds release the statement only. In the third the other database is dropped
    // first and the statement after it. The statement closed above adds nothing.
    EXPECT_EQ(server.Released(), (IDs{0x51, 0x51, kOtherID, 0x51}));
    other = nullptr;
    database = nullptr;
}

TEST_F(SqlDatabase, ADetachedStatementsIdMayGoToACursor) {
    // The statement takes the id that the cursor will get later. Were it still registered after
    // Close, the select would find a proxy of the wrong kind and return null.
    Statement const statement = NewStatement(kCursorID);
    database->get_BaseDatabase()->Close();
    server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + ID(kCursorID));
    ExpectStructure(0);
    EXPECT_TRUE(database->SqlSelect("q", kServerSide));
}

TEST_F(SqlDatabase, RefusesToRemoveAForeignStatement) {
    ForeignStatement foreign;
    Statement const own = NewStatement(0x51);
    std::size_t const requests = server.Commands().size();
    // The cast to the client's own statement type fails before anything is sent or unlisted.
    EXPECT_THROW(database->RemoveStatement(foreign), std::bad_cast);
    EXPECT_EQ(server.Commands().size(), requests);
    EXPECT_EQ(database->get_StatementCount(), 1U);
    database = nullptr;
}

class SqlFiles : public SqlTest {
protected:
    static constexpr std::uint32_t kChunk = 15;
    static constexpr std::uint32_t kRefused = 87;

    static Params Chunk(std::string const& bytes) { return U32(bytes.size()) + U64(0) + Raw(bytes); }

    smart_ptr<I_Location> File(char const* name) const { return make_smart<Location>(folder.Path(name)); }

    /// The caller says what follows the answer to the last chunk.
    void ExpectUpload(std::string const& bytes, std::function<void(peer::Packet const&)> const& then) {
        // The client first says that it can read the file, then sends its bytes in one chunk. The
        // handler copies the bytes, as it runs after this function has returned.
        server.Expect(0, kAccepted).Reply();
        server.ExpectAny(kChunk)
            .Then([=](auto const& chunk) { EXPECT_EQ(chunk.params, Chunk(bytes).narrow); })
            .Reply()
            .Then(then);
    }

    /// What follows the server's word that it has the file.
    void ExpectDownload(std::string const& bytes, std::function<void(peer::Packet const&)> const& then) {
        // Here the client speaks first as well: it accepts, receives the chunk, and accepts again
        // once it has taken it.
        server.Expect(0, kAccepted).Answer(kChunk, Chunk(bytes));
        server.Expect(0, kAccepted).Then(then);
    }

    std::function<void(peer::Packet const&)> Accept(Params const& reply = {}) {
        // The reply is captured by value because it is sent much later, when the transfer ahead of
        // it is over.
        return [this, reply](auto const&) { server.Send(kAccepted, reply); };
    }

    void ExpectConnectionInStep() {
        // A plain request after a failed transfer: if a packet of the old exchange were left
        // unread, it would be taken for this answer instead of the 5.
        server.ExpectAny(0x2F539B1A).Reply(U32(5));
        EXPECT_EQ(database->SqlExecute("q"), 5U);
    }

    smart_ptr<QueryResult> QueryWith(char const* name) {
        return database->SqlQueryEx2("q", 6, kClientSide, ELockType::kDefault, ECursorDirection::kDefault, nullptr,
                                     File(name));
    }

    // Must stay ahead of the two files, because members are initialized in the order of their
    // declaration and both are written into this folder.
    test::ScratchFolder const folder;
    std::string const one = folder.Write("one", "first");
    std::string const two = folder.Write("two", "second");
    // The last two numbers are read as 8 successful and 1 failed.
    Params const dumpResult = Flag(true) + U16(0) + U32(8) + U32(1);
};

TEST_F(SqlFiles, TravelBetweenTheRequestAndTheReply) {
    // No reply is scripted on this line, since the client must upload the file before the server
    // sends the result.
    server.Expect(kDatabaseID, 0xA9D266EF, Str("q") + U16(6) + Asking() + U32(0) + Str(one));
    ExpectUpload("first", Accept(CountResult(9)));
    EXPECT_EQ(QueryWith("one")->get_AsULong(), 9U);

    server.Expect(kDatabaseID, 0x70C19FBC, U32(3) + Str(one) + Str(two) + Str(folder.Path("db")) + Str("UTF-8"));
    // Nothing follows the first file: the client starts the second by itself, and only that one is
    // followed by the result.
    ExpectUpload("first", [](auto const&) {});
    ExpectUpload("second", Accept(dumpResult));
    EXPECT_EQ(database->LoadDumpEx(3, File("one"), File("two"), File("db"), "UTF-8")->get_SuccessfulCount(), 8U);

    // A dump is answered at once, and the files come afterwards. The limit of 70000 does not fit
    // into 16 bits and travels as U32.
    server.Expect(kDatabaseID, 0x8DE19BA8, U32(70000) + Flag(true) + Str("UTF-8")).Reply();
    ExpectDownload("schema", Accept());
    ExpectDownload("records", Accept());
    database->DumpEx(File("a"), File("b"), 70000, true, "UTF-8");
    EXPECT_EQ(folder.Read("a") + folder.Read("b"), "schemarecords");
}

TEST_F(SqlFiles, ADumpOfOneFileIsTheDatabasesOwn) {
    // Without a second file another command is used, and the 9 given below is not part of it.
    // Loading one file likewise has its own command, with the file's path moved to the end.
    server.Expect(kDatabaseID, 0xF7009DF9, U8(1) + I16(2) + Flag(true) + I16(0) + Str("e")).Reply();
    ExpectDownload("all", Accept());
    database->DumpEx(File("a"), nullptr, 9, false, "e");
    EXPECT_EQ(folder.Read("a"), "all");

    server.Expect(kDatabaseID, 0xCAC15456, U32(3) + Str(folder.Path("db")) + U8(1) + Str("e") + Str(one));
    ExpectUpload("first", Accept(dumpResult));
    EXPECT_EQ(database->LoadDumpEx(3, File("one"), nullptr, File("db"), "e")->get_FailedCount(), 1U);
}

// The first file and, for loading, the database's location are required; only the second file may
// be null, which selects the form for one file. No exchange is scripted for the refused calls, and
// the last line shows that the connection was not disturbed.
TEST_F(SqlFiles, AMissingLocationIsRefusedBeforeAnythingIsSent) {
    EXPECT_EQ(ErrorOf([&] { database->DumpEx(nullptr, File("b")); }), kBadArgument);
    EXPECT_EQ(ErrorOf([&] { database->LoadDumpEx(0, nullptr, File("two"), File("db")); }), kBadArgument);
    EXPECT_EQ(ErrorOf([&] { database->LoadDumpEx(0, File("one"), File("two"), nullptr); }), kBadArgument);
    ExpectConnectionInStep();
}

TEST_F(SqlFiles, AFailedTransferThrowsOnceTheExchangeIsOver) {
    server.ExpectAny(0xA9D266EF);
    // The client reports the unreadable file and still has to read the final reply, here a valid
    // result, before it throws. Thrown earlier, the error would leave that reply waiting for the
    // next request.
    server.Expect(0, kRefused).Reply().Reply(CountResult(9));
    EXPECT_THROW(QueryWith("missing"), xOSFileError);

    server.ExpectAny(0xA9D266EF);
    // When both sides fail, the server's error is the one that reaches the caller.
    server.Expect(0, kRefused).Reply().Fail(77, "no file");
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { QueryWith("missing"); }), 77U);

    server.ExpectAny(0x70C19FBC);
    server.Expect(0, kRefused).Reply();
    // The second file is still sent although the first is missing, because the server waits for
    // both before it gives its result.
    ExpectUpload("second", Accept(dumpResult));
    EXPECT_THROW(database->LoadDumpEx(0, File("missing"), File("two"), File("db")), xOSFileError);

    // Now the server refuses the first file. The client goes on to receive the second and reports
    // the failure only afterwards.
    server.ExpectAny(0x8DE19BA8).Answer(kRefused);
    server.Expect(0, kAccepted).Reply();
    ExpectDownload("records", Accept());
    EXPECT_THROW(database->DumpEx(File("a"), File("b")), xOSFileError);
    ExpectConnectionInStep();
}

} // namespace
