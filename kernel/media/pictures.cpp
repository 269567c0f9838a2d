#include <yshared/picture.h>

#include <yshared/exceptions.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include <jpeglib.h>

#include <jerror.h>
#include <tiffio.h>

namespace zem {
namespace {

using Bytes = std::vector<unsigned char>;

bool IsReasonable(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width * height <= Picture::kMostPixels;
}

std::size_t RowLength(std::size_t width) { return width * Picture::kBytesPerPixel; }

/// What decoding one picture may take, fixed when it begins.
struct Budget {
    std::size_t bytes = GetMaxPictureSize();

    /// Refuses, before anything is taken, a picture whose decoding would take more than the budget, and answers what
    /// is left of it for the decoder's own work.
    std::size_t Charge(std::uint64_t width, std::uint64_t height, std::uint64_t needed) const {
        if (needed > bytes)
            Refuse(width, height, needed);
        return bytes - needed;
    }

    /// A need of 0 is one that the decoder found out as it went.
    [[noreturn]] void Refuse(std::uint64_t width, std::uint64_t height, std::uint64_t needed = 0) const {
        std::string const most = std::to_string(bytes) + " bytes that SetMaxPictureSize allows.";
        throw xInsufficientError(kErrorPictureTooLarge, "A picture of " + std::to_string(width) + " x " +
                                                            std::to_string(height) + " pixels needs " +
                                                            (needed != 0 ? std::to_string(needed) +
                                                                               " bytes to "
                                                                               "decode, more than the " +
                                                                               most
                                                                         : "more to decode than the " + most));
    }
};

bool IsWhole(Picture const& picture) {
    return IsReasonable(picture.width, picture.height) &&
           picture.pixels.size() >= RowLength(picture.width) * picture.height;
}

/// Keeps libjpeg from printing and from ending the process.
class JpegErrors : public jpeg_error_mgr {
public:
    JpegErrors() {
        jpeg_std_error(this);
        error_exit = Fail;
        emit_message = [](j_common_ptr codec, int level) {
            // After most warnings, libjpeg would go on by making pixels up.
            int const code = codec->err->msg_code;
            if (level < 0 && code != JWRN_EXTRANEOUS_DATA && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM)
                Fail(codec);
        };
    }

    [[noreturn]] static void Fail(j_common_ptr codec) { std::longjmp(static_cast<JpegErrors*>(codec->err)->mExit, 1); }

    /// False when libjpeg gave up. That jumps out of the work, which therefore must own nothing.
    template <class Work>
    [[gnu::noinline]] bool Run(Work const& work) {
        if (setjmp(mExit) != 0)
            return false;
        work();
        return true;
    }

private:
    std::jmp_buf mExit;
};

template <class Codec>
struct Jpeg : Codec {
    Jpeg() : Codec{} { this->err = &errors; }
    ~Jpeg() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Codec*>(this))); }

    JpegErrors errors;
};

// Each scan of a progressive JPEG costs a pass over the picture, and only a few bytes to announce.
void RefuseEndlessScans(j_common_ptr codec) {
    constexpr int kMostScans = 100;
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMostScans)
        JpegErrors::Fail(codec);
}

bool ReadJpeg(std::span<unsigned char const> bytes, Picture& picture, Budget const& budget) {
    jpeg_progress_mgr progress{};
    progress.progress_monitor = RefuseEndlessScans;
    Jpeg<jpeg_decompress_struct> jpeg;
    bool const hasHeader = jpeg.errors.Run([&] {
        jpeg_create_decompress(&jpeg);
        jpeg_mem_src(&jpeg, bytes.data(), bytes.size());
        jpeg_read_header(&jpeg, TRUE);
    });
    if (!hasHeader || !IsReasonable(jpeg.image_width, jpeg.image_height))
        return false;

    picture.width = jpeg.image_width;
    picture.height = jpeg.image_height;
    std::size_t const rowLength = RowLength(picture.width);
    std::size_t const left = budget.Charge(picture.width, picture.height, rowLength * picture.height);
    // libjpeg takes its own memory, a progressive picture's coefficients above all, within what is left.
    jpeg.mem->max_memory_to_use = static_cast<long>(std::min<std::size_t>(std::max<std::size_t>(left, 1), LONG_MAX));
    picture.pixels.reserve(rowLength * picture.height); // Room only: no page is touched before its row arrives.
    jpeg.progress = &progress;
    jpeg.out_color_space = JCS_RGB;
    bool const isRead = jpeg.errors.Run([&] {
        jpeg_start_decompress(&jpeg);
        for (std::size_t y = 0; y < picture.height; ++y) {
            picture.pixels.resize((y + 1) * rowLength);
            JSAMPROW row = &picture.pixels[y * rowLength];
            jpeg_read_scanlines(&jpeg, &row, 1);
        }
    });
    if (int const code = jpeg.errors.msg_code; !isRead && (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE))
        budget.Refuse(picture.width, picture.height);
    return isRead;
}

