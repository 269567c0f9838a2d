/*
 * Maps remote ids to bare proxy pointers and hands out a reference only after `TryAddRef`
 * succeeds, so a proxy whose count has run out reads as absent.
 */
#include "core/stub_registry.h"

#include "core/connectable.h"

namespace zem {
namespace {

smart_ptr<I_Connectable> IfAlive(YC_Connectable_Imp* proxy) {
    return proxy && proxy->TryAddRef() ? smart_ptr<I_Connectable>::adopt(proxy) : nullptr;
}

} // namespace

void StubRegistry::Register(unsigned long long remoteID, YC_Connectable_Imp& proxy) {
    if (remoteID == 0)
        return;
    smart_ptr<I_Connectable> earlier; // Outlives the lock, in case it turns out to be the last reference.
    std::scoped_lock const lock(mMutex);
    // A new id gets a null entry here, which `IfAlive` answers with null like a dead one, so
    // either is taken over.
    YC_Connectable_Imp*& entry = mProxies[remoteID];
    earlier = IfAlive(entry);
    if (!earlier)
        entry = &proxy;
}

smart_ptr<I_Connectable> StubRegistry::Find(unsigned long long remoteID) const {
    std::scoped_lock const lock(mMutex);
    auto const entry = mProxies.find(remoteID);
    return entry == mProxies.end() ? nullptr : IfAlive(entry->second);
}

void StubRegistry::Unregister(unsigned long long remoteID, YC_Connectable_Imp const& proxy) noexcept {
    std::scoped_lock const lock(mMutex);
    auto const entry = mProxies.find(remoteID);
    // The id may have passed to a newer proxy, whose entry must stay.
    if (entry != mProxies.end() && entry->second == &proxy)
        mProxies.erase(entry);
}

void StubRegistry::Erase() noexcept {
    std::scoped_lock const lock(mMutex);
    mProxies.clear();
}

} // namespace zem
