/*
 * Moves reports, clones, dumps, exports and imports between local files and a scripted server, and
 * checks both the packets and the files. Reports and clones arrive as bytes inside the reply.
 * FileMoves runs the larger transfers against several protocol versions, either inline or as
 * chunks that are accepted one by one. Its helpers queue the server's whole side of a transfer, so
 * they must run before the client call. The other tests cover null locations and transfers that
 * one side refuses.
 */
#include "tests/objects/people_test.h"
#include "tests/support/scratch_folder.h"

using namespace zem;
using namespace peer;

namespace {

constexpr std::uint32_t kChunk = 15;
constexpr std::uint32_t kRefused = 87;
constexpr std::size_t kChunkSize = 102400;

// A file inside a packet is a 64-bit length followed by its bytes: "a" becomes U64(1) and one
// byte.
Params Inline(std::string const& bytes) { return One(U64(bytes.size()) + Raw(bytes)); }

class Maintenance : public PeopleTest {
protected:
    Maintenance() {
        // With no records OpenTable expects no fetch, so the script holds nothing but the
        // structure when a test begins.
        people.recordCount = 0;
        OpenTable();
    }

    // Only names a path in the scratch folder; the file itself need not exist, which
    // File("missing") relies on.
    smart_ptr<I_Location> File(std::string const& name) const { return make_smart<Location>(folder.Path(name)); }

    test::ScratchFolder folder;
    smart_ptr<I_Database> db = Database_CreateInstance(kDatabaseID, connection);
};

TEST_F(Maintenance, AReportAndACloneAlwaysComeInline) {
    smart_ptr<I_OStream> const noStream;
    constexpr EVerboseLevel kLevel{2};
    // A null stream selects a code of its own, with the level alone. The other form adds a flag
    // that says whether a file is wanted, and only then do the file's bytes follow the result in
    // the reply.
    std::vector<Operation> const ofDatabase{
        {0x7D98FF85, I16(2), Flag(true), [&] { EXPECT_TRUE(db->Diagnose(noStream, kLevel)); }},
        {0x43D5764B, I16(0) + Flag(false), Flag(true), [&] { EXPECT_TRUE(db->Diagnose()); }},
        {0x43D5764B, I16(2) + Flag(true), Flag(false) + Inline("a"),
         [&] { EXPECT_FALSE(db->Diagnose(File("1"), kLevel)); }},
        {0x9DEE4E51, Flag(true), Inline("b"), [&] { db->CloneDB(File("2"), true); }},
        // A length past the inline limit stands for an empty file, with no bytes after it.
        {0x9DEE4E51, Flag(false), One(U64(0xFFFFFFFF)), [&] { db->CloneDB(File("4"), false); }},
    };
    Check(kDatabaseID, ofDatabase);
    Check(kTableID, {{0xE9C7E055, I16(2) + Flag(true), Flag(true) + Inline("c"),
                      [&] { EXPECT_TRUE(table->Diagnose(File("3"), kLevel)); }}});
    // Each reply carries another letter, so the joined text also shows that no file received the
    // bytes meant for another.
    EXPECT_EQ(folder.Read("1") + folder.Read("2") + folder.Read("3"), "abc");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("4")));
    EXPECT_EQ(folder.Read("4"), "");
    // Nothing is scripted for this call: a table given a null stream answers false without a
    // request.
    EXPECT_FALSE(table->Diagnose(noStream));
}

TEST_F(Maintenance, ANullLocationIsRefusedBeforeAnythingIsSent) {
    UseProtocol(871); // Where no request carries the file or its path.
    smart_ptr<I_Location> const none;
    std::vector<std::function<void()>> const calls{
        [&] { db->Dump(none); },
        [&] { db->CloneDB(none, true); },
        [&] { db->LoadDump(none, File("target")); },
        [&] { db->LoadDump(1, File("dump"), none); },
        [&] { table->LoadDump(none); },
        [&] { table->Export(1, none); },
        [&] { table->Import(1, none); },
        [&] { table->Import(1, 2, none); },
    };
    for (auto const& call : calls)
        EXPECT_EQ(ErrorOf(call), kErrorBadArgument);
}

