/*
 * Checks the proxies of types against a scripted server, above all the copy of identifiers that an
 * enumerated type keeps on the client. The enumerated type is reached as the base type of `type`,
 * and every such fetch asks for its time stamp. If the stamp calls for a new copy, the identifiers
 * and the greatest length are read next, and getters then answer from that copy without a request.
 * The tests therefore queue a fetch, then a stamp or a whole refresh, and only then call
 * `FetchEnum`.
 */
#include "tests/schema/schema_test.h"

#include "tests/support/live_bytes.h"

#include <yshared/type.h>

#include <thread>

using namespace zem;
using namespace peer;

namespace {

constexpr unsigned long long kTypeID = 0x50;
constexpr unsigned long long kEnumID = 0x51;

class Types : public SchemaTest {
protected:
    // Used alone, this stands for a fetch that copies nothing: either the stamp is 0 and there is
    // no copy yet, or it equals the stamp of the copy.
    void ExpectStamp(unsigned int stamp) { server.Expect(kEnumID, 0x56EF78A2).Reply(U32(stamp)); }

    // The replies are queued in the order in which a refresh asks: stamp, identifiers, greatest
    // length.
    void ExpectRefresh(unsigned int stamp, Params const& idents, unsigned int maxChars) {
        ExpectStamp(stamp);
        server.Expect(kEnumID, 0xAEB9BE05).Reply(idents);
        server.Expect(kEnumID, 0xB891A425).Reply(U32(maxChars));
    }

    /// The next `FetchEnum` is answered with the enumerated type.
    void ExpectFetch() { server.Expect(kTypeID, 0xF941D947).Reply(ID(kEnumID) + U32(11)); }
    smart_ptr<I_Type_Enumerated> FetchEnum() { return interface_cast<I_Type_Enumerated>(type->get_BaseType()); }

    // Built together with the fixture, before a test can queue anything, so creating it must not
    // need a reply.
    smart_ptr<I_Type> type = Type_CreateInstance(kTypeID, connection, TYPE_CATEGORY{3});
};

// Copies the texts so that they compare with a plain vector. The list is dereferenced unchecked
// and must not be null, but it may be empty.
std::vector<String> Texts(smart_ptr<StringArray> const& list) { return {list->begin(), list->end()}; }

TEST_F(Types, Operations) {
    I_Type& it = *type;
    // Held for the whole test, so that the replies which name id 7 lead back to this very proxy,
    // even without a category behind the id.
    smart_ptr<I_Type> const other = Type_CreateInstance(7, connection, TYPE_CATEGORY::kGeneral);
    // The base type is null for the id 0 and also for `kDatabaseID`, whose live proxy is a
    // database and no type. In the last row 0xFFFF000B has the same low 16 bits as the 11 that
    // `ExpectFetch` sends, yet the row lists no stamp request, so the number must not be cut to 16
    // bits. 70000 does the same for the greatest length.
    std::vector<Operation> const operations = {
        {0xB8C70D82, {}, I32(-4), [&] { EXPECT_EQ(it.get_ID(), -4); }},
        {0x7CE75113, {}, U32(8), [&] { EXPECT_EQ(it.get_Category(), TYPE_CATEGORY::kBinary); }},
        {0xC6D2FDC5, {}, ID(kDatabaseID), [&] { EXPECT_EQ(it.get_Database(), database); }},
        {0x7ED5717A, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsRemote()); }},
        {0x7BB3382A, Flag(true), {}, [&] { it.put_IsRemote(true); }},
        {0xB891A425, {}, U32(70000), [&] { EXPECT_EQ(it.get_MaxChars(), 70000U); }},
        {0xD9E47941, {}, Str("size"), [&] { EXPECT_EQ(it.get_TypeName(), "size"); }},
        {0xB983C9E8, Str("shape"), {}, [&] { it.put_TypeName("shape"); }},
        {0xFC89F476, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsInstantiable()); }},
        {0x4CD8A10B, Flag(false), {}, [&] { it.put_IsInstantiable(false); }},
        {0xBC67F1C1, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsFinal()); }},
        {0x76799412, Flag(true), {}, [&] { it.put_IsFinal(true); }},
        {0x56EF78A2, {}, U32(99), [&] { EXPECT_EQ(it.get_TimeStamp(), 99U); }},
        {0x76B066C6, {}, Str("small"), [&] { EXPECT_EQ(it.get_DefaultValue(), "small"); }},
        {0x2FF5CD9B, Str("large"), {}, [&] { it.put_DefaultValue("large"); }},
        {0x7AC0B724, ID(7), {}, [&] { it.RegisterBaseType(other); }},
        {0xF941D947, {}, ID(7), [&] { EXPECT_EQ(it.get_BaseType(), other); }},
        {0xF941D947, {}, ID(0), [&] { EXPECT_FALSE(it.get_BaseType()); }},
        {0xF941D947, {}, ID(kDatabaseID) + U32(0), [&] { EXPECT_FALSE(it.get_BaseType()); }},
        {0xB3A2FFD9, ID(7), {}, [&] { it.RegisterDerivedType(other); }},
        {0xF741376F, ID(7), {}, [&] { it.UnRegisterDerivedType(other); }},
        {0x42E519D4, {}, U16(2), [&] { EXPECT_EQ(it.get_DerivedTypeCount(), 2); }},
        {0x019C0DBD, U16(2), ID(8) + U32(0xFFFF000B), [&] { EXPECT_EQ(IDOf(it.get_DerivedType(2)), 8U); }},
    };
    Check(kTypeID, operations);

    // A type of another category lacks the enumerated face, and the cast gives null instead of an
    // error.
    EXPECT_FALSE(interface_cast<I_Type_Enumerated>(type));
    EXPECT_EQ(ErrorOf([&] { it.RegisterBaseType(nullptr); }), kErrorBadArgument);
}

