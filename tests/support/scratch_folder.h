/*
 * Gives a test its own folder under the system's temporary one, and small helpers to write and
 * read whole files there by name.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test {

/// A new folder that is removed, with all that it holds, at the end of its scope.
class ScratchFolder {
public:
    ScratchFolder() : mPath(std::filesystem::temp_directory_path() / "yclient-XXXXXX") {
        // `mkdtemp` replaces the X's in place, so from here on `mPath` holds the real name.
        if (!mkdtemp(mPath.data()))
            throw std::runtime_error("cannot make a scratch folder");
    }
    ScratchFolder(ScratchFolder const&) = delete;
    ScratchFolder& operator=(ScratchFolder const&) = delete;

    ~ScratchFolder() {
        // Taking an error code keeps `remove_all` from throwing file system errors out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    std::string const& Path() const { return mPath; }
    std::string Path(std::string const& name) const { return mPath + "/" + name; }

    /// Answers the file's path.
    std::string Write(std::string const& name, std::string const& content) const {
        // The temporary stream is closed at the end of this statement, so the content is flushed
        // before the caller gets the path.
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    std::string Read(std::string const& name) const {
        std::ifstream const file(Path(name), std::ios::binary);
        if (!file)
            throw std::runtime_error("there is no file " + name);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

private:
    std::string mPath;
};

} // namespace test
