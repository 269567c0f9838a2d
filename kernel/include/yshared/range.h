#pragma once

#include <yshared/value.h>

namespace zem {

/// The values between two bounds, for a search. A bound that is an empty pointer travels as absent.
class YSHARED_API Range final : public SharedObject {
public:
    Range(bool includeLeft, smart_ptr<I_Value const> left, smart_ptr<I_Value const> right, bool includeRight)
        : mLeft(std::move(left)), mRight(std::move(right)), mIncludeLeft(includeLeft), mIncludeRight(includeRight) {}

    bool get_IncludeLeft() const noexcept { return mIncludeLeft; }
    smart_ptr<I_Value const> const& get_Left() const noexcept { return mLeft; }
    smart_ptr<I_Value const> const& get_Right() const noexcept { return mRight; }
    bool get_IncludeRight() const noexcept { return mIncludeRight; }

private:
    smart_ptr<I_Value const> mLeft;
    smart_ptr<I_Value const> mRight;
    bool mIncludeLeft;
    bool mIncludeRight;
};

} // namespace zem
