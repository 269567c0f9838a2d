// What decoding a picture takes, counted by `operator new`: a small file can describe a large picture.

#include "tests/support/live_bytes.h"
#include "tests/support/scratch_folder.h"

#include <yshared/exceptions.h>
#include <yshared/picture.h>

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <tiffio.h>

#include <fstream>
#include <iterator>

namespace {

using namespace zem;

using Bytes = std::vector<unsigned char>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The compiler defines these macros when it builds with the address or the thread sanitizer.
constexpr bool kIsSanitized = true;
#else
constexpr bool kIsSanitized = false;
#endif

/// A valid LZW TIFF of one colour, in rows of 64, written by libtiff itself: a few hundred kilobytes for 11,000 x
/// 11,000 pixels.
Bytes OneColourTiff(std::uint32_t width, std::uint32_t height) {
    test::ScratchFolder const folder;
    std::string const path = folder.Path("large.tif");
    TIFF* const tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot write a TIFF");
    // TIFFSetField takes variable arguments and reads 16-bit tags as int, so one 32-bit type
    // serves for all of these values.
    for (auto const& [tag, value] : {std::pair<ttag_t, std::uint32_t>{TIFFTAG_IMAGEWIDTH, width},
                                     {TIFFTAG_IMAGELENGTH, height},
                                     {TIFFTAG_SAMPLESPERPIXEL, 3},
                                     {TIFFTAG_BITSPERSAMPLE, 8},
                                     {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB},
                                     {TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG},
                                     {TIFFTAG_COMPRESSION, COMPRESSION_LZW},
                                     {TIFFTAG_ROWSPERSTRIP, 64}})
        TIFFSetField(tiff, tag, value);
    // Three bytes for each pixel. The same row is written for the whole height, which is why LZW
    // shrinks the file so far.
    Bytes row(3 * std::size_t{width});
    for (std::size_t x = 0; x < width; ++x)
        std::copy_n(Bytes{200, 100, 50}.begin(), 3, row.begin() + 3 * x);
    for (std::uint32_t y = 0; y < height; ++y)
        TIFFWriteScanline(tiff, row.data(), y, 0);
    // Closing writes the directory of the file, without which the bytes read below would be no
    // valid TIFF.
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// A progressive JPEG of one colour, which libjpeg decodes only after it has held every coefficient of it.
Bytes ProgressiveJpeg(unsigned int width, unsigned int height) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on an error, so a failure here does not come back as
    // an exception.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer, libjpeg allocates the output itself and may replace it as it
    // grows. Only after jpeg_finish_compress are the address and the size final, and the caller
    // has to free the memory.
    jpeg_mem_dest(&jpeg, &bytes, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above, and they clear the list of scans, so the
    // progression has to be chosen after them.
    jpeg_set_defaults(&jpeg);
    jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    Bytes row(3 * std::size_t{width}, 90);
    while (jpeg.next_scanline < height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes const made(bytes, bytes + size);
    std::free(bytes);
    return made;
}

class PictureMemory : public testing::Test {
protected:
    PictureMemory() { test::SetMemoryCap(std::size_t{1} << 30); }
    // The bound outlives a test, so it is put back for the next one, which may rely on the
    // default.
    ~PictureMemory() override { SetMaxPictureSize(kDefaultMaxPictureSize); }

    static Bytes const& Large() {
        // Made once, at the first use, and shared by the tests that need it.
        static Bytes const tiff = OneColourTiff(11'000, 11'000);
        return tiff;
    }
};

TEST_F(PictureMemory, ALargePictureIsRefusedBeforeItsMemoryIsTaken) {
    // Taken before the meter starts, so that making the file does not count as decoding it.
    Bytes const& tiff = Large();
    std::cout << "11,000 x 11,000 pixels in " << tiff.size() << " bytes of TIFF\n";
    EXPECT_EQ(GetMaxPictureSize(), std::size_t{64} << 20);

    test::Meter const meter;
    try {
        ConvertAny2Pict(tiff.data(), static_cast<unsigned int>(tiff.size()));
        ADD_FAILURE() << "not refused";
    } catch (xInsufficientError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), kErrorPictureTooLarge);
        // 486,112,000 is 4 bytes for each of the 121,000,000 pixels, which makes 484,000,000, and
        // one strip of 64 rows of 11,000 pixels at 3 bytes, which makes 2,112,000.
        EXPECT_STREQ(error.what(), "error 0x53504: The picture needs more memory than SetMaxPictureSize allows: A "
                                   "picture of 11000 x 11000 pixels needs 486112000 bytes to decode, more than the "
                                   "67108864 bytes that SetMaxPictureSize allows.");
    }
    std::cout << "refused at a peak of " << meter.Peak() << " bytes\n";
    // A peak below 64 KiB shows that the size was judged before any raster was allocated.
    EXPECT_LT(meter.Peak(), std::size_t{64} << 10);
}

TEST_F(PictureMemory, TheApplicationCanRaiseTheBound) {
    // Under the sanitizers a quarter of the pixels make the same point at a bearable cost.
    std::uint32_t const side = kIsSanitized ? 5'500 : 11'000;
    Bytes const tiff = kIsSanitized ? OneColourTiff(side, side) : Large();
    std::size_t const pixels = std::size_t{side} * side;
    // The strip takes 2,112,000 bytes at the full size, which the extra 4 MiB cover.
    SetMaxPictureSize(4 * pixels + (4 << 20)); // The raster, and libtiff's strip of 64 rows.

    test::Meter const meter;
    auto const picture = ConvertAny2Pict(tiff.data(), static_cast<unsigned int>(tiff.size()));
    std::cout << side << " x " << side << " pixels decoded at a peak of " << meter.Peak() << " bytes\n";
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::tuple(picture->width, picture->height, picture->pixels.size()), std::tuple(side, side, 3 * pixels));
    // The last pixel has its colour only if the decoding went through to the final strip.
    EXPECT_EQ(Bytes(picture->pixels.end() - 3, picture->pixels.end()), (Bytes{200, 100, 50}));
    // A raster of 4 bytes and a result of 3 bytes for each pixel, both counted at once, would come
    // to 847,000,000 bytes at the full size, far over the bound of 488,194,304.
    EXPECT_LE(meter.Peak(), GetMaxPictureSize());

