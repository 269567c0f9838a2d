#include <yshared/file.h>

#include "kernel/files/descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zem {
namespace {

class DiskFile final : public RefCounted<Faces<>, I_File> {
public:
    explicit DiskFile(String const& path) : mFile(path) {}

    void Create() override { mFile.Open(O_RDWR | O_CREAT | O_TRUNC); }

    // A folder, a pipe or a device has no length to go by, and opening a pipe would wait without `O_NONBLOCK`.
    void Open() override {
        mFile.Open(O_RDONLY | O_NONBLOCK);
        if (!S_ISREG(Status().st_mode)) {
            mFile.Close();
            mFile.Fail("Not a regular file");
        }
    }

    void Close() override { mFile.Close(); }

    void Flush() override {
        if (::fdatasync(mFile.get()) != 0)
            mFile.Fail();
    }

    unsigned long long get_Length() const override { return Status().st_size; }

    unsigned int Read(void* buffer, unsigned long long position, unsigned int count) override {
        return Transfer(::pread, static_cast<char*>(buffer), position, count);
    }

    unsigned int Write(void const* bytes, unsigned long long position, unsigned int count) override {
        if (Transfer(::pwrite, static_cast<char const*>(bytes), position, count) != count)
            mFile.Fail("The file takes no more bytes");
        return count;
    }

    void ReadExactly(void* buffer, unsigned long long position, unsigned int count) override {
        if (Read(buffer, position, count) != count)
            mFile.Fail("The file is shorter than expected");
    }

private:
    struct stat Status() const {
        struct stat status {};
        if (::fstat(mFile.get(), &status) != 0)
            mFile.Fail();
        return status;
    }

    // The system may move fewer bytes than it was asked to.
    template <class SystemCall, class Byte>
    unsigned int Transfer(SystemCall call, Byte* bytes, unsigned long long position, unsigned int count) {
        unsigned int done = 0;
        while (done < count) {
            ssize_t const moved = call(mFile.get(), bytes + done, count - done, static_cast<off_t>(position + done));
            if (moved == 0)
                break;
            if (moved > 0)
                done += moved;
            else if (errno != EINTR)
                mFile.Fail();
        }
        return done;
    }

    Descriptor mFile;
};

} // namespace

smart_ptr<I_File> CreateFile(smart_ptr<I_Location> const& location) {
    return make_smart<DiskFile>(Required(location, "location").get_Path());
}

} // namespace zem
