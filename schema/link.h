#pragma once

#include "schema/link_operations.h"

namespace zem {

/// What every kind of link contains. It holds no reference to a table or a database, since those keep their links.
class YC_Link_imp : public YC_Gen_Link, public YC_Gen_Link2 {
public:
    bool get_IsRecursive() const override;
    smart_ptr<I_ForeignPlugin> get_ForeignPlugin() override;
};

/// Puts a table that no one else may hold into the cache of the database of `member`, which is that table or
/// another of the same database. Does nothing when any of them is missing.
void KeepInDatabaseOf(smart_ptr<I_Table> const& member, smart_ptr<I_Table> const& table);

/// An object pointer that was named as a link, so that no table has described it yet.
smart_ptr<I_Link> ObjectPtrLink_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);

} // namespace zem
