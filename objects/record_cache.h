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

    /// What an entry for this reply takes from the budget: all that it holds, the reply's own memory and the cache's
    /// bookkeeping, not only the reply's length.
    static std::size_t Charge(PacketRcv const& reply) noexcept;
    /// The charge of an entry besides the reply's own memory.
    static std::size_t EntryBytes() noexcept;

    void FreeRecords(Reader reader, unsigned int firstPosition, unsigned int lastPosition);

private:
    using EntryKey = std::pair<Reader, unsigned int>;

    struct CachedPacket {
        EntryKey key;
        Reply reply;
        unsigned int charge;
    };

    using Index = std::map<EntryKey, std::list<CachedPacket>::iterator>;

    // Besides the reply itself, an entry holds three blocks: the shared reply's counts, a node of the list and a node
    // of the index. Each node carries its links (two in a list, a colour and three in a tree), and each block the
    // allocator's own header and rounding.
    static constexpr std::size_t kWord = sizeof(void*);
    static constexpr std::size_t kEntryBytes =
        2 * kWord + (sizeof(CachedPacket) + 2 * kWord) + (sizeof(Index::value_type) + 4 * kWord) + 4 * (2 * kWord);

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
