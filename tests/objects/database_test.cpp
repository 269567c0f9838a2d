/*
 * Runs the client's database proxy against a scripted server: a test first says which operation
 * and parameters the server will get and what it answers, then makes the call and checks the
 * result. Simple calls stand in tables that Check works through. The other tests look at what the
 * client keeps between calls: a copy of the date format, whether the database is open, and lists
 * of the tables, links and other objects it has met. Failed requests are scripted too, since they
 * decide when that state may change.
 */
#include "objects/database.h"

#include "core/proxy.h"
#include "tests/objects/people_test.h"

using namespace zem;
using namespace peer;

namespace {

constexpr std::uint32_t kCreate = 0xC6C0925B;
constexpr std::uint32_t kOpen = 0xBD796F13;
constexpr std::uint32_t kClose = 0x583E9091;
// Unlike the operations above, this one goes to a table: Open asks the listed tables for their
// field order.
constexpr std::uint32_t kFieldOrder = 21;

// Can be constructed from a connection alone, without a remote ID. The proxy then asks the server
// to create the object and takes the ID from the answer.
class NewDatabase final : public Proxy<Faces<I_Database>, YC_Database_imp> {
public:
    using Proxy::Proxy;
};

class Database : public PeopleTest {
protected:
    // Scripts the lookup of the table and then performs it. The structure is expected on each
    // call, but the first record just when the test holds no table yet, because a repeated lookup
    // gives back the proxy that already has its record.
    void GetPeople() {
        server.Expect(kDatabaseID, kGetTable, Str("people")).Reply(ID(kTableID));
        ExpectStructure();
        if (!table)
            ExpectFetch('f', 0, Person(1));
        table = db->get_Table("people");
    }

