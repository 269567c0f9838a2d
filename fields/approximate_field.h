/*
 * Keeps the precision and scale of a floating-point column in step with its current value object.
 * The first class makes the requests and reaches the value through `Mirror`, which the template
 * implements on top of a fixed-width column.
 */
#pragma once

#include "fields/fixed_width.h"

#include <yshared/field_faces.h>

namespace zem {

/// The precision and scale of a Float or Double field, which its value object mirrors.
class YC_Gen_FldApproximate : public I_FldApproximate, public virtual YC_Connectable_Imp {
public:
    unsigned short get_Precision() const override;
    void put_Precision(unsigned short precision) override;
    unsigned short get_Scale() const override;
    void put_Scale(unsigned short scale) override;

private:
    virtual I_ValueApproximate& Mirror() const = 0;
};

template <class Cell, void (I_Value::*kPut)(Cell), Cell (I_Value::*kGet)() const>
class ApproximatePolicy : public FixedWidthPolicy<Cell, kPut, kGet>, public YC_Gen_FldApproximate {
public:
    using FixedWidthPolicy<Cell, kPut, kGet>::FixedWidthPolicy;

private:
    // The base goes first, because `Mirror` looks up the face of whatever value stands at that
    // moment. Unless the field is local-only, each getter here costs a request.
    void RenewValue() override {
        FixedWidthPolicy<Cell, kPut, kGet>::RenewValue();
        Mirror().put_Precision(get_Precision());
        Mirror().put_Scale(get_Scale());
    }

    I_ValueApproximate& Mirror() const override { return *this->template FaceOfValue<I_ValueApproximate>(); }
};

using YC_Float_BufferedPolicy = ApproximatePolicy<float, &I_Value::put_Float, &I_Value::get_Float>;
using YC_Double_BufferedPolicy = ApproximatePolicy<double, &I_Value::put_Double, &I_Value::get_Double>;

} // namespace zem
