/*
 * Moves files between a scratch folder and a scripted peer, either inside a request or reply or as
 * a run of chunk packets, and compares both the packets and the files. A test first lays down what
 * the peer expects and answers, then calls the client, since the client blocks until the script
 * replies. The movers come in two forms: the plain one starts with the chunks, the `_367` one
 * exchanges a status first. After a transfer, `IsInStep` makes one more round trip on the same
 * connection, so a packet too many or too few shows up there.
 */
#include "core/wire/file_transfer.h"

#include "core/wire/packet.h"
#include "tests/support/connected_test.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tls.h"

#include <random>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace zem;
using namespace peer;
using Mover = decltype(SendFile);

constexpr std::size_t kChunk = 102400;
// These sizes make 1, 1, 1, 2 and 3 chunks: nothing, a single byte, an exactly full chunk, one
// byte over, and two full chunks with a tail of 5000.
constexpr std::size_t kSizes[] = {0, 1, kChunk, kChunk + 1, 2 * kChunk + 5000};
constexpr std::uint32_t kOperation = 0x1234;

// The size is the seed, so two calls with the same size give the same bytes. The tests rely on
// this when they compute the expected content anew instead of keeping it.
std::string Content(std::size_t size) {
    std::string bytes(size, 0);
    std::generate(bytes.begin(), bytes.end(), std::mt19937(size));
    return bytes;
}

Params Inline(std::string const& content) { return One(U64(content.size()) + Raw(content)); }

std::vector<Params> Chunks(std::string_view content) {
    std::vector<Params> chunks;
    // The body runs once even for empty content, because an empty file still travels as one chunk
    // with both numbers 0.
    do {
        std::string_view const bytes = content.substr(0, kChunk);
        content.remove_prefix(bytes.size());
        // The chunk's own size comes first, then the bytes still to follow it; the prefix is
        // already removed here. Content of 102401 bytes gives 102400 with 1 to follow, then 1 with
        // 0 to follow.
        chunks.push_back(U32(bytes.size()) + U64(content.size()) + (bytes.empty() ? Params() : Raw(bytes)));
    } while (!content.empty());
    return chunks;
}

class FileTransfer : public ConnectedTest {
protected:
    using ConnectedTest::ConnectedTest;

    ScriptedPeer::Expectation Status(std::uint32_t code) { return server.Expect(0, code); }

    void SendRequest(std::string const& inlineFile = {}) {
        auto const output = connection->get_OStream();
        PacketSnd request(*output, 1, kOperation, *connection);
        if (!inlineFile.empty())
            PutFile(request, make_smart<Location>(inlineFile));
        request.Send();
    }

    void GetInline(Params const& parameters, std::string const& path) {
        // The reply is scripted before the request goes out. `GetFile` then takes the file from
        // the parameters of the reply already received.
        server.ExpectAny(kOperation).Reply(parameters);
        SendRequest();
        auto const input = connection->get_IStream();
        PacketRcv reply(*input, *connection);
        reply.Recieve();
        GetFile(reply, make_smart<Location>(path));
    }

    /// Sends the operation's request and runs the mover.
    bool Move(Mover& mover, std::string const& path, bool uncompressed = false) {
        SendRequest();
        auto const output = connection->get_OStream();
        auto const input = connection->get_IStream();
        return mover(make_smart<Location>(path), *output, *input, connection->get_Compressor(),
                     connection->get_Is64bitConnection(), uncompressed);
    }

    /// Whether the peer's script is over, and nothing of the transfer is left to be taken for the next reply.
    bool IsInStep() {
        // If a packet of the transfer were still unread, it would be taken for this reply and the
        // number would differ.
        server.ExpectAny(kOperation).Reply(U32(0xD09E));
        SendRequest();
        auto const input = connection->get_IStream();
        PacketRcv reply(*input, *connection);
        reply.Recieve();
        return reply.get_ULongParam() == 0xD09E && server.AwaitScript();
    }

    // An invalidated stream refuses the request on the client's side, so the script needs no
    // expectation for it.
    bool IsInvalid() {
        return ErrorOf<xStreamError>([&] { SendRequest(); }) == 0x6050B;
    }

