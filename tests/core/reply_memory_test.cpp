// What a reply makes the client hold, for each kind of reply, against the reply's plain bytes. This program counts
// every allocation through `operator new`, and refuses any beyond a cap, so that a fault cannot take the machine down.

#include "core/kinds.h"
#include "tests/sql/sql_test.h"
#include "tests/support/live_bytes.h"

#include <yshared/notification.h>
#include <yshared/property.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>

namespace {

// What the library promises: a reply of P plain bytes that describes F fields makes the client hold at most
// kPerByte * P + kPerField * F + kFixed bytes, at its peak, while the reply is read and afterwards. zlib's own state,
// some 40 KiB that it takes with `malloc` for a compressed reply, comes on top of what is counted here.
constexpr std::size_t kPerByte = 21;
constexpr std::size_t kFixed = 64 << 10;
// And for each field that a reply describes, since the shortest description is far smaller than the field that it
// makes.
constexpr std::size_t kPerField = 200;

constexpr std::size_t kCap = test::kDefaultMemoryCap;
// What fresh memory holds while a test asks for it: the bytes of a packet's trailer, so that a reader who reads what
// was never written there is caught.
constexpr int kTrailerByte = 0xF4;

using test::Meter;

} // namespace

using namespace zem;
using namespace peer;
using namespace std::chrono_literals;

namespace {

class ReplyMemory : public SqlTest {
protected:
    /// Answers the next request with these parameters, as they are and compressed, and checks what reading them cost.
    /// `answerMore` scripts what the client asks while it reads the reply.
    template <class Read>
    void Expect(char const* kind, std::uint32_t command, Params const& params, Read read,
                std::size_t perByte = kPerByte, std::size_t fields = 0, std::function<void()> const& answerMore = {}) {
        std::string const plain = Encode(kAccepted, params, 886, false);
        for (bool const compressed : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (compressed ? ", compressed" : ""));
            std::string const bytes = compressed ? Frame(plain) : plain;
            // Sent from here, so that the peer frees no copy of them while the client reads.
            server.ExpectAny(command).Then([&](peer::Packet const&) { server.SendBytes(bytes); });
            if (answerMore)
                answerMore();
            Meter const meter;
            auto result = read();
            std::size_t const peak = meter.Peak();
            std::cout << kind << (compressed ? ", compressed" : "") << ": " << bytes.size() << " bytes on the wire, "
                      << plain.size() << " plain; " << peak << " at the peak, " << meter.Held() << " held; "
                      << double(peak) / double(plain.size()) << " a plain byte\n";
            EXPECT_TRUE(result);
            EXPECT_LE(peak, perByte * plain.size() + kPerField * fields + kFixed);
            result = nullptr;
            EXPECT_TRUE(connection->get_IsConnected());
        }
    }

    template <class Kind>
    void ExpectResult(char const* kind, Params const& params) {
        Expect(kind, 0xABCD, One(params), [&] {
            Route const route{connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7};
            return CallOver(route, Command<Kind()>{0xABCD});
        });
    }

    /// A client-side cursor, in answer to a select.
    void ExpectCursor(char const* kind, Params const& result, std::size_t perByte = kPerByte) {
        Expect(
            kind, kSelect, Flag(true) + ID(0) + result, [&] { return database->SqlSelect("q"); }, perByte);
    }

    /// A result set of one column of this type, with these cells.
    static Params Column(std::uint32_t type, std::uint32_t records, std::string const& cells) {
        return U16(1) + U32(records) + FieldScript{.name = "c", .type = type}.Description() + Raw(cells) + Str("q");
    }

