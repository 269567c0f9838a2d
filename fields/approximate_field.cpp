#include "fields/field_kinds.h"
#include "fields/fixed_width.h"

#include <yshared/field_faces.h>

namespace zem {
namespace {

// clang-format off
constexpr Command<UShort()>     kPrecision    {0xA6085363};
constexpr Command<void(UShort)> kPutPrecision {0xFB63DC05};
constexpr Command<UShort()>     kScale        {0xCD55861E};
constexpr Command<void(UShort)> kPutScale     {0xE3A9CD30};
// clang-format on

template <class Policy>
class ApproximatePolicy : public Policy, public I_FldApproximate {
public:
    using Policy::Policy;

    unsigned short get_Precision() const override {
        return this->get_IsLocalOnly() ? Mirror().get_Precision() : this->Call(kPrecision);
    }

    void put_Precision(unsigned short precision) override {
        if (this->get_IsLocalOnly())
            return;
        this->Call(kPutPrecision, precision);
        Mirror().put_Precision(precision);
    }

    unsigned short get_Scale() const override {
        return this->get_IsLocalOnly() ? Mirror().get_Scale() : this->Call(kScale);
    }

    void put_Scale(unsigned short scale) override {
        if (this->get_IsLocalOnly())
            return;
        this->Call(kPutScale, scale);
        Mirror().put_Scale(scale);
    }

private:
    void RenewValue() override {
        Policy::RenewValue();
        Mirror().put_Precision(get_Precision());
        Mirror().put_Scale(get_Scale());
    }

    I_ValueApproximate& Mirror() const { return *this->template FaceOfValue<I_ValueApproximate>(); }
};

} // namespace

FieldPtr MakeFloatField(NewField const& field) {
    return MakeField<ApproximatePolicy<YC_Float_BufferedPolicy>, I_FldApproximate>(field);
}

FieldPtr MakeDoubleField(NewField const& field) {
    return MakeField<ApproximatePolicy<YC_Double_BufferedPolicy>, I_FldApproximate>(field);
}

} // namespace zem
