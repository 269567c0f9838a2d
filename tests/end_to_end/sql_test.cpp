#include "tests/end_to_end/fixture.h"
#include "tests/support/thrown.h"

#include <climits>

using namespace zem;
using namespace zem::ysql;
using namespace test;

namespace {

struct Road {
    char const* name;
    bool isUtf16; ///< Such a connection also takes the wide ids and the compressed replies.
    ECursorLocation location;
    ELockType lockType;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Road;
// a failing test then shows the name instead of raw bytes.
void PrintTo(Road const& road, std::ostream* stream) { *stream << road.name; }

constexpr Road kRoads[] = {
    {"SingleByteClientSide", false, ECursorLocation::kClientSide, ELockType::kDefault},
    {"SingleByteServerSide", false, ECursorLocation::kServerSide, ELockType::kDefault},
    {"SingleByteCached", false, ECursorLocation::kServerSide, ELockType::kFirstCached},
    {"Utf16ClientSide", true, ECursorLocation::kClientSide, ELockType::kDefault},
    {"Utf16ServerSide", true, ECursorLocation::kServerSide, ELockType::kDefault},
    {"Utf16Cached", true, ECursorLocation::kServerSide, ELockType::kFirstCached},
};

class EndToEndSql : public StandInTest, public testing::WithParamInterface<Road> {
protected:
    EndToEndSql() : StandInTest({.wideIDs = GetParam().isUtf16, .compresses = GetParam().isUtf16}) {}

    smart_ptr<I_Cursor> Select(String const& query) const { return sql.SqlSelect(query, road.location, road.lockType); }

