/*
 * Translates between SQLite's values and the form they have in packets, guided by a table that
 * gives each column type its code, form and width. Request reads its parameters from front to
 * back, so every read must come in the order in which the client wrote them. Writer builds the
 * matching parts of replies, with text in UTF-8 or UTF-16. As SQLite lets a column hold any kind
 * of value, a cell is checked against its column's type on the way out, and refused when it does
 * not fit.
 */
#include "tests/support/stand_in/wire.h"

#include <strings.h>

#include <bit>
#include <filesystem>

namespace stand_in {
namespace {

using namespace peer;

// clang-format off
constexpr Type kTypes[] = {
    {"BOOLEAN",      2, Type::kUnsigned, 1},
    {"BYTE",         3, Type::kUnsigned, 1},
    {"SHORT",        4, Type::kSigned,   2},
    {"USHORT",       5, Type::kUnsigned, 2},
    {"MEDIUM",       6, Type::kSigned,   4},
    {"UMEDIUM",      7, Type::kUnsigned, 4},
    {"LONG",         8, Type::kSigned,   4},
    {"ULONG",        9, Type::kUnsigned, 4},
    {"LLONG",       10, Type::kSigned,   8},
    {"INTEGER",     10, Type::kSigned,   8},
    {"ULLONG",      11, Type::kUnsigned, 8}, // SQLite keeps the same bits as a signed number.
    {"FLOAT",       12, Type::kReal,     4},
    {"DOUBLE",      13, Type::kReal,     8},
    {"REAL",        13, Type::kReal,     8},
    {"DATE",        16, Type::kSigned,   4},
    {"TIME",        17, Type::kUnsigned, 4},
    {"DATETIME",    18, Type::kSigned,   8},
    {"CHAR",        19, Type::kText},
    {"VARCHAR",     20, Type::kText},
    {"FIXEDBINARY", 21, Type::kBytes},
    {"VARBINARY",   22, Type::kBytes},
    {"BLOB",        23, Type::kBlob},
    {"TEXT",        24, Type::kText},
    {"RECID",       28, Type::kUnsigned, 4},
    {"OID",         29, Type::kSigned,   8},
    {"MONEY",       37, Type::kReal,     8},
};
// clang-format on

Type const* TypeNamed(std::string const& name) {
    for (Type const& type : kTypes)
        if (strcasecmp(type.name.data(), name.c_str()) == 0)
            return &type;
    return nullptr;
}

Type const& TypeOf(std::string const& declared, Value const& sample) {
    // Indexed by the alternative that the sample holds, so the order must follow Value's: null,
    // integer, real, text, bytes. Each name must be in kTypes, as the lookup below is dereferenced
    // unchecked.
    constexpr char const* kBySample[] = {"VARCHAR", "LLONG", "DOUBLE", "VARCHAR", "VARBINARY"};
    // Cuts at the first blank or bracket: "VARCHAR(20)" gives VARCHAR and "DOUBLE PRECISION" gives
    // DOUBLE. An expression has no declared type, so it falls back on the sample.
    Type const* const type = TypeNamed(declared.substr(0, declared.find_first_of(" (")));
    return type ? *type : *TypeNamed(kBySample[sample.index()]);
}

/// The number that the low bytes stand for in an integer type.
std::int64_t Extended(std::uint64_t bits, Type const& type) {
    // Shifting up and back down fills the high bits with the sign or with zeros. For width 2 the
    // shift is 48, so 0xFFFF becomes -1 when signed and 65535 when unsigned. The width must not be
    // 0, since a shift by 64 is undefined.
    unsigned int const unused = 64 - 8 * type.width;
    return type.form == Type::kSigned ? static_cast<std::int64_t>(bits << unused) >> unused
                                      : static_cast<std::int64_t>(bits << unused >> unused);
}

// A path is the one thing in the standard library that still converts between UTF-8 and UTF-16 without a locale.
std::string ToUtf8(std::u16string const& text) { return std::filesystem::path(text).string(); }
std::u16string ToUtf16(std::string const& text) { return std::filesystem::path(text).u16string(); }

/// A value that is not null, in the form of a type; nothing when it does not fit. SQLite lets any column hold any.
struct PayloadWriter {
    Writer const& writer;
    Type const& type;

    using Payload = std::optional<Params>;

    // An empty payload, unlike no payload, counts as fitting: a null goes into a column of any
    // type.
    Payload operator()(std::monostate) const { return Params(); }

    Payload operator()(std::int64_t number) const {
        // An integer in a real column is sent as a real number; the overload for doubles turns
        // down the remaining types.
        if (type.form != Type::kSigned && type.form != Type::kUnsigned)
            return (*this)(static_cast<double>(number));
        // A number fits when cutting it to the type's width and extending it again gives it back.
        // For BYTE, 255 does, but 300 comes back as 44 and is refused. The low bytes are the last
        // ones of the eight, so width 2 keeps those from position 6 on.
        return Extended(number, type) == number ? Raw(I64(number).narrow.substr(8 - type.width)) : Payload();
    }

