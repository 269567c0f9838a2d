/*
 * Scripts the server's reply to a query value by value and checks what the client's QueryResult
 * makes of it. The fixture queues the reply and runs the query, and PartsOf flattens the result
 * into text that a table of cases can compare. A reply is read front to back: a word that tells
 * which parts follow, the flags, the parts, then a tail of date format, lists and last record id.
 * The protocol version decides how the word is read and how far the tail goes.
 */
#include "tests/sql/sql_test.h"

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

class QueryResults : public SqlTest {
protected:
    smart_ptr<QueryResult> Query(Params const& reply) {
        server.ExpectAny(kQuery).Reply(reply);
        return database->SqlQuery("q");
    }
};

// Each part that is present ends in a semicolon, so false, 0 and an empty string stay distinct
// from a missing part: an empty string still adds a lone ";".
std::string PartsOf(QueryResult const& result) {
    std::string parts;
    if (result.get_AsCursor())
        parts += "cursor " + std::to_string(NumberIn(result.get_AsCursor())) + ";";
    if (result.get_HasBoolean())
        parts += result.get_AsBoolean() ? "true;" : "false;";
    if (result.get_HasULong())
        parts += std::to_string(result.get_AsULong()) + ";";
    if (result.get_HasString())
        parts += result.get_AsString().toUTF8() + ";";
    return parts;
}

// Under 866 the word is a number that picks one part, from 867 it is a mask. So 3 brings just the
// number 7 in the 866 case, but cursor (1) plus boolean (2) in the 867 case.
TEST_F(QueryResults, PartsComeByNumberAndFrom867ByMask) {
    struct {
        std::uint16_t protocol;
        int word;
        Params parts;
        char const* expected;
    } const cases[] = {
        {866, 0, {}, ""},
        {866, 1, Flag(true) + ResultSet({5}, 866), "cursor 5;"},
        {866, 2, Flag(false), "false;"},
        {866, 3, U32(7), "7;"},
        {866, 4, Str16(u"é"), "é;"},
        {866, 5, {}, ""},
        {866, -1, {}, ""},
        {867, 0, {}, ""},
        {867, 1, Flag(false), ""},
        {867, 3, Flag(true) + ResultSet({5}, 867) + Flag(true), "cursor 5;true;"},
        {867, 12, U32(7) + Str("a"), "7;a;"},
        {886, 0x1F, Flag(true) + ID(0) + ResultSet({5}) + Flag(true) + U32(0) + Str(""), "cursor 5;true;0;;"},
    };
    for (auto const& [protocol, word, parts, expected] : cases) {
        SCOPED_TRACE(testing::Message() << protocol << ", " << word);
        UseProtocol(protocol);
        // The tail also checks the parts: if one were read too short or too long, 44 would not
        // arrive as the last record id.
        auto const result = Query(I32(word) + U16(0x8001) + parts + Flag(false) + U16(0) + U32(44));
        EXPECT_EQ(PartsOf(*result), expected);
        EXPECT_EQ(result->get_Flags(), EQueryFlags{0x8001});
        EXPECT_EQ(result->get_LastRecID(), 44U);
    }
}

TEST_F(QueryResults, TheTailFollowsTheRepliesVersion) {
    Params const whole = I32(0) + U16(0) + Flag(true) + FormatWith('!') + U16(1) + ListOf({Str("w")}) + U32(44);
    // 849 must come first: from 850 on the database keeps the '!' it was sent, and a later reply
    // without a format would show it too.
    for (std::uint16_t const version : {849, 850, 864, 865, 866}) {
        SCOPED_TRACE(version);
        server.SetVersion(version);
        auto const result = Query(whole);
        EXPECT_EQ(result->get_DTFormat().dateSep == '!', version >= 850);
        EXPECT_EQ(bool(result->get_Warnings()), version >= 865);
        EXPECT_EQ(result->get_LastRecID(), version >= 866 ? 44U : 0U);
    }
}

