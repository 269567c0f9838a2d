#pragma once

// The bytes of a Variant are one item, and those of an Array one item after another (docs/protocol.md).

#include <yshared/date_time.h>
#include <yshared/value.h>

#include <string>

namespace zem {

/// An empty pointer is a null item. Text is written as UTF-8 if `isSingleByte`, else as UTF-16. Throws
/// `kErrorBadArgument` for an array or a compound.
void AppendItem(std::string& bytes, I_Value const* item, bool isSingleByte);

/// The items of a Variant or an Array. Their bytes may be the server's, so this throws `kErrorMalformedReply`.
smart_ptr<ValueArray> ItemsIn(I_Value const& value, DTFormat const& format);

/// What a Variant holds (an empty text if it has no bytes), and any other value itself.
smart_ptr<I_Value const> WithoutVariant(I_Value const& value, DTFormat const& format = {});

} // namespace zem
