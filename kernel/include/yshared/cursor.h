#pragma once

#include <yshared/row_set.h>
#include <yshared/table.h>

namespace zem::ysql {

/// The result of a select, which is read and edited like a table. It starts on its first record, and serves one
/// thread at a time. It does not keep its database alive, and goes on working after the database is closed.
///
/// A client-side cursor holds the whole result and never asks the server. It refuses edits with `xCursorError`, and
/// whatever would need a server object has a constant answer: it is read-only and temporary, has no name, id, links
/// or original tables, says of no record that it exists, sorts to null, and ignores the setters and the maintenance.
///
/// A server-side cursor fetches its records as it moves. `interface_cast<I_Table>` gives null for it, although the
/// pointer converts as usual.
class YSHARED_API I_Cursor : public virtual I_Table {
public:
    static constexpr unsigned int kInterfaceID = kIID_Cursor;

    virtual bool get_IsReadOnly() const = 0;
    virtual bool CanInsert() const = 0;
    virtual bool CanUpdate() const = 0;
    virtual bool CanDelete() const = 0;

    /// The tables that the select read. The index is the server's.
    virtual unsigned int get_OriginalTablesCount() const = 0;
    virtual String get_OriginalTableName(unsigned int index) const = 0;

    /// Always 0: failures are exceptions.
    virtual int get_Error() const = 0;

    /// A client-side cursor is its own table.
    virtual smart_ptr<I_Table> get_Table() = 0;
    virtual void put_Table(smart_ptr<I_Table> table) = 0;

    /// The text belongs to the cursor and lasts at least until the same thread asks again.
    virtual String const& get_Query() const = 0;

    /// These moves also count a row that starts before the first record and can pass the last, so that
    /// `while (cursor->NextRecord_ODBC())` visits every record. `get_BOF` and `get_EOF` speak of that row alone: the
    /// plain moves and `put_Position` leave them as they are.
    virtual bool FirstRecord_ODBC() = 0;
    virtual bool LastRecord_ODBC() = 0;
    virtual bool NextRecord_ODBC() = 0;
    virtual bool PrevRecord_ODBC() = 0;

    /// Answer the server's number. A client-side cursor sends nothing and answers 0.
    virtual int Prepare(String const& query) = 0;
    virtual int Execute() = 0;

    /// Positions count from 1. A server-side cursor answers the server's position, which does not follow the moves
    /// that the record cache serves; `get_RecID` always does.
    virtual unsigned int get_Position() const = 0;
    virtual bool put_Position(unsigned int position) = 0;

    /// Passed on to the server's cursor, whose machinery they belong to; a client-side cursor ignores them. An
    /// application has no use for them.
    virtual void put_OwnsTable(smart_ptr<I_Table> table) = 0;
    virtual void put_OwnsCursor(smart_ptr<I_Cursor> cursor) = 0;

    /// Takes the record at the server's position out of the cursor; see `get_Position`.
    virtual void DropRecord() = 0;

    /// The server gives the two numbers their meaning. The record count follows.
    virtual void ReduceSelection(unsigned int first, unsigned int second) = 0;

    virtual smart_ptr<ArraySet> ToArraySet() = 0;
};

} // namespace zem::ysql
