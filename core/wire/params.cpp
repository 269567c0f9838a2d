/*
 * Writes and reads the composite parameters other than values and ranges, each as a fixed sequence
 * of simple ones. The sequence carries no field names, so a writer and its reader must keep the
 * same order and widths. Writers open a `StOneParam` first, so that all they put falls within its
 * scope. Most readers gather into a local object and hand it over at the end, so a reply that
 * breaks off midway leaves the caller's object alone. Lists share `GetItems`, and the two result
 * kinds share `GetResult`.
 */
#include "core/wire/params.h"

#include "core/connectable.h"

#include <yshared/connectable.h>

#include <functional>

namespace zem {
namespace {

String GetString(I_PacketRcv& packet) {
    String text;
    packet.get_StringParam(text);
    return text;
}

// Reads a count and then that many items. The least size of an item lets `get_CountParam` hold the
// count against the reply before the array is made for it: 1000 strings need at least 4000 bytes
// with a four-byte `int`. The array starts empty, and its own count ends the loop.
template <class Item, class ReadItem>
smart_ptr<Array<Item>> GetItems(I_PacketRcv& packet, unsigned int leastItemSize, ReadItem readItem) {
    unsigned int const count = packet.get_CountParam(leastItemSize);
    auto items = make_smart<Array<Item>>(count);
    while (items->get_Count() != count)
        items->AddItem(readItem(packet));
    return items;
}

smart_ptr<StringArray> GetStrings(I_PacketRcv& packet) { return GetItems<String>(packet, kLeastStringSize, GetString); }

ysql::SqliteEvent GetSqliteEvent(I_PacketRcv& packet) {
    // The braces matter: a braced list is evaluated from left to right, so the number is read
    // before the two texts. The arguments of an ordinary call have no such order.
    return {packet.get_ULongParam(), GetString(packet), GetString(packet)};
}

// The two kinds of result differ only in the numbers between the flags and the messages.
template <class Result, class ReadNumbers>
void GetResult(I_PacketRcv& packet, smart_ptr<Result>& result, ReadNumbers readNumbers) {
    if (!packet.get_BoolParam())
        return;
    // The reply's flags decide which lists are read, even when the caller's result was made with
    // others. With only `kHasOutputs` set, the numbers are followed directly by the outputs.
    unsigned short const flags = packet.get_UShortParam();
    if (!result)
        result = make_smart<Result>(flags);
    // The callers' lambdas write through `result`, which they hold by reference, so it must exist
    // by now.
    readNumbers();
    if (flags & Result::kHasWarnings)
        result->put_Warnings(GetStrings(packet));
    if (flags & Result::kHasOutputs)
        result->put_Outputs(GetStrings(packet));
}

template <class Set>
smart_ptr<Set> GetSet(I_PacketRcv& packet) {
    auto set = make_smart<Set>();
    set->From(&packet, true);
    return set;
}

void PutProperty(I_PacketSnd& packet, I_Property const& property) {
    // The name goes as UTF-8 through the `char` overload, with an explicit size, so a zero inside
    // would not cut it short.
    std::string const name = property.get_Name().toUTF8();
    packet.put_StringParam(name.data(), static_cast<int>(name.size()));
    packet.put_ULongParam(static_cast<unsigned int>(property.get_Type()));
    if (property.get_Type() != PROPERTY_TYPE::kObject)
        return property.To(&packet, true);
    // An object travels as its remote ID alone. Zero stands for no object, and also for one that
    // is not an `I_Connectable`.
    auto const connectable = interface_cast<I_Connectable>(property.get_Object());
    packet.put_RemoteIDParam(connectable ? connectable->get_RemoteID() : 0);
}

smart_ptr<I_Property> GetProperty(I_PacketRcv& packet) {
    String name;
    packet.get_CharStrParam(name);
    // The type must be known before the value can be read, since the property made for it does the
    // reading. A type for which none is made ends the whole reply.
    smart_ptr<I_Property> property = CreateProperty(PROPERTY_TYPE{packet.get_ULongParam()}, name);
    if (!property)
        ThrowMalformedReply();
    // The ID is read although it is dropped; otherwise the next property would begin in the middle
    // of this one.
    if (property->get_Type() == PROPERTY_TYPE::kObject)
        packet.get_RemoteIDParam(); // The reply does not say what kind of object this is, so no proxy can be made.
    else
        property->From(&packet, true);
    return property;
}

} // namespace

void PutArrayOfStrings(I_PacketSnd& packet, smart_ptr<StringPtrArray const> const& strings) {
    StOneParam const oneParam(packet);
    packet.put_ULongParam(Required(strings, "strings").get_Count());
    for (String const* text : *strings)
        packet.put_StringParam(text ? *text : String::sEmpty());
}

void GetArrayOfStringsObj(I_PacketRcv& packet, smart_ptr<StringArray>& strings) { strings = GetStrings(packet); }

void PutEncryptionKey(I_PacketSnd& packet, smart_ptr<EncryptionKey const> const& key) {
    StOneParam const oneParam(packet);
    // A null key and an empty one look the same on the wire: a zero length and nothing after it. A
    // 16-byte key takes 20 bytes, since `put_BinaryParam` adds no length of its own.
    unsigned int const length = key ? key->get_Length() : 0;
    packet.put_ULongParam(length);
    if (length != 0)
        packet.put_BinaryParam(key->get_Data(), length);
}

void PutSortOrder(I_PacketSnd& packet, smart_ptr<SortOrder const> const& order) {
    StOneParam const oneParam(packet);
    packet.put_ULongParam(Required(order, "order").get_Count());
    for (SortItem const& item : *order) {
        // A field is named by its remote ID, whose width follows the packet. Two items take 4 + 2
        // * (4 + 4) = 20 bytes in a 32-bit packet and 28 in a 64-bit one.
        packet.put_RemoteIDParam(RemoteIDOf(item.field.get()));
        packet.put_ULongParam(item.options);
    }
}

void PutKeyStructure(I_PacketSnd& packet, smart_ptr<KeyStructure const> const& structure) {
    StOneParam const oneParam(packet);
    packet.put_ULongParam(structure ? structure->get_Count() : 0);
    if (structure)
        for (unsigned int const item : *structure)
            packet.put_ULongParam(item);
}

void GetKeyStructure(I_PacketRcv& packet, smart_ptr<KeyStructure>& structure) {
    auto read = GetItems<unsigned int>(packet, sizeof(unsigned int), std::mem_fn(&I_PacketRcv::get_ULongParam));
    // `PutKeyStructure` writes null and empty alike as zero, so a zero count is taken as "none"
    // here.
    if (!read->get_IsEmpty())
        structure = std::move(read);
}

// There is no flag for presence and no count, so `GetDTFormat` has to mirror these eight puts
// exactly, in order and in width.
void PutDTFormat(I_PacketSnd& packet, DTFormat const& format) {
    StOneParam const oneParam(packet);
    packet.put_UCharParam2(format.dateSep);
    packet.put_UCharParam2(format.timeSep);
    packet.put_ShortParam(static_cast<short>(format.dateFormat));
    packet.put_UShortParam(static_cast<unsigned short>(format.firstReserved));
    packet.put_UShortParam(format.centuryBound);
    packet.put_LongParam(format.lastReserved);
    packet.put_ULongParam(format.century1);
    packet.put_ULongParam(format.century2);
}

void GetDTFormat(I_PacketRcv& packet, DTFormat& format) {
    // Read into a copy first, so that the caller's format changes as a whole or not at all.
    DTFormat read;
    read.dateSep = packet.get_UCharParam2();
    read.timeSep = packet.get_UCharParam2();
    read.dateFormat = EDateFormat{packet.get_ShortParam()};
    read.firstReserved = packet.get_UShortParam();
    read.centuryBound = packet.get_UShortParam();
    read.lastReserved = packet.get_LongParam();
    read.century1 = packet.get_ULongParam();
    read.century2 = packet.get_ULongParam();
    format = read;
}

void GetImportResult(I_PacketRcv& packet, smart_ptr<ImportResult>& result) {
    GetResult(packet, result, [&] { result->put_AsULong(packet.get_ULongParam()); });
}

void GetDumpResult(I_PacketRcv& packet, smart_ptr<DumpResult>& result) {
    GetResult(packet, result, [&] {
        result->put_SuccessfulCount(packet.get_ULongParam());
        result->put_FailedCount(packet.get_ULongParam());
    });
}

void GetArrayOfSqliteEvents(I_PacketRcv& packet, smart_ptr<ysql::SqliteEventArray>& events) {
    // The least event is a number and two empty texts, 4 + 2 * 4 = 12 bytes, so 100 events need at
    // least 1200.
    auto read =
        GetItems<ysql::SqliteEvent>(packet, sizeof(unsigned int) + std::size_t{2} * kLeastStringSize, GetSqliteEvent);
    if (!read->get_IsEmpty())
        events = std::move(read);
}

void PutRowSet(I_PacketSnd& packet, smart_ptr<I_RowSet const> const& rows) {
    StOneParam const oneParam(packet);
    packet.put_BoolParam(rows != nullptr);
    if (rows)
        rows->To(&packet, true);
}

void GetRowSet(I_PacketRcv& packet, smart_ptr<I_RowSet>& rows) {
    // A set that is present replaces the caller's with a new one; it is not read into the old one.
    if (packet.get_BoolParam())
        rows = GetSet<RowSet>(packet);
}

void GetArraySet(I_PacketRcv& packet, smart_ptr<ArraySet>& rows) {
    // Cleared before anything is read, so the result is also null when reading fails.
    rows = nullptr;
    if (!packet.get_BoolParam())
        return;
    packet.get_ULongParam(); // Not needed: the set has a count of its own.
    rows = GetSet<ArraySet>(packet);
}

void PutProperties(I_PacketSnd& packet, smart_ptr<I_PropertyContainer const> const& properties) {
    StOneParam const oneParam(packet);
    unsigned int const count = properties ? properties->get_Count() : 0;
    packet.put_ULongParam(count);
    // Positions start at 1. With null properties the count is 0, so the loop never touches the
    // pointer.
    for (unsigned int position = 1; position <= count; ++position)
        PutProperty(packet, Required(properties->get_Property(position), "property"));
}

void GetProperties(I_PacketRcv& packet, smart_ptr<I_PropertyContainer>& properties) {
    auto read = make_smart<PropertyContainer>();
    // The least property is an empty name and a type; the value's size depends on the type and is
    // left out. The count is read once, as the loop starts.
    for (unsigned int left = packet.get_CountParam(kLeastStringSize + sizeof(PROPERTY_TYPE)); left != 0; --left)
        read->Add(GetProperty(packet));
    properties = std::move(read);
}

} // namespace zem
