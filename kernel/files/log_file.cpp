#include <yshared/log_file.h>

#include "kernel/files/descriptor.h"

#include <yshared/ref_counted.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zem {
namespace {

class LogFile final : public RefCounted<Faces<>, I_LogFile> {
public:
    explicit LogFile(String const& path) : mFile(path) { mFile.Open(O_WRONLY | O_CREAT | O_APPEND); }

    void Write(std::string_view record) noexcept override {
        while (!record.empty()) {
            ssize_t const written = ::write(mFile.get(), record.data(), record.size());
            if (written > 0)
                record.remove_prefix(written);
            else if (written == 0 || errno != EINTR)
                return;
        }
    }

private:
    Descriptor mFile;
};

} // namespace

smart_ptr<I_LogFile> CreateLogFile(String const& path) { return make_smart<LogFile>(path); }

} // namespace zem
