#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>

namespace zem {

/// The bytes of one packet or frame. New room is never filled in, so memory is touched only as bytes are written.
class YNETW_Buffer {
public:
    YNETW_Buffer() = default;
    explicit YNETW_Buffer(std::size_t capacity)
        : mCapacity(std::min(capacity, kLongestPacket)), mBytes(new unsigned char[mCapacity]) {}

    unsigned char* get_Data() const noexcept { return mBytes.get(); }
    unsigned int get_Length() const noexcept { return static_cast<unsigned int>(mLength); }
    /// The bytes that the buffer holds, used or not.
    std::size_t get_Capacity() const noexcept { return mBytes ? mCapacity : 0; }
    void Clear() noexcept { mLength = 0; }

    /// Lengthens the buffer and answers where the new bytes go. Throws when the length would pass 32 bits.
    unsigned char* Extend(std::size_t size) {
        if (size > mCapacity - mLength)
            Grow(size);
        mLength += size;
        return mBytes.get() + (mLength - size);
    }

private:
    static constexpr std::size_t kLongestPacket = UINT_MAX;

    void Grow(std::size_t size);

    std::size_t mCapacity = 0;
    std::unique_ptr<unsigned char[]> mBytes;
    std::size_t mLength = 0;
};

} // namespace zem
