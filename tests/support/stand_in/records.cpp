// Tables and server-side cursors: everything whose records are fetched one at a time.

#include "tests/support/stand_in/client.h"

#include <strings.h>

#include <algorithm>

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

// What tables and cursors share: describing the columns, fetching a record and counting. A derived
// class supplies `RecordCount` and `Find`, and keeps `mColumns` in step with the rows that `Find`
// answers, as cells and columns are matched by position.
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

    // The counts of user and system fields go first, then every column with its id and a number
    // from 1. A table with two user fields answers 2, 2 and the record count, then four
    // descriptions numbered 1 to 4. The subtraction needs the system columns to be in `mColumns`
    // already.
    Params Structure() {
        Params reply = U16(mColumns.size() - mSystemFieldCount) + U16(mSystemFieldCount) + U32(RecordCount());
        for (std::size_t i = 0; i < mColumns.size(); ++i)
            reply += ID(FieldID(i)) + mClient.writer.Description(mColumns[i], i + 1);
        return reply;
    }

    /// A field keeps its id while it keeps its name and type.
    Id FieldID(std::size_t position) {
        // A key that is new to the map gets 0, which stands for no id yet. The field is then made
        // with this object as its owner, so it goes when the table or cursor is released.
        Id& field = mFields[KeyOf(position)];
        if (field == 0)
            field = mClient.Add(std::make_unique<Field>(), id);
        return field;
    }

    /// The position of the field with the id; nothing when no column has it now.
    std::optional<std::size_t> PositionOf(Id field) const {
        // Only the columns of the moment are looked up, so an entry left in the map by a vanished
        // column is not found.
        for (std::size_t i = 0; i < mColumns.size(); ++i)
            if (auto const found = mFields.find(KeyOf(i)); found != mFields.end() && found->second == field)
                return i;
        return std::nullopt;
    }

    /// A field that is dropped or converted leaves its id behind, so that no later field takes it.
    void ForgetField(Id field) {
        std::erase_if(mFields, [&](auto const& entry) { return entry.second == field; });
    }

    enum : std::uint32_t { kStructure = 7, kFetch = 8, kRecordCount = 0x1043CC09 };

    Client& mClient;
    std::uint16_t const mSystemFieldCount;
    // System columns come first, `mSystemFieldCount` of them, and user columns follow.
    std::vector<Column> mColumns;

private:
    Params Fetch(Request& request) {
        // The enumeration is based on `char`, so it can hold any letter that arrives, and an
        // unknown one survives until the check below.
        auto const direction = Direction{request.Char()};
        std::uint32_t const position = request.U32();
        // The number of records is read even when the letter turns out to be unknown. Only
        // requests for exactly one record are served; the others go to the base class.
        if (request.U32() != 1 || std::string_view("dflnp").find(direction) == std::string_view::npos)
            return Object::Serve(request);
        std::optional<Row> const row = Find(direction, position);
        // A missing record is an ordinary answer, a single false flag, and not a refusal.
        return row ? Flag(true) + U32(1) + mClient.writer.Record(mColumns, *row) : Flag(false);
    }

    // A name, how many columns before have the same one (a select may repeat a name), and the type.
    using FieldKey = std::tuple<std::string, std::size_t, std::uint32_t>;

    FieldKey KeyOf(std::size_t position) const {
        Column const& column = mColumns[position];
        // For a select of a, b and a, the counts are 0, 0 and 1, so the two columns named a get
        // different ids even when their types agree.
        auto const namesakes = std::count_if(mColumns.begin(), mColumns.begin() + position,
                                             [&](Column const& before) { return before.name == column.name; });
        return {column.name, namesakes, column.type.code};
    }

    // Entries outlive their columns unless `ForgetField` removes them, so a column that disappears
    // and returns with the same name and type has its former id again.
    std::map<FieldKey, Id> mFields;
};

