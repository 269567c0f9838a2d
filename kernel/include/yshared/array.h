#pragma once

#include <yshared/ref_counted.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace zem {

/// A growable array that is shared through `smart_ptr`. Positions count from 1, as everywhere in the library; a
/// range-based `for` walks it. It has no lock of its own.
template <class T>
class Array : public SharedObject {
public:
    static constexpr unsigned int kFirstCapacity = 10;

    explicit Array(unsigned int capacity = kFirstCapacity) { mItems.reserve(capacity); }
    Array(std::initializer_list<T> items) : mItems(items) {}

    unsigned int get_Count() const noexcept { return static_cast<unsigned int>(mItems.size()); }
    bool get_IsEmpty() const noexcept { return mItems.empty(); }

    /// A copy of the item, or an empty `T` when the array has no such position.
    T get_ItemAt(unsigned int position) const { return Has(position) ? mItems[position - 1] : T(); }

    /// False, and nothing changes, when the array has no such position.
    bool put_ItemAt(unsigned int position, T item) {
        if (Has(position))
            std::swap(mItems[position - 1], item);
        return Has(position);
    }

    void AddItem(T item) {
        if (mItems.size() == mItems.capacity())
            mItems.reserve(mItems.empty() ? kFirstCapacity : 2 * mItems.size());
        mItems.push_back(std::move(item));
    }

    /// Appends the item unless an equal one is there.
    void AddUniqueItem(T item) {
        if (!Contains(item))
            AddItem(std::move(item));
    }

    bool Contains(T const& item) const { return std::find(begin(), end(), item) != end(); }

    /// Removes the first equal item, if there is one. It is destroyed only after the gap has closed, so its
    /// destructor may look at the array.
    void RemoveItem(T const& item) {
        auto const found = std::find(mItems.begin(), mItems.end(), item);
        if (found == mItems.end())
            return;
        [[maybe_unused]] T const removed = std::move(*found);
        mItems.erase(found);
    }

    void Clear() { std::vector<T>().swap(mItems); }

    T const* begin() const noexcept { return mItems.data(); }
    T const* end() const noexcept { return mItems.data() + mItems.size(); }

private:
    bool Has(unsigned int position) const noexcept { return position >= 1 && position <= mItems.size(); }

    std::vector<T> mItems;
};

template <class SmartPointer>
using ArrayOfSmartPtrs = Array<SmartPointer>;
template <class Class>
using ArrayOfClasses = Array<Class>;
template <class Number>
using ArrayOfSimples = Array<Number>;

enum class EOwnership { kBorrowsItems, kOwnsItems };

/// An array of plain pointers. One that owns its items deletes those that it holds when it is destroyed; an item
/// that is removed or replaced passes to the caller.
template <class Pointer>
class ArrayOfPtrs : public Array<Pointer>, noncopyable {
public:
    explicit ArrayOfPtrs(unsigned int capacity = Array<Pointer>::kFirstCapacity,
                         EOwnership ownership = EOwnership::kBorrowsItems)
        : Array<Pointer>(capacity), mOwnership(ownership) {}

    ~ArrayOfPtrs() override {
        if (mOwnership == EOwnership::kOwnsItems)
            for (Pointer item : *this)
                delete item;
    }

private:
    EOwnership mOwnership;
};

} // namespace zem
