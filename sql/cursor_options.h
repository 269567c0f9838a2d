#pragma once

#include "core/kinds.h"

#include <yshared/enums.h>

namespace zem::ysql {

/// What a select or a query asks of its cursor. It is also the kind that writes them, as three parameters.
struct CursorOptions {
    ECursorLocation location;
    ELockType lockType;
    ECursorDirection direction;

    using Argument = CursorOptions const&;

    static void Put(Exchange& call, Argument options) {
        call.Put<Enum<ECursorLocation>>(options.location);
        call.Put<Enum<ELockType>>(options.lockType);
        call.Put<Enum<ECursorDirection>>(options.direction);
    }
};

} // namespace zem::ysql
