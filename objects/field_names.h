#pragma once

#include <yshared/array.h>
#include <yshared/field.h>
#include <yshared/fwd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zem {

/// Gives a field its name, and has the index of its owner's names look again. `owner` may be null.
void RenameField(String& held, String const& name, I_Table* owner);

/// Finds a field of an array by name as a walk in the array's order with `String::caseCompare` would: only ASCII
/// letters change case, and the first field in the array's order wins. The names are kept sorted, with their letters
/// folded, so building takes O(n log n) comparisons and a lookup O(log n), whatever names a server sends; a comparison
/// reads a word at a time. It is built at the first lookup after its owner changed the array or a field's name, and
/// the array must outlive it. Used by one thread at a time, like its table.
class FieldNameIndex {
public:
    explicit FieldNameIndex(FieldArray const& fields) : mFields(fields) {}
    FieldNameIndex(FieldNameIndex const&) = delete;
    FieldNameIndex& operator=(FieldNameIndex const&) = delete;

    /// The array or a name in it has changed.
    void MarkStale() const noexcept { mRoad.fetch_or(kStale, std::memory_order_relaxed); }

    /// Null when no field has the name. An 8-bit name of up to 16 bytes is looked up here, among 8-bit names, unless
    /// the table has a UTF-16 one too.
    smart_ptr<I_Field> Find(String const& name) const {
        StoredText const text = name.stored();
        if (!text.isSingleByte || text.length > kShortBytes || mRoad.load(std::memory_order_relaxed) != 0) [[unlikely]]
            return FindSlowly(text);
        Key const key = KeyOf<char>(static_cast<unsigned char const*>(text.data), text.length);
        Entry const* found = nullptr;
        if (mBytesEnd <= kScanned) {
            for (Entry const& entry : std::span(mEntries.data(), mBytesEnd))
                if (entry.head == key.head && entry.tail == key.tail && entry.bytes == key.bytes) [[unlikely]] {
                    found = &entry;
                    break;
                }
        } else {
            found = Search(mEntries.data(), mBytesEnd, key, [](Entry const&) { return 0; });
        }
        if (!found)
            return nullptr;
        I_Field* const field = mFields.begin()[found->first].get(); // Never null: null items have no entry.
        field->AddRef();
        return smart_ptr<I_Field>::adopt(field);
    }

private:
    static constexpr unsigned int kNone = ~0U;
    // What sends a lookup out of line.
    static constexpr std::uint8_t kStale = 1;
    static constexpr std::uint8_t kUnitNames = 2;
    static constexpr std::size_t kShortBytes = 16;
    /// So few 8-bit names are compared one by one, which takes fewer steps than a search.
    static constexpr std::size_t kScanned = 8;

    /// What a comparison reads first. A text of up to 16 bytes is all in it: two words from its start and its end,
    /// which overlap unless it has 8 or 16 bytes; or, for fewer than 8, two halves of that in the first word, or the
    /// bytes themselves.
    struct Key {
        std::uint32_t bytes;
        std::uint64_t head;
        std::uint64_t tail;
    };

    /// A name, its letters folded, and the first field in the array's order that answers it.
    struct Entry {
        std::uint64_t head;
        std::uint64_t tail;
        std::uint64_t keyStart; // In `mKeys`, for a name of more than 16 bytes.
        std::uint32_t bytes;
        std::uint32_t first;        // A position in the array, from 0.
        std::uint32_t firstOfUnits; // The same among the names that are UTF-16, for a UTF-16 entry; or kNone.
    };

