// A client-side cursor's cells, read from the same bytes by the direct road (`ReceiveAll`) and through the current
// values (`GetData` for each record), which must come out alike: the same error with the same bytes left, or the same
// value, null state and form at every record.
//
// The first byte of an input holds its flags, the second the number of records, the third the number of columns, and
// one byte for each column its kind and whether it is nullable. The rest is the cells.

#include "core/factories.h"
#include "objects/record_buffer.h"
#include "tests/fuzz/target.h"
#include "tests/support/codec.h"
#include "tests/support/memory_stream.h"

#include <yclient/yclient.h>
#include <yshared/field_faces.h>

#include <algorithm>
#include <array>
#include <optional>

namespace fuzz {
namespace {

using namespace zem;
using namespace peer;

enum EFlag : unsigned char { kWide = 1, kCompressed = 2 };

constexpr unsigned char kNullable = 0x80;
constexpr unsigned int kMostRecords = 32;
constexpr unsigned int kMostColumns = 8;

// Every kind whose cells a cursor may read directly, and a few that take the road of the value.
constexpr std::array<unsigned int, 25> kTypes = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16,
                                                 17, 18, 19, 20, 21, 22, 24, 28, 29, 33, 34, 37};

smart_ptr<I_Connection> const& ConnectionOf(bool isWide) {
    static smart_ptr<I_Connection> const connections[] = {
        yclient::CreateConnection("127.0.0.1", "guest", "", "UTF-8", 1),
        yclient::CreateConnection("127.0.0.1", "guest", "", "UTF-16", 1)};
    return connections[isWide ? 1 : 0];
}

struct Shape {
    bool isWide = false;
    bool isCompressed = false;
    unsigned int records = 0;
    std::vector<unsigned char> columns;
    std::string cells;
};

std::optional<Shape> ShapeOf(std::string_view input) {
    if (input.size() < 3)
        return {};
    Shape shape;
    shape.isWide = (input[0] & kWide) != 0;
    shape.isCompressed = (input[0] & kCompressed) != 0;
    shape.records = static_cast<unsigned char>(input[1]) % (kMostRecords + 1);
    auto const columns = static_cast<unsigned char>(input[2]) % kMostColumns + 1U;
    if (input.size() < 3 + columns)
        return {};
    shape.columns.assign(input.begin() + 3, input.begin() + 3 + columns);
    shape.cells = input.substr(3 + columns);
    return shape;
}

smart_ptr<FieldArray> FieldsOf(Shape const& shape) {
    auto fields = make_smart<FieldArray>();
    for (unsigned char const column : shape.columns) {
        smart_ptr<I_Buffered_Field> const field = Field_CreateInstance(
            true, 0, nullptr, ConnectionOf(shape.isWide), kTypes[(column & ~kNullable) % kTypes.size()], String());
        field->PutIsNullable((column & kNullable) != 0);
        fields->AddItem(field);
    }
    return fields;
}

/// All that an application can see of a field at the current record, the content of a null value included.
std::string StateOf(I_Field const& field) {
    smart_ptr<I_Value const> const value = field.get_Value();
    std::string state{char(value->get_IsNull()), char(field.get_IsNull())};
    if (auto const text = interface_cast<I_FldString const>(&field))
        state += char(text->get_IsSingleByte());
    return state + std::string(value->begin(), value->get_ByteLength());
}

struct Reading {
    unsigned int error = 0;
    unsigned int left = 0;
    std::vector<std::string> states; // Right after reading, and then at each record.
};

Reading Read(Shape const& shape, bool isDirect) {
    std::string const plain = Encode(79, One(Raw(shape.cells)), 886, false);
    test::MemoryStream stream(shape.isCompressed ? Frame(plain) : plain);
    smart_ptr<I_Connection> const& connection = ConnectionOf(shape.isWide);
    PacketRcv reply(stream, nullptr, connection->get_Compressor(), false);
    reply.Recieve();

    smart_ptr<FieldArray> const fields = FieldsOf(shape);
    StaticBuffer records(shape.records, *fields);
    Reading reading;
    try {
        if (isDirect)
            records.ReceiveAll(reply);
        else
            for (unsigned int record = 0; record < shape.records; ++record)
                records.ReceiveOne(reply);
    } catch (xException const& error) {
        reading.error = error.get_ErrorCode();
    }
    reading.left = reply.get_BytesLeft();
    if (reading.error != 0)
        return reading;
    for (unsigned int position = 0; position <= shape.records; ++position) {
        if (position != 0 && !records.put_Position(position))
            ReportFinding("A record that was read cannot be reached");
        for (smart_ptr<I_Field> const& field : *fields)
            reading.states.push_back(StateOf(*field));
    }
    return reading;
}

} // namespace

bool Run(std::string_view input) {
    std::optional<Shape> const shape = ShapeOf(input);
    if (!shape)
        return false;
    Reading const direct = Read(*shape, true);
    Reading const byValue = Read(*shape, false);
    if (direct.error != byValue.error)
        ReportFinding("The two roads fail differently");
    if (direct.left != byValue.left)
        ReportFinding("The two roads leave different bytes of the reply");
    if (direct.states != byValue.states)
        ReportFinding("A cell reads differently by the two roads");
    return direct.error == 0;
}

std::vector<std::string> Seeds() {
    auto const seed = [](unsigned char flags, std::vector<unsigned char> const& columns,
                         std::vector<Params> const& rows) {
        std::string input{char(flags), char(rows.size()), char(columns.size() - 1)};
        for (unsigned char const column : columns)
            input += char(column);
        for (Params const& row : rows)
            input += row.narrow;
        return input;
    };
    auto const index = [](unsigned int type) {
        return static_cast<unsigned char>(std::find(kTypes.begin(), kTypes.end(), type) - kTypes.begin());
    };
    Params const absent = Flag(false);
    unsigned char const number = index(6) | kNullable;
    unsigned char const text = index(20) | kNullable;
    unsigned char const bytes = index(22);
    unsigned char const real = index(13) | kNullable;
    std::string const longText(40, 'L');
    std::vector<Params> const rows = {
        Cell(I32(1)) + Cell(Str("a")) + Cell(U32(2) + Raw("ab")) + Cell(F64(0.5)),
        absent + absent + absent + NullCell(),
        NullCell() + Cell(Str16(u"\u00E9t\u00E9")) + NullCell() + absent,
        Cell(I32(-4)) + NullCell() + Cell(U32(0)) + Cell(F64(-2)),
        absent + Cell(Str(longText)) + absent + NullCell(),
        NullCell() + Cell(Str("")) + Cell(U32(3) + Raw("xyz")) + Cell(F64(8)),
    };
    return {seed(0, {number, text, bytes, real}, rows), seed(kWide, {number, text, bytes, real}, rows),
            seed(kCompressed, {number, text, bytes, real}, {rows[0], rows[1]}),
            seed(0, {text}, {NullCell(), absent, Cell(Str("b"))})};
}

} // namespace fuzz
