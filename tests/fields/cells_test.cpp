// A result held whole is read straight into the cells. Read through the current values instead, record by record, it
// must come out the same: every kind, in every form that a cell takes.

#include "objects/record_buffer.h"
#include "tests/fields/field_test.h"
#include "tests/support/codec.h"
#include "tests/support/thrown.h"

using namespace zem;
using namespace peer;

namespace {

// A column type with two sample payloads, to which CellsOf adds the absent and null cells around
// them. For a type that is not text, the first payload is sent a second time as the last cell.
struct Kind {
    unsigned int type;
    Params first;
    Params second; // For a text, a long one in the other form than the first.
};

// Type 22 in the table writes the length of this text by hand, as U32(300), so the two have to
// change together.
std::string const kLong(300, 'L');

// clang-format off
std::vector<Kind> const kKinds = {
    {2,  U8(1),                   U8(0)},
    {3,  U8(0xFE),                U8(7)},
    {4,  I16(-2),                 I16(258)},
    {5,  U16(65534),              U16(3)},
    {6,  I32(-1),                 I32(5)},
    {7,  U32(0xFFFFFF),           U32(9)},
    {8,  I32(-2147483647 - 1),    I32(7)},
    {9,  U32(0xFFFFFFFF),         U32(2)},
    {10, I64(-5),                 I64(1LL << 40)},
    {11, U64(~0ULL),              U64(4)},
    {12, F32(0.1F),               F32(-2.5F)},
    {13, F64(0.1),                F64(-2.5)},
    {16, I32(-1),                 I32(31)},
    {17, U32(3600000),            U32(2000)},
    {18, I64(86400000),           I64(2000)},
    {19, Str("ab"),               Str16(u"\u00E9" + std::u16string(300, u'w'))},
    {20, Str16(u"\u00E9\0b"),     Str(kLong)},
    {21, U32(2) + Raw("ab"),      U32(3) + Raw("xyz")},
    {22, U32(0),                  U32(300) + Raw(kLong)},
    {24, Str(""),                 Str(kLong)},
    {28, U32(7),                  U32(8)},
    {29, I64(7),                  I64(1LL << 33)},
    {33, U16(65535),              U16(2)},
    {34, U16(1),                  U16(2)},
    {37, F64(0.1),                F64(-2.5)},
};
// clang-format on

bool IsText(unsigned int type) { return type == 19 || type == 20 || type == 24; }

/// Absent first, then each form, and absent after each: a cell repeats the one before with its null state.
std::vector<Params> CellsOf(Kind const& kind) {
    // The first cell is absent with nothing before it to repeat, which shows the state that a
    // column starts in. The last one brings a value straight after a null, so a null state that
    // lingered would show.
    Params const absent = Flag(false);
    return {absent,     Cell(kind.first), absent,
            NullCell(), absent,           Cell(kind.second),
            absent,     NullCell(),       Cell(IsText(kind.type) ? Str("") : kind.first)};
}

// Must equal the number of cells that CellsOf lists. CellBytes indexes that list by record without
// a check, so a larger number would read past its end.
constexpr unsigned int kRecords = 9;

/// All of a value that an application can see, whether it is null or not.
std::string StateOf(I_Value const& value) {
    // The flag prints as 0 or 1, and the bytes are taken by length, so zeros among them count. A
    // null that still held bytes of an earlier record would thus differ from a null over zeros.
    return std::to_string(value.get_IsNull()) + ":" + std::string(value.begin(), value.get_ByteLength());
}

// Cells in a reply are matched to columns by position alone, so MakeFields and CellBytes must walk
// kKinds in the same order, the nullable column before the other. With 25 kinds that makes 50
// columns, and 450 cells over the nine records.
class Cells : public FieldTest {
protected:
    using FieldTest::FieldTest;

    /// A column of each kind, nullable and not, in one result.
    smart_ptr<FieldArray> MakeFields() {
        auto fields = make_smart<FieldArray>();
        for (Kind const& kind : kKinds)
            for (bool const isNullable : {true, false}) {
                // Zero records leave the column unallocated. A column keeps the size it was first
                // allocated with, so the size has to be left to the buffer, which is built with
                // the record count.
                FieldPtr field = Make(kind.type, {.isNullable = isNullable, .isLocalOnly = true, .records = 0});
                fields->AddItem(field);
            }
        return fields;
    }

