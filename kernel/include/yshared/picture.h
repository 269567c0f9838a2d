#pragma once

// Any thread may call the converters. In a library built without YCLIENT_WITH_PICTURES they all throw
// `xFeatureError` with `kErrorNotSupported`.

#include <yshared/export.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace zem {

/// The format of a stored picture. Writing one as `kNone` or `kEmpty` clears it.
enum class PictType : short { kDefault = 0, kNone = 1, kEmpty = 10, kJPEG = 20, kTIFF = 21 };

struct Picture {
    static constexpr unsigned int kBytesPerPixel = 3;
    /// Larger pictures are neither read nor written, so that a few bytes of header cannot claim gigabytes.
    static constexpr unsigned int kMostPixels = 1U << 27;

    unsigned int width = 0;
    unsigned int height = 0;
    /// Red, green and blue of each pixel, row after row from the top, with no padding.
    std::vector<unsigned char> pixels;
};

/// The default of `SetMaxPictureSize`: the default ceiling of a connection's reply.
constexpr std::size_t kDefaultMaxPictureSize = std::size_t{64} << 20;

/// The most memory that decoding one picture may take. A JPEG is charged its pixels, and libjpeg's own memory is held
/// to what they leave. A TIFF is charged its pixels and the strip or tile buffer that libtiff reads them into; each of
/// libtiff's other allocations is held to the bound, and their sum too where the installed libtiff can hold it. It
/// holds for the whole process, because every road to a picture (a field's `ReadPicture`, a report's `PreviewPage`,
/// a call of the application's own) ends in `ConvertAny2Pict`, and the memory that it guards is the process's. Any
/// thread may set it; a decoding that has begun keeps the bound that it began with.
YSHARED_API void SetMaxPictureSize(std::size_t bytes) noexcept;
YSHARED_API std::size_t GetMaxPictureSize() noexcept;

/// The picture in JPEG or TIFF bytes. Null when they are neither, are damaged or describe too many pixels. A picture
/// that would take more than `GetMaxPictureSize()` to decode throws `xInsufficientError` with
/// `kErrorPictureTooLarge` before that memory is taken. A TIFF picture keeps the 4 bytes a pixel of its decoding.
YSHARED_API std::unique_ptr<Picture> ConvertAny2Pict(unsigned char const* bytes, unsigned int length);

// These answer no bytes when the picture is empty, is too large for the format or has fewer pixels than its size
// says. A JPEG's quality runs from 1 to 100, and 0 is a good default; TIFF loses nothing. No options are defined.

YSHARED_API std::vector<unsigned char> ConvertPICT2JPEG(Picture const& picture, unsigned short quality = 0,
                                                        unsigned int options = 0);
YSHARED_API std::vector<unsigned char> ConvertPICT2TIFF(Picture const& picture, unsigned short quality = 0,
                                                        unsigned int options = 0);

/// The pixels are 8-bit RGB, in rows that start `bytesPerRow` apart.
YSHARED_API std::vector<unsigned char> ConvertPixMap2JPEG(void const* pixels, int width, int height, int bytesPerRow,
                                                          unsigned short quality = 0);

} // namespace zem
