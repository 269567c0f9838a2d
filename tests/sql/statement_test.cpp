#include "tests/sql/sql_test.h"

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

constexpr std::uint64_t kStatementID = 0x51;
constexpr std::uint32_t kExecute = 0x9F6484C3;
constexpr std::uint32_t kRemoveStatement = 0x32355C75;

Params DoubleValue(double number) { return TypedValue(13, 8, F64(number)); }
Params TextValue(std::u16string_view text) { return TypedValue(19, text.size(), Str16(text)); }
Params NullText() { return TypedValue(19, 0, std::nullopt); }

std::string RefusalOf(std::function<void()> const& action) {
    try {
        action();
    } catch (xFeatureError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), 0xA000U);
        return error.get_Text().toUTF8();
    }
    return {};
}

class SqlStatement : public SqlTest {
protected:
    ~SqlStatement() override { database = nullptr; }

    void ExpectBindings(Params const& bindings) {
        server.Expect(kStatementID, kExecute, bindings).Reply(U32(1));
        EXPECT_EQ(it->SqlExecute(), 1U);
    }

    void ExpectRow(std::initializer_list<Params> values) { ExpectBindings(U32(1) + ListOf(values)); }

    Statement it = NewStatement(kStatementID);
};

TEST_F(SqlStatement, Operations) {
    Params const bound = ListOf({LongValue(7)});
    constexpr ELockType kLock{4};
    constexpr ECursorDirection kDirection{-5};
    it->Bind_int32(0, 7);
    Check(kStatementID, {
                            {0x23011CB6, {}, Str("text"), [&] { EXPECT_EQ(it->get_Query(), "text"); }},
                            {0xACA91CFB, Asking(1, 4, -5) + bound, Flag(true) + ID(0) + ResultSet({1}),
                             [&] {
                                 EXPECT_EQ(it->SqlSelect(kClientSide, kLock, kDirection)->get_Database(),
                                           database->get_BaseDatabase());
                             }},
                            {0x9F6484C3, U32(1) + bound, U32(3), [&] { EXPECT_EQ(it->SqlExecute(), 3U); }},
                            {0x8B30F025, Asking(2, 4, -5) + bound, CountResult(9),
                             [&] { EXPECT_EQ(it->SqlQuery(kServerSide, kLock, kDirection)->get_AsULong(), 9U); }},
                            {0x967BBC9E, U16(6) + Asking(2, 4, -5) + bound, CountResult(9),
                             [&] { EXPECT_EQ(it->SqlQueryEx(6, kServerSide, kLock, kDirection)->get_AsULong(), 9U); }},
                            {0x4052FA61, {}, {}, [&] { it->Init(); }},
                            {0xACA91CFB, Asking() + U32(0), Flag(false), [&] { EXPECT_FALSE(it->SqlSelect()); }},
                            {0x9F6484C3, U32(0), U32(0), [&] { EXPECT_EQ(it->SqlExecute(), 0U); }},
                        });
}

