#include "objects/field_names.h"

#include "kernel/text/code_units.h"

#include <yshared/unicode.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <iterator>

namespace zem {
namespace {

/// A unit by its unsigned value, with ASCII letters in lower case.
template <class Unit>
char16_t FoldedUnit(Unit unit) {
    return AsciiLower(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit)));
}

template <class Unit>
std::span<Unit const> UnitsOf(StoredText text) {
    return {static_cast<Unit const*>(text.data), text.length};
}

/// Made of the length and four units, so that a lookup need not walk the name twice. Names that differ only
/// elsewhere share a bucket, and are told apart there.
template <class Unit>
std::uint32_t HashOf(std::span<Unit const> units) {
    std::size_t const length = units.size();
    if (length == 0)
        return 0;
    std::uint32_t hash = static_cast<std::uint32_t>(length);
    for (std::size_t const at : {std::size_t{0}, length / 2, length - 1 - (length > 1 ? 1 : 0), length - 1})
        hash = hash * 31 + FoldedUnit(units[at]);
    return hash * 0x9E3779B1U;
}

template <class Unit>
void AppendKey(std::u16string& keys, std::span<Unit const> units) {
    std::transform(units.begin(), units.end(), std::back_inserter(keys), FoldedUnit<Unit>);
}

bool IsSameText(String const& left, String const& right) {
    StoredText const a = left.stored();
    StoredText const b = right.stored();
    return a.isSingleByte == b.isSingleByte && a.length == b.length && std::memcmp(a.data, b.data, a.ByteLength()) == 0;
}

} // namespace

std::atomic<unsigned int> gFieldRenames{0};

void RenameField(String& held, String const& name) {
    if (IsSameText(held, name))
        return;
    held = name;
    gFieldRenames.fetch_add(1, std::memory_order_relaxed);
}

void FieldNameIndex::Buckets::Place(std::vector<Entry> const& placed) {
    std::uint32_t buckets = 1;
    while (buckets < placed.size())
        buckets *= 2;
    std::vector<unsigned int> counts(buckets + 1, 0);
    for (Entry const& entry : placed)
        ++counts[(entry.hash & (buckets - 1)) + 1];
    for (std::uint32_t bucket = 0; bucket < buckets; ++bucket)
        counts[bucket + 1] += counts[bucket];

    // Each bucket keeps the order of `placed`.
    std::vector<Entry> grouped(placed.size());
    std::vector<unsigned int> next(counts.begin(), counts.end() - 1);
    for (Entry const& entry : placed)
        grouped[next[entry.hash & (buckets - 1)]++] = entry;

    entries = std::move(grouped);
    starts = std::move(counts);
    mask = buckets - 1;
}

template <class Unit>
unsigned int FieldNameIndex::Folded::Find(std::span<Unit const> units, bool onlyUTF16) const {
    std::uint32_t const hash = HashOf(units);
    for (Entry const& entry : For(hash)) {
        if (entry.hash != hash || entry.length != units.size() || (onlyUTF16 && entry.isSingleByte))
            continue;
        char16_t const* const key = keys.data() + entry.keyStart;
        if (std::equal(units.begin(), units.end(), key,
                       [](Unit unit, char16_t keyed) { return FoldedUnit(unit) == keyed; }))
            return entry.position;
    }
    return kNone;
}

I_Field* FieldNameIndex::Exact::Find(StoredText text) const {
    std::size_t const bytes = text.ByteLength();
    if (bytes == 0)
        return nullptr;
    Key const key = KeyOf(text);
    std::uint32_t const shape = ShapeOf(text.length, text.isSingleByte);
    for (std::size_t at = HashOf(key) >> shift;; at = (at + 1) & mask) {
        Slot const& slot = slots[at];
        if (slot.shape == kEmpty)
            return nullptr;
        if (slot.Holds(shape, key) &&
            (bytes <= kShortBytes || std::memcmp(longKeys.data() + slot.keyStart, text.data, bytes) == 0))
            return slot.field;
    }
}

