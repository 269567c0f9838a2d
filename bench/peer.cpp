// The server's side of the benchmarks. It prints its port, and then serves one client after another until it is ended.

#include "bench/workload.h"
#include "tests/support/loopback.h"
#include "tests/support/table_script.h"

#include <malloc.h>

#include <iostream>
#include <map>

using namespace bench;
using namespace peer;

namespace {

// Unscoped, so that the codes convert by themselves to the map's integer keys and compare with a
// packet's command.
enum ECommand : std::uint32_t {
    kLogIn = 1,
    kClose = 2,
    kKeepAlive = 3,
    kMakeDatabase = 6,
    kRelease = 12,
    kChunk = 15,
    kHighestProtocol = 16,
    kSendFile = 22,
    kTableByName = 0x6185891F,
    kCountRecords = 0x1043CC09,
    kSelect = 0x6C668FAF,
    kExecute = 0x2F539B1A,
    kDump = 0xF7009DF9,
};

constexpr std::uint16_t kProtocol = 886;
// Fixed ids are enough, since clients are served one at a time and each sees one database and one
// table.
constexpr std::uint32_t kConnectionID = 1;
constexpr std::uint32_t kDatabaseID = 2;
constexpr std::uint32_t kTableID = 3;

// The order must match that of the cells which ResultOf writes in a row.
std::vector<FieldScript> const kColumns{{"long", 8}, {"llong", 10}, {"double", 13}, {"varchar", 20}};

std::string Reply(Params const& params = {}, std::uint32_t code = kAccepted, std::uint32_t remoteID = 0) {
    return Encode(code, params, kProtocol, false, remoteID);
}

// Builds the whole reply to one query: the header, the column descriptions, the rows counted from
// 1, and last the query's text. Row 3 holds 3, 3, 3.0 and the label, which is encoded once and
// shared by all rows.
std::string ResultOf(unsigned int rows) {
    Params result = Flag(true) + ID(kDatabaseID) + U16(kColumns.size()) + U32(rows);
    for (FieldScript const& field : kColumns)
        result += field.Description();
    Params const label = Cell(Str(std::string(kLabelLength, 'x')));
    for (unsigned int row = 1; row <= rows; ++row)
        result += Cell(U32(row)) + Cell(I64(row)) + Cell(F64(row)) + label;
    return Reply(result + Str(QueryFor(rows)));
}

// Made before main runs, so that answering is a lookup and a write and adds little to the client's
// times. The new database's id travels as the reply's remote id, not among its parameters, because
// ReceiveCreatedID looks for it there and refuses zero.
std::map<std::uint32_t, std::string> const kReplies{
    {kHighestProtocol, Reply(U16(kProtocol))},
    {kLogIn, Reply(U16(0))},
    {kKeepAlive, Reply()},
    {kMakeDatabase, Reply({}, kAccepted, kDatabaseID)},
    {kRelease, Reply()},
    {kTableByName, Reply(ID(kTableID))},
    {kStructure, Reply(TableScript().Structure(), kStructureReply)},
    {kCountRecords, Reply(U32(kRecordCount))},
    {kExecute, Reply(U32(1))},
};

// Uses kColumns while it is initialized, so it has to stay below it in this file.
std::map<std::string, std::string> const kResults{{QueryFor(kRows), ResultOf(kRows)},
                                                  {QueryFor(kManyRows), ResultOf(kManyRows)}};

std::string const kDone = Reply();

Packet Receive(Socket& client) { return ReadPacket(client, false).value(); }

// The length leaves out the one byte that precedes the text: for a length of 5, six bytes are read
// and the last five returned.
std::string QueryIn(Packet const& select) {
    Reader params(select.params);
    std::uint64_t const length = params.Number(4);
    return std::string(params.Bytes(1 + length).substr(1));
}

// The 8-byte number after the first four bytes tells how much of the file is still to come. The
// command is tested first, since substr throws on parameters shorter than four bytes.
bool IsLastChunk(Packet const& packet) {
    return packet.command == kChunk && Reader(std::string_view(packet.params).substr(4)).Number(8) == 0;
}

// Acknowledges the request, then each chunk, the last included, and finally sends the operation's
// own reply: three chunks make five writes.
void TakeFile(Socket& client) {
    client.Write(kDone);
    for (bool isLast = false; !isLast; client.Write(kDone))
        isLast = IsLastChunk(Receive(client));
    client.Write(kDone);
}

void GiveFile(Socket& client) {
    client.Write(kDone);
    Receive(client);
    // Waits for the client's answer after each chunk. The 256 MiB go as 2621 full chunks and one
    // of 45,056 bytes.
    for (std::size_t left = kFileSize; left != 0; Receive(client)) {
        std::string const bytes(std::min(left, kChunkSize), 'x');
        // Subtracted before the chunk is written, so that the last one announces 0 bytes left.
        left -= bytes.size();
        client.Write(Frame(Reply(U32(bytes.size()) + U64(left) + Raw(bytes), kChunk)));
    }
    client.Write(kDone);
}

// The connection id goes out first, as bare bytes without a frame. A close request ends the loop
// unanswered.
void Serve(Socket& client) {
    client.Write(U32(kConnectionID).narrow);
    for (Packet request; (request = Receive(client)).command != kClose;) {
        switch (request.command) {
        // An unknown query or command makes at() throw, which ends the peer instead of leaving the
        // client to wait for a reply.
        case kSelect: client.Write(kResults.at(QueryIn(request))); break;
        case kSendFile: TakeFile(client); break;
        case kDump: GiveFile(client); break;
        default: client.Write(kReplies.at(request.command));
        }
    }
}

} // namespace

int main() try {
    // The client waits while the peer works, so the peer must not hand its memory back after every packet.
    mallopt(M_TRIM_THRESHOLD, 64 * kMiB);

    Listener const listener;
    // The flush matters: whoever reads the port through a pipe must get it before Accept blocks.
    std::cout << listener.Port() << std::endl;
    for (int descriptor = -1; (descriptor = listener.Accept()) >= 0;) {
        Socket client(descriptor);
        Serve(client);
    }
} catch (std::exception const& error) {
    std::cerr << "The peer gave up: " << error.what() << '\n';
    return EXIT_FAILURE;
}
