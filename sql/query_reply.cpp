/*
 * Takes a query's reply apart in the order it arrives: a word naming the parts, the flags, the
 * parts themselves, an optional date and time format, then trailing data that depends on the
 * server's version. Each read starts where the one before ended, so no read can be swapped with
 * another or left out.
 */
#include "sql/query_reply.h"

#include "core/kinds.h"

namespace zem::ysql {
namespace {

enum EResultPart : unsigned int { kCursorPart = 1, kBooleanPart = 2, kCountPart = 4, kTextPart = 8 };
enum EOptionalList : unsigned short { kWarnings = 1, kTunes = 2, kOutputs = 4 };

// An older server sends a single part, and names it by its number: 1 to 4, in the order of the bits.
unsigned int ReceiveParts(Exchange& call) {
    unsigned int const word = call.Get<ULong>();
    if (call.ServerProtocol() >= kProtocolWithResultMask)
        return word;
    // From an older server 3 becomes 1U << 2, which is 4 or kCountPart; 0 or 5 names no part and
    // gives 0.
    return word >= 1 && word <= 4 ? 1U << (word - 1) : 0;
}

void Receive_QueryResult_OptionalData(Exchange& call, QueryResult& result) {
    unsigned short const version = call.Reply().get_Version();
    unsigned short const lists = version >= kProtocolWithResultLists ? call.Get<UShort>() : 0;
    if (lists & kWarnings)
        result.put_Warnings(call.Get<Strings>());
    if (lists & kTunes)
        result.put_Tunes(call.Get<Strings>());
    if (lists & kOutputs)
        result.put_Outputs(call.Get<Strings>());
    if (version >= kProtocolWithLastRecID)
        result.put_LastRecID(call.Get<ULong>());
}

} // namespace

QueryReply ReceiveQueryReply(Exchange& call, std::function<smart_ptr<I_Cursor>()> const& receiveCursor) {
    unsigned int const parts = ReceiveParts(call);
    auto const result = make_smart<QueryResult>();
    result->SetFlags(call.Get<Enum<EQueryFlags, UShort>>());
    if (parts & kCursorPart)
        result->put_AsCursor(receiveCursor());
    // Given up whether or not a cursor came, since the reads below need only the reply already
    // received.
    call.ReleaseLock();
    if (parts & kBooleanPart)
        result->put_AsBoolean(call.Get<Bool>());
    if (parts & kCountPart)
        result->put_AsULong(call.Get<ULong>());
    if (parts & kTextPart)
        result->put_AsString(call.Get<Text>());

    // The version is tested first: an older reply has no Bool here, and reading one would eat the
    // data that follows.
    bool const hasFormat = call.Reply().get_Version() >= kProtocolWithDTFormat && call.Get<Bool>();
    if (hasFormat)
        GetDTFormat(call.Reply(), result->get_DTFormat());
    Receive_QueryResult_OptionalData(call, *result);
    return {result, hasFormat};
}

} // namespace zem::ysql