/// A read-only copy of a select's rows, which are numbered from 1.
class Cursor final : public Records {
public:
    Cursor(Client& client, std::vector<Column> columns, std::vector<Row> rows)
        : Records(client, 0, std::move(columns)), mRows(std::move(rows)) {}

    Params Serve(Request& request) override {
        switch (request.command) {
        case kPosition: return U32(mPosition);
        // A move to a row that does not exist answers false and leaves the position where it was.
        case kPutPosition: return Flag(MoveTo(request.U32()).has_value());
        case kIsReadOnly: return Flag(true);
        case kCanInsert:
        case kCanUpdate:
        case kCanDelete: return Flag(false);
        default: return Records::Serve(request);
        }
    }

    char const* Kind() const override { return "a cursor"; }

private:
    enum : std::uint32_t {
        kPosition = 0x649A8028,
        kPutPosition = 0x81D1A4B5,
        kIsReadOnly = 0xD37A5247,
        kCanInsert = 0x81662155,
        kCanUpdate = 0xAFA041B7,
        kCanDelete = 0x29E64FBA,
    };

    std::uint32_t RecordCount() override { return mRows.size(); }

    // The rows are numbered without gaps, so the next record and the one exactly after are the
    // same here. Stepping back from 1 gives 0, which `MoveTo` turns down; stepping back from 0
    // wraps to 4294967295, which is past the last row. In an empty cursor, first asks for 1 and
    // last for 0, and neither exists.
    std::optional<Row> Find(Direction direction, std::uint32_t position) override {
        switch (direction) {
        case kFirst: return MoveTo(1);
        case kLast: return MoveTo(RecordCount());
        case kPrevious: return MoveTo(position - 1);
        default: return MoveTo(position + 1);
        }
    }

    // Every fetch goes through here too, so the position is that of the last row found. The row is
    // copied out, as it may be fetched again.
    std::optional<Row> MoveTo(std::uint32_t position) {
        if (position == 0 || position > mRows.size())
            return {};
        mPosition = position;
        return mRows[position - 1];
    }

    std::vector<Row> mRows;
    // Zero until a first row is found, which is before row 1.
    std::uint32_t mPosition = 0;
};

/// SQLite keeps no table without a column, so a table that has no fields yet holds this one, which no client sees.
constexpr char const* kNoFields = "no fields yet";

/// A SQLite table, whose row ids are the RecIDs.
class Table final : public Records {
public:
    Table(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name)
        : Records(client, 2), mDatabase(database), mStorage(std::move(storage)), mName(std::move(name)) {
        // A fetch or an edit may come before any request for the structure, and both need the
        // columns.
        ReadColumns();
    }

