#pragma once

#include "core/wire/buffer.h"

#include <yshared/unknown.h>

#include <array>

namespace zem {

/// The memory that the requests and replies of one connection borrow and give back, so that a small request takes
/// none of its own. Each slot holds what one exchange used: a request's buffer and a reply's. Calls nest on one
/// thread, and other threads call while one has given the lock up to read its reply, so there are a few. The
/// connection's lock guards the pool: `Exchange` borrows and gives back under it.
class BufferPool : noncopyable {
public:
    struct Slot {
        YNETW_Buffer request;
        YNETW_Buffer reply;
    };

    /// The slot given back last, or null when none is kept. The borrower takes both buffers out of it at once, before
    /// anything else can use the pool; with none, the packets make the room they need.
    Slot* Lend() noexcept { return mCount == 0 ? nullptr : &mSlots[--mCount]; }

    /// Takes the buffers into a slot, and leaves empty ones in their place, unless every slot is taken. A buffer that
    /// a long packet has grown stays with the caller, to be let go.
    void GiveBack(YNETW_Buffer& request, YNETW_Buffer& reply) noexcept {
        if (mCount == kSlots)
            return;
        Slot& slot = mSlots[mCount++];
        if (request.IsWorthKeeping())
            slot.request.swap(request);
        if (reply.IsWorthKeeping())
            slot.reply.swap(reply);
    }

    /// Lets every kept buffer go, when the connection closes; also what a lend cut short by a failure left behind.
    void Empty() noexcept {
        for (Slot& slot : mSlots)
            slot = {};
        mCount = 0;
    }

private:
    static constexpr std::size_t kSlots = 4;

    std::array<Slot, kSlots> mSlots; // Those from `mCount` on are empty.
    std::size_t mCount = 0;
};

} // namespace zem
