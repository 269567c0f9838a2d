// The server's SQLite files, their statements and their cursors: SQL in SQLite's own terms, with values that name
// their own types.

#include "tests/support/stand_in/client.h"

#include <utility>

namespace stand_in {
namespace {

using namespace peer;

/// A value as the client reads it with its type: an integer as an LLong, a real number as a Double, text as a String
/// and bytes as a VarBinary. A null is a String.
struct TypedWriter {
    Writer const& writer;

    static constexpr std::uint32_t kLLong = 10, kDouble = 13, kString = 19, kVarBinary = 22;

    // A null in SQLite has no type, yet the client expects one, so it is sent as a String of
    // length 0 without a payload.
    Params operator()(std::monostate) const { return TypedValue(kString, 0, std::nullopt); }
    Params operator()(std::int64_t number) const { return TypedValue(kLLong, 8, I64(number)); }
    Params operator()(double number) const { return TypedValue(kDouble, 8, F64(number)); }
    Params operator()(std::string const& text) const { return TypedValue(kString, text.size(), writer.Text(text)); }
    // The size goes out twice, as the type's length and again in front of the content: three bytes
    // give a length of 3, then U32(3), then the bytes.
    Params operator()(Bytes const& bytes) const {
        return TypedValue(kVarBinary, bytes.content.size(), U32(bytes.content.size()) + Raw(bytes.content));
    }
};

/// The rows of one select, numbered from 1.
class Cursor final : public Object {
public:
    // The select has already run to its end, so later changes to the tables do not show in this
    // cursor.
    Cursor(Client& client, Result result) : mClient(client), mResult(std::move(result)) {}

    /// What the client reads of a new cursor, after its id: the columns and, for a client-side cursor, the rows.
    Params Description(bool isClientSide) const {
        // The lists follow one another whole, not column by column: two columns give the count 2,
        // then two names, two empty tables, two empty types and two declared types.
        Params description = U32(mResult.names.size());
        for (std::string const& name : mResult.names)
            description += mClient.writer.Text(name);
        for (std::size_t i = 0; i < mResult.names.size(); ++i)
            description += mClient.writer.Text(""); // The table of each column is not kept.
        for (std::size_t i = 0; i < mResult.names.size(); ++i)
            description += mClient.writer.Text(""); // Nor the type of its first value.
        for (std::string const& type : mResult.declaredTypes)
            description += mClient.writer.Text(type);
        // A server-side cursor's client fetches its values one by one through kValue instead.
        if (!isClientSide)
            return description;

        Params rows = U32(mResult.rows.size());
        for (Row const& row : mResult.rows)
            rows += Values(row);
        return description + One(rows);
    }

    Params Serve(Request& request) override {
        switch (request.command) {
        case kRecordCount: return U32(mResult.rows.size());
        case kCurrentRecord: return U32(mCurrent);
        case kPutCurrentRecord: return Flag(MoveTo(request.U32()));
        // Fails on an empty result, as does the move to the last record, which then asks for row
        // 0.
        case kFirstRecord: return Flag(MoveTo(1));
        case kLastRecord: return Flag(MoveTo(mResult.rows.size()));
        // Before the first move mCurrent is 0, so this goes to record 1. At the last record it
        // fails and the cursor stays there.
        case kNextRecord: return Flag(MoveTo(mCurrent + 1));
        // From record 1 this asks for row 0 and fails, so a cursor that has once reached a record
        // does not go back before the first.
        case kPrevRecord: return Flag(mCurrent != 0 && MoveTo(mCurrent - 1));
        case kValue: {
            std::uint32_t const column = request.U32();
            // Records count from 1 and columns from 0: at record 2, column 0 is rows[1][0].
            // Without the test for 0, a cursor that has not moved yet would index before the first
            // row.
            if (mCurrent == 0 || column >= mResult.names.size())
                throw Refusal(Refusal::kSqlite | 25, "There is no such record or column."); // SQLite's range error.
            return One(std::visit(TypedWriter{mClient.writer}, mResult.rows[mCurrent - 1][column]));
        }
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "a SQLite cursor"; }

private:
    enum : std::uint32_t {
        kRecordCount = 0xC50C62D3,
        kCurrentRecord = 0x5E1F1F6C,
        kPutCurrentRecord = 0x6E5D17C4,
        kFirstRecord = 0x5BE1C89B,
        kLastRecord = 0x3A6E754C,
        kNextRecord = 0x26FC4C8F,
        kPrevRecord = 0x25E29F28,
        kValue = 0xA03BFA8B,
    };

    Params Values(Row const& row) const {
        Params values = U32(row.size());
        for (Value const& value : row)
            values += std::visit(TypedWriter{mClient.writer}, value);
        return values;
    }

    // A refused move leaves the position as it was. With three rows, 1 to 3 are taken, and 0 and 4
    // are refused.
    bool MoveTo(std::size_t row) {
        if (row == 0 || row > mResult.rows.size())
            return false;
        mCurrent = row;
        return true;
    }

    Client& mClient;
    Result mResult;
    // 0 stands for no current record; otherwise it is a valid row number, as the result does not
    // change.
    std::uint32_t mCurrent = 0;
};

// An SQL text with the values last bound to it, compiled afresh for each run. It shares ownership
// of the storage, so it goes on working after its database object is closed or the database is
// thrown out.
class Statement final : public Object {
public:
    Statement(Client& client, std::shared_ptr<Storage> storage, std::string sql)
        : mClient(client), mStorage(std::move(storage)), mSql(std::move(sql)) {
        // Refuses SQL that does not compile when the statement is made, rather than at its first
        // run.
        mStorage->Check(mSql);
    }

