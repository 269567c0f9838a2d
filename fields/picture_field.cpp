#include "fields/blob_field.h"
#include "fields/field_kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>         kDefQuality    {0x0A30264E};
constexpr Command<void(UShort)>     kPutDefQuality {0x37F400AB};
constexpr Command<Enum<PictType>()> kPictureFormat {0x4C950834};
// clang-format on

class YC_Picture_BufferedPolicy : public YC_Blob_BufferedPolicy, public I_FldPicture {
public:
    using YC_Blob_BufferedPolicy::YC_Blob_BufferedPolicy;

    unsigned short get_DefQuality() const override { return CallUnlessLocal(kDefQuality); }
    void put_DefQuality(unsigned short quality) override { CallUnlessLocal(kPutDefQuality, quality); }
    PictType get_PictureType() const override { return CallUnlessLocal(kPictureFormat); }

    std::unique_ptr<Picture> ReadPicture() const override {
        return Image() ? ConvertAny2Pict(Image(), get_DataSize()) : nullptr;
    }

    bool ReadPictureAs(PictType type, unsigned short, unsigned char const*& bytes, unsigned int& size) const override {
        if (type != PictType::kJPEG)
            return false;
        bytes = Image();
        size = get_DataSize();
        return true;
    }

    bool WritePictureAs(Picture const* picture, PictType type, unsigned short quality, unsigned int options) override {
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

    bool WritePixMapAs(void const* pixels, int width, int height, int bytesPerRow, PictType type,
                       unsigned short quality) override {
        if (!pixels || get_IsLocalOnly() || type != PictType::kJPEG)
            return false;
        return WriteImage(ConvertPixMap2JPEG(pixels, width, height, bytesPerRow, quality));
    }

    bool ReadAsPixMap(void*&, int&, int&, int&) const override { return false; }

private:
    /// Null when there are no bytes.
    unsigned char const* Image() const {
        return Content().empty() ? nullptr : reinterpret_cast<unsigned char const*>(Content().data());
    }

    bool WriteImage(std::vector<unsigned char> const& image) {
        if (image.empty()) // The conversion failed, which is no reason to lose the picture that is there.
            return false;
        try {
            WriteData(reinterpret_cast<char const*>(image.data()), static_cast<unsigned int>(image.size()));
            return true;
        } catch (std::bad_alloc const&) {
            return false;
        }
    }
};

} // namespace

FieldPtr MakePictureField(NewField const& field) {
    return MakeField<YC_Picture_BufferedPolicy, I_FldBlob, I_FldPicture>(field);
}

} // namespace zem
