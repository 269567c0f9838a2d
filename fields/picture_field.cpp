/*
 * Gives a BLOB field its picture operations. Reading converts the stored bytes to a Picture or
 * lends them out unconverted; writing converts first and then stores through WriteImage. The
 * default quality and the picture type are asked for by command, not worked out from the bytes.
 */
#include "fields/picture_field.h"

#include "core/kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>         kDefQuality    {0x0A30264E};
constexpr Command<void(UShort)>     kPutDefQuality {0x37F400AB};
constexpr Command<Enum<PictType>()> kPictureFormat {0x4C950834};
// clang-format on

} // namespace

unsigned short YC_Gen_FldPicture::get_DefQuality() const { return CallUnlessLocal(kDefQuality); }
void YC_Gen_FldPicture::put_DefQuality(unsigned short quality) { CallUnlessLocal(kPutDefQuality, quality); }
PictType YC_Gen_FldPicture::get_PictureType() const { return CallUnlessLocal(kPictureFormat); }

std::unique_ptr<Picture> YC_Picture_BufferedPolicy::ReadPicture() const {
    return Image() ? ConvertAny2Pict(Image(), get_DataSize()) : nullptr;
}

// True says that the type was JPEG, not that there is a picture: with no content the call still
// succeeds and sets bytes to null. The pointer leads into the field's content, so the caller must
// not free it.
bool YC_Picture_BufferedPolicy::ReadPictureAs(PictType type, unsigned short, unsigned char const*& bytes,
                                              unsigned int& size) const {
    if (type != PictType::kJPEG)
        return false;
    bytes = Image();
    size = get_DataSize();
    return true;
}

bool YC_Picture_BufferedPolicy::WritePictureAs(Picture const* picture, PictType type, unsigned short quality,
                                               unsigned int options) {
    // A null picture is refused before the type is looked at, so even kNone and kEmpty delete
    // nothing without a picture object.
    if (!picture || get_IsLocalOnly())
        return false;
    switch (type) {
    case PictType::kJPEG: return WriteImage(ConvertPICT2JPEG(*picture, quality, options));
    case PictType::kTIFF: return WriteImage(ConvertPICT2TIFF(*picture, quality, options));
    case PictType::kNone:
    case PictType::kEmpty: DeleteData(); return true;
    default: return false;
    }
}

bool YC_Picture_BufferedPolicy::WritePixMapAs(void const* pixels, int width, int height, int bytesPerRow, PictType type,
                                              unsigned short quality) {
    if (!pixels || get_IsLocalOnly() || type != PictType::kJPEG)
        return false;
    return WriteImage(ConvertPixMap2JPEG(pixels, width, height, bytesPerRow, quality));
}

unsigned char const* YC_Picture_BufferedPolicy::Image() const {
    return Content().empty() ? nullptr : reinterpret_cast<unsigned char const*>(Content().data());
}

bool YC_Picture_BufferedPolicy::WriteImage(std::vector<unsigned char> const& image) {
    if (image.empty()) // The conversion failed, which is no reason to lose the picture that is there.
        return false;
    // Only a lack of memory while storing becomes false here. The conversion ran in the caller,
    // before this try, so its exceptions pass through.
    try {
        WriteData(reinterpret_cast<char const*>(image.data()), static_cast<unsigned int>(image.size()));
        return true;
    } catch (std::bad_alloc const&) {
        return false;
    }
}

} // namespace zem
