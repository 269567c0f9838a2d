#pragma once

#include "core/kinds.h"

#include <vector>

namespace zem::ysql {

/// The rows of values that a statement runs with. It is also the kind that writes them all, for an execution.
class Bindings {
public:
    using Argument = Bindings const&;
    static void Put(Exchange& call, Argument bindings);

    unsigned int get_RowCount() const { return mRows ? mRows->get_Count() : 0; }
    smart_ptr<ValueArray> get_FirstRow() const { return mRows ? mRows->get_ItemAt(1) : nullptr; }

    /// Shares the rows with the application; null drops the bindings.
    void Replace(smart_ptr<ValueRows> rows);

    /// Appends a copy of the first row.
    void AddRow();

    // The others work on the last row, at a 0-based index from 0 to the row's size. A greater one is refused with
    // `kErrorBadArgument`, and nothing changes.

    /// The value to write something of this type into: the one at the index, or else a new one.
    I_Value& ValueFor(unsigned int index, unsigned int type);

    void BindNull(unsigned int index);
    void BindCopy(unsigned int index, smart_ptr<I_Value> const& source);

private:
    ValueArray& LastRow();
    unsigned int LastRowSize() const;
    I_Value* GetBindValue(unsigned int index);
    bool Takes(unsigned int index, I_Value const* value, unsigned int type) const;
    I_Value& AddBindValue(unsigned int index, smart_ptr<I_Value> const& value);

    smart_ptr<ValueRows> mRows;
    std::vector<smart_ptr<I_Value>> mOwnValues; // Those of the last row that were made here, each at its index.
};

} // namespace zem::ysql