TEST_F(SqlStatement, BindsEachType) {
    it->Bind_null(0);
    it->Bind_bool(1, true);
    it->Bind_uint8(2, 200);
    it->Bind_uint16(3, 60000);
    it->Bind_int16(4, -2);
    it->Bind_uint32(5, 4'000'000'000);
    it->Bind_int32(6, -3);
    it->Bind_uint64(7, ~0ULL);
    it->Bind_int64(8, -4);
    it->Bind_float(9, 1.5F);
    it->Bind_double(10, 2.5);
    it->Bind_string(11, "Zoë");
    it->Bind_binary(12, "a\0b", 3);
    it->Bind_binary(13, nullptr, 0);
    it->Bind_value(14, CreateValueLong(7));
    EXPECT_EQ(ErrorOf([&] { it->Bind_binary(15, nullptr, 1); }), kBadArgument);
    ExpectRow({NullText(), TypedValue(2, 1, Flag(true)), TypedValue(3, 1, U8(200)), TypedValue(5, 2, U16(60000)),
               TypedValue(4, 2, I16(-2)), TypedValue(9, 4, U32(4'000'000'000)), LongValue(-3),
               TypedValue(11, 8, U64(~0ULL)), TypedValue(10, 8, I64(-4)), TypedValue(12, 4, F32(1.5F)),
               DoubleValue(2.5), TextValue(u"Zoë"), TypedValue(21, 3, U32(3) + Raw({"a\0b", 3}), true, 1),
               TypedValue(21, 0, U32(0), true, 1), LongValue(7)});
}

TEST_F(SqlStatement, ItsOwnValuesTakeTheTypeOfWhatIsBound) {
    it->Bind_int32(0, 1);
    it->Bind_null(1);
    it->Bind_value(2, CreateValueLong(3));
    it->Bind_string(3, "a longer text");

    it->Bind_double(0, 2.5);
    it->Bind_int32(1, 2);
    it->Bind_value(2, CreateValueDouble(3.5));
    it->Bind_string(3, "b");
    ExpectRow({DoubleValue(2.5), LongValue(2), DoubleValue(3.5), TextValue(u"b")});
}

TEST_F(SqlStatement, TheApplicationsValuesKeepTheirTypes) {
    smart_ptr<I_Value> const value = CreateValueLong(1);
    smart_ptr<ValueArray> const row = new ValueArray{value, nullptr};
    it->Bind(row);
    it->Bind_string(0, "42");
    EXPECT_EQ(value->get_Long(), 42);
    it->Bind_value(0, CreateValueShort(43));
    it->Bind_int32(1, 5);
    it->Bind_double(2, 5.5);
    EXPECT_EQ(row->get_Count(), 3U);
    ExpectRow({LongValue(43), LongValue(5), DoubleValue(5.5)});
}

TEST_F(SqlStatement, BindsAtTheIndexAndRefusesAGap) {
    struct {
        char const* name;
        std::function<void()> bind;
        Params sent;
    } const cases[] = {
        {"into the application's empty places, in any order",
         [&] {
             it->Bind(new ValueArray{nullptr, nullptr});
             it->Bind_int32(1, 5);
             it->Bind_string(0, "a");
         },
         U32(1) + ListOf({TextValue(u"a"), LongValue(5)})},
        {"over a value that is there, and just past the end",
         [&] {
             it->Bind_int32(0, 1);
             it->Bind_int32(1, 2);
             it->Bind_int32(0, 3);
             it->Bind_int32(2, 4);
         },
         U32(1) + ListOf({LongValue(3), LongValue(2), LongValue(4)})},
        {"into the last row only",
         [&] {
             it->Bind_int32(0, 1);
             it->AddBindRow();
             it->Bind_null(1);
             it->Bind_int32(0, 2);
         },
         U32(2) + ListOf({ListOf({LongValue(1)}), ListOf({LongValue(2), NullText()})})},
    };
    for (auto const& [name, bind, sent] : cases) {
        SCOPED_TRACE(name);
        bind();
        ExpectBindings(sent);
        it->Bind(new ValueRows{});
    }

    auto const refusal = [&](std::function<void()> const& bind) {
        try {
            bind();
        } catch (xFeatureError const& error) {
            EXPECT_EQ(error.get_ErrorCode(), kBadArgument);
            return error.get_Text().toUTF8();
        }
        return std::string("none");
    };
    EXPECT_EQ(refusal([&] { it->Bind_int32(1, 7); }),
              "The index 1 is past the end of a row of 0 values. Bindings count from 0, and the next one of this row "
              "is 0.");
    ExpectBindings(U32(0) + U32(0));
    it->Bind_string(0, "a");
    EXPECT_EQ(refusal([&] { it->Bind_null(2); }), "The index 2 is past the end of a row of 1 values. Bindings count "
                                                  "from 0, and the next one of this row is 1.");
    EXPECT_TRUE(refusal([&] {
                    it->Bind_value(~0U, CreateValueLong(1));
                }).starts_with("The index 4294967295 is past the end of a row of 1 values."));
    ExpectRow({TextValue(u"a")});
}

TEST_F(SqlStatement, ANullIsAlwaysSentAsNull) {
    Params const nullLong = TypedValue(8, 4, std::nullopt);
    it->Bind(
        new ValueArray{CreateValueLong(1), internal::CreateValue(kLongType, 0), internal::CreateValue(kLongType, 0)});
    it->Bind_int32(3, 1);
    it->Bind_int32(4, 1);

    it->Bind_value(0, CreateValueLong());
    it->Bind_value(1, CreateValueLong());
    it->Bind_null(2);
    it->Bind_null(3);
    it->Bind_value(4, nullptr);
    it->Bind_value(5, CreateValueLong());
    ExpectRow({nullLong, nullLong, NullText(), nullLong, nullLong, nullLong});
}

TEST_F(SqlStatement, ANewRowStartsAsACopyOfTheFirst) {
    it->Bind_int32(0, 1);
    it->Bind_string(1, "A");
    it->AddBindRow();
    it->Bind_double(0, 2.5);
    it->Bind_string(1, "B");
    it->AddBindRow();
    it->Bind_int32(0, 3);
    ExpectBindings(U32(3) +
                   ListOf({ListOf({LongValue(1), TextValue(u"A")}), ListOf({DoubleValue(2.5), TextValue(u"B")}),
                           ListOf({LongValue(3), TextValue(u"A")})}));
    EXPECT_EQ(RefusalOf([&] { it->SqlSelect(); }), "Using multi-row binding in SqlSelect()");
    EXPECT_EQ(RefusalOf([&] { it->SqlQuery(); }), "Using multi-row binding in SqlSelect()");
}

TEST_F(SqlStatement, RowsMayBeEmptyOrMissing) {
    it->AddBindRow();
    ExpectRow({});
    it->AddBindRow();
    ExpectBindings(U32(2) + ListOf({U32(0), U32(0)}));

    auto const rows = make_smart<ValueRows>();
    it->Bind(rows);
    ExpectBindings(U32(0) + U32(0));
    rows->AddItem(new ValueArray{CreateValueLong(1)});
    rows->AddItem(nullptr);
    it->Bind_int32(0, 2);
    EXPECT_EQ(RefusalOf([&] { it->Bind(smart_ptr<ValueArray>()); }), "inBindings == null");
    EXPECT_EQ(RefusalOf([&] { it->Bind(smart_ptr<ValueRows>()); }), "inBindings == null");
    EXPECT_EQ(test::WhatOf([&] { it->Bind(smart_ptr<ValueRows>()); }),
              "error 0x0A000: inBindings == null: Bind was given no array, so the bindings are as they were");
    ExpectBindings(U32(2) + ListOf({ListOf({LongValue(1)}), ListOf({LongValue(2)})}));
}

TEST_F(SqlStatement, ItsLastReleaseRemovesAndReleasesIt) {
    EXPECT_EQ(database->get_Statement(1), it.get());
    server.Expect(kDatabaseID, kRemoveStatement, ID(kStatementID)).Reply();
    it = nullptr;
    EXPECT_EQ(server.Released(), IDs{kStatementID});

    it = NewStatement(kStatementID);
    server.Expect(kDatabaseID, kRemoveStatement, ID(kStatementID)).Fail(77, "ignored");
    it = nullptr;
    EXPECT_EQ(database->get_StatementCount(), 0U);
    EXPECT_FALSE(IsRegistered(kStatementID));
}

TEST_F(SqlStatement, CannotRunOnceItsDatabaseIsClosed) {
    database->get_BaseDatabase()->Close();
    std::size_t const requests = server.Commands().size();
    it->Bind_int32(0, 1);
    EXPECT_EQ(RefusalOf([&] { it->SqlSelect(); }), "Using invalid SqlStatement");
    EXPECT_EQ(RefusalOf([&] { it->SqlExecute(); }), "Using invalid SqlStatement");
    EXPECT_EQ(test::WhatOf([&] { it->SqlQuery(); }),
              "error 0x0A000: Using invalid SqlStatement: the statement cannot run, because the database that made it "
              "has been closed or destroyed, or has removed it, and the server has let go of it. Make it anew with "
              "CreateStatement");
    it = nullptr;
    EXPECT_EQ(server.Commands().size(), requests);
}

TEST_F(SqlStatement, KeepsItsDatabaseAliveWhileItRuns) {
    server.ExpectAny(0x8B30F025)
        .Then([&](auto const&) { database = nullptr; })
        .Reply(I32(1) + U16(0) + Flag(true) + ID(0) + ResultSet({4}) + QueryTail());
    Cursor const cursor = it->SqlQuery()->get_AsCursor();
    EXPECT_EQ(NumberIn(cursor), 4);
    EXPECT_FALSE(cursor->get_Database());
    EXPECT_EQ(server.Released(), IDs{kDatabaseID});
}

} // namespace