    // The ID is given, so no request creates the database. The base class is constructed first and
    // must have set the connection by then, since this initialiser uses it.
    smart_ptr<I_Database> db = Database_CreateInstance(kDatabaseID, connection);
};

TEST_F(Database, RegularOperations) {
    // Its ID, 5, is what CloneDB has to send in the table below.
    auto const other = Database_CreateInstance(5, connection);
    // A row has the operation code, the parameters that the server must receive, the answer it
    // gives and the call that causes it all. A getter therefore has empty parameters and a setter
    // an empty answer.
    std::vector<Operation> const operations{
        {0xD68B5FFD, {}, U16(3), [&] { EXPECT_EQ(db->get_SchemaVersion(), 3); }},
        {0x53F2685D, U16(4), {}, [&] { db->put_SchemaVersion(4); }},
        {0xFB413628, {}, U32(1), [&] { EXPECT_EQ(db->get_IndexCount(), 1U); }},
        {0xD93817BE, {}, U32(2), [&] { EXPECT_EQ(db->get_IndexStyleCount(), 2U); }},
        {0xD38FC439, {}, U32(3), [&] { EXPECT_EQ(db->get_KeyValueCount(), 3U); }},
        {0xC0AF978D, {}, U32(4), [&] { EXPECT_EQ(db->get_LinkCount(), 4U); }},
        {0xEA79B07C, {}, U32(5), [&] { EXPECT_EQ(db->get_TableCount(), 5U); }},
        {0x6482A7A9, {}, U32(6), [&] { EXPECT_EQ(db->get_TypeCount(), 6U); }},
        {0x928230C1, {}, U16(u'→'), [&] { EXPECT_EQ(db->get_KeyDelimiter(), u'→'); }},
        {0x050289FF, U16('/'), {}, [&] { db->put_KeyDelimiter('/'); }},
        {0x413F05A8, {}, Flag(true), [&] { EXPECT_TRUE(db->get_BigEndian()); }},
        {0x8F2806D4, Flag(true), {}, [&] { db->put_BigEndian(true); }},
        {0xAF4962F3, {}, Flag(true), [&] { EXPECT_TRUE(db->get_Exists()); }},
        {0xC4F77502, {}, Flag(true), [&] { EXPECT_TRUE(db->get_IsReadOnly()); }},
        {0x19322310, Flag(true), {}, [&] { db->put_IsReadOnly(true); }},
        {0x34EF5561, {}, Str("/a/b"), [&] { EXPECT_EQ(db->get_Location()->get_Path(), "/a/b"); }},
        {0xB91014B9, Str("c"), {}, [&] { db->put_Location(make_smart<Location>("c")); }},
        {0x8BA20D14, {}, I16(-2), [&] { EXPECT_EQ(db->get_Mode(), DbMode{-2}); }},
        {0x004A83AC, I16(4), {}, [&] { db->put_Mode(DbMode{4}); }},
        {0xF0A164B7, {}, Str16(u"shop"), [&] { EXPECT_EQ(db->get_Name(), "shop"); }},
        {0xA6806AC2, {}, U32(4096), [&] { EXPECT_EQ(db->get_SegmentSize(), 4096U); }},
        {0x1DFBEDF1, U32(512), {}, [&] { db->put_SegmentSize(512); }},
        {0xA7E6AE98, {}, U64(1ULL << 40), [&] { EXPECT_EQ(db->get_Size(), 1ULL << 40); }},
        {0x8C20291C, {}, Flag(true), [&] { EXPECT_TRUE(db->get_Journaled()); }},
        {0xA8EB4A67, Flag(true), {}, [&] { db->put_Journaled(true); }},
        {0xC2C6E7E4, {}, Flag(true), [&] { EXPECT_TRUE(db->get_IsMonitored()); }},
        {0x94D6413C, Flag(true), {}, [&] { db->put_IsMonitored(true); }},
        {0x9817CF93, {}, Flag(true), [&] { EXPECT_TRUE(db->CheckRollback()); }},
        {0xFAB1E55E, {}, {}, [&] { db->Flush(); }},
        {0x827347A4, {}, {}, [&] { db->ThrowOut(); }},
        {0x7992099B, ID(5) + Flag(true), {}, [&] { db->CloneDB(other, true); }},
        {0x668C5614, Flag(true), U32(9), [&] { EXPECT_EQ(db->GetNextIndStyleID(true), 9U); }},
        {0x0F0848D3, {}, {}, [&] { db->Compact(); }},
        {0x50E90F64, {}, {}, [&] { db->Defragment(); }},
        {0x853FD2E1, {}, {}, [&] { db->Reindex(); }},
        {0xB007D263, {}, {}, [&] { db->Repair(); }},
        {0x3AB96948, U32(1) + U32(2) + U32(3) + U32(4), {}, [&] { db->SetMacTypes(1, 2, 3, 4); }},
        {0x8862463F, {}, U32(77), [&] { EXPECT_EQ(db->get_LastInserted_RecID(), 77U); }},
        {0x0B078C46, U32(2), ID(0), [&] { EXPECT_FALSE(db->get_Table(2)); }},
        {0xAF39C577, I32(-2), ID(0), [&] { EXPECT_FALSE(db->GetTableByID(-2)); }},
        {0x164583E9, Str("t") + I16(1) + I16(2) + U32(3), ID(0),
         [&] { EXPECT_FALSE(db->CreateTable("t", ETableKind{1}, EStorageType{2}, 3)); }},
    };
    Check(kDatabaseID, operations);
    // The last three rows were answered with ID 0, which means no table: they return null and must
    // not leave an entry in the list.
    EXPECT_TRUE(db->get_Tables()->get_IsEmpty());
}

TEST_F(Database, TheFormatMirrorsWhatWasAcceptedOrRead) {
    std::vector<Operation> const setters{
        {0x07B25555, I16(1), {}, [&] { db->put_DateFormat(EDateFormat::kDayMonthYear); }},
        {0x422B0106, U16('.'), {}, [&] { db->put_DateSep('.'); }},
        {0xF98B7319, U16('h'), {}, [&] { db->put_TimeSep('h'); }},
        {0x69E2A2D9, U16(50), {}, [&] { db->put_CenturyBound(50); }},
        {0x707BBBE2, U32(1700), {}, [&] { db->put_Century1(1700); }},
        {0xEE6744C4, U32(1800), {}, [&] { db->put_Century2(1800); }},
    };
    Check(kDatabaseID, setters);
    // The server refuses this separator, so the local copy has to keep the '.' accepted before.
    // Updating it ahead of the answer would show '?' in the comparison below.
    server.Expect(kDatabaseID, 0x422B0106, U16('?')).Fail(1, "no");
    EXPECT_THROW(db->put_DateSep('?'), xConnectionError);
    EXPECT_EQ(*db->get_DTFormat(), (DTFormat{'.', 'h', EDateFormat::kDayMonthYear, 0, 50, 1700, 1800}));

    // Values made by the database parse with its copy of the format. With the day first the text
    // is 3 February, day 11356 from 1970-01-01; with the month first it would be 2 March, day
    // 11383.
    auto const date = db->CreateValue(kDateType);
    date->put_String("03.02.2001");
    EXPECT_EQ(date->get_Long(), 11356);

    // These answers differ from what was set above, so the comparison at the end shows that
    // reading a setting also replaces the local copy.
    std::vector<Operation> const getters{
        {0xB97610DC, {}, I16(2), [&] { EXPECT_EQ(db->get_DateFormat(), EDateFormat::kMonthDayYear); }},
        {0x5AEEB563, {}, U16('/'), [&] { EXPECT_EQ(db->get_DateSep(), '/'); }},
        {0x245C5B17, {}, U16('_'), [&] { EXPECT_EQ(db->get_TimeSep(), '_'); }},
        {0x5D530F0C, {}, U16(30), [&] { EXPECT_EQ(db->get_CenturyBound(), 30); }},
        {0xC7C23423, {}, U32(2100), [&] { EXPECT_EQ(db->get_Century1(), 2100U); }},
        {0x0DF24752, {}, U32(2200), [&] { EXPECT_EQ(db->get_Century2(), 2200U); }},
    };
    Check(kDatabaseID, getters);
    EXPECT_EQ(*db->get_DTFormat(), (DTFormat{'/', '_', EDateFormat::kMonthDayYear, 0, 30, 2100, 2200}));
}

TEST_F(Database, ConnectingSendsTheFormatFromProtocol850) {
    DTFormat const& local = *db->get_DTFormat();
    // The separators and the order of the date come from the client's own format, while the
    // century settings are spelled out here: two-digit years split at 20 between 1900 and 2000.
    Params const format = One(U16(local.dateSep) + U16(local.timeSep) + I16(static_cast<short>(local.dateFormat)) +
                              U16(0) + U16(20) + I32(32) + U32(1900) + U32(2000));
    // 849 and 850 lie on either side of the change. The request is the same in both, and below 850
    // it carries no parameters.
    for (auto const& [protocol, params] : {std::pair{849, Params{}}, std::pair{850, format}}) {
        UseProtocol(protocol);
        server.Expect(server.ConnectionID(), 6, params).Created(0x55);
        EXPECT_EQ(make_smart<NewDatabase>(connection)->get_RemoteID(), 0x55U);
    }
}

TEST_F(Database, IsOpenFromAnAcceptedOpenOrCreateToAnAcceptedClose) {
    // No request is scripted for this one: closing a database that was not opened is settled on
    // the client.
    db->Close();
    server.Expect(kDatabaseID, kOpen).Fail(1, "no");
    EXPECT_THROW(db->Open(), xConnectionError);
    EXPECT_FALSE(db->get_IsOpen());

    server.Expect(kDatabaseID, kCreate).Reply();
    server.Expect(kDatabaseID, kClose).Fail(1, "no");
    // An accepted Create opens the database as well, without an Open after it.
    db->Create();
    // A refused Close must leave the database open, so that the next Close still sends its
    // request.
    EXPECT_THROW(db->Close(), xConnectionError);
    EXPECT_TRUE(db->get_IsOpen());

    server.Expect(kDatabaseID, kClose).Reply();
    db->Close();
    // One request is scripted for two calls, so the second Close has to return without asking the
    // server.
    db->Close();
    EXPECT_FALSE(db->get_IsOpen());

    server.Expect(kDatabaseID, kOpen).Reply();
    db->Open();
    EXPECT_TRUE(db->get_IsOpen());
    // With the connection gone the database counts as closed, although no Close of its own was
    // sent.
    connection->Close();
    EXPECT_FALSE(db->get_IsOpen());
}

TEST_F(Database, OpenSortsTheFieldsOfListedTablesFromProtocol882) {
    // Puts the table on the database's list. Without this, Open would have no fields to sort.
    GetPeople();
    UseProtocol(881);
    server.Expect(kDatabaseID, kOpen).Reply();
    // Below protocol 882 Open sends its own request and does not ask for a field order.
    db->Open();

    UseProtocol(882);
    // The table has two fields, so an order must name both once. These answers give too few names,
    // an unknown one and the same one twice; Open still succeeds and the fields stay as they were.
    for (Params const& notAnOrder :
         {U16(1) + Str("age"), U16(2) + Str("age") + Str("x"), U16(2) + Str("age") + Str("age")}) {
        server.Expect(kDatabaseID, kOpen).Reply();
        server.Expect(kTableID, kFieldOrder).Reply(notAnOrder);
        // Open sends its request again although the database is already open, unlike a repeated
        // Close.
        db->Open();
        EXPECT_EQ(Shown(), "p1 10");
    }

    server.Expect(kDatabaseID, kOpen).Reply();
    // Names match without regard to case, so AGE finds the field age.
    server.Expect(kTableID, kFieldOrder).Reply(U16(2) + Str("AGE") + Str("name"));
    // A changed order makes the client fetch the record again, and its fields now arrive in the
    // new order, age before name.
    ExpectFetch('d', 0, Fetched(1, Age(1) + Name(1)));
    db->Open();
    EXPECT_EQ(Shown(), "10 p1");
}

TEST_F(Database, ATableIsOneProxyThatTheListKeepsUntilItIsDropped) {
    GetPeople();
    I_Table const* const first = table.get();
    // The server answers with the same table ID, which must lead back to the existing proxy and
    // not to a second one.
    GetPeople();
    EXPECT_EQ(table, first);
    // Drops the test's reference, so that the list is what keeps the proxy alive.
    table = nullptr;
    ASSERT_EQ(db->get_Tables()->get_Count(), 1U);

    server.Expect(kDatabaseID, 0x9A4BB06A, ID(kTableID)).Fail(1, "no");
    // The server refuses and the error reaches the caller, yet the table leaves the list all the
    // same. Its last reference goes with it, so the connection no longer finds a proxy under this
    // ID.
    EXPECT_THROW(db->DropTable(db->get_Tables()->get_ItemAt(1)), xConnectionError);
    EXPECT_TRUE(db->get_Tables()->get_IsEmpty());
    EXPECT_FALSE(FindProxy(*connection, kTableID));
    // A null table is turned down on the client; no request is scripted for it.
    EXPECT_EQ(ErrorOf([&] { db->DropTable(nullptr); }), kErrorBadArgument);
}

// Fields count from 1 and bindings from 0, so a slip, like a name that is not there, answers null: used, it throws.
TEST_F(Database, ALookupThatFoundNothingThrowsWhenItIsUsed) {
    GetPeople();
    server.Expect(kDatabaseID, kGetTable, Str("typo")).Reply(ID(0));
    smart_ptr<I_Table> const noTable = db->get_Table("typo");
    // The table has two fields, so 0 and 3 lie just outside the valid numbers. The lookups
    // themselves do not throw; the null shows when it is tested.
    EXPECT_FALSE(noTable || table->get_Field(0) || table->get_Field(3) || table->get_Field("typo"));

    // The cases reach through a null pointer both with the arrow and with the star, because either
    // one has to throw instead of reading from address 0.
    struct {
        std::function<void()> use;
        std::string type;
    } const cases[] = {
        {[&] { table->get_Field(0)->get_Value(); }, "I_Field"},
        {[&] { table->get_Field(table->get_FieldCount() + 1)->get_Name(); }, "I_Field"},
        {[&] { table->get_Field("typo")->get_Value(); }, "I_Field"},
        {[&] {
             auto const field = table->get_Field(0);
             (*field).get_Value();
         },
         "I_Field"},
        {[&] { noTable->get_FieldCount(); }, "I_Table"},
        {[&] { (*noTable).get_FieldCount(); }, "I_Table"},
    };
    for (auto const& [use, type] : cases) {
        EXPECT_EQ(ErrorOf<xFeatureError>(use), 0x0A502U);
        // Runs the use a second time to get at its message, so the calls above have to fail the
        // same way when repeated.
        std::string const what = test::WhatOf(use);
        EXPECT_TRUE(what.starts_with("error 0x0A502: A null " + type + " was used: a lookup found nothing")) << what;
        // Only a field's lookup says how fields are found.
        EXPECT_EQ(what.find("Fields count from 1, and a name matches whatever the case of its ASCII letters") !=
                      std::string::npos,
                  type == "I_Field")
            << what;
    }
    EXPECT_EQ(table->get_Field(1)->get_Name(), "name"); // The table and the connection are as they were.
}

TEST_F(Database, OtherObjectsAreListedOnceEach) {
    // These answers serve both a creation and a lookup by number. As the ID is the same, the
    // second one has to find the listed object and not add another.
    Params const link = ID(20) + I16(1);
    Params const keyValue = ID(30) + I16(1);
    Params const type = ID(40) + U32(0);
    std::vector<Operation> const gains{
        {0x10C2E297, Str("s") + Flag(true), ID(10), [&] { db->CreateIndexStyle("s", true); }},
        {0xF289EDA3, U32(1), ID(10), [&] { EXPECT_TRUE(db->get_IndexStyle_ByIndex(1)); }},
        {0xEFBF6469, U32(2), ID(11), [&] { db->get_IndexStyle(2); }},
        {0x68660E3D, Str("s"), ID(12), [&] { db->get_IndexStyle("s"); }},
        {0xCEEEF55F, Str("l") + I16(3) + U32(0) + Flag(true) + Flag(false), link,
         [&] { db->CreateLink("l", ELinkKind::kOnValues, nullptr, true, false); }},
        {0xD61A2368, U32(1), link, [&] { EXPECT_TRUE(db->get_Link(1)); }},
        {0x499EBFA6, Str("l"), ID(21) + I16(3), [&] { db->get_Link("l"); }},
        {0x47618DFB, I32(-1), ID(22) + I16(1), [&] { db->GetLinkByID(-1); }},
        {0x777543EA, Str("k") + U64(5), keyValue, [&] { db->CreateKeyValue("k", 5); }},
        {0xF4B13F97, Str("k") + ListOf({U32(8)}) + U64(6), ID(31) + I16(2),
         [&] { db->CreateKeyValueWithKey("k", new KeyStructure{8}, 6); }},
        {0x9E62CD82, Str("k") + Str("key") + U64(7), ID(0),
         [&] { EXPECT_FALSE(db->CreateKeyValueWithKey("k", "key", 7)); }},
        {0x8D421FD7, U32(1), keyValue, [&] { EXPECT_TRUE(db->get_KeyValue(1)); }},
        {0xB1B16537, Str("k"), ID(32) + I16(99), [&] { EXPECT_FALSE(db->get_KeyValue("k")); }},
        {0x907F08B6, I32(-1), ID(33) + I16(1), [&] { db->GetKeyValueByID(-1); }},
        {0xC87D1210, Str("t") + U32(8), type, [&] { db->CreateType("t", TYPE_CATEGORY::kBinary); }},
        {0xE87F325F, U32(1), type, [&] { EXPECT_TRUE(db->get_Type(1)); }},
        {0x768AF9AB, Str("t"), ID(41) + U32(0), [&] { db->get_Type("t"); }},
        {0xDB30BC43, I32(-1), ID(42) + U32(0), [&] { EXPECT_TRUE(db->GetTypeByID(-1)); }},
    };
    auto const counts = [&] {
        return std::vector{db->get_IndexStyles()->get_Count(), db->get_Links()->get_Count(),
                           db->get_KeyValues()->get_Count(), db->get_Types()->get_Count()};
    };
    Check(kDatabaseID, gains);
    // ID 0 and the key value of the unknown kind 99 give null and are not listed, which leaves 10
    // to 12, 20 to 22, and 30, 31 and 33. Types differ: 40, 41 and 42 are answered, but two are
    // listed.
    EXPECT_EQ(counts(), (std::vector{3U, 3U, 3U, 2U}));

    // The second, accepted, run of each drop finds its object off the list; only a type is still on it.
    std::vector<Operation> const drops{
        {0x1A16DAB3, ID(10), {}, [&, it = db->get_IndexStyles()->get_ItemAt(1)] { db->DropIndexStyle(it); }},
        {0x403EED11, ID(20), {}, [&, it = db->get_Links()->get_ItemAt(1)] { db->DropLink(it); }},
        {0x43C74522, ID(30), {}, [&, it = db->get_KeyValues()->get_ItemAt(1)] { db->DropKeyValue(it); }},
        {0x1C44DB76, ID(40), {}, [&] { db->DropType(db->get_Types()->get_ItemAt(1)); }},
    };
    // The first run of each drop is refused. Index styles, links and key values leave their list
    // even so, which is why those rows capture the object beforehand. The type stays until the
    // drop is accepted, so its row can look it up anew in each run.
    Check(kDatabaseID, drops);
    EXPECT_EQ(counts(), (std::vector{2U, 2U, 2U, 1U}));
}

} // namespace
