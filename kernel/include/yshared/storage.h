#pragma once

#include <yshared/unknown.h>

namespace zem {

/// The life cycle that links and key values share on the server. It is a base of `I_Link` and `I_KeyValue`, and has
/// no interface id of its own.
class YSHARED_API I_Storage : public I_Unknown {
public:
    virtual bool get_Exists() const = 0;
    virtual bool get_IsOpen() const = 0;
    virtual bool get_IsReadOnly() const = 0;
    virtual void put_IsReadOnly(bool isReadOnly) = 0;
    virtual unsigned long long get_Size() const = 0;

    virtual void Create() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Flush() = 0;
    virtual void ThrowOut() = 0;
};

} // namespace zem