    Payload operator()(double number) const {
        // Even a whole number such as 2.0 is refused by an integer column once SQLite holds it as
        // a real.
        if (type.form != Type::kReal)
            return {};
        return type.width == 4 ? F32(static_cast<float>(number)) : F64(number);
    }

    Payload operator()(std::string const& text) const {
        // Text in a binary or blob column goes out as its bytes; in a number column the overload
        // for bytes refuses it.
        return type.form == Type::kText ? writer.Text(text) : (*this)(Bytes{text});
    }

    Payload operator()(Bytes const& bytes) const {
        if (type.form != Type::kBytes && type.form != Type::kBlob)
            return {};
        return U32(bytes.content.size()) + Raw(bytes.content);
    }
};

} // namespace

Type const& TypeWithCode(std::uint32_t code) {
    for (Type const& type : kTypes)
        if (type.code == code)
            return type;
    throw Refusal(Refusal::kNotServed, "The stand-in server does not serve type " + std::to_string(code) + ".");
}

Column::Column(std::string name, std::string const& declaredType, Value const& sample)
    : name(std::move(name)), type(TypeOf(declaredType, sample)) {
    // Reads the digits after the bracket: "VARCHAR(80)" gives 80 and "DECIMAL(10,2)" gives 10.
    if (std::size_t const bracket = declaredType.find('('); bracket != std::string::npos)
        maxLength = std::strtoul(declaredType.c_str() + bracket + 1, nullptr, 10);
}

std::string Request::Text() {
    std::size_t const length = U32();
    // An empty text ends with its length, so the flag must not be read then. When the flag is set,
    // the length counts bytes, taken as they are; otherwise it counts units of two bytes.
    if (length == 0 || Flag())
        return std::string(mReader.Bytes(length));
    std::string_view const bytes = mReader.Bytes(2 * length);
    std::u16string units;
    // The low byte comes first: E9 00 gives U+00E9. The casts to an unsigned type keep a byte
    // above 7F from spreading its sign bit into the high half.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        units += static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
    return ToUtf8(units);
}

Row Request::Values() {
    Row row;
    for (std::uint32_t left = U32(); left != 0; --left)
        row.push_back(TypedValue());
    return row;
}

std::vector<Row> Request::Rows() {
    std::vector<Row> rows;
    for (std::uint32_t left = U32(); left != 0; --left)
        rows.push_back(Values());
    return rows;
}

Value Request::Cell(Column const& column) {
    // A blob has no flag for being present, so none is read for it.
    bool const isPresent = column.type.form == Type::kBlob || Flag();
    // The null flag follows only a cell that is present, so the order of the tests decides how
    // many bytes are read. An absent cell and a null one both become null.
    return isPresent && !Flag() ? Payload(column.type) : Value();
}

Value Request::TypedValue() {
    // When this flag is not set, nothing more belongs to the value, not even a type.
    if (!Flag())
        return {};
    Type const& type = TypeWithCode(U32());
    Skip(4 + 1 + 2); // The length, whether it is nullable, and how it is compared.
    return Flag() ? Value() : Payload(type);
}

Value Request::Payload(Type const& type) {
    if (type.form == Type::kText)
        return Text();
    if (type.form == Type::kBytes || type.form == Type::kBlob)
        return Bytes{std::string(mReader.Bytes(U32()))};
    if (type.form != Type::kReal)
        return Extended(mReader.Number(type.width), type);
    // The bits are taken over unchanged, and a FLOAT is then widened to double without loss.
    return type.width == 4 ? double{std::bit_cast<float>(U32())} : std::bit_cast<double>(mReader.Number(8));
}

Params Writer::Text(std::string const& text) const { return usesUtf16 ? Str16(ToUtf16(text)) : Str(text); }

Params Writer::Description(Column const& column, std::uint16_t fieldID) const {
    Params const no = Flag(false);
    return Text(column.name) + U32(column.type.code) + Flag(column.isNullable) + U32(column.maxLength) +
           Flag(column.isMethod) + no /* index */ + no /* uniqueness */ + U16(fieldID) + U64(0) /* size */ +
           no /* word index */ + no /* type name */ + no /* array items */ + no /* default value */ +
           Text(column.defaultExpression) + U16(0) /* original field */;
}

Params Writer::Cell(Column const& column, Value const& value) const {
    std::optional<Params> const payload = std::visit(PayloadWriter{*this, column.type}, value);
    if (!payload)
        throw Refusal(Refusal::kNotServed, "A value of column " + column.name + " does not fit its type.");
    // Mirrors Request::Cell, which expects no such flag for a blob. A SHORT holding 5 goes out as
    // true, false and two bytes; a null one as true, true and nothing more.
    Params const isPresent = column.type.form == Type::kBlob ? Params() : Flag(true);
    return One(isPresent + Flag(std::holds_alternative<std::monostate>(value)) + *payload);
}

Params Writer::Record(std::vector<Column> const& columns, Row const& row) const {
    Params record;
    // The row needs a value for each column: at() throws when it is shorter, and values beyond the
    // last column are ignored.
    for (std::size_t i = 0; i < columns.size(); ++i)
        record += Cell(columns[i], row.at(i));
    return record;
}

} // namespace stand_in
