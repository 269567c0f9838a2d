#pragma once

#include "sql/sql_database.h"

namespace zem::ysql {

/// A new, registered statement, listed in its database.
smart_ptr<I_SqlStatement> SqlStatement_CreateInstance(unsigned long long id, YC_SqlDatabase& owner);

/// Lists a statement of this library in another database too, unless it is listed there already. Call it with the
/// connection's lock held.
void SqlStatement_ListIn(I_SqlStatement& statement, YC_SqlDatabase& database);

/// Takes the statement out of every database's list and out of the registry: it can never run again. Call it with the
/// connection's lock held.
void SqlStatement_Invalidate(I_SqlStatement& statement);

} // namespace zem::ysql
