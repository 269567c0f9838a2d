/*
 * Plays an input against a scripted server and, in the other direction, writes such inputs as
 * seeds. `Play` cuts the input into pieces, reads the setup from the first and files the others
 * with `ConversationServer` as replies. `TakeSteps` then spends what is left of the first piece on
 * the caller's steps, while the server answers each request by its command. `Conversation` builds
 * the same byte layout, so the two must change together.
 */
#include "tests/fuzz/conversation.h"

#include "tests/fuzz/target.h"

#include <algorithm>
#include <deque>
#include <map>

namespace fuzz {
namespace {

using namespace peer;

// Four bytes of command, one of code and one of remote id, as `AddReply` reads them.
constexpr std::size_t kReplyHeadSize = 6;
constexpr std::size_t kMostSteps = 48;
constexpr unsigned int kMostReplies = 500;

constexpr std::uint32_t kLogIn = 1;
constexpr std::uint32_t kHighestProtocol = 16;

Setup ReadSetup(Reader& reader) {
    Setup setup;
    setup.protocol = reader.Number(2);
    setup.replyVersion = std::min<std::uint16_t>(reader.Number(2), 886);
    std::uint64_t const flags = reader.Number(1);
    setup.wideIDs = flags & 1;
    setup.utf16 = flags & 2;
    return setup;
}

class Request final : public Transport {
public:
    explicit Request(std::string_view bytes) : mReader(bytes) {}

    bool Read(char* buffer, std::size_t size) override { return mReader.Bytes(size).copy(buffer, size) == size; }
    bool Write(std::string_view) override { return false; }

private:
    Reader mReader;
};

class ConversationServer final : public MemoryServer {
public:
    explicit ConversationServer(Setup const& setup) : mSetup(setup) {}

    void AddReply(std::string_view piece) {
        Reader reader(piece);
        if (piece.size() < kReplyHeadSize)
            return;
        std::uint32_t const command = reader.Number(4);
        std::uint32_t const code = reader.Number(1);
        std::uint64_t const remoteID = reader.Number(1);
        mReplies[command].push_back(Packet(code, Raw(reader.Rest()), remoteID));
    }

    std::string Greet() override { return (mSetup.wideIDs ? U32(0x64646464) + U64(1) : U32(1)).narrow; }

    // Nothing may escape, or the client would take its own malformed request for a failure of the stream.
    void Hear(std::string_view bytes) noexcept override {
        Request request(bytes);
        mCommand = ReadPacket(request, mSetup.wideIDs)->command;
    }

    std::string Speak() override {
        // Counts over the whole connection, so a client that the replies keep reading forever
        // ends. The empty string tells the stream that the server has gone.
        if (++mReplyCount > kMostReplies)
            return {};
        if (mCommand == kHighestProtocol || mCommand == kLogIn)
            return Packet(kAccepted, U16(mCommand == kLogIn ? 0 : 886));

        // `mCommand` stays until the next request, so several reads after one request take
        // successive replies.
        std::deque<std::string>& replies = mReplies[mCommand];
        if (replies.empty())
            return Packet(kAccepted, {});
        std::string reply = replies.front();
        // The last reply stays in the queue: A and B are given as A, B, B and so on.
        if (replies.size() > 1)
            replies.pop_front();
        return reply;
    }

private:
    std::string Packet(std::uint32_t code, Params const& params, std::uint64_t remoteID = 0) const {
        return Encode(code, params, mSetup.replyVersion, mSetup.wideIDs, remoteID);
    }

    Setup mSetup;
    std::map<std::uint32_t, std::deque<std::string>> mReplies;
    std::uint32_t mCommand = 0;
    unsigned int mReplyCount = 0;
};

bool TakeSteps(Steps const& steps, Reader moves, Holdings& holdings) {
    bool allSucceeded = true;
    while (moves.Rest().size() >= kStepSize) {
        // Going round makes any byte a valid step: with 11 steps, byte 13 takes step 2. The list
        // must not be empty.
        Step const& step = steps[moves.Number(1) % steps.size()];
        unsigned int const age = moves.Number(1);
        Turn const turn{holdings, static_cast<unsigned short>(moves.Number(1))};
        bool wasTaken = false;
        // An `xException` leaves `wasTaken` false, and the later steps still run.
        Succeeds([&] { wasTaken = step.run(age, turn); });
        allSucceeded = allSucceeded && wasTaken;
    }
    return allSucceeded;
}

} // namespace

void Holdings::Keep(zem::smart_ptr<zem::I_Unknown> object) {
    if (object)
        mObjects.push_back(std::move(object));
}

void Holdings::LetGo(unsigned int age) {
    // Leaves out index 0. With four objects, ages 0, 1 and 2 erase indices 3, 2 and 1, and age 3
    // erases index 3 again. The size check also keeps the divisor above zero.
    if (mObjects.size() > 1)
        mObjects.erase(mObjects.end() - 1 - static_cast<long>(age % (mObjects.size() - 1)));
}

Steps operator+(Steps first, Steps const& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

bool Play(Steps const& steps, std::string_view input) {
    std::vector<std::string_view> const pieces = Pieces(input);
    if (pieces[0].size() < kSetupSize)
        return false;
    // At most 5 + 48 * 3 = 149 bytes count; the rest of the piece is ignored. `ReadSetup` advances
    // this reader, so it stands at the first step when `TakeSteps` gets its copy.
    Reader start(pieces[0].substr(0, kSetupSize + kMostSteps * kStepSize));
    Setup const setup = ReadSetup(start);
    ConversationServer server(setup);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        server.AddReply(pieces[i]);

    bool allSucceeded = false;
    WithConnection(server, {.encoding = setup.utf16 ? "UTF-16" : nullptr}, [&](zem::I_Connection& connection) {
        connection.Open();
        connection.put_HighestProtocolServerSupport(setup.protocol);
        // Has to end with this callback, because `WithConnection` reports a finding if a reference
        // to the connection remains afterwards.
        Holdings holdings;
        holdings.Keep(&connection);
        allSucceeded = TakeSteps(steps, start, holdings);
    });
    return allSucceeded;
}

Conversation& Conversation::Do(std::string_view step, std::uint8_t number, std::uint8_t age) {
    auto const found = std::find_if(mSteps.begin(), mSteps.end(), [&](Step const& one) { return one.name == step; });
    if (found == mSteps.end() || mMoves.size() == kMostSteps * kStepSize)
        ReportFinding(("a seed cannot take the step " + std::string(step)).c_str());
    // The order in which `TakeSteps` reads them: step, age, number. The index has one byte, so a
    // list can have 256 steps at most.
    mMoves += (U8(found - mSteps.begin()) + U8(age) + U8(number)).narrow;
    return *this;
}

Conversation& Conversation::Answer(std::uint32_t command, Params const& params, std::uint8_t code) {
    return AddReply(U32(command) + U8(code) + U8(0) + params);
}

Conversation& Conversation::AnswerWithID(std::uint32_t command, std::uint8_t remoteID) {
    return AddReply(U32(command) + U8(kAccepted) + U8(remoteID));
}

Conversation& Conversation::AddReply(Params const& reply) {
    mReplies.append(kSeparator).append(reply.Bytes(mSetup.wideIDs));
    return *this;
}

std::string Conversation::Input() const {
    // Mirrors `ReadSetup`: wide ids are bit 0 and UTF-16 is bit 1, so both together give 3.
    Params const setup = U16(mSetup.protocol) + U16(mSetup.replyVersion) + U8(mSetup.wideIDs + 2 * mSetup.utf16);
    return setup.narrow + mMoves + mReplies;
}

} // namespace fuzz
