#include "kernel/files/descriptor.h"

#include <yshared/exceptions.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace zem {

Descriptor::~Descriptor() {
    if (mNumber >= 0)
        ::close(mNumber);
}

void Descriptor::Open(int flags) {
    Close();
    // The system would stop at the zero and open another file than the one that was named.
    if (mPath.find('\0') != std::string::npos)
        Fail("The path holds a zero character");
    do
        mNumber = ::open(mPath.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    while (mNumber < 0 && errno == EINTR);
    if (mNumber < 0)
        Fail();
}

void Descriptor::Close() {
    // The number is gone whatever `close` answers, so it is never tried twice.
    if (mNumber >= 0 && ::close(std::exchange(mNumber, -1)) != 0)
        Fail();
}

void Descriptor::Fail() const {
    int const error = errno;
    throw xOSFileError(error == ENOENT ? kErrorFileNotFound : kErrorFile, mPath,
                       std::generic_category().message(error));
}

void Descriptor::Fail(char const* reason) const { throw xOSFileError(kErrorFile, mPath, reason); }

} // namespace zem
