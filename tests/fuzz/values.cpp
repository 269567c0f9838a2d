/*
 * Reads values in the ways an application would, and supplies valid payloads to read. ShowValue
 * and ShowAll call each other, so arrays and compounds are read down to their innermost items.
 * Sized and Item build the nested payloads among the samples.
 */
#include "tests/fuzz/values.h"

#include <yshared/array.h>

namespace fuzz {
namespace {

using namespace peer;

Params Sized(Params const& bytes) { return U32(bytes.narrow.size()) + bytes; }

Params Item(std::uint8_t type, std::uint8_t form, Params const& content) {
    return U8(type) + U8(form) + Sized(content);
}

void ShowAll(zem::ValueArray const& values) {
    for (auto const& value : values)
        ShowValue(value.get());
}

} // namespace

void ShowValue(zem::I_Value const* value) {
    if (!value)
        return;
    std::string const bytes(value->begin(), value->end());
    // Too small for texts such as the 21 characters of the date sample, so the case of a short
    // buffer is reached too.
    char shortText[8];
    value->get_String(shortText, sizeof shortText);
    value->get_String(3).c_str();
    value->get_TypeString();
    if (auto const array = zem::interface_cast<zem::I_ValueArray const>(value)) {
        auto const items = array->get_Items();
        ShowAll(*items);
    }
    if (auto const compound = zem::interface_cast<zem::I_ValueCompound const>(value)) {
        auto const members = compound->get_Values();
        ShowAll(*members);
    }
}

std::vector<Sample> Samples() {
    // The items differ in type, and one is empty. The length 4 is given outright because the text
    // holds zero bytes, at the first of which a plain literal would end.
    Params const items = Item(8, 1, I32(-7)) + Item(19, 0, {}) + Item(20, 2, Raw({"h\0i\0", 4})) +
                         Item(18, 1, I64(86'400'001)) + Item(22, 1, Raw("raw")) + Item(2, 1, U8(1));
    // clang-format off
    return {
        {2, Flag(true)}, {3, U8(200)}, {4, I16(-2)}, {5, U16(2)}, {6, I32(-3)}, {7, U32(3)}, {8, I32(-4)}, {9, U32(4)},
        {10, I64(-5)}, {11, U64(5)}, {12, F32(1.5)}, {13, F64(-2.25)}, {37, F64(9.99)},
        {16, I32(11356)}, {17, U32(61001)}, {18, I64(-86401)},
        {28, U32(1)}, {29, I64(9)}, {30, U32(2)}, {33, U16(1)}, {34, U16(2)},
        {19, Str("2001-02-03 04:05:06.7")}, {20, Str16(u"-1.5e3")}, {24, Str("a text that is too long for its cell")},
        {21, Sized(Raw("12"))}, {22, Sized(Raw("04:05"))}, {23, Sized(Raw("bytes"))}, {25, Sized(Raw("picture"))},
        {38, Sized(Item(13, 1, F64(0.5)))}, {39, Sized(items)},
    };
    // clang-format on
}

} // namespace fuzz
