#pragma once

#include "schema/link_operations.h"

namespace zem {

/// What every kind of link contains. It holds no reference to a table or a database, since those keep their links.
class YC_Link_imp : public YC_Gen_Link, public YC_Gen_Link2 {
public:
    bool get_IsRecursive() const override;
    smart_ptr<I_ForeignPlugin> get_ForeignPlugin() override;
};

/// Keeps a table alive in the database that `member`, the same table or another, belongs to. Does nothing when there
/// is no such database.
void KeepInDatabaseOf(smart_ptr<I_Table> const& member, smart_ptr<I_Table> const& table);

/// An object pointer that was named as a link, so that no table has described it yet.
smart_ptr<I_Link> ObjectPtrLink_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);

} // namespace zem
