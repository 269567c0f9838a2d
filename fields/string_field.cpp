#include "fields/string_field.h"

#include "core/kinds.h"

#include <climits>

namespace zem {
namespace {

using Search = Enum<ESearch>;

// clang-format off
constexpr Command<Bool()>                    kIndexByWords    {0xD71868FC};
constexpr Command<void(Bool)>                kPutIndexByWords {0xF152D59A};
constexpr Command<Bool()>                    kIsSingleByte    {0x86AE0993};
constexpr Command<Rows(Value, Rows, Search)> kFindStartsWith  {0xA910E2C0};
constexpr Command<Rows(Value, Rows, Search)> kFindEndsWith    {0xA5CECCDE};
constexpr Command<Rows(Value, Rows, Search)> kFindContains    {0x10CDBACF};
constexpr Command<Text(Text)>                kSplitToWords    {0x7F14B9E3};
// clang-format on

using ValuePtr = smart_ptr<I_Value const>;
using Selection = I_Field::Selection;
using RowSetPtr = smart_ptr<I_RowSet>;

unsigned short const* AsUnits(char const* bytes) { return reinterpret_cast<unsigned short const*>(bytes); }

// An entry is a String parameter: its length in units, and for a text that is not empty whether they are bytes.
constexpr unsigned int kStringHeadSize = 5;
constexpr unsigned char kEmptyHead[4] = {};

char const* Bytes(StoredText const& text) { return static_cast<char const*>(text.data); }

} // namespace

RowSetPtr YC_Gen_FldString::FindStartsWith(ValuePtr text, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindStartsWith, text, rows, how);
}
RowSetPtr YC_Gen_FldString::FindEndsWith(ValuePtr text, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindEndsWith, text, rows, how);
}
RowSetPtr YC_Gen_FldString::FindContains(ValuePtr text, Selection rows, ESearch how) const {
    return CallUnlessLocal(kFindContains, text, rows, how);
}
String YC_Gen_FldString::SplitToWords(String const& text) { return CallUnlessLocal(kSplitToWords, text); }

void YC_String_BufferedPolicy::RenewValue() {
    YC_BufferedPolicy::RenewValue();
    mMarker = FaceOfValue<I_ValueSingleByte>();
    mLending = FaceOfValue<I_ValueLentText>();
}

[[gnu::always_inline]] inline YC_String_BufferedPolicy::Text
YC_String_BufferedPolicy::TextAt(unsigned char const* entry, bool isEmptySingleByte) {
    auto const units = LoadBigEndian<unsigned int>(entry);
    if (units == 0)
        return {nullptr, 0, isEmptySingleByte};
    return {reinterpret_cast<char const*>(entry + kStringHeadSize), units, entry[kStringHeadSize - 1] != 0};
}

YC_String_BufferedPolicy::Text YC_String_BufferedPolicy::TextOf(TextCell cell) const {
    unsigned char const* const entry = mBytes.Entry(cell.entry);
    if (!entry)
        return {nullptr, 0, false};
    return TextAt(entry, HoldsSingleBytes()); // A stored text has the value's form.
}

TextCell YC_String_BufferedPolicy::Keep(char const* bytes, unsigned int byteLength) {
    bool const isSingleByte = HoldsSingleBytes();
    unsigned int const units = isSingleByte ? byteLength : byteLength / 2;
    bool const isOnlyCell = CellCount() <= 1;
    auto const sizeOf = [](unsigned char const* entry) -> std::size_t {
        auto const held = LoadBigEndian<unsigned int>(entry);
        return held == 0 ? sizeof kEmptyHead : kStringHeadSize + (entry[kStringHeadSize - 1] != 0 ? held : 2ULL * held);
    };
    if (!isOnlyCell && mBytes.MakeRoom(Cells(), kStringHeadSize + byteLength, sizeOf))
        mEmpty = {}; // Its entry has moved, if a cell still points at it.
    if (units == 0) {
        if (mEmpty.entry == 0 || isOnlyCell)
            mEmpty.entry = mBytes.Store(kEmptyHead, sizeof kEmptyHead, nullptr, 0, isOnlyCell);
        return mEmpty;
    }
    unsigned char head[kStringHeadSize];
    StoreBigEndian(head, units);
    head[kStringHeadSize - 1] = isSingleByte ? 1 : 0;
    mEmpty = {}; // A column of one cell has now lost it.
    return {mBytes.Store(head, sizeof head, bytes, isSingleByte ? units : 2ULL * units, isOnlyCell)};
}

