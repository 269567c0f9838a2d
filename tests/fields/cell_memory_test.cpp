// A column keeps the entries that its cells point at, and not every one that a cell has had. This program counts the
// bytes that `operator new` gives out.

#include "tests/fields/field_test.h"
#include "tests/support/live_bytes.h"

using namespace zem;

namespace {

using CellMemory = FieldTest;

// The other cells keep their values when their entries move.
TEST_F(CellMemory, ACellWrittenAgainAndAgainHoldsOnlyItsNewestEntry) {
    constexpr unsigned int kRecords = 100;
    constexpr std::size_t kSize = 10'000;
    std::string const bytes(kSize, 'b');
    struct Case {
        char const* name;
        unsigned int type;
        void (*write)(FieldPtr const& field, std::string const& bytes);
    };
    Case const cases[] = {
        {"a BLOB", kBlobType,
         [](FieldPtr const& field, std::string const& bytes) {
             interface_cast<I_FldBlob>(field)->WriteData(bytes.data(), static_cast<unsigned int>(bytes.size()));
         }},
        {"a text", kTextType,
         [](FieldPtr const& field, std::string const& bytes) {
             field->get_Value(EValueAccess::kChange)->put_String(String(bytes));
             field->StoreValue();
         }},
    };
    for (Case const& written : cases) {
        SCOPED_TRACE(written.name);
        FieldPtr const field = Make(written.type, {.isLocalOnly = true, .records = kRecords});
        for (unsigned int record = 0; record < kRecords; ++record) {
            field->MoveTo(record);
            written.write(field, "record " + std::to_string(record));
        }
        field->MoveTo(kRecords / 2);
        written.write(field, bytes); // The value's room, which stays.
        test::Meter const meter;
        for (int time = 0; time < 1000; ++time)
            written.write(field, bytes);
        // The newest entry, the one before it, and what a compaction keeps for the next.
        EXPECT_LE(meter.Held(), static_cast<std::ptrdiff_t>(6 * kSize));
        EXPECT_EQ(Load(field, kRecords / 2)->get_ByteLength(), kSize);
        EXPECT_EQ(std::string(field->get_Value()->begin(), kSize), bytes);
        EXPECT_FALSE(field->get_Value()->get_IsNull());
        for (unsigned int record = 0; record < kRecords; ++record) // Their entries have moved.
            if (record != kRecords / 2) {
                smart_ptr<I_Value const> const value = Load(field, record);
                EXPECT_EQ(std::string(value->begin(), value->get_ByteLength()), "record " + std::to_string(record));
            }
    }
}

} // namespace
