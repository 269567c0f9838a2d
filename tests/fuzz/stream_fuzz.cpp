// The socket stream: its framing of the server's bytes, the pings that a TLS server sends between replies, late
// replies, and requests of every length.
//
// The first byte of an input holds its flags. The first byte of each further piece says what the server does with the
// rest: sends it as it is, sends it in a valid frame, sends a ping before it, or fails the read.

#include "tests/fuzz/memory_server.h"
#include "tests/fuzz/target.h"
#include "tests/support/codec.h"

#include <yclient/yclient.h>
#include <yshared/server.h>

namespace fuzz {
namespace {

using namespace peer;

enum EFlag : char { kPinged = 1, kHasLowCeiling = 2 };
enum EPiece : char { kPlain = 'p', kFramed = 'f', kPing = 'i', kFailure = 't' };

constexpr std::string_view kPingWord = "\xF1\xF2\xF3\xF4";
constexpr std::uint32_t kConnectionID = 7;
// Above every reply of the seeds, and below what a mutation soon makes of one.
constexpr unsigned int kLowCeiling = 64;
// A reply's buffer is taken whole for the length it claims, and a sanitizer pays for all of it: the connection's own
// ceiling keeps that within the fuzzer's memory limit, as an application may keep it within its own.
constexpr unsigned int kCeiling = 1 << 20;

// A request for each way in which the stream's buffer takes bytes: within it, filling it, and past it whole.
constexpr std::size_t kNameLengths[] = {0, 8, 1200, 5000};

// A long request is compressed, so a name must be as good as random to keep its length.
zem::String Name(std::size_t length) {
    std::string name(length, ' ');
    std::uint32_t state = 1;
    for (char& letter : name) {
        state = state * 1'103'515'245 + 12'345;
        letter = static_cast<char>('!' + (state >> 16) % 90);
    }
    return name.c_str();
}

class StreamServer final : public MemoryServer {
public:
    explicit StreamServer(std::string_view input) : mPieces(Pieces(input)) {}

    std::string Greet() override { return {}; }

    std::string Speak() override {
        if (++mPiece >= mPieces.size() || mPieces[mPiece].empty())
            return {};
        std::string_view const piece = mPieces[mPiece];
        std::string_view const rest = piece.substr(1);
        switch (piece[0]) {
        case kFailure: throw zem::xStreamError(zem::kErrorStreamRead);
        case kFramed: return Frame(rest);
        case kPing: return std::string(kPingWord).append(rest);
        default: return std::string(rest);
        }
    }

private:
    std::vector<std::string_view> mPieces;
    std::size_t mPiece = 0;
};

std::string Piece(EPiece kind, std::string const& bytes = {}) { return std::string(kSeparator) + char{kind} + bytes; }

// With pings, every reply but the first has one before it, and the frames are not wrapped again.
std::string Seed(bool wideIDs, bool isPinged, EPiece kind, char flags = 0) {
    auto const reply = [&](Params const& params) {
        std::string const packet = Encode(kAccepted, params, 886, wideIDs);
        return isPinged ? Piece(kPing, kind == kFramed ? Frame(packet) : packet) : Piece(kind, packet);
    };
    std::string seed(1, static_cast<char>(flags | (isPinged ? kPinged : 0)));
    seed += Piece(kPlain, (wideIDs ? U32(0x64646464) + U64(kConnectionID) : U32(kConnectionID)).narrow);
    seed += Piece(kind, Encode(kAccepted, U16(886), 886, wideIDs));
    seed += reply(U16(0)) + reply({}) + reply(Str("1.0"));
    for (std::size_t length : kNameLengths)
        seed += reply(Str(std::string(length % 40, 'v')));
    return seed;
}

} // namespace

bool Run(std::string_view input) {
    StreamServer server(input);
    char const flags = input.empty() ? 0 : input[0];
    Login const login{.overSockets = true, .isPinged = (flags & kPinged) != 0};
    int successes = 0;
    WithConnection(server, login, [&](zem::I_Connection& connection) {
        connection.put_MaxReplySize(flags & kHasLowCeiling ? kLowCeiling : kCeiling);
        zem::smart_ptr<zem::ysql::I_Server> administrator;
        Succeeds([&] {
            connection.Open();
            administrator = zem::yclient::CreateServer(&connection);
        });
        if (!administrator)
            return;
        successes += Succeeds([&] { administrator->get_Version(); });
        for (std::size_t length : kNameLengths)
            successes += Succeeds([&] { administrator->get_Variable(Name(length)); });
    });
    return successes == 1 + std::size(kNameLengths);
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (bool const wideIDs : {false, true})
        for (bool const isPinged : {false, true})
            for (EPiece const kind : {kPlain, kFramed})
                seeds.push_back(Seed(wideIDs, isPinged, kind));
    seeds.push_back(Seed(false, true, kFramed, kHasLowCeiling));
    return seeds;
}

} // namespace fuzz
