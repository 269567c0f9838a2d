#pragma once

#include <yshared/unknown.h>

#include <atomic>

namespace zem {

/// One row of a class's interface table, which ends with `{0, nullptr}`.
struct INTERFACE_ITEM {
    unsigned int interfaceID;
    I_Unknown* (*faceOf)(void const* object);
};

inline I_Unknown* InterfaceTableQueryInterface(void const* object, INTERFACE_ITEM const* table, unsigned int id) {
    for (; table->interfaceID != 0; ++table)
        if (table->interfaceID == id)
            return table->faceOf(object);
    return nullptr;
}

/// The interfaces that a class answers in `QueryInterface`.
template <class... Interfaces>
struct Faces {};

/// Gives a class its `AddRef`, `Release` and `QueryInterface`:
///
///     class Location final : public RefCounted<Faces<I_Location>, I_Disk_Location> { ... };
///
/// The constructors of the bases are inherited. A copy starts with no references, like any new object.
template <class FaceList, class... Bases>
class RefCounted;

template <class... Interfaces, class... Bases>
class RefCounted<Faces<Interfaces...>, Bases...> : public Bases... {
public:
    using Bases::Bases...;

    unsigned int AddRef() const noexcept final { return mCount.value.fetch_add(1, std::memory_order_relaxed) + 1; }

    unsigned int Release() const noexcept final {
        unsigned int const before = mCount.value.fetch_sub(1, std::memory_order_acq_rel);
        if (before == 1) [[unlikely]]
            return Destroy();
        return before - 1;
    }

    I_Unknown* QueryInterface(unsigned int interfaceID) const override {
        static constexpr INTERFACE_ITEM kTable[] = {{Interfaces::kInterfaceID, &FaceOf<Interfaces>}..., {0, nullptr}};
        return InterfaceTableQueryInterface(this, kTable, interfaceID);
    }

    /// Whether anybody but the one caller holds a reference: only an unshared holder may write what the object keeps.
    /// Whatever the others did with it happens before the answer false.
    bool IsShared() const noexcept { return mCount.value.load(std::memory_order_acquire) != 1; }

    /// Adds a reference unless the last one is gone. This is how a list of plain pointers, guarded by a mutex that
    /// the object takes to leave it, hands out an object that another thread may be releasing.
    bool AddRefIfAlive() const noexcept {
        unsigned int count = mCount.value.load(std::memory_order_relaxed);
        while (count != 0 && count < kDying)
            if (mCount.value.compare_exchange_weak(count, count + 1, std::memory_order_relaxed))
                return true;
        return false;
    }

protected:
    /// Runs after the last `Release` and before any destructor, while the object is still whole.
    virtual void OnLastRelease() noexcept {}

private:
    // Far from 0, so that a reference taken and dropped during destruction does not destroy the object again.
    static constexpr unsigned int kDying = 1U << 31;

    struct Count {
        Count() = default;
        Count(Count const&) noexcept {}
        Count& operator=(Count const&) noexcept { return *this; } // NOLINT(bugprone-unhandled-self-assignment)
        std::atomic<unsigned int> value{0};
    };

    template <class Face>
    static I_Unknown* FaceOf(void const* object) {
        I_Unknown& face = static_cast<Face&>(const_cast<RefCounted&>(*static_cast<RefCounted const*>(object)));
        return &face;
    }

    /// Answers the count that is left, 0, so that `Release` ends in a jump here.
    [[gnu::noinline]] unsigned int Destroy() const noexcept {
        mCount.value.store(kDying, std::memory_order_relaxed);
        const_cast<RefCounted*>(this)->OnLastRelease();
        delete this;
        return 0;
    }

    mutable Count mCount;
};

/// The base of an object that is shared through `smart_ptr` but has no interface to answer.
using SharedObject = RefCounted<Faces<>, I_Unknown>;

} // namespace zem
