/*
 * Checks link proxies through their several interfaces: the requests they send, the objects they
 * build from replied ids, and how long those objects live. The fixture holds one link on values
 * through three interface pointers, and tests that need a plain link create it under id 7. Ids in
 * replies are resolved through the connection's registry, so a reply may lead to an existing
 * proxy, a new one or null. Looking up a table end or key field can cause further requests for the
 * table's structure and its database, and these have to be scripted in that order.
 */
#include "tests/schema/schema_test.h"

#include <yshared/link.h>

using namespace zem;
using namespace peer;

namespace {

constexpr unsigned long long kLinkID = 0x30;

class Links : public SchemaTest {
protected:
    /// The next `get_Table(end)` is answered with this id.
    void ExpectEnd(unsigned int end, unsigned long long id) {
        server.Expect(kLinkID, 0xE4C962EB, U32(end)).Reply(ID(id));
    }

    // The next two members are other interfaces of this same proxy, so they must be declared after
    // it.
    smart_ptr<I_Link> link = Link_CreateInstance(kLinkID, connection, ELinkKind::kOnValues);
    smart_ptr<I_Link2> link2 = interface_cast<I_Link2>(link);
    smart_ptr<I_LinkOnValues> onValues = interface_cast<I_LinkOnValues>(link);

    // The row set to pass in, the form it takes in a request, and the reply that ExpectFound
    // accepts. The numbers differ, so returning the input would not pass.
    smart_ptr<I_RowSet> const records = new RowSet{1, 2};
    Params const sentRecords = RowsOf({1, 2});
    Params const found = RowsOf({8, 9});
};

void ExpectFound(smart_ptr<I_RowSet> const& rows) {
    // A failed ASSERT leaves just this helper, which is enough to avoid using a null row set
    // below.
    ASSERT_TRUE(rows);
    EXPECT_EQ(std::vector(rows->begin(), rows->end()), (std::vector{8U, 9U}));
}

TEST_F(Links, AnyKindThatIsNotKnownMakesAPlainLink) {
    // Kind 3, a link on values, is left out. All other kinds here, even negative ones, fall back
    // to a plain link and neither throw nor give null, unlike the kinds of a key value.
    for (short const kind : std::initializer_list<short>{1, 2, 4, 7, -1}) {
        smart_ptr<I_Link> const plain = Link_CreateInstance(7, connection, ELinkKind{kind});
        EXPECT_TRUE(interface_cast<I_Link2>(plain)) << kind;
        EXPECT_FALSE(interface_cast<I_LinkOnValues>(plain)) << kind;
        EXPECT_FALSE(interface_cast<I_Field>(plain)) << kind;
        EXPECT_EQ(plain->get_ForeignPlugin(), interface_cast<I_ForeignPlugin>(plain));
    }
}

// The link on values answers false with no request scripted. The plain link passes the question on
// to the server and returns its answer.
TEST_F(Links, OnlyAPlainLinkAsksWhetherItsConnectableFaceIsStatic) {
    EXPECT_FALSE(interface_cast<I_Connectable>(link)->get_IsStatic());

    smart_ptr<I_Link> const plain = Link_CreateInstance(7, connection, ELinkKind::kPlain);
    server.Expect(7, 0x4E93E19C).Reply(Flag(true));
    EXPECT_TRUE(interface_cast<I_Connectable>(plain)->get_IsStatic());
}

TEST_F(Links, PropertiesAndMaintenance) {
    I_Link& it = *link;
    smart_ptr<I_Table> const one = MakeTable(kOneID);
    smart_ptr<I_Table> const many = MakeTable(kManyID);
    // An end with id 0 has no table. The id of the database is known to the registry but does not
    // belong to a table, so that reply gives null too and is not cast to the wrong type.
    std::vector<Operation> const operations = {
        {0x91F0FCA3, {}, U64(4096), [&] { EXPECT_EQ(it.get_Size(), 4096U); }},
        {0x174A48AD, {}, U16(2), [&] { EXPECT_EQ(it.get_BranchCount(), 2); }},
        {0x65A1BD57, {}, I32(-3), [&] { EXPECT_EQ(it.get_ID(), -3); }},
        {0xE1D45557, ID(kOneID) + ID(kManyID), Flag(true), [&] { EXPECT_TRUE(it.get_IsBetween(one, many)); }},
        {0x5D4FDEAA, {}, ID(kDatabaseID), [&] { EXPECT_EQ(it.get_Database(), database); }},
        {0x4E93E19C, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsStatic()); }},
        {0x0CF226FE, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsSystem()); }},
        {0x23BDB874, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsTemporary()); }},
        {0xB0F22065, {}, I16(3), [&] { EXPECT_EQ(it.get_Kind(), ELinkKind::kOnValues); }},
        {0x0E4D1A30, {}, Str("owns"), [&] { EXPECT_EQ(it.get_LinkName(), "owns"); }},
        {0x45619D6F, Str("has"), {}, [&] { it.put_LinkName("has"); }},
        {0x1588D5CC, {}, I16(2), [&] { EXPECT_EQ(it.get_OnDelete(), EOnDeletion{2}); }},
        {0xC810A204, I16(1), {}, [&] { it.put_OnDelete(EOnDeletion{1}); }},
        {0x6D56DF36, {}, I16(3), [&] { EXPECT_EQ(it.get_OnUpdate(), EOnUpdate{3}); }},
        {0x7D09F089, I16(4), {}, [&] { it.put_OnUpdate(EOnUpdate{4}); }},
        {0xE4C962EB, U32(2), ID(0), [&] { EXPECT_FALSE(it.get_Table(2)); }},
        {0xE4C962EB, U32(1), ID(kDatabaseID), [&] { EXPECT_FALSE(it.get_Table(1)); }},
        {0x5CC84E9F, {}, ID(0), [&] { EXPECT_FALSE(it.get_Owner()); }},
        {0x566843EA, ID(kOneID), {}, [&] { it.put_Owner(one); }},
        {0xBD3129F8, {}, U32(70000), [&] { EXPECT_EQ(it.get_Count(), 70000U); }},
        {0x7595F861, Flag(true), {}, [&] { it.FlushLink(true); }},
        {0x41AEDD4C, {}, {}, [&] { it.Compact(); }},
        {0xD518FA29, {}, {}, [&] { it.Defragment(); }},
        {0x66540EC7, {}, {}, [&] { it.Repair(); }},
    };
    Check(kLinkID, operations);
    CheckDiagnosis(it, kLinkID, 0x635ABBAD);
    // Without a stream there is nowhere to write a diagnosis, and the result is false; no reply is
    // scripted for this call.
    EXPECT_FALSE(it.Diagnose(smart_ptr<I_OStream>()));
}

