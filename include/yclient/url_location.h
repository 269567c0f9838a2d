#pragma once

#include <yshared/location.h>

namespace zem {

/// Where a remote database is: a host, a port and the database's name, which is also the location's path. It has no
/// parent and no children, and `put_Path` does nothing.
class YSHARED_API URL_Location final : public RefCounted<Faces<I_Location>, I_Location> {
public:
    /// An empty host means "localhost".
    URL_Location(String const& host, String const& dbName, unsigned short port);

    String const& get_HostAddress() const { return mHost; }

    String const& get_DbName() const { return mDbName; }
    void put_DbName(char const* name) { mDbName = name; }
    void put_DbName(unsigned short const* name) { mDbName = name; }
    void put_DbName(String const& name) { mDbName = name; }

    unsigned short get_Port() const { return mPort; }
    void put_Port(unsigned short port) { mPort = port; }

    smart_ptr<I_Location> Clone() const override;
    String const& get_Path() const override { return mDbName; }
    void put_Path(unsigned short const*) override {}
    void put_Path(String const&) override {}
    bool get_IsUndefined() const override;
    smart_ptr<I_Location> get_ChildLocation(char const*) const override { return nullptr; }
    smart_ptr<I_Location> get_ChildLocation(unsigned short const*) const override { return nullptr; }
    smart_ptr<I_Location> get_ChildLocation(String const&) const override { return nullptr; }
    smart_ptr<I_Location> get_ParentDirectory() const override { return nullptr; }
    bool get_IsEmpty() const override { return true; }

private:
    String mHost;
    String mDbName;
    unsigned short mPort;
};

} // namespace zem
