/*
 * Checks the report proxy: the wire form of its operations, the arguments it refuses, and the
 * paths by which printed output reaches a buffer or a file. The fixture asks the project for the
 * report before each test body runs, so the tests script only the report's own requests. Output
 * arrives as a 64-bit length followed by that many bytes, and the last test sends lengths that do
 * not match the bytes. Buffers from PrintToBuffer belong to the caller until they go back through
 * ReleaseBuffer.
 */
#include "tests/reports/project_fixture.h"
#include "tests/support/scratch_folder.h"

using namespace zem;
using namespace zem::ysql;
using namespace peer;

namespace {

constexpr std::uint32_t kPreviewPage = 0xD1BC7A0F;
constexpr std::uint32_t kPrintToBuffer = 0x1D8C050A;

class ReportTest : public ProjectTest {
protected:
    smart_ptr<I_YReport> report = MakeReport();
};

TEST_F(ReportTest, Operations) {
    I_YReport& it = *report;
    // 70000 does not fit into 16 bits, so a value cut to that width would come back as 70000 -
    // 65536 = 4464 and fail the row.
    Params const number = U32(70000);
    // These are filled by rows of the table and examined after Check has run.
    unsigned long width = 0;
    unsigned long height = 0;
    smart_ptr<StringArray> printers;
    // A preview of length zero and one whose bytes are not a picture both give null and do not
    // throw.
    Check(kReport,
          {
              {0x01A7B9D2, {}, Str("A4"), [&] { EXPECT_EQ(it.get_DesignPaperFormat(), "A4"); }},
              {0x8206666B, {}, I32(-1), [&] { EXPECT_EQ(it.get_PageCount(), -1); }},
              {0xA725B4E3, {}, U32(~0U) + U32(2), [&] { it.get_PaperSize(width, height); }},
              {0x33436E33, U32(1) + U32(~0U), {}, [&] { it.set_PaperSize(1, 0xFFFFFFFF); }},
              {0xAE5E3C87, {}, number, [&] { EXPECT_EQ(it.get_PreviewHeight(), 70000U); }},
              {0x340ADE25, number, {}, [&] { it.set_PreviewHeight(70000); }},
              {0xB6B93028, {}, number, [&] { EXPECT_EQ(it.get_PreviewWidth(), 70000U); }},
              {0x0FE2B9E8, number, {}, [&] { it.set_PreviewWidth(70000); }},
              {0xF68FBA65, {}, number, [&] { EXPECT_EQ(it.get_PreviewZoom(), 70000U); }},
              {0xD715D38C, number, {}, [&] { it.set_PreviewZoom(70000); }},
              {0xB854B3D2, {}, number, [&] { EXPECT_EQ(it.get_PrintZoom(), 70000U); }},
              {0xC0B57128, number, {}, [&] { it.set_PrintZoom(70000); }},
              {0xECC0AB4F, Str("a") + Str("b"), {}, [&] { it.SetParameterValue("a", "b"); }},
              {0xCE145D7D, Flag(true), {}, [&] { it.EnableDebugInfo(true); }},
              {0x8DFC9C56, Flag(false), {}, [&] { it.EnableLogging(false); }},
              {kPreviewPage, U32(2), U64(0), [&] { EXPECT_FALSE(it.PreviewPage(2)); }},
              {kPreviewPage, U32(3), Output("no picture"), [&] { EXPECT_FALSE(it.PreviewPage(3)); }},
              {0xE2AEA147, {}, ListOf({Str("a"), Str("b")}), [&] { printers = it.GetServerPrinters(); }},
              {0xA266533E, Str("a") + Str("b") + U32(1) + U32(2), {}, [&] { it.PrintToServerPrinter("a", "b", 1, 2); }},
              {0xE39C37B7, Str("1+1"), Str("2"), [&] { EXPECT_EQ(it.RunScript("1+1"), "2"); }},
              {0x09EA0125, {}, Flag(true), [&] { EXPECT_TRUE(it.get_PaperOrientationLandscape()); }},
              {0xEFC6304F, Flag(true), {}, [&] { it.set_PaperOrientationLandscape(true); }},
              {0xB2A024C9, {}, number, [&] { EXPECT_EQ(it.get_TopMargin(), 70000U); }},
              {0x0CFBF727, number, {}, [&] { it.set_TopMargin(70000); }},
              {0xC14B66B4, {}, number, [&] { EXPECT_EQ(it.get_BottomMargin(), 70000U); }},
              {0xCF107D50, number, {}, [&] { it.set_BottomMargin(70000); }},
              {0x6DA8BB4D, {}, number, [&] { EXPECT_EQ(it.get_LeftMargin(), 70000U); }},
              {0x7B9F6C13, number, {}, [&] { it.set_LeftMargin(70000); }},
              {0x9F4B2472, {}, number, [&] { EXPECT_EQ(it.get_RightMargin(), 70000U); }},
              {0xA234A66C, number, {}, [&] { it.set_RightMargin(70000); }},
              {0xFED12C41, {}, Str("log"), [&] { EXPECT_EQ(it.get_Logs(), "log"); }},
          });
    // 0xFFFFFFFF must arrive as the largest unsigned 32-bit value. Read as signed, it would widen
    // to a far larger unsigned long.
    EXPECT_EQ(std::pair(width, height), std::pair(0xFFFFFFFFUL, 2UL));
    ASSERT_TRUE(printers);
    EXPECT_EQ(std::vector(printers->begin(), printers->end()), (std::vector<String>{"a", "b"}));
}

TEST_F(ReportTest, RefusesBadArgumentsBeforeSending) {
    // 1UL << 32 is one more than the largest value a 32-bit parameter can carry; cut to 32 bits it
    // would be sent as 0.
    EXPECT_EQ(ErrorOf([&] { report->set_PaperSize(1, 1UL << 32); }), 0x0A501U);
    EXPECT_EQ(ErrorOf([&] { report->PrintToDisk(nullptr, {}, 1, 2); }), 0x0A501U);
}

TEST_F(ReportTest, PrintsToABufferAndToAFile) {
    test::ScratchFolder const folder;
    Params const request = I16(4) + U32(1) + U32(9);
    // The explicit length 6 keeps the NUL and the dot after it; without it the string would end
    // after "%PDF". The empty output comes first, and both rounds write to the same file name.
    for (std::string const& printed : {std::string(), std::string("%PDF\0.", 6)}) {
        void* buffer = nullptr;
        // A length other than 0 or 6, so that a call which leaves it untouched is noticed.
        unsigned int length = 99;
        smart_ptr<Location> const file = new Location(folder.Path("out"));
        Check(kReport,
              {
                  {kPrintToBuffer, request, Output(printed),
                   [&] { report->PrintToBuffer(buffer, length, ReportPrintType{4}, 1, 9); }},
                  {0x1F3FC022, request, Output(printed), [&] { report->PrintToDisk(file, ReportPrintType{4}, 1, 9); }},
              });
        // Even an empty output yields a buffer that is not null, and it is released like any
        // other.
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::string(static_cast<char*>(buffer), length), printed);
        report->ReleaseBuffer(buffer);
        EXPECT_EQ(folder.Read("out"), printed);
    }
}

