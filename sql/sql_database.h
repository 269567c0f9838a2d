#pragma once

#include "core/proxy.h"
#include "objects/database.h"
#include "sql/cursor_options.h"
#include "sql/dependents.h"

#include <yshared/sql_database.h>

namespace zem::ysql {

class YC_SqlDatabase final
    : public Proxy<Faces<I_SqlDatabase, I_Database, I_Localizable, I_Encryptable>, I_SqlDatabase, YC_Database_imp> {
public:
    /// One that the library made to read a reply has no holder but the cursors and results built through it.
    enum class EHolder { kApplication, kResults };

    /// Has the server make a database object. The caller registers the proxy.
    YC_SqlDatabase(smart_ptr<I_Connection> const& connection, EHolder holder);

    /// The connection's live SQL database with this id, or null.
    static smart_ptr<YC_SqlDatabase> Find(I_Connection const& connection, unsigned long long id);

    smart_ptr<I_SqlStatement> CreateStatement(String const& query) override;
    void RemoveStatement(I_SqlStatement& statement) override;
    I_SqlStatement* get_Statement(unsigned int position) const override { return mStatements->get_ItemAt(position); }
    unsigned int get_StatementCount() const override { return mStatements->get_Count(); }

    smart_ptr<I_Cursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                  ECursorDirection direction, smart_ptr<ValueArray> bindings) override;
    unsigned int SqlExecute(String const& query, smart_ptr<ValueArray> bindings) override;
    unsigned int SqlExecute(String const& query, smart_ptr<ValueRows> rows) override;
    smart_ptr<QueryResult> SqlQuery(String const& query, ECursorLocation location, ELockType lockType,
                                    ECursorDirection direction, smart_ptr<ValueArray> bindings) override;
    smart_ptr<QueryResult> SqlQueryEx(String const& query, unsigned short flags, ECursorLocation location,
                                      ELockType lockType, ECursorDirection direction,
                                      smart_ptr<ValueArray> bindings) override;
    smart_ptr<QueryResult> SqlQueryEx2(String const& query, unsigned short flags, ECursorLocation location,
                                       ELockType lockType, ECursorDirection direction, smart_ptr<ValueArray> bindings,
                                       smart_ptr<I_Location> file) override;

    unsigned int get_CursorCount() const override { return mCursors->get_Count(); }
    I_Cursor* get_Cursor(unsigned int position) const override { return mCursors->get_ItemAt(position); }
    void RemoveCursor(I_Cursor& cursor) override { mCursors->Remove(cursor); }

    void DumpEx(smart_ptr<I_Location> first, smart_ptr<I_Location> second, unsigned int options, bool flag,
                char const* encoding) override;
    smart_ptr<DumpResult> LoadDumpEx(unsigned short kind, smart_ptr<I_Location> first, smart_ptr<I_Location> second,
                                     smart_ptr<I_Location> third, char const* encoding) override;

    smart_ptr<I_Database> get_BaseDatabase() override { return this; }
    void Close() override;

    /// Turn a verified reply into objects. Call them with the exchange's lock still held; they give it up.
    smart_ptr<I_Cursor> ReceiveCursor(Exchange& call, CursorOptions const& options);
    smart_ptr<QueryResult> ReceiveQuery(Exchange& call, CursorOptions const& options);

    smart_ptr<Dependents<I_Cursor>> const& get_Cursors() const { return mCursors; }
    smart_ptr<Dependents<I_SqlStatement>> const& get_Statements() const { return mStatements; }

    /// The reference that a cursor or a result of this database is to hold; usually none.
    smart_ptr<I_SqlDatabase> ReferenceForResults() { return mHolder == EHolder::kResults ? this : nullptr; }

private:
    void Detach(I_SqlStatement& statement);
    void DetachAll();
    void OnLastRelease() noexcept override;

    EHolder const mHolder;
    smart_ptr<Dependents<I_Cursor>> const mCursors;
    smart_ptr<Dependents<I_SqlStatement>> const mStatements;
};

} // namespace zem::ysql
