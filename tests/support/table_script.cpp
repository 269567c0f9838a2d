/*
 * Builds the parameter lists that describe a table and that fetches and edits carry. Structure
 * writes a header and then, for each field, a remote id followed by that field's Description,
 * handing its protocol number down so that all fields share one layout. The remaining functions
 * take no protocol number and join ready-made cells in wire order.
 */
#include "tests/support/table_script.h"

namespace peer {

Params FieldScript::Description(std::uint16_t protocol) const {
    Params params = Str(name) + U32(type) + Flag(nullable) + U32(maxLength) + Flag(method) + Flag(indexed) +
                    Flag(unique) + U16(id) + U64(size) + Flag(indexByWords);
    if (protocol >= 867)
        params += typeName ? Flag(true) + Str(*typeName) : Flag(false);
    // These checks follow the order of the parts on the wire, not of the protocol numbers, so
    // sorting them would change the layout.
    if (protocol >= 881)
        params += arrayItems ? Flag(true) + U32(arrayItems->first) + U32(arrayItems->second) : Flag(false);
    params += defaultValue.value_or(Flag(false));
    if (protocol >= 869)
        params += Str(defaultExpression);
    if (protocol >= 880)
        params += originalFieldID != 0 ? U16(originalFieldID) + I32(originalTableID) : U16(0);
    return params;
}

Params TableScript::Structure(std::uint16_t protocol) const {
    Params params = U16(static_cast<std::uint16_t>(fields.size())) + U16(hasSystemFields ? 2 : 0) + U32(recordCount);
    if (hasSystemFields) {
        FieldScript const recID{.name = "RecID", .type = 28, .id = 0xFFFE, .nullable = false, .method = true};
        FieldScript const oid{.name = "OID", .type = 29, .id = 0xFFFF, .nullable = false, .method = true};
        params += ID(fieldIDBase - 1) + recID.Description(protocol) + ID(fieldIDBase) + oid.Description(protocol);
    }
    std::uint16_t index = 0;
    // A copy, so that filling in an id leaves the script unchanged. Fields with their own id still
    // count: after one with id 7, the next gets 2.
    for (FieldScript field : fields) {
        ++index;
        if (field.id == 0)
            field.id = index;
        params += ID(field.remoteID != 0 ? field.remoteID : fieldIDBase + index) + field.Description(protocol);
    }
    return params;
}

Params Fetch(char direction, std::uint32_t position) {
    return I8(static_cast<std::int8_t>(direction)) + U32(position) + U32(1);
}

Params Fetched(Params const& cells) { return Flag(true) + U32(1) + cells; }

Params Fetched(std::uint32_t recID, Params const& cells) {
    // The LL makes the sum 64 bits wide, so a large RecID cannot wrap.
    return Fetched(Cell(U32(recID)) + Cell(I64(recID + 1000LL)) + cells);
}

Params NothingFetched() { return Flag(false); }

Params DirtyFields(std::initializer_list<std::pair<std::uint16_t, Params>> cells) {
    Params params = U16(static_cast<std::uint16_t>(cells.size()));
    for (auto const& [index, cell] : cells)
        params += U16(index) + cell;
    return params;
}

Params ModifiedFields(std::initializer_list<std::pair<std::uint32_t, Params>> cells) {
    Params params;
    for (auto const& [position, cell] : cells)
        params += U32(position) + cell;
    // No count precedes the pairs, unlike in DirtyFields; this value follows the last one, even
    // when there are none.
    return params + U32(0xF7F7F7F7);
}

} // namespace peer