    static std::string CellBytes() {
        std::string bytes;
        // Records are the outer loop because a reply holds whole rows: the first cell of each
        // column, then the second of each, and so on.
        for (unsigned int record = 0; record < kRecords; ++record)
            for (Kind const& kind : kKinds) {
                Params const cell = CellsOf(kind)[record];
                bytes += cell.narrow + cell.narrow; // Once for the nullable column, and once for the other.
            }
        return bytes;
    }

    /// Reads the result both ways from a reply of these cells, and compares what each field shows at every record.
    void ExpectBothRoadsAlike(std::string const& cells, bool isCompressed) {
        std::string const plain = Encode(79, One(Raw(cells)), 886, false);
        // Each road gets a reply of its own, since reading uses one up. The buffer is handed back
        // because the comparison still has to move its position.
        auto const read = [&](FieldArray const& fields, bool isDirect) {
            test::MemoryStream stream;
            stream.bytes = isCompressed ? Frame(plain) : plain;
            PacketRcv reply(stream, nullptr, connection->get_Compressor(), false);
            reply.Recieve();
            auto buffer = std::make_unique<StaticBuffer>(kRecords, fields);
            if (isDirect)
                buffer->ReceiveAll(reply);
            else
                for (unsigned int record = 0; record < kRecords; ++record)
                    buffer->ReceiveOne(reply);
            // A road that misjudged the size of a cell could still show plausible values; bytes
            // left over at the end give it away.
            EXPECT_EQ(reply.get_BytesLeft(), 0U);
            return buffer;
        };

        smart_ptr<FieldArray> const byValue = MakeFields();
        smart_ptr<FieldArray> const direct = MakeFields();
        auto const byValueRecords = read(*byValue, false);
        auto const directRecords = read(*direct, true);
        // Position 0 stands for what the fields show right after the read, before any move.
        // Records are then numbered from 1 to 9, and the items of a field array from 1 as well.
        for (unsigned int position = 0; position <= kRecords; ++position) {
            if (position != 0) {
                ASSERT_TRUE(byValueRecords->put_Position(position));
                ASSERT_TRUE(directRecords->put_Position(position));
            }
            for (unsigned int i = 1; i <= byValue->get_Count(); ++i) {
                auto const expectedField = byValue->get_ItemAt(i);
                auto const actualField = direct->get_ItemAt(i);
                I_Field const& expected = *expectedField;
                I_Field const& actual = *actualField;
                SCOPED_TRACE("record " + std::to_string(position) + ", type " + std::to_string(expected.get_Type()) +
                             (expected.get_Nullable() ? ", nullable" : ""));
                EXPECT_EQ(StateOf(*actualField->get_Value().get()), StateOf(*expectedField->get_Value().get()));
                // Checked apart from the value's own null flag, because a field can say that it is
                // null while its value does not.
                EXPECT_EQ(actual.get_IsNull(), expected.get_IsNull());
                // The cast gives null for a field that is not text, which skips the check. For
                // texts, the form must match as well as the bytes.
                if (auto const text = interface_cast<I_FldString const>(&expected)) {
                    EXPECT_EQ(interface_cast<I_FldString const>(&actual)->get_IsSingleByte(), text->get_IsSingleByte());
                }
            }
        }
    }
};

// Runs the same columns over a connection whose character set is UTF-16, where a text that arrives
// with one byte per character has to change its form.
class WideCells : public Cells {
protected:
    WideCells() : Cells({}, "utf-16") {}
};

TEST_F(Cells, EveryKindAndFormReadsAsThroughTheValues) {
    for (bool const isCompressed : {false, true}) {
        SCOPED_TRACE(isCompressed ? "compressed" : "plain");
        ExpectBothRoadsAlike(CellBytes(), isCompressed);
    }
}

// The cells of the other kinds come along too, so a text whose size changes as it is converted
// must not disturb its neighbours.
TEST_F(WideCells, TextsInEitherFormReadAsThroughTheValues) { ExpectBothRoadsAlike(CellBytes(), false); }

TEST_F(Cells, AReplyThatEndsEarlyFailsAtTheSameCellBothWays) {
    std::string const cells = CellBytes();
    // Lengths 0, 1 and 7 end among the absent cells of the first record, one byte each. The last
    // length takes a single byte off the final cell, an eight-byte double in the ninth record.
    for (std::size_t const length :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, cells.size() / 3, cells.size() - 1}) {
        SCOPED_TRACE(length);
        std::string const plain = Encode(79, One(Raw(cells.substr(0, length))), 886, false);
        std::vector<unsigned int> leftAndError;
        for (bool const isDirect : {false, true}) {
            test::MemoryStream stream;
            stream.bytes = plain;
            PacketRcv reply(stream, nullptr, nullptr, false);
            reply.Recieve();
            smart_ptr<FieldArray> const fields = MakeFields();
            StaticBuffer records(kRecords, *fields);
            unsigned int const error = test::ErrorOf([&] {
                if (isDirect)
                    records.ReceiveAll(reply);
                else
                    for (unsigned int record = 0; record < kRecords; ++record)
                        records.ReceiveOne(reply);
            });
            // Two entries for each road, the error and then the bytes left: indices 0 and 1 belong
            // to the road through the values, 2 and 3 to the direct one.
            leftAndError.insert(leftAndError.end(), {error, reply.get_BytesLeft()});
        }
        EXPECT_EQ(leftAndError[0], 0x82515U);
        EXPECT_EQ(leftAndError[2], leftAndError[0]);
        EXPECT_EQ(leftAndError[3], leftAndError[1]);
    }
}

