/*
 * Implements both kinds of SQLite cursor. The server kind sends a request for each move and each
 * value; the client kind reads the rows out of the reply once and then moves among them locally.
 * Both take their column descriptions from the reply and hold a bare pointer to their statement,
 * which Invalidate clears. The connection's lock guards that pointer, and the client kind checks
 * it before it uses its rows.
 */
#include "sql/sqlite/cursor.h"

#include "sql/sqlite/statement.h"

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<Text(ULong)>  kColumnOriginName {0x7F2411F4};
constexpr Command<ULong()>      kRecordCount      {0xC50C62D3};
constexpr Command<ULong()>      kCurrentRecord    {0x5E1F1F6C};
constexpr Command<Bool(ULong)>  kPutCurrentRecord {0x6E5D17C4};
constexpr Command<Bool()>       kFirstRecord      {0x5BE1C89B};
constexpr Command<Bool()>       kLastRecord       {0x3A6E754C};
constexpr Command<Bool()>       kNextRecord       {0x26FC4C8F};
constexpr Command<Bool()>       kPrevRecord       {0x25E29F28};
constexpr Command<Value(ULong)> kValue            {0xA03BFA8B};
// clang-format on

using CursorProxy = Proxy<Faces<I_SqliteCursor>, YC_SqliteCursor_imp>;

class YC_SqliteCursor_Server final : public CursorProxy {
public:
    explicit YC_SqliteCursor_Server(YC_SqliteStatement* statement) : CursorProxy(statement) {}

    unsigned int get_RecordCount() const override { return Call(kRecordCount); }
    unsigned int get_CurrentRecord() const override { return Call(kCurrentRecord); }
    bool put_CurrentRecord(unsigned int row) override { return Call(kPutCurrentRecord, row); }
    bool FirstRecord() override { return Call(kFirstRecord); }
    bool LastRecord() override { return Call(kLastRecord); }
    bool NextRecord() override { return Call(kNextRecord); }
    bool PrevRecord() override { return Call(kPrevRecord); }
    smart_ptr<I_Value> get_Value(unsigned int column) const override { return Call(kValue, column); }
};

class YC_SqliteCursor_Client final : public CursorProxy {
public:
    explicit YC_SqliteCursor_Client(YC_SqliteStatement* statement) : CursorProxy(statement) {}

    // The columns stand before the rows in the reply, so the base class must read its share first.
    void HandleResultSet(I_PacketRcv& reply) override {
        CursorProxy::HandleResultSet(reply);
        GetArrayOfValueArrays(reply, mRows);
    }

    unsigned int get_RecordCount() const override {
        auto const lock = LockValid();
        return mRows->get_Count();
    }

    unsigned int get_CurrentRecord() const override {
        auto const lock = LockValid();
        return mCurrentRecord;
    }

    bool put_CurrentRecord(unsigned int row) override {
        auto const lock = LockValid();
        return MoveTo(row);
    }

    // On an empty result MoveTo(1) fails because 1 > 0, so this answers false and there is still
    // no current record.
    bool FirstRecord() override { return put_CurrentRecord(1); }
    bool LastRecord() override { return put_CurrentRecord(mRows->get_Count()); }

    bool NextRecord() override {
        auto const lock = LockValid();
        // Before the first move the current record is 0, so this goes to row 1. After the last row
        // it answers false and stays there.
        return MoveTo(mCurrentRecord + 1);
    }

    bool PrevRecord() override {
        auto const lock = LockValid();
        // From row 1 the target is 0, which MoveTo refuses, so the cursor stays on row 1.
        return mCurrentRecord != 0 && MoveTo(mCurrentRecord - 1);
    }

    smart_ptr<I_Value> get_Value(unsigned int column) const override {
        constexpr char const* kNoSuchColumn = "inColumnIndex is out of bound";
        auto const lock = LockValid();
        // Columns are counted from 0 here, so the column count itself is already out of range.
        if (column >= get_ColumnCount())
            Fail(kNoSuchColumn);
        if (mCurrentRecord == 0)
            Fail("No current record.");
        // Nothing makes the server send a value for every column.
        smart_ptr<ValueArray> const row = mRows->get_ItemAt(mCurrentRecord);
        if (!row || column >= row->get_Count())
            Fail(kNoSuchColumn);
        // ValueArray counts from 1: column 0 is item 1.
        return row->get_ItemAt(column + 1);
    }

private:
    std::unique_lock<Thread_Mutex_Recursive_Posix> LockValid() const {
        // The lock is taken before the check and handed to the caller, so Invalidate cannot clear
        // the statement while the caller works. The mutex is recursive, which lets get_Value call
        // get_ColumnCount under it.
        std::unique_lock lock(ConnectionLock());
        CheckIsValid();
        return lock;
    }