TEST_F(Maintenance, AFailedTransferThrowsEvenWhenTheServerAccepts) {
    // The client finds the file missing after its request is out, so it sends kRefused where the
    // first chunk would go. The server then ends the call as a success, and the client must still
    // throw its own file error.
    server.ExpectAny(0xB0218492);
    server.Expect(0, kRefused).Answer(kAccepted).Reply();
    EXPECT_THROW(table->LoadDump(File("missing")), xOSFileError);

    // Here the server refuses to send the file. The client accepts that, gets an ordinary reply
    // and must throw all the same.
    server.ExpectAny(0xF7009DF9).Answer(kRefused);
    server.Expect(0, kAccepted).Reply();
    EXPECT_THROW(db->Dump(File("dump")), xOSFileError);

    // When the closing reply is itself an error, that error is thrown in place of the file error.
    // The exchange was completed, so the connection stays open.
    server.ExpectAny(0xF7009DF9).Answer(kRefused);
    server.Expect(0, kAccepted).Fail(0x51000, "not open");
    EXPECT_EQ(ErrorOf<xConnectionError>([&] { db->Dump(File("dump")); }), 0x51000U);
    EXPECT_TRUE(connection->get_IsConnected());
}

/// Moves a file of three chunks with a server of each protocol.
class FileMoves : public Maintenance, public testing::WithParamInterface<std::uint16_t> {
protected:
    FileMoves() {
        UseProtocol(GetParam());
        // Gives 204877 bytes: two full chunks and one of 77. The pattern repeats every 251 bytes,
        // which does not divide the chunk size, so the chunks begin with the values 0, 243 and 235
        // and a swapped or repeated one shows.
        for (std::size_t i = 0; i < 2 * kChunkSize + 77; ++i)
            content += static_cast<char>(i % 251);
        folder.Write("in", content);
    }

    // A chunk is its size, the number of bytes still to come after it, and its bytes. At offset 0
    // that is 102400 and 102477; the last chunk has 77 and 0, because substr stops at the end.
    Params Chunk(std::size_t offset) const {
        std::string const bytes = content.substr(offset, kChunkSize);
        return U32(bytes.size()) + U64(content.size() - offset - bytes.size()) + Raw(bytes);
    }

    // Below 850 the content is part of the request. Callers place it themselves, since its
    // position among the parameters differs between the calls.
    Params InlineIfOld() const { return GetParam() < 850 ? Inline(content) : Params{}; }
    Params PathIfNew() const { return GetParam() >= 872 ? Str(folder.Path("in")) : Params{}; }

    void ExpectDownload(std::uint64_t id, std::uint32_t code, Params const& request, Params const& reply = {}) {
        if (GetParam() < 850) {
            server.Expect(id, code, request).Reply(Inline(content) + reply);
            return;
        }
        // From 871 on the server first accepts the request and waits for the client to accept in
        // turn; 850 and 870 send the first chunk at once. After that each kAccepted brings the
        // next chunk, and the last one brings the reply.
        if (GetParam() >= 871) {
            server.Expect(id, code, request).Answer(kAccepted);
            server.Expect(0, kAccepted).Answer(kChunk, Chunk(0));
        } else {
            server.Expect(id, code, request).Answer(kChunk, Chunk(0));
        }
        server.Expect(0, kAccepted).Answer(kChunk, Chunk(kChunkSize));
        server.Expect(0, kAccepted).Answer(kChunk, Chunk(2 * kChunkSize));
        server.Expect(0, kAccepted).Reply(reply);
    }

