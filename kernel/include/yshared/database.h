#pragma once

#include <yshared/date_time.h>
#include <yshared/enums.h>
#include <yshared/index_style.h>
#include <yshared/location.h>
#include <yshared/results.h>
#include <yshared/table.h>
#include <yshared/type.h>
#include <yshared/value_factory.h>

namespace zem {

// The server gives these their meaning.
enum class DbMode : short { kDefault = 0 };
enum class ETableKind : short { kDefault = 0 };

/// A database on the server. Any thread may call it. An operation asks the server unless its comment says otherwise,
/// and throws `xConnectionError` when the server refuses. Indexes, flags and options are the server's to interpret.
/// A getter that finds nothing answers null.
///
/// The database keeps alive every table, type, link, key value and index style that was obtained through it. The list
/// getters (`get_Tables` and its kin) send nothing and answer those alone, not all that the server has. A list
/// belongs to the database and shows later changes, other threads' too.
class YSHARED_API I_Database : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Database;

    /// Always 0: failures are exceptions.
    virtual unsigned int get_Error() const = 0;

    virtual unsigned short get_SchemaVersion() const = 0;
    virtual void put_SchemaVersion(unsigned short version) = 0;

    virtual unsigned int get_IndexCount() const = 0;
    virtual unsigned int get_IndexStyleCount() const = 0;
    virtual unsigned int get_KeyValueCount() const = 0;
    virtual unsigned int get_LinkCount() const = 0;
    virtual unsigned int get_TableCount() const = 0;
    virtual unsigned int get_TypeCount() const = 0;

    virtual unsigned short get_KeyDelimiter() const = 0;
    virtual void put_KeyDelimiter(unsigned short delimiter) = 0;

    virtual EDateFormat get_DateFormat() const = 0;
    virtual void put_DateFormat(EDateFormat format) = 0;
    virtual unsigned short get_DateSep() const = 0;
    virtual void put_DateSep(unsigned short separator) = 0;
    virtual unsigned short get_TimeSep() const = 0;
    virtual void put_TimeSep(unsigned short separator) = 0;
    virtual unsigned short get_CenturyBound() const = 0;
    virtual void put_CenturyBound(unsigned short bound) = 0;
    virtual unsigned int get_Century1() const = 0;
    virtual void put_Century1(unsigned int century) = 0;
    virtual unsigned int get_Century2() const = 0;
    virtual void put_Century2(unsigned int century) = 0;

    /// The six settings above as this client last sent or read them. Never null; sends nothing.
    virtual DTFormat const* get_DTFormat() const = 0;

    virtual bool get_BigEndian() const = 0;
    virtual void put_BigEndian(bool isBigEndian) = 0;
    virtual bool get_Exists() const = 0;

    /// True when this object opened or created the database and the connection still answers.
    virtual bool get_IsOpen() const = 0;

    virtual bool get_IsReadOnly() const = 0;
    virtual void put_IsReadOnly(bool isReadOnly) = 0;
    virtual bool get_IsRemote() const = 0;

    /// Where the database is on the server. Set it before `Open` or `Create`.
    virtual smart_ptr<I_Location> get_Location() const = 0;
    virtual void put_Location(smart_ptr<I_Location> location) = 0;

    virtual DbMode get_Mode() const = 0;
    virtual void put_Mode(DbMode mode) = 0;
    virtual String get_Name() const = 0;

    /// A client has no journal folder: the getter answers null and the setter does nothing.
    virtual smart_ptr<I_Location> get_RBJournalFolder() const = 0;
    virtual void put_RBJournalFolder(smart_ptr<I_Location> folder) = 0;

    virtual unsigned int get_SegmentSize() const = 0;
    virtual void put_SegmentSize(unsigned int size) = 0;
    virtual unsigned long long get_Size() const = 0;
    virtual bool get_Journaled() const = 0;
    virtual void put_Journaled(bool isJournaled) = 0;
    virtual bool get_IsMonitored() const = 0;
    virtual void put_IsMonitored(bool isMonitored) = 0;
    virtual bool CheckRollback() = 0;

    virtual void Create() = 0;
    virtual void Open() = 0;
    /// Sends nothing unless this object opened or created the database.
    virtual void Close() = 0;
    virtual void Flush() = 0;
    virtual void ThrowOut() = 0;

    virtual void CloneDB(smart_ptr<I_Database> target, bool flag) = 0;
    /// Writes the clone to a file on this machine.
    virtual void CloneDB(smart_ptr<I_Location> file, bool flag) = 0;

    virtual unsigned int GetNextIndStyleID(bool flag) = 0;
    virtual smart_ptr<I_IndexStyle> get_IndexStyle_ByIndex(unsigned int index) const = 0;
    virtual smart_ptr<I_IndexStyle> get_IndexStyle(unsigned int id) const = 0;
    virtual smart_ptr<I_IndexStyle> get_IndexStyle(String const& name) const = 0;
    virtual IndexStyleArray const* get_IndexStyles() const = 0;

