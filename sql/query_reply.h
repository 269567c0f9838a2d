#pragma once

#include "core/call.h"

#include <yshared/query_result.h>

#include <functional>

namespace zem::ysql {

struct QueryReply {
    smart_ptr<QueryResult> result;
    bool hasFormat; ///< Whether the result's date and time format came with the reply.
};

/// Reads the verified reply to a query, leaving its cursor part to the caller. The connection's lock is given up
/// after that part.
QueryReply ReceiveQueryReply(Exchange& call, std::function<smart_ptr<I_Cursor>()> const& receiveCursor);

} // namespace zem::ysql
