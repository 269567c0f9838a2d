#pragma once

#include <yshared/export.h>
#include <yshared/interface_ids.h>
#include <yshared/smart_ptr.h>

#include <type_traits>

namespace zem {

/// The root of every interface. An object has one reference count, shared by all its faces, which any thread may
/// change.
class YSHARED_API I_Unknown {
public:
    virtual ~I_Unknown() = default;

    /// Both answer the new count, and neither throws. `Release` destroys the object at 0.
    virtual unsigned int AddRef() const noexcept = 0;
    virtual unsigned int Release() const noexcept = 0;

    /// The face with this id, or null. No reference is added. `interface_cast` is the typed way to ask.
    virtual I_Unknown* QueryInterface(unsigned int interfaceID) const = 0;
};

/// Another face of the same object: `interface_cast<I_FldString>(field)`. Null when it has no such face or is null.
template <class Face, class From>
smart_ptr<Face> interface_cast(From* object) {
    if (!object)
        return nullptr;
    return dynamic_cast<Face*>(object->QueryInterface(std::remove_const_t<Face>::kInterfaceID));
}

template <class Face, class From>
smart_ptr<Face> interface_cast(smart_ptr<From> const& object) {
    return interface_cast<Face>(object.get());
}

/// A base for classes whose objects have an identity and so cannot be copied.
class YSHARED_API noncopyable {
public:
    noncopyable(noncopyable const&) = delete;
    noncopyable& operator=(noncopyable const&) = delete;

protected:
    noncopyable() = default;
    ~noncopyable() = default;
};

} // namespace zem
