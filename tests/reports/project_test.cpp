/*
 * Drives a project proxy against the scripted peer and checks the bytes of its requests, the way
 * it reads replies, and who releases which server object. The fixture creates the project before a
 * test body starts, so a test scripts only the exchanges that follow. Most operations go through
 * Check as rows of code, request, reply and call. The lifetime tests compare the ids that the
 * server saw released, a list that grows over the whole test. A project keeps its reports and is
 * released by id, while its reports send no release of their own.
 */
#include "core/proxy.h"
#include "reports/report.h"
#include "tests/reports/project_fixture.h"
#include "tests/sql/foreign.h"
#include "tests/support/table_script.h"

#include <yshared/cursor.h>
#include <yshared/sql_database.h>
#include <yshared/value_factory.h>

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

using IDs = std::vector<std::uint64_t>;

TEST_F(ProjectTest, Operations) {
    I_YProject& it = *project;
    Params const one = Str("a");
    Params const two = one + Str("b");
    Params const yes = Flag(true);
    // Each row holds the operation code, the request parameters, the scripted reply and the call
    // that must produce the first and read the last. An empty pair of braces stands for no
    // parameters.
    Check(kProject,
          {
              {0xEC51D6F0, {}, yes, [&] { EXPECT_TRUE(it.get_Exists()); }},
              {0x1E219AE9, {}, yes, [&] { EXPECT_TRUE(it.get_IsReadOnly()); }},
              {0xF53D5DAB, {}, Str("de"), [&] { EXPECT_EQ(it.get_Locale(), "de"); }},
              {0x772FE2ED, one, {}, [&] { it.put_Locale("a"); }},
              {0x308A1248, one, {}, [&] { it.put_Location(new Location("a")); }},
              {0xF783D293, {}, Str("name"), [&] { EXPECT_EQ(it.get_Name(), "name"); }},
              {0x4BA40143, {}, Str("path"), [&] { EXPECT_EQ(it.get_Path(), "path"); }},
              {0x3805E23A, {}, {}, [&] { it.Flush(); }},
              {0xF3634A69, {}, {}, [&] { it.ThrowOut(); }},
              {0x9BFFE482, two + Str("c"), Str("new"), [&] { EXPECT_EQ(it.CreateDocument("a", "b", "c"), "new"); }},
              {0xB7F04819, {}, U32(3), [&] { EXPECT_EQ(it.GetDocumentCount(), 3U); }},
              {0xB870F00E, two, yes, [&] { EXPECT_TRUE(it.put_Comment("a", "b")); }},
              {0x1AC480C6, one, Str("data"), [&] { EXPECT_EQ(it.get_Data("a"), "data"); }},
              {0x86222B3D, two, yes, [&] { EXPECT_TRUE(it.put_Data("a", "b")); }},
              {0x4664B9A9, one + yes, yes, [&] { EXPECT_TRUE(it.put_IsRestore("a", true)); }},
              {0x0707A712, one, yes, [&] { EXPECT_TRUE(it.get_IsLocked("a")); }},
              {0x31DA468E, one, Str("ann"), [&] { EXPECT_EQ(it.get_LockInfo("a"), "ann"); }},
              {0x7310EFFB, two, yes, [&] { EXPECT_TRUE(it.put_LockInfo("a", "b")); }},
              {0x9FFEAEB8, one, Str("form"), [&] { EXPECT_EQ(it.get_Type("a"), "form"); }},
              {0x3F437C68, two, yes, [&] { EXPECT_TRUE(it.Rename("a", "b")); }},
              {0x40FE22FA, two, yes, [&] { EXPECT_TRUE(it.Move("a", "b")); }},
              {0x96A2EC87, one, yes, [&] { EXPECT_TRUE(it.Delete("a")); }},
              {0x35FF9A37, {}, U32(4), [&] { EXPECT_EQ(it.get_ReportCount(), 4U); }},
              {0x154ECC9E, U32(2), Str("bill"), [&] { EXPECT_EQ(it.ReportName(2), "bill"); }},
          });
}