/// Collects what libjpeg writes.
struct JpegOutput : jpeg_destination_mgr {
    JpegOutput() : jpeg_destination_mgr{} {
        init_destination = [](j_compress_ptr codec) { Grow(codec); };
        empty_output_buffer = Grow;
        term_destination = [](j_compress_ptr codec) {
            auto& output = *static_cast<JpegOutput*>(codec->dest);
            output.bytes.resize(output.bytes.size() - output.free_in_buffer);
        };
    }

    static boolean Grow(j_compress_ptr codec) {
        auto& output = *static_cast<JpegOutput*>(codec->dest);
        output.free_in_buffer = std::max<std::size_t>(output.bytes.size(), 4096);
        output.bytes.resize(output.bytes.size() + output.free_in_buffer);
        output.next_output_byte = &*(output.bytes.end() - output.free_in_buffer);
        return TRUE;
    }

    Bytes bytes;
};

/// A file in memory for libtiff, which says nothing about what goes wrong with it. One to read only borrows its bytes.
class TiffFile {
public:
    using Handle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

    explicit TiffFile(std::span<unsigned char const> bytes = {}) : mView(bytes) {}

    /// Limits each of libtiff's own allocations, and where it can their sum, to `most` bytes.
    Handle Open(char const* mode, std::size_t most = Picture::kMostPixels * sizeof(std::uint32_t)) {
        std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> const options(TIFFOpenOptionsAlloc(),
                                                                                       TIFFOpenOptionsFree);
        if (!options)
            throw std::bad_alloc();
        auto const swallow = [](TIFF*, void*, char const*, char const*, va_list) { return 1; };
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), swallow, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), swallow, nullptr);
        auto const limit = static_cast<tmsize_t>(std::clamp<std::size_t>(most, 1, PTRDIFF_MAX));
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), limit);
#ifdef YCLIENT_TIFF_HAS_CUMULATED_LIMIT
        TIFFOpenOptionsSetMaxCumulatedMemAlloc(options.get(), limit);
#endif
        auto const close = [](thandle_t) { return 0; };
        return {
            TIFFClientOpenExt("picture", mode, this, Read, Write, Seek, close, Size, nullptr, nullptr, options.get()),
            TIFFClose};
    }

    Bytes TakeBytes() { return std::move(mWritten); }

private:
    static tmsize_t Read(thandle_t handle, void* target, tmsize_t count) {
        auto& file = *static_cast<TiffFile*>(handle);
        if (file.mPosition >= file.mView.size())
            return 0;
        count = std::min<tmsize_t>(count, file.mView.size() - file.mPosition);
        std::memcpy(target, &file.mView[file.mPosition], count);
        file.mPosition += count;
        return count;
    }

    static tmsize_t Write(thandle_t handle, void* source, tmsize_t count) {
        auto& file = *static_cast<TiffFile*>(handle);
        file.mWritten.resize(std::max<std::size_t>(file.mWritten.size(), file.mPosition + count));
        std::copy_n(static_cast<unsigned char const*>(source), count, file.mWritten.data() + file.mPosition);
        file.mView = file.mWritten;
        file.mPosition += count;
        return count;
    }

    static toff_t Seek(thandle_t handle, toff_t offset, int from) {
        auto& file = *static_cast<TiffFile*>(handle);
        return file.mPosition = offset + (from == SEEK_CUR ? file.mPosition : from == SEEK_END ? Size(handle) : 0);
    }

    static toff_t Size(thandle_t handle) { return static_cast<TiffFile*>(handle)->mView.size(); }

    Bytes mWritten;
    std::span<unsigned char const> mView; // What is read: the bytes given, or those written so far.
    toff_t mPosition = 0;
};

/// The sum, or the most that it can be when the header's sizes would wrap it.
std::uint64_t SaturatedSum(std::uint64_t left, std::uint64_t right) {
    return left > UINT64_MAX - right ? UINT64_MAX : left + right;
}

/// What libtiff reads a strip or a tile into, for each plane, before it converts it. The sizes come from the header,
/// so a product that would wrap is the most that it can be, which the bound refuses.
std::uint64_t ReadBufferSize(TIFF* tiff) {
    std::uint16_t planes = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    std::uint64_t const size = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    std::uint64_t const copies = planes == PLANARCONFIG_SEPARATE ? samples : 1;
    return copies != 0 && size > UINT64_MAX / copies ? UINT64_MAX : size * copies;
}

