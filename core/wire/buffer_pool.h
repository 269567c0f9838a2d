#pragma once

#include "core/wire/buffer.h"

#include <yshared/unknown.h>

#include <array>

namespace zem {

/// The memory that the requests and replies of one connection borrow and give back, so that a small request takes
/// none of its own. Each slot holds what one exchange uses: a request's buffer and a reply's, which its packets work
/// in where they lie. Calls nest on one thread, and other threads call while one has given the lock up to read its
/// reply, so there are a few. The connection's lock guards the pool: `Exchange` borrows and gives back under it.
class BufferPool : noncopyable {
public:
    struct Slot {
        YNETW_Buffer request;
        YNETW_Buffer reply;
    };

    /// Holds a slot while it lives, or none when every slot is lent; then the packets make the room they need.
    class Lease : noncopyable {
    public:
        explicit Lease(BufferPool* pool) noexcept : mPool(pool), mSlot(pool ? pool->Lend() : nullptr) {}
        ~Lease() {
            if (mSlot)
                mPool->GiveBack(*mSlot);
        }

        YNETW_Buffer* Request() const noexcept { return mSlot ? &mSlot->request : nullptr; }
        YNETW_Buffer* Reply() const noexcept { return mSlot ? &mSlot->reply : nullptr; }

    private:
        BufferPool* const mPool;
        Slot* const mSlot;
    };

    BufferPool() noexcept {
        for (std::size_t i = 0; i < kSlots; ++i)
            mFree[i] = &mSlots[i];
    }

    /// Lets the kept buffers go, when the connection closes. A slot that is lent keeps its buffers, which its exchange
    /// is using, until it comes back.
    void Empty() noexcept {
        for (std::size_t i = 0; i < mFreeCount; ++i)
            *mFree[i] = {};
    }

private:
    static constexpr std::size_t kSlots = 4;

    Slot* Lend() noexcept { return mFreeCount == 0 ? nullptr : mFree[--mFreeCount]; }

    /// A buffer that a long packet has grown is let go here.
    void GiveBack(Slot& slot) noexcept {
        slot.request.ForgetUnlessReusable();
        slot.reply.ForgetUnlessReusable();
        mFree[mFreeCount++] = &slot;
    }

    std::array<Slot, kSlots> mSlots;
    std::array<Slot*, kSlots> mFree; // The first `mFreeCount` are not lent.
    std::size_t mFreeCount = kSlots;
};

} // namespace zem
