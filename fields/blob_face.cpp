/*
 * Passes a BLOB face's settings and upkeep to the server, and moves its content to and from files.
 * `FromFile` hands a file's bytes to `WriteData`, and `ToFile` takes them from `Content`, which
 * reads the value that the derived class supplies.
 */
#include "fields/blob_face.h"

#include "core/kinds.h"

#include <yshared/file.h>

#include <climits>
#include <cstring>

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>      kCompressed     {0xEDB7C341};
constexpr Command<void(Bool)>  kPutCompressed  {0x496C0077};
constexpr Command<ULong()>     kDataSize       {0x4D4D3F19};
constexpr Command<void(ULong)> kPutDataSize    {0x1EE92118};
constexpr Command<ULong()>     kFirstSegment   {0xD1928DA5};
constexpr Command<ULong()>     kSegmentSize    {0x50D2D3BC};
constexpr Command<void(ULong)> kPutSegmentSize {0x0C3B315E};
constexpr Command<Bool(ULong)> kCompact        {0x865C44AD};
constexpr Command<void()>      kDefragment     {0x8E405287};
// clang-format on

} // namespace

bool YC_Gen_FldBlob::get_Compressed() const { return CallUnlessLocal(kCompressed); }
void YC_Gen_FldBlob::put_Compressed(bool isCompressed) { CallUnlessLocal(kPutCompressed, isCompressed); }
unsigned int YC_Gen_FldBlob::get_DataSize() const { return CallUnlessLocal(kDataSize); }
void YC_Gen_FldBlob::put_DataSize(unsigned int size) { CallUnlessLocal(kPutDataSize, size); }
unsigned int YC_Gen_FldBlob::get_FirstSegment() const { return CallUnlessLocal(kFirstSegment); }
unsigned int YC_Gen_FldBlob::get_SegmentSize() const { return CallUnlessLocal(kSegmentSize); }
void YC_Gen_FldBlob::put_SegmentSize(unsigned int size) { CallUnlessLocal(kPutSegmentSize, size); }
bool YC_Gen_FldBlob::Compact(unsigned int argument) { return CallUnlessLocal(kCompact, argument); }
void YC_Gen_FldBlob::Defragment() { CallUnlessLocal(kDefragment); }

void YC_Gen_FldBlob::FromFile(smart_ptr<I_Disk_Location> location) {
    smart_ptr<I_File> const file = CreateFile(location);
    file->Open();
    unsigned long long const length = file->get_Length();
    // Field sizes are 32-bit. Without this check, the cast below would turn a length of 4294967296
    // into 0.
    if (length > UINT_MAX)
        throw xOSFileError(kErrorFile, location->get_Path(), "The file is too long for a field.");

    auto const size = static_cast<unsigned int>(length);
    std::unique_ptr<char[]> const bytes(new char[size]);
    file->ReadExactly(bytes.get(), 0, size);
    file->Close();
    // Comes after the whole read, so a read that throws leaves the field as it was.
    WriteData(bytes.get(), size);
}

void YC_Gen_FldBlob::ToFile(smart_ptr<I_Disk_Location> location) {
    // The view borrows the value's bytes, so the value must not change before `Write` returns. A
    // null value gives an empty file.
    std::string_view const bytes = Content();
    smart_ptr<I_File> const file = CreateFile(location);
    file->Create();
    file->Write(bytes.data(), 0, static_cast<unsigned int>(bytes.size()));
    file->Close();
}

std::string_view YC_Gen_FldBlob::Content() const {
    I_Value const& value = ValueWithBytes();
    // A value made null may still hold its former content, so its own length cannot be used then.
    return {value.begin(), value.get_IsNull() ? 0 : value.get_ByteLength()};
}

unsigned int YC_Gen_FldBlob::CopyOut(std::string_view bytes, char* buffer, unsigned int size) {
    // Of 10 bytes, a size of 4 takes 4 and a size of 20 takes 10. A null buffer receives nothing,
    // but the caller still gets that count. `memmove` lets the buffer overlap the content.
    bytes = bytes.substr(0, size);
    if (buffer)
        std::memmove(buffer, bytes.data(), bytes.size());
    return static_cast<unsigned int>(bytes.size());
}

} // namespace zem
