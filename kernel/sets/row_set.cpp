/*
 * Keeps record numbers in a plain list, moves them through packets as a count followed by the
 * numbers, and builds such a list from a bit set.
 */
#include <yshared/row_set.h>

#include <algorithm>

namespace zem {

// Positions count from 1; position 0 or one past the end gives 0.
unsigned int RowSet::get_ItemAt(unsigned int position) const {
    return position >= 1 && position <= mRecords.size() ? mRecords[position - 1] : 0;
}

bool RowSet::Contains(unsigned int record) const { return std::find(begin(), end(), record) != end(); }

void RowSet::RemoveItem(unsigned int record) { std::erase(mRecords, record); }

void RowSet::From(I_PacketRcv* packet, bool) {
    mRecords.resize(packet->get_CountParam(sizeof(unsigned int)));
    for (unsigned int& record : mRecords)
        record = packet->get_ULongParam();
}

void RowSet::To(I_PacketSnd* packet, bool) const {
    packet->put_ULongParam(get_Count());
    for (unsigned int const record : mRecords)
        packet->put_ULongParam(record);
}

smart_ptr<I_RowSet> MakeNewRowSet(smart_ptr<BitSet const> const& bits) {
    std::vector<unsigned int> records;
    records.reserve(Required(bits, "bits").get_Count());
    // Bits count from 1. Counting from 0 and testing `before + 1` lets the loop end even at the
    // largest size.
    for (unsigned int before = 0; before != bits->get_Size(); ++before)
        if (bits->Test(before + 1))
            records.push_back(before + 1);
    return make_smart<RowSet>(std::move(records));
}

} // namespace zem
