/*
 * Builds the sorted name index and answers the lookups that the inline path in the header passes
 * on. A stale index is rebuilt first: names become folded entries, are sorted, and equal ones are
 * merged. `mEntries` then holds up to two sorted runs, the 8-bit names before `mBytesEnd` and all
 * names as UTF-16 after it, and a search must stay within one run because their keys are not
 * comparable. When memory runs out during building, the lookup walks the array instead.
 */
#include "objects/field_names.h"

#include "objects/table.h"

#include <yshared/unicode.h>

#include <algorithm>
#include <new>

namespace zem {
namespace {

// Exact in case and in storage form: "Id" and "ID" differ, and so do an 8-bit and a UTF-16 copy of
// one text, because the index files the two forms differently.
bool IsSameText(String const& left, String const& right) {
    StoredText const a = left.stored();
    StoredText const b = right.stored();
    return a.isSingleByte == b.isSingleByte && a.length == b.length && std::memcmp(a.data, b.data, a.ByteLength()) == 0;
}

} // namespace

void RenameField(String& held, String const& name, I_Table* owner) {
    // The same name again leaves the index valid, so the owner is not told and no rebuild follows.
    if (IsSameText(held, name))
        return;
    held = name;
    // Every table is one, as is every cursor.
    if (auto* const table = dynamic_cast<YC_Table_imp*>(owner))
        table->OnFieldRenamed();
}

template <class Unit>
void FieldNameIndex::AddEntries(std::vector<Entry>& entries, unsigned int position, StoredText text,
                                bool isUnitName) const {
    auto const* const data = static_cast<unsigned char const*>(text.data);
    std::size_t const bytes = text.ByteLength();
    Key const key = KeyOf<Unit>(data, bytes);
    Entry entry{key.head, key.tail, mKeys.size(), key.bytes, position, isUnitName ? position : kNone};
    if (bytes > kShortBytes) {
        std::size_t const start = mKeys.size();
        // Entries refer to this buffer by offset, since growing it may move the bytes.
        mKeys.insert(mKeys.end(), data, data + bytes);
        // In words, the last where the text ends, so that each word that a comparison reads is folded.
        for (std::size_t at = 0;; at = std::min(at + 8, bytes - 8)) {
            // For 20 bytes the words start at 0, 8 and 12. Bytes 12 to 15 are folded twice, which
            // is harmless because a folded letter folds to itself.
            std::uint64_t const word = Folded<Unit>(Load<std::uint64_t>(&mKeys[start + at]));
            std::memcpy(&mKeys[start + at], &word, sizeof word);
            if (at == bytes - 8)
                break;
        }
    }
    entries.push_back(entry);
}

namespace {

/// Compares the words of two texts of one length past the first 8 bytes and before the last 8, which the keys hold.
template <class FoldLeft, class FoldRight>
int CompareMiddles(unsigned char const* left, unsigned char const* right, std::size_t bytes, FoldLeft foldLeft,
                   FoldRight foldRight) {
    // With 20 bytes this reads one word, bytes 8 to 15, and the tail in the key covers 12 to 19.
    // No read passes the end, since a word must stop before `bytes`.
    for (std::size_t at = 8; at + 8 < bytes; at += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, left + at, sizeof a);
        std::memcpy(&b, right + at, sizeof b);
        a = foldLeft(a);
        b = foldRight(b);
        // Words compare as integers, which is not alphabetical order; it is enough that sorting
        // and searching agree.
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace

int FieldNameIndex::CompareEntries(Entry const& left, Entry const& right) const {
    int const order = Compare(left, {right.bytes, right.head, right.tail});
    if (order != 0 || left.bytes <= kShortBytes)
        return order;
    auto const same = [](std::uint64_t word) { return word; };
    return CompareMiddles(&mKeys[left.keyStart], &mKeys[right.keyStart], left.bytes, same, same);
}

void FieldNameIndex::SortEntries(std::size_t begin) const {
    auto const start = mEntries.begin() + static_cast<std::ptrdiff_t>(begin);
    std::sort(start, mEntries.end(), [&](Entry const& left, Entry const& right) {
        int const order = CompareEntries(left, right);
        // The position breaks ties, so among equal names the earliest in the array comes first and
        // is the one kept below.
        return order != 0 ? order < 0 : left.first < right.first;
    });

    // Of equal names the first in the array's order stays, and learns the first UTF-16 one.
    auto kept = start;
    // In the UTF-16 run, an 8-bit "Name" at position 0 and a UTF-16 "NAME" at 3 merge into one
    // entry with `first` 0 and `firstOfUnits` 3.
    for (auto next = start; next != mEntries.end(); ++next) {
        if (kept != start && CompareEntries(*(kept - 1), *next) == 0)
            (kept - 1)->firstOfUnits = std::min((kept - 1)->firstOfUnits, next->firstOfUnits);
        else
            *kept++ = *next;
    }
    mEntries.erase(kept, mEntries.end());
}

void FieldNameIndex::Build() const {
    // Stale again if anything below throws, so that the next lookup tries again.
    mRoad.store(0, std::memory_order_relaxed);
    try {
        std::vector<Entry>().swap(mEntries);
        std::vector<unsigned char>().swap(mKeys);
        mHasUnitEntries = false;
        bool hasUnitNames = false;
        mBytesEnd = 0;
        std::vector<Entry> entries;
        entries.reserve(mFields.get_Count());
        for (auto const& field : mFields) {
            if (!field)
                continue;
            StoredText const text = field->get_Name().stored();
            if (text.isSingleByte)
                AddEntries<char>(entries, static_cast<unsigned int>(&field - mFields.begin()), text, false);
            else
                hasUnitNames = true;
        }
        mEntries = std::move(entries);
        SortEntries(0);
        // Taken after merging, so it counts the names kept; the UTF-16 run starts here.
        mBytesEnd = mEntries.size();
        if (hasUnitNames) {
            BuildUnitEntries();
            // From now on even a short 8-bit name leaves the inline path, because a UTF-16 name
            // earlier in the array may be the right answer.
            mRoad.store(kUnitNames, std::memory_order_relaxed);
        }
    } catch (...) {
        MarkStale();
        throw;
    }
}

void FieldNameIndex::BuildUnitEntries() const {
    std::size_t const begin = mEntries.size();
    try {
        mEntries.reserve(begin + mFields.get_Count());
        for (auto const& field : mFields) {
            if (!field)
                continue;
            String const& name = field->get_Name();
            auto const position = static_cast<unsigned int>(&field - mFields.begin());
            if (name.isSingleByte()) {
                std::u16string const units = name.toUTF16();
                AddEntries<char16_t>(mEntries, position, {units.data(), static_cast<unsigned int>(units.size()), false},
                                     false);
            } else {
                AddEntries<char16_t>(mEntries, position, name.stored(), true);
            }
        }
    } catch (...) {
        // Cuts the unfinished run off again, so that a later attempt starts from the end of the
        // 8-bit run.
        mEntries.resize(begin);
        throw;
    }
    SortEntries(begin);
    mHasUnitEntries = true;
}

template <class Unit>
unsigned int FieldNameIndex::Position(std::size_t begin, std::size_t end, unsigned char const* data, std::size_t bytes,
                                      bool amongUnitNames) const {
    Key const key = KeyOf<Unit>(data, bytes);
    auto const fold = [](std::uint64_t word) { return Folded<Unit>(word); };
    auto const same = [](std::uint64_t word) { return word; };
    Entry const* const found = Search(mEntries.data() + begin, end - begin, key, [&](Entry const& entry) {
        return bytes > kShortBytes ? CompareMiddles(&mKeys[entry.keyStart], data, bytes, same, fold) : 0;
    });
    if (!found)
        return kNone;
    // The first of these is kNone when the text matches 8-bit names alone.
    return amongUnitNames ? found->firstOfUnits : found->first;
}

smart_ptr<I_Field> FieldNameIndex::FindSlowly(StoredText text) const {
    try {
        if ((mRoad.load(std::memory_order_relaxed) & kStale) != 0)
            Build();
        if (!text.isSingleByte && !mHasUnitEntries)
            BuildUnitEntries();
    } catch (std::bad_alloc const&) {
        return FindByWalk(text);
    }
    auto const* const data = static_cast<unsigned char const*>(text.data);
    unsigned int position = kNone;
    if (text.isSingleByte) {
        position = Position<char>(0, mBytesEnd, data, text.length, false);
        // Against a UTF-16 name the bytes are read as UTF-8.
        if (HasUnitNames()) {
            std::u16string const units = ToUTF16({static_cast<char const*>(text.data), text.length});
            // The 8-bit names were compared as bytes above, so just the UTF-16 ones count here.
            // kNone is the largest value and loses to any position: matches at 5 and 2 give 2.
            position = std::min(position, Position<char16_t>(mBytesEnd, mEntries.size(),
                                                             reinterpret_cast<unsigned char const*>(units.data()),
                                                             2 * units.size(), true));
        }
    } else {
        position = Position<char16_t>(mBytesEnd, mEntries.size(), data, text.ByteLength(), false);
    }
    return position == kNone ? nullptr : mFields.begin()[position];
}

// Reads nothing of the index, so it still works after a failed build, at the cost of comparing
// names one by one.
smart_ptr<I_Field> FieldNameIndex::FindByWalk(StoredText text) const {
    String const name(text);
    for (auto const& field : mFields)
        if (field && field->get_Name().caseCompare(name) == 0)
            return field;
    return nullptr;
}

} // namespace zem
