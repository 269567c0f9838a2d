#pragma once

#include <yshared/server_info.h>

namespace zem::ysql {

/// The server gives the values their meaning.
enum class EShutdownType : short { kDefault = 0 };

struct UserEntry {
    String name;
    bool flag = false; ///< As given to `AddUser`.
};

/// Administers the server at the other end of a connection; made by `yclient::CreateServer`. Indexes are the server's,
/// and a name given as `unsigned short const*` is UTF-16 that ends with a 0.
class YSHARED_API I_Server : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Server;

    /// Asks the server; the text belongs to the server object and lasts until the same thread asks again.
    virtual String const& get_Version() const = 0;

    virtual String get_Variable(unsigned short const* name) const = 0;
    virtual String get_Variable(String const& name) const = 0;
    virtual int put_Variable(unsigned short const* name, unsigned short const* value) = 0;
    virtual int put_Variable(String const& name, String const& value) = 0;

    virtual unsigned int get_ConnectionCount() const = 0;

    /// The server gives the two texts of each registration their meaning.
    virtual void RegisterDatabase(unsigned short const* first, unsigned short const* second) = 0;
    virtual void RegisterDatabase(String const& first, String const& second) = 0;
    virtual bool UnregisterDatabase(unsigned short const* name) = 0;
    virtual bool UnregisterDatabase(String const& name) = 0;
    virtual void CancelDbConnections(String const& name) = 0;

    virtual void RegisterProject(unsigned short const* first, unsigned short const* second) = 0;
    virtual void RegisterProject(String const& first, String const& second) = 0;
    virtual bool UnregisterProject(unsigned short const* name) = 0;
    virtual bool UnregisterProject(String const& name) = 0;

    virtual unsigned short get_DatabaseCount() const = 0;
    virtual unsigned short get_ProjectCount() const = 0;

    /// A new record, which may outlive this object; null when the server knows no such database or client.
    virtual smart_ptr<I_DatabaseInfo> get_DatabaseInfo(unsigned short index) const = 0;
    virtual smart_ptr<I_DatabaseInfo> get_DatabaseInfo(String const& name) const = 0;
    virtual smart_ptr<I_ClientInfo> get_ClientInfo(unsigned short index) const = 0;

    /// A password travels as its digest, except to a server of protocol 3.0, which only takes it as text.
    virtual void AddUser(unsigned short const* name, unsigned short const* password, bool flag = false) = 0;
    virtual void AddUser(String const& name, String const& password, bool flag = false) = 0;
    virtual void RemoveUser(unsigned short const* name) = 0;
    virtual void RemoveUser(String const& name) = 0;
    virtual void ChangeUserPassword(unsigned short const* name, unsigned short const* password) = 0;
    virtual void ChangeUserPassword(String const& name, String const& password) = 0;

    virtual unsigned int get_UserCount() const = 0;
    /// Leaves the entry as it is when there is no such user.
    virtual void get_UserEntry(unsigned int index, UserEntry& entry) const = 0;

    virtual void CancelConnection(unsigned int number) = 0;

    /// Both close the connection without waiting for a reply, so `Shutdown` cannot confirm anything: it answers false.
    virtual void Restart(EShutdownType type = EShutdownType::kDefault, unsigned int argument = 0) = 0;
    virtual bool Shutdown(EShutdownType type = EShutdownType::kDefault, unsigned int argument = 0) = 0;

    /// Does nothing, since nothing is cached.
    virtual void Refresh() = 0;
};

} // namespace zem::ysql
