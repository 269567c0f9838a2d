// A database and its statements: everything that takes SQL.

#include "tests/support/stand_in/client.h"

#include <algorithm>
#include <array>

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

/// A database's format of dates and times. The server only keeps it: dates and times travel as numbers.
class DateFormat {
public:
    /// Reads the format as the client sends it when it connects a database.
    explicit DateFormat(Request& connecting) {
        std::uint16_t const dateSeparator = connecting.U16();
        std::uint16_t const timeSeparator = connecting.U16();
        std::uint16_t const order = connecting.U16();
        connecting.U16(); // Carried only, and not by the properties.
        std::uint16_t const centuryBound = connecting.U16();
        connecting.U32(); // Likewise.
        std::uint32_t const century1 = connecting.U32();
        std::uint32_t const century2 = connecting.U32();
        mSettings = {{
            {0x5AEEB563, 0x422B0106, 2, dateSeparator},
            {0x245C5B17, 0xF98B7319, 2, timeSeparator},
            {0xB97610DC, 0x07B25555, 2, order},
            {0x5D530F0C, 0x69E2A2D9, 2, centuryBound},
            {0xC7C23423, 0x707BBBE2, 4, century1},
            {0x0DF24752, 0xEE6744C4, 4, century2},
        }};
    }

    /// Answers a request to read or change one of its settings; nothing when the request is another.
    std::optional<Params> Serve(Request& request) {
        for (Setting& setting : mSettings) {
            if (request.command == setting.get)
                return setting.width == 2 ? U16(setting.value) : U32(setting.value);
            if (request.command == setting.put) {
                setting.value = setting.width == 2 ? request.U16() : request.U32();
                return Params();
            }
        }
        return std::nullopt;
    }

private:
    struct Setting {
        std::uint32_t get;
        std::uint32_t put;
        unsigned int width;
        std::uint32_t value;
    };

    std::array<Setting, 6> mSettings;
};

class Database final : public Object {
public:
    Database(Client& client, Request& connecting) : mClient(client), mDateFormat(connecting) {}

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
        case kTableByIndex: return ID(TableAt(request.U32()));
        case kTableCount: return U32(TableNames().size());
        case kLinkByIndex:
        case kLinkByName:
        case kKeyValueByIndex:
        case kKeyValueByName: request.Skip(request.BytesLeft()); return ID(0); // There are none.
        case kCreateTable: return ID(CreateTable(request));
        case kDropTable: DropTable(request.ObjectID()); return {};
        case kCreateStatement: return ID(mClient.Add(std::make_unique<Statement>(QueryIn(request))));
        case kRemoveStatement: request.Skip(request.BytesLeft()); return {}; // Its release follows.
        case kSelect: return QueryIn(request).Select(request);
        case kAsk: return QueryIn(request).Ask(request);
        case kExecute: return QueryIn(request).Execute({request.Values()});
        case kExecuteRows: return QueryIn(request).Execute(request.Rows());
        default:
            if (std::optional<Params> answer = mDateFormat.Serve(request))
                return *std::move(answer);
            return Object::Serve(request);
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
        kTableByIndex = 0x0B078C46,
        kTableCount = 0xEA79B07C,
        kLinkByIndex = 0xD61A2368,
        kLinkByName = 0x499EBFA6,
        kKeyValueByIndex = 0x8D421FD7,
        kKeyValueByName = 0xB1B16537,
        kCreateTable = 0x164583E9,
        kDropTable = 0x9A4BB06A,
        kCreateStatement = 0x3F54F0CD,
        kRemoveStatement = 0x32355C75,
        kSelect = 0x6C668FAF,
        kAsk = 0xD1DDC296,
        kExecute = 0x2F539B1A,
        kExecuteRows = 0x98671062,
    };

    using Tables = std::map<std::pair<std::shared_ptr<Storage>, std::string>, Id>;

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

    /// In the order in which they were made.
    std::vector<std::string> TableNames() const {
        std::vector<std::string> names;
        auto const sql = "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite^_%' ESCAPE '^' "
                         "ORDER BY rowid";
        for (Row const& row : Opened()->Run(sql).rows)
            names.push_back(std::get<std::string>(row[0]));
        return names;
    }

    /// Counts from 1.
    Id TableAt(std::uint32_t index) {
        std::vector<std::string> const names = TableNames();
        return index == 0 || index > names.size() ? 0 : TableNamed(names[index - 1]);
    }

    /// Only of the default kind and storage, and with no options.
    Id CreateTable(Request& request) {
        std::string const name = request.Text();
        std::uint16_t const kind = request.U16();
        std::uint16_t const storage = request.U16();
        if (request.U32() != 0 || kind != 0 || storage != 0)
            throw Refusal(Refusal::kNotServed, "The stand-in server makes tables of the default kind only.");
        // Each new table is a new object, even where one of the same name was dropped: the client makes a new proxy.
        Id const table = mClient.Add(MakeTable(mClient, id, Opened(), name));
        mTables[{mStorage, name}] = table;
        return table;
    }

    /// The dropped table's object stays, so that a new table never takes its id. It refuses while no table of its
    /// name exists.
    void DropTable(Id table) {
        auto const found = std::find_if(mTables.begin(), mTables.end(), [&](Tables::value_type const& entry) {
            return entry.second == table && entry.first.first == Opened();
        });
        if (found == mTables.end())
            throw Refusal(Refusal::kDatabase, "The table is not in this database.");
        mStorage->Run("DROP TABLE " + Quoted(found->first.second));
        mTables.erase(found);
    }

    Client& mClient;
    DateFormat mDateFormat;
    std::string mLocation;             // Only a name: no file is made.
    std::shared_ptr<Storage> mStorage; // Null while the database is closed.
    Tables mTables;
};

} // namespace

std::unique_ptr<Object> NewDatabase(Client& client, Request& connecting) {
    return std::make_unique<Database>(client, connecting);
}

} // namespace stand_in
