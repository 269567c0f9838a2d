#pragma once

#include <yshared/ref_counted.h>
#include <yshared/string.h>

namespace zem {

/// Where a file or a database is, here or on the server.
class YSHARED_API I_Location : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Location;

    virtual smart_ptr<I_Location> Clone() const = 0;

    /// The text belongs to the location and lasts until `put_Path`.
    virtual String const& get_Path() const = 0;
    virtual void put_Path(unsigned short const* path) = 0;
    virtual void put_Path(String const& path) = 0;

    /// True for an empty path, as is `get_IsEmpty`.
    virtual bool get_IsUndefined() const = 0;

    /// Each answers a new location. A child's name is taken as relative, even when it starts with a separator.
    virtual smart_ptr<I_Location> get_ChildLocation(char const* name) const = 0;
    virtual smart_ptr<I_Location> get_ChildLocation(unsigned short const* name) const = 0;
    virtual smart_ptr<I_Location> get_ChildLocation(String const& name) const = 0;
    virtual smart_ptr<I_Location> get_ParentDirectory() const = 0;

    virtual bool get_IsEmpty() const = 0;
};

/// A location in a file system.
class YSHARED_API I_Disk_Location : public I_Location {
public:
    /// The last component of the path.
    virtual String get_Name() const = 0;
    /// Whether the path names something on this machine.
    virtual bool get_Exists() const = 0;
};

/// A path, as in `table->LoadDump(make_smart<Location>("people.dump"), ...)`. It keeps the form, 8-bit or UTF-16,
/// that it was given in.
class YSHARED_API Location final : public RefCounted<Faces<I_Location>, I_Disk_Location> {
public:
    explicit Location(String path) : mPath(std::move(path)) {}
    explicit Location(String const* path) : Location(path ? *path : String()) {}

    smart_ptr<I_Location> Clone() const override;
    String const& get_Path() const override;
    void put_Path(unsigned short const* path) override;
    void put_Path(String const& path) override;
    bool get_IsUndefined() const override;
    smart_ptr<I_Location> get_ChildLocation(char const* name) const override;
    smart_ptr<I_Location> get_ChildLocation(unsigned short const* name) const override;
    smart_ptr<I_Location> get_ChildLocation(String const& name) const override;
    smart_ptr<I_Location> get_ParentDirectory() const override;
    bool get_IsEmpty() const override;
    String get_Name() const override;
    bool get_Exists() const override;

private:
    String mPath;
};

} // namespace zem
