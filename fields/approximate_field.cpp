/*
 * Reads the precision and scale of a floating-point field from the server, or from its value
 * object when the field is local-only. The setters send a change to the server and then copy it to
 * the value object, so that the two agree.
 */
#include "fields/approximate_field.h"

#include "core/kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>     kPrecision    {0xA6085363};
constexpr Command<void(UShort)> kPutPrecision {0xFB63DC05};
constexpr Command<UShort()>     kScale        {0xCD55861E};
constexpr Command<void(UShort)> kPutScale     {0xE3A9CD30};
// clang-format on

} // namespace

unsigned short YC_Gen_FldApproximate::get_Precision() const {
    return get_IsLocalOnly() ? Mirror().get_Precision() : Call(kPrecision);
}

void YC_Gen_FldApproximate::put_Precision(unsigned short precision) {
    if (get_IsLocalOnly())
        return;
    // The request goes first: should it throw, the mirror keeps the old precision.
    Call(kPutPrecision, precision);
    Mirror().put_Precision(precision);
}

unsigned short YC_Gen_FldApproximate::get_Scale() const {
    return get_IsLocalOnly() ? Mirror().get_Scale() : Call(kScale);
}

void YC_Gen_FldApproximate::put_Scale(unsigned short scale) {
    if (get_IsLocalOnly())
        return;
    Call(kPutScale, scale);
    Mirror().put_Scale(scale);
}

} // namespace zem
