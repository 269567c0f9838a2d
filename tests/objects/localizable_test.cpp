/*
 * Drives one proxy that carries both the localizable and the encryptable interface against a
 * scripted server, and checks each request and how its reply is read back. The tables of
 * operations hand Check a code, the expected parameters, the reply and the call. The other tests
 * script replies by hand and look at what outlives a call, such as a string that a getter returns
 * by pointer or reference. The rest covers how an ID in a reply becomes an object, which arguments
 * fail on the client, and the process-wide localizable that has no connection.
 */
#include "core/proxy.h"
#include "objects/encryptable.h"
#include "objects/localizable.h"
#include "tests/support/connected_test.h"

#include <yshared/converter.h>

#include <thread>

using namespace zem;
using namespace peer;

namespace {

// Needs 37 bits, which is why the fixture asks for wide IDs: cut to 32 bits it would be 0x22334455
// and no longer match the script.
constexpr unsigned long long kOwnerID = 0x1122334455;

class Owner final : public Proxy<Faces<I_Localizable, I_Encryptable>, YC_Localizable_Imp, YC_Gen_Encryptable> {
public:
    // Counts the calls and requests nothing, so a refresh needs no structure in the script.
    void RecvStructure() override { ++refreshes; }
    int refreshes = 0;
};

class SharedFaces : public ConnectedTest {
protected:
    SharedFaces() : ConnectedTest({.wideIDs = true}) {}

    // Both proxies live as long as the fixture, so an ID of 7 in a reply can be resolved to
    // `other`.
    smart_ptr<Owner> owner = MakeProxy<Owner>(kOwnerID, connection);
    smart_ptr<Owner> other = MakeProxy<Owner>(7, connection);
};

TEST_F(SharedFaces, LocalizableOperations) {
    I_Localizable& it = *owner;
    // Travels as I16(3) in the rows below. The values are signed 16-bit numbers too, so a reply of
    // -2 must keep its sign.
    constexpr UColAttribute kAttribute{3};
    // The C string and String overloads have codes of their own. A String made from UTF-16 goes
    // out as Str16, while String("b") goes out as Str. The locale name is asked for twice, so that
    // an empty answer has to replace the "de_CH" before it.
    Check(
        kOwnerID,
        {
            {0xC4781FBC, {}, ID(0), [&] { EXPECT_FALSE(it.get_Parent()); }},
            {0x1D44DC8F, ID(7) + Flag(true), {}, [&] { it.put_Parent(other, true); }},
            {0x69F3E0B1, {}, Str("de_CH"), [&] { EXPECT_STREQ(it.get_LocaleName(), "de_CH"); }},
            {0x69F3E0B1, {}, Str(""), [&] { EXPECT_STREQ(it.get_LocaleName(), ""); }},
            {0x3D907E36, Str("fr"), {}, [&] { it.put_LocaleName("fr"); }},
            {0xBB230CE4, Str16(u"fr"), {}, [&] { it.put_LocaleName(String(u"fr")); }},
            {0xCDC39AC9, I16(3), I16(-2),
             [&] { EXPECT_EQ(it.get_CollationAttribute(kAttribute), UColAttributeValue{-2}); }},
            {0x240A7928, I16(3) + I16(17), {}, [&] { it.put_CollationAttribute(kAttribute, UColAttributeValue{17}); }},
            {0x7A7433AB, {}, Str16(u"UTF-8"), [&] { EXPECT_EQ(it.get_IOEncoding(), "UTF-8"); }},
            {0x401EC7BC, Str("a"), {}, [&] { it.put_IOEncoding("a"); }},
            {0x135F7383, Str("b"), {}, [&] { it.put_IOEncoding(String("b")); }},
            {0x63E71E3D, {}, Str("UTF-16"), [&] { EXPECT_EQ(it.get_StorageEncoding(), "UTF-16"); }},
            {0x2EEAC12F, Str("c"), {}, [&] { it.put_StorageEncoding("c"); }},
            {0x33751D0F, Str("d"), {}, [&] { it.put_StorageEncoding(String("d")); }},
            {0xBC937711, I16(3), {}, [&] { it.UseParentCollationAttribute(kAttribute); }},
            {0x06AAF381, {}, Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnSettings()); }},
            {0x57BAD3F8, {}, Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnLocale()); }},
            {0xFEF488A2, {}, Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnCollationAttributes()); }},
            {0x6AA07BB6, I16(3), Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnCollationAttribute(kAttribute)); }},
            {0xA123CEF1, {}, Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnStorageConverter()); }},
            {0x0E0E0934, {}, Flag(true), [&] { EXPECT_TRUE(it.get_HasOwnIOConverter()); }},
            {0x954DF78B, {}, Flag(false), [&] { EXPECT_FALSE(it.get_NeedSwap()); }},
        });
}

