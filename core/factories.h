#pragma once

// What a lower folder needs from a higher one. Each definition stands beside the class that it makes.

#include "core/kinds.h"

#include <yshared/enums.h>

namespace zem {

class I_Buffered_Field;

// A factory always makes a new proxy, and registers it; the caller has already asked the registry. A kind or a type
// code that has no class gives null.

smart_ptr<I_Database> Database_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);
smart_ptr<I_Table> Table_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);
smart_ptr<I_Buffered_Field> Field_CreateInstance(bool isLocalOnly, unsigned long long id, I_Table* table,
                                                 smart_ptr<I_Connection> const& connection, unsigned int type,
                                                 String const& typeName);
/// Only makes and registers the field: `Field_CreateInstance` goes on to initialise it.
smart_ptr<I_Buffered_Field> ObjectPtrField_CreateInstance(unsigned long long id,
                                                          smart_ptr<I_Connection> const& connection);
smart_ptr<I_KeyValue> KeyValue_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                              EKeyValueKind kind);
/// The values that the key value reads then follow the date format of the database with this id, while it lives.
void KeyValue_put_ListedBy(I_KeyValue& keyValue, unsigned long long databaseID);
smart_ptr<I_Link> Link_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection, ELinkKind kind);
smart_ptr<I_Type> Type_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                      TYPE_CATEGORY category);
smart_ptr<I_IndexStyle> IndexStyle_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection);

namespace ysql {
/// Makes the server's object behind the connection's `I_SqlConnection` face.
smart_ptr<I_SqlConnection> CreateSqlConnection(smart_ptr<I_Connection> const& connection);
} // namespace ysql

/// The record cache, from the first start-up to the last shutdown.
void CreateClientCache(unsigned int size);
void DestroyClientCache() noexcept;

/// The process-wide localizable object.
smart_ptr<I_Localizable> GetLocalizableSys_client();

/// A factory, with the kind of what follows the id in a reply and chooses the class, if anything does.
template <auto kCreate, class... Selector>
struct Factory {
    static auto Create(Exchange& call, unsigned long long id) {
        return kCreate(id, &call.Connection(), call.Get<Selector>()...);
    }
};

/// Names the factory of an interface. A folder that alone makes some kind of proxy adds its own.
template <class Face>
struct FactoryOf;

// clang-format off
template <> struct FactoryOf<I_Database>   : Factory<Database_CreateInstance> {};
template <> struct FactoryOf<I_Table>      : Factory<Table_CreateInstance> {};
template <> struct FactoryOf<I_IndexStyle> : Factory<IndexStyle_CreateInstance> {};
template <> struct FactoryOf<I_KeyValue>   : Factory<KeyValue_CreateInstance, Enum<EKeyValueKind>> {};
template <> struct FactoryOf<I_Link>       : Factory<Link_CreateInstance, Enum<ELinkKind>> {};
template <> struct FactoryOf<I_Type>       : Factory<Type_CreateInstance, Enum<TYPE_CATEGORY, ULong>> {};
// clang-format on

/// Has a proxy that a reply named again refresh what it keeps, and answers its face; null when it has no such face.
template <class Face>
smart_ptr<Face> Refreshed(smart_ptr<I_Connectable> const& proxy) {
    if (proxy)
        proxy->RecvStructure();
    return interface_cast<Face>(proxy);
}

/// An object result: null for id 0, the proxy that the connection already has, or else a new one.
template <class Face>
struct Found {
    static smart_ptr<Face> Get(Exchange& call) {
        unsigned long long const id = call.Get<RemoteID>();
        if (id == 0)
            return nullptr;
        if (smart_ptr<I_Connectable> const known = FindProxy(call.Connection(), id))
            return Refreshed<Face>(known);
        return FactoryOf<Face>::Create(call, id);
    }
};

/// An object that the request has just made: null for id 0, otherwise always a new proxy.
template <class Face>
struct Created {
    static smart_ptr<Face> Get(Exchange& call) {
        unsigned long long const id = call.Get<RemoteID>();
        return id == 0 ? nullptr : FactoryOf<Face>::Create(call, id);
    }
};

/// An object result for which no proxy is ever made: null unless the connection already has one.
template <class Face>
struct Known {
    static smart_ptr<Face> Get(Exchange& call) {
        return Refreshed<Face>(FindProxy(call.Connection(), call.Get<RemoteID>()));
    }
};

} // namespace zem
