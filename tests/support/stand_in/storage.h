#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace stand_in {

/// Goes to the client as an error reply.
struct Refusal : std::runtime_error {
    static constexpr std::uint32_t kNotServed = 0x0A000;
    static constexpr std::uint32_t kDatabase = 0x51000;
    static constexpr std::uint32_t kSqlite = 0x68000; ///< SQLite's own result code goes into the low byte.
    static constexpr std::uint32_t kBadRequest = 0x82000;

    Refusal(std::uint32_t code, std::string const& message) : std::runtime_error(message), code(code) {}

    std::uint32_t code;
};

struct Bytes {
    std::string content;
};

/// Null, an integer, a real number, UTF-8 text or bytes: what SQLite keeps.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;
using Row = std::vector<Value>;

struct Result {
    std::vector<std::string> names;
    std::vector<std::string> declaredTypes; ///< Empty for a column that is an expression.
    std::vector<Row> rows;
    std::uint32_t changes = 0;
};

/// While it lives, the statements that this thread runs stop soon after `stop` turns true, and fail as interrupted: so
/// the work of a client that has gone ends, and holds up no other.
class StopWhen {
public:
    explicit StopWhen(std::atomic<bool> const& stop);
    StopWhen(StopWhen const&) = delete;
    ~StopWhen();

private:
    std::atomic<bool> const* mOuter;
};

/// A name as SQL writes it, whatever it holds: `"a ""b"""`.
std::string Quoted(std::string const& name);

/// A SQLite database in memory, which no SQL can make touch a file. Its failures are refusals.
class Storage {
public:
    Storage();

    /// Runs one statement to its end, with a value for each of its parameters.
    Result Run(std::string const& sql, Row const& bindings = {});

    /// Runs the statements as one: when one of them fails, none has happened.
    void RunTogether(std::vector<std::string> const& statements);

    /// Only compiles the statement.
    void Check(std::string const& sql);

private:
    std::shared_ptr<sqlite3> mDatabase;
};

} // namespace stand_in
