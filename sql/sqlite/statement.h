/*
 * Declares the proxy of a SQLite statement, which has at most one open cursor. SqlSelect and
 * SqlQuery replace that cursor, CloseCursor and Invalidate end it. The database calls Invalidate
 * when the server has let go of the statement, and the last release does the same.
 */
#pragma once

#include "core/proxy.h"

#include <yshared/sqlite_database.h>

namespace zem::ysql {

class YC_SqliteStatement final : public Proxy<Faces<I_SqliteStatement>, I_SqliteStatement, YC_Connectable_Imp> {
public:
    int get_CurrentStatus(int status) const override;
    String get_OriginalQuery() const override;
    String get_Query() const override;
    smart_ptr<I_SqliteDatabase> get_SqliteDatabase() const override;
    String get_UnusedQuery() const override;
    void Prepare() override;
    bool PrepareAndExecuteOneCommand() override;
    void PrepareAndExecuteAllCommands() override;
    void SqlBind(smart_ptr<ValueArray> values) override;
    void SqlMultiRowBind(smart_ptr<ValueRows> rows) override;
    long long SqlExecute() override;
    smart_ptr<I_SqliteCursor> SqlSelect(ECursorLocation location) override;
    String SqlSelectAsJSON() override;
    smart_ptr<SqliteQueryResult> SqlQuery(ECursorLocation location) override;
    void CloseCursor(smart_ptr<I_SqliteCursor> cursor) override;

    /// The server has closed the statement: its cursor ends, and it leaves the registry, as its id may be reused.
    void Invalidate();

private:
    void OnLastRelease() noexcept override { Invalidate(); }
    // The caller holds the connection's lock.
    void OnInvalidateCursor();
    // Gives null for an id of 0. May give the lock up on the way, so what was read under it before
    // the call can be out of date afterwards.
    smart_ptr<I_SqliteCursor> ReceiveCursor(Exchange& call, ECursorLocation location);

    smart_ptr<I_SqliteCursor> mOpenCursor; // Under the connection's lock.
};

smart_ptr<YC_SqliteStatement> SqliteStatement_CreateInstance(unsigned long long id,
                                                             smart_ptr<I_Connection> const& connection);

} // namespace zem::ysql
