#include "fields/field.h"

#include "core/kinds.h"

#include <yshared/table.h>

namespace zem {
namespace {

// clang-format off
constexpr Command<void(Text)>  kPutName         {0xE78FDB79};
constexpr Command<void(Bool)>  kPutNullable     {0xD5BB8F78};
constexpr Command<Bool()>      kIndexed         {0x0D6DE928};
constexpr Command<void(Bool)>  kPutIndexed      {0x2E133584};
constexpr Command<Bool()>      kUnique          {0xCBA7C3B1};
constexpr Command<void(Bool)>  kPutUnique       {0x6E4B2102};
constexpr Command<Bool(ULong)> kPutMaxLength    {0x715777EA};
constexpr Command<Value()>     kDefaultValue    {0x7B3AAFA7};
constexpr Command<void(Value)> kPutDefaultValue {0x064A9A20};
// clang-format on

} // namespace

void YC_Field_imp::Init(I_Table* owner, bool isLocalOnly, String const& typeName) {
    mOwner = owner;
    put_IsLocalOnly(isLocalOnly);
    mTypeName = typeName;
    RenewValue();
}

void YC_Field_imp::AttachTo(I_Table* owner) {
    // An edit from before was not meant for the new owner's current record, and must not be written into it.
    if (mOwner.exchange(owner) != owner)
        mIsDirty = mIsBlanked = false;
}

void YC_Field_imp::DetachFrom(I_Table const* owner) noexcept {
    auto* expected = const_cast<I_Table*>(owner);
    mOwner.compare_exchange_strong(expected, nullptr);
}

smart_ptr<I_Table> YC_Field_imp::get_Table() const { return mOwner.load(); }

void YC_Field_imp::put_Name(String const& name) {
    if (get_IsLocalOnly())
        return;
    Call(kPutName, name);
    RenameField(mName, name, mOwner.load());
}

void YC_Field_imp::put_Nullable(bool isNullable) {
    if (get_IsLocalOnly())
        return;
    Call(kPutNullable, isNullable);
    if (AskNullable() == isNullable)
        PutIsNullable(isNullable);
}

void YC_Field_imp::put_Indexed(bool isIndexed) {
    if (get_IsLocalOnly())
        return;
    Call(kPutIndexed, isIndexed);
    mIsIndexed = Call(kIndexed);
}

void YC_Field_imp::put_Unique(bool isUnique) {
    if (get_IsLocalOnly())
        return;
    Call(kPutUnique, isUnique);
    mIsUnique = Call(kUnique);
}

bool YC_Field_imp::put_MaxLength(unsigned int length) {
    bool const isAccepted = CallUnlessLocal(kPutMaxLength, length);
    if (isAccepted)
        PutMaxLength(length);
    return isAccepted;
}

void YC_Field_imp::put_DefaultValue(smart_ptr<I_Value const> value) {
    if (get_IsLocalOnly())
        return;
    Call(kPutDefaultValue, value);
    mDefaultValue = CallForValue(GetRoute(), mRecipe.format, kDefaultValue); // Dates as the field's own values.
}

void YC_Field_imp::PutIsNullable(bool isNullable) {
    if (isNullable == mIsNullable)
        return;
    SetNullable(isNullable);
    RenewValue();
}

void YC_Field_imp::PutMaxLength(unsigned int length) {
    if (std::exchange(mMaxLength, length) != length)
        RenewValue();
}

void YC_Field_imp::SetNullable(bool isNullable) {
    mIsNullable = isNullable;
    SetRecordCount(mCount);
}

void YC_Field_imp::SetRecordCount(unsigned int count) {
    mNullBits = mIsNullable ? make_smart<BitSet>(count) : nullptr;
    mHasHadNull = false;
    mCount = count;
}

void YC_Field_imp::SetNullBit(bool isNull) {
    if (!mNullBits || !IsInColumn())
        return;
    mNullBits->Set(mPosition + 1, isNull);
    mHasHadNull = true;
}

void YC_Field_imp::RenewValue() {
    ValueRecipe recipe{mRecipe.type, mIsNullable, Connection().get_IsSingleByte(), mMaxLength};
    if (I_Table* const owner = mOwner)
        recipe.ConsultDatabase(*owner, mTypeName);
    if (recipe == mRecipe)
        return;

    smart_ptr<I_Value> value = recipe.Make();
    if (get_IsAllocated() || mIsDirty) // Until then the old value has held nothing, and the new one starts null.
        value->Assign(mValue);
    mValue = std::move(value);
    mRecipe = std::move(recipe);
}

smart_ptr<I_Value> YC_Field_imp::get_Value(EValueAccess) {
    put_IsDirty(true);
    return mValue;
}

void YC_Field_imp::put_Value(smart_ptr<I_Value const> value) {
    mValue->Assign(std::move(value));
    put_IsDirty(true);
}

void YC_Field_imp::put_IsNull(bool isNull, EValueAccess access) {
    if (!get_IsLocalOnly())
        get_Value(access)->put_IsNull(isNull);
    put_IsNull_internal(isNull);
}

void YC_Field_imp::SetBlank(EValueAccess access) {
    if (!get_IsLocalOnly()) {
        if (mDefaultValue) {
            put_Value(mDefaultValue);
            StoreValue();
        } else if (mDefaultExpression.isEmpty()) {
            put_IsNull(true, access);
        } else {
            put_IsDirty(false); // The server computes the default of a field that is not sent.
        }
    }
    mIsBlanked = true;
}

// An absent value takes one byte of a reply and repeats the value before it. Its cell shares that value's content, so
// that a small reply cannot have a long text copied into every record. This road reads each cell through the value,
// which makes a value that cannot be null empty for a null.
// The road of `GetData`: each cell through the current value, which makes itself empty for a null when it cannot be
// null.
struct YC_Field_imp::ThroughValue {
    static constexpr unsigned int kLeastContent = 0;

    static void Content(YC_Field_imp& field, PacketRcv& reply) {
        field.CurrentValue().From(&reply, true); // Like every setter, this makes the value not null.
        field.StoreValue();
    }
    static void Null(YC_Field_imp& field) {
        field.CurrentValue().put_IsNull(true);
        field.StoreValue();
    }
    static void Empty(YC_Field_imp& field) { Null(field); }
    static void Next(YC_Field_imp&) {}
};

void YC_Field_imp::GetData(PacketRcv& reply, bool advance) {
    ReadCellByRule<ThroughValue>(*this, reply);
    if (advance)
        MoveNext();
}

void YC_Field_imp::SkipData(PacketRcv& reply) const {
    smart_ptr<I_Value> const scratch = mValue->Clone(false);
    GetValueParam_Simple(reply, *scratch);
}

void YC_Field_imp::PutData(I_PacketSnd& request) { PutValueParam_Simple(request, mValue); }

} // namespace zem
