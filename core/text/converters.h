#pragma once

// The client's converters and locale. None keeps any state, and the caller deletes what these functions make.

#include <yshared/converter.h>

namespace zem {

/// Converts unit by unit, as `yu_u2a_wchar` and `yu_a2u_wchar` do. What does not fit the target is cut off, and the
/// status is left alone.
I_Converter* CreateConverter_void_client();

/// A strict UTF-8 converter for a name that begins with "UTF8", spelt exactly so; otherwise the one above.
I_Converter* CreateConverter_a_client(char const* encoding);

/// A locale with no name, collation or case mapping: all linguistic work is the server's.
I_Locale* CreateLocale_client(char const* name);

} // namespace zem