// An answer stays as it is until the same thread asks the same getter of the same object again.
TEST_F(SharedFaces, AnAnswerLastsUntilItsThreadAsksAgain) {
    server.Expect(kOwnerID, 0x69F3E0B1).Reply(Str("de_CH"));
    server.Expect(kOwnerID, 0x7A7433AB).Reply(Str16(u"UTF-8"));
    server.Expect(kOwnerID, 0x63E71E3D).Reply(Str("UTF-16"));
    // These three are held without a copy, so any later call that overwrote an answer would show
    // in the comparisons below.
    char const* const locale = owner->get_LocaleName();
    String const& io = owner->get_IOEncoding();
    String const& storage = owner->get_StorageEncoding();

    // Another object, and another thread.
    for (std::uint32_t const code : {0x69F3E0B1, 0x7A7433AB, 0x63E71E3D})
        server.Expect(7, code).Reply(Str("fr_FR"));
    EXPECT_STREQ(other->get_LocaleName(), "fr_FR");
    EXPECT_EQ(other->get_IOEncoding(), "fr_FR");
    EXPECT_EQ(other->get_StorageEncoding(), "fr_FR");
    server.Expect(kOwnerID, 0x69F3E0B1).Reply(Str("it_IT"));
    // Joined before the checks, so the other thread's answer has arrived by then. An answer kept
    // per object alone would make `locale` read "it_IT".
    std::thread([&] { EXPECT_STREQ(owner->get_LocaleName(), "it_IT"); }).join();
    EXPECT_STREQ(locale, "de_CH");
    EXPECT_EQ(io, "UTF-8");
    EXPECT_EQ(storage, "UTF-16");

    // From here on `locale` must not be read, as this thread asks the same getter again. `io`
    // belongs to another getter and has to survive both the new answer and the failed call.
    server.Expect(kOwnerID, 0x69F3E0B1).Reply(Str("fr_FR"));
    server.Expect(kOwnerID, 0x69F3E0B1).Fail(1, "refused");
    EXPECT_STREQ(owner->get_LocaleName(), "fr_FR");
    EXPECT_THROW(owner->get_LocaleName(), xConnectionError);
    EXPECT_EQ(io, "UTF-8");
}

TEST_F(SharedFaces, ThreadsKeepTheirAnswersWhileOthersAsk) {
    constexpr int kCalls = 40;
    // Two threads with 40 calls each take 80 replies. Which thread gets which encoding is left
    // open, so each compares its answer only with its own copy.
    for (int i = 0; i < 2 * kCalls; ++i)
        server.Expect(kOwnerID, 0x7A7433AB).Reply(Str16(i % 2 == 0 ? u"UTF-16" : u"UTF-8"));
    // Each reads its answer, in both forms, while the other asks.
    auto const ask = [&] {
        for (int i = 0; i < kCalls; ++i) {
            String const& mine = owner->get_IOEncoding();
            // The copy is taken before the yield. If the other thread's answer landed in the same
            // String, the second read would differ from it.
            std::string const text = mine.toUTF8();
            std::this_thread::yield();
            EXPECT_EQ(mine.toUTF8(), text);
            EXPECT_STREQ(mine.getBufferA(), text.c_str());
        }
    };
    // This local hides the fixture's `other`; both threads ask `owner`, so they share one object
    // and one getter.
    std::thread other(ask);
    ask();
    other.join();
}

