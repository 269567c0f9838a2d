#pragma once

#include "kernel/text/held_bytes.h"

#include <yshared/string.h>
#include <yshared/unknown.h>

#include <string>

namespace zem {

/// An open file of the system, with the path that its errors name.
class Descriptor : noncopyable {
public:
    explicit Descriptor(String const& path) : mPath(HeldBytes(path)) {}
    ~Descriptor();

    int get() const noexcept { return mNumber; }

    /// `flags` are those of `open`. A file that is open already is closed first.
    void Open(int flags);
    void Close();

    /// Throw `xOSFileError`, for the current `errno` or for a reason of our own.
    [[noreturn]] void Fail() const;
    [[noreturn]] void Fail(char const* reason) const;

private:
    std::string mPath;
    int mNumber = -1;
};

} // namespace zem
