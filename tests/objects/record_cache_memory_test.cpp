// What the record cache holds against its budget, counted by `operator new`.

#include "objects/record_cache.h"
#include "tests/support/live_bytes.h"
#include "tests/support/param_bytes.h"

#include <gtest/gtest.h>

namespace {

using namespace zem;

/// A reply as a record fetch gives it, with this many bytes of record.
std::shared_ptr<PacketRcv> Reply(std::size_t recordBytes) {
    test::MemoryStream stream;
    PacketSnd sent(stream, 1, 10, nullptr, nullptr, 886, false);
    std::string const record(recordBytes, 'r');
    sent.put_BinaryParam(record.data(), static_cast<unsigned int>(record.size()));
    sent.Send();
    auto reply = std::make_shared<PacketRcv>(stream, nullptr, nullptr, false);
    reply->Recieve(); // The stream is not used again.
    reply->SetStartPosition();
    return reply;
}

TEST(RecordCacheMemory, HoldsNoMoreThanItsBudgetWhateverTheRecords) {
    constexpr unsigned int kBudget = 256 << 10;
    test::SetMemoryCap(std::size_t{64} << 20);
    for (std::size_t const recordBytes : {15, 200, 5000}) {
        SCOPED_TRACE(recordBytes);
        auto const cache = make_smart<YC_Cache>(kBudget);
        YC_Cache::Reader const reader = cache->NewReader();
        test::Meter const meter;
        // Enough records to fill the budget several times over, so that the cache evicts as it goes.
        auto const sample = Reply(recordBytes);
        std::size_t const charge = YC_Cache::Charge(*sample);
        for (unsigned int position = 1; position <= 4 * kBudget / charge; ++position)
            cache->RegisterCachedPacket(reader, position, Reply(recordBytes));
        std::ptrdiff_t const held = meter.Held() - static_cast<std::ptrdiff_t>(sample->get_HeldBytes());
        std::cout << recordBytes << " bytes of record: " << sample->get_Length() << " bytes of reply, " << charge
                  << " charged; " << held << " held for a budget of " << kBudget << '\n';
        EXPECT_LE(held, std::ptrdiff_t{kBudget});
        EXPECT_GE(held, std::ptrdiff_t{kBudget} / 2); // The charge is no great overestimate either.
    }
}

} // namespace
