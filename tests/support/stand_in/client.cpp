/*
 * Answers the requests of one client connection from a table of objects, each known by an id and
 * tied to an owner. `Answer` decodes a packet, lets `Serve` handle it or pass it to the object
 * that it addresses, and encodes the result; whatever standard exception or refusal is thrown on
 * the way becomes a failed reply. Commands that create an object put its new id in the reply's
 * header, and later requests use that id as their target.
 */
#include "tests/support/stand_in/client.h"

#include <strings.h>

#include <algorithm>
#include <sstream>

namespace stand_in {
namespace {

using namespace peer;

enum : std::uint32_t {
    kStartUp = 1,
    kKeepAlive = 3,
    kConnectDatabase = 6,
    kStructure = 7,
    kFetch = 8,
    kRelease = 12,
    kHighestProtocol = 16,
    kCreateNotificationCenter = 18,
    kConnectSqliteFile = 20,
};

struct OperationName {
    std::uint32_t command;
    char const* name;
};

// Taken from the library's declarations when the build is configured.
constexpr OperationName kOperationNames[] = {
#include "operation_names.inc"
};

std::string NameOf(std::uint32_t command) {
    auto const found = std::find_if(std::begin(kOperationNames), std::end(kOperationNames),
                                    [&](OperationName const& known) { return known.command == command; });
    return found == std::end(kOperationNames) ? "an unknown operation" : found->name;
}

// The structure and fetch commands have success codes of their own; the others share the plain
// one.
std::uint32_t ReplyCodeOf(std::uint32_t command) {
    constexpr std::uint32_t kStructureFollows = 9;
    constexpr std::uint32_t kRecordsFollow = 10;
    return command == kStructure ? kStructureFollows : command == kFetch ? kRecordsFollow : kAccepted;
}

} // namespace

// What an object answers to an operation that it does not handle. The connection's own object is a
// plain `Object`, so it refuses whatever `Client::Serve` does not handle itself.
Params Object::Serve(Request& request) {
    std::ostringstream message;
    message << "The stand-in server does not serve " << NameOf(request.command) << " (command 0x" << std::hex
            << std::uppercase << request.command << ") on " << Kind() << '.';
    throw Refusal(Refusal::kNotServed, message.str());
}

// Wide ids start at 2^40, so they do not fit in 32 bits. The connection's own id is the first one
// plus the serial: narrow with serial 2 gives 3.
Client::Client(Databases& databases, Databases& sqliteFiles, Channels& channels, bool wideIDs, Id serial)
    : databases(databases), sqliteFiles(sqliteFiles), channels(channels), mWideIDs(wideIDs),
      mFirstID(wideIDs ? Id{1} << 40 : 1), mID(mFirstID + serial) {
    mObjects[mID] = std::make_unique<Object>();
}

std::string Client::Greeting() const { return (mWideIDs ? U32(0x64646464) + U64(mID) : U32(mID)).narrow; }

std::string Client::Answer(Packet const& packet) {
    try {
        Request request(packet, mWideIDs);
        Id target = packet.remoteID;
        Params const reply = Serve(target, request);
        // Can only be checked after serving, since the operation itself decides how many
        // parameters it reads.
        if (request.BytesLeft() != 0)
            throw std::runtime_error("a request has too many parameters");
        return Encode(ReplyCodeOf(packet.command), reply, kProtocol, mWideIDs, target);
    } catch (Refusal const& refusal) {
        return Encode(kFailed, Error(refusal.code, refusal.what()), kProtocol, mWideIDs);
    } catch (std::exception const& error) {
        return Encode(kFailed, Error(Refusal::kBadRequest, error.what()), kProtocol, mWideIDs);
    }
}

Id Client::Add(std::unique_ptr<Object> object, Id owner) {
    // Takes the lowest free id, so released ones are used again. When the connection itself has id
    // 3, the first objects get 1, 2 and 4.
    Id id = mFirstID;
    while (mObjects.contains(id))
        ++id;
    object->id = id;
    object->owner = owner;
    mObjects[id] = std::move(object);
    return id;
}

bool Client::Owns(Id owner, Id id) const {
    auto const object = mObjects.find(id);
    return object != mObjects.end() && object->second->owner == owner;
}

void Client::Release(Id id) {
    std::set<Id> released{id};
    // Repeats until a pass finds nothing new, because an object may be visited before its owner is
    // marked. If 5 owns 3 and 3 owns 2, releasing 5 may mark 3 in one pass and 2 in the next.
    // Nothing is erased until the set is complete.
    for (std::size_t count = 0; count != released.size();) {
        count = released.size();
        for (auto const& [other, object] : mObjects)
            if (released.contains(object->owner))
                released.insert(other);
    }
    std::erase_if(mObjects, [&](auto const& entry) { return released.contains(entry.first); });
}

/// Leaves in `target` the id for the reply's header.
Params Client::Serve(Id& target, Request& request) {
    auto const object = mObjects.find(target);
    if (object == mObjects.end())
        throw std::runtime_error("no object has the id " + std::to_string(target));

    switch (request.command) {
    case kHighestProtocol: return U16(kProtocol);
    case kStartUp: return StartUp(request);
    case kKeepAlive: return {};
    // Here `target` changes from the object addressed to the one created, and `Answer` writes it
    // into the reply's header.
    case kConnectDatabase: target = Add(NewDatabase(*this, request)); return {};
    case kCreateNotificationCenter: target = Add(NewNotificationCenter(*this)); return {};
    case kConnectSqliteFile: target = Add(NewSqliteFile(*this, request)); return {};
    case kRelease: Release(target); return {};
    default: return object->second->Serve(request);
    }
}

Params Client::StartUp(Request& request) {
    // Parameters are read in the order they were sent, and even unused ones must be consumed, or
    // `Answer` would reject the request for having bytes left.
    std::string const encoding = request.Text();
    writer.usesUtf16 = strcasecmp(encoding.c_str(), "UTF-16") == 0 || strcasecmp(encoding.c_str(), "UTF16") == 0;
    request.U16();       // The byte order.
    request.Text();      // The user,
    request.Skip(32);    // and the password's digest. There are no accounts, so anybody is let in.
    request.Text();      // The options.
    request.Skip(8 + 2); // The time of the probe, and the period of pings.
    return U16(notificationPort);
}

} // namespace stand_in
