#pragma once

#include "core/connectable.h"
#include "tests/support/connected_test.h"
#include "tests/support/table_script.h"

#include <yshared/field.h>

namespace peer {

constexpr std::uint64_t kDatabaseID = 0xDB;
constexpr std::uint64_t kCursorID = 0xC1;
constexpr std::uint32_t kSelect = 0x6C668FAF;
constexpr std::uint32_t kQuery = 0xD1DDC296;
constexpr std::uint32_t kMalformed = 0x82515;
constexpr std::uint32_t kBadArgument = 0x0A501;

constexpr auto kClientSide = zem::ysql::ECursorLocation::kClientSide;
constexpr auto kServerSide = zem::ysql::ECursorLocation::kServerSide;

/// The location, the lock type and the direction.
inline Params Asking(short location = 1, short lockType = 1, short direction = 1) {
    return I16(location) + I16(lockType) + I16(direction);
}

inline Params LongValue(int number) { return TypedValue(8, 4, I32(number)); }

/// A client-side result of one Long column, "n".
inline Params ResultSet(std::initializer_list<int> numbers, std::uint16_t protocol = 886) {
    Params set = U16(1) + U32(numbers.size()) + FieldScript{"n"}.Description(protocol);
    for (int const number : numbers)
        set += Cell(I32(number));
    return protocol >= 864 ? set + Str("the query") : set;
}

/// What ends a query's reply that has no format and no lists.
inline Params QueryTail() { return Flag(false) + U16(0) + U32(0); }
inline Params CountResult(std::uint32_t count) { return I32(4) + U16(0) + U32(count) + QueryTail(); }

/// A date and time format that differs from the default in its date separator.
inline Params FormatWith(char separator) {
    return U16(separator) + U16(':') + I16(0) + U16(0) + U16(20) + I32(32) + U32(1900) + U32(2000);
}

inline int NumberIn(zem::smart_ptr<zem::ysql::I_Cursor> const& cursor) {
    return cursor->get_Field(1)->get_Value()->get_Long();
}

/// A SQL database on a scripted peer.
class SqlTest : public ConnectedTest {
protected:
    using Cursor = zem::smart_ptr<zem::ysql::I_Cursor>;
    using Database = zem::smart_ptr<zem::ysql::I_SqlDatabase>;
    using Statement = zem::smart_ptr<zem::ysql::I_SqlStatement>;
    using IDs = std::vector<std::uint64_t>;

    using ConnectedTest::ConnectedTest;
    SqlTest() = default;

    Database NewDatabase(std::uint64_t id) {
        server.ExpectAny(6).Created(id);
        return zem::yclient::CreateSqlDatabase(connection);
    }

    Statement NewStatement(std::uint64_t id) {
        server.Expect(kDatabaseID, 0x3F54F0CD, Str("text")).Reply(ID(id));
        return database->CreateStatement("text");
    }

    /// Answers a select with a cursor that belongs to the database that ran it.
    Cursor Select(Params const& cursor, zem::ysql::ECursorLocation location = kClientSide, short lockType = 1) {
        server.ExpectAny(kSelect).Reply(Flag(true) + ID(0) + cursor);
        return database->SqlSelect("q", location, zem::ysql::ELockType{lockType});
    }

    /// The structure of a server-side cursor of one Long column, whose field has the id 0x101.
    void ExpectStructure(std::uint32_t recordCount) {
        TableScript const script{{{"n"}}, recordCount, false};
        server.Expect(kCursorID, kStructure).Answer(kStructureReply, script.Structure());
    }

    void ExpectFetch(char direction, std::uint32_t position, int number) {
        server.Expect(kCursorID, kFetch, Fetch(direction, position)).Answer(kFetchReply, Fetched(Cell(I32(number))));
    }

    bool IsRegistered(std::uint64_t id) const { return bool(zem::FindProxy(*connection, id)); }

    Database database = NewDatabase(kDatabaseID);
};

} // namespace peer
