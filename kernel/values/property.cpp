/*
 * Pairs a name and a type code with either a value or an object, and keeps such pairs in a
 * container searched by position or by name. `CreateProperty` chooses the value's type from the
 * property's type; the typed creators call it first and then store their content through the value
 * or `put_Object`. Serialization goes straight to the value, so neither the name nor the type is
 * part of what `From` and `To` handle.
 */
#include <yshared/property.h>

#include <yshared/value_factory.h>

namespace zem {
namespace {

class Property final : public RefCounted<Faces<I_Serializable>, I_Property> {
public:
    Property(PROPERTY_TYPE type, String name, smart_ptr<I_Value> value)
        : mType(type), mName(std::move(name)), mValue(std::move(value)) {}

    String const& get_Name() const override { return mName; }
    PROPERTY_TYPE get_Type() const override { return mType; }
    smart_ptr<I_Value> get_Value() const override { return mValue; }
    smart_ptr<I_Unknown> get_Object() const override { return mObject; }

    void put_Object(smart_ptr<I_Unknown> object) override {
        // `kObject` is the one kind that `CreateProperty` builds without a value, so with this
        // check a property never has both a value and an object.
        if (mType != PROPERTY_TYPE::kObject)
            ThrowBadArgument("The property does not hold an object.");
        mObject = std::move(object);
    }

    // An object has no payload: its remote id is for the connection to know.
    void From(I_PacketRcv* packet, bool) override {
        if (mValue)
            mValue->From(packet, true);
    }

    void To(I_PacketSnd* packet, bool) const override {
        if (mValue)
            mValue->To(packet, true);
    }

private:
    PROPERTY_TYPE mType;
    String mName;
    smart_ptr<I_Value> mValue;
    smart_ptr<I_Unknown> mObject;
};

} // namespace

smart_ptr<I_Property> CreateProperty(PROPERTY_TYPE type, String const& name) {
    // The payload has no null flag, so the value is not nullable.
    auto const holding = [&](EValueType valueType) {
        return new Property(type, name, internal::CreateValue(valueType, 0));
    };
    switch (type) {
    case PROPERTY_TYPE::kBoolean: return holding(kBooleanType);
    case PROPERTY_TYPE::kInteger: return holding(kLLongType);
    case PROPERTY_TYPE::kDouble: return holding(kDoubleType);
    case PROPERTY_TYPE::kText: return holding(kStringType);
    case PROPERTY_TYPE::kObject: return new Property(type, name, nullptr);
    }
    // A code that is none of the cases above, such as one cast from a number, ends here with null.
    return nullptr;
}

smart_ptr<I_Property> CreateBooleanProperty(String const& name, bool value) {
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE::kBoolean, name);
    property->get_Value()->put_Boolean(value);
    return property;
}

smart_ptr<I_Property> CreateIntegerProperty(String const& name, long long value) {
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE::kInteger, name);
    property->get_Value()->put_LLong(value);
    return property;
}

smart_ptr<I_Property> CreateDoubleProperty(String const& name, double value) {
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE::kDouble, name);
    property->get_Value()->put_Double(value);
    return property;
}

smart_ptr<I_Property> CreateTextProperty(String const& name, String const& value) {
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE::kText, name);
    // The value takes the text's form before the text itself, so a single-byte text meets a
    // single-byte value.
    interface_cast<I_ValueSingleByte>(property->get_Value())->put_IsSingleByte(value.isSingleByte());
    property->get_Value()->put_String(value);
    return property;
}

smart_ptr<I_Property> CreateObjectProperty(String const& name, smart_ptr<I_Unknown> object) {
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE::kObject, name);
    property->put_Object(std::move(object));
    return property;
}

smart_ptr<I_Property> PropertyContainer_imp::get_Property(unsigned int position) const {
    return mProperties.get_ItemAt(position);
}

smart_ptr<I_Property> PropertyContainer_imp::get_Property(unsigned short const* name) const {
    return get_Property(String(name));
}

smart_ptr<I_Property> PropertyContainer_imp::get_Property(String const& name) const {
    // `Add` does not look for duplicates, so of several properties whose names compare equal, the
    // one that the loop meets first answers.
    for (auto const& property : mProperties)
        if (property->get_Name().caseCompare(name) == 0)
            return property;
    return nullptr;
}

void PropertyContainer_imp::Add(smart_ptr<I_Property> property) {
    // The search by name dereferences the items without a check, so a null must not enter the
    // container.
    Required(property, "property");
    mProperties.AddItem(std::move(property));
}

void PropertyContainer_imp::Remove(smart_ptr<I_Property> property) { mProperties.RemoveItem(property); }

// When no property has the name, the search gives null and `RemoveItem` receives that. Among
// duplicates, the first match is the one handed over.
void PropertyContainer_imp::Remove(unsigned short const* name) { Remove(get_Property(name)); }

void PropertyContainer_imp::Remove(String const& name) { Remove(get_Property(name)); }

} // namespace zem
