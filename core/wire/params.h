#pragma once

// The composite parameters. Each counts as one parameter of its packet, however many it is made of. A writer throws
// `kErrorBadArgument` for an argument that has no form on the wire; a reader throws `kErrorMalformedReply`.
//
// Unless its comment says otherwise, a reader leaves its result as it was when the reply says "absent" or "none".

#include "core/wire/packet.h"

#include <yshared/date_time.h>
#include <yshared/encryption_key.h>
#include <yshared/property.h>
#include <yshared/range.h>
#include <yshared/results.h>
#include <yshared/row_set.h>
#include <yshared/sort_order.h>
#include <yshared/value.h>

namespace zem {

/// The bytes of an empty String parameter, for checking a count of them against a reply.
constexpr unsigned int kLeastStringSize = sizeof(int);

/// A value with its type. One that the caller already holds keeps its type and reads the payload as its own.
void PutValueParam(I_PacketSnd& packet, smart_ptr<I_Value const> const& value);
void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value);
void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value const>& value);

/// A new date, time, variant or array, and each such member of a compound, reads and writes text in the format: that
/// of the database that the caller belongs to. The forms without one use the default format.
void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value, DTFormat const& format);

/// A new value is an empty copy of the field's, whatever type the reply names.
void GetValueParam(I_PacketRcv& packet, smart_ptr<I_Value>& value, smart_ptr<I_Field> const& field);

/// A value whose type both sides know: a cell of a record.
void PutValueParam_Simple(I_PacketSnd& packet, smart_ptr<I_Value const> const& value);

/// Answers whether the value was present. It runs for every cell, so it takes the class whose readers are inline.
inline bool GetValueParam_Simple(PacketRcv& packet, I_Value& value) {
    if (!packet.get_BoolParam())
        return false;
    if (packet.get_BoolParam())
        value.put_IsNull(true);
    else
        value.From(&packet, true); // Like every setter, this makes the value not null.
    return true;
}

/// A null array travels as an empty one. A row without values is read as a null entry.
void PutArrayOfValues(I_PacketSnd& packet, smart_ptr<ValueArray const> const& values);
void GetArrayOfValues(I_PacketRcv& packet, smart_ptr<ValueArray>& values);
void GetArrayOfValues(I_PacketRcv& packet, smart_ptr<ValueArray>& values, DTFormat const& format);
void PutArrayOfValueArrays(I_PacketSnd& packet, smart_ptr<ValueRows const> const& rows);
void GetArrayOfValueArrays(I_PacketRcv& packet, smart_ptr<ValueRows>& rows);
void GetArrayOfValueArrays(I_PacketRcv& packet, smart_ptr<ValueRows>& rows, DTFormat const& format);

/// The range, the array and each of its ranges must not be null.
void PutRange(I_PacketSnd& packet, smart_ptr<Range const> const& range);
void PutArrayOfRanges(I_PacketSnd& packet, smart_ptr<RangeArray const> const& ranges);

/// The array must not be null; a null entry travels as the empty text.
void PutArrayOfStrings(I_PacketSnd& packet, smart_ptr<StringPtrArray const> const& strings);

/// Always makes a new array.
void GetArrayOfStringsObj(I_PacketRcv& packet, smart_ptr<StringArray>& strings);

void PutEncryptionKey(I_PacketSnd& packet, smart_ptr<EncryptionKey const> const& key);

/// The order must not be null, and its fields must be this library's.
void PutSortOrder(I_PacketSnd& packet, smart_ptr<SortOrder const> const& order);

void PutKeyStructure(I_PacketSnd& packet, smart_ptr<KeyStructure const> const& structure);
void GetKeyStructure(I_PacketRcv& packet, smart_ptr<KeyStructure>& structure);

void PutDTFormat(I_PacketSnd& packet, DTFormat const& format);
void GetDTFormat(I_PacketRcv& packet, DTFormat& format);

/// Fill the result that the caller holds, or else a new one.
void GetImportResult(I_PacketRcv& packet, smart_ptr<ImportResult>& result);
void GetDumpResult(I_PacketRcv& packet, smart_ptr<DumpResult>& result);

void GetArrayOfSqliteEvents(I_PacketRcv& packet, smart_ptr<ysql::SqliteEventArray>& events);

void PutRowSet(I_PacketSnd& packet, smart_ptr<I_RowSet const> const& rows);
void GetRowSet(I_PacketRcv& packet, smart_ptr<I_RowSet>& rows);

/// Clears the result when the set is absent.
void GetArraySet(I_PacketRcv& packet, smart_ptr<ArraySet>& rows);

void PutProperties(I_PacketSnd& packet, smart_ptr<I_PropertyContainer const> const& properties);

/// Always makes a new container.
void GetProperties(I_PacketRcv& packet, smart_ptr<I_PropertyContainer>& properties);

} // namespace zem