    bool MoveTo(unsigned int row) {
        // Rows run from 1 to the count, and 0 is kept for "no current record". A refused move
        // leaves the position unchanged.
        if (row == 0 || row > mRows->get_Count())
            return false;
        mCurrentRecord = row;
        return true;
    }

    [[noreturn]] void Fail(char const* reason) const {
        // The exception carries the statement's SQL, which is why the statement must still be
        // valid here.
        throw xSqliteError(kErrorSqlite, CheckIsValid().get_Query(), reason);
    }

    // Starts as an empty array rather than null, so the count can be asked for before a reply has
    // been read.
    smart_ptr<ValueRows> mRows = make_smart<ValueRows>(0U);
    unsigned int mCurrentRecord = 0;
};

} // namespace

String YC_SqliteCursor_imp::get_ColumnOriginName(unsigned int column) const { return Call(kColumnOriginName, column); }

smart_ptr<I_SqliteStatement> YC_SqliteCursor_imp::get_SqliteStatement() const {
    std::scoped_lock const lock(ConnectionLock());
    // The pointer holds no reference, so the statement may be on its way out. TryAddRef succeeds
    // only while it can still be kept, and adopt takes over that reference without adding another.
    return mStatement && mStatement->TryAddRef() ? smart_ptr<I_SqliteStatement>::adopt(mStatement) : nullptr;
}

void YC_SqliteCursor_imp::HandleResultSet(I_PacketRcv& reply) {
    auto const textsInWireOrder = {&Column::name, &Column::tableName, &Column::type, &Column::declaredType};
    // A column takes at least four strings, and that least size is passed along with the request
    // for the count.
    mColumns.resize(reply.get_CountParam(textsInWireOrder.size() * kLeastStringSize));
    // The texts come grouped by kind, not by column: for columns a and b the order is both names,
    // both table names, both types, then both declared types.
    for (auto const text : textsInWireOrder)
        for (Column& column : mColumns)
            reply.get_StringParam(column.*text);
}

void YC_SqliteCursor_imp::Invalidate() {
    std::scoped_lock const lock(ConnectionLock());
    // From here on CheckIsValid throws, and Unregister keeps the old id from leading to this
    // cursor.
    mStatement = nullptr;
    Unregister();
}

I_SqliteStatement const& YC_SqliteCursor_imp::CheckIsValid() const {
    if (!mStatement)
        throw xSqliteError(kErrorSqlite, "unknown", "SqliteCursor is invalid");
    return *mStatement;
}

unsigned int YC_SqliteCursor_imp::get_ColumnCount() const {
    std::scoped_lock const lock(ConnectionLock());
    return static_cast<unsigned int>(mColumns.size());
}

YC_SqliteCursor_imp::Column const& YC_SqliteCursor_imp::ColumnAt(unsigned int column) const {
    static Column const kNone;
    std::scoped_lock const lock(ConnectionLock());
    // An index out of range gives an empty description instead of an error. It is static, so the
    // reference stays valid.
    return column < mColumns.size() ? mColumns[column] : kNone;
}

smart_ptr<I_SqliteCursor> SqliteCursor_CreateInstance(unsigned long long id, smart_ptr<I_Connection> const& connection,
                                                      YC_SqliteStatement* statement, ECursorLocation location,
                                                      I_PacketRcv& reply) {
    smart_ptr<CursorProxy> cursor;
    if (location == ECursorLocation::kClientSide)
        cursor = make_smart<YC_SqliteCursor_Client>(statement);
    else
        cursor = make_smart<YC_SqliteCursor_Server>(statement);
    cursor->put_RemoteID(id);
    cursor->put_Connection(connection);
    // A virtual call: the client kind also reads its rows here, the server kind just the columns.
    cursor->HandleResultSet(reply);
    cursor->Register(); // Last, so that no other thread finds a cursor that is still being read.
    return cursor;
}

} // namespace zem::ysql
