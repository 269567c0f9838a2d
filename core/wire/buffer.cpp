#include "core/wire/buffer.h"

#include <yshared/exceptions.h>

namespace zem {
namespace {

constexpr std::size_t kSmallestGrowth = 16;
constexpr double kGrowthFactor = 1.7;

} // namespace

void YNETW_Buffer::Replace(std::size_t capacity) {
    *this = YNETW_Buffer(); // Before the new room is taken, so that the two are never held at once.
    *this = YNETW_Buffer(capacity);
}

void YNETW_Buffer::Grow(std::size_t size) {
    if (size > kLongestPacket - mLength)
        ThrowBadArgument("The request is too long to be sent.");

    std::size_t capacity = std::max(mCapacity, kSmallestGrowth);
    while (capacity <= mLength + size)
        capacity = static_cast<std::size_t>(static_cast<double>(capacity) * kGrowthFactor);

    YNETW_Buffer larger(capacity);
    std::copy_n(mBytes.get(), mLength, larger.mBytes.get());
    larger.mLength = mLength;
    *this = std::move(larger);
}

} // namespace zem
