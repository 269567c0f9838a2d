#include <yshared/location.h>

#include "kernel/text/held_bytes.h"

#include <filesystem>

namespace zem {
namespace {

namespace fs = std::filesystem;

// "folder/" names the same thing as "folder".
fs::path WithoutFinalSeparator(String const& text) {
    fs::path const path = HeldBytes(text);
    return path.has_filename() ? path : path.parent_path();
}

String InFormOf(String const& model, fs::path const& path) {
    String const text = path.native();
    return model.isSingleByte() ? text : String(text.toUTF16());
}

} // namespace

smart_ptr<I_Location> Location::Clone() const { return make_smart<Location>(mPath); }

String const& Location::get_Path() const { return mPath; }
void Location::put_Path(unsigned short const* path) { mPath = path; }
void Location::put_Path(String const& path) { mPath = path; }

bool Location::get_IsUndefined() const { return mPath.isEmpty(); }
bool Location::get_IsEmpty() const { return mPath.isEmpty(); }

smart_ptr<I_Location> Location::get_ChildLocation(char const* name) const { return get_ChildLocation(String(name)); }

smart_ptr<I_Location> Location::get_ChildLocation(unsigned short const* name) const {
    return get_ChildLocation(String(name));
}

smart_ptr<I_Location> Location::get_ChildLocation(String const& name) const {
    // A name that starts with a separator would replace the path instead of extending it.
    return make_smart<Location>(
        InFormOf(mPath, fs::path(HeldBytes(mPath)) / fs::path(HeldBytes(name)).relative_path()));
}

smart_ptr<I_Location> Location::get_ParentDirectory() const {
    return make_smart<Location>(InFormOf(mPath, WithoutFinalSeparator(mPath).parent_path()));
}

String Location::get_Name() const { return InFormOf(mPath, WithoutFinalSeparator(mPath).filename()); }

bool Location::get_Exists() const {
    std::string const path = HeldBytes(mPath);
    std::error_code ignored;
    return path.find('\0') == std::string::npos && fs::exists(path, ignored);
}

} // namespace zem
