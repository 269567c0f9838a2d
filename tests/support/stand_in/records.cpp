// Tables and server-side cursors: everything whose records are fetched one at a time.

#include "tests/support/stand_in/client.h"

#include <iomanip>
#include <sstream>

namespace stand_in {
namespace {

using namespace peer;

/// The client asks every field of real numbers for its precision and scale, which SQLite does not have.
class Field final : public Object {
public:
    Params Serve(Request& request) override {
        return request.command == kPrecision || request.command == kScale ? U16(0) : Object::Serve(request);
    }

    char const* Kind() const override { return "a field"; }

private:
    enum : std::uint32_t { kPrecision = 0xA6085363, kScale = 0xCD55861E };
};

class Records : public Object {
public:
    Params Serve(Request& request) override {
        switch (request.command) {
        case kStructure: return Structure();
        case kFetch: return Fetch(request);
        case kRecordCount: return U32(RecordCount());
        default: return Object::Serve(request);
        }
    }

protected:
    enum Direction : char { kAfter = 'd', kFirst = 'f', kLast = 'l', kNext = 'n', kPrevious = 'p' };

    Records(Client& client, std::uint16_t systemFieldCount, std::vector<Column> columns = {})
        : mClient(client), mSystemFieldCount(systemFieldCount), mColumns(std::move(columns)) {}

    virtual std::uint32_t RecordCount() = 0;

    /// Nothing when there is no such record. `kAfter` means exactly the one after the position.
    virtual std::optional<Row> Find(Direction direction, std::uint32_t position) = 0;

    Params Structure() {
        Params reply = U16(mColumns.size() - mSystemFieldCount) + U16(mSystemFieldCount) + U32(RecordCount());
        for (std::size_t i = 0; i < mColumns.size(); ++i) {
            Id& field = mFields[{i, mColumns[i].type.code}];
            if (field == 0)
                field = mClient.Add(std::make_unique<Field>(), id);
            reply += ID(field) + mClient.writer.Description(mColumns[i], i + 1);
        }
        return reply;
    }

    enum : std::uint32_t { kStructure = 7, kFetch = 8, kRecordCount = 0x1043CC09 };

    Client& mClient;
    std::uint16_t const mSystemFieldCount;
    std::vector<Column> mColumns;

private:
    Params Fetch(Request& request) {
        auto const direction = Direction{request.Char()};
        std::uint32_t const position = request.U32();
        if (request.U32() != 1 || std::string_view("dflnp").find(direction) == std::string_view::npos)
            return Object::Serve(request);
        std::optional<Row> const row = Find(direction, position);
        return row ? Flag(true) + U32(1) + mClient.writer.Record(mColumns, *row) : Flag(false);
    }

    std::map<std::pair<std::size_t, std::uint32_t>, Id> mFields; // By position and type.
};

/// A read-only copy of a select's rows, which are numbered from 1.
class Cursor final : public Records {
public:
    Cursor(Client& client, std::vector<Column> columns, std::vector<Row> rows)
        : Records(client, 0, std::move(columns)), mRows(std::move(rows)) {}

    Params Serve(Request& request) override {
        switch (request.command) {
        case kPosition: return U32(mPosition);
        case kPutPosition: return Flag(MoveTo(request.U32()).has_value());
        default: return Records::Serve(request);
        }
    }

    char const* Kind() const override { return "a cursor"; }

private:
    enum : std::uint32_t { kPosition = 0x649A8028, kPutPosition = 0x81D1A4B5 };

    std::uint32_t RecordCount() override { return mRows.size(); }

    std::optional<Row> Find(Direction direction, std::uint32_t position) override {
        switch (direction) {
        case kFirst: return MoveTo(1);
        case kLast: return MoveTo(RecordCount());
        case kPrevious: return MoveTo(position - 1);
        default: return MoveTo(position + 1);
        }
    }

    std::optional<Row> MoveTo(std::uint32_t position) {
        if (position == 0 || position > mRows.size())
            return {};
        mPosition = position;
        return mRows[position - 1];
    }

    std::vector<Row> mRows;
    std::uint32_t mPosition = 0;
};

std::string Quoted(std::string const& name) {
    std::ostringstream text;
    text << std::quoted(name, '"', '"');
    return text.str();
}

/// A SQLite table, whose row ids are the RecIDs.
class Table final : public Records {
public:
    Table(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name)
        : Records(client, 2), mDatabase(database), mStorage(std::move(storage)), mName(std::move(name)) {
        ReadColumns();
    }

    Params Serve(Request& request) override {
        switch (request.command) {
        case kStructure: ReadColumns(); return Structure();
        case kName: return mClient.writer.Text(mName);
        case kDatabase: return ID(mDatabase);
        case kFieldOrder: return U16(0); // It is that of the structure.
        case kAddRecord: return Add(request);
        case kUpdateRecord: return Update(request);
        case kDeleteRecord:
            Edit("DELETE FROM " + Quoted(mName) + " WHERE rowid = ?", {std::int64_t{request.U32()}});
            return {};
        default: return Records::Serve(request);
        }
    }

