#pragma once

#include "core/wire/packet.h"

#include <yshared/ref_counted.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace zem {

/// The replies to recent record fetches of the whole process, within a budget of bytes. Any thread may call it.
/// Nothing waits for a server or for another lock under its mutex.
class YC_Cache final : public SharedObject {
public:
    /// Whose records an entry holds. A remote id would not do: other connections and later openings use the same ids.
    using Reader = unsigned long long;
    using Reply = std::shared_ptr<PacketRcv>;

    explicit YC_Cache(unsigned int size) : mCapacity(size), mFreeBytes(size) {}

    /// A number that has never been given out.
    Reader NewReader() { return ++mLastReader; }

    /// Null when the record is not here. The reply outlasts its eviction, and only its reader moves through it.
    Reply FindCachedPacket(Reader reader, unsigned int position);

    /// Keeps the reply for a record that is not here, unless it would take the whole budget. It evicts the least
    /// recently used entries but never the last one: where that is not enough, it throws `kErrorCacheFull`.
    void RegisterCachedPacket(Reader reader, unsigned int position, Reply const& reply);

    void FreeRecords(Reader reader, unsigned int firstPosition, unsigned int lastPosition);

private:
    using EntryKey = std::pair<Reader, unsigned int>;

    struct CachedPacket {
        EntryKey key;
        Reply reply;
    };

    using Index = std::map<EntryKey, std::list<CachedPacket>::iterator>;

    void FreePackets(unsigned int neededBytes);
    Index::iterator FreePacket(Index::iterator entry);

    std::atomic<Reader> mLastReader = 0;
    std::mutex mMutex;
    unsigned int const mCapacity;
    unsigned int mFreeBytes;
    std::list<CachedPacket> mPackets; // The most recently used first.
    Index mIndex;
};

/// The process's cache; null when the library was started without one. Whoever holds it may outlive the shutdown.
smart_ptr<YC_Cache> GetClientCache();

} // namespace zem
