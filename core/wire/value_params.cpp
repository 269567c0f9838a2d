/*
 * Writes and reads typed values, alone, in arrays, in rows and as the ends of ranges. A compound
 * holds values itself, so `PutValue` and `PutValues` call each other, as do `GetValueParam_Alg`
 * and `GetValues`, and the level they pass along bounds the depth. The public functions start at
 * level 0 and differ mainly in what a new value is made from: the reply's type, a format or a
 * field. The members of a compound come before its own null flag and payload, in both directions.
 */
#include "core/wire/params.h"

#include "core/protocol.h"

#include <yshared/field.h>
#include <yshared/value_factory.h>

#include <algorithm>

namespace zem {
namespace {

// Reading and writing compounds recurses, so neither a server nor a compound that contains itself may set the depth.
constexpr unsigned int kMostCompoundLevels = 32;

// An absent value takes one byte of a reply but eight of an array, at every level. Beyond this many, an array grows
// only as its values really arrive.
constexpr unsigned int kMostReservedValues = 1024;

void PutValues(I_PacketSnd& packet, ValueArray const* values, unsigned int level);
smart_ptr<ValueArray> GetValues(I_PacketRcv& packet, DTFormat const* format, unsigned int level);

// The payload is left out for a null value, so a reader must look at the flag before it calls
// `From`.
void PutNullAndPayload(I_PacketSnd& packet, I_Value const& value) {
    packet.put_BoolParam(value.get_IsNull());
    if (!value.get_IsNull())
        value.To(&packet, true);
}

void PutValue(I_PacketSnd& packet, I_Value const* value, unsigned int level) {
    packet.put_BoolParam(value != nullptr);
    if (!value)
        return;
    packet.put_ULongParam(value->get_Type());
    packet.put_ULongParam(value->get_Length());
    packet.put_BoolParam(value->get_IsNullable());
    // The reader makes the same test on its packet's version. If the two disagreed, each later
    // number would be read from the wrong place.
    if (packet.get_Version() >= kProtocolWithCompareType)
        packet.put_UShortParam(static_cast<unsigned short>(value->get_CompareType()));
    if (value->get_Type() == kCompoundType) {
        // The outermost value is at level 0, so compounds may stand at levels 0 to 31. Members at
        // level 32 may be plain values, but not compounds.
        if (level == kMostCompoundLevels)
            ThrowBadArgument("The compound values are nested too deeply.");
        auto const compound = interface_cast<I_ValueCompound const>(value);
        PutValues(packet, Required(compound, "compound").get_Values().get(), level + 1);
    }
    PutNullAndPayload(packet, *value);
}

// The level is that of the entries, so a caller that descends into a compound adds the one. A null
// entry is written as an absent value and keeps its place.
void PutValues(I_PacketSnd& packet, ValueArray const* values, unsigned int level) {
    packet.put_ULongParam(values ? values->get_Count() : 0);
    if (values)
        for (auto const& value : *values)
            PutValue(packet, value.get(), level);
}

// The format is for a new value's dates and times, and for those of its members: null stands for the default one.
void GetValueParam_Alg(I_PacketRcv& packet, smart_ptr<I_Value>& result, I_Field const* field, DTFormat const* format,
                       unsigned int level) {
    if (!packet.get_BoolParam())
        return;
    unsigned int const type = packet.get_ULongParam();
    unsigned int const length = packet.get_ULongParam();
    unsigned short const attributes = packet.get_BoolParam() ? internal::kNullable : 0;
    auto const compareType = packet.get_Version() >= kProtocolWithCompareType ? COMPARE_TYPE{packet.get_UShortParam()}
                                                                              : COMPARE_TYPE::kDefault;

    // A value that the caller holds is the same object here and is filled in place. A field or the
    // reply's type is consulted only when there is none.
    smart_ptr<I_Value> value = result;
    if (!value)
        value =
            field ? field->get_Value()->Clone(false) : internal::CreateValue(type, attributes, &length, format, true);
    if (!value)
        ThrowMalformedReply();

    // The reply's type decides whether members follow, even if the value came from the caller or a
    // field. Such a value must then be a compound too, or the members would have nowhere to go.
    if (type == kCompoundType) {
        auto const compound = interface_cast<I_ValueCompound>(value);
        if (!compound || level == kMostCompoundLevels)
            ThrowMalformedReply();
        compound->put_Values(GetValues(packet, format, level + 1));
    }

    // Follows the members because `PutValue` writes it there: even a null compound sends its
    // members.
    bool const isNull = packet.get_BoolParam();
    value->put_IsNull(isNull);
    value->put_CompareType(compareType);
    if (!isNull)
        value->From(&packet, true);
    // A newly made value reaches the caller only here, once it has been read completely.
    result = std::move(value);
}

smart_ptr<ValueArray> GetValues(I_PacketRcv& packet, DTFormat const* format, unsigned int level) {
    unsigned int const count = packet.get_CountParam(sizeof(bool));
    // Null tells the callers that there were no values: they keep their old array, and a row
    // becomes a null entry.
    if (count == 0)
        return nullptr;
    // This is only the starting capacity. With a count of 5000 the array starts with room for 1024
    // and grows as the rest are read.
    auto values = make_smart<ValueArray>(std::min(count, kMostReservedValues));
    while (values->get_Count() != count) {
        // Starts out null each time, so every entry gets an object of its own, and an absent one
        // stays null.
        smart_ptr<I_Value> value;
        GetValueParam_Alg(packet, value, nullptr, format, level);
        values->AddItem(std::move(value));
    }
    return values;
}

void GetRows(I_PacketRcv& packet, smart_ptr<ValueRows>& rows, DTFormat const* format) {
    unsigned int const count = packet.get_CountParam(sizeof(unsigned int));
    if (count == 0)
        return;
    // Room for all rows is affordable here: each row takes at least the four bytes of its own
    // count, so with eight-byte pointers the array needs at most twice the reply's size.
    auto read = make_smart<ValueRows>(count);
    while (read->get_Count() != count)
        read->AddItem(GetValues(packet, format, 0));
    rows = std::move(read);
}

} // namespace

void PutValueParam(I_PacketSnd& packet, smart_ptr<I_Value const> const& value) {
    StOneParam const oneParam(packet);
    PutValue(packet, value.get(), 0);
}

void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value) {
    GetValueParam_Alg(packet, value, nullptr, nullptr, 0);
}

