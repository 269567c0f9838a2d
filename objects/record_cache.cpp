#include "objects/record_cache.h"

#include "core/factories.h"

namespace zem {
namespace {

struct ProcessCache {
    std::mutex mutex;
    std::shared_ptr<YC_Cache> cache;
};

// Never destroyed, so that the library can still be shut down while the process exits.
ProcessCache& TheCache() {
    static auto* const instance = new ProcessCache;
    return *instance;
}

void SetClientCache(std::shared_ptr<YC_Cache> cache) {
    std::scoped_lock const lock(TheCache().mutex);
    TheCache().cache.swap(cache);
}

} // namespace

void CreateClientCache(unsigned int size) { SetClientCache(std::make_shared<YC_Cache>(size)); }
void DestroyClientCache() noexcept { SetClientCache(nullptr); }

std::shared_ptr<YC_Cache> GetClientCache() {
    std::scoped_lock const lock(TheCache().mutex);
    return TheCache().cache;
}

YC_Cache::Reply YC_Cache::FindCachedPacket(Reader reader, unsigned int position) {
    std::scoped_lock const lock(mMutex);
    auto const entry = mIndex.find({reader, position});
    if (entry == mIndex.end())
        return nullptr;
    mPackets.splice(mPackets.begin(), mPackets, entry->second);
    return entry->second->reply;
}

void YC_Cache::RegisterCachedPacket(Reader reader, unsigned int position, Reply const& reply) {
    unsigned int const length = reply->get_Length();
    if (length >= mCapacity)
        return;

    std::scoped_lock const lock(mMutex);
    while (mFreeBytes < length) {
        if (mPackets.size() == 1)
            throw xInsufficientError(kErrorCacheFull);
        FreePacket(mIndex.find(mPackets.back().key));
    }

    // Both allocations come before the list changes, so that a failure leaves list and index in step.
    std::list<CachedPacket> packet{{{reader, position}, reply}};
    mIndex.emplace(packet.front().key, packet.begin());
    mPackets.splice(mPackets.begin(), packet);
    mFreeBytes -= length;
}

void YC_Cache::FreePackets(Reader reader, unsigned int firstPosition, unsigned int lastPosition) {
    std::scoped_lock const lock(mMutex);
    auto const end = mIndex.upper_bound({reader, lastPosition});
    for (auto entry = mIndex.lower_bound({reader, firstPosition}); entry != end;)
        entry = FreePacket(entry);
}

YC_Cache::Index::iterator YC_Cache::FreePacket(Index::iterator entry) {
    mFreeBytes += entry->second->reply->get_Length();
    mPackets.erase(entry->second);
    return mIndex.erase(entry);
}

} // namespace zem
