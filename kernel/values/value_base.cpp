/*
 * Carries out the operations that the kinds of value share, by way of a few virtual steps that a
 * kind supplies, such as its text, its bytes and its unit size. The text setters end in `PutText`,
 * and the text getters start from `Text`. Index entries and binary representations have one
 * layout, a length followed by the content, and index entries are compared by loading them into
 * clones.
 */
#include "kernel/values/value_base.h"

#include "kernel/text/held_bytes.h"

#include "kernel/values/date_text.h"
#include "kernel/values/items.h"

#include <yshared/value_factory.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace zem {
namespace {

template <class Unit>
StoredText TextBetween(Unit const* begin, Unit const* end) {
    if (!begin)
        return {};
    if (!end)
        for (end = begin; *end != 0;)
            ++end;
    auto const length = static_cast<std::size_t>(end - begin);
    // An end before its beginning gives a negative difference, which the cast turns into a huge
    // length, so this one test refuses both cases.
    if (length >= INT_MAX)
        ThrowBadArgument("The text is too long, or ends before it begins.");
    return {begin, static_cast<unsigned int>(length), sizeof(Unit) == 1};
}

template <class Text, class Unit>
unsigned int CopyTerminated(Text const& text, Unit* buffer, int capacity) {
    // The capacity counts the terminator: "hello" with capacity 4 writes "hel" and a zero. The
    // result is still 5, so a caller can notice the cut, or ask for the length with a null buffer.
    if (buffer && capacity > 0)
        *std::copy_n(text.begin(), std::min<std::size_t>(text.size(), capacity - 1), buffer) = 0;
    return static_cast<unsigned int>(text.size());
}

// A Date meets a DateTime as its midnight.
WideNumber NumberBeside(I_Value const& value, I_Value const& other) {
    bool const isScaled = value.get_Type() == kDateType && other.get_Type() == kDateTimeType;
    return NumberIn(value) * (isScaled ? kMillisecondsPerDay : 1);
}

// NaN comes last and equals itself, so that values can be sorted.
int CompareNumbers(WideNumber left, WideNumber right) {
    // NaN against 5 gives 1 - 0 = 1, and two NaNs give 0. Without this branch NaN would equal
    // every number, since both tests below are false for it.
    if (std::isnan(left) || std::isnan(right))
        return int{std::isnan(left)} - int{std::isnan(right)};
    return int{left > right} - int{left < right};
}

} // namespace

bool IsFixedWidth(unsigned int type) { return type <= kDateTimeType || (type >= kRecIDType && type <= kMoneyType); }

WideNumber NumberIn(I_Value const& value) {
    switch (value.get_Type()) {
    case kFloatType:
    case kDoubleType:
    case kMoneyType: return value.get_Double();
    // Kept apart because the upper half of this range does not fit in a `long long`.
    case kULLongType: return value.get_ULLong();
    default: return value.get_LLong();
    }
}

// Setting null on a value that is not nullable resets its content instead.
void ValueBase::put_IsNull(bool isNull) {
    if (mIsNullable)
        mIsNull = isNull;
    else if (isNull)
        Init();
}

String ValueBase::get_TypeString(char const* encoding) const { return TypeCode2String(mType, encoding); }

void ValueBase::Assign(smart_ptr<I_Value const> source) {
    if (!source || source->get_IsNull())
        put_IsNull(true);
    else
        AssignContent(*source);
}

int ValueBase::Compare(I_Value const& other) const {
    // A null sorts before any content: null against 5 gives 0 - 1 = -1, and two nulls are equal.
    if (mIsNull || other.get_IsNull())
        return int{other.get_IsNull()} - int{mIsNull};
    auto const left = WithoutVariant(*this);
    auto const right = WithoutVariant(other);
    // One side of variable width is enough for both to be compared as text.
    if (IsFixedWidth(left->get_Type()) && IsFixedWidth(right->get_Type()))
        return CompareNumbers(NumberBeside(*left, *right), NumberBeside(*right, *left));
    return HeldBytes(get_String()).compare(HeldBytes(other.get_String()));
}

smart_ptr<I_Value> ValueBase::CloneFromIndex(void const* indexValue) const {
    smart_ptr<I_Value> value = Clone(false);
    value->CopyFromIndex(indexValue);
    return value;
}

int ValueBase::CompareToIndexValue(void const* indexValue) const {
    smart_ptr<I_Value> const other = CloneFromIndex(indexValue);
    return Compare(*other);
}

int ValueBase::CompareIndexValues(void const* left, void const* right) const {
    return CloneFromIndex(left)->CompareToIndexValue(right);
}

// The whole text, which most callers want, is a tail call; a limit takes the other road.
String ValueBase::get_String(int limit) const {
    if (limit < 0 && !mIsNull)
        return Text();
    return LimitedString(limit);
}

String ValueBase::LimitedString(int limit) const {
    if (mIsNull)
        return {};
    if (limit < 0)
        return Text();
    String const text = Text();
    // `start` points into `text`, which must therefore live until the new string is built.
    StoredText start = text.stored();
    start.length = std::min<unsigned int>(start.length, limit);
    return String(start);
}

unsigned int ValueBase::get_String(char* buffer, int capacity) const {
    return CopyTerminated(get_String().toUTF8(), buffer, capacity);
}

unsigned int ValueBase::get_String(unsigned short* buffer, int capacity) const {
    return CopyTerminated(get_String().toUTF16(), buffer, capacity);
}

void ValueBase::put_String(unsigned short const* begin, unsigned short const* end) { PutText(TextBetween(begin, end)); }

void ValueBase::put_String(char const* begin, char const* end) { PutText(TextBetween(begin, end)); }

void ValueBase::SwapBytes() { SwapBytes(I_Value::begin()); }

void ValueBase::SwapBytes(void const* source, void* target) const {
    unsigned int const unitSize = UnitSize();
    if (unitSize == 1)
        return;
    unsigned int const size = get_ByteLength();
    // The in-place overloads pass one pointer as both source and target, hence `memmove`. With
    // units of 4, the bytes 1 2 3 4 become 4 3 2 1. The size must be a multiple of the unit, as
    // the loop stops only on equality.
    auto* const bytes = static_cast<char*>(std::memmove(target, source, size));
    for (char* unit = bytes; unit != bytes + size; unit += unitSize)
        std::reverse(unit, unit + unitSize);
}

void ValueBase::FromBinaryRepresentation(void const* representation) {
    unsigned int size = 0;
    std::memcpy(&size, &Required(static_cast<char const*>(representation), "representation"), sizeof size);
    PutBytes(static_cast<char const*>(representation) + sizeof size, size);
}

void ValueBase::ToBinaryRepresentation(void* representation) const {
    unsigned int const size = get_ByteLength();
    std::memcpy(&Required(static_cast<char*>(representation), "representation"), &size, sizeof size);
    std::memcpy(static_cast<char*>(representation) + sizeof size, Content(), size);
}

void ValueThroughText::Increment() {
    // The text 41 goes on as 42 to `put_LLong`, and 2.5 as 3.5 to `put_Double`. A null has an
    // empty text, which reads as 0, so it goes on as 1. A whole result beyond `long long` throws.
    WideNumber const number = ParseNumber<WideNumber>(get_String()) + 1;
    if (number == std::trunc(number))
        put_LLong(Narrow<long long>(number));
    else
        put_Double(Narrow<double>(number));
}

} // namespace zem
