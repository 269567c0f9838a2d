/*
 * Drives the proxies of the pointer 0x70 against a scripted server: a test queues the request it
 * expects and the reply to it, then makes the call that uses them. The pointer is reached either
 * alone, through `Link_CreateInstance`, or as field 1 of the table `kManyID`. Both roads give one
 * object, and `interface_cast` moves between its faces as link, field and object pointer. The
 * later tests bind that object to a table, keep its target in a database and release everything in
 * varying order. Replies must be queued before the call, as creating a proxy may already ask the
 * server.
 */
#include "tests/schema/schema_test.h"

#include <yshared/object_ptr.h>

#include <array>

using namespace zem;
using namespace peer;

namespace {

constexpr unsigned long long kPointerID = 0x70;

/// The table `kManyID` has the field "owner", which points into the table `kOneID`.
class ObjectPointers : public SchemaTest {
protected:
    // The field carries `kPointerID` as its remote id, so a link made from the same id and this
    // field are the same object. Tests that read values pass a record count, as the default of 0
    // leaves nothing to fetch.
    static TableScript Many(std::uint32_t recordCount = 0) {
        return {{{.name = "owner", .type = 30, .remoteID = kPointerID}}, recordCount};
    }

    // Creating a link on its own asks for this flag, which is why `MakeLink` queues it first.
    void ExpectNullable(bool isNullable) { server.Expect(kPointerID, 0xA055C3AE).Reply(Flag(isNullable)); }
    void ExpectLinkOfDatabase() { server.Expect(kDatabaseID, 0xD61A2368, U32(1)).Reply(ID(kPointerID) + I16(0)); }

    smart_ptr<I_Link> MakeLink() {
        ExpectNullable(true);
        return Link_CreateInstance(kPointerID, connection, ELinkKind::kObjectPointer);
    }

    smart_ptr<I_Table> MakeMany() {
        ExpectStructure(kManyID, Many());
        return Table_CreateInstance(kManyID, connection);
    }

