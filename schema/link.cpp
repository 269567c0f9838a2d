#include "schema/link.h"

#include "core/proxy.h"
#include "objects/database.h"
#include "objects/table.h"

namespace zem {
namespace {

bool IsListed(I_Connection const& connection, smart_ptr<I_Table> const& table) {
    unsigned long long const id = dynamic_cast<YC_Table_imp const&>(*table).get_ListedBy();
    auto const database = interface_cast<I_Database>(FindProxy(connection, id));
    return database && database->get_Tables()->Contains(table);
}

/// A field that is named by its table and its position there. A field does not hold its table, so the database must;
/// finding that database takes a request, which a table that is already listed does without.
struct KeyField {
    static smart_ptr<I_Field> Get(Exchange& call) {
        smart_ptr<I_Table> const table = call.Get<Found<I_Table>>();
        if (!table)
            return nullptr;
        smart_ptr<I_Field> field = table->get_Field(call.Get<UShort>());
        if (field && !IsListed(call.Connection(), table))
            KeepInDatabaseOf(table, table);
        return field;
    }
};

// clang-format off
constexpr Command<UShort()>         kFieldCount      {0xDA8719A6};
constexpr Command<KeyField(UShort)> kPrimaryKeyField {0xB1A91E81};
constexpr Command<KeyField(UShort)> kForeignKeyField {0xA37BA9E7};
// clang-format on

class YC_Link final : public Proxy<Faces<I_Link, I_Link2>, YC_Link_imp> {
public:
    // A plain link is the one kind whose `I_Connectable` face asks the server too.
    bool get_IsStatic() const override { return AskIsStatic(); }
};

class YC_LinkOnValues final : public Proxy<Faces<I_Link, I_Link2, I_LinkOnValues>, YC_Link_imp, I_LinkOnValues> {
public:
    unsigned short get_FieldCount() const override { return Call(kFieldCount); }
    smart_ptr<I_Field> get_PrimaryKeyField(unsigned short index) const override {
        return Call(kPrimaryKeyField, index);
    }
    smart_ptr<I_Field> get_ForeignKeyField(unsigned short index) const override {
        return Call(kForeignKeyField, index);
    }
};

} // namespace

// The first table is held while the second is asked for, so that one id gives one proxy.
bool YC_Link_imp::get_IsRecursive() const {
    smart_ptr<I_Table> const first = get_Table(1);
    smart_ptr<I_Table> const second = get_Table(2);
    return first && first == second;
}

smart_ptr<I_ForeignPlugin> YC_Link_imp::get_ForeignPlugin() {
    return interface_cast<I_ForeignPlugin>(static_cast<I_Link*>(this));
}

void KeepInDatabaseOf(smart_ptr<I_Table> const& member, smart_ptr<I_Table> const& table) {
    if (!member)
        return;
    smart_ptr<I_Database> const database = member->get_Database();
    if (auto const* const proxy = dynamic_cast<YC_Database_imp const*>(database.get()))
        proxy->RegisterTable(table);
}

smart_ptr<I_Link> Link_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                      ELinkKind kind) {
    if (kind == ELinkKind::kObjectPointer)
        return ObjectPtrLink_CreateInstance(id, connection);
    if (kind == ELinkKind::kOnValues)
        return MakeProxy<YC_LinkOnValues>(id, connection);
    return MakeProxy<YC_Link>(id, connection);
}

} // namespace zem