    // Declared ahead of the paths and files below, whose initializers use it.
    test::ScratchFolder folder;
    std::string const target = folder.Path("target");
    std::string const unmakable = folder.Path("absent/target");
    std::vector<Params> const twoChunks = Chunks(Content(kChunk + 1));
    // The same bytes as in `twoChunks`, so uploading this file must produce exactly those packets.
    std::string const source = folder.Write("source", Content(kChunk + 1));
};

/// With narrow and wide ids, with plain and compressed packets, without and with TLS.
class FileTransferForms : public FileTransfer, public testing::WithParamInterface<std::tuple<bool, bool, bool>> {
protected:
    FileTransferForms() : FileTransfer(std::apply(OptionsFor, GetParam())) {}
    // The trust store is set for the whole process, so it is emptied again for the tests that
    // follow.
    ~FileTransferForms() override { yclient::SetTrustStore({}); }

    // Static, because it runs before the base class is constructed. The folder and the authority
    // are made once and shared by all combinations, but the trust store is set on each call, since
    // the destructor empties it.
    static Options OptionsFor(bool wideIDs, bool compresses, bool secure) {
        static test::ScratchFolder const trusted;
        static Authority const authority;
        yclient::SetTrustStore(trusted.Write("authority.pem", authority.Pem()));
        return {.wideIDs = wideIDs, .compresses = compresses, .secure = secure ? authority.Serve() : nullptr};
    }
};

