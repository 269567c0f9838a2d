#pragma once

#include <string_view>
#include <vector>

namespace test {

/// A terminated text for the operations that take `unsigned short const*`. It lasts as long as this object does.
class Utf16 {
public:
    explicit Utf16(std::u16string_view text) : mUnits(text.begin(), text.end()) { mUnits.push_back(0); }

    operator unsigned short const*() const { return mUnits.data(); }

private:
    std::vector<unsigned short> mUnits;
};

} // namespace test
