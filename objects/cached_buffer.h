#pragma once

#include "objects/record_buffer.h"
#include "objects/record_cache.h"

namespace zem {

/// A buffer that fetches records by number through the record cache. It gives up the connection's lock, if its
/// caller holds it, for as long as it uses the cache; so does its destructor, which drops its entries.
class CachedBuffer final : public DynamicBuffer {
public:
    CachedBuffer(unsigned int recordCount, FieldArray const& fields, YC_Connectable_Imp const& owner,
                 bool hasSystemFields, smart_ptr<YC_Cache> cache);
    ~CachedBuffer() override;

private:
    bool FetchData(Fetch const& fetch) override;
    void Forget(unsigned int first, unsigned int last) override;
    YC_Cache::Reply GetPacket(unsigned int position);
    YC_Cache::Reply AskServer(unsigned int position) const;

    smart_ptr<I_Connection> mConnection;
    smart_ptr<YC_Cache> mCache;
    YC_Cache::Reader mReader;
};

} // namespace zem
