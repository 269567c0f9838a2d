// Mutations that know the form of a conversation. Left to itself the fuzzer seldom adds a whole step, has a second
// reply to a command differ from the first, or turns one id into another.

#include "tests/fuzz/conversation.h"
#include "tests/fuzz/target.h"

#include <random>

extern "C" std::size_t LLVMFuzzerMutate(char* bytes, std::size_t size, std::size_t room);

namespace fuzz {
namespace {

// The seeds' ids, type codes and counts all lie below this.
constexpr unsigned int kSmallNumbers = 42;

class Mutator {
public:
    Mutator(std::string_view input, unsigned int seed) : mInput(input), mRandom(seed) {}

    std::string const& Mutated() {
        switch (Below(4)) {
        case 0: RepeatReply(); break;
        case 1: ChangeSmallNumber(0, mInput.size()); break;
        default: InsertStep();
        }
        return mInput;
    }

private:
    std::size_t Below(std::size_t limit) { return mRandom() % limit; }

    void InsertStep() {
        std::size_t const end = Pieces(mInput)[0].size();
        if (end >= kSetupSize)
            mInput.insert(kSetupSize + kStepSize * Below((end - kSetupSize) / kStepSize + 1),
                          {static_cast<char>(mRandom()), static_cast<char>(Below(3)), static_cast<char>(Below(6))});
    }

    void RepeatReply() {
        std::vector<std::string_view> const pieces = Pieces(mInput);
        std::string_view const reply = pieces[Below(pieces.size())];
        std::string const copy = std::string(kSeparator).append(reply);
        mInput += copy;
        ChangeSmallNumber(mInput.size() - copy.size(), mInput.size());
    }

    // The low byte of a small big-endian number is one that follows a zero.
    void ChangeSmallNumber(std::size_t begin, std::size_t end) {
        std::vector<std::size_t> places;
        for (std::size_t place = begin + 1; place < end; ++place)
            if (mInput[place - 1] == 0 && mInput[place] != 0)
                places.push_back(place);
        if (!places.empty())
            mInput[places[Below(places.size())]] = static_cast<char>(Below(kSmallNumbers));
    }

    std::string mInput;
    std::mt19937 mRandom;
};

} // namespace
} // namespace fuzz

extern "C" std::size_t LLVMFuzzerCustomMutator(char* bytes, std::size_t size, std::size_t room, unsigned int seed) {
    if (seed % 2 == 0)
        return LLVMFuzzerMutate(bytes, size, room);
    return fuzz::Mutator({bytes, size}, seed).Mutated().copy(bytes, room);
}
