/*
 * Holds ZipCompressor against zlib: its output has to be a stream that zlib reads, and at the same
 * level the very bytes that zlib makes. Compress and Decompress are the loops of a caller, who
 * begins a session and then either draws pieces until get_IsComplete, or fills the input window
 * and hands over what was put there. Decompressed bytes land in the buffer given to
 * BeginDecompress, which has to last as long as the session uses it. Beginning again starts a
 * fresh session on the same object.
 */
#include "tests/support/thrown.h"

#include <yshared/compressor.h>
#include <yshared/exceptions.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

using namespace zem;
using Bytes = std::vector<unsigned char>;

// The fixed seed gives the same bytes in each run. They hardly compress, so the packed form is
// about as long as the plain one and fills several pieces.
Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    std::generate(bytes.begin(), bytes.end(), std::mt19937(1));
    return bytes;
}

Bytes Compress(I_Compressor& compressor, Bytes const& plain) {
    Bytes packed;
    compressor.BeginCompress(plain);
    // One piece is drawn before the first test for the end, since even empty input makes a stream,
    // with a header and a checksum.
    do {
        auto const piece = compressor.NextCompressedPiece();
        packed.insert(packed.end(), piece.begin(), piece.end());
    } while (!compressor.get_IsComplete());
    return packed;
}

// Here room is the size of the output buffer, and the result is cut to what was really produced.
Bytes Decompress(I_Compressor& compressor, Bytes const& packed, std::size_t room) {
    Bytes plain(room);
    std::size_t produced = 0;
    compressor.BeginDecompress(plain);
    for (std::size_t done = 0; done < packed.size();) {
        auto const window = compressor.get_InputWindow();
        // The last piece is usually shorter than the window. Empty input never enters the loop, so
        // the division into pieces needs no special case.
        std::size_t const size = std::min(window.size(), packed.size() - done);
        std::copy_n(&packed[done], size, window.begin());
        produced += compressor.DecompressPiece(size, {});
        done += size;
    }
    plain.resize(produced);
    return plain;
}