// A length near 2^32 must not wrap the size of its cell, or the cell would point far past the reply: both roads refuse
// such a reply, having read the same bytes.
TEST_F(Cells, ABytesLengthPastTheReplyIsRefusedHoweverLarge) {
    // In 32 bits, two flag bytes and four length bytes added to 0xFFFFFFFA give 0, and added to
    // 0xFFFFFFFF give 5. The last two lengths do not wrap: 0x80000000 is negative if taken as
    // signed, and 40 is just more than the 32 bytes that follow.
    for (unsigned int const type : {21U, 22U})
        for (unsigned int const length :
             {0xFFFFFFFFU, 0xFFFFFFFEU, 0xFFFFFFFDU, 0xFFFFFFFCU, 0xFFFFFFFBU, 0xFFFFFFFAU, 0x80000000U, 40U}) {
            SCOPED_TRACE(std::to_string(type) + ", length " + std::to_string(length));
            std::string const cells = Cell(U32(length)).narrow + std::string(32, '\x01');
            std::string const plain = Encode(79, One(Raw(cells)), 886, false);
            std::vector<unsigned int> errorAndLeft;
            for (bool const isDirect : {false, true}) {
                test::MemoryStream stream;
                stream.bytes = plain;
                PacketRcv reply(stream, nullptr, nullptr, false);
                reply.Recieve();
                auto const fields = make_smart<FieldArray>();
                fields->AddItem(Make(type, {.isNullable = true, .isLocalOnly = true, .records = 0}));
                // Two records are asked for, so a road that accepted the first cell would go on to
                // read a second from the 0x01 bytes and end with another count of bytes left.
                StaticBuffer records(2, *fields);
                errorAndLeft.push_back(test::ErrorOf([&] {
                    if (isDirect)
                        records.ReceiveAll(reply);
                    else
                        for (int record = 0; record < 2; ++record)
                            records.ReceiveOne(reply);
                }));
                errorAndLeft.push_back(reply.get_BytesLeft());
            }
            EXPECT_EQ(errorAndLeft[0], 0x82515U);
            EXPECT_EQ(errorAndLeft[2], errorAndLeft[0]);
            EXPECT_EQ(errorAndLeft[3], errorAndLeft[1]);
        }
}

} // namespace