    char const* Kind() const override { return "a table"; }

private:
    enum : std::uint32_t {
        kFieldOrder = 21,
        kName = 0xADD678BE,
        kDatabase = 0x952E0ABD,
        kAddRecord = 0x24DE7490,
        kUpdateRecord = 0xCC24267D,
        kDeleteRecord = 0xD304C803,
    };

    /// The fields that an edit sends, as the pieces of a statement: `("a", "b")`, `(?, ?)` and the values.
    struct Changes {
        std::string names;
        std::string marks;
        Row values;
    };

    void ReadColumns() {
        mColumns = {Column("RecID", "RECID"), Column("OID", "OID")};
        for (Column& system : mColumns) {
            system.isNullable = false;
            system.isMethod = true;
        }
        auto const sql = R"(SELECT name, type, "notnull", ifnull(dflt_value, '') FROM pragma_table_info(?))";
        for (Row const& row : mStorage->Run(sql, {mName}).rows) {
            Column& column = mColumns.emplace_back(std::get<std::string>(row[0]), std::get<std::string>(row[1]));
            column.isNullable = std::get<std::int64_t>(row[2]) == 0;
            column.defaultExpression = std::get<std::string>(row[3]);
        }
    }

    /// What a statement selects to get a whole record.
    std::string Fields() const {
        std::string fields = "rowid, rowid";
        for (std::size_t i = mSystemFieldCount; i < mColumns.size(); ++i)
            fields += ", " + Quoted(mColumns[i].name);
        return fields;
    }

    std::uint32_t RecordCount() override {
        return std::get<std::int64_t>(mStorage->Run("SELECT count(*) FROM " + Quoted(mName)).rows[0][0]);
    }

    std::optional<Row> Find(Direction direction, std::uint32_t position) override {
        std::string const number = std::to_string(position);
        std::string const which = direction == kAfter      ? " WHERE rowid = 1 + " + number
                                  : direction == kNext     ? " WHERE rowid > " + number
                                  : direction == kPrevious ? " WHERE rowid < " + number
                                                           : "";
        bool const isBackwards = direction == kLast || direction == kPrevious;
        Result found = mStorage->Run("SELECT " + Fields() + " FROM " + Quoted(mName) + which + " ORDER BY rowid" +
                                     (isBackwards ? " DESC" : "") + " LIMIT 1");
        return found.rows.empty() ? std::nullopt : std::optional(std::move(found.rows[0]));
    }

    Params Add(Request& request) {
        auto const [names, marks, values] = ChangesIn(request);
        Row const row = Edit(
            "INSERT INTO " + Quoted(mName) + (values.empty() ? " DEFAULT VALUES" : names + " VALUES " + marks), values);
        return U32(std::get<std::int64_t>(row[0])) + StoredFields(row, 0);
    }

    Params Update(Request& request) {
        std::int64_t const recID = request.U32();
        auto [names, marks, values] = ChangesIn(request);
        std::string const assignment = values.empty() ? "rowid = rowid" : names + " = " + marks;
        values.emplace_back(recID);
        return StoredFields(Edit("UPDATE " + Quoted(mName) + " SET " + assignment + " WHERE rowid = ?", values),
                            mSystemFieldCount);
    }

    Changes ChangesIn(Request& request) const {
        Changes changes;
        for (std::uint16_t left = request.U16(); left != 0; --left) {
            Column const& column = mColumns.at(mSystemFieldCount + request.U16() - 1);
            std::string const separator = changes.values.empty() ? "(" : ", ";
            changes.names += separator + Quoted(column.name);
            changes.marks += separator + "?";
            changes.values.push_back(request.Cell(column));
        }
        return {changes.names + ")", changes.marks + ")", changes.values};
    }

    /// Changes one record, and answers it as it was stored.
    Row Edit(std::string const& sql, Row const& bindings) {
        Result result = mStorage->Run(sql + " RETURNING " + Fields(), bindings);
        if (result.rows.empty())
            throw Refusal(Refusal::kDatabase, "The record does not exist.");
        return std::move(result.rows[0]);
    }

    /// Sends the fields back from `first` on, so that the client sees the defaults and keys that SQLite filled in.
    Params StoredFields(Row const& row, std::size_t first) const {
        constexpr std::uint32_t kEndOfFields = 0xF7F7F7F7;
        Params fields;
        for (std::size_t i = first; i < mColumns.size(); ++i)
            fields += U32(i + 1) + mClient.writer.Cell(mColumns[i], row[i]);
        return fields + U32(kEndOfFields);
    }

    Id mDatabase;
    std::shared_ptr<Storage> mStorage;
    std::string mName;
};

} // namespace

std::unique_ptr<Object> NewTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name) {
    return std::make_unique<Table>(client, database, std::move(storage), std::move(name));
}

std::unique_ptr<Object> NewCursor(Client& client, std::vector<Column> columns, std::vector<Row> rows) {
    return std::make_unique<Cursor>(client, std::move(columns), std::move(rows));
}

} // namespace stand_in
