#pragma once

#include "sql/sql_database.h"

namespace zem::ysql {

/// A new, registered statement, listed in its database.
smart_ptr<I_SqlStatement> SqlStatement_CreateInstance(unsigned long long id, YC_SqlDatabase& owner);

} // namespace zem::ysql
