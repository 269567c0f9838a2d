/*
 * Moves between records and edits them, keeping the record buffer in step with the server. A move
 * goes to the buffer, which gets a fresh record count when its own may be behind. An add or a
 * single update sends the dirty user fields, lets go of the lock, reads back the fields that the
 * server computed and only then tells the buffer. RecID 0 stands for the current record in a
 * delete or update.
 */
#include "objects/table.h"

#include "core/kinds.h"

namespace zem {
namespace {

// An add or an update ends with the dirty fields, and its reply with those that the server computed.
// clang-format off
constexpr Command<Bool(ULong)> kEOF              {0x725B1F11};
constexpr Command<Bool(ULong)> kBOF              {0xB6F222C4};
constexpr Command<ULong()>     kAddRecord        {0x24DE7490};
constexpr Command<void(ULong)> kDeleteRecord     {0xD304C803};
constexpr Command<void(ULong)> kUpdateRecord     {0xCC24267D};
constexpr Command<void(Rows)>  kUpdateAllRecords {0x357D16BA};
// clang-format on

constexpr unsigned int kEndOfModifiedFields = 0xF7F7F7F7;

// The code and no texts, as for every table without a current record; the words say why there is none.
[[noreturn]] void ThrowNoCurrentRecord(std::string const& words) {
    xTableError error(kErrorNoCurrentRecord);
    error.put_Summary(words);
    throw error;
}

void ReceiveModified(smart_ptr<I_Field> const& field, PacketRcv& reply) {
    if (!field)
        ThrowMalformedReply();
    Decoding([&] { Buffered(field).GetData(reply, false); });
    field->put_IsDirty(true); // Or the record buffer would blank it.
}

} // namespace

bool YC_Table_imp::get_EOF() const { return Call(kEOF, get_RecID()); }
bool YC_Table_imp::get_BOF() const { return Call(kBOF, get_RecID()); }

// No fields or a failed read give 0 rather than an exception, so a caller that needs a record has
// to test for 0, as `RequireCurrentRecID` does.
unsigned int YC_Table_imp::get_RecID() const {
    try {
        return mFields->get_IsEmpty() ? 0 : mFields->get_ItemAt(1)->get_Value()->get_ULong();
    } catch (std::exception const&) {
        return 0;
    }
}

// If the buffer counts 10 records and another client has added number 11, the first try can fail;
// the new count lets the second succeed.
bool YC_Table_imp::put_RecID(unsigned int recID) {
    if (Records().put_Position(recID))
        return true;
    RefreshRecordCount();
    return Records().put_Position(recID);
}

bool YC_Table_imp::FirstRecord() {
    if (Records().get_RecordCount() == 0)
        RefreshRecordCount();
    return Records().First();
}

// A buffer that counts no records fetches none, but another client may have added some.
void YC_Table_imp::RefreshRecordCount() { Records().put_RecordCount(get_RecordCount()); }

void YC_Table_imp::SetBlank(EValueAccess access) {
    for (auto const& field : UserFields())
        if (!field->get_IsMethod())
            field->SetBlank(access);
}

unsigned int YC_Table_imp::AddRecord() {
    auto call = BeginCall(kAddRecord);
    RunEdit(call);
    unsigned int const recID = call.Get<ULong>();
    // 0 means that no record was added: the rest of the reply is not read and the buffer is not
    // told.
    if (recID != 0) {
        ReceiveInternallyModifiedFields(call, true);
        Records().AddRecord();
    }
    return recID;
}

void YC_Table_imp::DeleteRecord(unsigned int recID) {
    // A given record is made current first, because the buffer's `DeleteRecord` takes no ID and so
    // depends on where the buffer stands.
    if (recID != 0 && !put_RecID(recID))
        ThrowNoCurrentRecord("There is no record " + std::to_string(recID) +
                             " to delete, even by the record count asked anew; now no record is current");
    Call(kDeleteRecord, recID != 0 ? recID : RequireCurrentRecID());
    Records().DeleteRecord();
}

void YC_Table_imp::UpdateRecord(unsigned int recID) {
    auto call = BeginCall(kUpdateRecord, recID != 0 ? recID : RequireCurrentRecID());
    RunEdit(call);
    ReceiveInternallyModifiedFields(call, false);
    Records().UpdateRecord(recID);
}

void YC_Table_imp::UpdateAllRecords(smart_ptr<I_RowSet const> records) {
    auto call = BeginCall(kUpdateAllRecords, records);
    RunEdit(call);
    Records().put_InvalidData();
}

unsigned int YC_Table_imp::RequireCurrentRecID() const {
    // After a failed move the fields still show the earlier record, so `get_RecID` alone would let
    // an edit hit the wrong one.
    if (!Records().get_IsPositionValid())
        ThrowNoCurrentRecord("There is no current record: the last put_RecID found no such record. Until a move "
                             "succeeds, the fields and get_RecID() show the record that was current before it");
    unsigned int const recID = get_RecID();
    if (recID == 0)
        throw xTableError(kErrorNoCurrentRecord);
    return recID;
}

void YC_Table_imp::RunEdit(Exchange& call) {
    SendDirtyFields(call.Request());
    call.Run();
    call.ReleaseLock();
}

// The count comes before the fields in the request, hence two passes. Indexes run over all user
// fields from 1: if only the second and third of three are dirty, it sends 2, then 2 with its data
// and 3 with its data.
void YC_Table_imp::SendDirtyFields(I_PacketSnd& request) {
    unsigned short count = 0;
    for (auto const& field : UserFields()) {
        if (!Buffered(field).get_IsBlanked())
            field->put_IsDirty(true);
        if (field->get_IsDirty())
            ++count;
    }
    request.put_UShortParam(count);

    unsigned short index = 0;
    for (auto const& field : UserFields()) {
        ++index;
        if (field->get_IsDirty()) {
            request.put_UShortParam(index);
            Buffered(field).PutData(request);
        }
    }
}

// Newer servers name each field by its position in `mFields`, system fields included, up to an end
// mark. Older ones send no positions, so the client must walk the same method fields in the same
// order; after an add the walk covers the system fields too.
void YC_Table_imp::ReceiveInternallyModifiedFields(Exchange& call, bool allFields) {
    if (call.ServerProtocol() >= kProtocolWithModifiedPositions) {
        for (unsigned int position = 0; (position = call.Get<ULong>()) != kEndOfModifiedFields;)
            ReceiveModified(mFields->get_ItemAt(position), call.Reply());
        return;
    }
    for (auto const& field : allFields ? std::span(mFields->begin(), mFields->end()) : UserFields())
        if (field->get_IsMethod())
            ReceiveModified(field, call.Reply());
}

} // namespace zem
