/*
 * Checks the index style proxy: its requests, and the properties that clients attach to it. Those
 * properties live in the proxy and not on the server, so they are shared by whoever finds the same
 * proxy and are lost when it ends.
 */
#include "tests/schema/schema_test.h"

#include <yshared/index_style.h>

using namespace zem;
using namespace peer;

namespace {

constexpr unsigned long long kStyleID = 0x60;

class IndexStyles : public SchemaTest {
protected:
    smart_ptr<I_IndexStyle> style = IndexStyle_CreateInstance(kStyleID, connection);
};

TEST_F(IndexStyles, Operations) {
    std::vector<Operation> const operations = {
        {0x77451AD8, {}, U32(0x80000001), [&] { EXPECT_EQ(style->get_ID(), 0x80000001); }},
        {0xB5B9E0D0, {}, Str("words"), [&] { EXPECT_EQ(style->get_Name(), "words"); }},
        {0xEA5CD10F, {}, Flag(true), [&] { EXPECT_TRUE(style->get_IsTemporary()); }},
        {0x32B06620, Str("letters"), {}, [&] { style->put_Name("letters"); }},
    };
    Check(kStyleID, operations);
}

TEST_F(IndexStyles, PropertiesStayOnTheClientAndEndWithTheProxy) {
    interface_cast<I_PropertyContainer>(style)->Add(CreateIntegerProperty("length", 3));
    // The lookup by id reaches the same proxy, so the property just added is visible through it.
    EXPECT_EQ(interface_cast<I_PropertyContainer>(FindProxy(*connection, kStyleID))->get_Count(), 1U);

    style = nullptr;
    EXPECT_FALSE(FindProxy(*connection, kStyleID));
    // A new proxy for the same id starts with no properties.
    EXPECT_EQ(interface_cast<I_PropertyContainer>(IndexStyle_CreateInstance(kStyleID, connection))->get_Count(), 0U);
}

} // namespace
