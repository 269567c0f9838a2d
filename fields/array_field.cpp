/*
 * Serves the settings of an array field: compression by request alone, the dimension size and the
 * items' type by request with a copy on the value object. A description of the items comes in
 * separately through `PutArrayItemsInfo`, which stores it and applies it by renewing the value.
 */
#include "fields/array_field.h"

#include "core/kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>      kCompressed    {0x5F78E2A0};
constexpr Command<void(Bool)>  kPutCompressed {0x1E7889BE};
constexpr Command<ULong()>     kDimSize       {0xD9C6F0E7};
constexpr Command<void(ULong)> kPutDimSize    {0x5E28B128};
constexpr Command<ULong()>     kItemsType     {0x3DFD15AB};
constexpr Command<void(ULong)> kPutItemsType  {0xB4A9E6C1};
// clang-format on

} // namespace

bool YC_Gen_FldArray::get_Compressed() const { return CallUnlessLocal(kCompressed); }
void YC_Gen_FldArray::put_Compressed(bool isCompressed) { CallUnlessLocal(kPutCompressed, isCompressed); }

unsigned int YC_Gen_FldArray::get_DimSize() const {
    return get_IsLocalOnly() ? Mirror().get_DimSize() : Call(kDimSize);
}

void YC_Gen_FldArray::put_DimSize(unsigned int size) {
    if (get_IsLocalOnly())
        return;
    Call(kPutDimSize, size);
    Mirror().put_DimSize(size);
}

unsigned int YC_Gen_FldArray::get_ItemsType() const {
    return get_IsLocalOnly() ? Mirror().get_ItemsType() : Call(kItemsType);
}

void YC_Gen_FldArray::put_ItemsType(unsigned int type) {
    if (get_IsLocalOnly())
        return;
    Call(kPutItemsType, type);
    Mirror().put_ItemsType(type);
}

void YC_Array_BufferedPolicy::PutArrayItemsInfo(unsigned int itemsType, unsigned int dimSize) {
    mItemsType = itemsType;
    mDimSize = dimSize;
    RenewValue();
}

void YC_Array_BufferedPolicy::RenewValue() {
    YC_VarBinary_BufferedPolicy::RenewValue();
    // The setters do not touch the stored description. With a stored size of 3, `put_DimSize(5)`
    // makes the mirror 5, and the next renewal makes it 3 again.
    Mirror().put_ItemsType(mItemsType);
    Mirror().put_DimSize(mDimSize);
}

} // namespace zem
