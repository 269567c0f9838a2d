#pragma once

#include "fields/blob_field.h"

#include <vector>

namespace zem {

/// The requests of the picture face.
class YC_Gen_FldPicture : public I_FldPicture, public virtual YC_Connectable_Imp {
public:
    unsigned short get_DefQuality() const override;
    void put_DefQuality(unsigned short quality) override;
    PictType get_PictureType() const override;
};

/// A BLOB field that converts between its bytes and pictures.
class YC_Picture_BufferedPolicy : public YC_Blob_BufferedPolicy, public YC_Gen_FldPicture {
public:
    using YC_Blob_BufferedPolicy::YC_Blob_BufferedPolicy;

    std::unique_ptr<Picture> ReadPicture() const override;
    bool ReadPictureAs(PictType type, unsigned short quality, unsigned char const*& bytes,
                       unsigned int& size) const override;
    bool WritePictureAs(Picture const* picture, PictType type, unsigned short quality, unsigned int options) override;
    bool WritePixMapAs(void const* pixels, int width, int height, int bytesPerRow, PictType type,
                       unsigned short quality) override;
    bool ReadAsPixMap(void*&, int&, int&, int&) const override { return false; }

private:
    /// Null when there are no bytes.
    unsigned char const* Image() const;
    bool WriteImage(std::vector<unsigned char> const& image);
};

} // namespace zem
