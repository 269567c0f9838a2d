/*
 * Builds the named steps that act on databases, tables, fields, links and types, and the scripted
 * replies that lead a seed to them. TableSteps pairs a name with a call on an object of one
 * interface, and a turn brings the step's number and its access to other objects. WithDatabase
 * starts a conversation that has a database for later steps to work on. SampleTable turns typed
 * payloads into a table's structure and the cells of one record, which AddTo puts into a
 * conversation as answers.
 */
#include "tests/fuzz/table_steps.h"

#include <yclient/yclient.h>
#include <yshared/field_faces.h>
#include <yshared/index_style.h>
#include <yshared/localizable.h>
#include <yshared/object_ptr.h>
#include <yshared/type.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace peer;

// ShowValue returns at once on null, so neither the value nor the default is checked here.
void ShowField(I_Field& field) {
    field.get_Name();
    field.get_IsNull();
    ShowValue(field.get_Value().get());
    ShowValue(field.get_DefaultValue().get());
    if (auto const blob = interface_cast<I_FldBlob>(&field)) {
        // The small buffer bounds what is asked for, so a blob of whatever length can be read.
        char start[8];
        blob->ReadData(start, sizeof start);
    }
}

void ShowRecord(I_Table& table, Turn) {
    for (auto const& field : *table.get_Fields())
        ShowField(*field);
}

// Each field is given a clone of its own value, so what is put has the type that the field already
// holds, whatever the table's structure is by then.
void EditRecord(I_Table& table, Turn) {
    for (auto const& field : *table.get_Fields())
        field->put_Value(field->get_Value()->Clone());
}

// The table is the step's own object, while the field comes from the turn's other one. A seed
// therefore has to obtain a field first, as ChangesOfStructure does with "field".
auto ConvertField(I_Table& table, Turn turn) { return table.ConvertField(turn.Other<I_Field>(), kLongType); }

// The temporary string lives until the whole call is over, so its pointer holds for WriteData. The
// number 40 writes forty letters, and 0 still passes a valid pointer with a length of zero.
void WriteBytes(I_FldBlob& blob, Turn turn) { blob.WriteData(std::string(turn.number, 'b').data(), turn.number); }

// The text is dropped, but toUTF8 makes the conversion run as well.
void ShowIdentifier(I_Type_Enumerated& type, Turn turn) { type.get_IdentAsString(turn.number).toUTF8(); }

// The cells of these two types are laid out differently, see the constructor of SampleTable.
bool IsBlob(std::uint32_t type) { return type == kBlobType || type == kPictureType; }

} // namespace

// Seeds refer to steps by these names, so a renamed step must be renamed there too. Where a lambda
// stands in place of a member pointer, it fixes an argument, such as the table name "t", or makes
// one from the turn's number: 3 % 2 gives 1 for a Boolean.
Steps TableSteps() {
    // clang-format off
    return {
        On<I_Connection>("let go",          [](auto&, Turn turn) { turn.holdings.LetGo(turn.number); }),
        On<I_Connection>("disconnect",      [](auto& it, Turn turn) { it.Close(turn.number % 2); }),
        On<I_Connection>("database",        [](auto& it, Turn) { return yclient::CreateSqlDatabase(&it); }),

        On("open",                          &I_Database::Open),
        On("close",                         &I_Database::Close),
        On("date order",                    &I_Database::get_DateFormat),
        On<I_Database>("table",             [](auto& it, Turn) { return it.get_Table("t"); }),
        On<I_Database>("create table",      [](auto& it, Turn) { return it.CreateTable("t"); }),
        On("drop table",                    &I_Database::DropTable),
        On<I_Database>("link",              [](auto& it, Turn) { return it.get_Link("l"); }),
        On<I_Database>("create link",       [](auto& it, Turn) { return it.CreateLink("l", {}, nullptr); }),
        On("drop link",                     &I_Database::DropLink),
        On<I_Database>("type",              [](auto& it, Turn) { return it.get_Type("e"); }),
        On<I_Database>("key value",         [](auto& it, Turn) { return it.get_KeyValue("k"); }),

        On("first",                         &I_Table::FirstRecord),
        On("last",                          &I_Table::LastRecord),
        On("next",                          &I_Table::NextRecord),
        On("previous",                      &I_Table::PrevRecord),
        On("add",                           &I_Table::AddRecord),
        On("table's database",              &I_Table::get_Database),
        On<I_Table>("show",                 ShowRecord),
        On<I_Table>("edit",                 EditRecord),
        On<I_Table>("go to",                [](auto& it, Turn turn) { it.put_RecID(turn.number); }),
        On<I_Table>("blank",                [](auto& it, Turn) { it.SetBlank(); }),
        On<I_Table>("update",               [](auto& it, Turn turn) { it.UpdateRecord(turn.number); }),
        On<I_Table>("update all",           [](auto& it, Turn) { it.UpdateAllRecords(); }),
        On<I_Table>("delete",               [](auto& it, Turn turn) { it.DeleteRecord(turn.number); }),
        On<I_Table>("field",                [](auto& it, Turn turn) { return it.get_Field(turn.number); }),
        On<I_Table>("field by id",          [](auto& it, Turn turn) { return it.GetFieldByID(-turn.number); }),
        On<I_Table>("create field",         [](auto& it, Turn) { return it.CreateField("f", kLongType); }),
        On<I_Table>("convert field",        ConvertField),
        On("drop field",                    &I_Table::DropField),
        On<I_Table>("table's link",         [](auto& it, Turn) { return it.get_Link("l"); }),

        On("field's table",                 &I_Field::get_Table),
        On("index style",                   &I_Field::get_IndexStyle),
        On("parent",                        &I_Localizable::get_Parent),
        On("target",                        &I_FldObjectPtr::get_Target),
        On("delete bytes",                  &I_FldBlob::DeleteData),
        On<I_FldBlob>("write bytes",        WriteBytes),
        On<I_Field>("show field",           [](auto& it, Turn) { ShowField(it); }),
        On<I_Field>("hold value",           [](auto& it, Turn) { return it.get_Value(EValueAccess::kChange); }),
        On("put value",                     &I_Field::put_Value),
        On<I_Field>("put default",          [](auto& it, Turn) { it.put_DefaultValue(nullptr); }),
        On<I_Field>("put nullable",         [](auto& it, Turn turn) { it.put_Nullable(turn.number % 2); }),
        On<I_Field>("put length",           [](auto& it, Turn turn) { it.put_MaxLength(turn.number); }),
        On<I_Value>("show value",           [](auto& it, Turn) { ShowValue(&it); }),

        On("link's database",               &I_Link::get_Database),
        On("link's owner",                  &I_Link::get_Owner),
        On("is recursive",                  &I_Link2::get_IsRecursive),
        On<I_LinkOnValues>("key field",     [](auto& it, Turn) { return it.get_PrimaryKeyField(1); }),
        On("base type",                     &I_Type::get_BaseType),
        On<I_Type_Enumerated>("identifier", ShowIdentifier),
        On("key value's table",             &I_KeyValue_ForTable::get_Table),
        On("key value's link",              &I_KeyValue_ForLink::get_Link),
    };
    // clang-format on
}

