#include "objects/cached_buffer.h"

namespace zem {

CachedBuffer::CachedBuffer(unsigned int recordCount, FieldArray const& fields, YC_Connectable_Imp const& owner,
                           bool hasSystemFields, smart_ptr<YC_Cache> cache)
    : DynamicBuffer(recordCount, fields, owner, hasSystemFields), mConnection(owner.get_Connection()),
      mCache(std::move(cache)), mReader(mCache->NewReader()) {}

CachedBuffer::~CachedBuffer() { CachedBuffer::Forget(0, kLastPosition); }

void CachedBuffer::Forget(unsigned int first, unsigned int last) {
    StYClientUnlockGuard unlock(GetLock(*mConnection));
    unlock.ReleaseAll();
    mCache->FreeRecords(mReader, first, last);
}

bool CachedBuffer::FetchData(Fetch const& fetch) {
    StYClientUnlockGuard unlock(GetLock(*mConnection));
    unlock.ReleaseAll();
    YC_Cache::Reply const reply = GetPacket(fetch.position);
    mIsLoaded = true;
    if (!reply)
        return false;
    reply->RewindToStartPosition();
    Decoding([&] { ReceiveOne(*reply, fetch.keepsEdits); });
    return true;
}

// The reply's start position is its record. Null when there is no record, which is not kept: one may yet be added.
YC_Cache::Reply CachedBuffer::GetPacket(unsigned int position) {
    if (YC_Cache::Reply cached = mCache->FindCachedPacket(mReader, position))
        return cached;
    YC_Cache::Reply reply = AskServer(position);
    if (!HasRecord(*reply))
        return nullptr;
    reply->SetStartPosition();
    mCache->RegisterCachedPacket(mReader, position, reply);
    return reply;
}

YC_Cache::Reply CachedBuffer::AskServer(unsigned int position) const {
    auto call = BeginFetch(Fetch::At(position));
    auto reply = std::make_shared<PacketRcv>(*mOwner.GetRoute().input, *mConnection); // It outlives the exchange.
    call.Send();
    ReceiveReply(*reply, *mConnection);
    mConnection->VerifyResponse(*reply, kReplyRecords);
    return reply;
}

} // namespace zem
