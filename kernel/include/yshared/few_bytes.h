#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zem::internal {

/// The most that `CopyFewBytes` copies without a call.
constexpr std::size_t kFewBytes = 32;

/// Copies up to `kFewBytes` bytes without a call: every short text and name is copied so on the roads that run for
/// every cell. Both ends are read before either is written, so the two ranges may overlap. More bytes are moved by
/// `memmove`, since the ends alone would leave out their middle.
inline void CopyFewBytes(void* target, void const* source, std::size_t size) noexcept {
    if (size > kFewBytes) [[unlikely]] {
        std::memmove(target, source, size);
        return;
    }
    auto* const to = static_cast<unsigned char*>(target);
    auto const* const from = static_cast<unsigned char const*>(source);
    auto const copyEnds = [&]<std::size_t kWidth>() {
        unsigned char head[kWidth];
        unsigned char tail[kWidth];
        std::memcpy(head, from, kWidth);
        std::memcpy(tail, from + size - kWidth, kWidth);
        std::memcpy(to, head, kWidth);
        std::memcpy(to + size - kWidth, tail, kWidth);
    };
    if (size >= 16)
        copyEnds.template operator()<16>();
    else if (size >= 8)
        copyEnds.template operator()<8>();
    else if (size >= 4)
        copyEnds.template operator()<4>();
    else if (size != 0) {
        unsigned char const first = from[0];
        unsigned char const middle = from[size / 2];
        unsigned char const last = from[size - 1];
        to[0] = first;
        to[size / 2] = middle;
        to[size - 1] = last;
    }
}

} // namespace zem::internal
