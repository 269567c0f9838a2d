#pragma once

#include <yshared/value.h>

namespace zem {

enum class PROPERTY_TYPE : unsigned int { kBoolean = 1, kInteger = 2, kDouble = 3, kText = 4, kObject = 5 };

/// A named setting for the server, such as the maximum length of a new field or the tables of a new link. The names
/// and their meanings are the server's.
class YSHARED_API I_Property : public I_Serializable {
public:
    virtual String const& get_Name() const = 0;
    virtual PROPERTY_TYPE get_Type() const = 0;

    /// The property's own value, to read or to change: a Boolean, LLong, Double or String. Null for `kObject`.
    virtual smart_ptr<I_Value> get_Value() const = 0;

    /// What a property of `kObject` holds; one that came from the server holds nothing. `put_Object` throws
    /// `kErrorBadArgument` for any other type.
    virtual smart_ptr<I_Unknown> get_Object() const = 0;
    virtual void put_Object(smart_ptr<I_Unknown> object) = 0;
};

/// A property that is false, zero or empty; null for an unknown type.
YSHARED_API smart_ptr<I_Property> CreateProperty(PROPERTY_TYPE type, String const& name);

YSHARED_API smart_ptr<I_Property> CreateBooleanProperty(String const& name, bool value);
YSHARED_API smart_ptr<I_Property> CreateIntegerProperty(String const& name, long long value);
YSHARED_API smart_ptr<I_Property> CreateDoubleProperty(String const& name, double value);
YSHARED_API smart_ptr<I_Property> CreateTextProperty(String const& name, String const& value);
YSHARED_API smart_ptr<I_Property> CreateObjectProperty(String const& name, smart_ptr<I_Unknown> object);

/// Properties in the order in which they were added. Positions count from 1. A name may occur more than once, and
/// then stands for the first; the case of ASCII letters is ignored. It has no lock.
class YSHARED_API I_PropertyContainer : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_PropertyContainer;

    virtual unsigned int get_Count() const = 0;

    /// Null when there is no such property.
    virtual smart_ptr<I_Property> get_Property(unsigned int position) const = 0;
    virtual smart_ptr<I_Property> get_Property(unsigned short const* name) const = 0;
    virtual smart_ptr<I_Property> get_Property(String const& name) const = 0;

    virtual void Add(smart_ptr<I_Property> property) = 0;
    virtual void Remove(smart_ptr<I_Property> property) = 0;
    virtual void Remove(unsigned short const* name) = 0;
    virtual void Remove(String const& name) = 0;
    virtual void Clear() = 0;
};

/// The container without a reference count, for an object that has it as one of its faces.
class YSHARED_API PropertyContainer_imp : public I_PropertyContainer {
public:
    unsigned int get_Count() const override { return mProperties.get_Count(); }
    smart_ptr<I_Property> get_Property(unsigned int position) const override;
    smart_ptr<I_Property> get_Property(unsigned short const* name) const override;
    smart_ptr<I_Property> get_Property(String const& name) const override;
    void Add(smart_ptr<I_Property> property) override;
    void Remove(smart_ptr<I_Property> property) override;
    void Remove(unsigned short const* name) override;
    void Remove(String const& name) override;
    void Clear() override { mProperties.Clear(); }

private:
    ArrayOfSmartPtrs<smart_ptr<I_Property>> mProperties;
};

class YSHARED_API PropertyContainer final : public RefCounted<Faces<I_PropertyContainer>, PropertyContainer_imp> {};

} // namespace zem