    // `get_Target` asks the pointer for the id of its target and then reads the structure of that
    // table. Both replies are needed on each call, even when the database already keeps a proxy of
    // `kOneID`.
    void ExpectTarget() {
        server.Expect(kPointerID, 0xA7F4F749).Reply(ID(kOneID));
        ExpectStructure(kOneID);
    }
};

TEST_F(ObjectPointers, Operations) {
    smart_ptr<I_Table> const one = MakeTable(kOneID);
    smart_ptr<I_Field> const key = one->get_Field(1);
    smart_ptr<I_Field> const field = MakeMany()->get_Field(1);
    auto const it = interface_cast<I_FldObjectPtr>(field);
    // A row holds the code of a request, the parameters sent, the parameters replied and the call
    // that causes them. The target is answered with the id 0, which gives a null pointer and so
    // needs no structure reply. 0xFFFFFFFF shows that a target value uses all 32 bits unsigned.
    std::vector<Operation> const operations = {
        {0x2C77A9D1, Flag(true), {}, [&] { it->RegisterAsLink(true); }},
        {0xA7F4F749, {}, ID(0), [&] { EXPECT_FALSE(it->get_Target()); }},
        {0xF4B8536F, ID(kOneID), {}, [&] { it->put_Target(one); }},
        {0x84C087BE, {}, I16(2), [&] { EXPECT_EQ(it->get_OnDelete(), EOnDeletion{2}); }},
        {0x8056D8BA, I16(1), {}, [&] { it->put_OnDelete(EOnDeletion{1}); }},
        {0x7B110C50, {}, U32(0xFFFFFFFF), [&] { EXPECT_EQ(it->get_TargetValue(), 0xFFFFFFFF); }},
        {0xDC1FCB37, U32(5), {}, [&] { it->put_TargetValue(5); }},
        {0x911B4A10, ID(IDOf(key)) + ID(kPointerID), {}, [&] { it->ConvertFromRDB(key, field); }},
    };
    Check(kPointerID, operations);
    // No request is queued here, as a null target has to be refused before anything is sent.
    EXPECT_EQ(ErrorOf([&] { it->put_Target(nullptr); }), kErrorBadArgument);
}

// The faces share method names but not request codes. `get_OnDelete` sends 0x1588D5CC through the
// link, whereas the object pointer's face sends 0x84C087BE for the same id; `Compact` differs in
// the same way between link and field.
TEST_F(ObjectPointers, OperationsOfOneNameSendTheCodeOfTheirFace) {
    smart_ptr<I_Field> const field = MakeMany()->get_Field(1);
    auto const link = interface_cast<I_Link>(field);
    std::vector<Operation> const operations = {
        {0x1588D5CC, {}, I16(2), [&] { EXPECT_EQ(link->get_OnDelete(), EOnDeletion{2}); }},
        {0xC810A204, I16(1), {}, [&] { link->put_OnDelete(EOnDeletion{1}); }},
        {0x65A1BD57, {}, I32(-3), [&] { EXPECT_EQ(link->get_ID(), -3); }},
        {0x91F0FCA3, {}, U64(64), [&] { EXPECT_EQ(link->get_Size(), 64U); }},
        {0x23BDB874, {}, Flag(true), [&] { EXPECT_TRUE(link->get_IsTemporary()); }},
        {0x4E93E19C, {}, Flag(true), [&] { EXPECT_TRUE(link->get_IsStatic()); }},
        {0x41AEDD4C, {}, {}, [&] { link->Compact(); }},
        {0xD518FA29, {}, {}, [&] { link->Defragment(); }},
        {0x66540EC7, {}, {}, [&] { link->Repair(); }},
        {0x81FB8134, {}, Flag(true), [&] { EXPECT_TRUE(field->get_IsTemporary()); }},
        {0x615234C5, {}, {}, [&] { field->Compact(); }},
        {0x05D5E897, {}, {}, [&] { field->Defragment(); }},
        {0x2D0C5B76, {}, {}, [&] { field->Repair(); }},
    };
    Check(kPointerID, operations);
    CheckDiagnosis(*link, kPointerID, 0x635ABBAD);
    CheckDiagnosis(*field, kPointerID, 0x4DE7C27C);

    // These answers come without a request and differ from the link's own: `get_IsStatic` was true
    // and `get_ID` was -3 when the link asked the server, while the field's ID is its position, 1.
    EXPECT_FALSE(interface_cast<I_Connectable>(link)->get_IsStatic());
    EXPECT_EQ(field->get_ID(), 1);
    EXPECT_EQ(field->get_Type(), 30U);
    EXPECT_NE(link->get_ForeignPlugin(), interface_cast<I_ForeignPlugin>(link));
}

TEST_F(ObjectPointers, WithoutATableTheFieldFaceAsksTheServer) {
    auto const field = interface_cast<I_Field>(MakeLink());
    EXPECT_TRUE(field->get_Nullable());
    EXPECT_EQ(field->get_Type(), 30U);
    // Name, table and null state come from the server only while no table has claimed the pointer.
    // Once one has, its structure and records supply them.
    std::vector<Operation> const operations = {
        {0x5430B911, {}, Str("owner"), [&] { EXPECT_EQ(field->get_Name(), "owner"); }},
        {0x4B66D706, {}, ID(0), [&] { EXPECT_FALSE(field->get_Table()); }},
        {0x027D509D, {}, Flag(false), [&] { EXPECT_FALSE(field->get_IsNull()); }},
    };
    Check(kPointerID, operations);

    // The setter's request comes first, followed by replies with the new flag. The value has to
    // follow the change too, so it is fetched after the call.
    server.Expect(kPointerID, 0xD5BB8F78, Flag(false)).Reply();
    ExpectNullable(false);
    ExpectNullable(false);
    field->put_Nullable(false);
    EXPECT_FALSE(field->get_Value()->get_IsNullable());
}

// The failure strikes while the proxy is being set up. The error has to reach the caller, and the
// connection must not go on finding a half-made proxy under this id.
TEST_F(ObjectPointers, ALinkThatCannotBeInitialisedIsNotLeftBehind) {
    server.Expect(kPointerID, 0xA055C3AE).Fail(1, "gone");
    EXPECT_EQ(ErrorOf([&] { Link_CreateInstance(kPointerID, connection, ELinkKind::kObjectPointer); }), 1U);
    EXPECT_FALSE(FindProxy(*connection, kPointerID));
}

TEST_F(ObjectPointers, WithoutAColumnBlankingChangesTheValueAlone) {
    auto const field = interface_cast<I_Field>(MakeLink());
    // With no default, blanking turns the 4 into null. Once the default is 9, the same call gives
    // 9, which is not null.
    field->put_Value(CreateValueULong(4));
    field->SetBlank(EValueAccess::kNewRecord);
    EXPECT_TRUE(field->get_Value()->get_IsNull());

    Params const nine = TypedValue(9, 4, U32(9));
    server.Expect(kPointerID, 0x064A9A20, nine).Reply();
    server.Expect(kPointerID, 0x7B3AAFA7).Reply(nine);
    field->put_DefaultValue(CreateValueULong(9));
    field->SetBlank(EValueAccess::kNewRecord);
    EXPECT_EQ(field->get_Value()->get_ULong(), 9U);
    EXPECT_FALSE(field->get_Value()->get_IsNull());
}

TEST_F(ObjectPointers, ALinkThatWasFetchedFirstBecomesItsTablesField) {
    smart_ptr<I_Link> const link = MakeLink();
    auto const field = interface_cast<I_Field>(link);
    field->put_Value(CreateValueULong(4));

    // The second time round, a new proxy of the table takes over the column that the first one left.
    for (int round = 0; round < 2; ++round) {
        // Two records are announced, so creating the table fetches the first one at once; that
        // reply must be queued beforehand. The fetched value replaces whatever the field held,
        // such as the 4 put into the link, and leaves the field not dirty.
        ExpectStructure(kManyID, Many(2));
        server.Expect(kManyID, kFetch, Fetch('f', 0)).Answer(kFetchReply, Fetched(1, Cell(U32(0xFFFFFFFF))));
        smart_ptr<I_Table> const many = Table_CreateInstance(kManyID, connection);
        EXPECT_EQ(many->get_Field(1), field);
        EXPECT_EQ(field->get_Table(), many);
        EXPECT_EQ(field->get_Name(), "owner");
        EXPECT_FALSE(field->get_IsNull());
        EXPECT_FALSE(field->get_IsDirty());
        EXPECT_EQ(field->get_Value()->get_ULong(), 0xFFFFFFFF);

        server.Expect(kManyID, kFetch, Fetch('n', 1)).Answer(kFetchReply, Fetched(2, NullCell()));
        ASSERT_TRUE(many->NextRecord());
        EXPECT_TRUE(field->get_IsNull());
    }

    // The last table proxy went out of scope with the loop, so the field has to ask the server for
    // its table again.
    server.Expect(kPointerID, 0x4B66D706).Reply(ID(0));
    EXPECT_FALSE(field->get_Table());
}

// Three cases: an owner of id 0 leaves the database empty, an owner looked up through the server
// adds the target to its database, and an owner that is already at hand finds the target there and
// adds no second entry.
TEST_F(ObjectPointers, TheTargetIsKeptOnceInTheDatabaseOfTheOwner) {
    auto const pointer = interface_cast<I_FldObjectPtr>(MakeLink());
    ExpectTarget();
    server.Expect(kPointerID, 0x4B66D706).Reply(ID(0));
    EXPECT_EQ(IDOf(pointer->get_Target()), kOneID);
    EXPECT_EQ(database->get_Tables()->get_Count(), 0U);

    ExpectTarget();
    server.Expect(kPointerID, 0x4B66D706).Reply(ID(kManyID));
    ExpectStructure(kManyID, Many());
    ExpectDatabaseOf(kManyID);
    pointer->get_Target();
    EXPECT_EQ(IDOf(database->get_Tables()->get_ItemAt(1)), kOneID);

    smart_ptr<I_Table> const many = MakeMany();
    ExpectTarget();
    ExpectDatabaseOf(kManyID);
    pointer->get_Target();
    EXPECT_EQ(database->get_Tables()->get_Count(), 1U);
}

TEST_F(ObjectPointers, EveryRoadLeadsToOneProxyAndAnyOrderOfReleaseFreesAll) {
    // The array must start sorted, or `next_permutation` would stop before all 24 orders were
    // seen.
    std::array order{0, 1, 2, 3};
    do {
        if (!database)
            database = Database_CreateInstance(kDatabaseID, connection);
        server.Expect(kDatabaseID, 0x0B078C46, U32(1)).Reply(ID(kManyID));
        ExpectStructure(kManyID, Many());
        smart_ptr<I_Table> many = database->get_Table(1);
        smart_ptr<I_Link> link = interface_cast<I_Link>(many->get_Field(1));

        ExpectLinkOfDatabase();
        EXPECT_EQ(database->get_Link(1), link);
        server.Expect(kManyID, 0xEACBC7CF, U16(1)).Reply(ID(kPointerID) + I16(0));
        EXPECT_EQ(many->get_Link(1), link);
        server.Expect(kPointerID, 0x5CC84E9F).Reply(ID(kManyID));
        ExpectStructure(kManyID, Many());
        EXPECT_EQ(link->get_Owner(), many);
        ExpectTarget();
        ExpectDatabaseOf(kManyID);
        smart_ptr<I_Table> one = interface_cast<I_FldObjectPtr>(link)->get_Target();

        // Moving leaves these four as the test's only handles, so clearing an element really gives
        // up its object. It also empties `database`, which is why each later round creates it
        // again.
        std::array<smart_ptr<I_Unknown>, 4> held{std::move(database), std::move(many), std::move(link), std::move(one)};
        for (int const index : order) {
            held.at(index) = nullptr;
            if (auto const field = interface_cast<I_Field>(held[2])) {
                // The condition reads as `(held[0] || held[1]) ? kManyID : 0`: the database keeps
                // the table alive as well as `many` does, but the link does not. In the order 1,
                // 0, 2, 3 the field still names the table after the first release and none after
                // the second.
                EXPECT_EQ(IDOf(field->get_Table()), held[0] || held[1] ? kManyID : 0);
            }
        }
        // A proxy left over here would be found again in the next round and blur its result, so
        // the test stops at once.
        for (unsigned long long const id : {kDatabaseID, kManyID, kPointerID, kOneID})
            ASSERT_FALSE(FindProxy(*connection, id)) << id;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_TRUE(server.Released().empty());
}

} // namespace
