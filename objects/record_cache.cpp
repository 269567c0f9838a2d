#include "objects/record_cache.h"

#include "core/factories.h"

namespace zem {
namespace {

// The pointer holds a reference. It is a plain one, so that the library can still be shut down while the process exits.
std::mutex gClientCacheMutex;
YC_Cache* gClientCache = nullptr;

/// Answers the cache that was there.
smart_ptr<YC_Cache> ExchangeClientCache(smart_ptr<YC_Cache> cache) {
    std::scoped_lock const lock(gClientCacheMutex);
    return smart_ptr<YC_Cache>::adopt(std::exchange(gClientCache, cache.detach()));
}

} // namespace

void CreateClientCache(unsigned int size) { ExchangeClientCache(make_smart<YC_Cache>(size)); }
void DestroyClientCache() noexcept { ExchangeClientCache(nullptr); }

smart_ptr<YC_Cache> GetClientCache() {
    std::scoped_lock const lock(gClientCacheMutex);
    return gClientCache;
}

YC_Cache::Reply YC_Cache::FindCachedPacket(Reader reader, unsigned int position) {
    std::scoped_lock const lock(mMutex);
    auto const entry = mIndex.find({reader, position});
    if (entry == mIndex.end())
        return nullptr;
    mPackets.splice(mPackets.begin(), mPackets, entry->second);
    return entry->second->reply;
}

std::size_t YC_Cache::Charge(PacketRcv const& reply) noexcept { return reply.get_HeldBytes() + kEntryBytes; }
std::size_t YC_Cache::EntryBytes() noexcept { return kEntryBytes; }

void YC_Cache::RegisterCachedPacket(Reader reader, unsigned int position, Reply const& reply) {
    std::size_t const charge = Charge(*reply);
    if (charge >= mCapacity)
        return;

    std::scoped_lock const lock(mMutex);
    FreePackets(static_cast<unsigned int>(charge));

    // Both allocations come before the list changes, so that a failure leaves list and index in step.
    std::list<CachedPacket> packet{{{reader, position}, reply, static_cast<unsigned int>(charge)}};
    mIndex.emplace(packet.front().key, packet.begin());
    mPackets.splice(mPackets.begin(), packet);
    mFreeBytes -= static_cast<unsigned int>(charge);
}

void YC_Cache::FreeRecords(Reader reader, unsigned int firstPosition, unsigned int lastPosition) {
    std::scoped_lock const lock(mMutex);
    auto const end = mIndex.upper_bound({reader, lastPosition});
    for (auto entry = mIndex.lower_bound({reader, firstPosition}); entry != end;)
        entry = FreePacket(entry);
}

void YC_Cache::FreePackets(unsigned int neededBytes) {
    while (mFreeBytes < neededBytes) {
        if (mPackets.size() == 1)
            throw xInsufficientError(kErrorCacheFull);
        FreePacket(mIndex.find(mPackets.back().key));
    }
}

YC_Cache::Index::iterator YC_Cache::FreePacket(Index::iterator entry) {
    mFreeBytes += entry->second->charge;
    mPackets.erase(entry->second);
    return mIndex.erase(entry);
}

} // namespace zem
