#pragma once

#include <yshared/array.h>
#include <yshared/field.h>
#include <yshared/fwd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace zem {

/// Gives a field its name. Every index of names looks again after a field's name has changed, in whatever table.
void RenameField(String& held, String const& name);

/// The renames of fields in the whole process, which `RenameField` counts. A table cannot hear of a rename itself,
/// since the field may be renamed through `put_Name` or by a structure read that keeps the array.
extern __attribute__((visibility("hidden"))) std::atomic<unsigned int> gFieldRenames;

inline unsigned int FieldRenames() noexcept { return gFieldRenames.load(std::memory_order_relaxed); }

/// Finds a field of an array by name as a walk in the array's order with `String::caseCompare` would: only ASCII
/// letters change case, and the first field in the array's order wins. The owner rebuilds it wherever it changes the
/// array, which must outlive it; a rename anywhere makes it rebuild itself at its next lookup. Used by one thread at a
/// time, like its table.
class FieldNameIndex {
public:
    explicit FieldNameIndex(FieldArray const& fields) : mFields(fields) {}
    FieldNameIndex(FieldNameIndex const&) = delete;
    FieldNameIndex& operator=(FieldNameIndex const&) = delete;

    /// Never throws: what cannot be built now, the next lookup builds.
    void Rebuild() noexcept;

    /// Null when no field has the name. An 8-bit name of 1 to 16 bytes as a field has it is found here, with a few
    /// loads and no call; any other out of line, a UTF-16 one or a longer one through the same table.
    smart_ptr<I_Field> Find(String const& name) const {
        // The form is asked apart, so that it need not be unpacked from the text.
        bool const isSingleByte = name.isSingleByte();
        StoredText const text = name.stored();
        std::size_t const bytes = text.length; // Of 8-bit text, below.
        if (!isSingleByte || mRenamesSeen != FieldRenames()) [[unlikely]]
            return FindSlowly(text.data, text.length, isSingleByte);
        auto const* const data = static_cast<unsigned char const*>(text.data);
        Exact::Key key;
        if (bytes >= 8) {
            if (bytes > Exact::kShortBytes) [[unlikely]]
                return FindSlowly(text.data, text.length, isSingleByte);
            key = Exact::LongKeyOf(data, bytes);
        } else if (bytes >= 4) {
            key = Exact::MiddleKeyOf(data, bytes);
        } else {
            if (bytes == 0) [[unlikely]]
                return FindSlowly(text.data, text.length, isSingleByte);
            key = Exact::ShortKeyOf(data, bytes);
        }
        std::uint32_t const shape = Exact::ShapeOf(text.length, true);
        std::size_t at = Exact::HashOf(key) >> mExact.shift;
        while (!mExact.slots[at].Holds(shape, key)) {
            if (mExact.slots[at].shape == Exact::kEmpty)
                return FindFolded(text.data, text.length, true);
            at = (at + 1) & mExact.mask;
        }
        I_Field* const field = mExact.slots[at].field;
        field->AddRef();
        return smart_ptr<I_Field>::adopt(field);
    }

private:
    static constexpr unsigned int kNone = ~0U;

    struct Entry {
        std::uint32_t hash;
        unsigned int position; // In the array, from 0.
        unsigned int keyStart; // In the keys of its table.
        unsigned int length;
        bool isSingleByte; // The form of the field's name.
    };

    /// Entries in buckets by their hash. The entries of bucket b are those from `starts[b]` to `starts[b + 1]`, in the
    /// order in which they were placed.
    struct Buckets {
        std::vector<Entry> entries;
        std::vector<unsigned int> starts{0, 0};
        std::uint32_t mask = 0;

        void Place(std::vector<Entry> const& placed);
        std::span<Entry const> For(std::uint32_t hash) const {
            std::uint32_t const bucket = hash & mask;
            return {entries.data() + starts[bucket], entries.data() + starts[bucket + 1]};
        }
    };

    /// Names in one kind of unit, ASCII letters in lower case.
    struct Folded : Buckets {
        std::u16string keys;

        /// The position of the first entry with these units, leaving out 8-bit names when asked to; or kNone.
        template <class Unit>
        unsigned int Find(std::span<Unit const> units, bool onlyUTF16) const;
    };

