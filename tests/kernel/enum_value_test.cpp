/*
 * Runs enumerated values against a scripted server, where Expect names a request for type 7 and
 * Reply gives the answer to it. The type either fetches its identifiers once or asks for each
 * text.
 */
#include "core/factories.h"
#include "tests/support/connected_test.h"

#include <yshared/type.h>
#include <yshared/value_factory.h>

#include <thread>

using namespace zem;
using namespace peer;

namespace {

class EnumValueTest : public ConnectedTest {};

TEST_F(EnumValueTest, HasItsIdentifierAsItsText) {
    server.Expect(7, 0x56EF78A2).Reply(U32(1));
    server.Expect(7, 0xAEB9BE05).Reply(ListOf({Str("red"), Str("green")}));
    server.Expect(7, 0xB891A425).Reply(U32(5));
    auto const value = internal::CreateValue_Enum(
        interface_cast<I_Type_Enumerated>(Type_CreateInstance(7, connection, TYPE_CATEGORY{11})));
    // Identifiers count from 1, so 2 is the second of the list, and the clone finds it too.
    value->put_ULong(2);
    EXPECT_EQ(value->Clone()->get_String(), "green");

    server.Expect(7, 0xA20C3E21, Str("red")).Reply(U16(1));
    value->Assign(CreateValueString("red"));
    EXPECT_EQ(value->get_UShort(), 1);

    // The answer 0 means that there is no such identifier. The value throws and keeps the one it
    // had.
    server.Expect(7, 0xA20C3E21, Str("blue")).Reply(U16(0));
    EXPECT_EQ(ErrorOf([&] { value->put_String("blue"); }), 0x0A501U);
    EXPECT_EQ(value->get_String(), "red");
}

// A type without a copy of its identifiers keeps only the server's last answer, for all threads.
TEST_F(EnumValueTest, ValuesOfOneTypeGiveTheirTextsOnDifferentThreads) {
    constexpr int kRounds = 100;
    server.Expect(7, 0x56EF78A2).Reply(U32(0));
    auto const type = interface_cast<I_Type_Enumerated>(Type_CreateInstance(7, connection, TYPE_CATEGORY{11}));
    // Two threads of 100 rounds each, with one request for each text.
    for (int i = 0; i < 2 * kRounds; ++i)
        server.Expect(7, 0x248C10BF, U16(1)).Reply(Str("red"));

    auto const show = [&] {
        auto const value = internal::CreateValue_Enum(type);
        value->put_UShort(1);
        for (int i = 0; i < kRounds; ++i)
            EXPECT_EQ(value->get_String(), "red");
    };
    // Declared last, so it is joined before the type and the lambda it uses are gone.
    std::jthread const other(show);
    show();
}

} // namespace
