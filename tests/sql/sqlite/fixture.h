#pragma once

#include "tests/support/connected_test.h"

namespace peer {

/// A SQLite database with one statement.
class SqliteTest : public ConnectedTest {
protected:
    static constexpr std::uint64_t kDatabase = 0x10;
    static constexpr std::uint64_t kStatement = 0x20;
    static constexpr std::uint64_t kCursor = 0x30;
    static constexpr std::uint64_t kBlob = 0x40;

    SqliteTest() : ConnectedTest({.wideIDs = true}) {}

    static Params Number(int number) { return TypedValue(8, 4, I32(number)); }

    /// A cursor's id and its two columns.
    static Params Cursor(std::uint64_t id = kCursor) {
        return ID(id) + U32(2) + Str("id") + Str16(u"größe") + Str("t1") + Str("t2") + Str("INTEGER") + Str("NULL") +
               Str("INT") + Str("");
    }

    zem::smart_ptr<zem::ysql::I_SqliteDatabase> NewDatabase() {
        server.Expect(server.ConnectionID(), 20, Str("a.db") + I32(6) + I32(-1)).Created(kDatabase);
        return zem::yclient::CreateSqliteDatabase(connection, zem::make_smart<zem::Location>("a.db"), 6, -1);
    }

    zem::smart_ptr<zem::ysql::I_SqliteStatement> NewStatement(std::uint64_t id) {
        server.Expect(kDatabase, 0xCCB120D4, Str("query")).Reply(ID(id));
        return database->CreateStatement("query");
    }

    /// A client-side cursor over the rows.
    zem::smart_ptr<zem::ysql::I_SqliteCursor> Select(Params const& rows = ListOf({}), std::uint64_t id = kCursor) {
        server.Expect(kStatement, 0xDC2D1D38, I16(1)).Reply(Cursor(id) + rows);
        return statement->SqlSelect();
    }

    zem::smart_ptr<zem::ysql::I_SqliteDatabase> database = NewDatabase();
    zem::smart_ptr<zem::ysql::I_SqliteStatement> statement = NewStatement(kStatement);
};

} // namespace peer
