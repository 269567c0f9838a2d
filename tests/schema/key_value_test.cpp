/*
 * Checks key value proxies: which interfaces a kind gives them, how keys and values travel, and
 * how dates are written in the values they return. All tests use one server id, and the
 * connection's registry hands back the living proxy for an id instead of making another. A key
 * value can be listed by a database or by a table, and that owner decides the date format. The
 * bound kinds also lead to their table or their link.
 */
#include "tests/schema/schema_test.h"

#include <yshared/key_value.h>

using namespace zem;
using namespace peer;

namespace {

constexpr unsigned long long kKeyValueID = 0x40;

class KeyValues : public SchemaTest {
protected:
    // Takes a plain number, so that kinds outside the enumeration can be tried as well.
    smart_ptr<I_KeyValue> Make(short kind) {
        return KeyValue_CreateInstance(kKeyValueID, connection, EKeyValueKind{kind});
    }
};

// Kind 0 throws, other unknown kinds give null, and 1 to 5 give a proxy. Interface 1102 is there
// for kind 4 alone and 1103 for kind 5 alone.
TEST_F(KeyValues, TheKindChoosesTheFaces) {
    EXPECT_EQ(ErrorOf<xKeyValueError>([&] { Make(0); }), 0x69000U);
    EXPECT_FALSE(Make(6));
    EXPECT_FALSE(Make(-1));
    for (short kind = 1; kind <= 5; ++kind) {
        // The proxy ends with each round. If it lived on, the next round would find it under the
        // same id with the previous kind.
        smart_ptr<I_KeyValue> const keyValue = Make(kind);
        EXPECT_EQ(interface_cast<I_KeyValue>(FindProxy(*connection, kKeyValueID)), keyValue) << kind;
        EXPECT_EQ(keyValue->QueryInterface(1102) != nullptr, kind == 4) << kind;
        EXPECT_EQ(keyValue->QueryInterface(1103) != nullptr, kind == 5) << kind;
    }
}

TEST_F(KeyValues, StorageOperations) {
    smart_ptr<I_KeyValue> const it = Make(1);
    std::vector<Operation> const operations = {
        {0x20AB33D9, {}, Flag(true), [&] { EXPECT_TRUE(it->get_Exists()); }},
        {0x39FAD6B7, {}, Flag(true), [&] { EXPECT_TRUE(it->get_IsOpen()); }},
        {0x28880717, {}, Flag(true), [&] { EXPECT_TRUE(it->get_IsReadOnly()); }},
        {0x2CA33A0D, Flag(true), {}, [&] { it->put_IsReadOnly(true); }},
        {0x91F0FCA3, {}, U64(0x123456789), [&] { EXPECT_EQ(it->get_Size(), 0x123456789U); }},
        {0x62604270, {}, {}, [&] { it->Create(); }},
        {0x21D23452, {}, {}, [&] { it->Open(); }},
        {0xC161314B, {}, {}, [&] { it->Close(); }},
        {0x48C7236D, {}, {}, [&] { it->Flush(); }},
        {0x5BD27680, {}, {}, [&] { it->ThrowOut(); }},
    };
    Check(kKeyValueID, operations);
}

TEST_F(KeyValues, Operations) {
    smart_ptr<I_KeyValue> const it = Make(2);
    smart_ptr<I_Value> const key = CreateValueLong(1);
    smart_ptr<I_Value> const value = CreateValueLong(2);
    Params const one = TypedValue(8, 4, I32(1));
    Params const two = TypedValue(8, 4, I32(2));
    smart_ptr<I_OStream> const noStream;

    // A key given as a value and a key given as text use different codes, and text keeps its width
    // on the wire, as Str or Str16. A missing value is the single flag false in both directions:
    // Insert sends it for null, and Get returns null on receiving it. An empty key structure also
    // becomes null. Item numbers start at 1, so item 2 of the list 8, 19 is 19.
    std::vector<Operation> const operations = {
        {0xAAAA8DE0, {}, ID(kDatabaseID), [&] { EXPECT_EQ(it->get_Database(), database); }},
        {0xC38678CB, {}, I32(-9), [&] { EXPECT_EQ(it->get_ID(), -9); }},
        {0xECB99E91, {}, Flag(true), [&] { EXPECT_TRUE(it->get_Compressed()); }},
        {0x6CFCDD6C, Flag(true), {}, [&] { it->put_Compressed(true); }},
        {0x4D4B1F06, {}, Flag(true), [&] { EXPECT_TRUE(it->get_IsTemporary()); }},
        {0xE873D4A2, {}, ListOf({U32(8), U32(19)}), [&] { EXPECT_EQ(it->get_KeyStructure()->get_ItemAt(2), 19U); }},
        {0xE873D4A2, {}, ListOf({}), [&] { EXPECT_FALSE(it->get_KeyStructure()); }},
        {0x042B1CA6, {}, I16(4), [&] { EXPECT_EQ(it->get_Kind(), EKeyValueKind::kForTable); }},
        {0xEC6A6B90, {}, Str("notes"), [&] { EXPECT_EQ(it->get_Name(), "notes"); }},
        {0x33BF4100, {}, U64(0x100000002), [&] { EXPECT_EQ(it->get_PairCount(), 0x100000002U); }},
        {0xED3F6FE6, {}, one, [&] { EXPECT_EQ(it->MakeNewKeyByStructure()->get_Long(), 1); }},
        {0x537EAB0B, one, two, [&] { EXPECT_EQ(it->Get(key)->get_Long(), 2); }},
        {0x8DAEE5DB, Str("k"), two, [&] { EXPECT_EQ(it->Get("k")->get_Long(), 2); }},
        {0x8DAEE5DB, Str16(u"k"), Flag(false), [&] { EXPECT_FALSE(it->Get(String(u"k"))); }},
        {0x6AA3B3F1, one + two, {}, [&] { it->Insert(key, value); }},
        {0x7511D28E, Str("k") + Flag(false), {}, [&] { it->Insert("k", nullptr); }},
        {0x3D7124C3, one + two, {}, [&] { it->Update(key, value); }},
        {0xE7B6BE8B, Str("k") + two, {}, [&] { it->Update("k", value); }},
        {0x8AB4BBE6, one + two, {}, [&] { it->Upsert(key, value); }},
        {0x98DAD166, Str("k") + two, {}, [&] { it->Upsert("k", value); }},
        {0xDB70A470, one, Flag(true), [&] { EXPECT_TRUE(it->Delete(key)); }},
        {0xBA0921F0, Str("k"), Flag(false), [&] { EXPECT_FALSE(it->Delete("k")); }},
        {0x08D406F6, I16(2), Flag(true), [&] { EXPECT_TRUE(it->Diagnose(noStream, EVerboseLevel{2})); }},
    };
    Check(kKeyValueID, operations);
    CheckDiagnosis(*it, kKeyValueID, 0xAC01C1EF);
}

TEST_F(KeyValues, ValuesFollowTheDateFormatOfTheDatabaseThatListsThemOrTheirTable) {
    // The three calls that return a value, each with its code and request. They take separate
    // paths through the proxy, so the date format is checked on each.
    struct {
        std::uint32_t code;
        Params request;
        std::function<smart_ptr<I_Value>(I_KeyValue&)> read;
    } const readers[] = {
        {0xED3F6FE6, {}, [](I_KeyValue& keyValue) { return keyValue.MakeNewKeyByStructure(); }},
        {0x537EAB0B, TypedValue(8, 4, I32(1)), [](I_KeyValue& keyValue) { return keyValue.Get(CreateValueLong(1)); }},
        {0x8DAEE5DB, Str("k"), [](I_KeyValue& keyValue) { return keyValue.Get("k"); }},
    };
    auto const textsOf = [&](I_KeyValue& keyValue) {
        std::string texts;
        for (auto const& [code, request, read] : readers) {
            // Type 16 is read as a date, here day 11356 after 1970-01-01, which is 2001-02-03. The
            // same number is sent each time, so a difference in the text comes from the client's
            // format alone.
            server.Expect(kKeyValueID, code, request).Reply(TypedValue(16, 4, I32(11356)));
            texts += read(keyValue)->get_String().toUTF8() + " ";
        }
        return texts;
    };
    // Made directly and listed by nobody, the key value writes dates as year-month-day.
    smart_ptr<I_KeyValue> const keyValue = Make(1);
    EXPECT_EQ(textsOf(*keyValue), "2001-02-03 2001-02-03 2001-02-03 ");

    server.Expect(kDatabaseID, 0x07B25555, I16(1)).Reply();
    server.Expect(kDatabaseID, 0x422B0106, U16('.')).Reply();
    database->put_DateFormat(EDateFormat::kDayMonthYear);
    database->put_DateSep('.');
    // The database is told the id of the proxy that already exists. It returns that same object,
    // which from then on follows the database's format of day, month and year with dots.
    server.Expect(kDatabaseID, 0xB1B16537, Str("notes")).Reply(ID(kKeyValueID));
    EXPECT_EQ(database->get_KeyValue("notes"), keyValue);
    EXPECT_EQ(textsOf(*keyValue), "03.02.2001 03.02.2001 03.02.2001 ");

    constexpr unsigned long long kOtherDatabaseID = 0x11; // In the format of the "C" locale.
    // A second database with settings of its own, so the change of format below cannot come from
    // the first.
    auto const other = Database_CreateInstance(kOtherDatabaseID, connection);
    server.Expect(kOtherDatabaseID, 0x6185891F, Str("t")).Reply(ID(kOneID));
    ExpectStructure(kOneID);
    smart_ptr<I_Table> const table = other->get_Table("t");
    // Now a table of the other database names the same key value. The object stays the same, but
    // its dates switch to the format of the database that the table belongs to.
    server.Expect(kOneID, 0xC1409221, Str("notes")).Reply(ID(kKeyValueID));
    EXPECT_EQ(table->get_KeyValue("notes"), keyValue);
    EXPECT_EQ(textsOf(*keyValue), "02/03/2001 02/03/2001 02/03/2001 ");
}

TEST_F(KeyValues, ABoundOneNamesItsTable) {
    auto const bound = interface_cast<I_KeyValue_ForTable>(Make(4));
    server.Expect(kKeyValueID, 0xE0FD2445).Reply(ID(kOneID));
    // The reply to the key value carries just the id of the table, so the proxy for the table
    // reads its structure next.
    ExpectStructure(kOneID);
    EXPECT_EQ(IDOf(bound->get_Table()), kOneID);
}

TEST_F(KeyValues, ABoundOneNamesItsLinkWhoseKindCountsOnlyTheFirstTime) {
    auto const bound = interface_cast<I_KeyValue_ForLink>(Make(5));
    // The reply holds the id of the link and its kind, and kind 3 makes a link on values.
    server.Expect(kKeyValueID, 0x85BB89BB).Reply(ID(7) + I16(3));
    smart_ptr<I_Link> const link = bound->get_Link();
    EXPECT_TRUE(interface_cast<I_LinkOnValues>(link));

    // The link is still held, so its id is found in the registry and the kind 1 in this reply is
    // ignored. Had the link been dropped, a plain one would be made here.
    server.Expect(kKeyValueID, 0x85BB89BB).Reply(ID(7) + I16(1));
    EXPECT_EQ(bound->get_Link(), link);
}

} // namespace
