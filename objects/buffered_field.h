#pragma once

#include "core/wire/packet.h"

#include <yshared/field.h>

namespace zem {

/// A field as its table and record buffer see it: a description to fill in, and a column with one cell for each
/// record of the buffer. Every `I_Field` of this library is one.
///
/// Positions count from 0. At a position outside the column nothing is stored, and nothing is loaded.
class I_Buffered_Field : public I_Field {
public:
    /// The factory calls this once. The field keeps no reference to its owner.
    virtual void Init(I_Table* owner, bool isLocalOnly, String const& typeName) = 0;

    /// A table that finds the field in the registry takes it over, before it calls the structure setters.
    virtual void AttachTo(I_Table* owner) = 0;

    /// An owner calls this when it dies or drops the field. It does nothing when another table has taken over.
    virtual void DetachFrom(I_Table const* owner) noexcept = 0;

    /// Whether a description with this type code may reuse the field. `get_Type` does not tell: it answers
    /// one code for both enumerated types.
    virtual bool IsOfType(unsigned int type) const = 0;

    /// False when the field holds a value as it was read, which an upload sends again.
    virtual bool get_IsBlanked() const = 0;
    virtual void put_IsBlanked(bool isBlanked) = 0;

    // The structure setters. They keep the current value, the cells, and the null and dirty states.
    virtual void PutName(String const& name) = 0;
    virtual void PutIsNullable(bool isNullable) = 0;
    virtual void PutMaxLength(unsigned int length) = 0;
    virtual void PutIsMethod(bool isMethod) = 0;
    virtual void PutIsIndexed(bool isIndexed) = 0;
    virtual void PutIsUnique(bool isUnique) = 0;
    virtual void PutID(unsigned short id) = 0;
    virtual void PutSize(unsigned long long size) = 0;
    virtual void PutIsIndexByWords(bool isIndexByWords) = 0;
    virtual void PutDefaultValue(smart_ptr<I_Value> value) = 0;
    virtual void PutDefaultExpr(String const& expression) = 0;
    virtual void PutOriginalFieldID(unsigned short id) = 0;
    virtual void PutOriginalTableID(int id) = 0;
    virtual void PutArrayItemsInfo(unsigned int itemsType, unsigned int dimSize) = 0;

    /// Takes its database's date format anew, if its kind shows dates. Asks the server nothing.
    virtual void FollowDatabaseFormat() = 0;

    /// Makes `count` empty cells, unless the column exists. Hold a count from the server against the reply first.
    virtual void Allocate(unsigned int count) = 0;
    virtual void Deallocate() = 0;
    virtual bool get_IsAllocated() const = 0;

    /// Reads one value of a record into the current value and the current cell, then moves on when asked to.
    virtual void GetData(PacketRcv& reply, bool advance) = 0;

    /// What `GetData(reply, true)` does, by the road that the field's kind chooses for a whole column at once. Only the
    /// current value may differ between the two until `EndCells`, which leaves it as `GetData` would have.
    using CellReader = void (*)(I_Buffered_Field& field, PacketRcv& reply);

    /// Chooses the reader of the next `records` cells of the reply, which may lend them its bytes. The reader is
    /// called once for each of them.
    virtual CellReader BeginCells(PacketRcv& reply, unsigned int records) = 0;
    virtual void EndCells() = 0;

    /// Reads past one value of a record, and changes nothing.
    virtual void SkipData(PacketRcv& reply) const = 0;

    /// Writes the current value.
    virtual void PutData(I_PacketSnd& request) = 0;

    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrev() = 0;
    virtual void MoveTo(unsigned int position) = 0;

    /// From the current cell to the current value, and back.
    virtual void LoadValue() = 0;
    virtual void StoreValue() = 0;

    /// What `MoveTo(position)` and then `LoadValue()` do, in one call that the kind makes direct.
    using CellLoader = void (*)(I_Buffered_Field& field, unsigned int position);
    virtual CellLoader get_CellLoader() const = 0;
};

} // namespace zem