// With a stamp of 0 nothing is copied, so every operation goes to the server.
TEST_F(Types, EnumeratedOperations) {
    ExpectFetch();
    ExpectStamp(0);
    smart_ptr<I_Type_Enumerated> const it = FetchEnum();

    String red = "red";
    auto const idents = make_smart<StringPtrArray>();
    idents->AddItem(&red);
    // A null entry is sent as an empty text and not skipped, so the list keeps its length: "red"
    // and null go out as "red" and "".
    idents->AddItem(nullptr);
    Params const sent = ListOf({Str("red"), Str("")});
    Params const list = ListOf({Str("a"), Str("b")});
    std::vector<String> const texts = {"a", "b"};

    std::vector<Operation> const operations = {
        {0xB544A721, {}, list, [&] { EXPECT_EQ(Texts(it->get_LocaleList()), texts); }},
        {0xA0D256CD, {}, U16(255), [&] { EXPECT_EQ(it->get_MaxIdentCount(), 255); }},
        {0x3DD9A175, U16(300), {}, [&] { it->put_MaxIdentCount(300); }},
        {0xBDED108C, {}, U16(2), [&] { EXPECT_EQ(it->get_IdentCount(), 2); }},
        {0xAEB9BE05, {}, list, [&] { EXPECT_EQ(Texts(it->get_IdentList()), texts); }},
        {0x8D7799B7, Str("de"), list, [&] { EXPECT_EQ(Texts(it->get_LocaleIdentList("de")), texts); }},
        {0x248C10BF, U16(1), Str("red"), [&] { EXPECT_EQ(it->get_IdentAsString(1), "red"); }},
        {0x62FBF9FA, Str("de") + U16(1), Str("rot"), [&] { EXPECT_EQ(it->get_LocaleIdentAsString("de", 1), "rot"); }},
        {0xA20C3E21, Str("red"), U16(1), [&] { EXPECT_EQ(it->get_IdentAsLong("red"), 1); }},
        {0x48A3324C, Str("de") + Str("rot"), U16(1), [&] { EXPECT_EQ(it->get_LocaleIdentAsLong("de", "rot"), 1); }},
        {0xF0462F64, Str("blue"), {}, [&] { it->AddIdent("blue"); }},
        {0xC354643F, sent, {}, [&] { it->AddIdents(idents); }},
        {0xCD84CB49, Str("en") + sent, {}, [&] { it->AddLocale("en", idents); }},
        {0xAE25CC44, Str("en"), {}, [&] { it->DropLocale("en"); }},
        {0xD29A31DB, Str("a") + Str("b"), {}, [&] { it->ChangeIdent("a", "b"); }},
        {0x4AE68DC7, Str("de") + Str("a") + Str("b"), {}, [&] { it->ChangeLocaleIdent("de", "a", "b"); }},
        {0xB891A425, {}, U32(5), [&] { EXPECT_EQ(interface_cast<I_Type>(it)->get_MaxChars(), 5U); }},
    };
    Check(kEnumID, operations);

    // A null list is refused, unlike a null entry within one.
    EXPECT_EQ(ErrorOf([&] { it->AddIdents(nullptr); }), kErrorBadArgument);
}

