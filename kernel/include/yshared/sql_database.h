#pragma once

#include <yshared/database.h>
#include <yshared/results.h>
#include <yshared/sql_statement.h>

namespace zem::ysql {

/// SQL on one database of the server; `yclient::CreateSqlDatabase` makes it. Threads may share it.
///
/// It lists the cursors and statements that were made through it, without keeping them alive. Closing or destroying
/// it detaches them: a cursor goes on working without a database, and a statement can no longer be run.
class YSHARED_API I_SqlDatabase : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqlDatabase;

    virtual smart_ptr<I_SqlStatement> CreateStatement(String const& query) = 0;

    /// Tells the server, and takes the statement out of this database's list whatever the reply. From the database
    /// that made it, the statement can no longer run; another database that lists it only lets go of it. A statement's
    /// last release does this itself with the database that made it. Throws `std::bad_cast` for an object that this
    /// library did not make.
    virtual void RemoveStatement(I_SqlStatement& statement) = 0;

    /// Counts from 1, and is null past the end. No reference is added, so the pointer is good only while somebody
    /// holds the statement.
    virtual I_SqlStatement* get_Statement(unsigned int position) const = 0;
    virtual unsigned int get_StatementCount() const = 0;

    /// Null when the query gives no cursor.
    virtual smart_ptr<I_Cursor> SqlSelect(String const& query, ECursorLocation location = ECursorLocation::kClientSide,
                                          ELockType lockType = ELockType::kDefault,
                                          ECursorDirection direction = ECursorDirection::kDefault,
                                          smart_ptr<ValueArray> bindings = nullptr) = 0;

    /// Run the query once, or once for each row, and answer the server's count.
    virtual unsigned int SqlExecute(String const& query, smart_ptr<ValueArray> bindings = nullptr) = 0;
    virtual unsigned int SqlExecute(String const& query, smart_ptr<ValueRows> rows) = 0;

    /// For a query whose kind of answer is not known beforehand. The flags are the server's.
    virtual smart_ptr<QueryResult> SqlQuery(String const& query,
                                            ECursorLocation location = ECursorLocation::kClientSide,
                                            ELockType lockType = ELockType::kDefault,
                                            ECursorDirection direction = ECursorDirection::kDefault,
                                            smart_ptr<ValueArray> bindings = nullptr) = 0;
    virtual smart_ptr<QueryResult> SqlQueryEx(String const& query, unsigned short flags,
                                              ECursorLocation location = ECursorLocation::kClientSide,
                                              ELockType lockType = ELockType::kDefault,
                                              ECursorDirection direction = ECursorDirection::kDefault,
                                              smart_ptr<ValueArray> bindings = nullptr) = 0;

    /// `SqlQueryEx` with a local file, which is uploaded for the query to read.
    virtual smart_ptr<QueryResult>
    SqlQueryEx2(String const& query, unsigned short flags, ECursorLocation location = ECursorLocation::kClientSide,
                ELockType lockType = ELockType::kDefault, ECursorDirection direction = ECursorDirection::kDefault,
                smart_ptr<ValueArray> bindings = nullptr, smart_ptr<I_Location> file = nullptr) = 0;

    /// `get_Cursor` is like `get_Statement`.
    virtual unsigned int get_CursorCount() const = 0;
    virtual I_Cursor* get_Cursor(unsigned int position) const = 0;

    /// Detaches a listed cursor. Nothing is sent.
    virtual void RemoveCursor(I_Cursor& cursor) = 0;

    /// Downloads a dump of two files; the server gives the options and the flag their meaning. Without a second
    /// location this is the database's `Dump`, and they are not used.
    virtual void DumpEx(smart_ptr<I_Location> first, smart_ptr<I_Location> second, unsigned int options = 0,
                        bool flag = false, char const* encoding = nullptr) = 0;

    /// Uploads the two files of a dump; `third` travels as a path only. Without a second location this is the
    /// database's `LoadDump`.
    virtual smart_ptr<DumpResult> LoadDumpEx(unsigned short kind, smart_ptr<I_Location> first,
                                             smart_ptr<I_Location> second, smart_ptr<I_Location> third,
                                             char const* encoding = nullptr) = 0;

    /// The same object as a database: its location, opening and closing, and its tables.
    virtual smart_ptr<I_Database> get_BaseDatabase() = 0;
};

} // namespace zem::ysql
