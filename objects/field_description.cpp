#include "objects/field_description.h"

#include "core/factories.h"

namespace zem {
namespace {

YC_Connectable_Imp& ProxyOf(I_Buffered_Field& field) { return dynamic_cast<YC_Connectable_Imp&>(field); }

} // namespace

FieldDescription::FieldDescription(I_PacketRcv& reply, smart_ptr<I_Connection> const& connection, bool isLocalOnly)
    : mReply(reply), mConnection(connection), mProtocol(connection->get_HighestProtocolServerSupport()),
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
    ReadDefaultsAndOrigin(field);
}

void FieldDescription::ReadDefaultsAndOrigin(I_Buffered_Field& field) {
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

} // namespace zem
