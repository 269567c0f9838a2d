#pragma once

#include <yshared/ref_counted.h>

#include <map>
#include <mutex>

namespace zem {

class I_Connectable;
class YC_Connectable_Imp;

/// The live proxies of one opening of a connection, by remote id, so that one server object has one proxy. It holds
/// no references. Its mutex is the innermost of the library: nothing is called or destroyed under it.
class StubRegistry final : public SharedObject, noncopyable {
public:
    /// Id 0 is never entered, and a live proxy that is already there keeps its place.
    void Register(unsigned long long remoteID, YC_Connectable_Imp& proxy);

    /// Null when there is none, or when its last reference has gone.
    smart_ptr<I_Connectable> Find(unsigned long long remoteID) const;

    /// Removes the entry only when it is this proxy's own.
    void Unregister(unsigned long long remoteID, YC_Connectable_Imp const& proxy) noexcept;

    void Erase() noexcept;

private:
    mutable std::mutex mMutex;
    std::map<unsigned long long, YC_Connectable_Imp*> mProxies;
};

} // namespace zem
