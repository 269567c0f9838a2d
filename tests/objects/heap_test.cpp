// What a short text and a lookup by name ask of the heap. This program counts the blocks that each thread takes through
// `operator new`.

#include "tests/objects/people_test.h"
#include "tests/support/live_bytes.h"

#include <yshared/value_factory.h>

#include <cstdlib>
#include <new>

namespace {

/// The blocks that the work took on this thread.
template <class Work>
std::size_t BlocksOf(Work const& work) {
    test::ThreadMeter const meter;
    work();
    return meter.Blocks();
}

} // namespace

using namespace zem;
using namespace peer;

namespace {

// Up to 28 bytes or 14 UTF-16 units lie in the object.
TEST(ShortText, IsMadeCopiedComparedAndDroppedWithoutTheHeap) {
    for (bool const isSingleByte : {true, false})
        for (std::size_t length = 0; length <= 30; ++length) {
            SCOPED_TRACE(testing::Message() << (isSingleByte ? "8-bit, " : "UTF-16, ") << length);
            std::string const bytes(length, 'x');
            std::u16string const units(length, u'y');
            bool const isShort = length <= (isSingleByte ? 28U : 14U);
            std::size_t const blocks = BlocksOf([&] {
                String const text = isSingleByte ? String(bytes.c_str()) : String(units);
                String copy = text;
                String moved = std::move(copy);
                moved = text;
                EXPECT_EQ(moved.caseCompare(text), 0);
                EXPECT_EQ(moved.length(), static_cast<int>(length));
                EXPECT_EQ(moved.isSingleByte(), isSingleByte || length == 0);
                if (isSingleByte)
                    EXPECT_EQ(moved.getBufferA(), bytes);
                else
                    EXPECT_TRUE(std::u16string_view(reinterpret_cast<char16_t const*>(moved.c_str())) == units);
            });
            EXPECT_EQ(blocks == 0, isShort);
        }
}

TEST(ShortText, ComesFromAValueWithoutTheHeap) {
    auto const value = CreateValueString(String(std::string(20, 'z')));
    EXPECT_EQ(BlocksOf([&] { EXPECT_EQ(value->get_String().length(), 20); }), 0U);
}

using NameLookup = PeopleTest;

// Once the first lookup of each form has built what the others use.
TEST_F(NameLookup, TakesNothingFromTheHeap) {
    OpenTable();
    EXPECT_NE(BlocksOf([&] { EXPECT_FALSE(table->get_Field("x") || table->get_Field(u"x")); }), 0U);
    EXPECT_EQ(BlocksOf([&] {
                  EXPECT_EQ(table->get_Field("name"), table->get_Field(1));
                  EXPECT_EQ(table->get_Field(u"AGE"), table->get_Field(2));
                  EXPECT_FALSE(table->get_Field("height"));
              }),
              0U);
}

} // namespace
