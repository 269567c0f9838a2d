#pragma once

// Everything an application needs: start the library, open a connection, and make the objects that work over it.
// Failures are exceptions of the `xException` family.

#include <yshared/connectable.h>
#include <yshared/connection.h>
#include <yshared/converter.h>
#include <yshared/encryptable.h>
#include <yshared/enums.h>
#include <yshared/exceptions.h>
#include <yshared/field_faces.h>
#include <yshared/localizable.h>
#include <yshared/object_ptr.h>
#include <yshared/project.h>
#include <yshared/server.h>
#include <yshared/sql_connection.h>
#include <yshared/sql_database.h>
#include <yshared/sqlite_database.h>

namespace zem {
namespace yclient {

/// The port that servers usually listen on. When it refuses, `Open` tries the next one too.
constexpr unsigned short kDefaultPort = 15432;

/// Starts the library and answers how many start-ups are now unmatched; calls may nest. The first one decides the
/// size of the record cache in bytes, 0 for none; it counts all that a record holds, its reply and some 300 bytes
/// beside. Every call sets `LC_NUMERIC` to "C".
///
/// The cache never gives up its latest record, so make it at least twice the longest one: a cursor's move throws
/// `kErrorCacheFull` when its record fits the cache alone, but not beside that one.
YSHARED_API int YestraInitC(unsigned int cacheSize = 0);

/// Matches one start-up; the last one shuts the library down. Close the connections first.
YSHARED_API void YestraShutDownC();

/// A connection that is not open yet. The host is a name, an IPv4 address, or a DNS-SD service instance, which is
/// resolved here and brings its own port; one that nobody answers for leaves the host empty, and `Open` then fails.
/// With the encoding "UTF-16" text fields hold UTF-16; with any other, 8-bit text. The time-out, in seconds, bounds
/// connecting, the greeting and each reply of the handshake, and each wait of a TLS connection; 0 is none.
YSHARED_API smart_ptr<I_Connection> CreateConnection(String const& host, String const& user, String const& password,
                                                     char const* encoding = nullptr, unsigned short port = kDefaultPort,
                                                     unsigned short timeout = 10, char const* options = nullptr);

/// Whether a server greets within 3 seconds of being reached, even if only to refuse. Throws nothing.
YSHARED_API bool IsServerRunning(String const& host, unsigned short port = kDefaultPort, bool useSSL = false);

/// The PEM file, or the folder of hashed certificates, that later TLS connections trust in place of the system's
/// store. An empty path returns to the system's.
YSHARED_API void SetTrustStore(String const& fileOrFolder);

/// The full names of the instances of a DNS-SD service type such as "_demo._tcp", or null when there are none. A null
/// domain means the default ones. It takes at least 3 seconds.
YSHARED_API smart_ptr<StringPtrArray> LocateBonjourService(char const* serviceType, char const* domain = nullptr);

/// A SQLite database file on the server, still to be opened or created. Opens the connection if it is closed. The two
/// options go to the server unchanged.
YSHARED_API smart_ptr<ysql::I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Connection> connection,
                                                                   smart_ptr<I_Disk_Location> location,
                                                                   int firstOption = 0, int secondOption = 0);

/// A database object on the server, to be given a location and then opened or created. Opens the connection if it
/// is closed.
YSHARED_API smart_ptr<ysql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> connection);

/// The administration of the connection's server. Opens the connection if it is closed.
YSHARED_API smart_ptr<ysql::I_Server> CreateServer(smart_ptr<I_Connection> connection);

/// A report project at a path of the server, still to be opened or created. Opens the connection if it is closed.
YSHARED_API smart_ptr<ysql::I_YProject> CreateYProject(smart_ptr<I_Connection> connection,
                                                       smart_ptr<I_Disk_Location> location);

} // namespace yclient

/// The IPv4 address, as text, and the port of a DNS-SD service instance; empty and 0 when nobody answers.
YSHARED_API String ResolveBonjour(char const* name, unsigned short& port);

} // namespace zem
