/*
 * Moves the fields of a table or result from record to record, either among cells that were all
 * read at the start or by a request to the server. In the static buffer a move loads cells that
 * `ReceiveAll` or `ReceiveOne` has filled, so the reading comes first. In the dynamic one a move
 * runs through `FetchN` to `FetchData`, and `Move` sets the position only after a record has
 * arrived. `mIsPositionValid` says whether the fields may be written back, `mIsLoaded` whether a
 * neighbour may be asked for.
 */
#include "objects/record_buffer.h"

#include "core/kinds.h"

namespace zem {
namespace {

constexpr Command<void(Char, ULong, ULong)> kFetch{kCommandFetch, kReplyRecords};
constexpr unsigned int kWindowSize = 1;

bool HasPendingEdit(I_Buffered_Field const& field) { return field.get_IsBlanked() && !field.get_IsMethod(); }

} // namespace

void RecordBuffer_Imp::Allocate(unsigned int cellCount) {
    for (auto const& field : mFields) {
        Buffered(field).Allocate(cellCount);
        Buffered(field).MoveTo(0);
    }
}

StaticBuffer::StaticBuffer(unsigned int recordCount, FieldArray const& fields) : RecordBuffer_Imp(recordCount, fields) {
    Allocate(recordCount);
    mColumns.reserve(fields.get_Count());
    for (auto const& item : fields) {
        I_Buffered_Field& field = Buffered(item);
        mColumns.push_back({&field, field.get_CellLoader()});
    }
}

void StaticBuffer::ReceiveAll(PacketRcv& reply) {
    if (mColumns.empty())
        return;
    std::vector<std::pair<I_Buffered_Field::CellReader, I_Buffered_Field*>> readers;
    readers.reserve(mColumns.size());
    for (Column const& column : mColumns)
        readers.emplace_back(column.field->BeginCells(reply, mRecordCount), column.field.get());
    // The reply holds record after record, with the fields in array order inside each, so the
    // record loop has to be the outer one.
    for (unsigned int record = 0; record < mRecordCount; ++record)
        for (auto const& [read, field] : readers)
            read(*field, reply);
    for (Column const& column : mColumns)
        column.field->EndCells();
}

bool StaticBuffer::put_Position(unsigned int position) {
    // This one test ends the moves at both edges: with 3 records, `Next` at 3 asks for 4 and
    // `Prev` at 1 asks for 0, and both are refused before anything changes.
    if (position == 0 || position > mRecordCount)
        return false;
    mPosition = position;
    for (Column const& column : mColumns)
        column.load(*column.field.get(), position - 1); // Unchecked: a column always has its field.
    return true;
}

DynamicBuffer::DynamicBuffer(unsigned int recordCount, FieldArray const& fields, YC_Connectable_Imp const& owner,
                             bool hasSystemFields)
    : RecordBuffer_Imp(recordCount, fields), mOwner(owner), mHasSystemFields(hasSystemFields) {
    Allocate(kWindowSize);
}

bool DynamicBuffer::First() { return Move({1, EDirection::kFirst, 0}); }
bool DynamicBuffer::Last() { return Move({mRecordCount, EDirection::kLast, kWindowSize}); }
bool DynamicBuffer::Next() { return mIsLoaded && mPosition != 0 && Move({mPosition + 1, EDirection::kNext, Origin()}); }
bool DynamicBuffer::Prev() {
    return mIsLoaded && mPosition > 1 && Move({mPosition - 1, EDirection::kPrevious, Origin()});
}

bool DynamicBuffer::put_Position(unsigned int position) {
    // A jump that finds no record leaves the old position number but no longer a valid one, while
    // a `Next` or `Prev` that finds none keeps both.
    mIsPositionValid = false;
    return Move(Fetch::At(position));
}

void DynamicBuffer::AddRecord() {
    FillRecord(false);
    // A table's position can be a RecID, which is counted on. A cursor's lies beyond the count only when it is stale.
    if (!mHasSystemFields || mPosition <= mRecordCount)
        mPosition = mRecordCount + 1;
    else if (mRecordCount != 0)
        ++mPosition;
    // Raised only after the position was taken from the old count: with 10 records and position 3
    // the new one is 11, while a table at RecID 250 goes on to 251.
    ++mRecordCount;
    mIsLoaded = mIsPositionValid = true;
}

void DynamicBuffer::DeleteRecord() {
    Forget(mPosition, kLastPosition); // The later records move down by one.
    mIsPositionValid = false;         // Until a neighbour arrives, the fields show a record that is gone.
    bool const wasLast = mPosition == mRecordCount;
    if (mRecordCount != 0)
        --mRecordCount;

    if (wasLast) {
        mIsLoaded = false;
        Last();
    } else if (mPosition <= 1) {
        mPosition = 0;
        mIsLoaded = false;
        First();
    } else {
        // Stepping back lets `Next` land on the same number: after deleting 5 of 10, it goes from
        // 4 to 5, where the former sixth record now stands.
        --mPosition;
        Next();
    }
}

void DynamicBuffer::UpdateRecord(unsigned int position) {
    if (position != 0) {
        Forget(position, position);
        put_Position(position);
    }
    Forget(mPosition, mPosition);
    FillRecord(true);
}

void DynamicBuffer::FillRecord(bool isUpdate) {
    for (auto const& field : mFields) {
        if (field->get_IsDirty())
            Buffered(field).StoreValue();
        else if (!isUpdate)
            field->SetBlank(EValueAccess::kNewRecord);
        field->put_IsDirty(false);
    }
}

void DynamicBuffer::put_InvalidData() {
    Forget(0, kLastPosition);
    mIsLoaded = false;
}

void DynamicBuffer::OnFieldsChanged(unsigned int recID) {
    Forget(0, kLastPosition); // A kept reply would be read into the wrong fields.
    Allocate(kWindowSize);
    if (recID == 0)
        return;

    // Without the record a new field is empty, and an update would write that over its value.
    bool const wasValid = std::exchange(mIsPositionValid, false);
    Fetch fetch = Fetch::At(recID);
    fetch.keepsEdits = true;
    // `FetchN` rather than `Move`, so that the position does not turn into the RecID. A position
    // that was invalid before stays so even when the record arrives.
    mIsPositionValid = FetchN(fetch) && wasValid;
}

unsigned int DynamicBuffer::Origin() const {
    return mHasSystemFields && !mFields.get_IsEmpty() ? mFields.get_ItemAt(1)->get_Value()->get_ULong() : mPosition;
}

bool DynamicBuffer::Move(Fetch const& fetch) {
    if (!FetchN(fetch))
        return false;
    mPosition = fetch.position;
    mIsPositionValid = true;
    return true;
}

bool DynamicBuffer::FetchData(Fetch const& fetch) {
    auto call = BeginFetch(fetch);
    call.Send();
    // Set before the reply is known, so that a `Receive` that fails, or a reply without a record,
    // does not block a later `Next` or `Prev`.
    mIsLoaded = true;
    call.Receive();
    call.ReleaseLock();
    if (!HasRecord(call.Reply()))
        return false;
    Decoding([&] { ReceiveOne(call.Reply(), fetch.keepsEdits); });
    return true;
}

Exchange DynamicBuffer::BeginFetch(Fetch const& fetch) const {
    return mOwner.BeginCall(kFetch, static_cast<char>(fetch.direction), fetch.origin, kWindowSize);
}

bool DynamicBuffer::HasRecord(I_PacketRcv& reply) {
    unsigned int const count = reply.get_BoolParam() ? reply.get_ULongParam() : 0;
    if (count > kWindowSize)
        ThrowMalformedReply();
    return count != 0;
}

void DynamicBuffer::ReceiveOne(PacketRcv& reply, bool keepsEdits) {
    mIsPositionValid = false; // A reply that breaks off leaves a mix of two records, which must not be written back.
    for (auto const& item : mFields) {
        I_Buffered_Field& field = Buffered(item);
        if (keepsEdits && HasPendingEdit(field)) {
            // The value is still in the reply and must be passed over, or the next field would
            // read it as its own.
            field.SkipData(reply);
        } else {
            field.GetData(reply, false);
            field.LoadValue();
        }
    }
}

} // namespace zem
