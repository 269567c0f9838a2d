#include "fields/string_field.h"

#include "core/kinds.h"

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
}

void YC_String_BufferedPolicy::LoadValue() {
    StringValue const* const cell = BeginLoad();
    if (!cell)
        return;
    if (cell->isSingleByte)
        CurrentValue().put_String(cell->begin(), cell->end());
    else
        CurrentValue().put_String(AsUnits(cell->begin()), AsUnits(cell->end()));
}

void YC_String_BufferedPolicy::StoreValue() {
    if (StringValue* const cell = BeginStore()) {
        cell->Assign(CurrentValue().begin(), CurrentValue().get_ByteLength());
        cell->isSingleByte = HoldsSingleBytes();
    }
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
    StringValue const* const cell = CurrentCell();
    return cell && cell->isSingleByte;
}

char const* YC_String_BufferedPolicy::get_LocaleName() const {
    return get_IsLocalOnly() ? nullptr : YC_Localizable_Imp::get_LocaleName();
}

} // namespace zem
