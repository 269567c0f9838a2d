/*
 * Checks that the path of a URL_Location follows its database name, whatever path is put, and that
 * a clone keeps its values when the original changes.
 */
#include <yclient/url_location.h>

#include <gtest/gtest.h>

namespace {

using namespace zem;

TEST(UrlLocation, ItsPathIsTheDatabaseNameAndACloneIsItsOwn) {
    auto const location = make_smart<URL_Location>("", "sales", 15432);
    auto const clone = location->Clone();
    location->put_Path("ignored");
    EXPECT_EQ(location->get_Path(), "sales");
    location->put_DbName("stock");
    EXPECT_EQ(location->get_Path(), "stock");

    auto const located = interface_cast<I_Location>(clone);
    auto const& copy = dynamic_cast<URL_Location const&>(*located);
    // The empty host given above reads back as localhost.
    EXPECT_EQ(copy.get_HostAddress(), "localhost");
    EXPECT_EQ(copy.get_DbName(), "sales");
    EXPECT_EQ(copy.get_Port(), 15432);
}

} // namespace
