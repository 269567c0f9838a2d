#pragma once

#include "fields/remote_field.h"
#include "fields/value_recipe.h"
#include "objects/encryptable.h"
#include "objects/field_names.h"

#include <yshared/bit_set.h>

#include <atomic>

namespace zem {

/// All of a field that does not depend on its cells: the description, the current value with its states, the position
/// and the null bits.
class YC_Field_imp : public YC_Gen_Field, public YC_Gen_Encryptable {
public:
    explicit YC_Field_imp(unsigned int type) : mRecipe{type}, mValue(mRecipe.Make()) {}

    void Init(I_Table* owner, bool isLocalOnly, String const& typeName) override;
    void AttachTo(I_Table* owner) override;
    void DetachFrom(I_Table const* owner) noexcept override;
    smart_ptr<I_Table> get_Table() const override;

    bool IsOfType(unsigned int type) const override { return type == mRecipe.type; }
    unsigned int get_Type() const override { return mValue->get_Type(); }
    String get_TypeString(char const* encoding) const override { return mValue->get_TypeString(encoding); }
    unsigned int get_MaxLength() const override { return mValue->get_Allocated(); }
    String const& get_Name() const override { return mName; }
    unsigned short get_ID() const override { return mID; }
    unsigned long long get_Size() const override { return mSize; }
    bool get_Nullable() const override { return mIsNullable; }
    bool get_Indexed() const override { return mIsIndexed; }
    bool get_Unique() const override { return mIsUnique; }
    bool get_IsMethod() const override { return mIsMethod; }
    smart_ptr<I_Value> get_DefaultValue() const override { return mDefaultValue; }
    String const& get_DefaultExpression() const override { return mDefaultExpression; }
    unsigned short get_OriginalFieldID() const override { return mOriginalFieldID; }
    int get_OriginalTableID() const override { return mOriginalTableID; }

    void put_Name(String const& name) override;
    void put_Nullable(bool isNullable) override;
    void put_Indexed(bool isIndexed) override;
    void put_Unique(bool isUnique) override;
    bool put_MaxLength(unsigned int length) override;
    void put_DefaultValue(smart_ptr<I_Value const> value) override;

    void PutName(String const& name) override { RenameField(mName, name, mOwner.load()); }
    void PutIsNullable(bool isNullable) override;
    void PutMaxLength(unsigned int length) override;
    void PutIsMethod(bool isMethod) override { mIsMethod = isMethod; }
    void PutIsIndexed(bool isIndexed) override { mIsIndexed = isIndexed; }
    void PutIsUnique(bool isUnique) override { mIsUnique = isUnique; }
    void PutID(unsigned short id) override { mID = id; }
    void PutSize(unsigned long long size) override { mSize = size; }
    void PutIsIndexByWords(bool) override {}
    void PutDefaultValue(smart_ptr<I_Value> value) override { mDefaultValue = std::move(value); }
    void PutDefaultExpr(String const& expression) override { mDefaultExpression = expression; }
    void PutOriginalFieldID(unsigned short id) override { mOriginalFieldID = id; }
    void PutOriginalTableID(int id) override { mOriginalTableID = id; }
    void PutArrayItemsInfo(unsigned int, unsigned int) override { RenewValue(); }
    void FollowDatabaseFormat() override {
        if (mRecipe.FollowsDateFormat())
            RenewValue();
    }

    /// Runs for every cell that an application reads, so it skips the null check: `mValue` is never null. The
    /// result holds the pointer before its reference is added, which saves keeping it across the call.
    smart_ptr<I_Value const> get_Value() const override {
        auto result = smart_ptr<I_Value const>::adopt(mValue.get());
        result.get()->AddRef();
        return result;
    }
    smart_ptr<I_Value> get_Value(EValueAccess access) override;
    void put_Value(smart_ptr<I_Value const> value) override;
    bool get_IsNull() const override { return IsRecordNull(); }
    void put_IsNull(bool isNull, EValueAccess access) override;
    bool get_IsDirty() const override { return mIsDirty; }
    void put_IsDirty(bool isDirty) override { mIsDirty = isDirty; }
    bool get_IsBlanked() const override { return mIsMethod || mIsDirty || mIsBlanked; }
    void put_IsBlanked(bool isBlanked) override { mIsBlanked = isBlanked; }
    void SetBlank(EValueAccess access) override;

    void GetData(PacketRcv& reply, bool advance) override;
    CellReader BeginCells(PacketRcv&, unsigned int) override { return &ReadByValue; }
    CellLoader get_CellLoader() const override { return &LoadByValue; }
    void SkipData(PacketRcv& reply) const override;
    void PutData(I_PacketSnd& request) override;

    unsigned int get_RecID() const final { return mPosition; }
    void MoveFirst() final { mPosition = 0; }
    void MoveLast() final { mPosition = mCount - 1; }
    void MoveNext() final { ++mPosition; }
    void MovePrev() final { --mPosition; }
    void MoveTo(unsigned int position) final { mPosition = position; }

protected:
    /// Brings the value object in line with the description, after `Init` and after each structure setter that bears
    /// on it. The application may hold the object, so it is replaced only when it must be, and keeps its content.
    virtual void RenewValue();

