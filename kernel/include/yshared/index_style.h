#pragma once

#include <yshared/string.h>
#include <yshared/unknown.h>

namespace zem {

/// A named way of indexing that a field can be given. It also has an `I_PropertyContainer` face, which is the
/// application's own: its properties never reach the server and end with the object.
class YSHARED_API I_IndexStyle : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_IndexStyle;

    virtual unsigned int get_ID() const = 0;

    /// Asks the server each time; the text lasts until the same thread asks again.
    virtual String const& get_Name() const = 0;

    virtual bool get_IsTemporary() const = 0;
    virtual void put_Name(String const& name) = 0;
};

} // namespace zem