TEST_F(Links, KeyValueOperations) {
    I_Link& it = *link;
    // Held for the whole test, so that id 7 has a living proxy whenever a reply names it.
    smart_ptr<I_KeyValue> const known = KeyValue_CreateInstance(7, connection, EKeyValueKind::kForLink);
    // The replies carry an id and a kind. For id 7 the kind 0 does no harm, because the existing
    // proxy is returned and the kind is not used; a new key value of kind 0 would throw. Id 8 is
    // new, so its kind counts: 5 makes a proxy and the unknown 6 gives null. Id 0 gives null as
    // well.
    std::vector<Operation> const operations = {
        {0xA436AC64, {}, U32(2), [&] { EXPECT_EQ(it.get_KeyValueCount(), 2U); }},
        {0xB8800233, U32(1), ID(7) + I16(0), [&] { EXPECT_EQ(it.get_KeyValue(1), known); }},
        {0xB1AB02E5, Str("k"), ID(8) + I16(5), [&] { EXPECT_EQ(IDOf(it.get_KeyValue("k")), 8U); }},
        {0x7E98A6D2, I32(-2), ID(8) + I16(6), [&] { EXPECT_FALSE(it.GetKeyValueByID(-2)); }},
        {0x16BA3E51, Str("k") + U64(9), ID(0), [&] { EXPECT_FALSE(it.CreateKeyValue("k", 9)); }},
        {0xD8134172, ID(7), {}, [&] { it.DropKeyValue(known); }},
    };
    Check(kLinkID, operations);

    // A creator does not ask the registry, and its proxy does not take the first one's place there.
    server.Expect(kLinkID, 0x16BA3E51, Str("k") + U64(0)).Reply(ID(7) + I16(5));
    smart_ptr<I_KeyValue> created = it.CreateKeyValue("k");
    EXPECT_EQ(IDOf(created), 7U);
    EXPECT_NE(created, known);
    // Ending the second proxy for id 7 must leave the registry entry of the first in place.
    created = nullptr;
    EXPECT_EQ(interface_cast<I_KeyValue>(FindProxy(*connection, 7)), known);
}

