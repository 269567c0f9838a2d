/*
 * Splits the localizable interface into two layers for classes to inherit. The lower one declares
 * the operations on parent, locale name, encodings and collation attributes, and the upper one
 * adds three text getters whose answers live in the object. Locale, collator and converters do not
 * exist on this side, so their getters answer null and the conversions do nothing.
 */
#pragma once

#include "core/connectable.h"

#include <yshared/localizable.h>

namespace zem {

/// The operations of the localizable face that are a request and nothing more.
class YC_Gen_Localizable : public I_Localizable, public virtual YC_Connectable_Imp {
public:
    smart_ptr<I_Localizable> get_Parent() const override;
    void put_Parent(smart_ptr<I_Localizable> parent, bool flag) override;
    void put_LocaleName(char const* name) override;
    void put_LocaleName(String const& name) override;
    UColAttributeValue get_CollationAttribute(UColAttribute attribute) const override;
    void put_CollationAttribute(UColAttribute attribute, UColAttributeValue value) override;
    void put_IOEncoding(char const* encoding) override;
    void put_IOEncoding(String const& encoding) override;
    void put_StorageEncoding(char const* encoding) override;
    void put_StorageEncoding(String const& encoding) override;
    void UseParentCollationAttribute(UColAttribute attribute) override;
    bool get_HasOwnSettings() const override;
    bool get_HasOwnLocale() const override;
    bool get_HasOwnCollationAttributes() const override;
    bool get_HasOwnCollationAttribute(UColAttribute attribute) const override;
    bool get_HasOwnStorageConverter() const override;
    bool get_HasOwnIOConverter() const override;
    bool get_NeedSwap() const override;
};

/// The localizable face of databases, tables and string fields.
class YC_Localizable_Imp : public YC_Gen_Localizable {
public:
    // This and the next two are const but hand out text by pointer or reference, so the text has
    // to outlive the call; the mutable members below hold it.
    char const* get_LocaleName() const override;
    String const& get_IOEncoding() const override;
    String const& get_StorageEncoding() const override;

    I_Locale* get_Locale() const override { return nullptr; }
    I_Collator* get_Collator() const override { return nullptr; }
    I_Converter* get_StorageConverter() const override { return nullptr; }
    I_Converter* get_IOConverter() const override { return nullptr; }
    // Neither conversion touches its output buffer, and 0 is the answer even for input that is not
    // empty, so a caller must not read the buffer afterwards.
    int ConvertToUnicode(char const*, int, unsigned short*, int, I_Converter*) override { return 0; }
    int ConvertFromUnicode(unsigned short const*, int, char*, int, I_Converter*) override { return 0; }
    void AddLocalizable(I_Localizable*) override {}
    void RemoveLocalizable(I_Localizable*) override {}

private:
    // Storage for what the getters return, not a cache. Threads may share a database, so no answer is ever replaced.
    mutable KeptAnswers mLocaleName;
    mutable KeptAnswers mIOEncoding;
    mutable KeptAnswers mStorageEncoding;
};

} // namespace zem
