#include "objects/table.h"

#include "core/kinds.h"

#include <limits>

namespace zem {
namespace {

// clang-format off
constexpr Command<void()> kStructure  {kCommandStructure, kReplyStructure};
constexpr Command<void()> kFieldOrder {kCommandSortFields};
// clang-format on

thread_local unsigned int gStructureReads = 0;

/// Held while a table's fields are replaced, with the connection left free for other threads.
class StStructureRead : noncopyable {
public:
    StStructureRead(Thread_Mutex_Recursive_Posix& connectionLock, std::mutex& tableMutex) : mUnlock(connectionLock) {
        mUnlock.ReleaseAll();
        mLock = std::unique_lock(tableMutex);
        ++gStructureReads;
    }

    ~StStructureRead() { --gStructureReads; }

private:
    StYClientUnlockGuard mUnlock;
    std::unique_lock<std::mutex> mLock;
};

} // namespace

void YC_Table_imp::RecvStructure() {
    // A new field may ask the server for its database or its type. A reply that names a table instead must not start
    // another read, or the server could nest them without end.
    if (gStructureReads == 0)
        ReceiveStructure();
}

void YC_Table_imp::ReceiveStructure() {
    StStructureRead const reading(ConnectionLock(), mStructureMutex);
    auto call = BeginCall(kStructure);
    call.Run();
    call.ReleaseLock();

    unsigned int const userFieldCount = call.Get<UShort>();
    unsigned short const systemFieldCount = call.Get<UShort>();
    unsigned int const recordCount = call.Get<ULong>();
    unsigned int const fieldCount = userFieldCount + systemFieldCount;
    if (fieldCount > std::numeric_limits<unsigned short>::max())
        ThrowMalformedReply();
    FieldArray const fields = Decoding([&] { return ReceiveFields(call.Reply(), fieldCount, false); });

    mSystemFieldCount = systemFieldCount;
    if (mRecords)
        mRecords->put_RecordCount(recordCount);
    if (!std::equal(fields.begin(), fields.end(), mFields->begin(), mFields->end()))
        ReplaceFields(fields);
    if (!mRecords)
        StartRecords(recordCount);
}

void YC_Table_imp::ReceiveLocalFields(I_PacketRcv& reply, unsigned short count) {
    ReplaceFields(ReceiveFields(reply, count, true));
}

FieldArray YC_Table_imp::ReceiveFields(I_PacketRcv& reply, unsigned int count, bool isLocalOnly) {
    FieldArray fields;
    try {
        while (fields.get_Count() < count)
            ReceiveField(reply, isLocalOnly, fields);
    } catch (...) {
        DetachFields(fields, *mFields);
        throw;
    }
    return fields;
}

void YC_Table_imp::DetachFields(FieldArray const& fields, FieldArray const& kept) noexcept {
    for (auto const& field : fields)
        if (!kept.Contains(field))
            Buffered(field).DetachFrom(this);
}

void YC_Table_imp::ReplaceFields(FieldArray const& fields) {
    unsigned int const current = CurrentRecord();
    DetachFields(*mFields, fields);
    *mFields = fields;
    mFieldNames.MarkStale();
    if (mRecords)
        mRecords->OnFieldsChanged(current);
}

// The position counts the moves that were made, so past a deleted record it is no longer the RecID.
unsigned int YC_Table_imp::CurrentRecord() const {
    unsigned int const position = mRecords ? mRecords->get_Position() : 0;
    unsigned int const recID = position != 0 && HasSystemFields() ? get_RecID() : 0;
    return recID != 0 ? recID : position;
}

std::unique_ptr<I_RecordBuffer> YC_Table_imp::CreateRecordBuffer(unsigned int recordCount) {
    return std::make_unique<DynamicBuffer>(recordCount, *mFields, *this, HasSystemFields());
}

void YC_Table_imp::StartRecords(unsigned int recordCount) {
    mRecords = CreateRecordBuffer(recordCount);
    try {
        mRecords->First();
    } catch (xErrorReply const&) {
        // The server refused the first record, as it does for an encrypted table that has no key yet. The table is
        // still of use, and the next move asks again. Any other failure is the caller's to see.
    }
}

void YC_Table_imp::SortFields() {
    StStructureRead const reading(ConnectionLock(), mStructureMutex);
    auto call = BeginCall(kFieldOrder);
    call.Run();
    call.ReleaseLock();

    unsigned short const count = call.Get<UShort>();
    if (count == 0 || count != get_FieldCount())
        return;
    FieldArray sorted{get_Field("RecID"), get_Field("OID")};
    for (unsigned int i = 0; i < count; ++i)
        sorted.AddItem(get_Field(call.Get<Text>()));
    if (std::is_permutation(sorted.begin(), sorted.end(), mFields->begin(), mFields->end()))
        ReplaceFields(sorted);
}

} // namespace zem
