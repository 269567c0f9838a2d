/*
 * Declares the library's classes without defining them and gives short names to array types built
 * on them, so that a header can mention a type without including its definition, which also lets
 * headers that refer to each other avoid an include cycle. Code that calls a method, derives from
 * a type or takes its size still needs the defining header.
 */
#pragma once

// The names of the library's types, for headers that only mention them, and aliases for the long array types.

#include <yshared/array.h>
#include <yshared/string.h>

namespace zem {

class I_Collator;
class I_Compressor;
class I_Connectable;
class I_Connection;
class I_Converter;
class I_Database;
class I_Disk_Location;
class I_Encryptable;
class I_Field;
class I_File;
class I_IndexStyle;
class I_IStream;
class I_KeyValue;
class I_Link;
class I_Locale;
class I_Localizable;
class I_Location;
class I_NotificationCenter;
class I_OStream;
class I_PacketRcv;
class I_PacketSnd;
class I_Property;
class I_PropertyContainer;
class I_RowSet;
class I_Serializable;
class I_Table;
class I_Type;
class I_Type_Enumerated;
class I_Value;

class ArraySet;
class DumpResult;
class EncryptionKey;
class ImportResult;
class Notification;
class NotificationQueue;
class Range;
class SortOrder;
struct DTFormat;

using ValueArray = ArrayOfSmartPtrs<smart_ptr<I_Value>>;
using ValueRows = ArrayOfSmartPtrs<smart_ptr<ValueArray>>;
using RangeArray = ArrayOfSmartPtrs<smart_ptr<Range>>;
using FieldArray = ArrayOfSmartPtrs<smart_ptr<I_Field>>;
using IndexStyleArray = ArrayOfSmartPtrs<smart_ptr<I_IndexStyle>>;
using KeyValueArray = ArrayOfSmartPtrs<smart_ptr<I_KeyValue>>;
using LinkArray = ArrayOfSmartPtrs<smart_ptr<I_Link>>;
using TableArray = ArrayOfSmartPtrs<smart_ptr<I_Table>>;
using TypeArray = ArrayOfSmartPtrs<smart_ptr<I_Type>>;
using StringArray = ArrayOfClasses<String>;
using StringPtrArray = ArrayOfPtrs<String*>;
using KeyStructure = ArrayOfSimples<unsigned int>;

namespace ysql {

// These belong to the nested namespace: declaring one of them directly in `zem` would introduce a
// different, unrelated type.
class I_Cursor;
class I_Server;
class I_SqlConnection;
class I_SqlDatabase;
class I_SqliteBLOB;
class I_SqliteCursor;
class I_SqliteDatabase;
class I_SqliteStatement;
class I_SqlStatement;
class I_YProject;
class I_YReport;

class QueryResult;
// Must come before the alias below, which only names the array type and does not instantiate it,
// so the incomplete type is enough there.
struct SqliteEvent;

using SqliteEventArray = ArrayOfClasses<SqliteEvent>;

} // namespace ysql
} // namespace zem