TEST_F(QueryResults, ListsComeInTheOrderOfTheirBits) {
    Params const head = I32(0) + U16(0) + Flag(false);
    // 5 is 1 + 4, warnings and outputs; 6 below is 2 + 4, tunes and outputs. A list sent empty is
    // an object with count 0, one whose bit is clear is null.
    auto result = Query(head + U16(5) + ListOf({Str("w1"), Str("w2")}) + ListOf({}) + U32(0));
    EXPECT_EQ(result->get_Warnings()->get_ItemAt(2), "w2");
    EXPECT_FALSE(result->get_Tunes());
    EXPECT_EQ(result->get_Outputs()->get_Count(), 0U);

    result = Query(head + U16(6) + ListOf({Str("t")}) + ListOf({Str("o")}) + U32(0));
    EXPECT_EQ(result->get_Tunes()->get_ItemAt(1), "t");
    EXPECT_EQ(result->get_Outputs()->get_ItemAt(1), "o");
}

TEST_F(QueryResults, TheDatabaseRemembersTheLastFormat) {
    Query(I32(0) + U16(0) + Flag(true) + FormatWith('!') + U16(0) + U32(0));
    EXPECT_EQ(database->get_BaseDatabase()->get_DTFormat()->dateSep, '!');
    EXPECT_EQ(Query(CountResult(1))->get_DTFormat().dateSep, '!');
    server.SetVersion(849);
    EXPECT_EQ(Query(I32(0) + U16(0))->get_DTFormat().dateSep, '!');
}

// The cell counts days from 1970-01-01: 11323 up to 2001-01-01 and 33 more give 11356. The format
// stands behind the cursor in the reply, so it has to reach a cursor that is already built.
TEST_F(QueryResults, ACursorShowsItsDatesInTheFormatOfItsReply) {
    // One Date column, holding 2001-02-03.
    Params const dates =
        U16(1) + U32(1) + FieldScript{.name = "d", .type = 16}.Description() + Cell(I32(11356)) + Str("the query");
    auto const text = [&](Params const& tail) {
        auto const cursor = Query(I32(1) + U16(0) + Flag(true) + ID(0) + dates + tail)->get_AsCursor();
        EXPECT_TRUE(cursor->FirstRecord());
        return cursor->get_Field(1)->get_Value()->get_String().toUTF8();
    };
    EXPECT_EQ(text(QueryTail()), "02/03/2001");
    EXPECT_EQ(text(Flag(true) + FormatWith('!') + U16(0) + U32(0)), "2001!02!03");
    EXPECT_EQ(text(QueryTail()), "2001!02!03"); // As its database now shows dates.
}

TEST_F(QueryResults, ACursorOfEveryFieldThatAReplyCanNameTakesItsFormat) {
    Params set = U16(0xFFFF) + U32(0);
    for (unsigned int field = 0; field < 0xFFFF; ++field)
        set += FieldScript{.name = "d" + std::to_string(field), .type = 16}.Description();
    auto const cursor =
        Query(I32(1) + U16(0) + Flag(true) + ID(0) + set + Str("q") + Flag(true) + FormatWith('!') + U16(0) + U32(0))
            ->get_AsCursor();
    EXPECT_EQ(cursor->get_FieldCount(), 0xFFFF);
}

TEST_F(QueryResults, AReplyThatBreaksOffTakesItsCursorAlong) {
    // The reply ends right after the huge number where the warnings should start. By then the
    // server-side cursor exists, so the failure has to unlist, unregister and release it, and
    // leave the connection's lock free.
    server.ExpectAny(kQuery).Reply(I32(1) + U16(0) + Flag(true) + ID(0) + ID(kCursorID) + Flag(false) + U16(1) +
                                   U32(~0U));
    ExpectStructure(0);
    EXPECT_EQ(ErrorOf([&] { database->SqlQuery("q", kServerSide); }), kMalformed);
    EXPECT_EQ(database->get_CursorCount(), 0U);
    EXPECT_FALSE(IsRegistered(kCursorID));
    EXPECT_EQ(server.Released(), IDs{kCursorID});
    EXPECT_EQ(connection->get_Lock()->get_RecursionCount(), 0U);
}

} // namespace