    Params Serve(Request& request) override {
        switch (request.command) {
        // SQL may have altered the table since the columns were last read. Fetching, adding and
        // updating do not read them again, and work with the columns as last read.
        case kStructure: ReadColumns(); return Structure();
        case kName: return mClient.writer.Text(mName);
        case kDatabase: return ID(mDatabase);
        case kFieldOrder: return U16(0); // It is that of the structure.
        case kAddRecord: return Add(request);
        case kUpdateRecord: return Update(request);
        case kDeleteRecord:
            // Going through `Edit` makes the deletion of a record that does not exist a refusal.
            Edit("DELETE FROM " + Quoted(mName) + " WHERE rowid = ?", {std::int64_t{request.U32()}});
            return {};
        // With records 3 and 7, asking about 3 finds nothing smaller and answers true, while
        // asking about 5 finds 3 and answers false. In an empty table both this and the next
        // answer are true.
        case kIsFirst: return Flag(!HasRecord("<", request.U32()));
        case kIsLast: return Flag(!HasRecord(">", request.U32()));
        case kCreateField: return CreateField(request);
        case kConvertField: return ConvertField(request);
        case kDropField: DropField(request.ObjectID()); return {};
        case kLinkByIndex:
        case kLinkByName:
        case kKeyValueByIndex:
        case kKeyValueByName: request.Skip(request.BytesLeft()); return ID(0); // There are none.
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
        kIsFirst = 0xB6F222C4, // The client asks whether it is at the beginning,
        kIsLast = 0x725B1F11,  // or at the end.
        kCreateField = 0x8FFE176D,
        kConvertField = 0xFE4244C2,
        kDropField = 0x3240609C,
        kLinkByIndex = 0xEACBC7CF,
        kLinkByName = 0x3C1194C2,
        kKeyValueByIndex = 0x0C0BAD2D,
        kKeyValueByName = 0xC1409221,
    };

    /// The fields that an edit sends, as the pieces of a statement: `("a", "b")`, `(?, ?)` and the values.
    struct Changes {
        std::string names;
        std::string marks;
        Row values;
    };

    void ReadColumns() {
        // These two must stay first and in this order: their number is the 2 given to the base
        // class, and `Fields` selects the row id once for each.
        mColumns = {Column("RecID", "RECID"), Column("OID", "OID")};
        for (Column& system : mColumns) {
            system.isNullable = false;
            system.isMethod = true;
        }
        // An absent default becomes an empty text, so that the last cell can be read as a string
        // like the others. If the table no longer exists there are no rows, and only the system
        // columns remain.
        auto const sql = R"(SELECT name, type, "notnull", ifnull(dflt_value, '') FROM pragma_table_info(?))";
        for (Row const& row : mStorage->Run(sql, {mName}).rows) {
            // Because the placeholder is left out, a table without fields has exactly
            // `mSystemFieldCount` columns here, which is what `CreateField` and `DropField` test
            // for.
            if (std::get<std::string>(row[0]) == kNoFields)
                continue;
            Column& column = mColumns.emplace_back(std::get<std::string>(row[0]), std::get<std::string>(row[1]));
            column.isNullable = std::get<std::int64_t>(row[2]) == 0;
            column.defaultExpression = std::get<std::string>(row[3]);
        }
    }

    // The comparison is pasted into the SQL, so it must be an operator such as `<`; the id is
    // bound. EXISTS yields one row even for an empty table, so the first cell is there to read.
    bool HasRecord(std::string const& comparison, std::uint32_t recID) {
        Result const found =
            mStorage->Run("SELECT EXISTS (SELECT 1 FROM " + Quoted(mName) + " WHERE rowid " + comparison + " ?)",
                          {std::int64_t{recID}});
        return std::get<std::int64_t>(found.rows[0][0]) != 0;
    }

    Params CreateField(Request& request) {
        std::string const name = request.Text();
        // SQLite compares column names without regard to case, so other spellings of the
        // placeholder's name are refused as well.
        if (strcasecmp(name.c_str(), kNoFields) == 0)
            throw Refusal(Refusal::kNotServed, "The stand-in server keeps that name for a table that has no fields.");
        std::string const declaration = NewType(request).first;
        ReadColumns();
        std::vector<std::string> changes{Alter("ADD COLUMN " + Quoted(name) + ' ' + declaration)};
        // The placeholder goes only after the new column is there, as SQLite does not drop a
        // table's last column.
        if (mColumns.size() == mSystemFieldCount)
            changes.push_back(Alter("DROP COLUMN " + Quoted(kNoFields)));
        Change(changes);
        // `Change` has read the columns again, and SQLite appends an added column, so the new
        // field is the last one.
        return ID(FieldID(mColumns.size() - 1));
    }

    /// SQLite cannot change a column's type, so a new column of the type takes the values and then the name. It is
    /// the last, as a new field is.
    Params ConvertField(Request& request) {
        Id const field = request.ObjectID();
        std::size_t const position = PositionNow(field);
        Column const old = mColumns[position];
        auto const [declaration, type] = NewType(request);
        std::string const converted = old.name + " converted";
        // SQLite reports a default as the text of its expression, with the quotes of a string
        // literal included, so it goes into the declaration as it is.
        std::string const defaultValue = old.defaultExpression.empty() ? "" : " DEFAULT " + old.defaultExpression;
        // The new column needs a temporary name while the old one still holds the values. For a
        // field n made into text, "n converted" is added, filled with CAST("n" AS TEXT), and
        // renamed to n once the old n is dropped.
        Change({Alter("ADD COLUMN " + Quoted(converted) + ' ' + declaration + defaultValue),
                "UPDATE " + Quoted(mName) + " SET " + Quoted(converted) + " = CAST(" + Quoted(old.name) + " AS " +
                    StorageClassOf(type) + ')',
                Alter("DROP COLUMN " + Quoted(old.name)),
                Alter("RENAME COLUMN " + Quoted(converted) + " TO " + Quoted(old.name))});
        // A conversion to the same type would give the same key, and `FieldID` would answer the
        // old id; forgetting it first makes the converted field a new one.
        ForgetField(field);
        return ID(FieldID(mColumns.size() - 1));
    }

    void DropField(Id field) {
        std::size_t const position = PositionNow(field);
        std::string const name = mColumns[position].name;
        std::vector<std::string> changes;
        // With two system columns, a size of 3 means that this is the only user field. The
        // placeholder is added first, so that the table is never without a column.
        if (mColumns.size() == mSystemFieldCount + 1u)
            changes.push_back(Alter("ADD COLUMN " + Quoted(kNoFields)));
        changes.push_back(Alter("DROP COLUMN " + Quoted(name)));
        Change(changes);
        ForgetField(field);
    }

    /// Where the user field with the id stands, after any change of the table by SQL.
    std::size_t PositionNow(Id field) {
        // The check needs the present columns: a field that SQL has renamed, retyped or dropped no
        // longer matches its key, so its id is refused. The system fields have ids too, at
        // positions 0 and 1, and are refused by the comparison.
        ReadColumns();
        std::optional<std::size_t> const position = PositionOf(field);
        if (!position || *position < mSystemFieldCount)
            throw Refusal(Refusal::kDatabase, "The field is not a user field of this table.");
        return *position;
    }

    /// Reads the type, the options and the properties of a field to be made, and answers its declaration, such as
    /// `VARCHAR(40)`. The one property that it takes is the maximum length, `MaxLength`.
    static std::pair<std::string, Type> NewType(Request& request) {
        constexpr std::uint32_t kRecID = 28, kOID = 29, kIntegerProperty = 2;
        constexpr std::int64_t kLongest = 1 << 30;
        Type const& type = TypeWithCode(request.U32());
        std::uint16_t const options = request.U16();
        std::string length;
        for (std::uint32_t left = request.U32(); left != 0; --left) {
            std::string const name = request.Text();
            // The value is read only for an integer property. Another kind counts as 0 and is
            // refused just below, so its unread value does not matter.
            std::int64_t const maxLength = request.U32() == kIntegerProperty ? request.I64() : 0;
            if (strcasecmp(name.c_str(), "MaxLength") != 0 || maxLength <= 0 || maxLength > kLongest)
                throw Refusal(Refusal::kNotServed,
                              "The stand-in server takes no property of a field but a MaxLength from 1 to 2^30.");
            length = '(' + std::to_string(maxLength) + ')';
        }
        if (options != 0 || type.code == kRecID || type.code == kOID)
            throw Refusal(Refusal::kNotServed, "The stand-in server makes no system field, and takes no options.");
        return {std::string(type.name) + length, type};
    }

    // The storage class to cast to follows from the form of the type, and not from its declared
    // name. Forms without a case of their own are cast to BLOB.
    static std::string StorageClassOf(Type const& type) {
        switch (type.form) {
        case Type::kSigned:
        case Type::kUnsigned: return "INTEGER";
        case Type::kReal: return "REAL";
        case Type::kText: return "TEXT";
        default: return "BLOB";
        }
    }

    std::string Alter(std::string const& change) const { return "ALTER TABLE " + Quoted(mName) + ' ' + change; }

    // Reading the columns afterwards keeps `mColumns` true to the table, and callers count on it
    // when they take the last column as the new one.
    void Change(std::vector<std::string> const& statements) {
        mStorage->RunTogether(statements);
        ReadColumns();
    }

    /// What a statement selects to get a whole record.
    std::string Fields() const {
        // The row id stands for both RecID and OID, so cell i of a selected row belongs to
        // `mColumns[i]`.
        std::string fields = "rowid, rowid";
        for (std::size_t i = mSystemFieldCount; i < mColumns.size(); ++i)
            fields += ", " + Quoted(mColumns[i].name);
        return fields;
    }

    std::uint32_t RecordCount() override {
        return std::get<std::int64_t>(mStorage->Run("SELECT count(*) FROM " + Quoted(mName)).rows[0][0]);
    }

    // With records 1, 2 and 5, the one after 2 is sought as 3 and is not found, while the next one
    // from 2 is 5 and the previous one from 5 is 2. First and last take no condition and differ
    // only in the sorting. SQLite does the addition in 64 bits, so it does not wrap at the largest
    // position.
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
        // An insert with no fields needs DEFAULT VALUES, since SQLite does not accept empty lists.
        // The first cell that comes back is the row id, which is the new RecID.
        Row const row = Edit(
            "INSERT INTO " + Quoted(mName) + (values.empty() ? " DEFAULT VALUES" : names + " VALUES " + marks), values);
        return U32(std::get<std::int64_t>(row[0])) + StoredFields(row, 0);
    }