void FieldNameIndex::Exact::Place(StoredText text, I_Field* field) {
    if (Find(text))
        return;
    std::size_t const bytes = text.ByteLength();
    Key const key = KeyOf(text);
    std::size_t at = HashOf(key) >> shift;
    while (slots[at].shape != kEmpty)
        at = (at + 1) & mask;
    slots[at] = {key.head, key.tail, field, ShapeOf(text.length, text.isSingleByte),
                 static_cast<unsigned int>(longKeys.size())};
    if (bytes > kShortBytes)
        longKeys.append(static_cast<char const*>(text.data), bytes);
}

void FieldNameIndex::Rebuild() noexcept {
    try {
        Build();
    } catch (std::exception const&) {
        // Left unbuilt.
    }
}

void FieldNameIndex::Build() const {
    FieldArray const& fields = mFields;
    // Left so while anything below throws, so that the next lookup tries again.
    unsigned int const renames = FieldRenames();
    mRenamesSeen = renames - 1;

    Folded bytes;
    Folded units;
    std::vector<Entry> inBytes;
    std::vector<Entry> inUnits;
    std::vector<String const*> names;
    bool hasUTF16Names = false;
    for (auto const& field : fields) {
        if (!field)
            continue;
        String const& name = field->get_Name();
        StoredText const text = name.stored();
        auto const position = static_cast<unsigned int>(&field - fields.begin());
        auto const addUnits = [&](auto asUTF16) {
            inUnits.push_back({HashOf(asUTF16), position, static_cast<unsigned int>(units.keys.size()),
                               static_cast<unsigned int>(asUTF16.size()), text.isSingleByte});
            AppendKey(units.keys, asUTF16);
        };
        if (text.isSingleByte) {
            auto const own = UnitsOf<char>(text);
            inBytes.push_back({HashOf(own), position, static_cast<unsigned int>(bytes.keys.size()), text.length, true});
            AppendKey(bytes.keys, own);
            addUnits(std::span<char16_t const>(name.toUTF16()));
        } else {
            hasUTF16Names = true;
            addUnits(UnitsOf<unsigned short>(text));
        }
        names.push_back(&name);
    }
    bytes.Place(inBytes);
    units.Place(inUnits);

    mBytes = std::move(bytes);
    mUnits = std::move(units);
    mHasUTF16Names = hasUTF16Names;

    // Each name answers what the whole comparison answers for it, which may be an earlier field. An empty name, and
    // one whose doubled length would not fit its shape, are left to that comparison.
    Exact exact;
    std::size_t const slots = std::bit_ceil(std::max<std::size_t>(2 * names.size(), 2));
    exact.slots.resize(slots);
    exact.mask = slots - 1;
    exact.shift = 64 - std::countr_zero(slots);
    for (String const* const name : names) {
        StoredText const text = name->stored();
        if (unsigned int const answer = FindFolded(text);
            text.length != 0 && text.length < (1U << 30) && answer != kNone)
            exact.Place(text, fields.begin()[answer].get());
    }
    mExact = std::move(exact);
    mRenamesSeen = renames;
}

unsigned int FieldNameIndex::FindFolded(StoredText text) const {
    if (!text.isSingleByte)
        return mUnits.Find(UnitsOf<unsigned short>(text), false);
    unsigned int const position = mBytes.Find(UnitsOf<char>(text), false);
    // Against a UTF-16 name the bytes are read as UTF-8, so this one pays for a conversion.
    if (!mHasUTF16Names)
        return position;
    std::u16string const units = ToUTF16({static_cast<char const*>(text.data), text.length});
    return std::min(position, mUnits.Find(std::span<char16_t const>(units), true));
}

smart_ptr<I_Field> FieldNameIndex::FindSlowly(void const* data, unsigned int length, bool isSingleByte) const {
    if (mRenamesSeen != FieldRenames())
        Build();
    if (I_Field* const field = mExact.Find({data, length, isSingleByte}))
        return field;
    return FindFolded(data, length, isSingleByte);
}

smart_ptr<I_Field> FieldNameIndex::FindFolded(void const* data, unsigned int length, bool isSingleByte) const {
    unsigned int const position = FindFolded({data, length, isSingleByte});
    return position == kNone ? nullptr : mFields.get_ItemAt(position + 1);
}

} // namespace zem
