/*
 * Checks the packets that a connection writes and reads, against a scripted server. The fixture
 * builds requests on the connection's output stream and reads replies from its input stream, once
 * for each mix of ID width and compression where the form matters. The later cases send damaged,
 * late, cut or oversized replies. They keep two outcomes apart: a bad parameter inside a sound
 * packet spoils just that reply, while bad framing makes the stream unusable until the connection
 * is opened again.
 */
#include "core/call.h"
#include "core/net/socket.h"
#include "core/wire/packet.h"
#include "tests/support/connected_test.h"

#include <sys/mman.h>

using namespace zem;
using namespace peer;
using namespace std::literals;

namespace {

/// Sends requests and reads replies on a connection's own streams.
class Packets : public ConnectedTest {
protected:
    explicit Packets(Options options = {}) : ConnectedTest(std::move(options)) {}

    PacketSnd Request() {
        auto const output = connection->get_OStream(); // The connection keeps it.
        return {*output, 0x0102030405060708, 0xABCD, *connection};
    }

    // The same reader is used for each reply, so a new Receive replaces the parameters of the one
    // before.
    PacketRcv& Receive() {
        reply.Recieve();
        return reply;
    }

    PacketRcv& ReplyOf(Params const& params) {
        server.Send(kAccepted, params);
        return Receive();
    }

    smart_ptr<I_IStream> input = connection->get_IStream();
    // Must stay below the stream, because members are initialised in the order of declaration and
    // this one dereferences it. It stays bound to that stream even when the pointer is later
    // replaced.
    PacketRcv reply{*input, *connection};
};

class PacketForms : public Packets, public testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    // The base is built from the test's parameters, before this object exists, so the helper that
    // it calls has to be static.
    PacketForms() : Packets({.wideIDs = IsWide(), .compresses = std::get<1>(GetParam())}) {}

    static bool IsWide() { return std::get<0>(GetParam()); }
    // A narrow ID keeps the lower 32 bits: 0x0102030405060708 arrives as 0x05060708.
    static unsigned long long OnWire(unsigned long long id) { return IsWide() ? id : id & 0xFFFFFFFF; }
};

INSTANTIATE_TEST_SUITE_P(WidthAndFraming, PacketForms, testing::Combine(testing::Bool(), testing::Bool()));

// The writing and the reading case both go through these in this order, so a change here has to be
// made in both. They count as 18 parameters, the raw bytes being one.
Params const kEveryKind = Flag(true) + U8(0xFE) + I8(-2) + U16(0x20AC) + I16(-3) + U16(0xFFFE) + I32(-4) +
                          U32(0xFFFFFFFE) + ID(0x1122334455667788) + F32(1.5F) + F64(-0.1) + I64(-5) + U64(~1ULL) +
                          Raw("xyz") + Str("abc") + Str16(u"é€") + Str("") + Str({"a\0b", 3});

TEST_P(PacketForms, EveryKindIsWritten) {
    server.Expect(OnWire(0x0102030405060708), 0xABCD, kEveryKind).InVersion(886);
    PacketSnd request = Request();
    request.put_BoolParam(true);
    request.put_UCharParam(0xFE);
    request.put_CharParam(-2);
    request.put_UCharParam2(0x20AC);
    request.put_ShortParam(-3);
    request.put_UShortParam(0xFFFE);
    request.put_LongParam(-4);
    request.put_ULongParam(0xFFFFFFFE);
    request.put_RemoteIDParam(0x1122334455667788);
    request.put_FloatParam(1.5F);
    request.put_DoubleParam(-0.1);
    request.put_LLongParam(-5);
    request.put_ULLongParam(~1ULL);
    request.put_BinaryParam("xyz", 3);
    // A length of -1 means up to the terminating zero.
    request.put_StringParam("abc", -1);
    request.put_StringParam(String(u"é€").c_str(), -1);
    // A null pointer is written as an empty string.
    request.put_StringParam(static_cast<char const*>(nullptr), -1);
    // The text holds a zero in the middle, so it needs its length of 3; measured by its terminator
    // it would end after "a".
    request.put_StringParam(String("a\0b", 3));
    request.Send();
}

