#pragma once

#include <cstring>
#include <memory>

namespace zem {

/// The cell of a column of bytes or text. Short contents, which most are, lie in the cell and cost no allocation.
class BinaryRecord {
public:
    char const* begin() const noexcept { return mLong ? mLong.get() : mShort; }
    char const* end() const noexcept { return begin() + mLength; }
    unsigned int get_Length() const noexcept { return mLength; }

    /// The bytes must not be the cell's own.
    void Assign(char const* bytes, unsigned int length) {
        mLong.reset(length > sizeof mShort ? new char[length] : nullptr);
        std::memcpy(mLong ? mLong.get() : mShort, bytes, length);
        mLength = length;
    }

private:
    std::unique_ptr<char[]> mLong;
    unsigned int mLength = 0;
    char mShort[27] = {}; // Leaves one of the cell's 40 bytes to a derived cell.
};

} // namespace zem
