#pragma once

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace zem {

/// The cell of a column of bytes or text. Short contents, which most are, lie in the cell and cost no allocation. A
/// long content is counted, and a copy of the cell shares it: so a record that repeats the one before it costs a cell,
/// however long the content is.
class BinaryRecord {
public:
    BinaryRecord() noexcept {} // Not defaulted: a column of cells is then not zeroed twice.
    BinaryRecord(BinaryRecord const& other) noexcept { *this = other; }
    BinaryRecord& operator=(BinaryRecord const& other) noexcept {
        if (this == &other)
            return *this;
        if (other.mLong)
            ++References(other.mLong);
        Release(mLong);
        mLong = other.mLong;
        mLength = other.mLength;
        std::memcpy(mShort, other.mShort, sizeof mShort);
        return *this;
    }
    ~BinaryRecord() { Release(mLong); }

    char const* begin() const noexcept { return mLong ? mLong : mShort; }
    char const* end() const noexcept { return begin() + mLength; }
    unsigned int get_Length() const noexcept { return mLength; }

    /// The bytes must not be the cell's own.
    void Assign(char const* bytes, unsigned int length) {
        char* const content = length > sizeof mShort ? NewContent(length) : nullptr;
        Release(mLong);
        mLong = content;
        std::memcpy(mLong ? mLong : mShort, bytes, length);
        mLength = length;
    }

private:
    using Count = std::atomic<unsigned int>;

    // A long content's count of cells stands just before its bytes, in the same allocation.
    static Count& References(char* content) noexcept { return reinterpret_cast<Count*>(content)[-1]; }

    static char* NewContent(unsigned int length) {
        auto* const count = new (::operator new(sizeof(Count) + length)) Count(1);
        return reinterpret_cast<char*>(count + 1);
    }

    static void Release(char* content) noexcept {
        if (content && --References(content) == 0) {
            Count* const count = &References(content);
            count->~Count();
            ::operator delete(count);
        }
    }

    char* mLong = nullptr;
    unsigned int mLength = 0;
    char mShort[28] = {};
};

} // namespace zem
