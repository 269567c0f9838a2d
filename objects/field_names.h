#pragma once

#include <yshared/array.h>
#include <yshared/field.h>
#include <yshared/fwd.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace zem {

/// Gives a field its name. Every index of names looks again after a field's name has changed, in whatever table.
void RenameField(String& held, String const& name);

/// The renames of fields in the process so far, which `RenameField` counts.
unsigned int FieldRenames() noexcept;

/// Finds a field of an array by name as a walk in the array's order with `String::caseCompare` would: only ASCII
/// letters change case, and the first field in the array's order wins. The owner rebuilds it wherever it changes the
/// array; a rename anywhere makes it rebuild itself at its next lookup. Used by one thread at a time, like its table.
class FieldNameIndex {
public:
    /// Never throws: what cannot be built now, the next lookup builds.
    void Rebuild(FieldArray const& fields) noexcept;

    /// Null when no field has the name. A name as the field has it is found here; any other, in `FindFolded`.
    smart_ptr<I_Field> Find(FieldArray const& fields, String const& name) const {
        StoredText const text = name.stored();
        unsigned int const position = mRenamesSeen == FieldRenames() ? mExact.Find(text) : kNone;
        return position != kNone ? fields.get_ItemAt(position + 1) : FindFolded(fields, name);
    }

private:
    static constexpr unsigned int kNotBuilt = ~0U;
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

    /// Every name exactly as it is stored, its length in bytes, with the position that a lookup of it answers. So a
    /// name written as the server writes it costs one comparison of bytes.
    struct Exact : Buckets {
        std::string keys;

        /// Of the length in bytes, the form, and the first and the last byte.
        static std::uint32_t HashOf(StoredText text) {
            std::size_t const length = text.ByteLength();
            auto const* const bytes = static_cast<unsigned char const*>(text.data);
            std::uint32_t hash = static_cast<std::uint32_t>(length) * 2 + (text.isSingleByte ? 1 : 0);
            if (length != 0)
                hash = (hash * 31 + bytes[0]) * 31 + bytes[length - 1];
            return hash * 0x9E3779B1U;
        }

        unsigned int Find(StoredText text) const {
            std::uint32_t const hash = HashOf(text);
            for (Entry const& entry : For(hash))
                if (entry.hash == hash && entry.length == text.ByteLength() &&
                    entry.isSingleByte == text.isSingleByte &&
                    std::memcmp(keys.data() + entry.keyStart, text.data, entry.length) == 0)
                    return entry.position;
            return kNone;
        }
    };

    void Build(FieldArray const& fields) const;
    smart_ptr<I_Field> FindFolded(FieldArray const& fields, String const& name) const;
    unsigned int FindFolded(String const& name, StoredText text) const;

    // Mutable, since a lookup after a rename rebuilds the index. Two names of one form are compared unit by unit, and
    // two of the two forms as UTF-16, as `String::caseCompare` compares them. So the 8-bit names are kept as they
    // are, and every name as UTF-16.
    mutable Folded mBytes;
    mutable Folded mUnits;
    mutable Exact mExact;
    mutable bool mHasUTF16Names = false;
    mutable unsigned int mRenamesSeen = 0; // Or kNotBuilt.
};

} // namespace zem