    Params Serve(Request& request) override {
        switch (request.command) {
        case kQuery:
        case kOriginalQuery: return mClient.writer.Text(mSql);
        // Replaces all earlier values, and they stay for each later run until the next bind. Their
        // number is not checked until the statement runs.
        case kBind: mBindings = request.Values(); return {};
        // Any rows that the statement yields are dropped here; the reply holds just the count of
        // changes.
        case kExecute: return I64(mStorage->Run(mSql, mBindings).changes);
        case kSelect: return Select(request.U16() == 1);
        case kCloseCursor: Release(request.ObjectID()); return {};
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "a SQLite statement"; }

private:
    enum : std::uint32_t {
        kQuery = 0x0D277500,
        kOriginalQuery = 0xE8ED89CA,
        kBind = 0x6278573D,
        kExecute = 0x14D67BB5,
        kSelect = 0xDC2D1D38,
        kCloseCursor = 0xEB74DF9C,
    };

    /// A statement has one cursor at a time, which the next select replaces.
    Params Select(bool isClientSide) {
        // Done before the query runs, so a select that fails leaves the statement without a
        // cursor.
        Release(mCursor);
        auto cursor = std::make_unique<Cursor>(mClient, mStorage->Run(mSql, mBindings));
        // Has to come before the move below, which leaves `cursor` empty.
        Params const description = cursor->Description(isClientSide);
        mCursor = mClient.Add(std::move(cursor), id);
        return ID(mCursor) + description;
    }

    // Closing a cursor that a later select has already replaced does nothing, since its id no
    // longer matches.
    void Release(Id cursor) {
        // Without the test for 0, the first select would match the initial mCursor and release id
        // 0.
        if (cursor != 0 && cursor == mCursor)
            mClient.Release(std::exchange(mCursor, 0));
    }

    Client& mClient;
    std::shared_ptr<Storage> mStorage;
    std::string const mSql;
    Row mBindings;
    Id mCursor = 0;
};

// One client's handle on a database that is looked up by path in a map shared by all connections.
// mStorage is set while this handle is open, whatever other clients do with theirs.
class SqliteFile final : public Object {
public:
    SqliteFile(Client& client, Request& connecting) : mClient(client), mPath(connecting.Text()) {
        connecting.U32(); // Two numbers that only the server knows the meaning of.
        connecting.U32();
    }

    Params Serve(Request& request) override {
        Databases& all = mClient.sqliteFiles;
        switch (request.command) {
        case kExists: return Flag(all.contains(mPath));
        case kIsOpen: return Flag(mStorage != nullptr);
        case kName: return mClient.writer.Text(mPath);
        case kCreate:
            // emplace leaves an existing entry alone and reports false, so creating under a taken
            // path does not touch that database's contents.
            if (!all.emplace(mPath, std::make_shared<Storage>()).second)
                throw Refusal(kError, "The database exists already.");
            [[fallthrough]];
        case kOpen:
            // Must come before the lookup below: operator[] on an unknown path would insert a null
            // storage, and kExists would then say yes.
            if (!all.contains(mPath))
                throw Refusal(kError, "The database does not exist.");
            mStorage = all[mPath];
            return {};
        // Lets go of this handle alone; the map still owns the database, so it can be opened again
        // with its contents.
        case kClose: mStorage = nullptr; return {};
        // Takes the path out of the map, so a new database may be created under it. Handles and
        // statements that already hold the storage, this one included, keep using it until they
        // let go.
        case kThrowOut: all.erase(mPath); return {};
        case kExecute: Opened()->Run(request.Text()); return {};
        case kCreateStatement:
            return ID(mClient.Add(std::make_unique<Statement>(mClient, Opened(), request.Text()), id));
        case kCloseStatement: {
            Id const statement = request.ObjectID();
            // Keeps a client from releasing some other object, such as another database's
            // statement, through this command.
            if (!mClient.Owns(id, statement))
                throw Refusal(kError, "The database has no such statement.");
            mClient.Release(statement);
            return {};
        }
        // This query gives one row with one integer, 0 before any insert, so the indexing and the
        // get hold. SQLite keeps the number per connection, which all who opened this path share,
        // so it may come from another client's insert.
        case kLastRowID: return I64(std::get<std::int64_t>(Opened()->Run("SELECT last_insert_rowid()").rows[0][0]));
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "a SQLite database"; }

private:
    static constexpr std::uint32_t kError = Refusal::kSqlite | 1; // SQLite's generic error.

    enum : std::uint32_t {
        kExists = 0xF72F8ECC,
        kIsOpen = 0xDFA5525C,
        kName = 0xDDC5E44A,
        kCreate = 0x7BBA5119,
        kOpen = 0x624946A7,
        kClose = 0xA764D5C9,
        kThrowOut = 0x96816691,
        kExecute = 0xD5179230,
        kCreateStatement = 0xCCB120D4,
        kCloseStatement = 0xA198B2DC,
        kLastRowID = 0x601E6E00,
    };

    // Every command that needs an open database goes through here, so a closed one gives an error
    // reply instead of a null dereference.
    std::shared_ptr<Storage> const& Opened() const {
        if (!mStorage)
            throw Refusal(kError, "The database is not open.");
        return mStorage;
    }

    Client& mClient;
    std::string const mPath; // Only a name: no file is made.
    std::shared_ptr<Storage> mStorage;
};

} // namespace

// The request must stand at the path, since the constructor reads it first and then two numbers.
std::unique_ptr<Object> NewSqliteFile(Client& client, Request& connecting) {
    return std::make_unique<SqliteFile>(client, connecting);
}

} // namespace stand_in
