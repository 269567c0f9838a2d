#pragma once

#include <yshared/ref_counted.h>
#include <yshared/smart_ptr.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace zem {

/// Keeps a reply's bytes for the values and strings that read them in place, however long the cells outlive them.
class LentReply final : public SharedObject {
public:
    explicit LentReply(std::shared_ptr<unsigned char const> bytes) noexcept : mBytes(std::move(bytes)) {}

private:
    ~LentReply() override = default;

    std::shared_ptr<unsigned char const> mBytes;
};

/// What the cells of a column of texts hold. A cell is the offset of its entry, and an entry has the form of a String
/// parameter: so a result that is held whole lends its reply's bytes, and its cells cost four bytes whatever they hold.
/// The column writes entries of its own only for the values that it stores itself. Offset 0 is a cell never stored.
class CellBytes {
public:
    /// Lends the bytes of a reply to the cells, unless the column holds entries already. Offsets into them are below
    /// `length`; the column's own follow. With `isReadInPlace`, values and strings may read them too (`Lender`).
    bool Lend(std::shared_ptr<unsigned char const> bytes, unsigned int length, bool isReadInPlace = false) {
        if (mLentLength != 0 || !mOwn.empty())
            return false;
        if (isReadInPlace)
            mLender = make_smart<LentReply>(bytes);
        mLent = std::move(bytes);
        mLentLength = length;
        return true;
    }

    /// The offset of an entry in the lent bytes.
    unsigned int LentOffset(unsigned char const* entry) const { return static_cast<unsigned int>(entry - mLent.get()); }

    /// Whether the entry at the offset lies in the lent bytes, which never change, rather than in the column's own.
    bool IsLent(unsigned int offset) const noexcept { return offset != 0 && offset < mLentLength; }
    unsigned char const* LentEntry(unsigned int offset) const noexcept { return mLent.get() + offset; }

    /// Keeps the lent bytes for whoever reads them in place, and takes a reference. There is one once bytes have been
    /// lent to be read in place.
    I_Unknown const& Lender() const noexcept { return *mLender; }

    /// Null for a cell never stored.
    unsigned char const* Entry(unsigned int offset) const {
        if (offset == 0)
            return nullptr;
        return offset < mLentLength ? mLent.get() + offset : mOwn.data() + (offset - mLentLength - 1);
    }

    /// Keeps only the entries that the cells point at, when the column's own bytes have grown to twice what they were
    /// after the last time, so that a cell written again and again does not keep every entry that it has had. It
    /// answers whether it did, since the offsets of the entries change; the cells are given theirs. `sizeOf(entry)` is
    /// the size of an entry. Run it before `Store`, whose bytes it must not hold.
    template <class Cell, class SizeOf>
    bool MakeRoom(std::span<Cell> cells, std::size_t adding, SizeOf const& sizeOf) {
        if (mOwn.size() + adding <= mCompactAt)
            return false;
        std::vector<unsigned int> held;
        for (Cell const& cell : cells)
            if (cell.entry > mLentLength)
                held.push_back(cell.entry);
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());

        std::vector<unsigned int> moved(held.size());
        std::vector<unsigned char> kept;
        for (std::size_t i = 0; i < held.size(); ++i) {
            unsigned char const* const entry = Entry(held[i]);
            moved[i] = static_cast<unsigned int>(mLentLength + 1 + kept.size());
            kept.insert(kept.end(), entry, entry + sizeOf(entry));
        }
        for (Cell& cell : cells)
            if (cell.entry > mLentLength)
                cell.entry = moved[std::lower_bound(held.begin(), held.end(), cell.entry) - held.begin()];
        mOwn = std::move(kept);
        mCompactAt = std::max(2 * mOwn.size(), kKeptRoom);
        return true;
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
    smart_ptr<LentReply> mLender;
    unsigned int mLentLength = 0;
    std::vector<unsigned char> mOwn;
    std::size_t mCompactAt = kKeptRoom; // The size of `mOwn` past which `MakeRoom` keeps only what cells point at.
};

} // namespace zem