    bool HasOwner() const { return mOwner != nullptr; }
    I_Value& CurrentValue() const { return *mValue.get(); } // Never null; unchecked, as it runs for every cell.

    /// A face that every value of the kind has. The pointer is good until the next `RenewValue`.
    template <class Face>
    Face* FaceOfValue() const {
        return interface_cast<Face>(mValue).get();
    }

    /// Does what `StoreValue` does, when the current value is that of the record before.
    virtual void RepeatCell() = 0;

    /// The roads of a kind that has no direct one: through the current value.
    static void ReadByValue(I_Buffered_Field& field, PacketRcv& reply) { field.GetData(reply, true); }
    static void LoadByValue(I_Buffered_Field& field, unsigned int position) {
        field.MoveTo(position);
        field.LoadValue();
    }

    /// Both clear the null bits. After a change of the flag, call `RenewValue`.
    void SetNullable(bool isNullable);
    void SetRecordCount(unsigned int count);

    bool IsInColumn() const { return mPosition < mCount; }
    unsigned int CellCount() const { return mCount; }
    bool IsRecordNull() const { return IsRecordNullAt(mPosition); }
    bool IsRecordNullAt(unsigned int position) const { return mHasHadNull && mNullBits.get()->Test(position + 1); }

    /// What a cell of a record means, on either road. An absent one repeats the cell before, and at record 0 stores the
    /// value as it stands; a null sets the bit (`Road::Null`), or empties a value that cannot be null (`Road::Empty`);
    /// content clears the bit (`Road::Content`, which reads it). The road says how content is read and stored, and
    /// ends each cell with `Road::Next`.
    ///
    /// A road with `kLeastContent` bytes of content at least reads the most common cell, there and not null, straight
    /// from memory and without a frame: `Road::ContentAt(field, content, left)` answers how many of the `left` bytes
    /// from `content` it took, or 0 to leave the cell to `Road::Content`; `Road::NextAfterContentAt` then clears the
    /// bit and ends the cell.
    template <class Road, class Field>
    [[gnu::always_inline]] static void ReadCellByRule(Field& field, PacketRcv& reply) {
        if constexpr (Road::kLeastContent != 0) {
            unsigned char const* const flags = reply.PeekNext();
            unsigned int const left = reply.get_BytesLeftInStep();
            if (left >= 2 + Road::kLeastContent && flags[0] != 0 && flags[1] == 0) [[likely]] {
                if (unsigned int const size = Road::ContentAt(field, flags + 2, left - 2)) [[likely]] {
                    reply.BorrowBinaryParam(2 + size);
                    return Road::NextAfterContentAt(field);
                }
            }
        }
        ReadCellByRuleSlowly<Road>(field, reply);
    }

    /// Clears the null bit of a record that has it, and leaves the blanked flag alone. Apart, so that whoever calls it
    /// needs no frame for the common record without one.
    [[gnu::noinline]] void ClearRecordNullAt(unsigned int position) { mNullBits.get()->Clear(position + 1); }

    /// Notes the current record's null state, which also ends the field's being blanked.
    void put_IsNull_internal(bool isNull) {
        if (isNull || mHasHadNull)
            SetNullBit(isNull);
        mIsBlanked = false;
    }

private:
    struct ThroughValue;

    template <class Road, class Field>
    [[gnu::noinline]] static void ReadCellByRuleSlowly(Field& field, PacketRcv& reply) {
        YC_Field_imp& self = field;
        if (!reply.GetNumber<bool>()) {
            if (self.mPosition == 0)
                self.StoreValue();
            else
                self.RepeatCell();
        } else if (!reply.GetNumber<bool>()) {
            Road::Content(field, reply);
        } else if (self.CurrentValue().get_IsNullable()) {
            Road::Null(field);
        } else {
            Road::Empty(field);
        }
        Road::Next(field);
    }

    void SetNullBit(bool isNull);

    ValueRecipe mRecipe;
    smart_ptr<I_Value> mValue; // Never null.
    smart_ptr<BitSet> mNullBits;
    unsigned int mPosition = 0;
    unsigned int mCount = 0;
    bool mHasHadNull = false; // Most columns never do, and their cells then skip the bits.
    bool mIsDirty = false;
    bool mIsBlanked = false;

    // Atomic, because a new table may take the field over while the old one dies on another thread.
    std::atomic<I_Table*> mOwner = nullptr;

    String mName;
    String mTypeName;
    String mDefaultExpression;
    smart_ptr<I_Value> mDefaultValue;
    unsigned long long mSize = 0;
    unsigned int mMaxLength = 0;
    int mOriginalTableID = 0;
    unsigned short mOriginalFieldID = 0;
    unsigned short mID = 0;
    bool mIsNullable = false;
    bool mIsMethod = false;
    bool mIsIndexed = false;
    bool mIsUnique = false;
};

} // namespace zem