    template <class Word>
    static Word Load(unsigned char const* bytes) {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    /// The ASCII capitals of each 8-bit unit of the word, or of each UTF-16 unit, in lower case.
    template <class Unit>
    static std::uint64_t Folded(std::uint64_t word) {
        constexpr std::uint64_t kLanes = sizeof(Unit) == 1 ? 0x0101010101010101U : 0x0001000100010001U;
        constexpr std::uint64_t kHigh = kLanes * (sizeof(Unit) == 1 ? 0x80 : 0x8000);
        std::uint64_t const low = word & ~kHigh;
        std::uint64_t const fromA = low + kLanes * ((kHigh / kLanes) - 'A');
        std::uint64_t const pastZ = low + kLanes * ((kHigh / kLanes) - 'Z' - 1);
        std::uint64_t const capitals = fromA & ~pastZ & ~word & kHigh;
        return word | (capitals >> (sizeof(Unit) == 1 ? 2 : 10));
    }

    template <class Unit>
    static Key KeyOf(unsigned char const* data, std::size_t bytes) {
        if (bytes >= 8)
            return {static_cast<std::uint32_t>(bytes), Folded<Unit>(Load<std::uint64_t>(data)),
                    Folded<Unit>(Load<std::uint64_t>(data + bytes - 8))};
        if (bytes >= 4)
            return {
                static_cast<std::uint32_t>(bytes),
                Folded<Unit>(std::uint64_t{Load<std::uint32_t>(data)} << 32 | Load<std::uint32_t>(data + bytes - 4)),
                0};
        if (bytes == 0)
            return {0, 0, 0};
        // An 8-bit unit in each byte, or the one UTF-16 unit in the first two.
        std::uint64_t const units =
            data[0] | std::uint64_t{data[bytes / 2]} << 8 | std::uint64_t{data[bytes - 1]} << 16;
        return {static_cast<std::uint32_t>(bytes), Folded<Unit>(sizeof(Unit) == 1 ? units : units & 0xFFFF), 0};
    }

    /// Negative, 0 or positive, in an order of the entry's own that holds equal texts together.
    static int Compare(Entry const& entry, Key const& key) {
        if (entry.bytes != key.bytes)
            return entry.bytes < key.bytes ? -1 : 1;
        if (entry.head != key.head)
            return entry.head < key.head ? -1 : 1;
        if (entry.tail != key.tail)
            return entry.tail < key.tail ? -1 : 1;
        return 0;
    }

    /// The entry in [begin, begin + count) that `key` and then `rest` say is equal, or null. `rest` compares what
    /// the key leaves out of a long text.
    template <class Rest>
    static Entry const* Search(Entry const* begin, std::size_t count, Key const& key, Rest const& rest) {
        while (count > 0) {
            std::size_t const half = count / 2;
            Entry const& middle = begin[half];
            int order = Compare(middle, key);
            if (order == 0)
                order = rest(middle);
            if (order == 0)
                return &middle;
            if (order < 0) {
                begin += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return nullptr;
    }

    void Build() const;
    template <class Unit>
    void AddEntries(std::vector<Entry>& entries, unsigned int position, StoredText text, bool isUnitName) const;
    /// In the order of `Compare`, and then by the rest of a long text.
    int CompareEntries(Entry const& left, Entry const& right) const;
    /// Sorts the entries from `begin` on, and keeps one of each text.
    void SortEntries(std::size_t begin) const;
    /// The position of the first entry of this kind that equals the text, or kNone.
    template <class Unit>
    unsigned int Position(std::size_t begin, std::size_t end, unsigned char const* data, std::size_t bytes,
                          bool amongUnitNames) const;
    void BuildUnitEntries() const;
    smart_ptr<I_Field> FindSlowly(StoredText text) const;
    smart_ptr<I_Field> FindByWalk(StoredText text) const;

    FieldArray const& mFields;

    bool HasUnitNames() const { return (mRoad.load(std::memory_order_relaxed) & kUnitNames) != 0; }

    // Built at a lookup, so mutable. The 8-bit names come first; then, once a lookup needs them, every name as
    // UTF-16, which is how `caseCompare` compares two names of the two forms.
    mutable std::vector<Entry> mEntries;
    mutable std::vector<unsigned char> mKeys; // Of the names of more than 16 bytes, their letters folded.
    mutable std::size_t mBytesEnd = 0;
    mutable bool mHasUnitEntries = false;
    mutable std::atomic<std::uint8_t> mRoad = kStale;
};

} // namespace zem
