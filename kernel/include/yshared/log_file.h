#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

#include <string_view>

namespace zem {

/// A text log. Several logs may share a file: each record is added whole at its end.
class YSHARED_API I_LogFile : public I_Unknown {
public:
    /// A record that cannot be written is lost, because a trace must not break the work that it describes.
    virtual void Write(std::string_view record) noexcept = 0;
};

/// Opens the log, making its file if there is none. Throws `xOSFileError`.
YSHARED_API smart_ptr<I_LogFile> CreateLogFile(String const& path);

} // namespace zem