INSTANTIATE_TEST_SUITE_P(, FileTransferForms, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

TEST_P(FileTransferForms, InlineFilesGoBothWays) {
    for (std::size_t const size : kSizes) {
        // These 13 bytes are longer than the first two contents, so a target that was not
        // truncated would keep some of them.
        folder.Write("target", "an older file");
        GetInline(Inline(Content(size)), target);
        EXPECT_TRUE(folder.Read("target") == Content(size)) << size;

        server.Expect(1, kOperation, Inline(Content(size)));
        SendRequest(target);
        ASSERT_TRUE(IsInStep());
    }
}

TEST_P(FileTransferForms, ChunksGoUp) {
    bool const compress = std::get<1>(GetParam());
    for (bool const withStatus : {false, true})
        for (std::size_t const size : kSizes) {
            server.ExpectAny(kOperation);
            if (withStatus)
                Status(79).InVersion(768).Reply();
            for (Params const& chunk : Chunks(Content(size)))
                server.Expect(0, 15, chunk).InVersion(768).Reply().Then([=](peer::Packet const& packet) {
                    // Small packets stay plain even on a compressing connection: the one-byte tail
                    // of a file of `kChunk + 1` does, the tail of 5000 bytes does not.
                    EXPECT_EQ(packet.wasCompressed, compress && packet.params.size() > 1024);
                });
            EXPECT_TRUE(Move(withStatus ? SendFile_367 : SendFile, folder.Write("source", Content(size)), !compress));
            ASSERT_TRUE(IsInStep());
        }
}

TEST_P(FileTransferForms, ChunksComeDown) {
    for (bool const withStatus : {false, true})
        for (std::size_t const size : kSizes) {
            std::vector<Params> const chunks = Chunks(Content(size));
            // The plain form gets its first chunk as the answer to the request itself; the other
            // gets a bare 79 and asks for the first chunk with its own status.
            server.ExpectAny(kOperation).Answer(withStatus ? 79 : 15, withStatus ? Params() : chunks[0]);
            // Each status from the client brings one more chunk, so the plain form starts at 1,
            // its chunk 0 having gone out already.
            for (std::size_t next = withStatus ? 0 : 1; next < chunks.size(); ++next)
                Status(79).InVersion(768).Answer(15, chunks[next]);
            // The last chunk is acknowledged too, and nothing answers that.
            Status(79);

            folder.Write("target", "an older file");
            EXPECT_TRUE(Move(withStatus ? ReceiveFile_367 : ReceiveFile, target));
            EXPECT_TRUE(folder.Read("target") == Content(size)) << size;
            ASSERT_TRUE(IsInStep());
        }
}

TEST_F(FileTransfer, AnInlineLengthBeyondTheLimitStandsForAnEmptyFile) {
    // The file is given its length without any content being written. The refusal comes before the
    // request leaves, which is why the script expects nothing.
    std::filesystem::resize_file(source, 0xFFFFFFFF);
    EXPECT_THROW(SendRequest(source), xOSFileError);

    folder.Write("target", "kept");
    // Three bytes are announced and two are there. The length is checked before the target is
    // touched, so the old content stays.
    EXPECT_EQ(ErrorOf([&] { GetInline(U64(3) + Raw("ab"), target); }), 0x82515U);
    EXPECT_EQ(folder.Read("target"), "kept");
    // The middle length has 2 in its lower 32 bits, so cutting it to 32 bits would ask for two
    // bytes instead of making an empty file.
    for (std::uint64_t const length : {0xFFFFFFFFULL, 0x100000002ULL, ~0ULL}) {
        folder.Write("target", "an older file");
        EXPECT_EQ(ErrorOf([&] { GetInline(U64(length), target); }), 0U) << length;
        EXPECT_EQ(folder.Read("target"), "");
        ASSERT_TRUE(IsInStep());
    }
}

TEST_F(FileTransfer, AnUploadStopsAtTheServersRefusal) {
    server.ExpectAny(kOperation);
    // The first chunk announces one byte more, but after the 69 the client must not send it.
    server.Expect(0, 15, twoChunks[0]).Answer(69);
    EXPECT_FALSE(Move(SendFile, source));
    ASSERT_TRUE(IsInStep());

    server.ExpectAny(kOperation);
    Status(79).Answer(87);
    EXPECT_FALSE(Move(SendFile_367, source));
    ASSERT_TRUE(IsInStep());

    server.ExpectAny(kOperation);
    Status(79).Reply();
    server.Expect(0, 15, twoChunks[0]).Answer(87);
    EXPECT_FALSE(Move(SendFile_367, source));
    EXPECT_TRUE(IsInStep());
}

TEST_F(FileTransfer, AnUploadTellsTheServerOfAFileThatIsMissingOrShrinks) {
    server.ExpectAny(kOperation);
    // With a status exchange the client can report the failure: it sends 87 where 79 would stand,
    // and still takes the reply.
    Status(87).Reply();
    EXPECT_FALSE(Move(SendFile_367, folder.Path("absent")));
    ASSERT_TRUE(IsInStep());

    server.ExpectAny(kOperation);
    // The file loses its last byte while the client waits for this reply. The first chunk still
    // announces one byte to follow, so the size was taken earlier, and the 87 comes in place of
    // the second chunk.
    Status(79).Then([&](peer::Packet const&) { std::filesystem::resize_file(source, kChunk); }).Reply();
    server.Expect(0, 15, twoChunks[0]).Reply();
    Status(87).Reply();
    EXPECT_FALSE(Move(SendFile_367, source));
    EXPECT_TRUE(IsInStep());
}

TEST_F(FileTransfer, AnOlderUploadThatCannotGoOnInvalidatesTheStream) {
    server.ExpectAny(kOperation);
    // This form has no status with which to tell the server, so the error is thrown and the
    // connection cannot be used further.
    EXPECT_EQ(ErrorOf<xOSFileError>([&] { Move(SendFile, folder.Path("absent")); }), 0x59503U);
    EXPECT_TRUE(IsInvalid());
}

TEST_F(FileTransfer, ADownloadStopsAtTheServersRefusal) {
    server.ExpectAny(kOperation).Answer(87);
    // The client confirms the refusal with 79 and makes no target file.
    Status(79);
    EXPECT_FALSE(Move(ReceiveFile_367, target));
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(IsInStep());

    server.ExpectAny(kOperation).Reply();
    Status(79).Answer(15, twoChunks[0]);
    Status(79).Answer(87);
    // A refusal in the middle is confirmed with 87 instead, and the chunk already written stays in
    // the target.
    Status(87);
    EXPECT_FALSE(Move(ReceiveFile_367, target));
    EXPECT_EQ(folder.Read("target").size(), kChunk);
    EXPECT_TRUE(IsInStep());
}

TEST_F(FileTransfer, ADownloadTellsTheServerOfAFileThatCannotBeMadeOrWritten) {
    // The first path cannot be created, while `/dev/full` opens but fails every write for lack of
    // space.
    for (std::string const& path : {unmakable, std::string("/dev/full")}) {
        server.ExpectAny(kOperation).Answer(15, twoChunks[0]);
        Status(69);
        EXPECT_THROW(Move(ReceiveFile, path), xOSFileError);
        ASSERT_TRUE(IsInStep());
    }

    server.ExpectAny(kOperation).Reply();
    Status(87);
    EXPECT_THROW(Move(ReceiveFile_367, unmakable), xOSFileError);
    ASSERT_TRUE(IsInStep());

    server.ExpectAny(kOperation).Reply();
    Status(79).Answer(15, twoChunks[0]);
    Status(87);
    // A failed write gives false here, whereas the target that could not be made threw.
    EXPECT_FALSE(Move(ReceiveFile_367, "/dev/full"));
    EXPECT_TRUE(IsInStep());
}

TEST_F(FileTransfer, ADownloadWhoseFileFailsToCloseIsRefused) {
    // The only way to make a local close fail is to close the descriptor behind the library's back.
    auto const closeTarget = [&](peer::Packet const&) {
        std::error_code ignored;
        for (auto const& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            if (std::filesystem::equivalent(entry, target, ignored))
                syscall(SYS_close, std::stoi(entry.path().filename())); // Unseen by the thread sanitizer.
    };
    server.ExpectAny(kOperation).Reply();
    // The client sends its status with the target already open, and the script closes it before
    // answering. The chunk is empty, so there is no write that could fail ahead of the close.
    Status(79).Then(closeTarget).Answer(15, Chunks("")[0]);
    Status(87);
    EXPECT_FALSE(Move(ReceiveFile_367, target));
    EXPECT_TRUE(IsInStep());
}

TEST_F(FileTransfer, AChunkLongerThanItsPacketOrTheLimitInvalidatesTheStream) {
    // One chunk claims 3 bytes and holds 2; the other is complete but one byte over the limit.
    for (Params const& chunk : {U32(3) + U64(0) + Raw("ab"), U32(kChunk + 1) + U64(0) + Raw(Content(kChunk + 1))})
        for (bool const withStatus : {false, true}) {
            if (withStatus) {
                server.ExpectAny(kOperation).Reply();
                Status(79).Answer(15, chunk);
            } else {
                server.ExpectAny(kOperation).Answer(15, chunk);
            }
            EXPECT_EQ(ErrorOf([&] { Move(withStatus ? ReceiveFile_367 : ReceiveFile, target); }), 0x82515U);
            EXPECT_TRUE(IsInvalid());
            ASSERT_TRUE(server.AwaitScript());
            // The stream is invalid by now, so the next round needs a new connection.
            connection->Close(false);
            connection->Open();
        }
}

TEST_F(FileTransfer, AFileGoesIntoAServersFolderUnderItsName) {
    auto const file = make_smart<Location>(String(folder.Write("Büro", "abc")).toUTF16());
    auto const send = [&] { connection->SendFileToServer(file, YServerLocation{2}); };
    auto const request = [&] { return server.Expect(server.ConnectionID(), 22, U32(2) + Str("Büro")); };

    // No file and an absent file are refused before any request is sent, with different codes.
    EXPECT_EQ(ErrorOf<xOSFileError>([&] { connection->SendFileToServer(nullptr, {}); }), 0x59502U);
    EXPECT_EQ(ErrorOf<xOSFileError>([&] { connection->SendFileToServer(make_smart<Location>(target), {}); }), 0x59503U);
    UseProtocol(883);
    EXPECT_EQ(ErrorOf<xFeatureError>(send), 0x0A000U);
    UseProtocol(884);
    request().Fail(7, "no such folder");
    EXPECT_EQ(ErrorOf(send), 7U);

    struct Case {
        std::uint32_t chunkAnswer, lastReply, error;
    };
    // A refused chunk followed by a good final reply gives the client's own 0x59000. If the final
    // reply is an error, its code 8 is reported, whether the chunk was accepted or not.
    for (auto const [chunkAnswer, lastReply, error] : {Case{79, 79, 0}, {87, 79, 0x59000}, {87, 69, 8}, {79, 69, 8}}) {
        request().Reply();
        Status(79).Reply();
        // Two answers follow the chunk: one for the chunk itself and one that closes the whole
        // request.
        server.Expect(0, 15, Chunks("abc")[0]).Answer(chunkAnswer).Answer(lastReply, Error(8, "not stored"));
        EXPECT_EQ(ErrorOf(send), error);
        ASSERT_TRUE(IsInStep());
    }
}

} // namespace