// Only the first answer belongs to the step "database". The others are laid down in advance for
// requests that later steps cause. They must agree with one another: the longest identifier has
// length 1 because both "a" and "b" are one letter long.
Conversation WithDatabase(Steps const& steps, Setup const& setup) {
    return Conversation(steps, setup)
        .Do("database")
        .AnswerWithID(6, kDatabaseID)
        .Answer(0x952E0ABD, ID(kDatabaseID))              // A table's database.
        .Answer(0x768AF9AB, ID(kTypeID) + U32(11))        // A type by name,
        .Answer(0x56EF78A2, U32(1))                       // its time stamp,
        .Answer(0xAEB9BE05, ListOf({Str("a"), Str("b")})) // its identifiers
        .Answer(0xB891A425, U32(1))                       // and the longest of them.
        .Answer(0xA6085363, U16(5))                       // A number's precision
        .Answer(0xCD55861E, U16(2));                      // and scale.
}

// Appends one field and one cell for each sample in the same round, so the cells stand in the
// order of the fields that describe them. The script claims three records, though the cells make
// up only one.
SampleTable::SampleTable(std::vector<Sample> const& samples) : script{.recordCount = 3, .fieldIDBase = kFieldIDBase} {
    for (auto const& [type, payload] : samples) {
        // The name comes from the type, so type 8 becomes "f8", which OrderOfFields relies on. The
        // reference holds only until the next field is added, as the vector may then move its
        // fields.
        FieldScript& field = script.fields.emplace_back(FieldScript{"f" + std::to_string(type), type});
        // The new field is already counted, so the second, fourth and so on get a default, which
        // is the sample itself. Fields both with and without a default thus occur in a table of
        // two.
        if (script.fields.size() % 2 == 0)
            field.defaultValue = TypedValue(type, 4, payload);
        // The same name that the step "type" asks for.
        if (type == kEnumType || type == kWideEnumType)
            field.typeName = "e";
        if (type == kArrayType)
            field.arrayItems = {0, 9};
        // A blob's payload follows a bare flag, while other payloads are wrapped by Cell. With the
        // wrong form, the cells after it would be read from the wrong place.
        cells += IsBlob(type) ? Flag(false) + payload : Cell(payload);
    }
}

void SampleTable::AddTo(Conversation& conversation) const {
    // The layout depends on the protocol, which is taken from the conversation, so its setup has
    // to be settled before this call.
    conversation.Answer(kStructure, script.Structure(conversation.Protocol()), kStructureReply);
    // There is one record to give, so a fetch brings the same values wherever the table has been
    // moved to.
    conversation.Answer(kFetch, Fetched(1, cells), kFetchReply);
}

// Deals the samples out in turn, so that a group mixes types from all over the list. With 30
// samples and 8 groups, the first takes samples 0, 8, 16 and 24, and the last two groups get three
// each. ChangesOfStructure needs at least three fields in a table, so more groups or fewer samples
// would break it.
std::vector<std::pair<Setup, SampleTable>> SampleTables() {
    constexpr std::size_t kGroups = 8;
    std::vector<Sample> const samples = Samples();
    std::vector<std::pair<Setup, SampleTable>> tables;
    for (std::size_t group = 0; group < kGroups; ++group) {
        std::vector<Sample> some;
        for (std::size_t i = group; i < samples.size(); i += kGroups)
            some.push_back(samples[i]);
        // Groups 1, 3, 5 and 7 use UTF-16, and 3 and 7 have wide IDs as well.
        tables.emplace_back(Setup{.wideIDs = group % 4 == 3, .utf16 = group % 2 == 1}, SampleTable(some));
    }
    return tables;
}

} // namespace fuzz
