#pragma once

#include <yshared/date_time.h>
#include <yshared/type.h>
#include <yshared/value.h>

namespace zem {

/// What a field's value object is made from, and keeps for life.
struct ValueRecipe {
    unsigned int type = 0;
    bool isNullable = false;
    bool isSingleByte = false;
    unsigned int maxLength = 0;
    DTFormat format{};
    smart_ptr<I_Type_Enumerated> enumeration{};

    bool operator==(ValueRecipe const&) const = default;

    /// Takes the date format or the enumerated type from the table's database, if the type needs one. That may ask the
    /// server. A cursor may have no database, and a name may have no type: the value then does without.
    void ConsultDatabase(I_Table& table, String const& typeName);

    /// Whether the value shows dates or times in its database's format.
    bool FollowsDateFormat() const;

    smart_ptr<I_Value> Make() const;
};

} // namespace zem
