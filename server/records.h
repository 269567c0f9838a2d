#pragma once

// The kinds of the results that describe a database or a client. A record is not a proxy of an object of its own: it
// asks whichever object answered the request that made it, and names what it describes in every request.

#include "core/kinds.h"

#include <yshared/server_info.h>

namespace zem::ysql {

/// Whether there is such a database, and if so its name.
struct DatabaseRecord {
    static smart_ptr<I_DatabaseInfo> Get(Exchange& call);
};

/// The id of the client's connection, or 0.
struct ClientRecord {
    static smart_ptr<I_ClientInfo> Get(Exchange& call);
};

} // namespace zem::ysql
