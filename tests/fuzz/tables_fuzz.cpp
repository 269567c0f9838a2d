// The structure of tables, their records and edits, and the objects that replies name on the way.

#include "tests/fuzz/table_steps.h"
#include "tests/fuzz/target.h"

namespace fuzz {
namespace {

using namespace peer;

// Seeds are composed with the same list that Run plays them with, so a name leads to the same step
// in both.
Steps const kSteps = TableSteps();

constexpr std::uint32_t kTableByName = 0x6185891F;
constexpr std::uint32_t kLinkByName = 0x499EBFA6;
constexpr std::uint32_t kAddRecord = 0x24DE7490;
constexpr std::uint32_t kUpdateRecord = 0xCC24267D;
constexpr std::uint32_t kKeyValueByName = 0xB1B16537;

// This is 11, one past the base that SampleTable gives to its script.
constexpr std::uint8_t kFirstFieldID = kFieldIDBase + 1;

// The table's ID answers the step "table", and the structure and records follow as answers to
// whatever later step first needs them.
Conversation WithTable(SampleTable const& table, Setup const& setup = {}) {
    Conversation conversation = WithDatabase(kSteps, setup).Do("table").Answer(kTableByName, ID(kTableID));
    table.AddTo(conversation);
    return conversation;
}

// clang-format off
std::string Edits(Setup const& setup, SampleTable const& table) {
    // An older server sends the method fields without their positions.
    bool const hasPositions = setup.protocol >= 869;
    // Without positions, the order of the cells is all that tells which field each belongs to, so
    // both are sent. With positions, a single cell can be sent for the one field it names.
    Params const added = hasPositions ? ModifiedFields({{1, Cell(U32(4))}}) : Cell(U32(4)) + Cell(I64(4));
    // "edit" comes before "update" so that there are changed fields to send. The reply to "add"
    // begins with 4, one more than the three records that the script claims.
    return WithTable(table, setup)
        .Do("show").Do("next").Do("previous").Do("last").Do("go to", 2).Do("edit")
        .Do("update").Answer(kUpdateRecord, hasPositions ? ModifiedFields({{2, Cell(I64(7))}}) : Params())
        .Do("blank").Do("add").Answer(kAddRecord, U32(4) + added)
        .Do("show").Do("delete").Do("update all").Do("first")
        .Input();
}

// Changes the first three fields, so the table must have at least that many.
std::string ChangesOfStructure(Setup const& setup, SampleTable const& table) {
    // Works on a copy, since the conversation first needs the structure as it was.
    TableScript changed = table.script;
    changed.fields[0].type = 20;
    changed.fields[1].nullable = false;
    changed.fields[2].maxLength = 5;
    changed.fields.push_back({.name = "new", .defaultExpression = "1", .originalFieldID = 1});
    // The field and its value are obtained before the conversion, so the application still holds
    // them when the structure changes beneath them. After "convert field", the same structure
    // request gets the changed reply, and a fetch brings no record.
    return WithTable(table, setup)
        .Do("field", 1).Do("hold value").Do("edit")
        .Do("convert field").Answer(0xFE4244C2, ID(kFirstFieldID))
        .Answer(kStructure, changed.Structure(), kStructureReply)
        .Answer(kFetch, NothingFetched(), kFetchReply)
        .Do("create field").Answer(0x8FFE176D, ID(kFirstFieldID + 1))
        .Do("put nullable", 1).Answer(0xA055C3AE, Flag(true))
        .Do("put length", 9).Answer(0x715777EA, Flag(true))
        .Do("put default").Answer(0x7B3AAFA7, TypedValue(8, 4, {}))
        .Do("drop field").Do("show").Do("let go", 4).Do("show field").Do("show value")
        .Input();
}

std::string OrderOfFields() {
    // The types give the fields their names, here "f8" and then "f9".
    SampleTable const table({{8, I32(1)}, {9, U32(2)}});
    // The reply to "open" names the two fields the other way round from the structure, so they
    // have to be matched by name and not by place.
    return WithTable(table)
        .Do("field", 1).Do("edit").Do("open").Answer(21, U16(2) + Str("f9") + Str("f8"))
        .Do("create table").Answer(0x164583E9, ID(kOtherID))
        .Do("index style").Answer(0x4AAE2EBE, ID(kLinkID))
        .Do("parent").Answer(0xC4781FBC, ID(kTableID))
        .Do("drop table").Do("close").Do("disconnect", 1)
        .Input();
}

std::string Bytes() {
    // The payload of type 23 carries its own length, here 1 for the single byte. The update is
    // answered with an empty list of modified fields, unlike the one in Edits.
    return WithTable(SampleTable({{23, U32(1) + Raw("b")}, {24, Str("t")}, {33, U16(1)}}))
        .Do("field", 1).Do("write bytes", 40).Do("field", 2).Do("write bytes", 3).Do("hold value")
        .Do("field", 3).Do("put value").Answer(0xA20C3E21, U16(1))
        .Do("drop field").Do("update").Answer(kUpdateRecord, ModifiedFields()).Do("delete bytes")
        .Input();
}

// The link's reply carries the ID of the table's first field, so the flag decides whether the
// table is already known when the link names it.
std::string Links(bool linkComesFirst) {
    Conversation conversation = WithDatabase(kSteps).Answer(0xA055C3AE, Flag(true));
    SampleTable({{30, U32(1)}, {33, U16(1)}}).AddTo(conversation);
    // The two answers keep their places whichever step comes first, because an answer goes by the
    // code of its request. IDs with 30 added, such as 32 and 36, clash with none of the others.
    // "key value" is asked for twice with different replies, so that one leads to a table and the
    // other to a link.
    return conversation
        .Do(linkComesFirst ? "link" : "table").Answer(kLinkByName, ID(kFirstFieldID) + I16(0))
        .Do(linkComesFirst ? "table" : "link").Answer(kTableByName, ID(kTableID))
        .Do("target").Answer(0xA7F4F749, ID(kTableID))
        .Do("table's link").Answer(0x3C1194C2, ID(kLinkID) + I16(3))
        .Do("key field").Answer(0xB1A91E81, ID(kOtherID) + U16(1))
        .Do("is recursive").Answer(0xE4C962EB, ID(kTableID))
        .Do("link's owner").Answer(0x5CC84E9F, ID(kOtherID))
        .Do("link's database").Answer(0x5D4FDEAA, ID(kDatabaseID + 30))
        .Do("create link").Answer(0xCEEEF55F, ID(kLinkID + 30) + I16(1))
        .Do("type").Do("identifier", 2).Do("base type").Answer(0xF941D947, ID(kTypeID + 30) + U32(0))
        .Do("key value").Answer(kKeyValueByName, ID(kKeyValueID) + I16(4))
        .Do("key value's table").Answer(0xE0FD2445, ID(kTableID))
        .Do("key value").Answer(kKeyValueByName, ID(kKeyValueID + 30) + I16(5))
        .Do("key value's link").Answer(0x85BB89BB, ID(kLinkID))
        .Answer(0x4B66D706, ID(kTableID)).Answer(0x5430B911, Str("pointer")).Answer(0x027D509D, Flag(false))
        .Do("field's table").Do("show field").Do("drop link")
        .Input();
}
// clang-format on

} // namespace

bool Run(std::string_view input) { return Play(kSteps, input); }

std::vector<std::string> Seeds() {
    // Protocol 866 is below the 869 that Edits tests for, so this seed gets the reply without
    // positions. Its table has a single field, too few for ChangesOfStructure.
    std::vector<std::string> seeds{OrderOfFields(), Bytes(), Links(false), Links(true),
                                   Edits({.protocol = 866}, SampleTable({{8, I32(1)}}))};
    for (auto const& [setup, table] : SampleTables()) {
        seeds.push_back(Edits(setup, table));
        seeds.push_back(ChangesOfStructure(setup, table));
    }
    return seeds;
}

} // namespace fuzz
