// The greeting, the handshake, packets and frames, from bytes that nothing wraps.
//
// The first byte of an input holds its flags. The first byte of each further piece says what the server does with the
// rest: sends it as it is, sends it in a valid frame, which a mutation could hardly make, or lets the client time out.

#include "tests/fuzz/memory_server.h"
#include "tests/fuzz/target.h"
#include "tests/support/codec.h"

#include <yclient/yclient.h>
#include <yshared/digest.h>
#include <yshared/server.h>

#include <array>

namespace fuzz {
namespace {

using namespace peer;

enum EFlag : char { kAcceptsOldServers = 1 };
enum EPiece : char { kPlain = 'p', kFramed = 'f', kTimeOut = 't' };

constexpr std::uint32_t kConnectionID = 7;
constexpr int kRequests = 4;

// The last two words that the client has read from the stream. The length of a packet is the last, and that of a
// frame's packet the one before, when the room for it is reserved.
std::array<unsigned int, 2> gLastWords;

class RawServer final : public MemoryServer {
public:
    explicit RawServer(std::string_view input) : mPieces(Pieces(input)) {}
    ~RawServer() override { gLastWords = {}; }

    std::string Greet() override { return {}; }

    std::string Speak() override {
        if (++mPiece >= mPieces.size() || mPieces[mPiece].empty())
            return {};
        std::string_view const piece = mPieces[mPiece];
        if (piece[0] == kTimeOut)
            throw zem::xStreamError(zem::kErrorStreamRead);
        return piece[0] == kFramed ? Frame(piece.substr(1)) : std::string(piece.substr(1));
    }

    void OnWordRead(unsigned int word) override { gLastWords = {gLastWords[1], word}; }

private:
    std::vector<std::string_view> mPieces;
    std::size_t mPiece = 0;
};

std::string Piece(EPiece kind, std::string const& bytes = {}) { return std::string(kSeparator) + char{kind} + bytes; }

std::string Seed(bool wideIDs, EPiece kind, std::optional<std::string> const& oldVersion = {}) {
    auto const reply = [&](Params const& params, std::uint32_t code = kAccepted) {
        return Piece(kind, Encode(code, params, 886, wideIDs));
    };
    std::string seed(1, oldVersion ? kAcceptsOldServers : 0);
    seed += Piece(kPlain, (wideIDs ? U32(0x64646464) + U64(kConnectionID) : U32(kConnectionID)).narrow);
    seed += oldVersion ? reply(Error(1, "unknown"), kFailed) + reply(Str(*oldVersion)) : reply(U16(886));
    seed += reply(U16(0)) + reply({});
    for (int i = 0; i < kRequests; ++i)
        seed += reply(i % 2 == 0 ? Str(std::string(40, 'v')) : Str16(u"1.0"));
    return seed;
}

} // namespace

bool Run(std::string_view input) {
    static std::string const kOldServerOptions = std::to_string(zem::GetMurMurHash(std::to_string(kConnectionID)));
    bool const acceptsOldServers = !input.empty() && (input[0] & kAcceptsOldServers);

    RawServer server(input);
    int successes = 0;
    WithConnection(server, {.options = acceptsOldServers ? kOldServerOptions.c_str() : nullptr}, [&](auto& connection) {
        zem::smart_ptr<zem::ysql::I_Server> administrator;
        Succeeds([&] {
            connection.Open();
            administrator = zem::yclient::CreateServer(&connection);
        });
        for (int i = 0; administrator && i < kRequests; ++i)
            successes += Succeeds([&] { administrator->get_Version(); });
    });
    return successes == kRequests;
}

std::vector<std::string> Seeds() {
    return {Seed(false, kPlain),        Seed(true, kPlain),          Seed(false, kFramed),         Seed(true, kFramed),
            Seed(false, kPlain, "3.0"), Seed(true, kPlain, "3.5.2"), Seed(false, kFramed, "3.6.0")};
}

} // namespace fuzz

// A declared length is the one allocation that may pass the fuzzer's limit, because it is only reserved. A sanitizer
// would pay for all of it, so a long one is refused here, as a system that is short of memory would refuse it. Every
// other allocation meets the limit.
void* operator new[](std::size_t size) {
    constexpr std::size_t kLongestGranted = 1 << 20;
    if (size > kLongestGranted && (size == fuzz::gLastWords[0] || size == fuzz::gLastWords[1]))
        throw std::bad_alloc();
    return operator new(size);
}

void operator delete[](void* bytes) noexcept { operator delete(bytes); }
