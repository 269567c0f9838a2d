/*
 * Encodes small generated pictures as JPEG and TIFF, decodes them again and compares the outcome
 * with what went in. `Flag` makes the reference picture, `Read` decodes, and `ExpectFlag` joins
 * the two for the round trips. Damaged bytes are expected to give a null picture, whereas a
 * picture over the size bound is expected to throw `xInsufficientError`. That bound outlives a
 * test, so the one that lowers it has to set it back.
 */
#include <yshared/exceptions.h>
#include <yshared/picture.h>

#include <gtest/gtest.h>

namespace zem {
namespace {

using Bytes = std::vector<unsigned char>;

/// Red at the top left, green at the top right and blue below, so that a flip or a swap of colours shows.
Picture Flag(unsigned int width = 48, unsigned int height = 80) {
    Picture picture{width, height, Bytes(3UL * width * height)};
    // One of a pixel's three bytes becomes 255: offset 2 from row 32 down, otherwise offset 1 from
    // column 16 on, otherwise offset 0. With a width of 48, pixel 40 is in row 0 and column 40, so
    // byte 121 is set, which is green.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        picture.pixels[3 * i + (i / width >= 32 ? 2 : i % width >= 16)] = 255;
    return picture;
}

std::unique_ptr<Picture> Read(Bytes const& bytes) { return ConvertAny2Pict(bytes.data(), bytes.size()); }

void ExpectFlag(Bytes const& bytes) {
    auto const picture = Read(bytes);
    Picture const flag = Flag();
    // A failed `ASSERT_` returns from this helper, so a null picture is not dereferenced below.
    // The caller carries on.
    ASSERT_TRUE(picture);
    ASSERT_EQ(std::tuple(picture->width, picture->height, picture->pixels.size()),
              std::tuple(48U, 80U, flag.pixels.size()));
    // One pixel from each colour: column 8 of row 8, column 40 of row 8 and column 8 of row 75.
    // They keep eight or more pixels from the colour borders, where JPEG blurs, and the tolerance
    // of 8 absorbs the rest of its loss.
    for (std::size_t const pixel : {8 * 48 + 8, 8 * 48 + 40, 75 * 48 + 8})
        for (std::size_t i = 3 * pixel; i < 3 * pixel + 3; ++i)
            EXPECT_NEAR(picture->pixels[i], flag.pixels[i], 8) << i;
}

// Overwrites bytes in place at `offset`, counted from the first byte of the marker's first
// occurrence. The length stays the same, so the patch has to fit in what follows.
void Patch(Bytes& bytes, Bytes const& marker, std::size_t offset, Bytes const& patch) {
    auto const found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(found, bytes.end());
    std::copy(patch.begin(), patch.end(), found + offset);
}

TEST(Picture, ReadsBackFromJpegAndTiff) {
    Bytes const jpeg = ConvertPICT2JPEG(Flag(), 95);
    EXPECT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 2), (Bytes{0xFF, 0xD8}));
    EXPECT_EQ(Bytes(jpeg.end() - 2, jpeg.end()), (Bytes{0xFF, 0xD9}));
    EXPECT_LT(ConvertPICT2JPEG(Flag(), 5).size(), jpeg.size());
    ExpectFlag(jpeg);

    Bytes const tiff = ConvertPICT2TIFF(Flag());
    EXPECT_EQ(Bytes(tiff.begin(), tiff.begin() + 3), (Bytes{'I', 'I', 42}));
    ExpectFlag(tiff);
}

TEST(Picture, KeepsEveryPixelOfALargeOneInTiffAndItsSizeInJpeg) {
    Picture noise = Flag(301, 203);
    // The fixed seed gives the same noise on each run, and the unsigned arithmetic may wrap. A
    // width of 301 leaves JPEG a partly filled block at the end of a row.
    unsigned int state = 1;
    for (unsigned char& colour : noise.pixels)
        colour = (state = state * 1103515245 + 12345) >> 16;
    auto const fromTiff = Read(ConvertPICT2TIFF(noise));
    auto const fromJpeg = Read(ConvertPICT2JPEG(noise));
    ASSERT_TRUE(fromTiff && fromJpeg);
    EXPECT_TRUE(fromTiff->pixels == noise.pixels);
    EXPECT_EQ(fromJpeg->pixels.size(), noise.pixels.size());
}

// A source row is 55 pixels or 165 bytes, of which 48 pixels or 144 bytes belong to the picture.
// Were the other 21 not skipped, later rows would start too early and the colours would shift.
TEST(Picture, SkipsThePaddingOfAPixelMap) { ExpectFlag(ConvertPixMap2JPEG(Flag(55).pixels.data(), 48, 80, 3 * 55)); }

TEST(Picture, GivesNoBytesForWhatIsNoPicture) {
    Picture cut = Flag();
    cut.pixels.pop_back();
    for (Picture const& picture : {Picture(), cut})
        EXPECT_TRUE(ConvertPICT2JPEG(picture).empty() && ConvertPICT2TIFF(picture).empty());
    // JPEG keeps a width in 16 bits, so 70000 cannot be written.
    EXPECT_TRUE(ConvertPICT2JPEG(Flag(70000, 1)).empty());
    // No width, a negative height, a row of 5 bytes where two pixels need 6, and a negative row
    // length.
    for (auto const& [width, height, row] : {std::tuple(0, 1, 3), {1, -1, 3}, {2, 1, 5}, {1, 2, -3}})
        EXPECT_TRUE(ConvertPixMap2JPEG(cut.pixels.data(), width, height, row).empty());
    EXPECT_TRUE(ConvertPixMap2JPEG(nullptr, 1, 1, 3).empty());
}

