#pragma once

// The makers of the field kinds, one for each final class. Each stands beside its class, and `Field_CreateInstance`
// chooses among them.

#include "core/proxy.h"
#include "fields/field.h"

namespace zem {

/// Completes a policy with the faces that every field has, and with the kind's own.
template <class Policy, class... MoreFaces>
class YC_YField final : public Proxy<Faces<I_Field, I_Encryptable, MoreFaces...>, Policy> {
public:
    using Proxy<Faces<I_Field, I_Encryptable, MoreFaces...>, Policy>::Proxy;
};

struct NewField {
    unsigned long long id;
    smart_ptr<I_Connection> const& connection;
    unsigned int type;
};

using FieldPtr = smart_ptr<I_Buffered_Field>;

/// A registered field that still needs its `Init`.
template <class Policy, class... MoreFaces>
FieldPtr MakeField(NewField const& field) {
    return MakeProxy<YC_YField<Policy, MoreFaces...>>(field.id, field.connection, field.type);
}

FieldPtr MakeFloatField(NewField const& field);
FieldPtr MakeDoubleField(NewField const& field);
FieldPtr MakeStringField(NewField const& field);
FieldPtr MakeTextField(NewField const& field);
FieldPtr MakeBinaryField(NewField const& field);
FieldPtr MakeVariantField(NewField const& field);
FieldPtr MakeArrayField(NewField const& field);
FieldPtr MakeBlobField(NewField const& field);
FieldPtr MakePictureField(NewField const& field);

} // namespace zem
