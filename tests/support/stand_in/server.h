#pragma once

#include "tests/support/loopback.h"
#include "tests/support/stand_in/client.h"

#include <mutex>
#include <thread>

namespace stand_in {

struct Options {
    bool wideIDs = false;
    bool compresses = false; ///< Every reply goes in a compressed frame.
};

/// A server for the example and the end-to-end tests, on a loopback port that the system picks. It serves databases,
/// SQL, statements, both kinds of cursor, and a table's records; any other command gets an error reply that says so.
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
    void Listen();
    void Converse(peer::Socket& socket);

    Options const mOptions;
    peer::Listener mListener;
    std::mutex mMutex; // One request is served at a time, whichever connection it came over.
    Databases mDatabases;
    std::thread mThread;
};

} // namespace stand_in
