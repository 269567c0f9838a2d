#pragma once

// The further faces of some field types, reached with `interface_cast`. Unless a comment says otherwise each operation
// asks the server, and on a field of a client-side cursor it does nothing and answers 0, false, null or the empty text.

#include <yshared/field.h>
#include <yshared/picture.h>

namespace zem {

/// Float and Double. A change also reaches the field's value object, which is what a client-side cursor answers from.
class YSHARED_API I_FldApproximate : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldApproximate;

    virtual unsigned short get_Precision() const = 0;
    virtual void put_Precision(unsigned short precision) = 0;
    virtual unsigned short get_Scale() const = 0;
    virtual void put_Scale(unsigned short scale) = 0;
};

/// String, VarChar and Text, which are `I_Localizable` too.
class YSHARED_API I_FldString : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldString;

    /// The getter answers from the field's description.
    virtual bool get_IndexByWords() const = 0;
    virtual void put_IndexByWords(bool isByWords) = 0;

    /// A client-side cursor answers for the text of its current record.
    virtual bool get_IsSingleByte() const = 0;

    virtual smart_ptr<I_RowSet> FindStartsWith(smart_ptr<I_Value const> text, I_Field::Selection rows = nullptr,
                                               ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindEndsWith(smart_ptr<I_Value const> text, I_Field::Selection rows = nullptr,
                                             ESearch how = ESearch::kDefault) const = 0;
    virtual smart_ptr<I_RowSet> FindContains(smart_ptr<I_Value const> text, I_Field::Selection rows = nullptr,
                                             ESearch how = ESearch::kDefault) const = 0;

    virtual String SplitToWords(String const& text) = 0;
};

/// BLOB, Picture and Text. The operations from `DeleteData` to `ToFile` work on the current value here, also in a
/// client-side cursor; a change makes the field dirty and travels with the next add or update. The bytes of a text
/// are as its value holds them, UTF-8 or UTF-16.
class YSHARED_API I_FldBlob : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldBlob;

    virtual bool get_Compressed() const = 0;
    virtual void put_Compressed(bool isCompressed) = 0;

    /// A BLOB or picture counts its bytes here, while a text asks the server. The setter always goes to the server
    /// and changes nothing here.
    virtual unsigned int get_DataSize() const = 0;
    virtual void put_DataSize(unsigned int size) = 0;

    virtual unsigned int get_FirstSegment() const = 0;
    virtual unsigned int get_SegmentSize() const = 0;
    virtual void put_SegmentSize(unsigned int size) = 0;

    /// Makes the value empty and null.
    virtual void DeleteData() = 0;

    /// Copies up to `size` bytes and answers how many; a null buffer only counts them. A text's terminator is copied
    /// and counted too. A null value has no bytes.
    virtual unsigned int ReadData(char* buffer, unsigned int size) const = 0;

    /// Writing no bytes makes a BLOB or picture null, and a text empty.
    virtual void WriteData(char const* bytes, unsigned int size) = 0;

    /// The file is on this machine, and has no terminator. A failure leaves the field as it was.
    virtual void FromFile(smart_ptr<I_Disk_Location> location) = 0;
    virtual void ToFile(smart_ptr<I_Disk_Location> location) = 0;

    virtual bool Compact(unsigned int argument) = 0;
    virtual void Defragment() = 0;
};

/// A Picture field is a BLOB field whose bytes are an image. Pictures are converted here, on the caller's thread, and
/// can be read in a client-side cursor too.
class YSHARED_API I_FldPicture : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldPicture;

    /// Only the server uses it.
    virtual unsigned short get_DefQuality() const = 0;
    virtual void put_DefQuality(unsigned short quality) = 0;

    virtual PictType get_PictureType() const = 0;

    /// Null when there are no bytes or they are no picture.
    virtual std::unique_ptr<Picture> ReadPicture() const = 0;

    /// Converts nothing. For `kJPEG` it lends the bytes, whatever format they have, until the field's value changes;
    /// null and 0 when there are none. For another type it answers false.
    virtual bool ReadPictureAs(PictType type, unsigned short quality, unsigned char const*& bytes,
                               unsigned int& size) const = 0;

    /// Both answer false, and change nothing, when they cannot convert. A pixel map can only be written as `kJPEG`.
    virtual bool WritePictureAs(Picture const* picture, PictType type, unsigned short quality = 0,
                                unsigned int options = 0) = 0;
    virtual bool WritePixMapAs(void const* pixels, int width, int height, int bytesPerRow, PictType type,
                               unsigned short quality = 0) = 0;

    /// Always false.
    virtual bool ReadAsPixMap(void*& pixels, int& width, int& height, int& bytesPerRow) const = 0;
};

class YSHARED_API I_FldVariant : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldVariant;

    virtual bool get_Compressed() const = 0;
    virtual void put_Compressed(bool isCompressed) = 0;
};

/// A change of size or type also reaches the field's value object, which is what a client-side cursor answers from.
class YSHARED_API I_FldArray : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_FldArray;

    virtual bool get_Compressed() const = 0;
    virtual void put_Compressed(bool isCompressed) = 0;
    virtual unsigned int get_DimSize() const = 0;
    virtual void put_DimSize(unsigned int size) = 0;
    virtual unsigned int get_ItemsType() const = 0;
    virtual void put_ItemsType(unsigned int type) = 0;
};

} // namespace zem