TEST_P(PacketForms, EveryKindIsRead) {
    server.Send(kAccepted, kEveryKind, 0x0102030405060708);
    Receive();
    EXPECT_EQ(reply.get_Command(), 79U);
    EXPECT_EQ(reply.get_RemoteID(), OnWire(0x0102030405060708));
    EXPECT_EQ(reply.get_Version(), 886);
    EXPECT_EQ(reply.get_ParamCount(), 18);

    EXPECT_TRUE(reply.get_BoolParam());
    // Marks the position after the first flag. The next byte, 0xFE, is read once as a flag and,
    // after the rewind, again as a number.
    reply.SetStartPosition();
    EXPECT_TRUE(reply.get_BoolParam()) << "any byte but 0 is true";
    reply.RewindToStartPosition();
    EXPECT_EQ(reply.get_UCharParam(), 0xFE);
    EXPECT_EQ(reply.get_CharParam(), static_cast<char>(-2));
    EXPECT_EQ(reply.get_UCharParam2(), 0x20AC);
    EXPECT_EQ(reply.get_ShortParam(), -3);
    EXPECT_EQ(reply.get_UShortParam(), 0xFFFE);
    EXPECT_EQ(reply.get_LongParam(), -4);
    EXPECT_EQ(reply.get_ULongParam(), 0xFFFFFFFE);
    EXPECT_EQ(reply.get_RemoteIDParam(), OnWire(0x1122334455667788));
    EXPECT_EQ(reply.get_FloatParam(), 1.5F);
    EXPECT_EQ(reply.get_DoubleParam(), -0.1);
    EXPECT_EQ(reply.get_LLongParam(), -5);
    EXPECT_EQ(reply.get_ULLongParam(), ~1ULL);
    // Passing no buffer skips the three raw bytes.
    reply.get_BinaryParam(nullptr, 3);
    for (String const& expected : {String("abc"), String(u"é€"), String(), String("a\0b", 3)}) {
        String text = "old";
        reply.get_StringParam(text);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(text.isSingleByte(), expected.isSingleByte());
    }
    EXPECT_EQ(ErrorOf([&] { reply.get_UCharParam(); }), 0x82515U) << "the trailer is not a parameter";
}

