#pragma once

#include <yshared/date_time.h>
#include <yshared/value.h>

#include <optional>

namespace zem {

// Each makes a nullable value, which is null when it is given nothing:
//
//     auto row = make_smart<ValueArray>();
//     row->AddItem(CreateValueLong(7));
//     row->AddItem(CreateValueString("seven"));

YSHARED_API smart_ptr<I_Value> CreateValueBoolean(std::optional<bool> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueByte(std::optional<unsigned char> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueShort(std::optional<short> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueUShort(std::optional<unsigned short> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueLong(std::optional<int> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueULong(std::optional<unsigned int> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueLLong(std::optional<long long> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueULLong(std::optional<unsigned long long> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueFloat(std::optional<float> number = {});
YSHARED_API smart_ptr<I_Value> CreateValueDouble(std::optional<double> number = {});

/// The value holds UTF-16, unless the text that it is made with is held as 8-bit.
YSHARED_API smart_ptr<I_Value> CreateValueString(std::optional<String> const& text = {});

YSHARED_API smart_ptr<I_Value> CreateValueFixedBinary(void const* bytes = nullptr, unsigned int size = 0);

/// A `Value_Compound` over the members, which it shares. It is not null.
YSHARED_API smart_ptr<I_Value> CreateValueCompound(smart_ptr<ValueArray> members);

/// The name of a type code, such as "VarChar"; empty for an unknown code.
YSHARED_API String TypeCode2String(unsigned int type, char const* encoding = nullptr);

namespace internal {

/// The bit of `attributes` that makes a value nullable. The others mean nothing.
constexpr unsigned short kNullable = 1;

/// A new value of a type code, or null for an unknown code. Either pointer may be null; what it points at is copied.
///
/// `maxLength` is read for String, VarChar, Text, FixedBinary and VarBinary only, and takes no memory.
/// `format` is how dates and times read and write text: a database's `get_DTFormat()`, or else `DTFormat{}`.
YSHARED_API smart_ptr<I_Value> CreateValue(unsigned int type, unsigned short attributes = kNullable,
                                           unsigned int const* maxLength = nullptr, DTFormat const* format = nullptr,
                                           bool isRemote = false);

/// A value of `kEnumType` that holds an identifier's number and has the identifier as its text. It keeps a reference
/// to the type, which may ask the server. Without a type its text is the number.
YSHARED_API smart_ptr<I_Value> CreateValue_Enum(smart_ptr<I_Type_Enumerated> const& type,
                                                unsigned short attributes = kNullable, bool isRemote = false);

/// Builds the table of types behind `CreateValue`, which otherwise happens at its first use.
YSHARED_API void RegisterStandardValues();

} // namespace internal
} // namespace zem