TEST_F(ProjectTest, MakesReportsOverEverySource) {
    server.ExpectAny(6).Created(0xDB);
    smart_ptr<I_SqlDatabase> const database = yclient::CreateSqlDatabase(connection);
    // A database of another implementation, which the peer cannot know by id even though it wraps
    // one that the peer does know.
    smart_ptr<I_SqlDatabase> const foreign = new ForeignDatabase(database);
    // The select replies with the cursor's id, 0xC1, and the structure request then goes to that
    // id. Both replies must be scripted before SqlSelect runs.
    server.ExpectAny(0x6C668FAF).Reply(Flag(true) + ID(0) + ID(0xC1));
    server.Expect(0xC1, kStructure).Answer(kStructureReply, TableScript{{{"n"}}}.Structure());
    smart_ptr<I_Cursor> const cursor = database->SqlSelect("q", ECursorLocation::kServerSide);
    smart_ptr<I_Value> const seven = CreateValueLong();
    seven->put_Long(7);
    smart_ptr<ValueArray> const values = new ValueArray{seven};

    I_YProject& it = *project;
    // The type of the design argument picks the overload: a number sends code 0xB9C16521 and a
    // name sends 0xF31DD9EB. The three enum values are distinct, so a swapped pair would show in
    // the request.
    auto const overQuery = [&](auto design, smart_ptr<I_SqlDatabase> const& source,
                               smart_ptr<ValueArray> const& bound) {
        return it.MakeNewReport(design, source, "q", ECursorLocation{1}, ELockType{2}, ECursorDirection{3}, bound);
    };
    Params const query = Str("q") + I16(1) + I16(2) + I16(3);
    Params const texts = Str("s") + Str("q");
    Params const bound = ListOf({TypedValue(8, 4, I32(7))});
    // A null database and a foreign one both travel as id 0, and a null value list travels as an
    // empty list. Each row replies with an id of its own, so no row can pass by finding the report
    // of an earlier one.
    Check(kProject,
          {
              {0xB9C16521, U32(5) + ID(0xDB) + query + bound, ID(1),
               [&] { EXPECT_TRUE(overQuery(5, database, values)); }},
              {0xF31DD9EB, Str("r") + ID(0) + query + ListOf({}), ID(2),
               [&] { EXPECT_TRUE(overQuery("r", nullptr, nullptr)); }},
              {0xB9C16521, U32(5) + ID(0) + query + bound, ID(6), [&] { EXPECT_TRUE(overQuery(5, foreign, values)); }},
              {0x2DEB5096, U32(5) + texts + bound, ID(3), [&] { EXPECT_TRUE(it.MakeNewReport(5, "s", "q", values)); }},
              {0x248BE73C, Str("r") + texts + bound, ID(4),
               [&] { EXPECT_TRUE(it.MakeNewReport("r", "s", "q", values)); }},
              {0x6F7369F1, Str("r") + ID(0), ID(5), [&] { EXPECT_TRUE(it.MakeNewReport("r", nullptr)); }},
              {0x6F7369F1, Str("r") + ID(0xC1), ID(7), [&] { EXPECT_TRUE(it.MakeNewReport("r", cursor)); }},
          });
}

