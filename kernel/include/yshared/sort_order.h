#pragma once

#include <yshared/fwd.h>

namespace zem {

struct SortItem {
    smart_ptr<I_Unknown const> field;
    unsigned int options = 0; ///< How to sort by the field. The server gives it its meaning.
};

/// The fields to sort by, the most significant first: `order->AddItem({field, options})`.
class YSHARED_API SortOrder final : public Array<SortItem> {
public:
    using Array::Array;
};

} // namespace zem
