#include "objects/table.h"

#include "core/factories.h"

namespace zem {
namespace {

YC_Connectable_Imp& ProxyOf(I_Buffered_Field& field) { return dynamic_cast<YC_Connectable_Imp&>(field); }

/// One field's entry in a table's structure or in a client-side cursor's result (docs/protocol.md). The end of an
/// entry can only be read once there is a field, because the default value has the field's own type.
class FieldDescription {
public:
    /// Reads the entry up to its default value. That of a local-only field has no remote id.
    FieldDescription(I_PacketRcv& reply, smart_ptr<I_Connection> connection, bool isLocalOnly);

    /// The field that the connection has under the id, when its type is still the same, or else a new one.
    smart_ptr<I_Buffered_Field> FindOrCreateField(I_Table& owner) const;

    /// Gives the field its attributes, and reads the rest of the entry.
    void Describe(I_Buffered_Field& field);

private:
    I_PacketRcv& mReply;
    smart_ptr<I_Connection> mConnection;
    unsigned short mProtocol;
    bool mIsLocalOnly;

    unsigned long long mRemoteID = 0;
    String mName;
    unsigned int mType = 0;
    bool mIsNullable = false;
    unsigned int mMaxLength = 0;
    bool mIsMethod = false;
    bool mIsIndexed = false;
    bool mIsUnique = false;
    unsigned short mID = 0;
    unsigned long long mSize = 0;
    bool mIsIndexByWords = false;
    String mTypeName;
    unsigned int mItemsType = 0;
    unsigned int mDimSize = 0;
};

FieldDescription::FieldDescription(I_PacketRcv& reply, smart_ptr<I_Connection> connection, bool isLocalOnly)
    : mReply(reply), mConnection(std::move(connection)), mProtocol(mConnection->get_HighestProtocolServerSupport()),
      mIsLocalOnly(isLocalOnly) {
    if (!isLocalOnly)
        mRemoteID = reply.get_RemoteIDParam();
    reply.get_StringParam(mName);
    mType = reply.get_ULongParam();
    mIsNullable = reply.get_BoolParam();
    mMaxLength = reply.get_ULongParam();
    mIsMethod = reply.get_BoolParam();
    mIsIndexed = reply.get_BoolParam();
    mIsUnique = reply.get_BoolParam();
    mID = reply.get_UShortParam();
    mSize = reply.get_ULLongParam();
    mIsIndexByWords = reply.get_BoolParam();
    if (mProtocol >= kProtocolWithTypeNames && reply.get_BoolParam())
        reply.get_StringParam(mTypeName);
    if (mProtocol >= kProtocolWithArrayItems && reply.get_BoolParam()) {
        mItemsType = reply.get_ULongParam();
        mDimSize = reply.get_ULongParam();
    }
}

smart_ptr<I_Buffered_Field> FieldDescription::FindOrCreateField(I_Table& owner) const {
    smart_ptr<I_Connectable> const proxy = mIsLocalOnly ? nullptr : FindProxy(*mConnection, mRemoteID);
    smart_ptr<I_Buffered_Field> known = interface_cast<I_Buffered_Field>(proxy);
    if (proxy && !known)
        ThrowMalformedReply();
    if (known && known->IsOfType(mType))
        return known;

    smart_ptr<I_Buffered_Field> field =
        Field_CreateInstance(mIsLocalOnly, mRemoteID, &owner, mConnection, mType, mTypeName);
    if (!field)
        ThrowMalformedReply();
    if (known) {
        ProxyOf(*known).Unregister();
        ProxyOf(*field).Register();
    }
    return field;
}

void FieldDescription::Describe(I_Buffered_Field& field) {
    field.PutName(mName);
    field.PutIsNullable(mIsNullable);
    field.PutMaxLength(mMaxLength);
    field.PutIsMethod(mIsMethod);
    field.PutIsIndexed(mIsIndexed);
    field.PutIsUnique(mIsUnique);
    field.PutID(mID);
    field.PutSize(mSize);
    field.PutIsIndexByWords(mIsIndexByWords);
    field.PutArrayItemsInfo(mItemsType, mDimSize);

    smart_ptr<I_Value> defaultValue;
    GetValueParam(mReply, defaultValue, smart_ptr<I_Field>(&field));
    field.PutDefaultValue(defaultValue);
    if (mProtocol >= kProtocolWithDefaultExpressions)
        field.PutDefaultExpr(String(mReply.BorrowStringParam()));
    if (mProtocol < kProtocolWithOriginalIDs)
        return;
    if (unsigned short const originalID = mReply.get_UShortParam()) {
        field.PutOriginalFieldID(originalID);
        field.PutOriginalTableID(mReply.get_LongParam());
    }
}

} // namespace

void YC_Table_imp::ReceiveField(I_PacketRcv& reply, bool isLocalOnly, FieldArray& fields) {
    FieldDescription description(reply, get_Connection(), isLocalOnly);
    smart_ptr<I_Buffered_Field> const field = [&] {
        // A local-only field has no id, so a result that has arrived stays readable when the connection closes.
        auto const lock = isLocalOnly ? decltype(LockSameOpening())() : LockSameOpening();
        return description.FindOrCreateField(*this);
    }();
    fields.AddItem(field);
    field->AttachTo(this);
    description.Describe(*field);
}

} // namespace zem
