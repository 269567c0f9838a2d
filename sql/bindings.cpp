#include "sql/bindings.h"

#include <yshared/value_factory.h>

#include <string>

namespace zem::ysql {
namespace {

smart_ptr<I_Value> NewValue(unsigned int type) {
    return internal::CreateValue(type, internal::kNullable, nullptr, nullptr, true);
}

} // namespace

void Bindings::Put(Exchange& call, Argument bindings) {
    call.Put<ULong>(bindings.get_RowCount());
    if (bindings.get_RowCount() == 1)
        call.Put<Values>(bindings.get_FirstRow());
    else if (bindings.mRows)
        call.Put<RowsOfValues>(bindings.mRows);
}

void Bindings::Replace(smart_ptr<ValueRows> rows) {
    mRows = std::move(rows);
    mOwnValues.clear();
}

void Bindings::AddRow() {
    auto const row = make_smart<ValueArray>();
    if (smart_ptr<ValueArray> const first = get_FirstRow())
        for (smart_ptr<I_Value> const& value : *first)
            row->AddItem(value ? value->Clone(true) : nullptr);
    if (!mRows)
        mRows = make_smart<ValueRows>();
    mRows->AddItem(row);
    mOwnValues.assign(row->begin(), row->end());
}

I_Value& Bindings::ValueFor(unsigned int index, unsigned int type) {
    I_Value* const value = GetBindValue(index);
    return Takes(index, value, type) ? *value : AddBindValue(index, NewValue(type));
}

// A value that is not nullable would turn the null into a zero, so it gives way even when it is the application's.
void Bindings::BindNull(unsigned int index) {
    I_Value* const value = GetBindValue(index);
    if (value && value->get_IsNullable())
        value->put_IsNull(true);
    else
        AddBindValue(index, NewValue(kStringType));
}

void Bindings::BindCopy(unsigned int index, smart_ptr<I_Value> const& source) {
    I_Value* const value = GetBindValue(index);
    if (Takes(index, value, source->get_Type()) && (value->get_IsNullable() || !source->get_IsNull()))
        value->Assign(source);
    else
        AddBindValue(index, source->Clone(true));
}

ValueArray& Bindings::LastRow() {
    if (get_RowCount() == 0)
        AddRow();
    unsigned int const last = mRows->get_Count();
    smart_ptr<ValueArray> row = mRows->get_ItemAt(last);
    if (!row)
        mRows->put_ItemAt(last, row = make_smart<ValueArray>());
    return *row; // The rows keep it.
}

unsigned int Bindings::LastRowSize() const {
    smart_ptr<ValueArray> const last = get_RowCount() == 0 ? nullptr : mRows->get_ItemAt(mRows->get_Count());
    return last ? last->get_Count() : 0;
}

// Checked before anything changes: a value past the end would have to leave a gap, or land at another index.
I_Value* Bindings::GetBindValue(unsigned int index) {
    if (unsigned int const size = LastRowSize(); index > size)
        throw xFeatureError(kErrorBadArgument, "The index " + std::to_string(index) + " is past the end of a row of " +
                                                   std::to_string(size) + " values. Bindings count from 0, and the " +
                                                   "next one of this row is " + std::to_string(size) + ".");
    return LastRow().get_ItemAt(index + 1).get();
}

// The application chose the types of its own values. One that was made here has its type by accident.
bool Bindings::Takes(unsigned int index, I_Value const* value, unsigned int type) const {
    bool const isOwn = index < mOwnValues.size() && mOwnValues[index] == value;
    return value && (!isOwn || value->get_Type() == type);
}

// The value takes the place of whatever is at the index, or goes just past the end of the row.
I_Value& Bindings::AddBindValue(unsigned int index, smart_ptr<I_Value> const& value) {
    ValueArray& row = LastRow();
    if (index < row.get_Count())
        row.put_ItemAt(index + 1, value);
    else
        row.AddItem(value);
    mOwnValues.resize(row.get_Count());
    mOwnValues[index] = value;
    return *value;
}

} // namespace zem::ysql