TEST_P(PacketForms, RequestsAreCompressedFrom1025Bytes) {
    // The bytes of a packet around its data: 30 with a narrow ID and 4 more with a wide one. The
    // data is shortened by them, so the whole packet has exactly the length under test.
    unsigned int const overhead = IsWide() ? 34 : 30;
    for (unsigned int const length : {1024U, 1025U, 300'000U}) {
        std::string bytes(length - overhead, '\0');
        // Repeatable pseudo-random bytes, which hardly compress: the length alone decides whether
        // a frame is used, not whether it saves anything.
        std::generate(bytes.begin(), bytes.end(), [x = 1U]() mutable { return (x = x * 1664525 + 1013904223) >> 24; });
        server.Expect(OnWire(0x0102030405060708), 0xABCD, Raw(bytes))
            .Then([=](peer::Packet const& packet) { EXPECT_EQ(packet.wasCompressed, length > 1024); })
            .Reply(Raw(bytes));
        PacketSnd request = Request();
        request.put_BinaryParam(bytes.data(), bytes.size());
        request.Send();
        auto const* const echo = static_cast<char const*>(Receive().BorrowBinaryParam(bytes.size()));
        EXPECT_TRUE(bytes == std::string_view(echo, bytes.size()));
    }
}

TEST_F(Packets, StringReadersConsumeTheWholeParameterWhateverItsForm) {
    for (Params const& text : {Str("abcé"), Str16(u"abcé")}) {
        // One text for each of the five readers, then an empty one, then a 7 that is read
        // correctly only if each reader moved past its whole parameter.
        ReplyOf(text + text + text + text + text + Str("") + U8(7));

        char bytes[4] = {'?', '?', '?', '?'};
        reply.get_StringParam(bytes, 3);
        // A buffer of 3 takes two characters and the terminator. The fourth byte stays as it was.
        EXPECT_EQ(std::string_view(bytes, 4), std::string_view("ab\0?", 4));
        unsigned short units[8];
        reply.get_StringParam(units, 8);
        EXPECT_EQ(String(units), u"abcé");
        EXPECT_STREQ(std::unique_ptr<char[]>(reply.get_CharStrParam()).get(), "abcé");
        EXPECT_EQ(String(std::unique_ptr<unsigned short[]>(reply.get_UCharStrParam()).get()), u"abcé");
        String only8bit = "old";
        reply.get_CharStrParam(only8bit);
        // The byte after the 4-byte length is 1 for 8-bit text. For 16-bit text this reader gives
        // an empty string, but still consumes it.
        EXPECT_EQ(only8bit, text.narrow[4] == 1 ? "abcé" : "");
        // For an empty text this reader returns null, not an empty array.
        EXPECT_EQ(reply.get_CharStrParam(), nullptr);
        EXPECT_EQ(reply.get_UCharParam(), 7);
    }
}

TEST_F(Packets, ABadStringSpoilsTheReplyButNotTheConnection) {
    // A negative length; a length whose doubling for 16-bit units overflows a signed 32-bit
    // number; and two 16-bit units, 4 bytes, where 3 are left and the next byte would belong to
    // the trailer.
    for (Params const& text : {I32(-1) + Flag(true), I32(0x7FFFFFFF) + Flag(false), I32(2) + Flag(false) + Raw("abc")})
        EXPECT_EQ(ErrorOf([&] { ReplyOf(text).BorrowStringParam(); }), 0x82515U);
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST_F(Packets, AReplyOverTheCeilingIsRefusedAndClosesTheConnection) {
    EXPECT_EQ(connection->get_MaxReplySize(), 64U << 20);
    std::string const plain = Encode(kAccepted, Raw(std::string(1000, 'x')), 886, false);
    // A compressed frame is held to the plain length that it claims, before anything is allocated for it.
    for (std::string const& bytes : {plain, Frame(plain)}) {
        // One byte below the packet's length is refused here, and exactly its length is accepted
        // further down, so the ceiling itself is still allowed.
        connection->put_MaxReplySize(plain.size() - 1);
        server.ExpectAny(0xABCD).SendBytes(bytes);
        Route const route{connection.get(), input.get(), connection->get_OStream().get(), 7};
        try {
            CallOver(route, Command<void()>{0xABCD});
            ADD_FAILURE() << "The reply was accepted.";
        } catch (xConnectionError const& error) {
            EXPECT_EQ(error.get_ErrorCode(), 0x82000U);
            EXPECT_EQ(error.get_Text(), "The server's reply of " + std::to_string(plain.size()) +
                                            " bytes is longer than the connection's ceiling of " +
                                            std::to_string(plain.size() - 1) + " bytes (put_MaxReplySize).");
        }
        EXPECT_EQ(connection->get_RemoteID(), 0U);

        connection->Open();
        // The opening comes with its own stream, so the pointer from before must be replaced.
        input = connection->get_IStream();
        connection->put_MaxReplySize(plain.size());
        server.ExpectAny(0xABCD).SendBytes(bytes);
        CallOver({connection.get(), input.get(), connection->get_OStream().get(), 7}, Command<void()>{0xABCD});
        EXPECT_TRUE(connection->get_IsConnected());
    }
}

TEST_F(Packets, ARequestTooLongForItsLengthIsRefusedUnsent) {
    // With 30 bytes around it the length would be 0x10000000E, which wraps to 14 in 32 bits.
    constexpr unsigned int kSize = 0xFFFFFFF0;
    // The pages are reserved without any access, so reading a single byte would crash. The refusal
    // has to come before the data is copied.
    void* const untouched = mmap(nullptr, kSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    EXPECT_EQ(ErrorOf([&] { Request().put_BinaryParam(untouched, kSize); }), kErrorBadArgument);
    munmap(untouched, kSize);
    EXPECT_TRUE(connection->get_IsConnected());
}

TEST_F(Packets, LateRepliesAreDiscarded) {
    // Each call announces one reply that nobody waits for any more. The next Receive must skip
    // two, 1 and 2, and return the third.
    input->PushZombiPacket();
    input->PushZombiPacket();
    server.Send(kAccepted, U32(1));
    server.Send(kAccepted, U32(2));
    EXPECT_EQ(ReplyOf(U32(3)).get_ULongParam(), 3U);
    EXPECT_EQ(input->PopZombiPacket(), 0U);
}

TEST_F(Packets, AReplyThatCannotBeReadAtAllIsCountedAsLate) {
    input->Invalidate();
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Receive(); }), 0x6050AU);
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Receive(); }), 0x6050AU);
    // Nothing had been read in either attempt, so both replies may still arrive and are counted as
    // due to be skipped.
    EXPECT_EQ(input->PopZombiPacket(), 2U);
}

