#pragma once

#include "tests/support/stand_in/wire.h"

#include <map>
#include <set>

namespace stand_in {

using Id = std::uint64_t;

constexpr std::uint16_t kProtocol = 886;

/// The server's databases, by location.
using Databases = std::map<std::string, std::shared_ptr<Storage>>;

/// Who listens to which notification channel, by connection id. Its user keeps it under one lock.
class Channels {
public:
    explicit Channels(bool wideIDs) : mWideIDs(wideIDs) {}

    void Subscribe(Id connection, std::string const& channel, Writer const& writer);
    void UnSubscribe(Id connection, std::string const& channel);
    void UnSubscribeAll(Id connection);
    std::set<std::string> SubscribedBy(Id connection) const;

    /// Sends to every connection that has subscribed to the channel and opened its way for notifications.
    void Notify(std::string const& channel, std::string const& message, std::uint16_t priority);

    /// Where a connection's notifications go, until `Close`.
    void Open(Id connection, peer::Transport& way);
    void Close(Id connection);

    /// Drops the connection's subscriptions and its way, when it has gone.
    void Forget(Id connection);

private:
    struct Listener {
        std::set<std::string> channels;
        Writer writer;
        peer::Transport* way = nullptr;
    };

    bool const mWideIDs;
    std::map<Id, Listener> mListeners;
};

/// Something that requests are addressed to. A plain one serves nothing.
class Object {
public:
    virtual ~Object() = default;

    /// Reads the request and answers the reply's parameters, or throws.
    virtual Params Serve(Request& request);

    /// What it is, for a refusal: "a table".
    virtual char const* Kind() const { return "the connection"; }

    Id id = 0;
    Id owner = 0; ///< Releasing the owner releases this too.
};

/// The server's side of one connection, without the socket.
class Client {
public:
    /// Each connection of a server has its own `serial` number, from 0.
    Client(Databases& databases, Databases& sqliteFiles, Channels& channels, bool wideIDs, Id serial);

    Id ID() const { return mID; }

    std::string Greeting() const;

    /// The whole reply packet, which is an error reply when the request cannot be served.
    std::string Answer(peer::Packet const& packet);

    /// Gives the object the lowest free id. So the connections share ids, and a released one is reused at once, which
    /// is as hard as a server can make it for the client.
    Id Add(std::unique_ptr<Object> object, Id owner = 0);

    /// Drops the object, and what it owns.
    void Release(Id id);

    /// Whether the object with this id is owned by `owner`.
    bool Owns(Id owner, Id id) const;

    Databases& databases;
    Databases& sqliteFiles; ///< By path.
    Channels& channels;
    Writer writer;
    std::uint16_t notificationPort = 0; ///< What the start-up answers.

private:
    Params Serve(Id& target, Request& request);
    Params StartUp(Request& request);

    bool const mWideIDs;
    Id const mFirstID;
    Id const mID;
    std::map<Id, std::unique_ptr<Object>> mObjects;
};

/// Reads the client's format of dates and times from the request that connects it.
std::unique_ptr<Object> NewDatabase(Client& client, Request& connecting);

/// Makes a table that has no fields yet, and answers the object that serves it.
std::unique_ptr<Object> MakeTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name);
std::unique_ptr<Object> NewTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name);
std::unique_ptr<Object> NewNotificationCenter(Client& client);

/// Reads the path of the file from the request that connects it.
std::unique_ptr<Object> NewSqliteFile(Client& client, Request& connecting);
std::unique_ptr<Object> NewCursor(Client& client, std::vector<Column> columns, std::vector<Row> rows);

} // namespace stand_in
