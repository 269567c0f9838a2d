#pragma once

#include "core/factories.h"

#include <yshared/foreign_plugin.h>

namespace zem {

/// Makes a final class of a proxy's layers: reference counting, the plug-in slot, and an interface table of the
/// listed faces with `I_Connectable` and `I_ForeignPlugin`.
///
///     class YC_Table final : public Proxy<Faces<I_Table, I_Encryptable>, YC_Table_imp, YC_Gen_Encryptable> {};
template <class FaceList, class... Layers>
class Proxy;

template <class... Interfaces, class... Layers>
class Proxy<Faces<Interfaces...>, Layers...>
    : public RefCounted<Faces<Interfaces..., I_Connectable, I_ForeignPlugin>, Layers..., ForeignPlugin_imp> {
    using Counted = RefCounted<Faces<Interfaces..., I_Connectable, I_ForeignPlugin>, Layers..., ForeignPlugin_imp>;

public:
    using Counted::Counted;

    bool TryAddRef() const noexcept final { return this->AddRefIfAlive(); }

protected:
    // Leaving the registry first means that no lookup meets a half-destroyed proxy, and that the id is free here
    // before a destructor frees it on the server.
    void OnLastRelease() noexcept override { this->YC_Connectable_Imp::Unregister(); }
};

/// A new, registered proxy of an object that the server already has. The arguments go to the constructor.
template <class Final, class... Arguments>
smart_ptr<Final> MakeProxy(unsigned long long id, smart_ptr<I_Connection> const& connection, Arguments&&... arguments) {
    auto proxy = make_smart<Final>(std::forward<Arguments>(arguments)...);
    YC_Connectable_Imp& base = *proxy;
    base.put_RemoteID(id);
    base.put_Connection(connection);
    base.Register();
    return proxy;
}

} // namespace zem
