// Runs under with_print_server.

#include "tests/reports/project_fixture.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace zem;
using namespace peer;

namespace {

// The assertion in SetUp ends a test before its body runs when PRINT_SPOOL is unset, so no print
// call is reached.
class Printing : public ProjectTest {
protected:
    void SetUp() override { ASSERT_TRUE(std::getenv("PRINT_SPOOL")) << "This must not meet a real printer."; }

    // The request is fixed to type 0 and the range 2 to 5, so a print that uses it must pass 2 and
    // 5.
    void ExpectFetch(std::string_view document) {
        server.Expect(kReport, 0x1D8C050A, I16(0) + U32(2) + U32(5)).Reply(Output(document));
    }

    // A set drops order and duplicates, so two identical documents in the spool would count as
    // one.
    static std::set<std::string> SpooledDocuments() {
        std::set<std::string> documents;
        for (auto const& entry : std::filesystem::directory_iterator(std::getenv("PRINT_SPOOL")))
            if (entry.path().filename().string().starts_with('d')) {
                std::ostringstream content;
                content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
                documents.insert(content.str());
            }
        return documents;
    }

    smart_ptr<ysql::I_YReport> report = MakeReport();
};

TEST_F(Printing, ListsThePrinters) {
    smart_ptr<StringArray> const names = report->GetLocalPrinters();
    EXPECT_EQ(std::vector(names->begin(), names->end()), (std::vector<String>{"Jammed", "Paper"}));
}

TEST_F(Printing, TheReportArrivesAtTheNamedOrTheDefaultPrinter) {
    // The zero bytes in the middle show that the document travels by length and is not cut at the
    // first NUL.
    std::string const large = "%PDF-1.4\n" + std::string(300'000, '\0') + "%%EOF";
    ExpectFetch(large);
    report->PrintToLocalPrinter(u"Paper", u"Umsätze", 2, 5);
    ExpectFetch("plain text");
    // An empty printer name selects the default printer.
    report->PrintToLocalPrinter("", "", 2, 5);
    EXPECT_TRUE(SpooledDocuments() == (std::set<std::string>{large, "plain text"}));
}

TEST_F(Printing, EveryFailureThrows) {
    auto const printOn = [&](char const* printer) {
        return ErrorOf<xExternalError>([&] { report->PrintToLocalPrinter(printer, "", 2, 5); });
    };
    // No fetch is scripted for these two: an unknown name fails before the report is asked for its
    // output.
    EXPECT_EQ(printOn("Missing"), ENODEV);
    EXPECT_EQ(printOn("../admin"), ENODEV);
    ExpectFetch("refused");
    EXPECT_EQ(printOn("Jammed"), EIO);
    // An empty document is fetched and then fails with EIO, although the printer itself works.
    ExpectFetch("");
    EXPECT_EQ(printOn("Paper"), EIO);

    // A new thread makes its own connection to the print server.
    std::string const socket = std::getenv("CUPS_SERVER");
    std::filesystem::rename(socket, socket + ".away");
    // The join keeps the socket away until the thread has failed; renaming it back earlier would
    // let the connection succeed.
    std::thread([&] { EXPECT_EQ(ErrorOf<xExternalError>([&] { report->GetLocalPrinters(); }), EIO); }).join();
    std::filesystem::rename(socket + ".away", socket);
}

} // namespace
