/*
 * Tells which moves of a cursor ask the server and which the client's cache answers. CachedTable
 * puts a CachedBuffer under an ordinary table, and the fixture scripts its fetches. Miss queues a
 * reply and requires that it is used, while Hit queues none, so a record that was dropped would
 * find no answer. Charges are set to the byte to reach the edges of the budget. The later tests
 * cover edits, changed structures, reopened connections, dead tables, a restarted cache and
 * locking.
 */
#include "core/proxy.h"
#include "objects/cached_buffer.h"
#include "objects/table.h"
#include "tests/objects/people_test.h"

#include <future>

using namespace zem;
using namespace peer;

namespace {

/// A table that reads through the cache, as a server-side cursor does.
class CachedTable final : public Proxy<Faces<I_Table>, YC_Table_imp> {
public:
    // The fetched replies here carry no record ID, so the position in the buffer serves as one.
    unsigned int get_RecID() const override { return Records().get_Position(); }

private:
    std::unique_ptr<I_RecordBuffer> CreateRecordBuffer(unsigned int recordCount) override {
        return std::make_unique<CachedBuffer>(recordCount, Fields(), *this, HasSystemFields(), GetClientCache());
    }
};

smart_ptr<I_Table> OpenCached(std::uint64_t id, smart_ptr<I_Connection> const& connection) {
    auto const table = MakeProxy<CachedTable>(id, connection);
    table->ReceiveStructure();
    return table;
}

/// A table of one text.
class RecordCache : public PeopleTest {
protected:
    static constexpr unsigned int kBudget = 10'000;
    static constexpr unsigned int kOverhead = 42; // The bytes of a reply besides its text.

