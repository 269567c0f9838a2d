#pragma once

#include <yshared/export.h>

#include <atomic>

namespace zem {

/// Bytes that several holders read in place, such as a reply that a cursor keeps and the texts read from it: each
/// holder keeps one reference, and the last to let go destroys them. The count is atomic, since a `String` that holds
/// a reference may be copied and dropped on any thread. Whoever makes the object holds the first reference.
class YSHARED_API SharedBytes {
public:
    SharedBytes(SharedBytes const&) = delete;
    SharedBytes& operator=(SharedBytes const&) = delete;

    void AddRef() const noexcept { mCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept {
        if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1) [[unlikely]]
            delete this;
    }

    /// Whether anybody but the one caller holds a reference: only an unshared holder may write the bytes. Whatever the
    /// others did with them happens before the answer false.
    bool IsShared() const noexcept { return mCount.load(std::memory_order_acquire) != 1; }

protected:
    SharedBytes() = default;
    virtual ~SharedBytes() = default;

private:
    mutable std::atomic<unsigned int> mCount{1};
};

} // namespace zem