    virtual smart_ptr<I_KeyValue> get_KeyValue(unsigned int index) const = 0;
    virtual smart_ptr<I_KeyValue> get_KeyValue(String const& name) const = 0;
    virtual smart_ptr<I_KeyValue> GetKeyValueByID(int id) const = 0;
    virtual KeyValueArray const* get_KeyValues() const = 0;

    virtual smart_ptr<I_Link> get_Link(unsigned int index) const = 0;
    virtual smart_ptr<I_Link> get_Link(String const& name) const = 0;
    virtual smart_ptr<I_Link> GetLinkByID(int id) const = 0;
    virtual LinkArray const* get_Links() const = 0;

    /// Asking for a table again answers the same object and reads its structure afresh, which counts as a use of it.
    virtual smart_ptr<I_Table> get_Table(unsigned int index) const = 0;
    virtual smart_ptr<I_Table> get_Table(String const& name) const = 0;
    virtual smart_ptr<I_Table> GetTableByID(int id) const = 0;
    virtual TableArray const* get_Tables() const = 0;

    virtual smart_ptr<I_Type> get_Type(unsigned int index) const = 0;
    virtual smart_ptr<I_Type> get_Type(String const& name) const = 0;
    /// Unlike the other getters, it adds nothing to the list.
    virtual smart_ptr<I_Type> GetTypeByID(int id) const = 0;
    virtual TypeArray const* get_Types() const = 0;

    // A drop takes its object off the list even when the server refuses it; only `DropType` waits for the answer.
    virtual smart_ptr<I_IndexStyle> CreateIndexStyle(String const& name, bool flag = false) = 0;
    virtual void DropIndexStyle(smart_ptr<I_IndexStyle> style) = 0;

    virtual smart_ptr<I_KeyValue> CreateKeyValue(String const& name, unsigned long long options = 0) = 0;
    virtual smart_ptr<I_KeyValue> CreateKeyValueWithKey(String const& name, smart_ptr<KeyStructure> key,
                                                        unsigned long long options = 0) = 0;
    virtual smart_ptr<I_KeyValue> CreateKeyValueWithKey(String const& name, String const& key,
                                                        unsigned long long options = 0) = 0;
    virtual void DropKeyValue(smart_ptr<I_KeyValue> keyValue) = 0;

    virtual smart_ptr<I_Link> CreateLink(String const& name, ELinkKind kind,
                                         smart_ptr<I_PropertyContainer const> properties, bool firstFlag = false,
                                         bool secondFlag = false) = 0;
    virtual void DropLink(smart_ptr<I_Link> link) = 0;

    virtual smart_ptr<I_Table> CreateTable(String const& name, ETableKind kind = ETableKind::kDefault,
                                           EStorageType storage = EStorageType::kDefault, unsigned int options = 0) = 0;
    virtual void DropTable(smart_ptr<I_Table> table) = 0;

    virtual smart_ptr<I_Type> CreateType(String const& name, TYPE_CATEGORY category) = 0;
    virtual void DropType(smart_ptr<I_Type> type) = 0;

    /// A new value with this database's date format, or null for an unknown type. Sends nothing.
    virtual smart_ptr<I_Value> CreateValue(unsigned int type, unsigned short attributes = internal::kNullable,
                                           unsigned int const* maxLength = nullptr) = 0;

    virtual void Compact() = 0;
    virtual void Defragment() = 0;

    /// Answers the server's verdict and writes nothing to the stream.
    virtual bool Diagnose(smart_ptr<I_OStream> stream, EVerboseLevel level = EVerboseLevel::kDefault) = 0;
    /// Also writes the report to a file on this machine, when one is given.
    virtual bool Diagnose(smart_ptr<I_Location> report = nullptr, EVerboseLevel level = EVerboseLevel::kDefault) = 0;

    virtual void Reindex() = 0;
    virtual void Repair() = 0;
    virtual void SetMacTypes(unsigned int first, unsigned int second, unsigned int third, unsigned int fourth) = 0;

    // `file` is on this machine, and one that cannot be moved throws `xOSFileError`. `target` is on the server.
    virtual void Dump(smart_ptr<I_Location> file, unsigned char option = 0, EDumpData data = EDumpData::kDefault,
                      bool flag = false, OS_Type system = OS_Type::kDefault, char const* encoding = nullptr) = 0;
    virtual void LoadDump(smart_ptr<I_Location> file, smart_ptr<I_Location> target, unsigned char option = 0,
                          char const* encoding = nullptr) = 0;
    /// Null when the server sent no result.
    virtual smart_ptr<DumpResult> LoadDump(unsigned short kind, smart_ptr<I_Location> file,
                                           smart_ptr<I_Location> target, unsigned char option = 0,
                                           char const* encoding = nullptr) = 0;

    virtual unsigned int get_LastInserted_RecID() const = 0;
};

} // namespace zem