    // Declared before client, whose initializer reads the encoding from it; sql in turn refers
    // into client, so the order of these three members matters.
    Road const road = GetParam();
    Client client{server, "sql", road.isUtf16 ? "UTF-16" : "UTF-8"};
    I_SqlDatabase& sql = *client.sql;
};

INSTANTIATE_TEST_SUITE_P(Each, EndToEndSql, testing::ValuesIn(kRoads));

TEST_P(EndToEndSql, EachBindableTypeComesBackUnchanged) {
    sql.SqlExecute("CREATE TABLE t (a BOOLEAN, b BYTE, c USHORT, d SHORT, e ULONG, f LONG, g ULLONG, h LLONG, i FLOAT, "
                   "j DOUBLE, k VARCHAR(40), l VARBINARY(9), m DATE)");
    // The explicit length of 6 keeps the zero bytes at both ends, which a plain C string would cut
    // off.
    std::string const bytes("\0\xFF\x80 z\0", 6);
    auto const date = client.database->CreateValue(kDateType);
    date->put_Long(-3);

    auto const insert = sql.CreateStatement("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Parameters count from 0, whereas the fields of a cursor count from 1: parameter 12 comes
    // back as field 13.
    insert->Bind_bool(0, true);
    insert->Bind_uint8(1, UCHAR_MAX);
    insert->Bind_uint16(2, USHRT_MAX);
    insert->Bind_int16(3, SHRT_MIN);
    insert->Bind_uint32(4, UINT_MAX);
    insert->Bind_int32(5, INT_MIN);
    insert->Bind_uint64(6, ULLONG_MAX - 1);
    insert->Bind_int64(7, LLONG_MIN + 1);
    insert->Bind_float(8, -1.1F);
    insert->Bind_double(9, 1e-300);
    insert->Bind_string(10, "Grüße, 世界 🌍");
    insert->Bind_binary(11, bytes.data(), bytes.size());
    insert->Bind_value(12, date);
    // Ends the first row of parameters, so that the nulls bound next form a second row and one
    // execution inserts both.
    insert->AddBindRow();
    for (unsigned int i = 0; i <= 12; ++i)
        insert->Bind_null(i);
    ASSERT_EQ(insert->SqlExecute(), 2U);

    auto const cursor = Select("SELECT * FROM t");
    auto const value = [&](char const* name) { return cursor->get_Field(name)->get_Value(); };
    // The row of nulls was inserted second, so the walk starts with it and then steps back to the
    // row of values.
    ASSERT_TRUE(cursor->LastRecord());
    for (unsigned short i = 1; i <= 13; ++i)
        EXPECT_TRUE(cursor->get_Field(i)->get_IsNull() && cursor->get_Field(i)->get_Value()->get_IsNull()) << i;

    ASSERT_TRUE(cursor->PrevRecord());
    EXPECT_EQ(RecordOf(*cursor).find("null"), std::string::npos);
    EXPECT_TRUE(value("a")->get_Boolean());
    EXPECT_EQ(value("b")->get_Byte(), UCHAR_MAX);
    EXPECT_EQ(value("c")->get_UShort(), USHRT_MAX);
    EXPECT_EQ(value("d")->get_Short(), SHRT_MIN);
    EXPECT_EQ(value("e")->get_ULong(), UINT_MAX);
    EXPECT_EQ(value("f")->get_Long(), INT_MIN);
    EXPECT_EQ(value("g")->get_ULLong(), ULLONG_MAX - 1);
    EXPECT_EQ(value("h")->get_LLong(), LLONG_MIN + 1);
    EXPECT_EQ(value("i")->get_Float(), -1.1F);
    EXPECT_EQ(value("j")->get_Double(), 1e-300);
    EXPECT_EQ(value("k")->get_String(), u"Grüße, 世界 🌍");
    // The same text is held as single bytes on a UTF-8 connection and as wide units on a UTF-16
    // one, yet compares equal to the wide literal on both.
    EXPECT_EQ(value("k")->get_String().isSingleByte(), !road.isUtf16);
    EXPECT_EQ(std::string(value("l")->begin(), value("l")->end()), bytes);
    EXPECT_EQ(value("m")->get_Long(), -3);
}

TEST_P(EndToEndSql, TextOfEveryKindAndFormComesBackUnchanged) {
    sql.SqlExecute(u"CREATE TABLE t (größe CHAR(9000), b VARCHAR(9000), c TEXT)");
    // All three columns take parameter ?1, so one Bind_string fills the whole row.
    auto const insert = sql.CreateStatement("INSERT INTO t VALUES (?1, ?1, ?1)");
    Records expected;
    // The long one makes the client compress its request.
    for (String const& text : {String("naïve"), String(u"日本語 𝄞"), String(), String(std::u16string(3000, u'é'))}) {
        insert->Bind_string(0, text);
        insert->SqlExecute();
        expected.push_back(text.toUTF8() + '|' + text.toUTF8() + '|' + text.toUTF8());
    }
    auto const cursor = Select("SELECT * FROM t");
    EXPECT_EQ(RecordsOf(cursor), expected);
    // The column was created from a wide string and is looked up here by a narrow one, so its name
    // has to match across both forms.
    EXPECT_TRUE(cursor->get_Field("größe"));
}

TEST_P(EndToEndSql, ACursorMovesEveryWay) {
    auto const cursor = Select("VALUES (10), (NULL), (30), (40)");
    EXPECT_EQ(cursor->get_RecordCount(), 4U);
    EXPECT_EQ(RecordsOf(cursor), (Records{"10", "null", "30", "40"}));

    Records backwards;
    // The walk ends when PrevRecord finds nothing before the first record, just as a forward walk
    // ends after the last.
    for (bool more = cursor->LastRecord(); more; more = cursor->PrevRecord())
        backwards.push_back(RecordOf(*cursor));
    EXPECT_EQ(backwards, (Records{"40", "30", "null", "10"}));

    // Positions count from 1, so 3 is the record holding 30, and 5 lies past the end of the four
    // records.
    ASSERT_TRUE(cursor->put_Position(3));
    EXPECT_EQ(RecordOf(*cursor), "30");
    ASSERT_TRUE(cursor->NextRecord());
    EXPECT_EQ(RecordOf(*cursor), "40");
    EXPECT_FALSE(cursor->put_Position(5));
    EXPECT_EQ(RecordsOf(Select("SELECT 1 WHERE 0")), Records());
}

TEST_P(EndToEndSql, ACursorIsReadOnly) {
    auto const cursor = Select("VALUES (1)");
    EXPECT_TRUE(cursor->get_IsReadOnly());
    EXPECT_FALSE(cursor->CanInsert() || cursor->CanUpdate() || cursor->CanDelete());
}

TEST_P(EndToEndSql, AReusedCursorIDBringsNothingOfTheOldCursor) {
    // The cursor is a temporary that goes at the end of this statement, which frees its id before
    // the next Select. The second result differs in columns, type and row count, so anything left
    // over from the first would show.
    EXPECT_EQ(RecordsOf(Select("VALUES (1, 2), (3, 4)")), (Records{"1|2", "3|4"}));
    EXPECT_EQ(RecordsOf(Select("VALUES ('a'), ('b'), ('c')")), (Records{"a", "b", "c"}));
    EXPECT_EQ(sql.get_CursorCount(), 0U);
}

TEST_P(EndToEndSql, QueriesAnswerACountOrACursor) {
    sql.SqlExecute("CREATE TABLE t (n DOUBLE)");
    // The outer array holds the rows and each inner one the parameters of a row: two rows of one
    // value make two inserts.
    smart_ptr<ValueRows> const rows =
        new ValueRows{new ValueArray{CreateValueLong(1)}, new ValueArray{CreateValueDouble(2.5)}};
    EXPECT_EQ(sql.SqlExecute("INSERT INTO t VALUES (?)", rows), 2U);

    auto const inserted = sql.SqlQuery("INSERT INTO t VALUES (3), (4)");
    EXPECT_EQ(inserted->get_AsULong(), 2U);
    // The bound rows took ids 1 and 2, so the two rows inserted here took 3 and 4.
    EXPECT_EQ(inserted->get_LastRecID(), 4U);

    auto const above = sql.CreateStatement("SELECT count(*) FROM t WHERE n > ?");
    above->Bind_int32(0, 2);
    // The table holds 1, 2.5, 3 and 4. Three of them lie above 2; once the same statement is bound
    // to 2.5 instead, two are left, as 2.5 is not above itself.
    EXPECT_EQ(RecordsOf(above->SqlSelect(road.location, road.lockType)), Records{"3"});
    above->Bind_double(0, 2.5);
    EXPECT_EQ(RecordsOf(above->SqlQuery(road.location, road.lockType)->get_AsCursor()), Records{"2"});
    // A statement without a result set gives a null cursor, so callers have to test the pointer
    // before they use it.
    EXPECT_FALSE(Select("DELETE FROM t"));
}

TEST_P(EndToEndSql, RefusalsLeaveTheConnectionUsable) {
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { Select("SELECT * FROM nowhere"); }), 0x68001U);
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { sql.CreateStatement("nonsense"); }), 0x68001U);
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { sql.SqlExecute("ATTACH ':memory:' AS other"); }), 0x68001U);
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { client.database->Defragment(); }), 0x0A000U);
    // Shows that the four refusals before it, one of them from the database object and not from
    // SQL, left the connection able to serve a query.
    EXPECT_EQ(RecordsOf(Select("SELECT 1")), Records{"1"});
}

} // namespace
