/*
 * Checks bit sets, the row sets made from them and a container of named properties, all of which
 * count from 1.
 */
#include <gtest/gtest.h>

#include <yshared/property.h>
#include <yshared/row_set.h>

using namespace zem;

namespace {

TEST(BitSet, HasExactlyItsBits) {
    // The sizes lie on both sides of a 64-bit word's end.
    for (unsigned int const size : {0, 1, 63, 64, 65}) {
        BitSet_01 bits(size);
        EXPECT_EQ(bits.get_Count(), size);
        // Outside 1 to `size`, asking gives false while changing throws.
        EXPECT_FALSE(bits.Test(0));
        EXPECT_FALSE(bits.Test(size + 1));
        EXPECT_THROW(bits.Set(0), xFeatureError);
        EXPECT_THROW(bits.Clear(size + 1), xFeatureError);
    }
}

TEST(RowSet, IsMadeOfTheBitsThatAreSet) {
    auto const bits = make_smart<BitSet>(130);
    for (unsigned int const bit : {130, 1, 64, 65, 7})
        bits->Set(bit);
    bits->Clear(7);

    auto const rows = MakeNewRowSet(bits);
    EXPECT_EQ(std::vector(rows->begin(), rows->end()), (std::vector{1U, 64U, 65U, 130U}));
    rows->RemoveItem(64);
    EXPECT_FALSE(rows->Contains(64));
    // Rows 1, 65 and 130 remain, so the second is 65, and a position past the end gives 0.
    EXPECT_EQ(rows->get_ItemAt(2), 65U);
    EXPECT_EQ(rows->get_ItemAt(4), 0U);
}

TEST(PropertyContainer, ANameStandsForItsFirstProperty) {
    PropertyContainer properties;
    properties.Add(CreateIntegerProperty("Length", 1));
    properties.Add(CreateIntegerProperty("Length", 2));
    EXPECT_EQ(properties.get_Property(u"LENGTH")->get_Value()->get_Long(), 1);
    // Names match in any case, and one removal takes one property: the second "Length" moves up to
    // position 1.
    properties.Remove("length");
    properties.Remove("no such name");
    EXPECT_EQ(properties.get_Property(1)->get_Value()->get_Long(), 2);
    EXPECT_FALSE(properties.get_Property(2));
    EXPECT_THROW(properties.Add(nullptr), xFeatureError);
}

} // namespace