    void ExpectUpload(std::uint64_t id, std::uint32_t code, Params const& request, Params const& reply = {},
                      bool hasInlineForm = true) {
        // Without an inline form the chunks are used even at 849. Otherwise the old request
        // already holds the content, and the reply follows directly.
        if (GetParam() < 850 && hasInlineForm) {
            server.Expect(id, code, request).Reply(reply);
            return;
        }
        server.Expect(id, code, request + PathIfNew());
        if (GetParam() >= 871)
            server.Expect(0, kAccepted).Answer(kAccepted);
        server.Expect(0, kChunk, Chunk(0)).Answer(kAccepted);
        server.Expect(0, kChunk, Chunk(kChunkSize)).Answer(kAccepted);
        // The last chunk is answered twice: it is accepted like the others, and then the reply to
        // the whole call follows.
        server.Expect(0, kChunk, Chunk(2 * kChunkSize)).Answer(kAccepted).Reply(reply);
    }

    std::string content;
};

TEST_P(FileMoves, DumpAndExport) {
    Params const options = U8(1) + I16(3) + Flag(true) + I16(4) + Str("UTF-8");
    ExpectDownload(kDatabaseID, 0xF7009DF9, options);
    db->Dump(File("database"), 1, EDumpData{3}, true, OS_Type{4}, "UTF-8");
    ExpectDownload(kTableID, 0x4D852E8A, options);
    table->Dump(File("table"), 1, EDumpData{3}, true, OS_Type{4}, "UTF-8");
    // The count of 12 is the reply's own value. It comes after the file, whether that was inline
    // or in chunks.
    ExpectDownload(kTableID, 0xCB8C3922, U32(5) + U32(0), U32(12));
    EXPECT_EQ(table->Export(5, File("export")), 12U);

    for (char const* name : {"database", "table", "export"})
        EXPECT_TRUE(folder.Read(name) == content) << name;
}

TEST_P(FileMoves, LoadDump) {
    auto const target = make_smart<Location>("copy");
    ExpectUpload(kDatabaseID, 0xE6C574B5, InlineIfOld() + Str("copy") + U8(1) + Str("UTF-8"));
    db->LoadDump(File("in"), target, 1, "UTF-8");
    // The number stands before the inline content, and the leading true flag says that a result
    // follows, whose last value is the failed count.
    ExpectUpload(kDatabaseID, 0xCAC15456, U32(2) + InlineIfOld() + Str("copy") + U8(1) + Str(""),
                 Flag(true) + U16(0) + U32(8) + U32(9));
    EXPECT_EQ(db->LoadDump(2, File("in"), target, 1)->get_FailedCount(), 9U);
    ExpectUpload(kTableID, 0xB0218492, InlineIfOld() + U8(1) + Str("UTF-8"));
    table->LoadDump(File("in"), 1, "UTF-8");
}

TEST_P(FileMoves, ImportSetsTheRecordCount) {
    // The table starts with no records, so LastRecord can only fetch because the 12 from the reply
    // became its record count.
    ExpectUpload(kTableID, 0x9F589489, U32(5) + InlineIfOld() + U32(0) + U32(6), U32(12));
    EXPECT_EQ(table->Import(5, File("in"), nullptr, 6), 12U);
    ExpectFetch('l', 1, Person(12));
    EXPECT_TRUE(table->LastRecord());

    Params const request = U16(2) + U32(5) + U32(0) + U32(6);
    // A false flag brings no result and no count. The table then counts as empty, and LastRecord
    // gives false with no fetch in the script.
    ExpectUpload(kTableID, 0xD9FBFE73, request, Flag(false), false);
    EXPECT_FALSE(table->Import(2, 5, File("in"), nullptr, 6));
    EXPECT_FALSE(table->LastRecord());

    ExpectUpload(kTableID, 0xD9FBFE73, request, Flag(true) + U16(0) + U32(20), false);
    EXPECT_EQ(table->Import(2, 5, File("in"), nullptr, 6)->get_AsULong(), 20U);
    ExpectFetch('l', 1, Person(20));
    EXPECT_TRUE(table->LastRecord());
}

// Takes both sides of each limit: 849 is inline, 850 and 870 use plain chunks, 871 adds the
// exchange before the first chunk, and 872 and 886 also send the path.
INSTANTIATE_TEST_SUITE_P(Protocols, FileMoves, testing::Values(849, 850, 870, 871, 872, 886));

} // namespace
