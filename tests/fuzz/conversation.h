#pragma once

// The input of every target but the packets'. Its first piece is the `Setup` and then the application's steps, three
// bytes each: which step, on which object, and with which number. Each further piece is a reply: the ULong command that
// it answers, a byte each for the code and the remote id of its header, and its parameters.
//
// The server wraps the replies in valid packets, so every mutation reaches a reader. It gives those of one command in
// their order and then repeats the last, and accepts any other command without parameters. A reply therefore stays
// with its command when a mutation changes what the client asks.

#include "tests/fuzz/memory_server.h"
#include "tests/support/codec.h"

namespace fuzz {

constexpr std::size_t kSetupSize = 5;
constexpr std::size_t kStepSize = 3;

/// What the application holds: its connection, and whatever its steps have given it.
class Holdings {
public:
    void Keep(zem::smart_ptr<zem::I_Unknown> object);

    /// Counts from 0, the newest, and goes round. Null when nothing is a `Face`.
    template <class Face>
    zem::smart_ptr<Face> Pick(unsigned int age) const {
        std::vector<Face*> faces;
        for (auto const& object : mObjects)
            if (auto* const face = dynamic_cast<Face*>(object.get()))
                faces.push_back(face);
        return faces.empty() ? nullptr : faces.rbegin()[age % faces.size()];
    }

    /// Never lets go of the oldest, the connection.
    void LetGo(unsigned int age);

private:
    std::vector<zem::smart_ptr<zem::I_Unknown>> mObjects;
};

/// What a step has to work with besides its object.
struct Turn {
    Holdings& holdings;
    unsigned short number;

    /// The second object of an operation.
    template <class Face>
    zem::smart_ptr<Face> Other() const {
        return holdings.Pick<Face>(number);
    }
};

/// One thing that an application does.
struct Step {
    std::string_view name;
    std::function<bool(unsigned int age, Turn const&)> run; ///< False when there is no object to do it with.
};

using Steps = std::vector<Step>;

/// A step on one of the held objects that are a `Face`. An object that the action answers is held from then on.
template <class Face, class Action>
Step On(std::string_view name, Action action) {
    return {name, [action](unsigned int age, Turn const& turn) {
                zem::smart_ptr<Face> const object = turn.holdings.Pick<Face>(age);
                if (!object)
                    return false;
                if constexpr (std::is_convertible_v<decltype(action(*object, turn)), zem::smart_ptr<zem::I_Unknown>>)
                    turn.holdings.Keep(action(*object, turn));
                else
                    action(*object, turn);
                return true;
            }};
}

/// The same, for an operation without arguments.
template <class Face, class Result>
Step On(std::string_view name, Result (Face::*operation)()) {
    return On<Face>(name, [operation](Face& object, Turn) { return (object.*operation)(); });
}

template <class Face, class Result>
Step On(std::string_view name, Result (Face::*operation)() const) {
    return On<Face>(name, [operation](Face& object, Turn) { return (object.*operation)(); });
}

/// The same, for one whose argument is another held object.
template <class Face, class Argument>
Step On(std::string_view name, void (Face::*operation)(zem::smart_ptr<Argument>)) {
    return On<Face>(name, [operation](Face& object, Turn turn) { (object.*operation)(turn.Other<Argument>()); });
}

Steps operator+(Steps first, Steps const& second);

/// Takes an input's steps on an open connection, and answers whether they all succeeded.
bool Play(Steps const& steps, std::string_view input);

struct Setup {
    std::uint16_t protocol = 886;
    std::uint16_t replyVersion = protocol;
    bool wideIDs = false;
    bool utf16 = false;
};

/// Writes an input.
class Conversation {
public:
    explicit Conversation(Steps const& steps, Setup const& setup = {}) : mSteps(steps), mSetup(setup) {}

    Conversation& Do(std::string_view step, std::uint8_t number = 0, std::uint8_t age = 0);
    Conversation& Answer(std::uint32_t command, peer::Params const& params = {}, std::uint8_t code = peer::kAccepted);

    /// The reply to a command that makes an object on the server.
    Conversation& AnswerWithID(std::uint32_t command, std::uint8_t remoteID);

    std::uint16_t Protocol() const { return mSetup.protocol; }
    std::string Input() const;

private:
    Conversation& AddReply(peer::Params const& reply);

    Steps const& mSteps;
    Setup mSetup;
    std::string mMoves;
    std::string mReplies;
};

} // namespace fuzz
