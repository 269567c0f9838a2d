#pragma once

#include "tests/support/stand_in/wire.h"

#include <map>

namespace stand_in {

using Id = std::uint64_t;

/// The server's databases, by location.
using Databases = std::map<std::string, std::shared_ptr<Storage>>;

/// Something that requests are addressed to. A plain one serves nothing.
class Object {
public:
    virtual ~Object() = default;

    /// Reads the request and answers the reply's parameters, or throws.
    virtual Params Serve(Request& request);

    Id id = 0;
    Id owner = 0; ///< Releasing the owner releases this too.
};

/// The server's side of one connection, without the socket.
class Client {
public:
    Client(Databases& databases, bool wideIDs);

    std::string Greeting() const;

    /// The whole reply packet, which is an error reply when the request cannot be served.
    std::string Answer(peer::Packet const& packet);

    /// Gives the object the lowest free id. So every connection has the same ids, and a released one is reused at
    /// once, which is as hard as a server can make it for the client.
    Id Add(std::unique_ptr<Object> object, Id owner = 0);

    Databases& databases;
    Writer writer;

private:
    Params Serve(Id& target, Request& request);
    Params StartUp(Request& request);

    bool const mWideIDs;
    Id const mID;
    std::map<Id, std::unique_ptr<Object>> mObjects;
};

std::unique_ptr<Object> NewDatabase(Client& client);
std::unique_ptr<Object> NewTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name);
std::unique_ptr<Object> NewCursor(Client& client, std::vector<Column> columns, std::vector<Row> rows);

} // namespace stand_in
