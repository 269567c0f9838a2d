#include "fields/field_kinds.h"
#include "fields/fixed_width.h"

namespace zem {
namespace {

FieldPtr MakeFieldOfKind(NewField const& field) {
    // clang-format off
    switch (field.type) {
    case kBooleanType:     return MakeField<YC_Bool_BufferedPolicy>(field);
    case kByteType:        return MakeField<YC_Byte_BufferedPolicy>(field);
    case kShortType:       return MakeField<YC_Short_BufferedPolicy>(field);
    case kUShortType:
    case kEnumType:
    case kWideEnumType:    return MakeField<YC_UShort_BufferedPolicy>(field);
    case kMediumType:
    case kLongType:
    case kDateType:        return MakeField<YC_Long_BufferedPolicy>(field);
    case kUMediumType:
    case kULongType:
    case kTimeType:        return MakeField<YC_ULong_BufferedPolicy>(field);
    case kLLongType:
    case kDateTimeType:    return MakeField<YC_LLong_BufferedPolicy>(field);
    case kULLongType:      return MakeField<YC_ULLong_BufferedPolicy>(field);
    case kMoneyType:       return MakeField<YC_Double_BufferedPolicy>(field);
    case kRecIDType:       return MakeField<RecordKeyPolicy<YC_ULong_BufferedPolicy>>(field);
    case kOIDType:         return MakeField<RecordKeyPolicy<YC_LLong_BufferedPolicy>>(field);
    case kFloatType:       return MakeFloatField(field);
    case kDoubleType:      return MakeDoubleField(field);
    case kStringType:
    case kVarCharType:     return MakeStringField(field);
    case kTextType:        return MakeTextField(field);
    case kFixedBinaryType:
    case kVarBinaryType:   return MakeBinaryField(field);
    case kVariantType:     return MakeVariantField(field);
    case kArrayType:       return MakeArrayField(field);
    case kBlobType:        return MakeBlobField(field);
    case kPictureType:     return MakePictureField(field);
    case kObjectPtrType:   return ObjectPtrField_CreateInstance(field.id, field.connection);
    default:               return nullptr;
    }
    // clang-format on
}

} // namespace

smart_ptr<I_Buffered_Field> Field_CreateInstance(bool isLocalOnly, unsigned long long id, I_Table* table,
                                                 smart_ptr<I_Connection> const& connection, unsigned int type,
                                                 String const& typeName) {
    FieldPtr field = MakeFieldOfKind({id, connection, type});
    if (field)
        field->Init(table, isLocalOnly, typeName);
    return field;
}

} // namespace zem
