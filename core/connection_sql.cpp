/*
 * Carries the connection's SQL calls over to one separate SQL object, which is made at the first
 * call that needs it. Each public method here fetches that object through `SqlAccess` and passes
 * its arguments and the result through unchanged. The connection's lock guards only the fetching,
 * so `SqlAccess` no longer holds it while the forwarded call runs.
 */
#include "core/connection.h"

#include "core/factories.h"

namespace zem {

using namespace ysql;

/// Each call works on a reference of its own, which keeps the object, and through it the connection, alive even when
/// another thread closes the connection meanwhile.
smart_ptr<I_SqlConnection> YC_Connection::SqlAccess() const {
    // Covers both the test and the creation, so two threads that ask first at the same moment
    // still share one object. The returned reference is copied before the lock is released.
    std::scoped_lock const lock(mLock);
    // If the creation throws, the member stays unset and the next call tries again.
    if (!mSqlAccess)
        mSqlAccess = CreateSqlConnection(const_cast<YC_Connection*>(this));
    return mSqlAccess;
}

smart_ptr<I_Cursor> YC_Connection::SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                             ECursorDirection direction, smart_ptr<ValueArray> bindings) {
    // The temporary reference lives until the whole statement ends, so it outlasts the call.
    return SqlAccess()->SqlSelect(query, location, lockType, direction, std::move(bindings));
}

unsigned int YC_Connection::SqlExecute(String const& query, smart_ptr<ValueArray> bindings) {
    return SqlAccess()->SqlExecute(query, std::move(bindings));
}

smart_ptr<QueryResult> YC_Connection::SqlQuery(String const& query, ECursorLocation location, ELockType lockType,
                                               ECursorDirection direction, smart_ptr<ValueArray> bindings) {
    return SqlAccess()->SqlQuery(query, location, lockType, direction, std::move(bindings));
}

smart_ptr<QueryResult> YC_Connection::SqlQueryEx(String const& query, unsigned short flags, ECursorLocation location,
                                                 ELockType lockType, ECursorDirection direction,
                                                 smart_ptr<ValueArray> bindings) {
    return SqlAccess()->SqlQueryEx(query, flags, location, lockType, direction, std::move(bindings));
}

void YC_Connection::put_ActiveDatabase(smart_ptr<I_SqlDatabase> database) {
    // The connection keeps no copy of its own: the getter below asks the same object.
    SqlAccess()->put_ActiveDatabase(std::move(database));
}

smart_ptr<I_SqlDatabase> YC_Connection::get_ActiveDatabase() { return SqlAccess()->get_ActiveDatabase(); }
// Even a plain getter like this one creates the SQL object when it is the first to ask.
String YC_Connection::get_SqliteLibVersion() const { return SqlAccess()->get_SqliteLibVersion(); }
unsigned short YC_Connection::get_SqliteDatabaseCount() const { return SqlAccess()->get_SqliteDatabaseCount(); }
String YC_Connection::get_SqliteDatabaseName(unsigned short index) {
    return SqlAccess()->get_SqliteDatabaseName(index);
}
int YC_Connection::get_CurrentStatus(int status) { return SqlAccess()->get_CurrentStatus(status); }
int YC_Connection::get_HighestStatus(int status) { return SqlAccess()->get_HighestStatus(status); }

} // namespace zem
