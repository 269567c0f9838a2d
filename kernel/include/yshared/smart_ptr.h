#pragma once

#include <yshared/export.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace zem {

/// Throws `xFeatureError` with `kErrorNullObject`, naming the pointee's type, which it reads from `signature`: the
/// compiler's name of the member that was called on a null pointer.
[[noreturn, gnu::cold]] YSHARED_API void ThrowNullObject(char const* signature);

/// Holds one reference to an object that counts its own (`AddRef`, `Release`). Objects are born with a count of 0,
/// so a plain pointer converts to a `smart_ptr` at any time. Separate `smart_ptr`s to one object may be used on
/// different threads; one `smart_ptr` may not.
template <class T>
class smart_ptr {
public:
    constexpr smart_ptr() noexcept = default;
    constexpr smart_ptr(std::nullptr_t) noexcept {}
    smart_ptr(T* object) noexcept : mObject(object) {
        if (mObject)
            mObject->AddRef();
    }
    smart_ptr(smart_ptr const& other) noexcept : smart_ptr(other.mObject) {}
    smart_ptr(smart_ptr&& other) noexcept : mObject(other.detach()) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    smart_ptr(smart_ptr<U> other) noexcept : mObject(other.detach()) {}

    ~smart_ptr() {
        if (mObject)
            mObject->Release();
    }

    smart_ptr& operator=(smart_ptr other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }

    /// Takes over a reference that the caller has already added.
    static smart_ptr adopt(T* object) noexcept {
        smart_ptr result;
        result.mObject = object;
        return result;
    }

    /// Hands the reference to the caller, who must release it.
    [[nodiscard]] T* detach() noexcept { return std::exchange(mObject, nullptr); }

    /// Checks nothing: for code that knows the object is there, on a road that runs for every cell.
    T* get() const noexcept { return mObject; }

    /// A null pointer throws `xFeatureError` (`kErrorNullObject`), as when a lookup that found nothing is used.
    T* operator->() const {
        if (!mObject) [[unlikely]]
            ThrowNullObject(__PRETTY_FUNCTION__);
        return mObject;
    }
    T& operator*() const& {
        if (!mObject) [[unlikely]]
            ThrowNullObject(__PRETTY_FUNCTION__);
        return *mObject;
    }
    /// Not on a temporary, whose object may die with it before the reference is used, as in
    /// `for (String const& name : *center->GetSubscribedChannels())`. Name the pointer first: `auto const names = ...`.
    T& operator*() const&& = delete;
    explicit operator bool() const noexcept { return mObject != nullptr; }

    template <class U>
    bool operator==(smart_ptr<U> const& other) const noexcept {
        return mObject == other.get();
    }
    bool operator==(T const* other) const noexcept { return mObject == other; }

private:
    T* mObject = nullptr;
};

/// Makes an object and takes its first reference.
template <class T, class... Arguments>
smart_ptr<T> make_smart(Arguments&&... arguments) {
    return new T(std::forward<Arguments>(arguments)...);
}

} // namespace zem
