#pragma once

#include <yshared/exceptions.h>

#include <string>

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

/// What the action's `Exception` says; "none" when it throws nothing.
template <class Exception = zem::xException, class Action>
std::string WhatOf(Action&& action) {
    try {
        action();
    } catch (Exception const& error) {
        return error.what();
    }
    return "none";
}

} // namespace test
