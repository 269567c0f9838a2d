#pragma once

namespace test {

/// The code of the `Error` that the action throws; 0 when it throws nothing.
template <class Error, class Action>
unsigned int CodeThrownBy(Action action) {
    try {
        action();
    } catch (Error const& error) {
        return error.get_ErrorCode();
    }
    return 0;
}

} // namespace test
