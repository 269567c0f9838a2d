#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

#include <memory>
#include <thread>
#include <unordered_map>

namespace zem {

/// The texts that a getter of a shared object hands out by reference or pointer: one for each thread that asks, which
/// stays as it is until that thread asks again. So the object keeps one answer a thread however often it is asked,
/// and what one thread reads, no other changes; each reads its own answer in either form. Used under the
/// connection's lock.
class KeptAnswers : noncopyable {
public:
    /// The answer of the calling thread, emptied: the one that it was given before is no longer needed, so it need
    /// not be held while the next is read. Found in constant time.
    String& Mine() {
        if (!mAnswers)
            mAnswers = std::make_unique<Answers>();
        String& mine = (*mAnswers)[std::this_thread::get_id()];
        mine = String();
        return mine;
    }

private:
    // Made at the first answer, since most objects are never asked. Its nodes stay where they are as it grows.
    using Answers = std::unordered_map<std::thread::id, String>;
    std::unique_ptr<Answers> mAnswers;
};

} // namespace zem
