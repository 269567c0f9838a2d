#pragma once

#include <yshared/enums.h>
#include <yshared/sqlite_cursor.h>

#include <optional>

namespace zem::ysql {

/// What `I_SqliteStatement::SqlQuery` answers. Each part is there only when the server sent it.
class YSHARED_API SqliteQueryResult final : public SharedObject {
public:
    smart_ptr<I_SqliteCursor> get_Cursor() const { return mCursor; }
    void put_Cursor(smart_ptr<I_SqliteCursor> cursor) { mCursor = std::move(cursor); }

    std::optional<long long> get_LastInsertedRowID() const noexcept { return mLastInsertedRowID; }
    void put_LastInsertedRowID(long long rowID) noexcept { mLastInsertedRowID = rowID; }

    std::optional<long long> get_AffectedRecords() const noexcept { return mAffectedRecords; }
    void put_AffectedRecords(long long count) noexcept { mAffectedRecords = count; }

private:
    smart_ptr<I_SqliteCursor> mCursor;
    std::optional<long long> mLastInsertedRowID;
    std::optional<long long> mAffectedRecords;
};

/// A statement of a SQLite database on the server. It has at most one open cursor, so it serves one thread at a time.
class YSHARED_API I_SqliteStatement : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_SqliteStatement;

    virtual int get_CurrentStatus(int status) const = 0;
    virtual String get_OriginalQuery() const = 0;
    virtual String get_Query() const = 0;

    /// Null once the application has let go of the database.
    virtual smart_ptr<I_SqliteDatabase> get_SqliteDatabase() const = 0;

    virtual String get_UnusedQuery() const = 0;

    virtual void Prepare() = 0;
    virtual bool PrepareAndExecuteOneCommand() = 0;
    virtual void PrepareAndExecuteAllCommands() = 0;

    virtual void SqlBind(smart_ptr<ValueArray> values) = 0;
    virtual void SqlMultiRowBind(smart_ptr<ValueRows> rows) = 0;

    virtual long long SqlExecute() = 0;

    /// Ends the open cursor, even when the server rejects the select.
    virtual smart_ptr<I_SqliteCursor> SqlSelect(ECursorLocation location = ECursorLocation::kClientSide) = 0;

    virtual String SqlSelectAsJSON() = 0;

    /// Ends the open cursor only when the result brings a new one.
    virtual smart_ptr<SqliteQueryResult> SqlQuery(ECursorLocation location = ECursorLocation::kClientSide) = 0;

    /// Ends the open cursor, whichever cursor the server was told to close.
    virtual void CloseCursor(smart_ptr<I_SqliteCursor> cursor) = 0;
};

} // namespace zem::ysql