void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value, DTFormat const& format) {
    GetValueParam_Alg(packet, value, nullptr, &format, 0);
}

void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value const>& value) {
    // The shared reader needs a changeable value, so the object behind the caller's pointer to
    // const is itself filled. If the reply says "absent", the same pointer is put back.
    smart_ptr<I_Value> changeable = const_cast<I_Value*>(value.get());
    GetValueParam(packet, changeable);
    value = std::move(changeable);
}

void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value, smart_ptr<I_Field> const& field) {
    GetValueParam_Alg(packet, value, field.get(), nullptr, 0);
}

// Sends neither type nor length, only what `GetValueParam_Simple` reads: one flag for an absent
// value, two for a null one, and two with the payload for any other.
void PutValueParam_Simple(I_PacketSnd& packet, smart_ptr<I_Value const> const& value) {
    StOneParam const oneParam(packet);
    packet.put_BoolParam(value != nullptr);
    if (value)
        PutNullAndPayload(packet, *value);
}

void PutArrayOfValues(I_PacketSnd& packet, smart_ptr<ValueArray const> const& values) {
    StOneParam const oneParam(packet);
    PutValues(packet, values.get(), 0);
}

void GetArrayOfValues(I_PacketRcv& packet, smart_ptr<ValueArray>& values) {
    if (smart_ptr<ValueArray> read = GetValues(packet, nullptr, 0))
        values = std::move(read);
}

void GetArrayOfValues(I_PacketRcv& packet, smart_ptr<ValueArray>& values, DTFormat const& format) {
    if (smart_ptr<ValueArray> read = GetValues(packet, &format, 0))
        values = std::move(read);
}

void PutArrayOfValueArrays(I_PacketSnd& packet, smart_ptr<ValueRows const> const& rows) {
    StOneParam const oneParam(packet);
    packet.put_ULongParam(rows ? rows->get_Count() : 0);
    if (rows)
        for (auto const& row : *rows)
            PutValues(packet, row.get(), 0);
}

void GetArrayOfValueArrays(I_PacketRcv& packet, smart_ptr<ValueRows>& rows) { GetRows(packet, rows, nullptr); }

void GetArrayOfValueArrays(I_PacketRcv& packet, smart_ptr<ValueRows>& rows, DTFormat const& format) {
    GetRows(packet, rows, &format);
}

void PutRange(I_PacketSnd& packet, smart_ptr<Range const> const& range) {
    StOneParam const oneParam(packet);
    packet.put_BoolParam(Required(range, "range").get_IncludeLeft());
    // Opens a `StOneParam` within this function's own, and `PutArrayOfRanges` adds a third around
    // both. A null end is written as an absent value.
    PutValueParam(packet, range->get_Left());
    PutValueParam(packet, range->get_Right());
    packet.put_BoolParam(range->get_IncludeRight());
}

void PutArrayOfRanges(I_PacketSnd& packet, smart_ptr<RangeArray const> const& ranges) {
    StOneParam const oneParam(packet);
    packet.put_ULongParam(Required(ranges, "ranges").get_Count());
    // A null range is noticed only when its turn comes, after the earlier ones have gone into the
    // packet.
    for (auto const& range : *ranges)
        PutRange(packet, range);
}

} // namespace zem
