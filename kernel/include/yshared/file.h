#pragma once

#include <yshared/exceptions.h>
#include <yshared/location.h>

namespace zem {

/// A file on this machine. Every failure is an `xOSFileError` whose texts are the path and the reason. A file that is
/// released while open is closed, but only `Close` can report that what was written did not arrive.
class YSHARED_API I_File : public I_Unknown {
public:
    /// Makes the file, or empties the one that is there, for writing.
    virtual void Create() = 0;
    /// Opens an existing regular file for reading.
    virtual void Open() = 0;
    /// Does nothing when the file is not open.
    virtual void Close() = 0;
    /// Waits until what was written is on the disk.
    virtual void Flush() = 0;

    virtual unsigned long long get_Length() const = 0;

    /// Answers `count`, or less where the file ends first.
    virtual unsigned int Read(void* buffer, unsigned long long position, unsigned int count) = 0;
    /// Writes all the bytes and answers `count`.
    virtual unsigned int Write(void const* bytes, unsigned long long position, unsigned int count) = 0;

    /// Like `Read`, but a file that ends first is a failure.
    virtual void ReadExactly(void* buffer, unsigned long long position, unsigned int count) = 0;
};

/// The file at a location, not yet opened: the disk is untouched until its `Create` or `Open`.
YSHARED_API smart_ptr<I_File> CreateFile(smart_ptr<I_Location> const& location);

} // namespace zem
