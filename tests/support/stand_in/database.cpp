// A database and its statements: everything that takes SQL.

#include "tests/support/stand_in/client.h"

#include <algorithm>

namespace stand_in {
namespace {

using namespace peer;

/// A column that is an expression takes its type from its first value that is not null.
std::vector<Column> ColumnsOf(Result const& result) {
    std::vector<Column> columns;
    for (std::size_t i = 0; i < result.names.size(); ++i) {
        auto const sample = std::find_if(result.rows.begin(), result.rows.end(), [&](Row const& row) {
            return !std::holds_alternative<std::monostate>(row[i]);
        });
        columns.emplace_back(result.names[i], result.declaredTypes[i],
                             sample == result.rows.end() ? Value() : (*sample)[i]);
    }
    return columns;
}

/// The three ways to run a text, which a database and a statement share.
struct Query {
    Client& client;
    std::shared_ptr<Storage> storage;
    std::string sql;

    Params Execute(std::vector<Row> const& rows) const {
        std::uint32_t changes = 0;
        for (Row const& row : rows)
            changes += storage->Run(sql, row).changes;
        return U32(changes);
    }

    Params Select(Request& request) const {
        auto [isClientSide, result] = Run(request);
        return result.names.empty() ? Flag(false) : Cursor(isClientSide, std::move(result));
    }

    /// Answers a cursor when the statement has columns, and otherwise a count.
    Params Ask(Request& request) const {
        constexpr std::uint32_t kHasCursor = 1;
        constexpr std::uint32_t kHasCount = 4;
        auto [isClientSide, result] = Run(request);
        Params const noFlags = U16(0);
        Params const answer = result.names.empty()
                                  ? U32(kHasCount) + noFlags + U32(result.changes)
                                  : U32(kHasCursor) + noFlags + Cursor(isClientSide, std::move(result));
        Value const lastRecID = storage->Run("SELECT last_insert_rowid()").rows[0][0];
        return answer + Flag(false) /* format */ + U16(0) /* lists */ + U32(std::get<std::int64_t>(lastRecID));
    }

private:
    std::pair<bool, Result> Run(Request& request) const {
        bool const isClientSide = request.U16() == 1;
        request.Skip(2 + 2); // A cursor is a copy of its rows, so neither lock type nor direction matters.
        return {isClientSide, storage->Run(sql, request.Values())};
    }

    Params Cursor(bool isClientSide, Result result) const {
        Params reply = Flag(true) + ID(0); // It belongs to the database that was asked.
        std::vector<Column> columns = ColumnsOf(result);
        if (!isClientSide)
            return reply + ID(client.Add(NewCursor(client, std::move(columns), std::move(result.rows))));

        reply += U16(columns.size()) + U32(result.rows.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            reply += client.writer.Description(columns[i], i + 1);
        for (Row const& row : result.rows)
            reply += client.writer.Record(columns, row);
        return std::move(reply) + client.writer.Text(sql);
    }
};

class Statement final : public Object {
public:
    explicit Statement(Query query) : mQuery(std::move(query)) { mQuery.storage->Check(mQuery.sql); }

    Params Serve(Request& request) override {
        switch (request.command) {
        case kQueryText: return mQuery.client.writer.Text(mQuery.sql);
        case kInit: return {};
        case kSelect: return mQuery.Select(request);
        case kAsk: return mQuery.Ask(request);
        case kExecute: return mQuery.Execute(BoundRows(request));
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "a statement"; }

private:
    enum : std::uint32_t {
        kQueryText = 0x23011CB6,
        kInit = 0x4052FA61,
        kSelect = 0xACA91CFB,
        kAsk = 0x8B30F025,
        kExecute = 0x9F6484C3,
    };

    static std::vector<Row> BoundRows(Request& request) {
        std::uint32_t const count = request.U32();
        if (request.BytesLeft() == 0)
            return {Row()}; // Nothing was bound, and the statement runs once.
        return count == 1 ? std::vector<Row>{request.Values()} : request.Rows();
    }

    Query mQuery;
};

class Database final : public Object {
public:
    explicit Database(Client& client) : mClient(client) {}

    Params Serve(Request& request) override {
        Databases& all = mClient.databases;
        switch (request.command) {
        case kPutLocation: mLocation = request.Text(); return {};
        case kExists: return Flag(all.contains(mLocation));
        case kCreate:
            if (!all.emplace(mLocation, std::make_shared<Storage>()).second)
                throw Refusal(Refusal::kDatabase, "The database exists already.");
            [[fallthrough]];
        case kOpen:
            if (!all.contains(mLocation))
                throw Refusal(Refusal::kDatabase, "The database does not exist.");
            mStorage = all[mLocation];
            return {};
        case kClose: mStorage = nullptr; return {};
        case kThrowOut: all.erase(mLocation); return {};
        case kTableByName: return ID(TableNamed(request.Text()));
        case kCreateStatement: return ID(mClient.Add(std::make_unique<Statement>(QueryIn(request))));
        case kRemoveStatement: request.Skip(request.BytesLeft()); return {}; // Its release follows.
        case kSelect: return QueryIn(request).Select(request);
        case kAsk: return QueryIn(request).Ask(request);
        case kExecute: return QueryIn(request).Execute({request.Values()});
        case kExecuteRows: return QueryIn(request).Execute(request.Rows());
        default: return Object::Serve(request);
        }
    }

    char const* Kind() const override { return "a database"; }

private:
    enum : std::uint32_t {
        kPutLocation = 0xB91014B9,
        kExists = 0xAF4962F3,
        kCreate = 0xC6C0925B,
        kOpen = 0xBD796F13,
        kClose = 0x583E9091,
        kThrowOut = 0x827347A4,
        kTableByName = 0x6185891F,
        kCreateStatement = 0x3F54F0CD,
        kRemoveStatement = 0x32355C75,
        kSelect = 0x6C668FAF,
        kAsk = 0xD1DDC296,
        kExecute = 0x2F539B1A,
        kExecuteRows = 0x98671062,
    };

    std::shared_ptr<Storage> const& Opened() const {
        if (!mStorage)
            throw Refusal(Refusal::kDatabase, "The database is not open.");
        return mStorage;
    }

    Query QueryIn(Request& request) const { return {mClient, Opened(), request.Text()}; }

    /// A table keeps its id for as long as the connection lasts, as the client never releases one.
    Id TableNamed(std::string const& wanted) {
        Result const found =
            Opened()->Run("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE", {wanted});
        if (found.rows.empty())
            return 0;
        auto const& name = std::get<std::string>(found.rows[0][0]);
        Id& table = mTables[{mStorage, name}];
        if (table == 0)
            table = mClient.Add(NewTable(mClient, id, mStorage, name));
        return table;
    }

    Client& mClient;
    std::string mLocation;             // Only a name: no file is made.
    std::shared_ptr<Storage> mStorage; // Null while the database is closed.
    std::map<std::pair<std::shared_ptr<Storage>, std::string>, Id> mTables;
};

} // namespace

std::unique_ptr<Object> NewDatabase(Client& client) { return std::make_unique<Database>(client); }

} // namespace stand_in
