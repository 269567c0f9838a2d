#pragma once

// What the server tells its administrator. Every getter but the record's key asks the server again, so `Refresh` has
// nothing to do; a text that one answers by reference belongs to the record and lasts until the same thread asks that
// getter again.

#include <yshared/string.h>
#include <yshared/unknown.h>

namespace zem::ysql {

/// One client's connection to the server.
class YSHARED_API I_ClientInfo : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ClientInfo;

    virtual String const& get_ConnectionType() const = 0;
    virtual String const& get_Address() const = 0;
    virtual String const& get_Login() const = 0;
    virtual unsigned short get_Port() const = 0;
    virtual unsigned long long get_ConnectionID() const = 0;
    virtual int get_CursorCount() const = 0;
    virtual void Refresh() = 0;

    /// In the server's units.
    virtual unsigned long long get_LastActivityTime() const = 0;
    virtual unsigned long long get_LoginTime() const = 0;
};

/// One database that the server knows.
class YSHARED_API I_DatabaseInfo : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_DatabaseInfo;

    virtual String const& get_Name() const = 0;
    virtual String const& get_Path() const = 0;
    virtual unsigned short get_ClientCount() const = 0;
    virtual int get_CursorCount() const = 0;
    /// Null when there is no such client.
    virtual smart_ptr<I_ClientInfo> get_ClientInfo(unsigned short index) const = 0;
    virtual void Refresh() = 0;
};

} // namespace zem::ysql
