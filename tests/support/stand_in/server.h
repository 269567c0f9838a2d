#pragma once

#include "tests/support/loopback.h"
#include "tests/support/stand_in/client.h"
#include "tests/support/tls.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace stand_in {

struct Options {
    bool wideIDs = false;
    bool compresses = false;   ///< Every reply goes in a compressed frame.
    peer::Securer secure = {}; ///< When set, the requests travel in TLS. Notifications never do.
};

/// A server for the examples and the end-to-end tests, on a loopback port that the system picks. It serves databases,
/// SQL, statements, both kinds of cursor, tables and their fields and records, SQLite files, and notifications; any
/// other command gets an error reply that names it. docs/stand-in.md lists what it serves.
///
/// Its databases are SQLite's, in memory, and so is its SQL. It lets any user in, and keeps no transaction of one
/// connection from another.
class Server {
public:
    explicit Server(Options options = {});

    /// Hangs up on every client.
    ~Server();

    std::uint16_t Port() const { return mListener.Port(); }

private:
    void Listen(peer::Listener const& listener, void (Server::*converse)(peer::Socket&));
    void Converse(peer::Socket& socket);
    void PassNotifications(peer::Socket& socket);

    Options const mOptions;
    peer::Listener mListener;
    peer::Listener mNotificationListener;
    std::mutex mMutex; // One request is served at a time, whichever connection it came over.
    Databases mDatabases;
    Databases mSqliteFiles;
    Channels mChannels;
    std::atomic<Id> mConnectionCount = 0;
    std::thread mThread;
    std::thread mNotificationThread;
};

} // namespace stand_in