TEST(ZipCompressor, MakesAndReadsOneZlibStreamWithinItsBounds) {
    // With pieces of one byte, each boundary in the stream is also a boundary between two calls.
    for (unsigned int const pieceSize : {1U, 32768U})
        for (Bytes const& plain : {Bytes(), Noise(1), Noise(100'000), Bytes(3'000'000)}) {
            SCOPED_TRACE(testing::Message() << plain.size() << " bytes in pieces of " << pieceSize);
            auto const compressor = make_smart<ZipCompressor>(9, pieceSize);
            Bytes const packed = Compress(*compressor, plain);
            // A caller may size its buffers by these bounds. The three million zeros are the hard
            // case for the second one, as they shrink about a thousandfold.
            EXPECT_LE(packed.size(), compressor->get_CompressedBound(plain.size()));
            EXPECT_GE(compressor->get_PlainBound(packed.size()), plain.size());

            // The spare byte gives zlib a real buffer even for empty input, and would let a stream
            // that is one byte too long show itself in the size.
            Bytes byZlib(plain.size() + 1);
            uLongf size = byZlib.size();
            ASSERT_EQ(uncompress(byZlib.data(), &size, packed.data(), packed.size()), Z_OK);
            byZlib.resize(size);
            EXPECT_TRUE(byZlib == plain);

            EXPECT_TRUE(Decompress(*compressor, packed, plain.size()) == plain);
            EXPECT_TRUE(compressor->get_IsComplete());
        }
}

TEST(ZipCompressor, RefusesWhatIsNotExactlyOneSoundStream) {
    for (unsigned int const pieceSize : {1U, 32768U}) {
        auto const compressor = make_smart<ZipCompressor>(9, pieceSize);
        auto const failure = [&](Bytes const& packed, std::size_t room) {
            return test::ErrorOf<xConnectionError>([&] { Decompress(*compressor, packed, room); });
        };
        Bytes const sound = Compress(*compressor, Noise(500));
        Bytes wrongChecksum = sound;
        // A zlib stream ends with its checksum, so all the data still unpacks and only the last
        // check can fail.
        wrongChecksum.back() ^= 1;
        Bytes withExtra = sound;
        withExtra.push_back(0);

        EXPECT_EQ(failure(Noise(50), 500), 0x82515U);
        EXPECT_EQ(failure(wrongChecksum, 500), 0x82515U);
        EXPECT_EQ(failure(withExtra, 500), 0x82515U);
        // The stream is sound, but its 500 bytes do not fit into 499.
        EXPECT_EQ(failure(sound, 499), 0x82515U);

        // A stream cut short does not throw, because more input could still follow. The caller has
        // to ask get_IsComplete after the last piece.
        Decompress(*compressor, Bytes(sound.begin(), sound.end() - 1), 500);
        EXPECT_FALSE(compressor->get_IsComplete());
    }
}

// The input goes in by steps, so that the caller can stop between two; the stream is zlib's of the whole.
TEST(ZipCompressor, TakesLongInputInBoundedStepsAndMakesTheSameStream) {
    Bytes plain = Noise(200'000);
    plain.resize(3'000'000, 'x'); // Pieces of output that take in far more than they give.
    auto const compressor = make_smart<ZipCompressor>(9, 32768);
    compressor->BeginCompress(plain);
    int calls = 0;
    for (; !compressor->get_IsComplete(); ++calls)
        compressor->NextCompressedPiece();
    // At least 45 calls. The output alone, a little over 200,000 bytes, would fill only 7 pieces,
    // so it is the limit on input for each call that makes them so many.
    EXPECT_GE(calls, 3'000'000 / (64 * 1024));
    compressor->EndSession();

    Bytes whole(compressBound(plain.size()));
    uLongf size = whole.size();
    ASSERT_EQ(compress2(whole.data(), &size, plain.data(), plain.size(), 9), Z_OK);
    whole.resize(size);
    EXPECT_EQ(Compress(*compressor, plain), whole);
}

// One piece of input may expand a thousandfold: the output comes in bounded steps, and the caller can stop between
// two, with no more than a step written.
TEST(ZipCompressor, GivesALargeExpansionInBoundedSteps) {
    constexpr std::size_t kPlain = std::size_t{16} << 20;
    auto const compressor = make_smart<ZipCompressor>(9, 32768);
    Bytes const packed = Compress(*compressor, Bytes(kPlain));
    ASSERT_LE(packed.size(), 32768U); // One piece.
    Bytes room(kPlain);
    auto const begin = [&] {
        // The plain bytes are all 0, so 0xFF marks what has not been written.
        std::fill(room.begin(), room.end(), 0xFF);
        compressor->BeginDecompress(room);
        std::ranges::copy(packed, compressor->get_InputWindow().begin());
    };

    begin();
    int steps = 0;
    EXPECT_EQ(compressor->DecompressPiece(packed.size(), [&] { ++steps; }), kPlain);
    EXPECT_TRUE(compressor->get_IsComplete());
    // The callback runs between two steps and not after the last one, hence one less than the
    // number of steps.
    EXPECT_EQ(steps, kPlain / kDecompressionStep - 1);

    begin();
    struct Stop {};
    // The exception of the callback passes through after the first step: the last byte of that
    // step is written and the next byte is untouched.
    EXPECT_THROW(compressor->DecompressPiece(packed.size(), [] { throw Stop(); }), Stop);
    EXPECT_EQ(room[kDecompressionStep - 1], 0);
    EXPECT_EQ(room[kDecompressionStep], 0xFF);
    // Ends the abandoned session while its output buffer still exists, since room is destroyed
    // before the compressor.
    compressor->EndSession();
}

TEST(ZipCompressor, ASessionOwesNothingToTheOneBefore) {
    // With pieces of 16 bytes, the 100 bytes of noise need several calls, so a single one leaves
    // the session unfinished.
    auto const compressor = make_smart<ZipCompressor>(9, 16);
    Bytes const plain = Noise(100);
    Bytes const first = Compress(*compressor, plain);
    compressor->EndSession();

    compressor->BeginCompress(plain);
    EXPECT_FALSE(compressor->NextCompressedPiece().empty());
    compressor->EndSession(); // Given up halfway.

    EXPECT_EQ(Decompress(*compressor, first, plain.size()), plain);
    compressor->EndSession();
    EXPECT_EQ(Compress(*compressor, plain), first);
}

TEST(ZipCompressor, ACloneHasASessionOfItsOwn) {
    auto const original = make_smart<ZipCompressor>(9, 32768);
    Bytes const plain = Noise(100);
    original->BeginCompress(plain);
    auto const clone = original->Clone();
    Bytes const byClone = Compress(*clone, plain);
    // The whole stream fits into one piece, so the first piece of the original has to equal all
    // that the clone made in between.
    EXPECT_TRUE(std::ranges::equal(original->NextCompressedPiece(), byClone));
}

} // namespace
