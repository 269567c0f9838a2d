#pragma once

#include <yshared/bit_set.h>
#include <yshared/packet.h>

#include <initializer_list>
#include <vector>

namespace zem {

/// A selection of records: their numbers, in the order in which they were added or the server sent them. A
/// range-based `for` walks it. It has no lock.
class YSHARED_API I_RowSet : public I_Serializable {
public:
    virtual unsigned int get_Count() const = 0;

    /// Positions count from 1. The answer is 0 when the set has no such position.
    virtual unsigned int get_ItemAt(unsigned int position) const = 0;

    virtual bool Contains(unsigned int record) const = 0;

    /// Appends the record without looking whether it is there.
    virtual void AddItem(unsigned int record) = 0;
    virtual void RemoveItem(unsigned int record) = 0;

    virtual unsigned int const* begin() const = 0;
    virtual unsigned int const* end() const = 0;
};

class YSHARED_API RowSet : public RefCounted<Faces<I_Serializable>, I_RowSet> {
public:
    RowSet() = default;
    RowSet(std::initializer_list<unsigned int> records) : mRecords(records) {}
    explicit RowSet(std::vector<unsigned int> records) : mRecords(std::move(records)) {}

    unsigned int get_Count() const override { return static_cast<unsigned int>(mRecords.size()); }
    unsigned int get_ItemAt(unsigned int position) const override;
    bool Contains(unsigned int record) const override;
    void AddItem(unsigned int record) override { mRecords.push_back(record); }
    void RemoveItem(unsigned int record) override;
    unsigned int const* begin() const override { return mRecords.data(); }
    unsigned int const* end() const override { return mRecords.data() + mRecords.size(); }

    void From(I_PacketRcv* packet, bool) override;
    void To(I_PacketSnd* packet, bool) const override;

private:
    std::vector<unsigned int> mRecords;
};

/// The records of a cursor, in the cursor's order. It serves wherever a row set does.
class YSHARED_API ArraySet final : public RowSet {
public:
    using RowSet::RowSet;
};

/// The records whose bits are set now, in ascending order.
YSHARED_API smart_ptr<I_RowSet> MakeNewRowSet(smart_ptr<BitSet const> const& bits);

} // namespace zem
