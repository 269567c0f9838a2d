#pragma once

#include "kernel/values/fixed_value.h"

#include <yshared/connectable.h>
#include <yshared/mutex.h>
#include <yshared/type.h>

namespace zem {

/// The number of an identifier. Identifiers count from 1, so 0 is the empty text.
class EnumValue : public FixedValue<unsigned short> {
public:
    EnumValue(unsigned int type, bool isNullable, smart_ptr<I_Type_Enumerated> identifiers = nullptr)
        : FixedValue(type, isNullable), mIdentifiers(std::move(identifiers)) {}

    TYPE_CATEGORY get_Category() const final { return TYPE_CATEGORY::kEnumerated; }

protected:
    String Text() const final {
        if (!mIdentifiers)
            return FixedValue::Text();
        // The type only lends the text, and a reply to another thread may replace it before it has been copied.
        std::unique_lock<Thread_Mutex_Recursive_Posix> lock;
        if (auto const proxy = interface_cast<I_Connectable>(mIdentifiers))
            lock = std::unique_lock(*proxy->get_Connection()->get_Lock());
        return mIdentifiers->get_IdentAsString(get_UShort());
    }

    void PutText(StoredText text) final {
        if (!mIdentifiers || text.length == 0)
            return FixedValue::PutText(text);
        unsigned short const number = mIdentifiers->get_IdentAsLong(String(text));
        if (number == 0)
            ThrowBadArgument("The enumerated type has no such identifier.");
        Put(number);
    }

private:
    smart_ptr<I_Type_Enumerated> mIdentifiers;
};

} // namespace zem