    /// Every name but an empty one exactly as it is stored, with the field that a lookup of it answers, in a table of
    /// open addressing that is at most half full. A name of up to 16 bytes is its own key: its form and length, and two
    /// words read from its start and its end, which overlap unless it has 16 bytes. So a name written as the server
    /// writes it costs a hash and a comparison of three numbers.
    struct Exact {
        static constexpr std::size_t kShortBytes = 16;
        static constexpr std::uint32_t kEmpty = 0; // The shape of a free slot, which no name has.

        struct Key {
            std::uint64_t head;
            std::uint64_t tail; // 0 for fewer than 4 bytes, which all lie in `head`.
        };

        struct Slot {
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            I_Field* field = nullptr; // Held by the array.
            std::uint32_t shape = kEmpty;
            unsigned int keyStart = 0; // In `longKeys`, for a name longer than `kShortBytes`.

            bool Holds(std::uint32_t otherShape, Key const& key) const {
                return shape == otherShape && head == key.head && tail == key.tail;
            }
        };

        std::vector<Slot> slots = std::vector<Slot>(2);
        std::size_t mask = 1;
        unsigned int shift = 63; // Keeps the bits of a hash that pick the slot to look at first.
        std::string longKeys;    // The names longer than `kShortBytes`, whose words leave out their middle.

        /// The length in units, doubled, and 1 for 8-bit text; 0 only for empty UTF-16 text.
        static std::uint32_t ShapeOf(unsigned int length, bool isSingleByte) {
            return length * 2 + (isSingleByte ? 1 : 0);
        }

        /// Of 8 bytes or more, which leaves out the middle of a text longer than 16 bytes.
        static Key LongKeyOf(unsigned char const* data, std::size_t bytes) {
            return {Load<std::uint64_t>(data), Load<std::uint64_t>(data + bytes - 8)};
        }
        /// Of 4 to 7 bytes.
        static Key MiddleKeyOf(unsigned char const* data, std::size_t bytes) {
            return {Load<std::uint32_t>(data), Load<std::uint32_t>(data + bytes - 4)};
        }
        /// Of 1 to 3 bytes.
        static Key ShortKeyOf(unsigned char const* data, std::size_t bytes) {
            return {data[0] | std::uint64_t{data[bytes / 2]} << 8 | std::uint64_t{data[bytes - 1]} << 16, 0};
        }
        static Key KeyOf(StoredText text) {
            auto const* const data = static_cast<unsigned char const*>(text.data);
            std::size_t const bytes = text.ByteLength();
            return bytes >= 8   ? LongKeyOf(data, bytes)
                   : bytes >= 4 ? MiddleKeyOf(data, bytes)
                                : ShortKeyOf(data, bytes);
        }

        /// Its high bits are the ones that every bit of the key stirs.
        static std::uint64_t HashOf(Key const& key) { return (key.head + key.tail * 8) * 0x9E3779B97F4A7C15U; }

        template <class Word>
        static Word Load(unsigned char const* bytes) {
            Word word;
            std::memcpy(&word, bytes, sizeof word);
            return word;
        }

        /// Null for a text that no field has as it is, and for an empty text.
        I_Field* Find(StoredText text) const;
        /// Keeps the first of two names that are the same.
        void Place(StoredText text, I_Field* field);
    };

    void Build() const;
    // The text in parts, which pass in registers of their own.
    smart_ptr<I_Field> FindSlowly(void const* data, unsigned int length, bool isSingleByte) const;
    smart_ptr<I_Field> FindFolded(void const* data, unsigned int length, bool isSingleByte) const;
    unsigned int FindFolded(StoredText text) const;

    FieldArray const& mFields;

    // Mutable, since a lookup after a rename rebuilds the index. Two names of one form are compared unit by unit, and
    // two of the two forms as UTF-16, as `String::caseCompare` compares them. So the 8-bit names are kept as they
    // are, and every name as UTF-16.
    mutable Exact mExact;
    mutable Folded mBytes;
    mutable Folded mUnits;
    mutable bool mHasUTF16Names = false;
    // The renames that the index has seen; or, until it is built, a count that they have passed.
    mutable unsigned int mRenamesSeen = FieldRenames() - 1;
};

} // namespace zem