TEST_F(Links, RecordOperations) {
    I_Link& it = *link;
    smart_ptr<I_Table> const one = MakeTable(kOneID);
    smart_ptr<I_Table> const many = MakeTable(kManyID);
    // The two record numbers of one link. They are sent as two separate numbers in array order, so
    // 5 goes before 6.
    unsigned int const pair[] = {5, 6};
    constexpr ERecursionDirection kWay{1};
    Params const way = I16(1);
    // The shared tails of the requests. Most searches between two tables end in across, and the
    // recursive ones in walk, which names a single table, then the number 3 and two flags of
    // opposite value, so swapped flags would show.
    Params const across = ID(kOneID) + ID(kManyID) + way;
    Params const walk = ID(kOneID) + U32(3) + Flag(true) + Flag(false);

    // Several names are overloaded for one record and for a row set, and the code differs between
    // the two. A row set that is null is sent as the single flag false, and the same flag in a
    // reply gives a null result.
    std::vector<Operation> const operations = {
        {0x339A7B38, U32(5) + U32(6), Flag(true), [&] { EXPECT_TRUE(it.get_IsLinked(pair)); }},
        {0x0DE5CBAE, U32(5) + across, U32(2), [&] { EXPECT_EQ(it.CountLinked(5, one, many, kWay), 2U); }},
        {0x7947A2E5, U32(5) + across, found, [&] { ExpectFound(it.FindLinked(5, one, many, kWay)); }},
        {0xBDB4A63A, U32(5) + across, found, [&] { ExpectFound(it.FindExclusivelyLinked(5, one, many, kWay)); }},
        {0x62A41535, across, found, [&] { ExpectFound(it.FindAllLinked(one, many, kWay)); }},
        {0x8D480109, sentRecords + across, found,
         [&] { ExpectFound(it.FindLinkedAsBitSet(records, one, many, kWay)); }},
        {0x8D480109, Flag(false) + across, Flag(false),
         [&] { EXPECT_FALSE(it.FindLinkedAsBitSet({}, one, many, kWay)); }},
        {0x64EA21F2, U32(5) + walk, found, [&] { ExpectFound(it.FindAncestors(5, one, 3, true, false)); }},
        {0x700AB329, U32(5) + walk, found, [&] { ExpectFound(it.FindBrothers(5, one, 3, true, false)); }},
        {0xA4F34556, U32(5) + walk, found, [&] { ExpectFound(it.FindDescendants(5, one, 3, true, false)); }},
        {0x1029C6D6, sentRecords + walk, found, [&] { ExpectFound(it.FindAncestors(records, one, 3, true, false)); }},
        {0x4F5B7C0E, sentRecords + walk, found, [&] { ExpectFound(it.FindBrothers(records, one, 3, true, false)); }},
        {0x6F90B649, sentRecords + walk, found, [&] { ExpectFound(it.FindDescendants(records, one, 3, true, false)); }},
        {0xD2D8CF67, U32(5) + U32(6), {}, [&] { it.LinkRecords(pair); }},
        {0xBF167815, U32(5) + U32(6), {}, [&] { it.UnlinkRecords(pair); }},
        {0x6F4CB173, U32(5) + ID(kOneID) + way, {}, [&] { it.UnlinkRecords(5, one, kWay); }},
        {0xEE81A02F, U32(5) + ID(kOneID) + Flag(true) + way, {}, [&] { it.DeleteLinkedRecords(5, one, true, kWay); }},
        {0x76692747, ID(kOneID) + Flag(true) + way, {}, [&] { it.DeleteAllLinkedRecords(one, true, kWay); }},
        {0xF31C807E, U32(5) + ID(kOneID) + Flag(true) + way, {}, [&] { it.UpdateLinkedRecords(5, one, true, kWay); }},
        {0xE847B3B5, ID(kOneID) + U32(5) + way, Flag(true), [&] { EXPECT_TRUE(it.IsUpdateAllowedFor(one, 5, kWay)); }},
        {0x9799026A, ID(kOneID) + U32(5) + way, Flag(true),
         [&] { EXPECT_TRUE(it.IsDeletionAllowedFor(one, 5, kWay)); }},
    };
    Check(kLinkID, operations);

    // A null pair or a null table is refused as a bad argument before anything is scripted or
    // sent, and the connection stays open.
    EXPECT_EQ(ErrorOf([&] { it.LinkRecords(nullptr); }), kErrorBadArgument);
    EXPECT_EQ(ErrorOf([&] { it.FindLinked(5, one, nullptr, kWay); }), kErrorBadArgument);
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST_F(Links, OperationsOfTheOtherFaces) {
    I_Link2& it = *link2;
    smart_ptr<I_Table> const one = MakeTable(kOneID);
    // A second link under its own id, so that source and target can be told apart in the copy
    // requests.
    auto const other = interface_cast<I_Link2>(Link_CreateInstance(7, connection, ELinkKind::kPlain));
    // These overloads take no table, so their requests lack the table id that the searches of the
    // other interface send.
    Params const walk = U32(3) + Flag(true) + Flag(false);

    // The copy requests name the source first and the target second, whichever way the call is
    // phrased: CopyLinksFrom(other, link2) sends 7 and then the link's own id. With one argument
    // just the source is sent, under a different code. A key field reply of table id 0 gives null.
    std::vector<Operation> const operations = {
        {0xD41EC99A, {}, U16(1), [&] { EXPECT_EQ(it.get_LeftType(), 1); }},
        {0xDD14CBCE, {}, U16(2), [&] { EXPECT_EQ(it.get_RightType(), 2); }},
        {0x20FAC2DE, U32(5) + U32(6), {}, [&] { it.LinkRecords2(5, 6); }},
        {0xE8329C9D, U32(5) + U32(6), {}, [&] { it.UnlinkRecords2(5, 6); }},
        {0x80A030D5, U32(5), U32(2), [&] { EXPECT_EQ(it.CountLinkedFrom1ToMany(5), 2U); }},
        {0x76DDE7EC, U32(5), U32(1), [&] { EXPECT_EQ(it.CountLinkedFromManyTo1(5), 1U); }},
        {0xA02CD278, U32(5), found, [&] { ExpectFound(it.FindLinkedFrom1ToMany(5)); }},
        {0x688D18E0, U32(5), found, [&] { ExpectFound(it.FindLinkedFromManyTo1(5)); }},
        {0x5F38FBC9, {}, found, [&] { ExpectFound(it.FindAllLinkedInManyTable()); }},
        {0x2F958424, {}, found, [&] { ExpectFound(it.FindAllLinkedIn1Table()); }},
        {0x362FC625, U32(5) + walk, found, [&] { ExpectFound(it.FindAncestors(5, 3, true, false)); }},
        {0x51887273, U32(5) + walk, found, [&] { ExpectFound(it.FindBrothers(5, 3, true, false)); }},
        {0xA46F62A8, U32(5) + walk, found, [&] { ExpectFound(it.FindDescendants(5, 3, true, false)); }},
        {0x700CEBFF, sentRecords + walk, found, [&] { ExpectFound(it.FindDescendants(records, 3, true, false)); }},
        {0x1D1AA794, sentRecords + walk, found, [&] { ExpectFound(it.FindAncestors(records, 3, true, false)); }},
        {0xDA425134, sentRecords + walk, found, [&] { ExpectFound(it.FindBrothers(records, 3, true, false)); }},
        {0x9362DCBB, ID(7), {}, [&] { it.CopyLinksFrom(other); }},
        {0x6B49C8A8, ID(7) + ID(kLinkID), {}, [&] { it.CopyLinksFrom(other, link2); }},
        {0xD6E9CA43, ID(kLinkID) + ID(7), {}, [&] { it.CopyLinksTo(link2, other); }},
        {0xC43701DA, ID(kOneID), ID(0), [&] { EXPECT_FALSE(it.get_OppositeTable(one)); }},
        {0xDA8719A6, {}, U16(2), [&] { EXPECT_EQ(onValues->get_FieldCount(), 2); }},
        {0xB1A91E81, U16(1), ID(0) + U16(1), [&] { EXPECT_FALSE(onValues->get_PrimaryKeyField(1)); }},
        {0xA37BA9E7, U16(2), ID(0) + U16(1), [&] { EXPECT_FALSE(onValues->get_ForeignKeyField(2)); }},
    };
    Check(kLinkID, operations);
    // With one of the two tables missing there is no direction to detect, and the result is 0 with
    // no request scripted.
    EXPECT_EQ(it.DetectLinkDirection(one, nullptr), 0);
}

// The answer is worked out on the client: both ends are fetched, each followed by the structure of
// its table, and then compared.
TEST_F(Links, IsRecursiveExactlyWhenBothEndsAreOneTable) {
    ExpectEnd(1, kOneID);
    ExpectStructure(kOneID);
    ExpectEnd(2, kOneID);
    // The structure is scripted for the second end as well, even though both ends have the same
    // id.
    ExpectStructure(kOneID);
    EXPECT_TRUE(link2->get_IsRecursive());

    ExpectEnd(1, kOneID);
    ExpectStructure(kOneID);
    ExpectEnd(2, kManyID);
    ExpectStructure(kManyID);
    EXPECT_FALSE(link2->get_IsRecursive());

    // Two missing ends are both null and so equal, but they must not count as a recursive link.
    ExpectEnd(1, 0);
    ExpectEnd(2, 0);
    EXPECT_FALSE(link2->get_IsRecursive());
}

TEST_F(Links, TheTableOfAKeyFieldStaysAliveInItsDatabase) {
    // The reply names a table and the position of the field in it. The client then reads the
    // table's structure and asks for its database, which takes the table into its list and so
    // keeps it alive.
    server.Expect(kLinkID, 0xB1A91E81, U16(1)).Reply(ID(kOneID) + U16(1));
    ExpectStructure(kOneID);
    ExpectDatabaseOf(kOneID);
    smart_ptr<I_Field> const field = onValues->get_PrimaryKeyField(1);
    EXPECT_EQ(field->get_Name(), "number");
    EXPECT_EQ(IDOf(field->get_Table()), kOneID);
    EXPECT_EQ(database->get_Tables()->get_ItemAt(1), field->get_Table());

    // The table has no field at position 2, so the result is null. Its database is not asked for
    // again, since the table is already listed there.
    server.Expect(kLinkID, 0xA37BA9E7, U16(1)).Reply(ID(kOneID) + U16(2));
    ExpectStructure(kOneID);
    EXPECT_FALSE(onValues->get_ForeignKeyField(1));

    // The field does not own its table. Once the database that listed it goes, the field stays
    // valid but get_Table returns null.
    database = nullptr;
    EXPECT_FALSE(field->get_Table());
}

TEST_F(Links, AKeyFieldAsksForNoDatabaseWhileOneListsItsTable) {
    // Fetching the table through the database puts it into the database's list before a key field
    // refers to it.
    server.Expect(kDatabaseID, 0x0B078C46, U32(1)).Reply(ID(kOneID));
    ExpectStructure(kOneID);
    smart_ptr<I_Table> const table = database->get_Table(1);
    // No question about the database is scripted here. The caller adds it where the table is not
    // listed.
    auto const expectKeyField = [&] {
        server.Expect(kLinkID, 0xA37BA9E7, U16(1)).Reply(ID(kOneID) + U16(1));
        ExpectStructure(kOneID);
    };
    expectKeyField();
    EXPECT_EQ(onValues->get_ForeignKeyField(1), table->get_Field(1));

    // The old proxy has to go before the new one is made under the same id. A single assignment
    // would run the factory while the old one is still registered.
    database = nullptr;
    database = Database_CreateInstance(kDatabaseID, connection);
    expectKeyField();
    // The table is still alive through the local pointer, but the new database does not list it
    // yet. The client therefore asks for the table's database again, and the same table object
    // ends up in the new list.
    ExpectDatabaseOf(kOneID);
    onValues->get_ForeignKeyField(1);
    EXPECT_EQ(database->get_Tables()->get_ItemAt(1), table);
}

} // namespace
