// Variant and Array fields.

#include "fields/binary_field.h"
#include "fields/field_kinds.h"

#include <yshared/field_faces.h>

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>      kVariantCompressed    {0xD0185443};
constexpr Command<void(Bool)>  kPutVariantCompressed {0x15F0B95C};
constexpr Command<Bool()>      kArrayCompressed      {0x5F78E2A0};
constexpr Command<void(Bool)>  kPutArrayCompressed   {0x1E7889BE};
constexpr Command<ULong()>     kDimSize              {0xD9C6F0E7};
constexpr Command<void(ULong)> kPutDimSize           {0x5E28B128};
constexpr Command<ULong()>     kItemsType            {0x3DFD15AB};
constexpr Command<void(ULong)> kPutItemsType         {0xB4A9E6C1};
// clang-format on

class YC_Variant_BufferedPolicy : public YC_Binary_BufferedPolicy, public I_FldVariant {
public:
    using YC_Binary_BufferedPolicy::YC_Binary_BufferedPolicy;

    bool get_Compressed() const override { return CallUnlessLocal(kVariantCompressed); }
    void put_Compressed(bool isCompressed) override { CallUnlessLocal(kPutVariantCompressed, isCompressed); }
};

// Item type and dimension size live in two places: in the members, as last described, and in the
// value's `I_ValueArray` face. The members are needed because the base may replace the value
// object, using a recipe that is built without these two numbers.
class YC_Array_BufferedPolicy : public YC_Binary_BufferedPolicy, public I_FldArray {
public:
    using YC_Binary_BufferedPolicy::YC_Binary_BufferedPolicy;

    // Both numbers are stored before `RenewValue` runs, because it copies them from the members
    // into the value. The other way round, the value would get the previous ones.
    void PutArrayItemsInfo(unsigned int itemsType, unsigned int dimSize) override {
        mItemsType = itemsType;
        mDimSize = dimSize;
        RenewValue();
    }

    bool get_Compressed() const override { return CallUnlessLocal(kArrayCompressed); }
    void put_Compressed(bool isCompressed) override { CallUnlessLocal(kPutArrayCompressed, isCompressed); }

    unsigned int get_DimSize() const override { return get_IsLocalOnly() ? Mirror().get_DimSize() : Call(kDimSize); }

    // Does nothing on a local field. Otherwise the value follows the command, but `mDimSize` does
    // not: if 10 was described and 20 is set here, the mirror holds 20 until the next `RenewValue`
    // writes 10 again.
    void put_DimSize(unsigned int size) override {
        if (get_IsLocalOnly())
            return;
        Call(kPutDimSize, size);
        Mirror().put_DimSize(size);
    }

    unsigned int get_ItemsType() const override {
        return get_IsLocalOnly() ? Mirror().get_ItemsType() : Call(kItemsType);
    }

    void put_ItemsType(unsigned int type) override {
        if (get_IsLocalOnly())
            return;
        Call(kPutItemsType, type);
        Mirror().put_ItemsType(type);
    }

private:
    // The base returns early when the recipe is unchanged, so the numbers are written on every
    // run. They come after the base call, so that they reach the new object if it made one.
    void RenewValue() override {
        YC_Binary_BufferedPolicy::RenewValue();
        Mirror().put_ItemsType(mItemsType);
        Mirror().put_DimSize(mDimSize);
    }

    // Looked up on each use, because `RenewValue` may have replaced the object.
    I_ValueArray& Mirror() const { return *FaceOfValue<I_ValueArray>(); }

    // As last described, whatever the setters have made of them since.
    unsigned int mItemsType = 0;
    unsigned int mDimSize = 0;
};

} // namespace

FieldPtr MakeVariantField(NewField const& field) { return MakeField<YC_Variant_BufferedPolicy, I_FldVariant>(field); }
FieldPtr MakeArrayField(NewField const& field) { return MakeField<YC_Array_BufferedPolicy, I_FldArray>(field); }

} // namespace zem
