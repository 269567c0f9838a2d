#pragma once

#include <yshared/value.h>

namespace zem::ysql {

/// The rows that a SQLite statement selected. Rows count from 1 and columns from 0. A client-side cursor holds them
/// all; a server-side one asks the server for every move and every value.
///
/// A cursor ends when its statement selects again, closes it, is closed or is destroyed. It still describes its
/// columns then, but a client-side one throws `xSqliteError` from every move and value.
class YSHARED_API I_SqliteCursor : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqliteCursor;

    virtual unsigned int get_ColumnCount() const = 0;

    /// Each lives as long as the cursor, and is empty for a column that does not exist.
    virtual String const& get_ColumnName(unsigned int column) const = 0;
    virtual String const& get_ColumnType(unsigned int column) const = 0;
    virtual String const& get_ColumnDeclType(unsigned int column) const = 0;
    virtual String const& get_ColumnTableName(unsigned int column) const = 0;

    /// Asks the server, even on a client-side cursor.
    virtual String get_ColumnOriginName(unsigned int column) const = 0;

    virtual unsigned int get_RecordCount() const = 0;

    /// 0 before the first move.
    virtual unsigned int get_CurrentRecord() const = 0;
    virtual bool put_CurrentRecord(unsigned int row) = 0;

    /// Null once the cursor has ended.
    virtual smart_ptr<I_SqliteStatement> get_SqliteStatement() const = 0;

    /// A move to a row that does not exist answers false and stays where it was. From no row, the next is the first.
    virtual bool FirstRecord() = 0;
    virtual bool LastRecord() = 0;
    virtual bool NextRecord() = 0;
    virtual bool PrevRecord() = 0;

    /// A client-side cursor answers the value that it holds, not a copy.
    virtual smart_ptr<I_Value> get_Value(unsigned int column) const = 0;
};

} // namespace zem::ysql
