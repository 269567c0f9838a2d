#pragma once

#include "objects/buffered_field.h"

#include <yshared/packet.h>

namespace zem {

/// One field's entry in a table's structure or in a client-side cursor's result (docs/protocol.md). The end of an
/// entry can only be read once there is a field, because the default value has the field's own type.
class FieldDescription {
public:
    /// Reads the entry up to its default value. That of a local-only field has no remote id.
    FieldDescription(I_PacketRcv& reply, smart_ptr<I_Connection> const& connection, bool isLocalOnly);

    /// The field that the connection has under the id, when its type is still the same, or else a new one.
    smart_ptr<I_Buffered_Field> FindOrCreateField(I_Table& owner) const;

    /// Gives the field its attributes, and reads the rest of the entry.
    void Describe(I_Buffered_Field& field);

private:
    void ReadDefaultsAndOrigin(I_Buffered_Field& field);

    I_PacketRcv& mReply;
    smart_ptr<I_Connection> const& mConnection;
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

} // namespace zem
