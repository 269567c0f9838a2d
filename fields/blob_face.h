#pragma once

#include "core/connectable.h"

#include <yshared/field_faces.h>

#include <string_view>

namespace zem {

/// What the BLOB faces of BLOB, Picture and Text fields share: the requests and the files.
///
/// `I_Field` has a `Defragment` too, with another code. A class with both faces must not override it, since one
/// override would serve both.
class YC_Gen_FldBlob : public I_FldBlob, public virtual YC_Connectable_Imp {
public:
    bool get_Compressed() const override;
    void put_Compressed(bool isCompressed) override;
    unsigned int get_DataSize() const override;
    void put_DataSize(unsigned int size) override;
    unsigned int get_FirstSegment() const override;
    unsigned int get_SegmentSize() const override;
    void put_SegmentSize(unsigned int size) override;
    void FromFile(smart_ptr<I_Disk_Location> location) override;
    void ToFile(smart_ptr<I_Disk_Location> location) override;
    bool Compact(unsigned int argument) override;
    void Defragment() override;

protected:
    /// The bytes of the current value, which has none when it is null.
    std::string_view Content() const;

    /// `ReadData` of these bytes.
    static unsigned int CopyOut(std::string_view bytes, char* buffer, unsigned int size);

private:
    virtual I_Value const& ValueWithBytes() const = 0;
};

} // namespace zem
