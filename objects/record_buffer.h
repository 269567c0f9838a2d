#pragma once

#include "core/connectable.h"
#include "objects/buffered_field.h"

#include <vector>

namespace zem {

/// An item of a table's field array as what it is.
inline I_Buffered_Field& Buffered(smart_ptr<I_Field> const& field) {
    return static_cast<I_Buffered_Field&>(*field.get()); // A list holds no null, and this runs for every cell.
}

/// Decides which record the fields of a table or a cursor show. It shares its owner's field array, and keeps no
/// records itself: the cells are the fields'. Positions count from 1, and 0 is none. It has no lock.
class I_RecordBuffer : noncopyable {
public:
    virtual ~I_RecordBuffer() = default;

    virtual unsigned int get_Position() const = 0;
    virtual unsigned int get_RecordCount() const = 0;
    virtual void put_RecordCount(unsigned int count) = 0;

    /// Whether the fields show the record at the position, so that it may be updated or deleted.
    virtual bool get_IsPositionValid() const = 0;

    /// Each answers false, and leaves the position and the fields alone, when there is no such record.
    virtual bool First() = 0;
    virtual bool Last() = 0;
    virtual bool Next() = 0;
    virtual bool Prev() = 0;
    virtual bool put_Position(unsigned int position) = 0;

    // The owner reports what has happened on the server. A buffer that holds a fixed result ignores it.
    virtual void AddRecord() {}
    virtual void DeleteRecord() {}
    /// `position` is that of another record than the current one, which the buffer then moves to, or 0.
    virtual void UpdateRecord(unsigned int /*position*/) {}
    /// Any record may have changed: `Next` and `Prev` answer false until another move has fetched one.
    virtual void put_InvalidData() {}
    /// The field array has changed. The current record, which the server knows as `recID`, is fetched for the new
    /// fields, unless that is 0; pending edits stay.
    virtual void OnFieldsChanged(unsigned int /*recID*/) {}
};

/// What every buffer keeps: the fields, the record count and the position.
class RecordBuffer_Imp : public I_RecordBuffer {
public:
    unsigned int get_Position() const final { return mPosition; }
    unsigned int get_RecordCount() const final { return mRecordCount; }
    void put_RecordCount(unsigned int count) final { mRecordCount = count; }
    bool get_IsPositionValid() const final { return mIsPositionValid; }

protected:
    RecordBuffer_Imp(unsigned int recordCount, FieldArray const& fields) : mFields(fields), mRecordCount(recordCount) {}

    /// Gives cells to the fields that have none, and moves every field to its first.
    void Allocate(unsigned int cellCount);

    FieldArray const& mFields;
    unsigned int mRecordCount;
    unsigned int mPosition = 0;
    bool mIsPositionValid = true;
};

/// The whole result of a client-side cursor. Every move is local, and loads each field by its kind's own road.
class StaticBuffer final : public RecordBuffer_Imp {
public:
    /// Allocates a cell for each field and record, so hold the count against the reply first.
    StaticBuffer(unsigned int recordCount, FieldArray const& fields);

    /// Reads the next record of the result through the current values. Call it once for each, before the first move.
    void ReceiveOne(PacketRcv& reply) {
        for (Column const& column : mColumns)
            column.field->GetData(reply, true);
    }

    /// Reads every record of the result, straight into the cells where the kinds can, as `ReceiveOne` for each would.
    void ReceiveAll(PacketRcv& reply);

    bool First() override { return put_Position(1); }
    bool Last() override { return put_Position(mRecordCount); }
    bool Next() override { return put_Position(mPosition + 1); }
    bool Prev() override { return mPosition != 0 && put_Position(mPosition - 1); }
    bool put_Position(unsigned int position) override;

private:
    struct Column {
        smart_ptr<I_Buffered_Field> field;
        I_Buffered_Field::CellLoader load;
    };

    std::vector<Column> mColumns; // The fields of a result never change.
};

/// The buffer of a table or a server-side cursor: a window of one record, so that every move is a fetch.
class DynamicBuffer : public RecordBuffer_Imp {
public:
    /// With `hasSystemFields` the first field holds the RecID, from which the server finds a record's neighbours.
    DynamicBuffer(unsigned int recordCount, FieldArray const& fields, YC_Connectable_Imp const& owner,
                  bool hasSystemFields);

    bool First() override;
    bool Last() override;
    bool Next() override;
    bool Prev() override;
    bool put_Position(unsigned int position) override;

    void AddRecord() override;
    void DeleteRecord() override;
    void UpdateRecord(unsigned int position) override;
    void put_InvalidData() override;
    void OnFieldsChanged(unsigned int recID) override;

protected:
    enum class EDirection : char { kAfter = 'd', kFirst = 'f', kLast = 'l', kNext = 'n', kPrevious = 'p' };

    struct Fetch {
        unsigned int position; ///< Of the record that is wanted.
        EDirection direction;  ///< How the server is to find it,
        unsigned int origin;   ///< and from where.
        bool keepsEdits = false;

        static Fetch At(unsigned int position) { return {position, EDirection::kAfter, position - 1}; }
    };

    static constexpr unsigned int kLastPosition = ~0U;

    /// Brings a record into the fields; false when the server has none.
    virtual bool FetchData(Fetch const& fetch);

    /// What was fetched of these records no longer holds.
    virtual void Forget(unsigned int /*first*/, unsigned int /*last*/) {}

    Exchange BeginFetch(Fetch const& fetch) const;

    /// Reads a fetch's reply up to its record, if it has one.
    static bool HasRecord(I_PacketRcv& reply);
    void ReceiveOne(PacketRcv& reply, bool keepsEdits);

    YC_Connectable_Imp const& mOwner;
    bool mIsLoaded = false; // `Next` and `Prev` fetch only while it is set.

private:
    bool FetchN(Fetch const& fetch) { return mRecordCount != 0 && FetchData(fetch); }
    bool Move(Fetch const& fetch);
    unsigned int Origin() const;

    /// Stores the dirty fields and leaves every field clean. A new record has the others blank.
    void FillRecord(bool isUpdate);

    bool mHasSystemFields;
};

} // namespace zem
