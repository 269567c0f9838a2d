#pragma once

#include <yshared/exceptions.h>

namespace test {

/// The error code that the action throws as an `Exception`; 0 when it throws nothing.
template <class Exception = zem::xException, class Action>
unsigned int ErrorOf(Action&& action) {
    try {
        action();
        return 0;
    } catch (Exception const& error) {
        return error.get_ErrorCode();
    }
}

} // namespace test
