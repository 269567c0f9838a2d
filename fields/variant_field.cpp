/*
 * Forwards the compressed flag's getter and setter through CallUnlessLocal, each with a command
 * whose signature fixes its argument and answer types.
 */
#include "fields/variant_field.h"

#include "core/kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>     kCompressed    {0xD0185443};
constexpr Command<void(Bool)> kPutCompressed {0x15F0B95C};
// clang-format on

} // namespace

bool YC_Gen_FldVariant::get_Compressed() const { return CallUnlessLocal(kCompressed); }
void YC_Gen_FldVariant::put_Compressed(bool isCompressed) { CallUnlessLocal(kPutCompressed, isCompressed); }

} // namespace zem
