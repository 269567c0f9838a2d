/*
 * Implements values that hold other values. A variant and an array keep their items encoded in a
 * raw buffer, so a setter builds the bytes with AppendItem and hands them to Replace, and a getter
 * decodes them again on each call. A compound instead keeps a list of value objects and has no
 * bytes to exchange. Arrays and compounds produce text but refuse it as input; they are filled
 * from items or from another value of their kind.
 */
#include "kernel/values/composite_values.h"

namespace zem {
namespace {

[[noreturn]] void ThrowNotAnArray() { ThrowBadArgument("An array can only be given items or another array."); }

[[noreturn]] void ThrowNotACompound() { ThrowBadArgument("A compound can only be given members or another compound."); }

bool IsNull(smart_ptr<I_Value> const& value) { return !value || value->get_IsNull(); }

int CompareMembers(smart_ptr<I_Value> const& left, smart_ptr<I_Value> const& right) {
    // If a pointer is empty, null ranks below non-null: an empty left against a right of 5 gives 0
    // - 1 = -1, and two nulls give 0.
    return left && right ? left->Compare(*right) : int{IsNull(right)} - int{IsNull(left)};
}

String ListText(char open, ValueArray const& values, char close) {
    std::string text(1, open);
    // The first exchange yields the empty text and leaves ", " for the later rounds, so nothing
    // precedes the first item.
    char const* separator = "";
    for (auto const& value : values)
        text.append(std::exchange(separator, ", ")).append(IsNull(value) ? "NULL" : value->get_String().toUTF8());
    return text + close;
}

smart_ptr<ValueArray> CopyOf(ValueArray const& values) {
    auto copy = make_smart<ValueArray>(values.get_Count());
    for (auto const& value : values)
        copy->AddItem(value ? value->Clone() : nullptr);
    return copy;
}

} // namespace

void Value_Variant::Hold(I_Value const& item) {
    std::string bytes;
    // The bytes are complete before Replace runs, so a throw from AppendItem leaves the old
    // content in place.
    AppendItem(bytes, &item, get_IsSingleByte());
    Replace(bytes.data(), bytes.size());
}

void Value_Variant::Increment() {
    // Null counts as 0, so incrementing it leaves a Long of 1. Otherwise a clone is incremented,
    // because the decoded item is const.
    smart_ptr<I_Value> const item = get_IsNull() ? CreateValueLong(0) : WithoutVariant(*this)->Clone();
    item->Increment();
    Hold(*item);
}

void Value_Variant::PutText(StoredText text) {
    smart_ptr<I_Value> const item = CreateValueString(String(text));
    Hold(*item);
}

void Value_Variant::AssignContent(I_Value const& source) {
    if (source.get_Type() == kVariantType)
        Replace(source.begin(), source.get_ByteLength());
    else
        Hold(source);
}

smart_ptr<ValueArray> Value_Array::get_Items() const {
    return get_IsNull() ? make_smart<ValueArray>() : ItemsIn(*this, Format());
}

void Value_Array::put_Items(smart_ptr<ValueArray const> items) {
    // If the factory gives no value for mItemsType, the items keep their own types. Otherwise one
    // scratch value serves all items, which works because AppendItem copies its bytes before the
    // next Assign.
    smart_ptr<I_Value> const converted = internal::CreateValue(mItemsType, internal::kNullable, nullptr, &Format());
    std::string bytes;
    for (auto const& item : Required(items, "items")) {
        if (converted)
            converted->Assign(item);
        AppendItem(bytes, (converted ? converted : item).get(), get_IsSingleByte());
    }
    Replace(bytes.data(), bytes.size());
}

String Value_Array::Text() const {
    smart_ptr<ValueArray> const items = get_Items();
    return ListText('[', *items, ']');
}

void Value_Array::PutText(StoredText) { ThrowNotAnArray(); }

void Value_Array::AssignContent(I_Value const& source) {
    if (source.get_Type() != kArrayType)
        ThrowNotAnArray();
    auto const& array = dynamic_cast<I_ValueArray const&>(source);
    // Bytes can be taken over undecoded if this array accepts any type (0) or both types agree;
    // otherwise put_Items converts item by item.
    if (mItemsType == 0 || mItemsType == array.get_ItemsType())
        Replace(source.begin(), source.get_ByteLength());
    else
        put_Items(array.get_Items());
}

// An implicit copy would share the member list with the original, so the members are cloned.
Value_Compound::Value_Compound(Value_Compound const& other)
    : ValueThroughText(other), I_ValueCompound(other), mMembers(CopyOf(*other.mMembers)) {}

void Value_Compound::put_Values(smart_ptr<ValueArray> members) {
    // The list is adopted, not copied: the caller and this value share it afterwards.
    // AssignContent therefore passes a copy.
    mMembers = members ? std::move(members) : make_smart<ValueArray>(0U);
    MarkNotNull();
}

int Value_Compound::Compare(I_Value const& other) const {
    auto const compound = interface_cast<I_ValueCompound const>(&other);
    if (!compound || get_IsNull() || other.get_IsNull())
        return ValueBase::Compare(other);
    smart_ptr<ValueArray> const others = compound->get_Values();
    unsigned int const sharedCount = std::min(mMembers->get_Count(), others->get_Count());
    // Positions in a ValueArray count from 1.
    for (unsigned int position = 1; position <= sharedCount; ++position)
        if (int const order = CompareMembers(mMembers->get_ItemAt(position), others->get_ItemAt(position)))
            return order;
    // All shared members are equal, so the longer list is the greater one: 2 members against 3
    // give 0 - 1 = -1.
    return int{mMembers->get_Count() > sharedCount} - int{others->get_Count() > sharedCount};
}

void Value_Compound::put_ByteLength(unsigned int) { ThrowNotACompound(); }

void Value_Compound::PutBytes(void const*, std::size_t) { ThrowNotACompound(); }

String Value_Compound::Text() const { return ListText('(', *mMembers, ')'); }

void Value_Compound::PutText(StoredText) { ThrowNotACompound(); }

void Value_Compound::AssignContent(I_Value const& source) {
    auto const compound = interface_cast<I_ValueCompound const>(&source);
    if (!compound)
        ThrowNotACompound();
    smart_ptr<ValueArray> const values = compound->get_Values();
    put_Values(CopyOf(*values));
}

} // namespace zem