TEST(Picture, IsNullAndSilentForDamagedBytes) {
    Bytes jpeg = ConvertPICT2JPEG(Flag());
    Bytes tiff = ConvertPICT2TIFF(Flag());
    testing::internal::CaptureStderr();
    for (Bytes const& whole : {jpeg, tiff})
        for (std::size_t at = 0; at + 24 < whole.size(); ++at) {
            // A JPEG has to be refused at each length tried, a TIFF only when cut within its first
            // half.
            if (at < whole.size() / 2 || whole == jpeg) {
                EXPECT_FALSE(Read({whole.begin(), whole.begin() + at})) << at;
            }
            Bytes garbled = whole;
            garbled[at] ^= 0xFF;
            // A flipped byte may still leave a readable picture; then its buffer must match the
            // size it states.
            if (auto const picture = Read(garbled)) {
                EXPECT_EQ(picture->pixels.size(), 3UL * picture->width * picture->height);
            }
        }

    // Height and width start five bytes after the start of the frame marker; both become 0xFF00,
    // or 65280.
    Patch(jpeg, {0xFF, 0xC0}, 5, {0xFF, 0x00, 0xFF, 0x00});
    // The match is the directory entry for the width, tag 256. From its type on it is rewritten as
    // one 32-bit value, 0x7FFFFFFF.
    Patch(tiff, {0x00, 0x01, 3, 0, 1, 0, 0, 0}, 2, {4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_FALSE(Read(jpeg));
    EXPECT_FALSE(Read(tiff));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Picture, IsRefusedWhenItsPixelsPassTheBound) {
    Bytes const jpeg = ConvertPICT2JPEG(Flag());
    Bytes const tiff = ConvertPICT2TIFF(Flag());
    std::size_t const pixels = 48 * 80;
    // Each bound is one byte short of the need: 11519 for the JPEG at three bytes a pixel, 15359
    // for the TIFF at four.
    for (auto const& [bytes, most] : {std::pair(jpeg, 3 * pixels - 1), {tiff, 4 * pixels - 1}}) {
        SetMaxPictureSize(most);
        try {
            Read(bytes);
            ADD_FAILURE() << "not refused";
        } catch (xInsufficientError const& error) {
            EXPECT_EQ(error.get_ErrorCode(), kErrorPictureTooLarge);
            EXPECT_NE(std::string(error.what()).find("48 x 80 pixels"), std::string::npos) << error.what();
        }
    }
    // Without this, later tests would run under the last low bound.
    SetMaxPictureSize(kDefaultMaxPictureSize);
    EXPECT_TRUE(Read(jpeg) && Read(tiff));
}

/// A TIFF of one pixel in four planes of one 16-bit sample, whose tiles have 2^31 x 2^30 pixels: each of 2^62 bytes,
/// so that the four together are more than 64 bits can count.
Bytes TiffOfHugeTiles() {
    Bytes bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto const put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    constexpr std::uint32_t kShort = 3;
    constexpr std::uint32_t kLong = 4;
    struct {
        std::uint32_t tag, type, count, value;
    } const entries[] = {
        {256, kLong, 1, 1},        {257, kLong, 1, 1},  {258, kShort, 1, 16}, {259, kShort, 1, 1},
        {262, kShort, 1, 1},       {277, kShort, 1, 4}, {284, kShort, 1, 2},  {322, kLong, 1, 1U << 31},
        {323, kLong, 1, 1U << 30}, {324, kLong, 4, 0},  {325, kLong, 4, 0},
    };
    // The tiles' offsets and byte counts follow the directory, and then their bytes.
    auto const arrays = static_cast<std::uint32_t>(8 + 2 + 12 * std::size(entries) + 4);
    put(std::size(entries), 2);
    for (auto const& [tag, type, count, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        // Four 32-bit values do not fit in an entry's four bytes, so tags 324 and 325 hold
        // positions instead. Eleven entries put `arrays` at 146, the byte counts at 162 and the
        // tile bytes at 178, which all four tiles share.
        put(tag == 324 ? arrays : tag == 325 ? arrays + 16 : value, 4);
    }
    put(0, 4);
    for (std::uint32_t const value : {arrays + 32, arrays + 32, arrays + 32, arrays + 32, 2U, 2U, 2U, 2U})
        put(value, 4);
    put(0, 4);
    return bytes;
}

// The sizes in a header are the server's to choose: a sum of them that would wrap is the most it can be.
TEST(Picture, IsRefusedWhenTheSizesInItsHeaderWouldWrapWhatItNeeds) {
    try {
        Read(TiffOfHugeTiles());
        ADD_FAILURE() << "not refused";
    } catch (xInsufficientError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), kErrorPictureTooLarge);
        // Four times 2^62 is 2^64, which would wrap to 0 and pass any bound. The number expected
        // is 2^64 - 1.
        EXPECT_NE(std::string(error.what()).find("1 x 1 pixels needs 18446744073709551615 bytes"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace zem
