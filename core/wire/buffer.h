#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <utility>

namespace zem {

/// The bytes of one packet or frame. New room is never filled in, so memory is touched only as bytes are written.
class YNETW_Buffer {
public:
    /// The largest buffer that serves another packet after its own. One that a long request or reply has grown past
    /// it serves that packet alone, and is let go when the packet is done with it.
    static constexpr std::size_t kLargestReused = 16 << 10;

    YNETW_Buffer() = default;
    explicit YNETW_Buffer(std::size_t capacity)
        : mCapacity(std::min(capacity, kLongestPacket)), mBytes(new unsigned char[mCapacity]) {}
    YNETW_Buffer(YNETW_Buffer&& other) noexcept
        : mCapacity(std::exchange(other.mCapacity, 0)), mBytes(std::move(other.mBytes)),
          mLength(std::exchange(other.mLength, 0)) {}
    YNETW_Buffer& operator=(YNETW_Buffer&& other) noexcept {
        mCapacity = std::exchange(other.mCapacity, 0);
        mBytes = std::move(other.mBytes);
        mLength = std::exchange(other.mLength, 0);
        return *this;
    }

    void swap(YNETW_Buffer& other) noexcept {
        std::swap(mCapacity, other.mCapacity);
        mBytes.swap(other.mBytes);
        std::swap(mLength, other.mLength);
    }

    unsigned char* get_Data() const noexcept { return mBytes.get(); }
    unsigned int get_Length() const noexcept { return static_cast<unsigned int>(mLength); }
    /// The bytes that the buffer holds, used or not.
    std::size_t get_Capacity() const noexcept { return mBytes ? mCapacity : 0; }
    /// Lets the memory go when a long packet has grown it past what serves another.
    void ForgetUnlessReusable() noexcept {
        if (mCapacity > kLargestReused)
            *this = YNETW_Buffer();
    }
    void Clear() noexcept { mLength = 0; }

    /// Empties the buffer, with room for at least `capacity` bytes. The memory that it has is kept when it is enough
    /// and not a long packet's; otherwise it is let go before the new room is taken.
    void Renew(std::size_t capacity) {
        mLength = 0;
        if (!Serves(capacity)) [[unlikely]]
            Replace(capacity);
    }

    /// Whether `Renew` keeps the memory that the buffer has.
    bool Serves(std::size_t capacity) const noexcept {
        return capacity <= mCapacity && mCapacity <= std::max(capacity, kLargestReused);
    }

    /// Lengthens the buffer and answers where the new bytes go. Throws when the length would pass 32 bits.
    unsigned char* Extend(std::size_t size) {
        if (size > mCapacity - mLength)
            Grow(size);
        mLength += size;
        return mBytes.get() + (mLength - size);
    }

    /// Empties the buffer, and lets its memory go before it takes the new room.
    [[gnu::noinline]] void Replace(std::size_t capacity);

private:
    static constexpr std::size_t kLongestPacket = UINT_MAX;

    void Grow(std::size_t size);

    std::size_t mCapacity = 0;
    std::unique_ptr<unsigned char[]> mBytes;
    std::size_t mLength = 0;
};

} // namespace zem
