#pragma once

#include <yshared/fwd.h>

namespace zem {

/// A collation attribute and its value, by the server's numbers.
enum class UColAttribute : short {};
enum class UColAttributeValue : short { kDefault = -1 };

/// The locale, collation and encodings of a database, a table or a string field. The server keeps them: every getter
/// asks again. A text that a getter returns belongs to the object and lasts until the same thread asks that getter
/// again, whatever other threads ask it meanwhile.
class YSHARED_API I_Localizable : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Localizable;

    /// Null unless this client holds a proxy of the parent.
    virtual smart_ptr<I_Localizable> get_Parent() const = 0;
    virtual void put_Parent(smart_ptr<I_Localizable> parent, bool flag) = 0;

    virtual char const* get_LocaleName() const = 0;
    virtual void put_LocaleName(char const* name) = 0;
    virtual void put_LocaleName(String const& name) = 0;

    virtual UColAttributeValue get_CollationAttribute(UColAttribute attribute) const = 0;
    virtual void put_CollationAttribute(UColAttribute attribute, UColAttributeValue value) = 0;

    virtual String const& get_IOEncoding() const = 0;
    virtual void put_IOEncoding(char const* encoding) = 0;
    virtual void put_IOEncoding(String const& encoding) = 0;

    virtual String const& get_StorageEncoding() const = 0;
    virtual void put_StorageEncoding(char const* encoding) = 0;
    virtual void put_StorageEncoding(String const& encoding) = 0;

    virtual void UseParentCollationAttribute(UColAttribute attribute) = 0;

    virtual bool get_HasOwnSettings() const = 0;
    virtual bool get_HasOwnLocale() const = 0;
    virtual bool get_HasOwnCollationAttributes() const = 0;
    virtual bool get_HasOwnCollationAttribute(UColAttribute attribute) const = 0;
    virtual bool get_HasOwnStorageConverter() const = 0;
    virtual bool get_HasOwnIOConverter() const = 0;
    virtual bool get_NeedSwap() const = 0;

    // A proxy does no linguistic work: from here on it answers null or 0 and does nothing.
    virtual I_Locale* get_Locale() const = 0;
    virtual I_Collator* get_Collator() const = 0;
    virtual I_Converter* get_StorageConverter() const = 0;
    virtual I_Converter* get_IOConverter() const = 0;

    virtual int ConvertToUnicode(char const* source, int length, unsigned short* target, int capacity,
                                 I_Converter* converter) = 0;
    virtual int ConvertFromUnicode(unsigned short const* source, int length, char* target, int capacity,
                                   I_Converter* converter) = 0;

    virtual void AddLocalizable(I_Localizable* child) = 0;
    virtual void RemoveLocalizable(I_Localizable* child) = 0;
};

} // namespace zem
