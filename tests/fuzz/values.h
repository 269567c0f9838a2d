#pragma once

#include "tests/support/codec.h"

#include <yshared/value.h>

#include <vector>

namespace fuzz {

/// Reads a value, which may be null, as an application that shows it does: its bytes, its text and its items. Some
/// of a value is only checked then.
void ShowValue(zem::I_Value const* value);

/// A valid payload of a type.
struct Sample {
    std::uint32_t type;
    peer::Params payload;
};

/// One of every type that a field can have.
std::vector<Sample> Samples();

} // namespace fuzz