    static std::string Repeated(Params const& item, std::size_t count) {
        std::string items;
        items.reserve(item.narrow.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            items += item.narrow;
        return items;
    }
};

constexpr unsigned int kString = 19;
Params const kEmptyCompound = Flag(true) + U32(99) + U32(0) + Flag(true) + U16(0) + U32(0) + Flag(true);

// Under the thread sanitizer a tenth of the cells shows the same ratio, in a tenth of its slow time.
#ifdef __SANITIZE_THREAD__
constexpr std::uint32_t kAbsentCells = 2'000'000;
#else
constexpr std::uint32_t kAbsentCells = 20'000'000;
#endif

TEST_F(ReplyMemory, AbsentCellsShareTheValueThatTheyRepeat) {
    // One record of 256 bytes, then 20,000,000 that repeat it: under 100 KB on the wire, once compressed. Each cell
    // that repeats the one before costs the four bytes of its offset, beside its byte of the reply, which it lends.
    ExpectCursor(
        "absent cells",
        Column(kString, kAbsentCells + 1, Cell(Str(std::string(256, 'x'))).narrow + std::string(kAbsentCells, '\0')),
        6);
}

TEST_F(ReplyMemory, EveryOtherKindOfReplyIsBounded) {
    constexpr std::size_t kCount = 100'000;
    ExpectCursor("empty texts", Column(kString, kCount, Repeated(Cell(Str("")), kCount)));
    ExpectCursor("texts of 28 bytes", Column(kString, kCount, Repeated(Cell(Str(std::string(28, 'x'))), kCount)));
    ExpectCursor("numbers", Column(13, kCount, Repeated(Cell(F64(1)), kCount)));
    ExpectCursor("nulls", Column(kString, kCount, Repeated(NullCell(), kCount)));
    ExpectCursor("four billion records without fields", U16(0) + U32(4'000'000'000) + Str("q"));
    ExpectCursor("many fields", U16(65535) + U32(0) + Raw(Repeated(FieldScript{""}.Description(), 65535)) + Str("q"));

    ExpectResult<Properties>("properties", U32(kCount) + Raw(Repeated(Str("") + U32(1) + Flag(true), kCount)));
    ExpectResult<Values>("absent values", U32(kCount) + Raw(std::string(kCount, '\0')));
    ExpectResult<Values>("null values", U32(kCount) + Raw(Repeated(TypedValue(kString, 0, {}), kCount)));
    ExpectResult<Values>("compounds", U32(kCount) + Raw(Repeated(kEmptyCompound, kCount)));
    ExpectResult<RowsOfValues>("rows of values", U32(kCount) + Raw(Repeated(U32(0), kCount)));
    ExpectResult<Strings>("texts", U32(kCount) + Raw(Repeated(Str(""), kCount)));
    ExpectResult<Rows>("row sets", Flag(true) + U32(kCount) + Raw(Repeated(U32(1), kCount)));
}

// Under the sanitizers an eighth of the fields shows the same cost a field.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::uint16_t kWidest = 8'192;
#else
constexpr std::uint16_t kWidest = 65'535;
#endif

// The widest structure of each kind of field: as many fields as a reply can describe, with the shortest name and one
// record of the shortest cells; and the index of their names, which the first lookup of each form builds. The
// shortest cell is an absent one, but a BLOB's cell has no presence flag, so its shortest is a null. An enumeration
// asks for its type by name each time its value is made anew while it is described, four times a field, and has the
// type's stamp told each time; the first answer of a reply names a type not seen before, whose identifiers it reads.
TEST_F(ReplyMemory, TheWidestStructureOfEachKindIsBounded) {
    std::uint64_t typeID = 0xE0;
    auto const answerTypeLookups = [&](std::size_t lookups) {
        if (lookups == 0)
            return;
        ++typeID;
        server.Expect(kDatabaseID, 0x768AF9AB, Str("")).Reply(ID(typeID) + U32(11));
        server.Expect(typeID, 0x56EF78A2).Reply(U32(1));
        server.Expect(typeID, 0xAEB9BE05).Reply(ListOf({Str("red"), Str("green")}));
        server.Expect(typeID, 0xB891A425).Reply(U32(5));
        // The rest in one step, since a step for each request would be freed while the reply is read, and hide what
        // the client takes meanwhile.
        server.ExpectEach(2 * (lookups - 1)).Then([&, id = typeID](peer::Packet const& request) {
            if (request.command == 0x768AF9AB && request.remoteID == kDatabaseID && request.params == Str("").narrow)
                server.Send(kAccepted, ID(id) + U32(11));
            else if (request.command == 0x56EF78A2 && request.remoteID == id)
                server.Send(kAccepted, U32(1));
            else {
                ADD_FAILURE() << "not a lookup of the type: " << std::hex << request.command;
                server.Send(kFailed, Error(0x12345, "unexpected")); // Rather than leave the client waiting.
            }
        });
    };
    constexpr char kAbsent = 0;
    constexpr char kNull = 1;
    struct {
        char const* kind;
        std::uint32_t type;
        std::uint16_t count;
        char cell = kAbsent;
        unsigned int typeLookups = 0;
    } const cases[] = {
        {"String", kString, kWidest},
        {"Text", 24, kWidest},
        {"Array", 39, kWidest},
        {"Variant", 38, kWidest},
        {"Long", 8, kWidest},
        {"Boolean", 2, kWidest},
        {"Double", 13, kWidest},
        {"DateTime", 18, kWidest},
        {"VarChar", 20, kWidest},
        {"Binary", 21, kWidest},
        {"ObjectPtr", 30, kWidest},
        {"Money", 37, kWidest},
        {"BLOB", 23, kWidest, kNull},
        {"Picture", 25, kWidest, kNull},
        // Eight round trips a field make the widest enumeration take a minute; an eighth of it shows the same cost.
        {"Enum", 33, 8'192, kAbsent, 4},
        {"String", kString, 10000},
    };
    for (auto const& [kind, type, count, cell, typeLookups] : cases) {
        std::string const name = std::string(kind) + " x " + std::to_string(count);
        Params const result = U16(count) + U32(1) +
                              Raw(Repeated(FieldScript{.name = "", .type = type}.Description(), count)) +
                              Raw(std::string(count, cell)) + Str("q");
        std::size_t const lookups = std::size_t{typeLookups} * count; // A lambda may not capture a binding.
        Expect(
            name.c_str(), kSelect, Flag(true) + ID(0) + result,
            [&] {
                auto cursor = database->SqlSelect("q");
                EXPECT_FALSE(cursor->get_Field("x") || cursor->get_Field(u"x"));
                return cursor;
            },
            kPerByte, count, [&] { answerTypeLookups(lookups); });
        EXPECT_TRUE(server.AwaitScript());
    }
}

} // namespace

class NotificationMemory : public ReplyMemory {
protected:
    NotificationMemory() {
        connection->Close();
        connection->UseNotifications();
        server.ExpectAny(1).Reply(U16(channel.Port()));
        channel.Expect(server.ConnectionID(), 19).Reply();
        server.Expect(server.ConnectionID(), 18).Created(0xCE);
        connection->Open();
    }

    static std::string Posted(Params const& message) {
        return Encode(84, One(Str("c") + message + I16(0)), 886, false);
    }

    /// Waits until the listener has queued or dropped this many.
    void AwaitArrival(unsigned long long count) const {
        for (int wait = 0; wait < 12000 && queue->get_Count() + queue->get_DroppedCount() < count; ++wait)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(queue->get_Count() + queue->get_DroppedCount(), count);
    }

    ScriptedPeer channel{{.greeting = ""}};
    smart_ptr<NotificationQueue> const queue = connection->GetNotificationQueue();
};

TEST_F(NotificationMemory, ReadOnesAreBounded) {
    constexpr std::size_t kCount = 1000;
    std::string const all = Repeated(Raw(Posted(Str(""))), kCount);
    std::vector<smart_ptr<Notification>> received;
    received.reserve(kCount);
    Meter const meter;
    channel.SendBytes(all);
    for (std::size_t i = 0; i < kCount; ++i)
        if (smart_ptr<Notification> notification = queue->WaitForNotification(10s))
            received.push_back(std::move(notification));
    std::size_t const peak = meter.Peak();
    std::cout << "notifications: " << all.size() << " plain; " << peak << " at the peak; "
              << double(peak) / double(all.size()) << " a plain byte\n";
    EXPECT_EQ(received.size(), kCount);
    EXPECT_LE(peak, kPerByte * all.size() + kFixed);
}

// The client holds at most the queue's bytes, the packet that is being read and the notification made of it.
// Under the thread sanitizer, which copies each one slowly, a quarter of them shows the same peak.
#ifdef __SANITIZE_THREAD__
constexpr std::size_t kLongNotifications = 10;
#else
constexpr std::size_t kLongNotifications = 40;
#endif

TEST_F(NotificationMemory, UnreadOnesAreHeldToTheQueuesBytesHoweverSmallTheyAreOnTheWire) {
    constexpr std::size_t kCount = kLongNotifications;
    std::string const plain = Posted(Str(std::string(60 << 20, 'x')));
    std::string const compressed = Frame(plain);
    Meter const meter;
    test::SetMemoryCap(test::LiveBytes() + (320 << 20)); // The notifications that the bound lets go would take 2.5 GB.
    for (std::size_t i = 0; i < kCount; ++i)
        channel.SendBytes(compressed);
    AwaitArrival(kCount);
    test::SetMemoryCap(kCap);
    std::size_t const peak = meter.Peak();
    std::cout << "unread notifications: " << kCount << " of " << compressed.size() << " bytes on the wire, "
              << plain.size() << " plain; " << peak << " at the peak, " << meter.Held() << " held\n";
    EXPECT_LE(peak, queue->get_MaxBytes() + 2 * plain.size() + kFixed);
    EXPECT_EQ(queue->get_Count(), 1U);
    EXPECT_EQ(queue->get_DroppedCount(), kCount - 1);
    EXPECT_EQ(queue->WaitForNotification(10s)->get_Message().length(), 60 << 20);
}

TEST_F(NotificationMemory, EachUnreadOneIsChargedWhatItHolds) {
    constexpr unsigned long long kBound = 1 << 20;
    queue->put_MaxCount(1'000'000);
    queue->put_MaxBytes(kBound);
    for (Params const& message :
         {Str(""), Str(std::string(100, 'x')), Str16(std::u16string(100, u'x')), Str(std::string(3000, 'x'))}) {
        std::size_t const count = 2 * kBound / (message.narrow.size() + 100); // Twice what would fit.
        std::string const all = Repeated(Raw(Posted(message)), count);
        unsigned long long const dropped = queue->get_DroppedCount();
        Meter const meter;
        channel.SendBytes(all);
        AwaitArrival(dropped + count);
        std::ptrdiff_t const held = meter.Held();
        std::cout << queue->get_Count() << " unread notifications of " << message.narrow.size() << " bytes hold "
                  << held << " bytes\n";
        EXPECT_LE(held, static_cast<std::ptrdiff_t>(kBound + kFixed));
        EXPECT_GE(held, static_cast<std::ptrdiff_t>(kBound / 2)) << "each is charged much more than it holds";
        while (queue->WaitForNotification(0ms)) {
        }
    }
}

TEST_F(ReplyMemory, RunningOutOfMemoryIsTheLibrarysOwnError) {
    constexpr std::size_t kCount = 100'000;
    Params const texts = Column(kString, kCount, Repeated(Cell(Str(std::string(100, 'x'))), kCount));
    Params const values = One(U32(kCount) + Raw(Repeated(TypedValue(kString, 0, {}), kCount)));
    Route const route{connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7};
    // The cells of the texts take four bytes for each 107 of the reply, which lends them the texts themselves.
    struct {
        std::uint32_t command;
        Params reply;
        std::function<void()> read;
        std::size_t percentMore;
    } const cases[] = {
        {kSelect, Flag(true) + ID(0) + texts, [&] { database->SqlSelect("q"); }, 1},
        {0xABCD, values, [&] { CallOver(route, Command<Values()>{0xABCD}); }, 100},
    };
    for (auto const& [command, reply, read, percentMore] : cases) {
        std::string const plain = Encode(kAccepted, reply, 886, false);
        server.ExpectAny(command).Then([&](peer::Packet const&) { server.SendBytes(plain); });
        test::SetMemoryCap(test::LiveBytes() + plain.size() +
                           plain.size() * percentMore / 100); // Room for the reply, not for what it holds.
        unsigned int const error = ErrorOf<xInsufficientError>(read);
        test::SetMemoryCap(kCap);
        EXPECT_EQ(error, 0x82000U);
        EXPECT_TRUE(connection->get_IsConnected());
    }
    EXPECT_EQ(database->get_CursorCount(), 0U);
}

TEST_F(ReplyMemory, AReplyThatDoesNotFitIsTheLibrarysOwnErrorAndEndsTheConnectionsUse) {
    // The peer may still be sending when the test ends, so the reply outlives the test; and the peer copies nothing
    // of it while the cap is low.
    static std::string const plain = Encode(kAccepted, Raw(std::string(1 << 20, 'x')), 886, false);
    server.ExpectAny(0xABCD).Then([&](peer::Packet const&) { server.SendBytes(plain); });
    Route const route{connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7};
    test::SetMemoryCap(test::LiveBytes() + plain.size() / 2);
    unsigned int const error = ErrorOf<xInsufficientError>([&] { CallOver(route, Command<void()>{0xABCD}); });
    test::SetMemoryCap(kCap);
    EXPECT_EQ(error, 0x82000U);
    EXPECT_FALSE(connection->get_IsConnected()) << "the rest of the reply is still on its way";
}

TEST_F(ReplyMemory, AFrameThatHoldsLessThanItClaimsIsRefused) {
    std::string const plain = Encode(kAccepted, Raw(std::string(100, 'x')), 886, false);
    std::string frame = Frame(plain.substr(0, plain.size() - 8)); // Without the trailer and what stands before it.
    frame.replace(8, 4, U32(plain.size()).narrow);
    Route const route{connection.get(), connection->get_IStream().get(), connection->get_OStream().get(), 7};
    // First a whole reply of that length, so that memory which is used again has a trailer in the same place.
    server.ExpectAny(0xABCD).SendBytes(plain);
    CallOver(route, Command<void()>{0xABCD});

    server.ExpectAny(0xABCD).SendBytes(frame);
    test::FillFreshMemory(kTrailerByte);
    unsigned int const error = ErrorOf([&] { CallOver(route, Command<void()>{0xABCD}); });
    test::FillFreshMemory(-1);
    EXPECT_EQ(error, 0x82515U);
}

TEST(ReplyMemoryMeter, CountsAndCaps) {
    Meter const meter;
    auto block = std::make_unique<char[]>(1000);
    EXPECT_GE(meter.Held(), 1000);
    block.reset();
    EXPECT_GE(meter.Peak(), 1000U);
    EXPECT_THROW((void)std::make_unique<char[]>(kCap + 1), std::bad_alloc);
}