bool ReadTiff(std::span<unsigned char const> bytes, Picture& picture, Budget const& budget) {
    TiffFile file(bytes);
    auto const tiff = file.Open("r", budget.bytes);
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &picture.width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &picture.height) || !IsReasonable(picture.width, picture.height))
        return false;

    // libtiff gives 4 bytes a pixel, which are made 3 in place: the picture keeps the room of its decoding.
    std::size_t const count = std::size_t{picture.width} * picture.height;
    std::size_t const rasterSize = count * sizeof(std::uint32_t);
    budget.Charge(picture.width, picture.height, SaturatedSum(rasterSize, ReadBufferSize(tiff.get())));
    picture.pixels.resize(rasterSize);
    if (!TIFFReadRGBAImageOriented(tiff.get(), picture.width, picture.height,
                                   reinterpret_cast<std::uint32_t*>(picture.pixels.data()), ORIENTATION_TOPLEFT, 1))
        return false;

    // Pixel i is read from 4 i before 3 i to 3 i + 2 is written, which is never past it.
    unsigned char* const pixels = picture.pixels.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pixels + i * sizeof pixel, sizeof pixel);
        // The colours come multiplied by their opacity; white shows through the rest.
        std::uint32_t const white = 255 - TIFFGetA(pixel);
        pixels[3 * i] = static_cast<unsigned char>(std::min(TIFFGetR(pixel) + white, 255U));
        pixels[3 * i + 1] = static_cast<unsigned char>(std::min(TIFFGetG(pixel) + white, 255U));
        pixels[3 * i + 2] = static_cast<unsigned char>(std::min(TIFFGetB(pixel) + white, 255U));
    }
    picture.pixels.resize(RowLength(picture.width) * picture.height);
    return true;
}

bool WriteTiff(Picture const& picture, TIFF* tiff) {
    std::pair<std::uint32_t, std::uint32_t> const tags[] = {
        {TIFFTAG_IMAGEWIDTH, picture.width},
        {TIFFTAG_IMAGELENGTH, picture.height},
        {TIFFTAG_SAMPLESPERPIXEL, Picture::kBytesPerPixel},
        {TIFFTAG_BITSPERSAMPLE, 8},
        {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB},
        {TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG},
        {TIFFTAG_COMPRESSION, COMPRESSION_LZW},
        {TIFFTAG_ROWSPERSTRIP, 64},
    };
    for (auto const& [tag, value] : tags)
        if (!TIFFSetField(tiff, tag, value))
            return false;

    Bytes row(RowLength(picture.width)); // A copy, because libtiff may change what it is given.
    for (unsigned int y = 0; y < picture.height; ++y) {
        std::memcpy(row.data(), &picture.pixels[y * row.size()], row.size());
        if (TIFFWriteScanline(tiff, row.data(), y, 0) != 1)
            return false;
    }
    return TIFFFlush(tiff) == 1;
}

} // namespace

std::unique_ptr<Picture> ConvertAny2Pict(unsigned char const* bytes, unsigned int length) {
    if (!bytes || length == 0)
        return nullptr;
    auto picture = std::make_unique<Picture>();
    Budget const budget;
    auto const read = bytes[0] == 0xFF ? ReadJpeg : ReadTiff;
    return read({bytes, length}, *picture, budget) ? std::move(picture) : nullptr;
}

Bytes ConvertPICT2JPEG(Picture const& picture, unsigned short quality, unsigned int) {
    if (!IsWhole(picture))
        return {};
    return ConvertPixMap2JPEG(picture.pixels.data(), picture.width, picture.height, RowLength(picture.width), quality);
}

Bytes ConvertPICT2TIFF(Picture const& picture, unsigned short, unsigned int) {
    TiffFile file;
    if (auto const tiff = file.Open("w"); !tiff || !IsWhole(picture) || !WriteTiff(picture, tiff.get()))
        return {};
    return file.TakeBytes();
}

Bytes ConvertPixMap2JPEG(void const* pixels, int width, int height, int bytesPerRow, unsigned short quality) {
    if (!pixels || std::min({width, height, bytesPerRow}) <= 0 || !IsReasonable(width, height) ||
        static_cast<std::size_t>(bytesPerRow) < RowLength(width))
        return {};

    JpegOutput output;
    Jpeg<jpeg_compress_struct> jpeg;
    bool const isWritten = jpeg.errors.Run([&] {
        jpeg_create_compress(&jpeg);
        jpeg.dest = &output;
        jpeg.image_width = width;
        jpeg.image_height = height;
        jpeg.input_components = Picture::kBytesPerPixel;
        jpeg.in_color_space = JCS_RGB;
        jpeg_set_defaults(&jpeg);
        if (quality != 0)
            jpeg_set_quality(&jpeg, quality, TRUE);
        jpeg_start_compress(&jpeg, TRUE);
        for (std::ptrdiff_t y = 0; y < height; ++y) {
            auto* row = const_cast<JSAMPROW>(static_cast<unsigned char const*>(pixels) + y * bytesPerRow);
            jpeg_write_scanlines(&jpeg, &row, 1);
        }
        jpeg_finish_compress(&jpeg);
    });
    return isWritten ? std::move(output.bytes) : Bytes();
}

} // namespace zem
