#pragma once

#include "core/connectable.h"

#include <yshared/sqlite_statement.h>

#include <vector>

namespace zem::ysql {

class YC_SqliteStatement;

/// What both kinds of SQLite cursor share: the description of the columns, and the statement that made them.
class YC_SqliteCursor_imp : public I_SqliteCursor, public YC_Connectable_Imp {
public:
    unsigned int get_ColumnCount() const override;
    String const& get_ColumnName(unsigned int column) const override { return ColumnAt(column).name; }
    String const& get_ColumnType(unsigned int column) const override { return ColumnAt(column).type; }
    String const& get_ColumnDeclType(unsigned int column) const override { return ColumnAt(column).declaredType; }
    String const& get_ColumnTableName(unsigned int column) const override { return ColumnAt(column).tableName; }
    String get_ColumnOriginName(unsigned int column) const override;
    smart_ptr<I_SqliteStatement> get_SqliteStatement() const override;

    /// Reads what follows the cursor's id in the reply to a select.
    virtual void HandleResultSet(I_PacketRcv& reply);

    /// The statement ends the cursor, which leaves the registry: the server may give its id to the next one.
    void Invalidate();

protected:
    explicit YC_SqliteCursor_imp(YC_SqliteStatement* statement) : mStatement(statement) {}

    /// Throws once the cursor has ended. The statement lives for as long as the caller holds the connection's lock.
    I_SqliteStatement const& CheckIsValid() const;

private:
    struct Column {
        String name;
        String tableName;
        String type;
        String declaredType;
    };

    /// Takes the connection's lock, as the moves do, so that a cursor's operations are all in one order.
    Column const& ColumnAt(unsigned int column) const;

    std::vector<Column> mColumns;
    YC_SqliteStatement* mStatement; // Not counted, as the statement holds the cursor. Under the connection's lock.
};

/// Makes the kind of cursor that the location asks for from the rest of the reply, and registers it.
smart_ptr<I_SqliteCursor> SqliteCursor_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                                      YC_SqliteStatement* statement, ECursorLocation location,
                                                      I_PacketRcv& reply);

} // namespace zem::ysql