    // One byte less than the raster alone needs.
    SetMaxPictureSize(4 * pixels - 1);
    EXPECT_THROW(ConvertAny2Pict(tiff.data(), static_cast<unsigned int>(tiff.size())), xInsufficientError);
}

TEST_F(PictureMemory, LibjpegIsHeldToWhatThePixelsLeave) {
    Bytes const jpeg = ProgressiveJpeg(2000, 2000);
    // The size of the finished picture, 12,000,000 bytes, which lies well under the default bound.
    std::size_t const pixels = 3 * 2000 * 2000;
    auto const read = [&] { return ConvertAny2Pict(jpeg.data(), static_cast<unsigned int>(jpeg.size())); };
    EXPECT_TRUE(read());

    // The pixels fit, but not the coefficients that libjpeg needs beside them.
    SetMaxPictureSize(pixels + (1 << 20));
    // Only 1,048,576 bytes are left beside the pixels. With the default halving of the colour
    // channels both ways, the picture has about 6,000,000 coefficients of 2 bytes each, some
    // 12,000,000 bytes. The failure still has to arrive as the library's own error for a picture
    // that is too large.
    try {
        read();
        ADD_FAILURE() << "not refused";
    } catch (xInsufficientError const& error) {
        EXPECT_EQ(error.get_ErrorCode(), kErrorPictureTooLarge);
        EXPECT_NE(std::string(error.what()).find("2000 x 2000 pixels needs more to decode than the"), std::string::npos)
            << error.what();
    }
}

} // namespace
