#pragma once

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zem {

/// What the cells of a column of texts hold. A cell is the offset of its entry, and an entry has the form of a String
/// parameter: so a result that is held whole lends its reply's bytes, and its cells cost four bytes whatever they hold.
/// The column writes entries of its own only for the values that it stores itself. Offset 0 is a cell never stored.
class CellBytes {
public:
    /// Lends the bytes of a reply to the cells, unless the column holds entries already. Offsets into them are below
    /// `length`; the column's own follow.
    bool Lend(std::shared_ptr<unsigned char const> bytes, unsigned int length) {
        if (mLentLength != 0 || !mOwn.empty())
            return false;
        mLent = std::move(bytes);
        mLentLength = length;
        return true;
    }

    /// The offset of an entry in the lent bytes.
    unsigned int LentOffset(unsigned char const* entry) const { return static_cast<unsigned int>(entry - mLent.get()); }

    /// Null for a cell never stored.
    unsigned char const* Entry(unsigned int offset) const {
        if (offset == 0)
            return nullptr;
        return offset < mLentLength ? mLent.get() + offset : mOwn.data() + (offset - mLentLength - 1);
    }

    /// Stores an entry of a head and its bytes, and answers its offset. A column of one cell keeps only its newest
    /// entry, so that a table that reads record after record into it does not grow.
    unsigned int Store(void const* head, std::size_t headSize, void const* bytes, std::size_t size,
                       bool replacesOthers) {
        if (replacesOthers) {
            mOwn.clear();
            if (mOwn.capacity() > 2 * (headSize + size) + kKeptRoom)
                mOwn.shrink_to_fit(); // A long BLOB is not held once the record has gone.
        }
        std::size_t const start = mOwn.size();
        if (mLentLength + 1ULL + start + headSize + size > UINT_MAX)
            throw std::bad_alloc(); // Past what a cell can point at.
        mOwn.resize(start + headSize + size);
        std::memcpy(mOwn.data() + start, head, headSize);
        if (size != 0)
            std::memcpy(mOwn.data() + start + headSize, bytes, size);
        return static_cast<unsigned int>(mLentLength + 1 + start);
    }

private:
    static constexpr std::size_t kKeptRoom = 4096;

    std::shared_ptr<unsigned char const> mLent;
    unsigned int mLentLength = 0;
    std::vector<unsigned char> mOwn;
};

} // namespace zem
