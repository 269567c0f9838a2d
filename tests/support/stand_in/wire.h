#pragma once

// Values and field descriptions as they travel (docs/protocol.md).

#include "tests/support/codec.h"
#include "tests/support/stand_in/storage.h"

namespace stand_in {

using peer::Params;

/// A type of field or value. A column gets one by its name, as in `CREATE TABLE t (size USHORT, label VARCHAR(20))`.
struct Type {
    enum Form { kSigned, kUnsigned, kReal, kText, kBytes, kBlob };

    std::string_view name;
    std::uint32_t code;
    Form form;
    unsigned int width = 0; ///< Of a number, in bytes.
};

/// The type of a field that a client makes, by its code. Throws a refusal for a code that the server does not serve.
Type const& TypeWithCode(std::uint32_t code);

struct Column {
    /// The sample decides when the declared type is none of the known ones.
    Column(std::string name, std::string const& declaredType, Value const& sample = {});

    std::string name;
    Type type;
    std::uint32_t maxLength = 0;
    bool isNullable = true;
    bool isMethod = false; ///< The server computes it, and the client never sends it.
    std::string defaultExpression;
};

/// Reads the parameters of a request, in order.
class Request {
public:
    Request(peer::Packet const& packet, bool wideIDs)
        : command(packet.command), mReader(packet.params), mWideIDs(wideIDs) {}

    bool Flag() { return mReader.Number(1) != 0; }
    char Char() { return static_cast<char>(mReader.Number(1)); }
    std::uint16_t U16() { return mReader.Number(2); }
    std::uint32_t U32() { return mReader.Number(4); }
    std::int64_t I64() { return static_cast<std::int64_t>(mReader.Number(8)); }
    std::uint64_t ObjectID() { return mReader.Number(mWideIDs ? 8 : 4); }
    void Skip(std::size_t size) { mReader.Bytes(size); }

    /// In UTF-8, whichever form it came in.
    std::string Text();

    /// Values that name their own types: a row of bindings, and several rows.
    Row Values();
    std::vector<Row> Rows();

    /// A field's value in an edited record.
    Value Cell(Column const& column);

    std::size_t BytesLeft() const { return mReader.Rest().size(); }

    std::uint32_t const command;

private:
    Value TypedValue();
    Value Payload(Type const& type);

    peer::Reader mReader;
    bool mWideIDs;
};

/// Writes the parts of a reply that hold text, in the form that the client asked for at its start-up.
struct Writer {
    Params Text(std::string const& text) const;
    Params Description(Column const& column, std::uint16_t fieldID) const;
    Params Cell(Column const& column, Value const& value) const;
    Params Record(std::vector<Column> const& columns, Row const& row) const;

    bool usesUtf16 = false;
};

} // namespace stand_in