    RecordCache() : PeopleTest({}, nullptr, kBudget) {
        // Nine records keep each position to one digit, which Miss and Hit need to recognise a
        // record by its first character.
        people = {{{.name = "text", .type = 20, .maxLength = 20'000}}, 9, false};
    }

    /// A text whose record the cache charges this many bytes: its reply and all that the entry holds beside it.
    static std::string Charged(unsigned int charge, char digit) {
        // The charge must be larger than the three amounts taken off, because the subtraction is
        // unsigned.
        return std::string(charge - kOverhead - sizeof(PacketRcv) - YC_Cache::EntryBytes(), digit);
    }

    void Open(std::string const& firstText = "1") {
        ExpectStructure();
        ExpectRecord(1, firstText);
        table = OpenCached(kTableID, connection);
    }

    void ExpectRecord(unsigned int position, std::string const& text) {
        // The request names the position before the wanted record: record 1 is asked for with 0,
        // record 9 with 8.
        ExpectFetch('d', position - 1, Fetched(Cell(Str(text))));
    }

    /// Moves to a record that must come from the server, and that the cache charges this much; 0 for a short one.
    void Miss(unsigned int position, unsigned int charge = 0) {
        auto const digit = static_cast<char>('0' + position);
        ExpectRecord(position, charge == 0 ? std::string(1, digit) : Charged(charge, digit));
        Hit(position);
        // Proves that the move really used the scripted reply; a record from the cache would leave
        // it waiting.
        EXPECT_TRUE(server.AwaitScript());
    }

    void Hit(unsigned int position) {
        EXPECT_TRUE(table->put_RecID(position));
        EXPECT_EQ(Shown().substr(0, 1), std::to_string(position));
    }
};

TEST_F(RecordCache, EveryMoveFetchesByNumberAndOnlyOnce) {
    Open();
    ExpectRecord(2, "2");
    ExpectRecord(9, "9");
    ExpectRecord(8, "8");
    // The moves reach records 1, 2, 9 and 8. Record 1 came with the opening and the others are
    // scripted once, so the second round has only the cache to read from.
    for (int round = 0; round < 2; ++round) {
        std::string shown;
        for (auto const move :
             {&I_Table::FirstRecord, &I_Table::NextRecord, &I_Table::LastRecord, &I_Table::PrevRecord})
            shown += (*table.*move)() ? Shown() : "-";
        EXPECT_EQ(shown, "1298");
    }
}

TEST_F(RecordCache, TheLeastRecentlyUsedGoesFirstButNeverTheLast) {
    Open(Charged(3000, '1'));
    Miss(2, 3000);
    Miss(3, 3000);
    // Records 1, 2 and 3 take 9000 of 10,000. This use of 1 leaves 2 as the oldest, so 4 pushes
    // out 2; then 1 and 3 are used, and fetching 2 again pushes out 4.
    Hit(1);
    Miss(4, 3000);
    Hit(1);
    Hit(3);
    Miss(2, 3000);

    // A record as large as the whole budget is shown but not kept, so it is fetched twice, and it
    // pushes out nothing.
    Miss(5, kBudget);
    Miss(5, kBudget);
    Hit(3);

    // Record 3 was used last and is never evicted, which leaves 7000 bytes. A charge of 7001
    // therefore fails, while 7000 fits exactly beside it.
    ExpectRecord(6, Charged(7001, '6'));
    EXPECT_EQ(ErrorOf<xInsufficientError>([&] { table->put_RecID(6); }), kErrorCacheFull);
    Miss(6, 7000);
    Hit(3);
}

TEST_F(RecordCache, EditsDropWhatTheyMakeStale) {
    Open();
    // Ends on 4, so that the update without a number below applies to that record.
    for (unsigned int const position : {2, 3, 5, 4})
        Miss(position);

    server.ExpectAny(kUpdate).Reply(ModifiedFields());
    table->UpdateRecord();
    Miss(4);

    server.ExpectAny(kUpdate).Reply(ModifiedFields());
    ExpectRecord(2, "fresh");
    table->UpdateRecord(2);
    EXPECT_EQ(Shown(), "fresh");

    // The records behind the deleted one move up, so 4 is read again and 5 is dropped, while 3
    // keeps its place and stays in the cache.
    server.Expect(kTableID, kDelete, U32(4)).Reply();
    ExpectRecord(4, "4");
    table->DeleteRecord(4);
    Hit(3);
    Miss(5);

    server.ExpectAny(0x357D16BA).Reply();
    table->UpdateAllRecords();
    Miss(1);
}

TEST_F(RecordCache, ANewRecordFollowsTheCountWhereverThePositionWas) {
    Open();
    ExpectFetch('d', 8, Fetched(Cell(Str("9"))));
    table->LastRecord();
    people.recordCount = 1;
    ExpectStructure();
    ReadAgain();

    // The new record gets number 2, one past the fresh count of 1, although the cursor had been on
    // 9.
    server.ExpectAny(kAdd).Reply(U32(2) + ModifiedFields());
    table->AddRecord();
    EXPECT_EQ(table->get_RecID(), 2U);
}

TEST_F(RecordCache, DeletingTheOnlyRecordKeepsThePosition) {
    people.recordCount = 1;
    Open();
    Check(kTableID, {{kDelete, U32(1), {}, [&] { table->DeleteRecord(); }}});
    // The position stays at 1 but no longer has a record behind it, so the update fails without a
    // request.
    EXPECT_EQ(table->get_RecID(), 1U);
    EXPECT_EQ(ErrorOf<xTableError>([&] { table->UpdateRecord(); }), kErrorNoCurrentRecord);
}

TEST_F(RecordCache, AReplyWithoutARecordIsNotKept) {
    people.recordCount = 1;
    Open();
    // The client asks for record 2 although the count is 1. Had the empty reply been kept under
    // that position, it would hide the record added next.
    ExpectFetch('d', 1, NothingFetched());
    EXPECT_FALSE(table->NextRecord());

    server.ExpectAny(kAdd).Reply(U32(2) + ModifiedFields());
    table->AddRecord();
    EXPECT_EQ(table->get_RecID(), 2U);
    Miss(2);
}

TEST_F(RecordCache, RecordsOfAnEarlierStructureAreNotServed) {
    Open();
    // The new field goes in front, so a kept reply with a single cell would be read against the
    // wrong fields. Dropping the field changes the layout again and makes record 1 stale once
    // more.
    people.fields.insert(people.fields.begin(), {"number", 8, 0x200});
    people.fields[1].remoteID = kNameID;
    ExpectStructure();
    ExpectFetch('d', 0, Fetched(Cell(I32(7)) + Cell(Str("1"))));
    ReadAgain();
    EXPECT_EQ(Shown(), "7 1");

    server.ExpectAny(0x3240609C).Reply();
    table->DropField(table->get_Field("number"));
    Miss(1);
}

TEST_F(RecordCache, EqualIDsOnOtherConnectionsAndOpeningsAreToldApart) {
    Open("mine");
    ScriptedPeer otherServer;
    auto const other = yclient::CreateConnection("127.0.0.1", "user", "secret", nullptr, otherServer.Port());
    other->Open();
    otherServer.Expect(kTableID, kStructure).Answer(kStructureReply, people.Structure());
    otherServer.ExpectAny(kFetch).Answer(kFetchReply, Fetched(Cell(Str("theirs"))));
    EXPECT_EQ(OpenCached(kTableID, other)->get_Field(1)->get_Value()->get_String(), "theirs");
    other->Close();

    // Keeps the first table alive while the connection reopens, so its death cannot be what
    // removes "mine" from the cache.
    auto const earlier = table;
    connection->Close();
    connection->Open();
    Open("later");
    EXPECT_EQ(Shown(), "later");
}

TEST_F(RecordCache, ADeadTableGivesItsRoomBack) {
    Open(Charged(9000, '1'));
    // Two charges of 9000 do not fit in 10,000, and the last record used is never evicted, so only
    // the table's end can make room.
    table = nullptr;
    Open(Charged(9000, '1'));
    Hit(1);
}

TEST_F(RecordCache, ATableOutlivesTheCacheOfItsStartUp) {
    Open();
    yclient::YestraShutDownC();
    EXPECT_FALSE(GetClientCache());
    yclient::YestraInitC(kBudget);
    // The table goes on with the cache it was opened with: it can still add record 2, and record 1
    // from before the shutdown is still served.
    Miss(2);
    Hit(1);
}

TEST_F(RecordCache, AThreadThatHoldsTheConnectionCannotDeadlockWithAFetch) {
    Open();
    Miss(2);
    server.Expect(kTableID + 1, kStructure).Answer(kStructureReply, TableScript{{}, 9, false}.Structure());
    server.ExpectAny(kFetch).Answer(kFetchReply, Fetched({}));
    auto const neighbour = OpenCached(kTableID + 1, connection);
    server.ExpectAny(kFetch).Answer(kFetchReply, Fetched({}));

    std::unique_lock lock(GetLock(*connection));
    auto fetched = std::async(std::launch::async, [&] { return neighbour->NextRecord(); });
    // The timeout shows that the fetch is waiting for the connection's lock. If it held the cache
    // meanwhile, the read and the release of the table below would block for good.
    EXPECT_EQ(fetched.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    Hit(1);
    table = nullptr;
    // Only the lock taken above remains, so neither the cached read nor the table's end left the
    // connection locked once more.
    EXPECT_EQ(GetLock(*connection).get_RecursionCount(), 1U);
    lock.unlock();
    EXPECT_TRUE(fetched.get());
}

} // namespace
