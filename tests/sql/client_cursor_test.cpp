#include "tests/sql/sql_test.h"

#include <yshared/key_value.h>
#include <yshared/link.h>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

using ClientCursor = SqlTest;

TEST_F(ClientCursor, HoldsTheWholeResult) {
    Cursor const cursor =
        Select(U16(3) + U32(2) + FieldScript{.name = "id", .id = 7, .size = 8}.Description() +
               FieldScript{.name = "name", .type = 20, .id = 8, .size = 30}.Description() +
               FieldScript{.name = "NAME", .type = 13, .id = 9}.Description() + Cell(I32(1)) + Cell(Str("Zoë")) +
               Cell(F64(2.5)) + Cell(I32(2)) + NullCell() + Cell(F64(-1)) + Str("text"));
    EXPECT_EQ(cursor->get_Query(), "text");
    EXPECT_EQ(cursor->get_FieldCount(), 3);
    EXPECT_EQ(cursor->get_PhysicalRecordCount(), 2U);
    EXPECT_EQ(cursor->get_Size(), 38U);
    EXPECT_EQ(cursor->get_Field("NAME"), cursor->get_Field(2));
    EXPECT_EQ(cursor->GetFieldByID(9), cursor->get_Field(3));
    EXPECT_FALSE(cursor->get_Field(0) || cursor->get_Field(4));

    smart_ptr<I_Field> const name = cursor->get_Field(2);
    EXPECT_EQ(name->get_Value()->get_String(), "Zoë");
    EXPECT_TRUE(cursor->put_Position(2));
    EXPECT_TRUE(name->get_Value()->get_IsNull());
    EXPECT_EQ(cursor->get_Field(3)->get_Value()->get_Double(), -1);
    EXPECT_FALSE(cursor->put_Position(0) || cursor->put_Position(3));
    EXPECT_EQ(cursor->get_Position(), 2U);

    EXPECT_EQ(cursor->get_Table(), interface_cast<I_Table>(cursor));
    EXPECT_EQ(name->get_Table(), cursor->get_Table());
    smart_ptr<I_RowSet> const all = cursor->SelectAllRecords();
    EXPECT_EQ(std::vector(all->begin(), all->end()), (std::vector{1U, 2U}));
    EXPECT_EQ(cursor->SelectNoneRecords()->get_Count(), 0U);
}

// A value object serves every record in turn, so a NULL's value holds the number of the record before it.
TEST_F(ClientCursor, ANullRecordHasNoNumber) {
    Cursor const cursor =
        Select(U16(1) + U32(2) + FieldScript{"n"}.Description() + Cell(I32(7)) + NullCell() + Str(""));
    smart_ptr<I_Value> const value = cursor->get_Field(1)->get_Value(EValueAccess::kChange);
    EXPECT_FALSE(value->get_IsNull());
    EXPECT_EQ(value->get_Long(), 7);

    ASSERT_TRUE(cursor->NextRecord());
    EXPECT_TRUE(value->get_IsNull());
    EXPECT_EQ(value->get_Long(), 0);
    EXPECT_EQ(value->get_Double(), 0);
    EXPECT_FALSE(value->get_Boolean());
    EXPECT_EQ(value->get_String(), "");

    value->put_IsNull(false);
    EXPECT_EQ(value->get_Long(), 7);
    ASSERT_TRUE(cursor->PrevRecord());
    EXPECT_EQ(value->get_Long(), 7);
}

// A value follows the current record, and a text read from it keeps what it read. Both still read it once the cursor,
// its fields and its database are gone, whatever holds a long text's bytes.
TEST_F(ClientCursor, AValueAndALongTextReadFromItOutliveTheCursorAndItsDatabase) {
    std::string const first = std::string(300, 'f') + "first";
    std::string const second = std::string(5000, 's') + "second";
    smart_ptr<I_Value const> value;
    String text;
    {
        Cursor const cursor =
            Select(U16(1) + U32(2) + FieldScript{.name = "t", .type = 20, .id = 7, .maxLength = 10000}.Description() +
                   Cell(Str(first)) + Cell(Str(second)) + Str(""));
        value = cursor->get_Field(1)->get_Value();
        text = value->get_String();
        ASSERT_TRUE(cursor->NextRecord());
        EXPECT_EQ(value->get_String().toUTF8(), second);
        EXPECT_EQ(text.toUTF8(), first);
    }
    database = nullptr;
    EXPECT_EQ(server.Released(), IDs{kDatabaseID});
    EXPECT_EQ(value->get_String().toUTF8(), second);
    EXPECT_EQ(std::string(value->begin(), value->get_ByteLength()), second);
    EXPECT_EQ(text.toUTF8(), first);
    String const again = value->get_String();
    EXPECT_EQ(again.toUTF8(), second);
}

