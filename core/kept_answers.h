#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

#include <forward_list>

namespace zem {

/// The texts that a getter of a shared object hands out by reference or pointer. Each stays as it is while the
/// object lives, whatever another thread asks next. An answer equal to one that is kept already is not kept again,
/// so an object costs what its different answers cost, not what its calls do. Used under the connection's lock.
class KeptAnswers : noncopyable {
public:
    String const& Keep(String answer) {
        for (String const& kept : mAnswers)
            if (kept.isSingleByte() == answer.isSingleByte() && kept == answer)
                return kept;
        // Both forms are made now, so that reading one later changes nothing that another thread may be reading.
        answer.c_str();
        answer.getBufferA();
        return mAnswers.emplace_front(std::move(answer));
    }

private:
    std::forward_list<String> mAnswers; // The newest first, which is the likeliest to come again.
};

} // namespace zem
