#pragma once

#include <yshared/database.h>
#include <yshared/enums.h>
#include <yshared/fwd.h>

namespace zem {

/// A type that the user has defined in a database. A text that is returned by reference belongs to the type and lasts
/// until the same thread asks that getter again, unless its operation says longer.
class YSHARED_API I_Type : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Type;

    virtual int get_ID() const = 0;
    virtual TYPE_CATEGORY get_Category() const = 0;
    virtual smart_ptr<I_Database> get_Database() const = 0;
    virtual bool get_IsRemote() const = 0;
    virtual void put_IsRemote(bool isRemote) = 0;

    /// An enumerated type answers as of its last refresh; see `I_Type_Enumerated::get_IdentAsString`.
    virtual unsigned int get_MaxChars() const = 0;

    virtual String const& get_TypeName() const = 0;
    virtual void put_TypeName(String const& name) = 0;
    virtual bool get_IsInstantiable() const = 0;
    virtual void put_IsInstantiable(bool isInstantiable) = 0;
    virtual bool get_IsFinal() const = 0;
    virtual void put_IsFinal(bool isFinal) = 0;

    /// Changes when the type does. Compare it for equality only.
    virtual unsigned int get_TimeStamp() const = 0;

    virtual String const& get_DefaultValue() const = 0;
    virtual void put_DefaultValue(String const& value) = 0;

    virtual void RegisterBaseType(smart_ptr<I_Type> type) = 0;
    virtual smart_ptr<I_Type> get_BaseType() const = 0;
    virtual void RegisterDerivedType(smart_ptr<I_Type> type) = 0;
    virtual void UnRegisterDerivedType(smart_ptr<I_Type> type) = 0;
    virtual unsigned short get_DerivedTypeCount() const = 0;
    virtual smart_ptr<I_Type> get_DerivedType(unsigned short index) const = 0;
};

/// The further face of a type of `TYPE_CATEGORY::kEnumerated`: its identifiers, numbered from 1, and their
/// translations by locale. Every list that is returned is new and the caller's.
class YSHARED_API I_Type_Enumerated : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Type_Enumerated;

    virtual smart_ptr<StringArray> get_LocaleList() const = 0;
    virtual unsigned short get_MaxIdentCount() const = 0;
    virtual void put_MaxIdentCount(unsigned short count) = 0;
    virtual unsigned short get_IdentCount() const = 0;
    virtual smart_ptr<StringArray> get_IdentList() const = 0;
    virtual smart_ptr<StringArray> get_LocaleIdentList(String const& locale) const = 0;

    /// Answers without a request from the type's own copy of the list, and with the empty text for a number outside
    /// it. The copy stays as it is, even after `AddIdent` or `ChangeIdent`, until the next refresh: when the type is
    /// fetched again, or on `I_Connectable::RecvStructure`. Without a copy, before the server has told a stamp, the
    /// server is asked. Either way the text lasts until the same thread asks again, a refresh between them included.
    virtual String const& get_IdentAsString(unsigned short number) const = 0;

    /// Asks the server each time; the text lasts until the same thread asks again.
    virtual String const& get_LocaleIdentAsString(String const& locale, unsigned short number) const = 0;

    virtual unsigned short get_IdentAsLong(String const& ident) const = 0;
    virtual unsigned short get_LocaleIdentAsLong(String const& locale, String const& ident) const = 0;

    virtual void AddIdent(String const& ident) = 0;
    virtual void AddIdents(smart_ptr<StringPtrArray> idents) = 0;
    virtual void AddLocale(String const& locale, smart_ptr<StringPtrArray> idents) = 0;
    virtual void DropLocale(String const& locale) = 0;
    virtual void ChangeIdent(String const& oldIdent, String const& newIdent) = 0;
    virtual void ChangeLocaleIdent(String const& locale, String const& oldIdent, String const& newIdent) = 0;
};

} // namespace zem
