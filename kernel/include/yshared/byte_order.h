#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zem {

// UTF-16 text travels little-endian and is copied as it is.
static_assert(std::endian::native == std::endian::little, "only little-endian hosts are supported");

/// Copies a number of `kSize` bytes with its bytes in the opposite order.
template <std::size_t kSize>
void CopyReversed(void* target, void const* source) noexcept {
    std::uint64_t bits = 0;
    std::memcpy(&bits, source, kSize);
    if constexpr (kSize == 2)
        bits = __builtin_bswap16(static_cast<std::uint16_t>(bits));
    else if constexpr (kSize == 4)
        bits = __builtin_bswap32(static_cast<std::uint32_t>(bits));
    else if constexpr (kSize == 8)
        bits = __builtin_bswap64(bits);
    std::memcpy(target, &bits, kSize);
}

template <class Number>
void StoreBigEndian(void* target, Number number) noexcept {
    CopyReversed<sizeof number>(target, &number);
}

/// Not for `bool`, which has only two legal bytes.
template <class Number>
Number LoadBigEndian(void const* source) noexcept {
    Number number;
    CopyReversed<sizeof number>(&number, source);
    return number;
}

} // namespace zem
