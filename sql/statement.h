#pragma once

#include "sql/sql_database.h"

namespace zem::ysql {

/// A new, registered statement, listed in its database.
smart_ptr<I_SqlStatement> SqlStatement_CreateInstance(unsigned long long id, YC_SqlDatabase& owner);

/// Lists a statement of this library in another database too, unless it is listed there already. Call it with the
/// connection's lock held.
void SqlStatement_ListIn(I_SqlStatement& statement, YC_SqlDatabase& database);

/// Tells the statement that `database` has taken it out of its list. When that database is its owner, the statement
/// leaves every other list and the registry too: it can never run again. Any other database only stops listing it.
/// Call it with the connection's lock held.
void SqlStatement_Unlisted(I_SqlStatement& statement, YC_SqlDatabase const& database);

} // namespace zem::ysql