TEST_F(SharedFaces, EncryptableOperations) {
    I_Encryptable& it = *owner;
    auto const one = make_smart<EncryptionKey>("one");
    auto const two = make_smart<EncryptionKey>("second");
    // A key goes out as a 32-bit length and its bytes, so "one" becomes U32(3) and three bytes. A
    // null key is a bare length of 0, as the row with UseEncryptionKey shows.
    Params const first = One(U32(3) + Raw("one"));
    Params const second = One(U32(6) + Raw("second"));
    // Two keys go out in the order of the arguments. One of the two change calls passes (one, two)
    // and the other (two, one), so an order fixed by anything else would fail in one of them.
    Check(kOwnerID, {
                        {0xE5A2117D, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsEncrypted()); }},
                        {0x2D3B5103, {}, Flag(true), [&] { EXPECT_TRUE(it.get_IsStructureEncrypted()); }},
                        {0xA50E56AA, U32(0), {}, [&] { it.UseEncryptionKey(nullptr); }},
                        {0xDC920638, {}, Flag(true), [&] { EXPECT_TRUE(it.RequiresEncryptionKey()); }},
                        {0xABCEEB53, {}, Flag(true), [&] { EXPECT_TRUE(it.CanBeEncrypted()); }},
                        {0xD89FE4DA, first, {}, [&] { it.Encrypt(one); }},
                        {0x60D95C2C, first, {}, [&] { it.Decrypt(one); }},
                        {0x6BBD54CC, first + second, {}, [&] { it.ChangeEncryptionKey(one, two); }},
                        {0xFA6B2990, first, {}, [&] { it.VerifyEncryptionKey(one); }},
                        {0xC002FC50, first, {}, [&] { it.UseStructureEncryptionKey(one); }},
                        {0x7722B028, first, {}, [&] { it.EncryptStructure(one); }},
                        {0xB24E4C88, first, {}, [&] { it.DecryptStructure(one); }},
                        {0x2F863894, second + first, {}, [&] { it.ChangeStructureEncryptionKey(two, one); }},
                        {0x17FAEEFE, first, {}, [&] { it.VerifyStructureEncryptionKey(one); }},
                        {0x9A52EFC1, ID(7), U32(2), [&] { EXPECT_EQ(it.RegisterChildObject(other.get()), 2U); }},
                        {0xE9B146E6, ID(7), U32(1), [&] { EXPECT_EQ(it.UnRegisterChildObject(other.get()), 1U); }},
                    });
}

TEST_F(SharedFaces, OnlyALiveProxyCanBeTheParent) {
    // The ID is resolved to the living proxy itself, and taking it as the parent refreshes it
    // exactly once.
    server.Expect(kOwnerID, 0xC4781FBC).Reply(ID(7));
    EXPECT_EQ(owner->get_Parent(), other);
    EXPECT_EQ(other->refreshes, 1);

    // No proxy here has the ID 8, so the getter gives null and does not make a new object.
    server.Expect(kOwnerID, 0xC4781FBC).Reply(ID(8));
    EXPECT_FALSE(owner->get_Parent());
}

TEST_F(SharedFaces, NullAndForeignObjectsAreRefusedBeforeAnythingIsSent) {
    // Neither call has an expectation in the script: the error must come from the client, and the
    // connection must stay open after it.
    EXPECT_EQ(ErrorOf([&] { owner->RegisterChildObject(nullptr); }), kErrorBadArgument);
    EXPECT_EQ(ErrorOf([&] { owner->put_Parent(GetLocalizableSys_client(), true); }), kErrorBadArgument);
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST(ProcessLocalizable, IsOneObjectThatOnlyAnswersLocally) {
    smart_ptr<I_Localizable> fromThread;
    // The two calls may overlap, so the object must be the same even if both threads ask for it
    // first. `fromThread` may be read only after the join.
    std::thread thread([&] { fromThread = GetLocalizableSys_client(); });
    smart_ptr<I_Localizable> const localizable = GetLocalizableSys_client();
    thread.join();

    EXPECT_EQ(localizable, fromThread);
    EXPECT_EQ(localizable->get_IOConverter()->getMaxCharSize(), 3);
    // The converter is there without a server, but the name of the encoding takes a request, which
    // fails for want of a connection.
    EXPECT_EQ(ErrorOf([&] { localizable->get_IOEncoding(); }), kErrorNullConnection);
}

} // namespace
