// Files that come from the server in each of their three forms, its answers to an upload, and a report's output.

#include "tests/fuzz/conversation.h"
#include "tests/fuzz/target.h"
#include "tests/support/scratch_folder.h"

#include <yclient/yclient.h>
#include <yshared/project.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace zem::ysql;
using namespace peer;

/// The local file of a step: a good one, one that cannot be opened, or one that cannot be written.
smart_ptr<Location> File(Turn turn) {
    static test::ScratchFolder const folder;
    static std::string const paths[] = {folder.Write("file", "content"), folder.Path("missing/file"), "/dev/full"};
    return make_smart<Location>(paths[turn.number % std::size(paths)]);
}

smart_ptr<I_YReport> MakeReport(I_Connection& connection, Turn turn) {
    smart_ptr<I_YProject> const project = yclient::CreateYProject(&connection, File(turn));
    turn.holdings.Keep(project);
    return project->MakeNewReport("report", "source", "q");
}

void PrintToBuffer(I_YReport& report, Turn) {
    void* buffer = nullptr;
    unsigned int length = 0;
    report.PrintToBuffer(buffer, length, {}, 1, 1);
    std::string const copy(static_cast<char const*>(buffer), length);
    report.ReleaseBuffer(buffer);
}

// clang-format off
Steps const kSteps{
    On<I_Connection>("database",    [](auto& it, Turn) { return yclient::CreateSqlDatabase(&it); }),
    On<I_Connection>("send",        [](auto& it, Turn turn) { it.SendFileToServer(File(turn), {}); }),
    On<I_Database>("dump",          [](auto& it, Turn turn) { it.Dump(File(turn)); }),
    On<I_Database>("clone",         [](auto& it, Turn turn) { it.CloneDB(File(turn), false); }),
    On<I_Database>("diagnose",      [](auto& it, Turn turn) { it.Diagnose(File(turn)); }),
    On<I_Database>("load",          [](auto& it, Turn turn) { it.LoadDump(0, File(turn), File(turn), 0); }),
    On<I_SqlDatabase>("dump two",   [](auto& it, Turn turn) { it.DumpEx(File(turn), File(turn)); }),
    On<I_Connection>("report",      MakeReport),
    On<I_YReport>("print",          PrintToBuffer),
    On<I_YReport>("print to disk",  [](auto& it, Turn turn) { it.PrintToDisk(File(turn), {}, 1, 1); }),
    On<I_YReport>("preview",        [](auto& it, Turn) { it.PreviewPage(1); }),
};
// clang-format on

// During a transfer the server's packets answer the client's chunks, or its word that it has stored one.
constexpr std::uint32_t kChunk = 15;
constexpr std::uint32_t kStored = kAccepted;
constexpr std::uint32_t kDump = 0xF7009DF9;

Params Whole(std::string_view bytes) { return U64(bytes.size()) + Raw(bytes); }
Params Chunk(std::string_view bytes, std::uint64_t remaining) {
    return U32(bytes.size()) + U64(remaining) + Raw(bytes);
}

Conversation Start(Setup const& setup = {}) { return Conversation(kSteps, setup).Do("database").AnswerWithID(6, 2); }

Conversation Loading(Setup const& setup) { return Start(setup).Do("load"); }

} // namespace

bool Run(std::string_view input) { return Play(kSteps, input); }

std::vector<std::string> Seeds() {
    Params const loaded = Flag(true) + U16(1) + U32(1) + U32(0) + ListOf({Str("warning")});
    // clang-format off
    return {
        Start({.wideIDs = true}).Do("dump").Answer(kStored, Chunk("first", 4), kChunk)
            .Answer(kStored, Chunk("last", 0), kChunk).Answer(kStored).Input(),
        Start({.protocol = 860}).Do("dump").Answer(kDump, Chunk("first", 4), kChunk)
            .Answer(kStored, Chunk("last", 0), kChunk).Answer(kStored).Input(),
        Start({.protocol = 800}).Do("dump").Answer(kDump, Whole("dump")).Input(),
        Start().Do("dump two").Answer(kStored, Chunk("one", 0), kChunk).Answer(kStored)
            .Answer(kStored, Chunk("two", 0), kChunk).Answer(kStored).Input(),
        Start().Do("clone").Answer(0x9DEE4E51, Whole("clone"))
            .Do("diagnose").Answer(0x43D5764B, Flag(true) + Whole("report")).Input(),
        Loading({}).Answer(kStored).Answer(kChunk).Answer(kChunk, loaded).Do("send").Input(),
        Loading({.protocol = 860}).Answer(kChunk).Answer(kChunk, loaded).Input(),
        Loading({.protocol = 800}).Answer(0xCAC15456, loaded).Input(),
        // An empty preview is null with pictures or without; other bytes throw in a build without them.
        Conversation(kSteps).Do("report").AnswerWithID(17, 2).Answer(0x248BE73C, ID(3))
            .Do("print").Answer(0x1D8C050A, Whole("print"))
            .Do("print to disk").Answer(0x1F3FC022, Whole("print"))
            .Do("preview").Answer(0xD1BC7A0F, Whole("")).Input(),
    };
    // clang-format on
}

} // namespace fuzz
