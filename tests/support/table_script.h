#pragma once

// What a server says about a table, for the scripted peer:
//
//     TableScript const people{{{"name", 20}, {"age", 8}}, 3};
//     server.Expect(kTableID, kStructure).Answer(kStructureReply, people.Structure());
//     server.Expect(kTableID, kFetch, Fetch('f', 0)).Answer(kFetchReply, Fetched(1, Cell(Str("Ann")) + Cell(I32(41))));

#include "tests/support/codec.h"

#include <utility>
#include <vector>

namespace peer {

constexpr std::uint32_t kStructure = 7;
constexpr std::uint32_t kFetch = 8;
constexpr std::uint32_t kStructureReply = 9;
constexpr std::uint32_t kFetchReply = 10;

/// A field's description.
struct FieldScript {
    std::string name;
    std::uint32_t type = 8;
    std::uint64_t remoteID = 0; ///< `TableScript` chooses one for 0, and likewise an id.
    std::uint16_t id = 0;
    bool nullable = true;
    std::uint32_t maxLength = 100;
    bool method = false;
    bool indexed = false;
    bool unique = false;
    std::uint64_t size = 0;
    bool indexByWords = false;
    std::optional<std::string> typeName = {};
    std::optional<std::pair<std::uint32_t, std::uint32_t>> arrayItems = {}; ///< Their type and the dimension's size.
    std::optional<Params> defaultValue = {};                                ///< A `TypedValue`.
    std::string defaultExpression = {};
    std::uint16_t originalFieldID = 0;
    std::int32_t originalTableID = 0;

    /// As in a client-side cursor's result. In a structure, the remote id goes before it.
    Params Description(std::uint16_t protocol = 886) const;
};

/// A table or a server-side cursor.
struct TableScript {
    std::vector<FieldScript> fields; ///< The user fields.
    std::uint32_t recordCount = 0;
    bool hasSystemFields = true;

    /// The user field at index 1, 2, ... has this remote id plus its index, unless it has one of its own. The two
    /// system fields have the two ids up to this one.
    std::uint64_t fieldIDBase = 0x100;

    Params Structure(std::uint16_t protocol = 886) const;
};

/// The parameters of a fetch.
Params Fetch(char direction, std::uint32_t position);

/// The reply to a fetch. With a RecID, the cells of the system fields go before the given ones; the OID is 1000 more.
Params Fetched(Params const& cells);
Params Fetched(std::uint32_t recID, Params const& cells);
Params NothingFetched();

/// The fields that an add or an update sends, by user index.
Params DirtyFields(std::initializer_list<std::pair<std::uint16_t, Params>> cells);

/// Those that its reply carries from protocol 869 on, by position among all fields.
Params ModifiedFields(std::initializer_list<std::pair<std::uint32_t, Params>> cells = {});

} // namespace peer
