/*
 * Turns a numeric type code into a field that is ready for use. A switch picks the policy that
 * stores the cells of that kind, and `MakeField` wraps it in the final class together with the
 * extra faces its row names. `Field_CreateInstance` then runs `Init` on the result before handing
 * it out. A code without a row gives null, which passes through to the caller.
 */
#include "core/proxy.h"
#include "fields/approximate_field.h"
#include "fields/array_field.h"
#include "fields/picture_field.h"
#include "fields/text_field.h"
#include "fields/variant_field.h"

namespace zem {
namespace {

/// Completes a policy with the faces that every field has, and with the kind's own.
template <class Policy, class... MoreFaces>
class YC_YField final : public Proxy<Faces<I_Field, I_Encryptable, MoreFaces...>, Policy> {
public:
    using Proxy<Faces<I_Field, I_Encryptable, MoreFaces...>, Policy>::Proxy;
};

// Carries the creation arguments through the switch. It holds the connection by reference and adds
// no ownership, so it must not outlive the caller's pointer.
struct NewField {
    unsigned long long id;
    smart_ptr<I_Connection> const& connection;
    unsigned int type;
};

using FieldPtr = smart_ptr<I_Buffered_Field>;

/// A registered field that still needs its `Init`.
template <class Policy, class... MoreFaces>
FieldPtr MakeField(NewField const& field) {
    // The type code goes along because the class alone does not tell the kind: `YC_Field_imp`
    // makes its value object from the code, so kinds that share a policy still get different
    // values.
    return MakeProxy<YC_YField<Policy, MoreFaces...>>(field.id, field.connection, field.type);
}

FieldPtr MakeFieldOfKind(NewField const& field) {
    // clang-format off
    // NOLINTBEGIN(bugprone-branch-clone): each kind has its row, although some share a class.
    switch (field.type) {
    case kBooleanType:     return MakeField<YC_Bool_BufferedPolicy>(field);
    case kByteType:        return MakeField<YC_Byte_BufferedPolicy>(field);
    case kShortType:       return MakeField<YC_Short_BufferedPolicy>(field);
    case kUShortType:      return MakeField<YC_UShort_BufferedPolicy>(field);
    // Shares its class with Long and Date: all three names stand for the `FixedWidthPolicy` with
    // `int` cells. Likewise UMedium, ULong and Time share the one with `unsigned int` cells.
    case kMediumType:      return MakeField<YC_Medium_BufferedPolicy>(field);
    case kUMediumType:     return MakeField<YC_UMedium_BufferedPolicy>(field);
    case kLongType:        return MakeField<YC_Long_BufferedPolicy>(field);
    case kULongType:       return MakeField<YC_ULong_BufferedPolicy>(field);
    case kLLongType:       return MakeField<YC_LLong_BufferedPolicy>(field);
    case kULLongType:      return MakeField<YC_ULLong_BufferedPolicy>(field);
    case kFloatType:       return MakeField<YC_Float_BufferedPolicy, I_FldApproximate>(field);
    case kDoubleType:      return MakeField<YC_Double_BufferedPolicy, I_FldApproximate>(field);
    case kDateType:        return MakeField<YC_Date_BufferedPolicy>(field);
    case kTimeType:        return MakeField<YC_Time_BufferedPolicy>(field);
    case kDateTimeType:    return MakeField<YC_DateTime_BufferedPolicy>(field);
    case kStringType:      return MakeField<YC_String_BufferedPolicy, I_FldString, I_Localizable>(field);
    case kVarCharType:     return MakeField<YC_VarChar_BufferedPolicy, I_FldString, I_Localizable>(field);
    case kFixedBinaryType: return MakeField<YC_FixedBinary_BufferedPolicy>(field);
    case kVarBinaryType:   return MakeField<YC_VarBinary_BufferedPolicy>(field);
    case kBlobType:        return MakeField<YC_Blob_BufferedPolicy, I_FldBlob>(field);
    case kTextType:        return MakeField<YC_Text_BufferedPolicy, I_FldBlob, I_FldString, I_Localizable>(field);
    case kPictureType:     return MakeField<YC_Picture_BufferedPolicy, I_FldBlob, I_FldPicture>(field);
    // RecID and OID wrap the ULong and LLong policies in `RecordKeyPolicy`, which ignores dirty
    // marks and blanking and reads its cells through the value. The plain policies would accept
    // both and read directly.
    case kRecIDType:       return MakeField<YC_RecID_BufferedPolicy>(field);
    case kOIDType:         return MakeField<YC_OID_BufferedPolicy>(field);
    // The one kind built by a function of its own. It gets no type code, but its result still goes
    // through `Init` like the others.
    case kObjectPtrType:   return ObjectPtrField_CreateInstance(field.id, field.connection);
    case kEnumType:        return MakeField<YC_Enum_BufferedPolicy>(field);
    case kWideEnumType:    return MakeField<YC_Enum_BufferedPolicy>(field);
    case kMoneyType:       return MakeField<YC_Money_BufferedPolicy>(field);
    case kVariantType:     return MakeField<YC_Variant_BufferedPolicy, I_FldVariant>(field);
    case kArrayType:       return MakeField<YC_Array_BufferedPolicy, I_FldArray>(field);
    default:               return nullptr;
    }
    // NOLINTEND(bugprone-branch-clone)
    // clang-format on
}

} // namespace

// The result is null for an unknown type, so callers must test it. `table` becomes the field's
// owner; with a null one, `Init` makes the value without consulting a database.
smart_ptr<I_Buffered_Field> Field_CreateInstance(bool isLocalOnly, unsigned long long id, I_Table* table,
                                                 smart_ptr<I_Connection> const& connection, unsigned int type,
                                                 String const& typeName) {
    FieldPtr field = MakeFieldOfKind({id, connection, type});
    // `Init` sets the owner and the type name before it renews the value, since the recipe is
    // completed from both. Until then the field has only the value made from its bare type code.
    if (field)
        field->Init(table, isLocalOnly, typeName);
    return field;
}

} // namespace zem