    Params Update(Request& request) {
        std::int64_t const recID = request.U32();
        auto [names, marks, values] = ChangesIn(request);
        // With nothing to set, assigning the row id to itself keeps the statement valid, so the
        // stored record still comes back and a missing one is still refused.
        std::string const assignment = values.empty() ? "rowid = rowid" : names + " = " + marks;
        // The id is bound last because its mark comes after those of the fields.
        values.emplace_back(recID);
        return StoredFields(Edit("UPDATE " + Quoted(mName) + " SET " + assignment + " WHERE rowid = ?", values),
                            mSystemFieldCount);
    }

    Changes ChangesIn(Request& request) const {
        Changes changes;
        for (std::uint16_t left = request.U16(); left != 0; --left) {
            // The client numbers the user fields from 1, so field 1 of a table is `mColumns[2]`. A
            // number past the last column makes `at` throw. The column has to be known before its
            // cell can be read.
            Column const& column = mColumns.at(mSystemFieldCount + request.U16() - 1);
            std::string const separator = changes.values.empty() ? "(" : ", ";
            changes.names += separator + Quoted(column.name);
            changes.marks += separator + "?";
            changes.values.push_back(request.Cell(column));
        }
        // Without any field, the names and marks are a lone closing bracket, so callers must look
        // at `values` before they use them.
        return {changes.names + ")", changes.marks + ")", changes.values};
    }

    /// Changes one record, and answers it as it was stored.
    Row Edit(std::string const& sql, Row const& bindings) {
        // RETURNING gives a row only if a record was changed, which is how a missing one is
        // noticed. For a deletion it is the record as it was.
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
    // Shared, so the table can still reach its data after the database object has closed.
    std::shared_ptr<Storage> mStorage;
    std::string mName;
};

} // namespace

std::unique_ptr<Object> MakeTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name) {
    // The table must exist in SQLite before the object is made, since the constructor of `Table`
    // reads its columns.
    storage->Run("CREATE TABLE " + Quoted(name) + " (" + Quoted(kNoFields) + ')');
    return NewTable(client, database, std::move(storage), std::move(name));
}

std::unique_ptr<Object> NewTable(Client& client, Id database, std::shared_ptr<Storage> storage, std::string name) {
    return std::make_unique<Table>(client, database, std::move(storage), std::move(name));
}

std::unique_ptr<Object> NewCursor(Client& client, std::vector<Column> columns, std::vector<Row> rows) {
    return std::make_unique<Cursor>(client, std::move(columns), std::move(rows));
}

} // namespace stand_in
