/*
 * Gathers what a field's value object needs and builds it. ConsultDatabase comes before Make,
 * because Make only passes on the format or enumerated type found in the recipe. Types outside
 * NeedsDatabase skip the database altogether.
 */
#include "fields/value_recipe.h"

#include "objects/database.h"

#include <yshared/value_factory.h>

namespace zem {
namespace {

bool IsEnumerated(unsigned int type) { return type == kEnumType || type == kWideEnumType; }

bool NeedsDatabase(unsigned int type) {
    switch (type) {
    case kDateType:
    case kTimeType:
    case kDateTimeType:
    case kMoneyType:
    case kVariantType:
    case kArrayType: return true;
    default: return IsEnumerated(type);
    }
}

} // namespace

void ValueRecipe::ConsultDatabase(I_Table& table, String const& typeName) {
    // A type that needs nothing leaves the pointer null, so it takes the same early return as a
    // table without a database.
    smart_ptr<I_Database> const database = NeedsDatabase(type) ? table.get_Database() : nullptr;
    if (!database)
        return;
    if (IsEnumerated(type))
        enumeration = interface_cast<I_Type_Enumerated>(database->get_Type(typeName));
    else if (auto const* const proxy = dynamic_cast<YC_Database_imp const*>(database.get()))
        format = proxy->CopyDTFormat(); // Another thread's query may be replacing it.
}

// Money, variant and array types count here too, since they take the format in ConsultDatabase.
bool ValueRecipe::FollowsDateFormat() const { return NeedsDatabase(type) && !IsEnumerated(type); }

smart_ptr<I_Value> ValueRecipe::Make() const {
    unsigned short const attributes = isNullable ? internal::kNullable : 0;
    smart_ptr<I_Value> value = IsEnumerated(type) ? internal::CreateValue_Enum(enumeration, attributes, true)
                                                  : internal::CreateValue(type, attributes, &maxLength, &format, true);
    // Null for a value without this interface, which then has no width to mark.
    if (auto const marker = interface_cast<I_ValueSingleByte>(value))
        marker->put_IsSingleByte(isSingleByte);
    return value;
}

} // namespace zem