/// A connection whose values hold 8-bit text, or UTF-16.
class CursorTexts : public SqlTest, public testing::WithParamInterface<bool> {
protected:
    CursorTexts() : SqlTest({}, GetParam() ? "utf-16" : nullptr) {}

    Params Text(std::string const& text) const {
        return GetParam() ? Str16(std::u16string(text.begin(), text.end())) : Str(text);
    }
};

// A long text in the values' form is read where the cursor's reply holds it: texts read from one record share its
// bytes. The value still follows the record, keeps its text beneath a null, holds its own once it is written, and
// leaves every text read from it as it was. The texts lie at both parities, as UTF-16 does in a reply.
TEST_P(CursorTexts, ALongTextIsReadInPlaceAndTheValueStillFollowsTheRecord) {
    std::string const first = std::string(200, 'f') + "1";
    std::string const third = std::string(5000, 't') + "3";
    Cursor cursor =
        Select(U16(1) + U32(4) + FieldScript{.name = "t", .type = 20, .id = 7, .maxLength = 10000}.Description() +
               Cell(Text(first)) + NullCell() + Cell(Text(third)) + Cell(Text("short")) + Str(""));
    smart_ptr<I_Value> const value = cursor->get_Field(1)->get_Value(EValueAccess::kChange);
    String const read = value->get_String();
    EXPECT_EQ(read.isSingleByte(), !GetParam());
    EXPECT_FALSE(read.isInline());
    EXPECT_EQ(value->get_String().stored().data, read.stored().data);
    EXPECT_EQ(read.toUTF8(), first);
    EXPECT_EQ(std::string(read.getBufferA()), first);
    EXPECT_EQ(String(read.c_str()).toUTF8(), first);

    ASSERT_TRUE(cursor->NextRecord());
    EXPECT_TRUE(value->get_IsNull());
    EXPECT_EQ(value->get_String(), "");
    value->put_IsNull(false);
    EXPECT_EQ(value->get_String().toUTF8(), first);

    ASSERT_TRUE(cursor->NextRecord());
    String const readThird = value->get_String();
    EXPECT_EQ(readThird.toUTF8(), third);
    char* const own = value->begin(); // Terminated, and the value's own to write.
    unsigned int const size = value->get_ByteLength();
    EXPECT_EQ(size, third.size() * (GetParam() ? 2 : 1));
    EXPECT_EQ(own[size] | own[size + 1], 0);
    own[0] = 'X';
    EXPECT_EQ(value->get_String().toUTF8(), "X" + third.substr(1));
    value->put_String(std::string(300, 'w'));
    EXPECT_EQ(readThird.toUTF8(), third);
    EXPECT_EQ(read.toUTF8(), first);

    ASSERT_TRUE(cursor->NextRecord());
    EXPECT_EQ(value->get_String(), "short");
    ASSERT_TRUE(cursor->put_Position(1));
    EXPECT_EQ(value->get_String().stored().data, read.stored().data); // The same bytes of the reply, read again.
    ASSERT_TRUE(cursor->put_Position(3));
    EXPECT_EQ(value->get_String().toUTF8(), third);
    cursor = nullptr;
    database = nullptr;
    EXPECT_EQ(value->get_String().toUTF8(), third);
    EXPECT_EQ(read.toUTF8(), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, CursorTexts, testing::Bool(),
                         [](testing::TestParamInfo<bool> const& info) { return info.param ? "UTF16" : "Bytes"; });

TEST_F(ClientCursor, TheQueryTextComesFrom864) {
    for (std::uint16_t const protocol : {863, 864}) {
        UseProtocol(protocol);
        server.ExpectAny(kSelect).Reply(Flag(true) + ResultSet({1}, protocol));
        EXPECT_EQ(database->SqlSelect("q")->get_Query(), protocol == 864 ? "the query" : "");
    }
}

TEST_F(ClientCursor, MayBeEmpty) {
    for (Params const& result : {U16(0) + U32(0) + Str(""), ResultSet({})}) {
        Cursor const cursor = Select(result);
        EXPECT_TRUE(cursor->get_BOF() && cursor->get_EOF());
        EXPECT_FALSE(cursor->FirstRecord() || cursor->NextRecord_ODBC() || cursor->LastRecord_ODBC());
        EXPECT_TRUE(cursor->get_BOF());
        EXPECT_FALSE(cursor->SelectAllRecords());
        EXPECT_EQ(cursor->SelectNoneRecords()->get_Count(), 0U);
    }
}

TEST_F(ClientCursor, RecordsWithoutFieldsAreHeldAsTheirCount) {
    for (std::uint16_t const protocol : {863, 886}) {
        UseProtocol(protocol);
        Params const owner = protocol == 863 ? Params() : ID(0);
        Params const query = protocol == 863 ? Params() : Str("q");
        server.ExpectAny(kSelect).Reply(Flag(true) + owner + U16(0) + U32(4'000'000'000) + query);
        Cursor const cursor = database->SqlSelect("q");
        EXPECT_EQ(cursor->get_RecordCount(), 4'000'000'000U);
        EXPECT_EQ(cursor->get_Position(), 1U);
        EXPECT_TRUE(cursor->LastRecord() && cursor->PrevRecord());
        EXPECT_EQ(cursor->get_Position(), 3'999'999'999U);
        EXPECT_FALSE(cursor->put_Position(4'000'000'001U));
        EXPECT_EQ(cursor->get_FieldCount(), 0);
        // A set of them all would be 16 GB.
        EXPECT_EQ(ErrorOf([&] { cursor->SelectAllRecords(); }), 0x82000U);
    }
    server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + U16(0) + U32(4) + Str("q"));
    Cursor const four = database->SqlSelect("q");
    connection->put_MaxReplySize(4);
    EXPECT_EQ(four->SelectAllRecords()->get_Count(), 4U);
    connection->put_MaxReplySize(3);
    EXPECT_EQ(ErrorOf([&] { four->SelectAllRecords(); }), 0x82000U);
}

TEST_F(ClientCursor, OnlyTheOdbcMovesPassTheEnds) {
    Cursor const cursor = Select(ResultSet({10, 20, 30}));
    struct {
        bool (I_Cursor::*move)();
        bool moves;
        int number;
        char const* end;
    } const steps[] = {
        {&I_Cursor::PrevRecord_ODBC, false, 10, "BOF"}, {&I_Cursor::NextRecord_ODBC, true, 10, ""},
        {&I_Cursor::NextRecord_ODBC, true, 20, ""},     {&I_Cursor::NextRecord_ODBC, true, 30, ""},
        {&I_Cursor::NextRecord_ODBC, false, 30, "EOF"}, {&I_Cursor::NextRecord_ODBC, false, 30, "EOF"},
        {&I_Cursor::PrevRecord_ODBC, true, 30, ""},     {&I_Cursor::PrevRecord_ODBC, true, 20, ""},
        {&I_Cursor::LastRecord_ODBC, true, 30, ""},     {&I_Cursor::NextRecord_ODBC, false, 30, "EOF"},
        {&I_Cursor::FirstRecord_ODBC, true, 10, ""},    {&I_Cursor::PrevRecord_ODBC, false, 10, "BOF"},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(&step - steps);
        EXPECT_EQ((*cursor.*step.move)(), step.moves);
        EXPECT_EQ(NumberIn(cursor), step.number);
        EXPECT_EQ(std::string(cursor->get_BOF() ? "BOF" : "") + (cursor->get_EOF() ? "EOF" : ""), step.end);
    }

    EXPECT_TRUE(cursor->LastRecord());
    EXPECT_FALSE(cursor->NextRecord());
    EXPECT_TRUE(cursor->get_BOF() && !cursor->get_EOF());
}

TEST_F(ClientCursor, RefusesEdits) {
    Cursor const cursor = Select(ResultSet({1}));
    std::function<void()> const edits[] = {
        [&] { cursor->AddRecord(); },        [&] { cursor->DeleteRecord(); },     [&] { cursor->UpdateRecord(); },
        [&] { cursor->DeleteAllRecords(); }, [&] { cursor->UpdateAllRecords(); }, [&] { cursor->DropRecord(); },
    };
    for (auto const& edit : edits)
        EXPECT_EQ(ErrorOf<xCursorError>(edit), 0x56500U);
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { cursor->Truncate(); }), 0xA000U);
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { cursor->CreateKeyValue("k"); }), 0xA000U);
    EXPECT_EQ(ErrorOf<xFeatureError>([&] { cursor->DropKeyValue(nullptr); }), 0xA000U);
    EXPECT_EQ(cursor->get_RecordCount(), 1U);
}

// An operation that is left to the table part would be sent to id 0, which the peer does not expect.
TEST_F(ClientCursor, NeverAsksTheServer) {
    Cursor it = Select(ResultSet({1}));
    smart_ptr<I_Field> const field = it->get_Field(1);
    smart_ptr<I_Location> const file = make_smart<Location>("unused");
    std::size_t const requests = server.Commands().size();

    EXPECT_TRUE(it->get_IsReadOnly() && it->get_IsTemporary() && it->Diagnose(file) &&
                it->Diagnose(smart_ptr<I_OStream>()));
    EXPECT_TRUE(it->get_Name().isEmpty() && it->get_OriginalTableName(1).isEmpty() && it->get_Links()->get_IsEmpty());
    EXPECT_FALSE(it->CanInsert() || it->CanUpdate() || it->CanDelete() || it->get_ID() || it->get_IsSystem() ||
                 it->get_RecordExists(1) || it->get_OID() || it->put_OID(1) || it->get_ForceRead() ||
                 it->get_MaxRecordCount() || it->get_IndexChanges() || it->get_RecordBufferSize() ||
                 it->get_OriginalTablesCount() || it->get_Error() || it->Prepare("q") || it->Execute());
    EXPECT_FALSE(it->get_LinkCount() || it->get_Link(1) || it->get_Link("l") || it->get_KeyValueCount() ||
                 it->get_KeyValue(1) || it->get_KeyValue("k") || it->GetKeyValueByID(1));
    EXPECT_FALSE(it->CreateField("f", kLongType) || it->ConvertField(field, kShortType) ||
                 it->InvertSelection(nullptr) || it->Sort(nullptr, field, true) ||
                 it->Sort(nullptr, smart_ptr<SortOrder>()) || it->ToArraySet() || it->Export(0, file) ||
                 it->Import(0, file) || it->Import(0, 0, file));
    for (auto const action :
         {&I_Table::Flush, &I_Table::Defragment, &I_Table::Compact, &I_Table::Reindex, &I_Table::Repair})
        (*it.*action)();
    it->put_Name("n");
    it->put_ForceRead(true);
    it->put_MaxRecordCount(1);
    it->put_IndexChanges(true);
    it->put_RecordBufferSize(1);
    it->DropField(field);
    it->Dump(file);
    it->LoadDump(file);
    it->put_Table(it);
    it->put_OwnsTable(it);
    it->put_OwnsCursor(it);
    it->ReduceSelection(1, 1);
    interface_cast<I_Connectable>(it)->RecvStructure();
    it = nullptr;

    EXPECT_FALSE(field->get_Table());
    EXPECT_EQ(server.Commands().size(), requests);
}

TEST_F(ClientCursor, CountsThatTheReplyCannotHoldAreMalformed) {
    Params const column = FieldScript{"n"}.Description();
    for (Params const& result : {
             U16(1) + U32(4'000'000'000) + column + Cell(I32(1)) + Str(""),
             U16(65535) + U32(0) + column + Str(""),
             U16(65535) + U32(65537) + Raw(std::string(100'000, 0)),
             U16(1) + U32(2) + column + Cell(I32(1)),
             U16(1) + U32(1) + column + Cell(I32(1)),
             U16(1) + U32(0) + FieldScript{"n", 1234}.Description() + Str(""),
         }) {
        EXPECT_EQ(ErrorOf([&] { Select(result); }), kMalformed);
        EXPECT_EQ(database->get_CursorCount(), 0U);
    }
    EXPECT_EQ(NumberIn(Select(ResultSet({3}))), 3);
}

} // namespace
