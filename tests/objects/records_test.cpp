/*
 * Walks, adds, updates and deletes records of one small table against a scripted server. A test
 * describes the table in `people`, opens it, then lists the requests it expects with their replies
 * before the calls that cause them, so an order is checked as well as a result. Calls that should
 * be answered locally have no expectation before them. What runs through the tests is which record
 * is current: it decides the number sent with a fetch, an update or a delete, and whether the call
 * is refused with kErrorNoCurrentRecord.
 */
#include "tests/objects/people_test.h"

using namespace zem;
using namespace peer;

namespace {

using Records = PeopleTest;

TEST_F(Records, AWalkFetchesEachNeighbourByRecID) {
    OpenTable(Person(4));
    // No fetch is scripted here: the record that opening brought is known to be the first, so
    // there is nothing before it to ask for.
    EXPECT_FALSE(table->PrevRecord());

    ExpectFetch('n', 4, Person(7));
    ExpectFetch('n', 7, NothingFetched());
    EXPECT_TRUE(table->NextRecord());
    EXPECT_FALSE(table->NextRecord());
    // The fetch after record 7 brought nothing, and the fields keep showing 7 instead of going
    // blank.
    EXPECT_EQ(Shown(), "p7 70");

    ExpectFetch('l', 1, Person(9));
    ExpectFetch('p', 9, Person(7));
    EXPECT_TRUE(table->LastRecord());
    EXPECT_TRUE(table->PrevRecord());
    EXPECT_EQ(table->get_RecID(), 7U);
}

TEST_F(Records, WithoutSystemFieldsAWalkGoesByPosition) {
    people.hasSystemFields = false;
    OpenTable(Fetched(Name(4) + Age(4)));
    // With no RecID in the reply the table counts for itself: the first record is 1, the step
    // forward makes it 2, and the step back is asked from 2.
    ExpectFetch('n', 1, Fetched(Name(7) + Age(7)));
    ExpectFetch('p', 2, Fetched(Name(4) + Age(4)));
    EXPECT_TRUE(table->NextRecord());
    EXPECT_TRUE(table->PrevRecord());
    EXPECT_EQ(Shown(), "p4 40");
}

TEST_F(Records, AnEmptyTableAsksForItsCountOnFirstAndOnAJump) {
    people.recordCount = 0;
    OpenTable();
    // A known count of 0 answers these three without a request. FirstRecord and put_RecID below
    // ask for the count again, since records may have been added meanwhile.
    EXPECT_FALSE(table->LastRecord() || table->NextRecord() || table->PrevRecord());
    EXPECT_EQ(ErrorOf<xTableError>([&] { table->UpdateRecord(); }), kErrorNoCurrentRecord);

    server.Expect(kTableID, kGetRecordCount).Reply(U32(0));
    EXPECT_FALSE(table->FirstRecord());

    server.Expect(kTableID, kGetRecordCount).Reply(U32(9));
    // The fetch by position counts from 0, so RecID 5 is asked for as 4.
    ExpectFetch('d', 4, Person(5));
    EXPECT_TRUE(table->put_RecID(5));
    EXPECT_EQ(Shown(), "p5 50");
}

TEST_F(Records, AFirstFetchThatBroughtNothingIsMadeAgain) {
    OpenTable(NothingFetched());
    EXPECT_FALSE(table->NextRecord());
    ExpectFetch('f', 0, Person(1));
    EXPECT_TRUE(table->FirstRecord());
    EXPECT_EQ(Shown(), "p1 10");
}

TEST_F(Records, AMalformedRecordIsNeverWrittenBack) {
    OpenTable();
    ExpectFetch('n', 1, Flag(true) + U32(2) + Person(2) + Person(3));
    EXPECT_EQ(ErrorOf([&] { table->NextRecord(); }), kErrorMalformedReply);
    // This reply is refused before it touches the fields, and record 1 stays current, as the next
    // fetch from 1 shows.
    EXPECT_EQ(Shown(), "p1 10");

    // The reply has a name but no age, so it fails with the record half read. From then on no
    // record is current, and an update cannot send a mixture of two records.
    ExpectFetch('n', 1, Fetched(2, Name(2)));
    EXPECT_EQ(ErrorOf([&] { table->NextRecord(); }), kErrorMalformedReply);
    EXPECT_EQ(ErrorOf([&] { table->UpdateRecord(); }), kErrorNoCurrentRecord);
}

TEST_F(Records, AnAddSendsWhatTheServerDoesNotComputeAndTakesWhatItDoes) {
    people.fields.push_back({.name = "serial", .defaultExpression = "next()"});
    people.fields.push_back({.name = "months", .method = true});
    OpenTable(Fetched(1, Name(1) + Age(1) + Cell(I32(1)) + Cell(I32(120))));
    table->SetBlank();
    Set("age", "2");
    // SetBlank leaves the method field's value alone, because the server computes it.
    EXPECT_EQ(table->get_Field("months")->get_Value()->get_Long(), 120);

    // The request holds name and age alone: serial has a default expression and months is a
    // method, so both are left to the server.
    Params const dirty = DirtyFields({{1, NullCell()}, {2, Cell(I32(2))}});
    server.Expect(kTableID, kAdd, dirty).Reply(U32(0));
    // A RecID of 0 means that nothing was added. The fields stay dirty, so the same request can be
    // sent again below.
    EXPECT_EQ(table->AddRecord(), 0U);
    EXPECT_TRUE(table->get_Field("age")->get_IsDirty());

    // Positions in the reply count the whole array, where RecID and OID come first: 1 is RecID, 5
    // is serial and 6 is months. The request counts from the first ordinary field, so age is 2
    // there but would be 4 here.
    server.Expect(kTableID, kAdd, dirty)
        .Reply(U32(8) + ModifiedFields({{1, Cell(U32(8))}, {5, Cell(I32(4))}, {6, Cell(I32(24))}}));
    EXPECT_EQ(table->AddRecord(), 8U);
    EXPECT_EQ(table->get_RecID(), 8U);
    EXPECT_EQ(Shown(), "null 2 4 24");
    for (auto const& field : *table->get_Fields())
        EXPECT_FALSE(field->get_IsDirty());
}

TEST_F(Records, BeforeProtocol869TheMethodFieldsComeWithoutPositions) {
    people.fields[1].method = true;
    OpenTable();
    UseProtocol(868);
    server.Expect(kTableID, kUpdate, U32(1) + DirtyFields({{1, Name(1)}})).Reply(Age(6));
    table->UpdateRecord();
    EXPECT_EQ(Shown(), "p1 60");

    // After the new RecID the cells come in array order with no positions: RecID 4, OID 44, then
    // the method field age.
    server.Expect(kTableID, kAdd, DirtyFields({{1, Name(1)}})).Reply(U32(4) + Cell(U32(4)) + Cell(I64(44)) + Age(4));
    table->AddRecord();
    EXPECT_EQ(table->get_RecID(), 4U);
    EXPECT_EQ(Shown(), "p1 40");
}

TEST_F(Records, AModifiedFieldOutsideTheArrayIsMalformed) {
    OpenTable();
    // The array has four fields, so 0 and 5 lie outside it. 0x10003 cut to 16 bits would be 3, the
    // name, so the check must come before any narrowing. Record 1 stays current after each
    // failure, or the next round would send no update.
    for (std::uint32_t const position : {0U, 5U, 0x10003U}) {
        server.ExpectAny(kUpdate).Reply(ModifiedFields({{position, Name(1)}}));
        EXPECT_EQ(ErrorOf([&] { table->UpdateRecord(); }), kErrorMalformedReply);
    }
}

TEST_F(Records, AnUpdateOfAnotherRecordSendsTheCurrentValuesAndMovesThere) {
    OpenTable();
    // Both values go out although neither was edited, since record 17 may hold others. The move to
    // 17 is fetched after the update.
    server.Expect(kTableID, kUpdate, U32(17) + DirtyFields({{1, Name(1)}, {2, Age(1)}})).Reply(ModifiedFields());
    ExpectFetch('d', 16, Fetched(17, Name(1) + Age(1)));
    table->UpdateRecord(17);
    EXPECT_EQ(table->get_RecID(), 17U);
}

TEST_F(Records, AfterUpdatingAllOnlyAFreshFetchWalksOn) {
    OpenTable();
    Params const request = Flag(false) + DirtyFields({{1, Name(1)}, {2, Age(1)}});
    Check(kTableID, {{0x357D16BA, request, {}, [&] { table->UpdateAllRecords(); }}});
    EXPECT_FALSE(table->NextRecord());

    // Nor does a delete walk on, and the record that the fields still show cannot be deleted again.
    ExpectFetch('d', 1, Person(2));
    table->put_RecID(2);
    server.ExpectAny(0x357D16BA).Reply();
    table->UpdateAllRecords();
    // The update of all records stops the walk but leaves record 2 current for a delete.
    Check(kTableID, {{kDelete, U32(2), {}, [&] { table->DeleteRecord(); }}});
    EXPECT_EQ(ErrorOf<xTableError>([&] { table->DeleteRecord(); }), kErrorNoCurrentRecord);
}

TEST_F(Records, ADeleteMovesToANeighbourUntilNoneIsLeft) {
    people.recordCount = 4;
    OpenTable();
    // A delete by RecID first goes to that record, then deletes it, then fetches the one after it.
    ExpectFetch('d', 1, Person(2));
    server.Expect(kTableID, kDelete, U32(2)).Reply();
    ExpectFetch('n', 2, Person(3));
    table->DeleteRecord(2);

    ExpectFetch('n', 3, Person(4));
    table->NextRecord();
    server.Expect(kTableID, kDelete, U32(4)).Reply();
    // Record 4 was the last, so there is none after it and the table goes to the new last one.
    // Further down, deleting the first record leads to the new first one.
    ExpectFetch('l', 1, Person(3));
    table->DeleteRecord();

    ExpectFetch('p', 3, Person(1));
    table->PrevRecord();
    server.Expect(kTableID, kDelete, U32(1)).Reply();
    ExpectFetch('f', 0, Person(3));
    table->DeleteRecord();

    Check(kTableID, {{kDelete, U32(3), {}, [&] { table->DeleteRecord(); }}});
    EXPECT_EQ(ErrorOf<xTableError>([&] { table->DeleteRecord(); }), kErrorNoCurrentRecord);
}

TEST_F(Records, AnAddCountsOnFromARecIDBeyondTheCount) {
    OpenTable();
    // Reaching 17 shows that RecIDs run at least that far, whatever count the table had. After the
    // delete of 5 the table therefore looks forward from it, not for the last record.
    ExpectFetch('d', 16, Person(17));
    table->put_RecID(17);
    server.ExpectAny(kAdd).Reply(U32(5) + ModifiedFields({{1, Cell(U32(5))}}));
    table->AddRecord();

    // So the new record does not pass for the last one.
    server.Expect(kTableID, kDelete, U32(5)).Reply();
    ExpectFetch('n', 5, Person(17));
    table->DeleteRecord();
}

TEST_F(Records, ARecordThatCannotBeReachedIsNotDeleted) {
    OpenTable();
    ExpectFetch('d', 16, NothingFetched());
    // A fetch that finds nothing may be due to an old count, so the count is asked for and the
    // fetch tried once more before the delete is given up. No delete is sent.
    server.Expect(kTableID, kGetRecordCount).Reply(U32(3));
    ExpectFetch('d', 16, NothingFetched());
    try {
        table->DeleteRecord(17);
        ADD_FAILURE() << "deleted a record that is not there";
    } catch (xTableError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), kErrorNoCurrentRecord);
        EXPECT_EQ(error.get_Text(1), "");
        EXPECT_TRUE(std::string_view(error.what()).starts_with("error 0x70504: There is no record 17 to delete"))
            << error.what();
    }
    // The fields still show record 1, which is no longer current.
    EXPECT_EQ(table->get_RecID(), 1U);
    EXPECT_EQ(Shown(), "p1 10");
    EXPECT_EQ(ErrorOf<xTableError>([&] { table->DeleteRecord(); }), kErrorNoCurrentRecord);
    EXPECT_TRUE(test::WhatOf([&] { table->UpdateRecord(); }).find("the last put_RecID found no such record") !=
                std::string::npos);
}