TEST_F(Types, TheCopyOfTheIdentifiersChangesOnlyWhenARefreshSeesAnotherStamp) {
    ExpectFetch();
    ExpectRefresh(5, ListOf({Str("red"), Str("green")}), 5);
    smart_ptr<I_Type_Enumerated> const colours = FetchEnum();
    // Positions count from 1. With two identifiers, 2 gives "green", while 0 and 3 lie outside and
    // give an empty text; none of these calls has a request queued.
    EXPECT_EQ(colours->get_IdentAsString(2), "green");
    EXPECT_EQ(colours->get_IdentAsString(0), "");
    EXPECT_EQ(colours->get_IdentAsString(3), "");
    EXPECT_EQ(interface_cast<I_Type>(colours)->get_MaxChars(), 5U);

    // The change goes to the server and leaves the copy alone. As the next fetch still sees stamp
    // 5, only the stamp is queued and position 1 stays "red".
    server.Expect(kEnumID, 0xD29A31DB, Str("red") + Str("crimson")).Reply();
    colours->ChangeIdent("red", "crimson");
    ExpectFetch();
    ExpectStamp(5);
    EXPECT_EQ(FetchEnum(), colours);
    String const& red = colours->get_IdentAsString(1);
    EXPECT_EQ(red, "red");
    String const* green = nullptr;
    // The pointer is lent to a thread that has ended by the time it is used, so the text must not
    // depend on that thread still running.
    std::thread([&] { green = &colours->get_IdentAsString(2); }).join();

    // An empty list is a copy too, and a stamp of 0 is as good as any other once there is one.
    ExpectFetch();
    // 0 differs from the 5 of the present copy, so this is a full refresh. On a first fetch the
    // same stamp would copy nothing.
    ExpectRefresh(0, ListOf({}), 7);
    FetchEnum();
    // A text lent from an earlier copy stays until its thread asks again, whichever thread that is.
    EXPECT_EQ(red, "red");
    EXPECT_EQ(*green, "green");
    // This thread asks again and thereby gives up the copy behind `red`, which must not be read
    // from here on. `green` was lent to the other thread, which never asked again, so it stays
    // readable.
    EXPECT_EQ(colours->get_IdentAsString(1), "");
    EXPECT_EQ(*green, "green");
    EXPECT_EQ(interface_cast<I_Type>(colours)->get_MaxChars(), 7U);
}

// However often a refresh sees another stamp, the type keeps no more lists than the threads that were lent a text.
TEST_F(Types, RefreshesKeepNoListThatNoThreadHolds) {
    std::string const long_text(64 << 10, 'b');
    ExpectFetch();
    ExpectRefresh(1, ListOf({Str(long_text)}), 3);
    smart_ptr<I_Type_Enumerated> const colours = FetchEnum();
    EXPECT_EQ(colours->get_IdentAsString(1).length(), long_text.size());
    // Starts after the first copy is made and lent, so only what the refreshes add is counted.
    test::Meter const meter;
    // Each of the 38 rounds brings a new stamp and so a new list of 64 KiB. Asking for a text in
    // each round lets this thread move on to the newest list.
    for (unsigned int stamp = 2; stamp < 40; ++stamp) {
        ExpectFetch();
        ExpectRefresh(stamp, ListOf({Str(long_text)}), 4);
        FetchEnum();
        EXPECT_EQ(colours->get_IdentAsString(1).length(), long_text.size());
    }
    // Keeping every list would hold about 2.4 MiB, far above this bound of 256 KiB, which still
    // leaves room for a few lists at once.
    EXPECT_LT(meter.Held(), 4 * static_cast<std::ptrdiff_t>(long_text.size()));
}

TEST_F(Types, ARefreshThatFailsIsMadeAgain) {
    ExpectFetch();
    server.Expect(kEnumID, 0x56EF78A2).Fail(1, "gone");
    EXPECT_EQ(ErrorOf([&] { FetchEnum(); }), 1U);
    // The stamp is asked while the proxy is being made, so a failure there must not leave the
    // proxy registered with the connection.
    EXPECT_FALSE(FindProxy(*connection, kEnumID));

    ExpectFetch();
    ExpectStamp(0);
    // Keeps the proxy alive, so that the next failure strikes an existing type and not one in the
    // making.
    smart_ptr<I_Type_Enumerated> const colours = FetchEnum();

    ExpectFetch();
    ExpectStamp(6);
    server.Expect(kEnumID, 0xAEB9BE05).Reply(ListOf({Str("red")}));
    // The identifiers arrive but the length does not. Stamp 6 must not count as seen, or the next
    // fetch, which gets 6 again, would skip the refresh and never learn the length 3.
    server.Expect(kEnumID, 0xB891A425).Fail(2, "busy");
    EXPECT_EQ(ErrorOf([&] { FetchEnum(); }), 2U);

    ExpectFetch();
    ExpectRefresh(6, ListOf({Str("red")}), 3);
    FetchEnum();
    EXPECT_EQ(interface_cast<I_Type>(colours)->get_MaxChars(), 3U);
}

// Each field of an enumerated type asks for its database and its type, and each answer could name the table again.
TEST_F(Types, AServerCannotNestStructureReads) {
    TableScript const table{{{.name = "colour", .type = 33, .typeName = "colours"}}};
    ExpectStructure(kOneID, table);
    // The table names itself as its own database in up to four answers, while its structure is
    // queued just once. Following such an answer into another read of the structure would find no
    // reply, and could go on without end.
    for (int i = 0; i < 4; ++i)
        server.Expect(kOneID, 0x952E0ABD).Reply(ID(kOneID));
    EXPECT_EQ(Table_CreateInstance(kOneID, connection)->get_FieldCount(), 1);
}

} // namespace
