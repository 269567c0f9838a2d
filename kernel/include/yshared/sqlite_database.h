#pragma once

#include <yshared/location.h>
#include <yshared/results.h>
#include <yshared/sqlite_blob.h>
#include <yshared/sqlite_statement.h>

namespace zem::ysql {

/// A SQLite database file on the server; `yclient::CreateSqliteDatabase` makes one. Any thread may use it.
///
/// It holds the statements and BLOBs that it made until they are closed. One that the application still holds after
/// that goes on sending its requests, and the server decides.
class YSHARED_API I_SqliteDatabase : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqliteDatabase;

    virtual long long get_AffectedRecords() const = 0;
    virtual int get_CurrentStatus(int status) const = 0;
    virtual int get_HighestStatus(int status) const = 0;
    virtual unsigned int get_ConnectionCount() const = 0;
    virtual unsigned int get_StatementCount() const = 0;
    virtual long long get_LastInsertedRowID() const = 0;

    virtual bool get_Exists() const = 0;
    virtual bool get_IsOpen() const = 0;
    virtual bool get_IsReadOnly() const = 0;
    virtual String get_Name() const = 0;

    virtual void put_EnableSharedCache(bool enable) = 0;
    virtual bool get_EnableSharedCache() const = 0;
    virtual void put_EnableSqliteEvents(bool enable) = 0;
    virtual bool get_EnableSqliteEvents() const = 0;

    virtual void Create() = 0;
    virtual void Open() = 0;

    /// Also ends the cursor of every statement.
    virtual void Close() = 0;

    virtual void ThrowOut() = 0;

    /// The location is a path on the server, and may be left out.
    virtual void Backup(smart_ptr<I_Location> location = nullptr) = 0;

    virtual smart_ptr<I_SqliteStatement> CreateStatement(String const& query) = 0;
    virtual void CloseStatement(smart_ptr<I_SqliteStatement> statement) = 0;
    /// The index is the server's. Answers the statement that this client already holds, or a new one that the database
    /// then holds as its own.
    virtual smart_ptr<I_SqliteStatement> get_Statement(unsigned int index) = 0;

    virtual void SqlExecute(String const& query) = 0;

    /// Null when the server sends no values.
    virtual smart_ptr<ValueArray> GetPragmaValues(smart_ptr<StringPtrArray> names) = 0;

    virtual smart_ptr<I_SqliteBLOB> OpenBLOB(String const& table, String const& column, long long rowID,
                                             bool forWriting = false) = 0;
    virtual void CloseBLOB(smart_ptr<I_SqliteBLOB> blob) = 0;

    /// Null when there are none.
    virtual smart_ptr<SqliteEventArray> GetLastSqliteEvents() = 0;
};

} // namespace zem::ysql
