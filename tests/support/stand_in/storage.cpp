/*
 * Runs SQL on SQLite databases held in memory and turns SQLite's failures into refusals that carry
 * its result code. Run does the main work: it compiles one statement, binds the parameters and
 * steps to the end, collecting every row before it returns. Check stops after compiling, and
 * RunTogether puts several runs inside a savepoint. A StopWhen sets a flag for its own thread,
 * which the progress handler of each database looks at while a statement runs.
 */
#include "tests/support/stand_in/storage.h"

#include <sqlite3.h>

#include <iomanip>
#include <sstream>
#include <utility>

namespace stand_in {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// SQLite asks every this many steps of its machine whether to stop.
constexpr int kStepsBetweenQuestions = 1000;

// Kept per thread, so that one client's hang-up does not stop a statement that another thread
// runs. Null means that nothing may stop the work.
thread_local std::atomic<bool> const* tStop = nullptr;

int ShallStop(void*) { return tStop && tStop->load() ? 1 : 0; }

void Require(sqlite3* database, int result, int expected = SQLITE_OK) {
    // The message belongs to the latest call on the connection, so this check must directly follow
    // the call it is for. A result of 1 gives the code 0x68001.
    if (result != expected)
        throw Refusal(Refusal::kSqlite | result, sqlite3_errmsg(database));
}

Statement Prepare(sqlite3* database, std::string const& sql) {
    sqlite3_stmt* prepared = nullptr;
    char const* rest = nullptr;
    Require(database, sqlite3_prepare_v2(database, sql.c_str(), -1, &prepared, &rest));
    Statement statement(prepared, sqlite3_finalize);
    // SQL that is empty or just a comment compiles to null. After the first statement, blanks and
    // semicolons may follow: "SELECT 1; ;" passes, while "SELECT 1; SELECT 2" is refused.
    if (!statement || sql.find_first_not_of(" \t\r\n;", rest - sql.c_str()) != std::string::npos)
        throw Refusal(Refusal::kNotServed, "The stand-in server takes exactly one statement at a time.");
    return statement;
}

struct Binder {
    sqlite3_stmt* statement;
    int position;

    int operator()(std::monostate) const { return sqlite3_bind_null(statement, position); }
    int operator()(std::int64_t number) const { return sqlite3_bind_int64(statement, position, number); }
    int operator()(double number) const { return sqlite3_bind_double(statement, position, number); }
    int operator()(std::string const& text) const {
        // SQLITE_STATIC makes SQLite keep the pointer without a copy, so the bound value must
        // outlive its use by the statement. In Run the caller's bindings do.
        return sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int operator()(Bytes const& bytes) const {
        return sqlite3_bind_blob64(statement, position, bytes.content.data(), bytes.content.size(), SQLITE_STATIC);
    }
};

Value ValueAt(sqlite3_stmt* statement, int column) {
    auto const content = [&] {
        // An empty blob comes back as a null pointer with 0 bytes, which the iterator pair turns
        // into an empty string.
        auto const* const start = static_cast<char const*>(sqlite3_column_blob(statement, column));
        return std::string(start, start + sqlite3_column_bytes(statement, column));
    };
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(statement, column)};
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: return content();
    case SQLITE_BLOB: return Bytes{content()};
    default: return {};
    }
}

} // namespace

// Remembers the flag it replaces, so these can nest, provided that they end in reverse order on
// the same thread.
StopWhen::StopWhen(std::atomic<bool> const& stop) : mOuter(std::exchange(tStop, &stop)) {}

StopWhen::~StopWhen() { tStop = mOuter; }

std::string Quoted(std::string const& name) {
    std::ostringstream text;
    text << std::quoted(name, '"', '"');
    return text.str();
}

Storage::Storage() {
    sqlite3* database = nullptr;
    int const result = sqlite3_open(":memory:", &database);
    // Takes ownership before the check, because SQLite can hand out a connection that needs
    // closing even when opening fails.
    mDatabase.reset(database, sqlite3_close);
    Require(database, result);
    // Makes ATTACH fail, which could otherwise open a file.
    sqlite3_limit(database, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_progress_handler(database, kStepsBetweenQuestions, ShallStop, nullptr);
}

Result Storage::Run(std::string const& sql, Row const& bindings) {
    sqlite3* const database = mDatabase.get();
    Statement const owner = Prepare(database, sql);
    sqlite3_stmt* const statement = owner.get();

    // SQLite would take an unbound parameter for null, so too few values would otherwise go
    // unnoticed.
    if (static_cast<int>(bindings.size()) != sqlite3_bind_parameter_count(statement))
        throw Refusal(Refusal::kSqlite | SQLITE_RANGE, "The statement needs one value for each of its parameters.");
    int position = 0;
    for (Value const& value : bindings)
        Require(database, std::visit(Binder{statement, ++position}, value));

    Result result;
    int const columnCount = sqlite3_column_count(statement);
    for (int column = 0; column < columnCount; ++column) {
        char const* const declaredType = sqlite3_column_decltype(statement, column);
        result.names.emplace_back(sqlite3_column_name(statement, column));
        result.declaredTypes.emplace_back(declaredType ? declaredType : "");
    }

    // The difference of totals is 0 for a select, where sqlite3_changes would still give the count
    // of an earlier statement. It also includes changes made by triggers.
    int const changesBefore = sqlite3_total_changes(database);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = result.rows.emplace_back();
        for (int column = 0; column < columnCount; ++column)
            row.push_back(ValueAt(statement, column));
    }
    Require(database, step, SQLITE_DONE);
    result.changes = sqlite3_total_changes(database) - changesBefore;
    return result;
}

void Storage::RunTogether(std::vector<std::string> const& statements) {
    // Stays outside the try: if this fails, there is no savepoint to roll back.
    Run("SAVEPOINT together");
    try {
        for (std::string const& statement : statements)
            Run(statement);
    } catch (Refusal const&) {
        // Even for a client that has gone: the database is shared, and must not be left inside the savepoint.
        std::atomic<bool> const never = false;
        StopWhen const undisturbed(never);
        Run("ROLLBACK TO together");
        // Rolling back to a savepoint undoes the work but leaves the savepoint open, so it must be
        // released as well.
        Run("RELEASE together");
        throw;
    }
    Run("RELEASE together");
}

void Storage::Check(std::string const& sql) { Prepare(mDatabase.get(), sql); }

} // namespace stand_in