TextCell YC_String_BufferedPolicy::KeepValue() {
    String const text = CurrentValue().get_String(); // Unlike `begin`, this leaves a lent text where it lies.
    StoredText const held = text.stored();
    return Keep(Bytes(held), static_cast<unsigned int>(held.ByteLength()));
}

// A text that the reply lends is read in place, and the value keeps the reply; one of the column's own is copied, since
// the column's entries move.
void YC_String_BufferedPolicy::LoadValue() {
    TextCell const* const cell = BeginLoad();
    if (!cell)
        return;
    if (mBytes.IsLent(cell->entry) && mLending) [[likely]] {
        Text const text = TextAt(mBytes.LentEntry(cell->entry), true);
        return mLending->LendText({text.data, text.units, text.isSingleByte}, mBytes.Lender());
    }
    CopyValue(*cell);
}

void YC_String_BufferedPolicy::CopyValue(TextCell cell) {
    Text const text = TextOf(cell);
    if (text.isSingleByte)
        CurrentValue().put_String(text.data, text.data + text.units);
    else
        CurrentValue().put_String(AsUnits(text.data), AsUnits(text.data) + text.units);
}

void YC_String_BufferedPolicy::StoreValue() {
    if (TextCell* const cell = BeginStore())
        *cell = KeepValue();
}

// A result held whole lends the reply's bytes to the cells.
bool YC_String_BufferedPolicy::LendCells(PacketRcv& reply) {
    mReadSingleByte = HoldsSingleBytes();
    return mBytes.Lend(reply.ShareBytes(), reply.get_Length(), true);
}

// A text in the value's form, or empty, as the reply holds it.
[[gnu::always_inline]] inline unsigned int
YC_String_BufferedPolicy::ReadContentAt(TextCell& cell, unsigned char const* entry, unsigned int left) {
    auto const units = LoadBigEndian<unsigned int>(entry);
    StoredText const text{entry, units, entry[kStringHeadSize - 1] != 0};
    unsigned long long const size = units == 0 ? sizeof kEmptyHead : kStringHeadSize + text.ByteLength();
    if (units > INT_MAX || size > left || !text.IsInForm(mReadSingleByte))
        return 0;
    cell.entry = mBytes.LentOffset(entry);
    return static_cast<unsigned int>(size);
}

// The rest: a text in the other form, which is turned into the value's form as the value would turn it and kept by the
// column, an empty one at the very end, and one that the reply cuts short.
void YC_String_BufferedPolicy::ReadContent(TextCell& cell, PacketRcv& reply) {
    unsigned char const* const entry = reply.PeekNext();
    StoredText const text = reply.BorrowStringParam();
    if (text.IsInForm(mReadSingleByte)) {
        cell.entry = mBytes.LentOffset(entry);
        return;
    }
    I_Value& value = CurrentValue();
    if (text.isSingleByte)
        value.put_String(Bytes(text), Bytes(text) + text.length);
    else
        value.put_String(AsUnits(Bytes(text)), AsUnits(Bytes(text)) + text.length);
    cell = KeepValue();
}

I_Buffered_Field::CellReader YC_String_BufferedPolicy::BeginCells(PacketRcv& reply, unsigned int records) {
    return BeginDirectRoad<YC_String_BufferedPolicy>(reply, records);
}

I_Buffered_Field::CellLoader YC_String_BufferedPolicy::get_CellLoader() const {
    return &LoadCellOf<YC_String_BufferedPolicy>;
}

void YC_String_BufferedPolicy::put_IndexByWords(bool isByWords) {
    if (get_IsLocalOnly())
        return;
    Call(kPutIndexByWords, isByWords);
    mIsIndexByWords = Call(kIndexByWords);
}

bool YC_String_BufferedPolicy::get_IsSingleByte() const {
    if (!get_IsLocalOnly())
        return Call(kIsSingleByte);
    TextCell const* const cell = CurrentCell();
    return cell && TextOf(*cell).isSingleByte;
}

char const* YC_String_BufferedPolicy::get_LocaleName() const {
    return get_IsLocalOnly() ? nullptr : YC_Localizable_Imp::get_LocaleName();
}

} // namespace zem