TEST_F(Records, ATableOfEveryEverydayKindIsWalkedAndEdited) {
    struct Column {
        std::uint32_t type;
        Params fetched;
        char const* edit;
        Params edited;
    };
    std::vector<Column> const columns{
        {2, Flag(false), "1", Flag(true)},
        {3, U8(1), "255", U8(255)},
        {4, I16(1), "-300", I16(-300)},
        {5, U16(1), "65535", U16(65535)},
        {6, I32(1), "-70000", I32(-70000)},
        {7, U32(1), "70000", U32(70000)},
        {8, I32(1), "-2147483648", I32(INT32_MIN)},
        {9, U32(1), "4294967295", U32(UINT32_MAX)},
        {10, I64(1), "-4294967296", I64(-(1LL << 32))},
        {11, U64(1), "18446744073709551615", U64(UINT64_MAX)},
        {12, F32(1), "0.5", F32(0.5)},
        {13, F64(1), "-0.25", F64(-0.25)},
        {16, I32(1), "1970-01-03", I32(2)},
        {17, U32(1), "00:00:02", U32(2000)},
        {18, I64(1), "1970-01-01 00:01:00", I64(60000)},
        {37, F64(1), "9.75", F64(9.75)},
        {19, Str("a"), "Zoë", Str("Zoë")},
        {20, Str("b"), "", Str("")},
    };
    people = {{}, 2};
    Params fetched;
    // The leading 18 is the number of rows in `columns` and must change with it. Each cell follows
    // its position, counted from 1.
    Params unchanged = U16(18);
    Params edited = U16(18);
    for (Column const& column : columns) {
        bool const isText = column.type == 19 || column.type == 20;
        people.fields.push_back({.name = "f", .type = column.type, .nullable = false, .maxLength = isText ? 9U : 0U});
        fetched += Cell(column.fetched);
        unchanged += U16(people.fields.size()) + Cell(column.fetched);
        edited += U16(people.fields.size()) + Cell(column.edited);
    }

    ExpectStructure();
    // A field asks for what shapes its value twice: when it is made, and when it is described.
    for (std::uint64_t const floatOrDouble : {0x10B, 0x10B, 0x10C, 0x10C}) {
        server.Expect(floatOrDouble, 0xA6085363).Reply(U16(10));
        server.Expect(floatOrDouble, 0xCD55861E).Reply(U16(2));
    }
    for (int dateOrMoney = 0; dateOrMoney < 2 * 4; ++dateOrMoney)
        server.Expect(kTableID, 0x952E0ABD).Reply(ID(0));
    ExpectFetch('f', 0, Fetched(1, fetched));
    table = Table_CreateInstance(kTableID, connection);
    for (unsigned short index = 1; Column const& column : columns)
        table->get_Field(index++)->get_Value(EValueAccess::kChange)->put_String(column.edit);

    server.Expect(kTableID, kUpdate, U32(1) + edited).Reply(ModifiedFields());
    table->UpdateRecord();
    ExpectFetch('n', 1, Fetched(2, fetched));
    EXPECT_TRUE(table->NextRecord());
    // The step to record 2 replaced the edits, so the add sends the fetched values. Record 3 is
    // then the last of three, which is why its delete goes on to the last record.
    server.Expect(kTableID, kAdd, unchanged).Reply(U32(3) + ModifiedFields({{1, Cell(U32(3))}}));
    EXPECT_EQ(table->AddRecord(), 3U);
    server.Expect(kTableID, kDelete, U32(3)).Reply();
    ExpectFetch('l', 1, Fetched(2, fetched));
    table->DeleteRecord();
    EXPECT_EQ(table->get_RecID(), 2U);
}

} // namespace