TEST_F(ProjectTest, ADocumentChangesTheOutputsOnlyWhenItArrivesWhole) {
    String a, b, c, d, e;
    bool flag = false;
    server.Expect(kProject, 0x28FCADD0, U32(1))
        .Reply(Str("a") + Str("b") + Str("c") + Str("d") + Str("e") + Flag(true));
    // The second reply ends after its first string. The call must fail with 0x82515 and leave all
    // six outputs as the first document set them; reading straight into the outputs would turn a
    // into "cut".
    server.Expect(kProject, 0x28FCADD0, U32(2)).Reply(Str("cut"));
    project->GetDocument(1, a, b, c, d, e, flag);
    EXPECT_EQ(ErrorOf([&] { project->GetDocument(2, a, b, c, d, e, flag); }), 0x82515U);
    EXPECT_EQ((std::vector{a, b, c, d, e}), (std::vector<String>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(flag);
}

TEST_F(ProjectTest, IsOpenFromAnAcceptedOpenToAnAcceptedClose) {
    I_YProject& it = *project;
    Operation const openings[] = {
        {0xA218B09D, {}, {}, [&] { it.Create(); }},
        {0xDB4E4127, Flag(true), {}, [&] { it.Create(true); }},
        {0xC79B9439, {}, {}, [&] { it.Open(); }},
        {0xE17B2AB4, Flag(true), {}, [&] { it.Open(true); }},
    };
    // Each of the four ways to open is first refused and then accepted, and the project has to be
    // closed again before the next round.
    for (Operation const& opening : openings) {
        server.ExpectAny(opening.code).Fail(1, "no");
        EXPECT_EQ(ErrorOf(opening.call), 1U);
        EXPECT_FALSE(it.get_IsOpen());
        // Nothing is scripted for this call, since closing a project that is not open sends no
        // request.
        it.Close();

        Check(kProject, {opening});
        EXPECT_TRUE(it.get_IsOpen());
        Check(kProject, {{0x5FC78B48, {}, {}, [&] { it.Close(); }}});
    }
    Check(kProject, {openings[0]});
    // Closing the connection also ends the open state, without a Close on the project.
    connection->Close();
    EXPECT_FALSE(it.get_IsOpen());
}

// Asking again for the same report id yields the same object. Id 0 means no report, and an id that
// already belongs to a project proxy is not accepted as a report; both give null.
TEST_F(ProjectTest, AReportHasOneProxy) {
    smart_ptr<I_YReport> const report = MakeReport();
    EXPECT_EQ(MakeReport(), report);
    EXPECT_FALSE(MakeReport(0));
    EXPECT_FALSE(MakeReport(kProject));
}

TEST_F(ProjectTest, OnlyTheProjectIsReleasedWhicheverGoesFirst) {
    // The returned pointer is dropped at once, yet no release follows, because the project keeps
    // the report.
    MakeReport(0x72);
    smart_ptr<I_YReport> survivor = MakeReport();
    EXPECT_EQ(server.Released(), IDs());
    // The project goes while one of its reports is still held, and only the project's id is
    // released.
    project = nullptr;
    EXPECT_EQ(server.Released(), IDs{kProject});

    project = MakeProject(0x80);
    // The new project is given the same report id as the old one. It must make a proxy of its own
    // and not adopt the survivor, which belongs to the project that has gone.
    smart_ptr<I_YReport> const successor = MakeReport();
    EXPECT_NE(successor, survivor);
    // The end of the old proxy must not remove the entry of its successor, which has the same id.
    // The next MakeReport would otherwise return a third object.
    survivor = nullptr;
    EXPECT_EQ(MakeReport(), successor);

    connection->Close();
    // After the connection is closed no release can be sent, so the list still holds just the
    // first project and 0x80 is missing from it.
    project = nullptr;
    EXPECT_EQ(server.Released(), IDs{kProject});
}

TEST_F(ProjectTest, AReportThatNoProjectKeepsReleasesItself) {
    // The result is dropped immediately. With no project to keep the report, its proxy has to send
    // the release.
    YReport_CreateInstance(kReport, connection);
    EXPECT_EQ(server.Released(), IDs{kReport});
}

TEST_F(ProjectTest, AFailedFactoryLeavesNothingBehind) {
    auto const create = [&] { yclient::CreateYProject(connection, Somewhere()); };
    // Null arguments are refused on the client. The request count is taken here and compared
    // afterwards to prove that nothing was sent.
    std::size_t const requests = server.Commands().size();
    EXPECT_EQ(ErrorOf([] { yclient::CreateYProject(nullptr, nullptr); }), 0x0A503U);
    EXPECT_EQ(ErrorOf([&] { yclient::CreateYProject(connection, nullptr); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { project->put_Location(nullptr); }), 0x0A501U);
    EXPECT_EQ(server.Commands().size(), requests);

    server.ExpectAny(17).Fail(1, "no projects");
    EXPECT_EQ(ErrorOf(create), 1U);
    server.ExpectAny(17).Created(0x80);
    // The server object 0x80 exists by now, but its location is refused. The factory throws and
    // must release 0x80, since the caller never gets a pointer to it.
    server.ExpectAny(0x308A1248).Fail(2, "no such place");
    EXPECT_EQ(ErrorOf(create), 2U);
    EXPECT_EQ(server.Released(), IDs{0x80});
}

TEST_F(ProjectTest, ShutdownLeavesTheProjectsThatAreHeld) {
    smart_ptr<I_YProject> const other = MakeProject(0x80);
    server.ExpectAny(0x308A1248).Reply();
    other->put_Location(Somewhere());

    // Both projects are held across the shutdown and restart. Neither may be released, and the
    // fixture's project must still be able to make a report.
    yclient::YestraShutDownC();
    yclient::YestraInitC();
    EXPECT_EQ(server.Released(), IDs{});
    EXPECT_TRUE(MakeReport());
}

} // namespace
