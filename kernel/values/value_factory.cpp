/*
 * Builds values from numeric type codes. A table indexed by the code holds a name and a maker
 * function for each known type; `CreateValue` and `CreateNumber` look the maker up, hand it a
 * `Recipe` and get back a new value. The typed creators then fill in the content through the
 * value's setters or through one of its other faces. `CreateValue_Enum` bypasses the table.
 */
#include <yshared/value_factory.h>

#include "kernel/values/composite_values.h"
#include "kernel/values/enum_value.h"
#include "kernel/values/fixed_value.h"

#include <array>

namespace zem {
namespace {

// The arguments in one shape, so that makers of different classes share a signature and fit in one
// table. A null pointer means that the caller gave no such detail, and a maker that reads it
// supplies its own default.
struct Recipe {
    unsigned int type;
    bool isNullable;
    unsigned int const* maxLength;
    DTFormat const* format;
};

// Drops the length and the format, since it constructs its classes from the type code and the null
// flag alone.
template <class Kind, class... MoreFaces>
I_Value* Plain(Recipe const& recipe) {
    return new Value<Kind, MoreFaces...>(recipe.type, recipe.isNullable);
}

template <class Kind, class... MoreFaces>
I_Value* WithFormat(Recipe const& recipe) {
    return new Value<Kind, MoreFaces...>(recipe.type, recipe.isNullable, recipe.format ? *recipe.format : DTFormat());
}

// Without a given length a text has no limit, whereas `Binary` below falls back to 0.
I_Value* Text(Recipe const& recipe) {
    return new Value<Value_string, I_ValueSingleByte, I_ValueLentText>(
        recipe.type, recipe.isNullable, recipe.maxLength ? *recipe.maxLength : kNoMaxLength);
}

I_Value* Binary(Recipe const& recipe) {
    return new Value<Value_Raw_T, I_ValueBinary>(recipe.type, recipe.isNullable,
                                                 recipe.maxLength ? *recipe.maxLength : 0);
}

// A null `make` marks a code that has no type.
struct ValueType {
    char const* name = "";
    I_Value* (*make)(Recipe const&) = nullptr;
};

using ValueTypes = std::array<ValueType, kCompoundType + 1>;

// Each entry stands at its own type code, so the order of the lines does not matter, and a code
// without a line keeps its null `make`. Several codes share a class, as Medium and Long share
// `FixedValue<int>`; the code in the recipe is what tells their values apart.
ValueTypes StandardTypes() {
    ValueTypes types;
    types[kBooleanType] = {"Boolean", Plain<FixedValue<bool>>};
    types[kByteType] = {"Byte", Plain<FixedValue<unsigned char>>};
    types[kShortType] = {"Short", Plain<FixedValue<short>>};
    types[kUShortType] = {"UShort", Plain<FixedValue<unsigned short>>};
    types[kMediumType] = {"Medium", Plain<FixedValue<int>>};
    types[kUMediumType] = {"UMedium", Plain<FixedValue<unsigned int>>};
    types[kLongType] = {"Long", Plain<FixedValue<int>>};
    types[kULongType] = {"ULong", Plain<FixedValue<unsigned int>>};
    types[kLLongType] = {"LLong", Plain<FixedValue<long long>>};
    types[kULLongType] = {"ULLong", Plain<FixedValue<unsigned long long>>};
    types[kFloatType] = {"Float", Plain<ApproximateValue<float>, I_ValueApproximate>};
    types[kDoubleType] = {"Double", Plain<ApproximateValue<double>, I_ValueApproximate>};
    types[kDateType] = {"Date", WithFormat<DateTimeValue<int>>};
    types[kTimeType] = {"Time", WithFormat<DateTimeValue<unsigned int>>};
    types[kDateTimeType] = {"DateTime", WithFormat<DateTimeValue<long long>>};
    types[kStringType] = {"String", Text};
    types[kVarCharType] = {"VarChar", Text};
    types[kFixedBinaryType] = {"FixedBinary", Binary};
    types[kVarBinaryType] = {"VarBinary", Binary};
    types[kBlobType] = {"BLOB", Plain<Value_Raw_T, I_ValueBinary>};
    types[kTextType] = {"Text", Text};
    types[kPictureType] = {"Picture", Plain<Value_Raw_T, I_ValueBinary>};
    types[kRecIDType] = {"RecID", Plain<FixedValue<unsigned int>>};
    types[kOIDType] = {"OID", Plain<FixedValue<long long>>};
    types[kObjectPtrType] = {"ObjectPtr", Plain<FixedValue<unsigned int>>};
    types[kEnumType] = {"Enum", Plain<EnumValue>};
    types[kWideEnumType] = {"Enum", Plain<EnumValue>};
    types[kMoneyType] = {"Money", Plain<FixedValue<double>>};
    types[kVariantType] = {"Variant", WithFormat<Value_Variant, I_ValueBinary, I_ValueSingleByte>};
    types[kArrayType] = {"Array", WithFormat<Value_Array, I_ValueBinary, I_ValueSingleByte, I_ValueArray>};
    types[kCompoundType] = {"Compound", Plain<Value_Compound, I_ValueCompound>};
    return types;
}

ValueTypes const& RegisteredTypes() {
    // Built by the first caller, even during static initialization, and only once when threads
    // race. Afterwards the table is only read, so it needs no lock.
    static ValueTypes const types = StandardTypes();
    return types;
}

// The comparison keeps an unknown code from indexing past the table; it gets a default entry
// instead, whose null `make` leads to a null result in `CreateValue`.
ValueType TypeWithCode(unsigned int type) { return type <= kCompoundType ? RegisteredTypes()[type] : ValueType(); }

// `Number` is deduced from both the setter and the optional, so a pair that does not match fails
// to compile.
template <class Number>
smart_ptr<I_Value> CreateNumber(EValueType type, void (I_Value::*put)(Number), std::optional<Number> number) {
    // The value is nullable and so starts null; it stays null when no number is given.
    smart_ptr<I_Value> value = RegisteredTypes()[type].make({type, true, nullptr, nullptr});
    if (number)
        (*value.*put)(*number);
    return value;
}

} // namespace

// Builds the table ahead of its first use.
void internal::RegisterStandardValues() { RegisteredTypes(); }

smart_ptr<I_Value> internal::CreateValue(unsigned int type, unsigned short attributes, unsigned int const* maxLength,
                                         DTFormat const* format, bool isRemote) {
    auto const make = TypeWithCode(type).make;
    if (!make)
        return nullptr;
    smart_ptr<I_Value> value = make({type, (attributes & kNullable) != 0, maxLength, format});
    value->put_IsRemote(isRemote);
    return value;
}

smart_ptr<I_Value> internal::CreateValue_Enum(smart_ptr<I_Type_Enumerated> const& type, unsigned short attributes,
                                              bool isRemote) {
    // A `Recipe` has no place for the enumerated type, so the value is constructed directly.
    smart_ptr<I_Value> value = new Value<EnumValue>(kEnumType, (attributes & kNullable) != 0, type);
    value->put_IsRemote(isRemote);
    return value;
}

String TypeCode2String(unsigned int type, char const* encoding) { return {TypeWithCode(type).name, -1, encoding}; }

smart_ptr<I_Value> CreateValueBoolean(std::optional<bool> number) {
    return CreateNumber(kBooleanType, &I_Value::put_Boolean, number);
}

smart_ptr<I_Value> CreateValueByte(std::optional<unsigned char> number) {
    return CreateNumber(kByteType, &I_Value::put_Byte, number);
}

smart_ptr<I_Value> CreateValueShort(std::optional<short> number) {
    return CreateNumber(kShortType, &I_Value::put_Short, number);
}

smart_ptr<I_Value> CreateValueUShort(std::optional<unsigned short> number) {
    return CreateNumber(kUShortType, &I_Value::put_UShort, number);
}

smart_ptr<I_Value> CreateValueLong(std::optional<int> number) {
    return CreateNumber(kLongType, &I_Value::put_Long, number);
}

smart_ptr<I_Value> CreateValueULong(std::optional<unsigned int> number) {
    return CreateNumber(kULongType, &I_Value::put_ULong, number);
}

smart_ptr<I_Value> CreateValueLLong(std::optional<long long> number) {
    return CreateNumber(kLLongType, &I_Value::put_LLong, number);
}

smart_ptr<I_Value> CreateValueULLong(std::optional<unsigned long long> number) {
    return CreateNumber(kULLongType, &I_Value::put_ULLong, number);
}

smart_ptr<I_Value> CreateValueFloat(std::optional<float> number) {
    return CreateNumber(kFloatType, &I_Value::put_Float, number);
}

smart_ptr<I_Value> CreateValueDouble(std::optional<double> number) {
    return CreateNumber(kDoubleType, &I_Value::put_Double, number);
}

smart_ptr<I_Value> CreateValueString(std::optional<String> const& text) {
    smart_ptr<I_Value> value = internal::CreateValue(kStringType);
    if (text) {
        // The form comes first, so that the text is put into a value that already has it.
        interface_cast<I_ValueSingleByte>(value)->put_IsSingleByte(text->isSingleByte());
        value->put_String(*text);
    }
    return value;
}

smart_ptr<I_Value> CreateValueFixedBinary(void const* bytes, unsigned int size) {
    smart_ptr<I_Value> value = internal::CreateValue(kFixedBinaryType);
    // Only a null pointer with size 0 counts as no content. Another pointer with size 0 still
    // reaches `put_Data`, so a caller can ask for empty content.
    if (bytes || size != 0)
        interface_cast<I_ValueBinary>(value)->put_Data(bytes, size);
    return value;
}

smart_ptr<I_Value> CreateValueCompound(smart_ptr<ValueArray> members) {
    smart_ptr<I_Value> value = internal::CreateValue(kCompoundType);
    // Hands over this function's reference to the array, not a copy of its members.
    interface_cast<I_ValueCompound>(value)->put_Values(std::move(members));
    return value;
}

} // namespace zem
