#pragma once

#include <yshared/array.h>

#include <mutex>

namespace zem::ysql {

class YC_SqlDatabase;

/// The cursors, or the statements, of one SQL database. The database and each of them share this list, and it is
/// their only link: to be listed is to have the database, so neither side ever calls into the other while it dies.
/// Both sides leave in `OnLastRelease`. Nothing is locked or destroyed under the mutex.
template <class Face, class Owner = YC_SqlDatabase>
class Dependents final : public SharedObject, noncopyable {
public:
    explicit Dependents(Owner& owner) : mOwner(owner) {}

    void Add(Face& item) {
        std::scoped_lock const lock(mMutex);
        mItems.AddItem(&item);
    }

    /// Answers whether the item was listed.
    bool Remove(Face& item) noexcept {
        std::scoped_lock const lock(mMutex);
        unsigned int const count = mItems.get_Count();
        mItems.RemoveItem(&item);
        return mItems.get_Count() != count;
    }

    void Clear() noexcept {
        std::scoped_lock const lock(mMutex);
        mItems.Clear();
    }

    unsigned int get_Count() const {
        std::scoped_lock const lock(mMutex);
        return mItems.get_Count();
    }

    Face* get_ItemAt(unsigned int position) const {
        std::scoped_lock const lock(mMutex);
        return mItems.get_ItemAt(position);
    }

    /// Null when the item is not listed, or when the database's last reference has gone.
    smart_ptr<Owner> OwnerOf(Face const& item) const {
        std::scoped_lock const lock(mMutex);
        bool const hasOwner = std::find(mItems.begin(), mItems.end(), &item) != mItems.end() && mOwner.TryAddRef();
        return hasOwner ? smart_ptr<Owner>::adopt(&mOwner) : nullptr;
    }

private:
    Owner& mOwner; // Alive for as long as anything is listed.
    mutable std::mutex mMutex;
    Array<Face*> mItems;
};

} // namespace zem::ysql