TEST_F(ReportTest, AnOutputLongerThanItsReplyIsMalformedAndTheLockComesBack) {
    // The test already holds the connection's lock, so each failing call takes it recursively and
    // has to give back exactly its own level. The count of 1 after each round proves that no level
    // is leaked or released twice.
    std::scoped_lock const lock(*connection->get_Lock());
    // The reply really holds 3 bytes. A claim of 4 is one too many, 2^32 + 3 would look right if
    // cut to 32 bits, and the largest 64-bit value would wrap around if an offset were added to
    // it.
    for (std::uint64_t const claimed : {4ULL, (1ULL << 32) + 3, ~0ULL}) {
        void* buffer = nullptr;
        unsigned int length = 99;
        server.ExpectAny(kPrintToBuffer).Reply(U64(claimed) + Raw("abc"));
        server.ExpectAny(kPreviewPage).Reply(U64(claimed) + Raw("abc"));
        EXPECT_EQ(ErrorOf([&] { report->PrintToBuffer(buffer, length, {}, 0, 0); }), 0x82515U);
        EXPECT_EQ(ErrorOf([&] { report->PreviewPage(1); }), 0x82515U);
        // The outputs still have their initial values, so the caller has nothing to release after
        // a failure.
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 99U);
        EXPECT_EQ(connection->get_Lock()->get_RecursionCount(), 1U);
    }
}

} // namespace