TEST_F(Packets, AReplyCutOffInTheMiddleIsNotLateButLost) {
    // Past its first byte the stream no longer knows where the next reply starts.
    server.SendBytes(Encode(kAccepted, U32(7), 886, false).substr(0, 8));
    dynamic_cast<SOCK_Stream&>(*input).LimitReads({0, 300'000});
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Receive(); }), 0x6050AU);
    EXPECT_EQ(input->PopZombiPacket(), 0U);
    EXPECT_EQ(ErrorOf<xStreamError>([&] { Request().Send(); }), 0x6050BU);
}

// One receive may bring a reply and the start of the next, cut anywhere; those bytes wait in the stream for their
// reply. A reply longer than the stream's buffer takes only its own bytes.
TEST_F(Packets, BytesOfTheNextReplyThatComeWithOneWaitForIt) {
    // Written out by hand: the length 0x22 is all 34 bytes, 0x0376 is version 886, and 0x4F is
    // command 79. The value takes bytes 26 to 29, so changing byte 29 turns the 7 into an 8.
    std::string const seven =
        "\xF2\xF2\xF2\xF2\0\0\0\x22\x03\x76\0\0\0\0\0\0\0\x4F\0\0\0\x01\0\0\0\x04\0\0\0\x07\xF4\xF4\xF4\xF4"s;
    std::string eight = seven;
    eight[29] = 8;
    // The cuts fall inside and right after the magic number, around the middle, and just before
    // and at the end. With 34 the second reply has arrived whole with the first.
    for (std::size_t const cut : {1, 4, 15, 16, 17, 33, 34}) {
        SCOPED_TRACE(cut);
        server.SendBytes(seven + eight.substr(0, cut));
        EXPECT_EQ(Receive().get_ULongParam(), 7U);
        server.SendBytes(eight.substr(cut));
        EXPECT_EQ(Receive().get_ULongParam(), 8U);
    }

    std::string const bytes(100'000, 'x');
    server.SendBytes(Encode(79, Raw(bytes), 886, false) + seven + eight.substr(0, 20));
    EXPECT_TRUE(bytes ==
                std::string_view(static_cast<char const*>(Receive().BorrowBinaryParam(bytes.size())), bytes.size()));
    EXPECT_EQ(Receive().get_ULongParam(), 7U);
    server.SendBytes(eight.substr(20));
    EXPECT_EQ(Receive().get_ULongParam(), 8U);
}

TEST_F(Packets, OnlyAReaderWithACompressorTakesAFrame) {
    server.SendBytes(Frame(Encode(kAccepted, U32(7), 886, false)));
    PacketRcv plainOnly(*input, nullptr, nullptr, false); // As the notification channel's first reply is read.
    EXPECT_EQ(ErrorOf([&] { plainOnly.Recieve(); }), 0x82515U);
}

// A negative offset counts from the end, so -4 reaches the trailer. As many bytes are replaced as
// the value has, so the size stays the same.
std::string Patched(std::string bytes, std::ptrdiff_t offset, Params const& value) {
    return bytes.replace(offset < 0 ? bytes.size() + offset : offset, value.narrow.size(), value.narrow);
}

TEST_F(Packets, BadFramingEndsTheConnectionsUse) {
    std::string const plain = Encode(kAccepted, U32(7), 886, false);
    std::string const frame = Frame(plain);
    // Takes out the 4 bytes before the trailer, which are the checksum that ends a zlib stream.
    std::string const noChecksum = frame.substr(0, frame.size() - 8) + frame.substr(frame.size() - 4);
    struct {
        char const* fault;
        std::string bytes;
        unsigned int error;
    } const cases[] = {
        {"magic", Patched(plain, 0, U32(0xF2F2F2F3)), 0x82515},
        {"length 0", Patched(plain, 4, U32(0)), 0x82515},
        {"length 29", Patched(plain, 4, U32(29)), 0x82515},
        {"length 4 GiB, over the ceiling", Patched(plain, 4, U32(0xFFFFFFFF)), 0x82000},
        {"version", Patched(plain, 8, U16(887)), 0x82514},
        {"trailer", Patched(plain, -4, U32(0)), 0x82515},
        {"frame length", Patched(frame, 4, U32(frame.size() + 1)), 0x82515},
        {"frame length that wraps", Patched(Patched(frame, 4, U32(4)), 12, U32(0xFFFFFFF0)), 0x82515},
        {"plain length short", Patched(frame, 8, U32(plain.size() - 1)), 0x82515},
        {"plain length long", Patched(frame, 8, U32(plain.size() + 1)), 0x82515},
        {"plain length beyond zlib", Patched(frame, 8, U32(0xFFFFFFFF)), 0x82515},
        {"damaged stream", Patched(frame, 16, U16(0xFFFF)), 0x82515},
        {"unfinished stream", Patched(Patched(noChecksum, 4, U32(noChecksum.size())), 12, U32(noChecksum.size() - 20)),
         0x82515},
        {"frame trailer", Patched(frame, -4, U32(0)), 0x82515},
        {"inner magic", Frame(Patched(plain, 0, U32(0))), 0x82515},
        {"inner length", Frame(Patched(plain, 4, U32(30))), 0x82515},
        {"inner version", Frame(Patched(plain, 8, U16(887))), 0x82514},
        {"inner trailer", Frame(Patched(plain, -4, U32(0))), 0x82515},
        {"inner packet too short", Frame(plain.substr(0, 8)), 0x82515},
    };
    for (auto const& [fault, bytes, error] : cases) {
        SCOPED_TRACE(fault);
        // Hanging up afterwards keeps a reader that expects more bytes than were sent from waiting
        // for them.
        server.ExpectAny(0xABCD).SendBytes(bytes).HangUp();
        Request().Send();
        // Fetched in each round because the connection is opened anew at the end of the last one;
        // the fixture's reader is bound to the first stream.
        smart_ptr<I_IStream> const stream = connection->get_IStream();
        EXPECT_EQ(ErrorOf([&] { PacketRcv(*stream, *connection).Recieve(); }), error);
        // After a framing fault the next reply could start anywhere, so even sending is refused
        // until the connection is opened again.
        EXPECT_EQ(ErrorOf([&] { Request().Send(); }), 0x6050BU);
        connection->Close();
        connection->Open();
    }
}

} // namespace
