/*
 * Checks that the table's calls turn into the right requests and that replies come back as the
 * right values. The fixture opens the table first; a test then lists operations, each with a
 * method number, the arguments sent, the reply and the call that causes it, and hands them to
 * Check. Where a later operation uses what an earlier one returned, the order of the list matters.
 * The last test scripts nothing, since its calls must fail before a request is made.
 */
#include "tests/objects/people_test.h"

#include <yshared/encryptable.h>
#include <yshared/localizable.h>

using namespace zem;
using namespace peer;

namespace {

class Table : public PeopleTest {
protected:
    // The table is opened in the constructor, so each test starts with a record already current.
    Table() : PeopleTest({.wideIDs = true}) { OpenTable(); }
};

TEST_F(Table, RegularOperations) {
    std::vector<Operation> const operations{
        {0x9425734D, {}, I32(-4), [&] { EXPECT_EQ(table->get_ID(), -4); }},
        {0xADD678BE, {}, Str("people"), [&] { EXPECT_EQ(table->get_Name(), "people"); }},
        {0x9E7A2C51, Str("folk"), {}, [&] { table->put_Name("folk"); }},
        {0x952E0ABD, {}, ID(kDatabaseID), [&] { EXPECT_EQ(RemoteIDOf(table->get_Database().get()), kDatabaseID); }},
        {0x44030A49, {}, Flag(true), [&] { EXPECT_TRUE(table->get_IsSystem()); }},
        {0x27EA7C4E, {}, Flag(true), [&] { EXPECT_TRUE(table->get_IsTemporary()); }},
        {0xAB3EF7C6, U32(17), Flag(true), [&] { EXPECT_TRUE(table->get_RecordExists(17)); }},
        {0xEC2ADD4C, {}, U64(1ULL << 40), [&] { EXPECT_EQ(table->get_Size(), 1ULL << 40); }},
        {0x1043CC09, {}, U32(5), [&] { EXPECT_EQ(table->get_RecordCount(), 5U); }},
        {0x6265D946, {}, U32(6), [&] { EXPECT_EQ(table->get_PhysicalRecordCount(), 6U); }},
        {0x725B1F11, U32(1), Flag(true), [&] { EXPECT_TRUE(table->get_EOF()); }},
        {0xB6F222C4, U32(1), Flag(true), [&] { EXPECT_TRUE(table->get_BOF()); }},
        {0xCD581569, {}, I64(-9), [&] { EXPECT_EQ(table->get_OID(), -9); }},
        {0x001CD167, I64(-8), Flag(true), [&] { EXPECT_TRUE(table->put_OID(-8)); }},
        {0x362F16C6, {}, Flag(true), [&] { EXPECT_TRUE(table->get_ForceRead()); }},
        {0xA079162E, Flag(true), {}, [&] { table->put_ForceRead(true); }},
        {0x3FED9FEC, {}, U32(7), [&] { EXPECT_EQ(table->get_MaxRecordCount(), 7U); }},
        {0xFCA544E8, U32(8), {}, [&] { table->put_MaxRecordCount(8); }},
        {0x000C24F1, {}, Flag(true), [&] { EXPECT_TRUE(table->get_IndexChanges()); }},
        {0xEE37635A, Flag(true), {}, [&] { table->put_IndexChanges(true); }},
        {0x11567D2B, {}, U16(2), [&] { EXPECT_EQ(table->get_LinkCount(), 2); }},
        {0x213C10B6, {}, U32(3), [&] { EXPECT_EQ(table->get_KeyValueCount(), 3U); }},
        {0x61F18662, Flag(false), {}, [&] { table->DeleteAllRecords(); }},
        {0xB822C601, {}, {}, [&] { table->Truncate(); }},
        {0x70139851, {}, {}, [&] { table->Flush(); }},
        {0x0D9BB97A, U32(10), {}, [&] { table->put_RecordBufferSize(10); }},
        {0x2223919D, {}, U32(10), [&] { EXPECT_EQ(table->get_RecordBufferSize(), 10U); }},
        {0xD174D163, {}, {}, [&] { table->Defragment(); }},
        {0xA0408429, {}, {}, [&] { table->Compact(); }},
        {0x7EF6F0AB, {}, {}, [&] { table->Reindex(); }},
        {0xBC27ACF6, {}, {}, [&] { table->Repair(); }},
        {0x95D230EB, {}, {}, [&] { table->OnDatabaseDestroy(); }},
        {0x3D907E36, Str("fr"), {}, [&] { interface_cast<I_Localizable>(table)->put_LocaleName("fr"); }},
        {0xE5A2117D, {}, Flag(true), [&] { EXPECT_TRUE(interface_cast<I_Encryptable>(table)->get_IsEncrypted()); }},
    };
    Check(kTableID, operations);
}

TEST_F(Table, EachSelectionIsSentOnAsItCame) {
    // The lambdas share this variable: each reply replaces the selection and the next request must
    // send exactly those rows, so {4, 3} has to keep its order. Moving an operation breaks the
    // ones after it.
    smart_ptr<I_RowSet> rows;
    auto const age = table->get_Field("age");
    smart_ptr<SortOrder> const order = new SortOrder{{age, 4}};
    std::vector<Operation> const operations{
        {0x24EF4FDC, {}, RowsOf({}), [&] { EXPECT_TRUE(table->SelectNoneRecords()); }},
        {0x858DBB45, {}, RowsOf({1, 2}), [&] { rows = table->SelectAllRecords(); }},
        {0xE82DD0BC, RowsOf({1, 2}), RowsOf({3, 4}), [&] { rows = table->InvertSelection(rows); }},
        {0x76208768, RowsOf({3, 4}) + ID(kAgeID) + Flag(false), RowsOf({4, 3}),
         [&] { rows = table->Sort(rows, age, false); }},
        {0x626AA47E, RowsOf({4, 3}) + ListOf({ID(kAgeID) + U32(4)}), RowsOf({5}),
         [&] { rows = table->Sort(rows, order); }},
        {0x61F18662, RowsOf({5}), {}, [&] { table->DeleteAllRecords(rows); }},
    };
    Check(kTableID, operations);
}

TEST_F(Table, LinksAreListedOnceAndKeyValuesNever) {
    smart_ptr<I_KeyValue> created;
    std::vector<Operation> const operations{
        {0xEACBC7CF, U16(3), ID(20) + I16(1), [&] { EXPECT_TRUE(table->get_Link(3)); }},
        {0x3C1194C2, Str("l"), ID(20), [&] { EXPECT_TRUE(table->get_Link("l")); }},
        {0x3C1194C2, Str("none"), ID(0), [&] { EXPECT_FALSE(table->get_Link("none")); }},
        {0x58EDD3D5, Str("k") + U64(9), ID(30) + I16(4), [&] { created = table->CreateKeyValue("k", 9); }},
        {0x0C0BAD2D, U32(1), ID(30), [&] { EXPECT_EQ(table->get_KeyValue(1), created); }},
        {0xC1409221, Str("k"), ID(31) + I16(4), [&] { EXPECT_TRUE(table->get_KeyValue("k")); }},
        {0x300AD4B1, I32(-1), ID(0), [&] { EXPECT_FALSE(table->GetKeyValueByID(-1)); }},
        {0x90D5948A, ID(30), {}, [&] { table->DropKeyValue(created); }},
    };
    Check(kTableID, operations);
    // Link 20 came twice but is listed once. Key value 31 was held by nobody after its call, and
    // the table keeps no list of key values, so its proxy is gone.
    EXPECT_EQ(table->get_Links()->get_Count(), 1U);
    EXPECT_FALSE(FindProxy(*connection, 31));
}

TEST_F(Table, NullArgumentsAreRefusedBeforeAnythingIsSent) {
    // With no reply scripted, a null that was sent on would meet a server that expects nothing,
    // instead of giving kErrorBadArgument.
    EXPECT_EQ(ErrorOf([&] { table->DropField(nullptr); }), kErrorBadArgument);
    EXPECT_EQ(ErrorOf([&] { table->ConvertField(nullptr, kLongType); }), kErrorBadArgument);
    EXPECT_EQ(ErrorOf([&] { table->Sort(nullptr, nullptr, true); }), kErrorBadArgument);
    EXPECT_EQ(ErrorOf([&] { table->DropKeyValue(nullptr); }), kErrorBadArgument);
}

} // namespace
