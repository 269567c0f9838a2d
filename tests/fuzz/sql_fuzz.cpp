// The results of SQL and of SQLite: cursors on either side, statements, and the databases that replies name.

#include "tests/fuzz/table_steps.h"
#include "tests/fuzz/target.h"

#include <yclient/yclient.h>

namespace fuzz {
namespace {

using namespace zem;
using namespace zem::ysql;
using namespace peer;

// The number of a step that selects.
enum ECursorKind : std::uint8_t { kClient, kServer, kCached, kCursorKinds };

// The remainder lets any step number select a kind, so a mutated number is never out of range: 0
// and 3 give the client side, 1 and 4 the server side, and 2 and 5 the server side too, where Lock
// makes the difference.
ECursorLocation Where(Turn turn) {
    return turn.number % kCursorKinds == kClient ? ECursorLocation::kClientSide : ECursorLocation::kServerSide;
}

// Only the cached kind changes the lock, and Where puts that kind on the server, so a client-side
// cursor always goes with the default lock. Steps that pass Where alone treat kServer and kCached
// alike.
ELockType Lock(Turn turn) {
    return turn.number % kCursorKinds == kCached ? ELockType::kFirstCached : ELockType::kDefault;
}

// Generic, so that the database and the connection share it. The step list has to name the type in
// On<...>, since the lambda's own parameter does not tell it.
auto const kSelect = [](auto& source, Turn turn) { return source.SqlSelect("q", Where(turn), Lock(turn)); };
auto const kQuery = [](auto& source, Turn turn) { return source.SqlQuery("q", Where(turn), Lock(turn)); };

// The statement was created with its text, so only the place and the lock are passed here.
auto RunSelect(I_SqlStatement& statement, Turn turn) { return statement.SqlSelect(Where(turn), Lock(turn)); }
auto RunQuery(I_SqlStatement& statement, Turn turn) { return statement.SqlQuery(Where(turn), Lock(turn)); }
// The step returns the cursor alone, so the later SQLite cursor steps have an object to work on.
// The query's result is a temporary and is released when the step ends.
auto RunSqliteQuery(I_SqliteStatement& statement, Turn turn) { return statement.SqlQuery(Where(turn))->get_Cursor(); }

smart_ptr<I_SqliteDatabase> CreateSqlite(I_Connection& connection, Turn) {
    return yclient::CreateSqliteDatabase(&connection, make_smart<Location>("file"));
}

// The number of columns comes from the server's description of the cursor, so a reply decides how
// far this loop runs. The pointer that get_Value returns lives until ShowValue is done, which
// keeps the raw pointer valid for the call.
void ShowSqliteRow(I_SqliteCursor& cursor, Turn) {
    for (unsigned int column = 0; column < cursor.get_ColumnCount(); ++column) {
        cursor.get_ColumnName(column).toUTF8();
        ShowValue(cursor.get_Value(column).get());
    }
}

// The string is a temporary that lasts until Read returns, and its size is the very number that is
// asked for. The seed asks for 4 bytes and gets the four of "blob"; 0 asks for nothing, with a
// pointer that is still not null.
void ReadBlob(I_SqliteBLOB& blob, Turn turn) { blob.Read(std::string(turn.number, '\0').data(), turn.number, 0); }

// clang-format off
Steps const kSteps = TableSteps() + Steps{
    On<I_SqlDatabase>("select",                kSelect),
    On<I_SqlDatabase>("query",                 kQuery),
    On<I_SqlConnection>("connection's select", kSelect),
    On<I_SqlConnection>("connection's query",  kQuery),
    On("active database",                      &I_SqlConnection::get_ActiveDatabase),
    On<I_SqlDatabase>("statement",             [](auto& it, Turn) { return it.CreateStatement("q"); }),
    On<I_SqlDatabase>("listed cursor",         [](auto& it, Turn turn) { return it.get_Cursor(turn.number); }),
    On<I_SqlDatabase>("listed statement",      [](auto& it, Turn turn) { return it.get_Statement(turn.number); }),
    On<I_SqlStatement>("statement's select",   RunSelect),
    On<I_SqlStatement>("statement's query",    RunQuery),
    On("result's cursor",                      &QueryResult::get_AsCursor),
    On("next row",                             &I_Cursor::NextRecord_ODBC),
    On("previous row",                         &I_Cursor::PrevRecord_ODBC),
    On("cursor's table",                       &I_Cursor::get_Table),
    On("drop record",                          &I_Cursor::DropRecord),
    On("select all",                           &I_Table::SelectAllRecords),
    On<I_Cursor>("position",                   [](auto& it, Turn turn) { it.put_Position(turn.number); }),
    On<I_Cursor>("reduce",                     [](auto& it, Turn) { it.ReduceSelection(1, 2); }),

    On<I_Connection>("sqlite",                 CreateSqlite),
    On("sqlite close",                         &I_SqliteDatabase::Close),
    On<I_SqliteDatabase>("sqlite statement",   [](auto& it, Turn) { return it.CreateStatement("q"); }),
    On<I_SqliteDatabase>("sqlite listed",      [](auto& it, Turn) { return it.get_Statement(1); }),
    On("close statement",                      &I_SqliteDatabase::CloseStatement),
    On<I_SqliteDatabase>("open blob",          [](auto& it, Turn) { return it.OpenBLOB("t", "c", 1, false); }),
    On("close blob",                           &I_SqliteDatabase::CloseBLOB),
    On<I_SqliteBLOB>("read blob",              ReadBlob),
    On("sqlite database",                      &I_SqliteStatement::get_SqliteDatabase),
    On<I_SqliteStatement>("sqlite select",     [](auto& it, Turn turn) { return it.SqlSelect(Where(turn)); }),
    On<I_SqliteStatement>("sqlite query",      RunSqliteQuery),
    On("close cursor",                         &I_SqliteStatement::CloseCursor),
    On("sqlite next",                          &I_SqliteCursor::NextRecord),
    On("sqlite previous",                      &I_SqliteCursor::PrevRecord),
    On("sqlite last",                          &I_SqliteCursor::LastRecord),
    On("cursor's statement",                   &I_SqliteCursor::get_SqliteStatement),
    On<I_SqliteCursor>("sqlite show",          ShowSqliteRow),
};
// clang-format on

constexpr std::uint32_t kDatabaseSelect = 0x6C668FAF;
// Another name for an ID that the table steps share, so in one conversation it must not also stand
// for a different object. The same holds for the statement's ID below.
constexpr std::uint8_t kCursorID = kOtherID;
constexpr std::uint8_t kStatementID = kLinkID;

// The whole result in one reply, as a client-side cursor gets it: the number of fields, the number
// of rows, a description for each field, the rows and the text of the query.
Params ResultSet(SampleTable const& table) {
    Params result = U16(table.script.fields.size()) + U32(2);
    for (FieldScript const& field : table.script.fields)
        result += field.Description();
    // The cells are added twice because the header above promises two rows. Changing one without
    // the other would make the client read the text as cells, or leave cells unread.
    return result + table.cells + table.cells + Str("q");
}

// The caller supplies the cursor's part: a true flag, a database and a result set, or just
// Flag(false) for a query that returns no rows. Everything after it has the same form in both
// cases.
Params QueryReply(Params const& cursor) {
    Params const format = U16('.') + U16(':') + I16(1) + U16(0) + U16(20) + I32(0) + U32(1900) + U32(2000);
    Params const list = ListOf({Str("line")});
    return U32(15) + U16(0) + cursor + Flag(true) + U32(2) + Str("text") + Flag(true) + format + U16(7) + list + list +
           list + U32(1);
}

// clang-format off
std::string ClientCursor(Setup const& setup, SampleTable const& table) {
    // All the rows are in the reply to the select, so moving, showing and selecting all need no
    // answers. The field is taken before the close step and shown after it, which uses an object
    // once more when what it came from has been closed.
    return WithDatabase(kSteps, setup)
        .Do("select", kClient).Answer(kDatabaseSelect, Flag(true) + ID(kDatabaseID) + ResultSet(table))
        .Do("next row").Do("show").Do("next row").Do("show").Do("previous row").Do("select all").Do("field", 1)
        .Do("listed cursor", 1).Do("close").Do("show field")
        .Input();
}

// The kind has to be kServer or kCached, because the reply to the select holds only the cursor's
// ID and no result set, which a client-side cursor would go on to read.
std::string ServerCursor(Setup const& setup, SampleTable const& table, ECursorKind kind) {
    // The table's answers go in before the select, and the later step for the cursor's table
    // replies with the same kTableID, so it names a table that the conversation has already
    // described.
    Conversation conversation = WithDatabase(kSteps, setup);
    table.AddTo(conversation);
    return conversation
        .Do("select", kind).Answer(kDatabaseSelect, Flag(true) + ID(kDatabaseID) + ID(kCursorID))
        .Do("next").Do("show").Do("previous").Do("position", 3).Answer(0x81D1A4B5, Flag(true))
        .Do("edit").Do("update").Answer(0xCC24267D, ModifiedFields())
        .Do("drop record").Do("reduce").Answer(0x1043CC09, U32(2))
        .Do("cursor's table").Answer(0x6E82A968, ID(kTableID))
        .Input();
}

std::string Statements(SampleTable const& table) {
    // One cursor serves two replies: bare for the statement's select, and inside a query's reply
    // for the statement's query. The database's own query then gets Flag(false), so results with
    // and without a cursor are both covered.
    Params const cursor = Flag(true) + ID(kDatabaseID) + ResultSet(table);
    return WithDatabase(kSteps)
        .Do("statement").Answer(0x3F54F0CD, ID(kStatementID))
        .Do("statement's select", kClient).Answer(0xACA91CFB, cursor)
        .Do("statement's query", kClient).Answer(0x8B30F025, QueryReply(cursor))
        .Do("query", kClient).Answer(0xD1DDC296, QueryReply(Flag(false)))
        .Do("result's cursor", 0, 1).Do("show").Do("listed statement", 1)
        .Input();
}

// The server names the application's database, one that the client has to make, or none.
std::string ConnectionSql(SampleTable const& table, std::uint8_t databaseID) {
    // Both replies start with the database's ID, even when it is 0, but the cursor repeats the ID
    // only when there is one. With 0 the flag is followed directly by the result set. Seeds passes
    // kDatabaseID, kTableID and 0 for the three cases; the second is a number that no database has
    // yet, and the answers with IDs ahead of the select serve the client when it makes one.
    Params const cursor = Flag(true) + (databaseID != 0 ? ID(databaseID) : Params()) + ResultSet(table);
    return WithDatabase(kSteps)
        .AnswerWithID(13, kKeyValueID).AnswerWithID(6, kTableID)
        .Do("connection's select", kClient).Answer(0xE33A5128, ID(databaseID) + cursor)
        .Do("connection's query", kClient).Answer(0x492EBD35, ID(databaseID) + QueryReply(cursor))
        .Do("active database").Answer(0x2D6AF7B5, ID(kDatabaseID))
        .Do("result's cursor").Do("show").Do("table's database")
        .Input();
}

std::string Sqlite(ECursorKind kind) {
    Params const value = TypedValue(10, 8, I64(1));
    // Two columns, described by eight texts that are grouped by property and not by column: "a"
    // and "b" come first, then "t" for both, and so on. A third column would need one more text in
    // each of the four groups.
    Params cursor = ID(kCursorID) + U32(2);
    for (char const* const text : {"a", "b", "t", "t", "INTEGER", "TEXT", "INT", ""})
        cursor += Str(text);
    // A client-side cursor brings its rows along, here two rows of two values, the last of which
    // has size 0 and no bytes. A server-side cursor stops after the description and gets its row
    // through the later steps.
    if (kind == kClient)
        cursor += ListOf({ListOf({value, TypedValue(19, 1, Str("x"))}), ListOf({value, TypedValue(19, 0, {})})});
    // The listed statement has an ID one above the created one, so the client meets a statement
    // that it did not make. The closing steps stand at the end, with the database last, because
    // the steps before them use the cursor, the statement and the blob.
    return Conversation(kSteps)
        .Do("sqlite").AnswerWithID(20, kDatabaseID)
        .Do("sqlite statement").Answer(0xCCB120D4, ID(kStatementID))
        .Do("sqlite select", kind).Answer(0xDC2D1D38, cursor)
        .Do("sqlite next").Answer(0x26FC4C8F, Flag(true))
        .Do("sqlite show").Answer(0xA03BFA8B, value)
        .Do("sqlite listed").Answer(0x8741F368, ID(kStatementID + 1))
        .Do("sqlite query", kind, 1).Answer(0xA2244CC4, I32(7) + cursor + I64(1) + I64(2))
        .Do("sqlite database").Answer(0x8E0CD422, ID(kDatabaseID))
        .Do("open blob").Answer(0x3AC55D4A, ID(kTypeID))
        .Do("read blob", 4).Answer(0x8E6AFA3A, Raw("blob"))
        .Do("cursor's statement").Do("close cursor").Do("close statement").Do("close blob").Do("sqlite close")
        .Input();
}
// clang-format on

} // namespace

bool Run(std::string_view input) { return Play(kSteps, input); }

std::vector<std::string> Seeds() {
    // Two fields are enough for the seeds that vary the conversation. The variety of field types
    // comes from SampleTables in the loop below.
    SampleTable const small({{16, I32(1)}, {33, U16(1)}});
    std::vector<std::string> seeds{Statements(small),
                                   ConnectionSql(small, kDatabaseID),
                                   ConnectionSql(small, kTableID),
                                   ConnectionSql(small, 0),
                                   Sqlite(kClient),
                                   Sqlite(kServer),
                                   ServerCursor({}, small, kServer)};
    // A text of 300 characters, a length that does not fit in one byte, arrives within a result
    // set.
    seeds.push_back(ClientCursor({}, SampleTable({{20, Str(std::string(300, 'x'))}})));
    // Each sample table is read both ways: as rows inside the reply, and through a cached cursor
    // on the server. The plain server cursor differs from the cached one only in its lock, and the
    // list above has it once.
    for (auto const& [setup, table] : SampleTables()) {
        seeds.push_back(ClientCursor(setup, table));
        seeds.push_back(ServerCursor(setup, table, kCached));
    }
    return seeds;
}

} // namespace fuzz
