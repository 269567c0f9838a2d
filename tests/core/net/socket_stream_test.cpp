/*
 * Connects a client socket stream to a bare socket over loopback and checks the bytes on the wire,
 * the buffering, the time-outs, the closing and the waking from another thread. The fixture
 * listens, connects and accepts before each test; `in`, `out` and `socket` are three views of one
 * stream object, and `peer` is the other end. Data goes one way through `out` to `ExpectArrived`
 * and the other way from `PeerSends` to `Get`. On a stream that has become invalid, reads fail
 * with 0x6050A and writes with 0x6050B.
 */
#include "core/net/socket_stream.h"
#include "core/net/wait_breaker.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/thrown.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <thread>

namespace {

using namespace zem;
using namespace std::literals;

template <class Action>
unsigned int StreamError(Action action) {
    return test::ErrorOf<xStreamError>(action);
}

/// A connected plain stream, with the other end's bare socket in the test's hands.
class SocketStream : public testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free one, and `getsockname` reads it back below.
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        ASSERT_EQ(bind(listener, generic, size), 0);
        ASSERT_EQ(getsockname(listener, generic, &size), 0);
        // The shortest queue there is; the test of failing connects depends on being able to fill
        // it.
        ASSERT_EQ(listen(listener, 0), 0);
        port = ntohs(address.sin_port);
        ASSERT_EQ(Connect(socket, "localhost"), 0);
        // The connect has already returned although nobody had accepted: the kernel completes
        // connections in the listener's queue.
        peer = accept(listener, nullptr, nullptr);
    }

    void TearDown() override {
        close(peer);
        close(listener);
    }

    int Connect(SOCK_Stream& stream, char const* host, Time_Value timeout = {5, 0}) const {
        return SOCK_Connector::connect(stream, INET_Addr(port, host), &timeout);
    }

    // Without `MSG_NOSIGNAL`, sending after the stream has closed would end the test process with
    // a signal.
    void PeerSends(std::string const& bytes) const { send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    /// Waits for as many bytes as are expected, and then takes whatever else has come.
    void ExpectArrived(std::string const& expected) const {
        Time_Value const patience(10, 0);
        std::string arrived;
        char piece[4096];
        // Waiting happens only while bytes are due. After that the reads do not block, and the
        // first to find nothing gives -1, which the clamp turns into an append of 0 bytes before
        // the loop ends. With "" expected there is no wait at all, just a look at what is there.
        for (ssize_t size = 1; size > 0; arrived.append(piece, std::max<ssize_t>(size, 0))) {
            if (arrived.size() < expected.size())
                WaitFor(peer, POLLIN, DeadlineAfter(&patience));
            size = recv(peer, piece, sizeof piece, MSG_DONTWAIT);
        }
        EXPECT_EQ(arrived, expected);
    }

    template <class Value = unsigned int>
    Value Get() const {
        Value value{};
        in->get(value);
        return value;
    }

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int peer = -1;
    unsigned short port = 0;
    // The time-out is 1 s and the buffer holds 1440 bytes; several tests count on both.
    smart_ptr<I_IStream> in = CreateSocketStream(1, 1440, false);
    I_OStream& out = dynamic_cast<I_OStream&>(*in); // Adds no reference: the tests let go of `in` alone.
    SOCK_Stream& socket = dynamic_cast<SOCK_Stream&>(*in);
};

TEST_F(SocketStream, NumbersTravelBigEndian) {
    // In order: 1 byte for the bool, 1 for the char, 2 for the short, 4 for the int, 4 for 1.5F
    // (3F C0 00 00), 8 for -2.5 (C0 04 and zeros) and 8 for the long.
    std::string const bytes = "\1\xFE\xFF\xFD\1\2\3\4\x3F\xC0\0\0\xC0\4\0\0\0\0\0\0\0\0\0\0\0\0\0\7"s;
    out.put(true).put('\xFE').put(short{-3}).put(0x01020304U).put(1.5F).put(-2.5).put(7UL).Flush();
    ExpectArrived(bytes);

    PeerSends(bytes + "\x80\xF1\xF2\xF3\xF4\0\0\0\1"s); // Whole, so that a ping skipped here reads 1, not nothing.
    EXPECT_TRUE(Get<bool>());
    EXPECT_EQ(Get<char>(), '\xFE');
    EXPECT_EQ(Get<short>(), -3);
    EXPECT_EQ(Get<unsigned int>(), 0x01020304U);
    EXPECT_EQ(Get<float>(), 1.5F);
    EXPECT_EQ(Get<double>(), -2.5);
    EXPECT_EQ(Get<unsigned long>(), 7UL);
    // Reads the byte 0x80: a bool is true for more than the value 1.
    EXPECT_TRUE(Get<bool>());
    in->BeginPacket();
    EXPECT_EQ(Get<unsigned int>(), 0xF1F2F3F4U) << "only TLS has pings";
}

TEST_F(SocketStream, TextsCarryTheirLengthAndForm) {
    unsigned short const wide[] = {0x41, 0};
    out.put("abc", -1).put("abc", 0).put(static_cast<char const*>(nullptr), 5).put(wide, -1).Flush();
    // "abc" goes as length 3, form 1 and its bytes. The empty and the null text are a bare length
    // of 0 each, without a form, which makes the eight zeros. The wide text counts one character,
    // has form 0, and its unit stays in host order (41 00), unlike the numbers.
    ExpectArrived("\0\0\0\3\1abc"s + std::string(8, 0) + "\0\0\0\1\0A\0"s);
}

TEST_F(SocketStream, WritesWaitInTheBufferUntilItIsFull) {
    std::string const filler(5000, 'x');
    void const* const raw = filler.data();
    out.put(raw, 1439U);
    ExpectArrived("");
    // The buffer has one byte free. The first byte of the short, 'a', fills it and sends all 1440,
    // and 'b' waits for the next write.
    out.put(short{0x6162});
    ExpectArrived(filler.substr(0, 1439) + "a");
    out.put(raw, 5000U);
    ExpectArrived("b" + filler); // A tail longer than the buffer goes out at once.

    // `Reset` drops the four gathered bytes, so the flush has nothing to send.
    out.put(1).Reset();
    out.Flush();
    ExpectArrived("");
}

TEST_F(SocketStream, APacketPutWholeGoesOutAfterWhatIsGathered) {
    out.put(short{0x6162});
    out.putAndFlush("cd", 2);
    ExpectArrived("abcd");
    out.putAndFlush("ef", 2);
    ExpectArrived("ef");
}

// What has arrived is taken up to the most asked for; the rest stays for the next read.
TEST_F(SocketStream, AReadOfWhatHasArrivedTakesNoMoreThanItMayAndAtLeastItMust) {
    PeerSends("\1\2\3\4\5\6\7\x08"s);
    in->BeginPacket();
    unsigned char bytes[6] = {};
    // Eight bytes have come, at least 2 are asked for and at most 6 taken, so 7 and 8 remain for
    // the next read.
    EXPECT_EQ(in->get_arrived(bytes, 2, sizeof bytes), sizeof bytes);
    EXPECT_EQ(std::string(bytes, bytes + sizeof bytes), "\1\2\3\4\5\6"s);
    EXPECT_EQ(Get<unsigned short>(), 0x0708);

    socket.LimitReads(Time_Value(10, 0)); // A read that waited for more than it must would fail.
    PeerSends("\x09\x0A"s);
    std::jthread const later([this] {
        std::this_thread::sleep_for(50ms);
        PeerSends("\x0B"s);
    });
    EXPECT_EQ(in->get_arrived(bytes, 3, sizeof bytes), 3U);
    EXPECT_EQ(std::string(bytes, bytes + 3), "\x09\x0A\x0B"s);
}

TEST_F(SocketStream, TellsAnEarlyEndFromAnEndBetweenValues) {
    PeerSends("ab");
    // Ends the peer's sending while its socket stays open, so the stream sees an orderly end.
    shutdown(peer, SHUT_WR);
    // Two bytes of four have come, so the end falls inside a value. The next read starts at the
    // end, which is the other error.
    EXPECT_EQ(StreamError([&] { Get(); }), 0x6050DU);
    EXPECT_TRUE(in->CanRead());
    EXPECT_EQ(StreamError([&] { Get(); }), 0x60508U);
    EXPECT_TRUE(in->get_Eof());
}

TEST_F(SocketStream, TooManyLateRepliesInvalidateIt) {
    EXPECT_EQ(in->PopZombiPacket(), 0U);
    for (unsigned int count = 1; count <= 1000; ++count)
        ASSERT_EQ(in->PushZombiPacket(), count);
    // At exactly 1000 the stream still reads. This takes four of the eight bytes, so the failure
    // further down is not for want of data.
    PeerSends("abcdefgh");
    EXPECT_NO_THROW(Get());

    // One more does not raise the count, but it makes the stream invalid in both directions, and
    // popping does not undo that.
    EXPECT_EQ(in->PushZombiPacket(), 1000U);
    EXPECT_EQ(in->PopZombiPacket(), 1000U);
    EXPECT_EQ(StreamError([&] { Get(); }), 0x6050AU);
    EXPECT_EQ(StreamError([&] { out.put(1).Flush(); }), 0x6050BU);
    ExpectArrived("");
}

TEST_F(SocketStream, AWriteToAPeerThatIsGoneFailsWithoutASignalAndInvalidates) {
    // Leaving -1 in `peer` keeps `TearDown` from closing a number that may belong to something
    // else by then.
    close(std::exchange(peer, -1));
    auto const keepWriting = [&] {
        // The first writes can still succeed, because the kernel accepts them before it learns
        // that the peer has gone.
        for (int i = 0; i < 1'000'000; ++i)
            out.put(i).Flush();
    };
    EXPECT_EQ(StreamError(keepWriting), 0x6050BU);
    EXPECT_EQ(StreamError([&] { Get(); }), 0x6050AU);
}

TEST_F(SocketStream, OnceClosedItNeverTouchesItsOldDescriptor) {
    int const number = in->get_Handle();
    in->Close();
    // The listener now sits under the stream's old number, so a stray close, shutdown or option
    // call by the stream would hit it.
    ASSERT_EQ(dup2(listener, number), number);

    in->Close();
    socket.WakeReader();
    EXPECT_EQ(StreamError([&] { out.put(1); }), 0x6050BU);
    EXPECT_EQ(StreamError([&] { Get(); }), 0x6050AU);
    unsigned int seconds = 0;
    EXPECT_EQ(test::ErrorOf<xExternalError>([&] { socket.get_recv_timeout(seconds); }), unsigned{EBADF});
    in = nullptr;
    // Succeeds only if the number is still open, so neither the second `Close` nor the destructor
    // has closed it.
    EXPECT_EQ(close(number), 0);
}

TEST_F(SocketStream, ClosesItsOwnSocketAndNoOther) {
    int const standardInput = fcntl(0, F_GETFD);
    // These streams were never connected. Closing them must not close descriptor 0 by mistake.
    CreateSocketStream(0, 1440, false)->Close();
    CreateSocketStream(0, 1440, true)->Close();
    EXPECT_EQ(fcntl(0, F_GETFD), standardInput);

    int const number = in->get_Handle();
    in = nullptr;
    EXPECT_EQ(fcntl(number, F_GETFD), -1);
}

TEST_F(SocketStream, SendsWithoutDelayAndIsNotInherited) {
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    getsockopt(in->get_Handle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
    EXPECT_TRUE(noDelay);
    EXPECT_EQ(fcntl(in->get_Handle(), F_GETFD), FD_CLOEXEC);
}

TEST_F(SocketStream, AConnectFailsWithItsReason) {
    SOCK_Stream other(0);
    EXPECT_EQ(Connect(other, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);

    // The listener's queue holds one connection, and it ignores the next.
    SOCK_Stream queued(0);
    ASSERT_EQ(Connect(queued, "127.0.0.1"), 0);
    // Makes sure that the first connection is in the queue before the next one tries.
    ASSERT_EQ(WaitFor(listener, POLLIN, Deadline::clock::now() + 10s), EWait::kReady);
    EXPECT_EQ(Connect(other, "127.0.0.1", {0, 100'000}), -1);
    EXPECT_EQ(errno, ETIMEDOUT);

    close(std::exchange(listener, -1));
    EXPECT_EQ(Connect(other, "127.0.0.1"), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST_F(SocketStream, ASignalDoesNotEndARead) {
    struct sigaction interrupting {
    }, previous{};
    interrupting.sa_handler = [](int) {};
    sigaction(SIGUSR1, &interrupting, &previous);
    // `pthread_self()` is evaluated here, on the test's own thread, which is the one that reads
    // and must get the signals.
    std::thread sender([&, reader = pthread_self()] {
        // Before each byte a signal interrupts the waiting read. No `SA_RESTART` is set, so the
        // system call returns early and the stream has to resume by itself.
        for (char const* byte : {"a", "b", "c", "d"}) {
            std::this_thread::sleep_for(10ms);
            pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(10ms);
            PeerSends(byte);
        }
    });
    EXPECT_EQ(StreamError([&] { EXPECT_EQ(Get(), 0x61626364U); }), 0U);
    // The sender must be done before the old handler returns, because the default action of
    // SIGUSR1 ends the process.
    sender.join();
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST_F(SocketStream, AnotherThreadCanWakeAReader) {
    auto reader = std::async(std::launch::async, [&] { return test::WhatOf<xConnectionError>([&] { Get(); }); });
    // Still waiting after 50 ms, so the wake-up below meets a blocked read.
    EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
    socket.WakeReader();
    EXPECT_EQ(reader.get(), "error 0x8250B: The connection was closed while the call waited for the server.");
    EXPECT_EQ(test::ErrorOf<xConnectionError>([&] { out.put(1).Flush(); }), 0x8250BU) << "and so does a writer";
}

// A stream that an opening starts to watch while a `Close` breaks the waits is broken at once, and one watched after
// the breaking has ended is left alone.
TEST_F(SocketStream, AStreamWatchedWhileWaitsAreBrokenIsBrokenAtOnce) {
    WaitBreaker breaker;
    {
        WaitBreaker::StBreaking const breaking(breaker);
        StWatched const watched(breaker, in);
        EXPECT_TRUE(socket.get_IsWoken());
        auto const start = std::chrono::steady_clock::now();
        EXPECT_EQ(test::ErrorOf<xConnectionError>([&] { Get(); }), 0x8250BU);
        // Well below the stream's time-out of 1 s, so the end came from the breaking and not from
        // the time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    }
    smart_ptr<I_IStream> const later = CreateSocketStream(1, 1440, false);
    ASSERT_EQ(Connect(dynamic_cast<SOCK_Stream&>(*later), "localhost"), 0);
    StWatched const watched(breaker, later);
    EXPECT_FALSE(dynamic_cast<SOCK_Stream&>(*later).get_IsWoken());
}

TEST_F(SocketStream, ALimitBoundsAllReadsTogether) {
    // One read needs four bytes at 20 ms each, about 80 ms, which is within 200 ms. A hundred of
    // them need 8 s, so the limit has to run across reads for this to fail.
    socket.LimitReads({0, 200'000});
    // The thread's destructor requests the stop, so the test does not sit through all 400 bytes.
    std::jthread const dripper([&](std::stop_token const& stop) {
        for (int i = 0; i < 400 && !stop.stop_requested(); ++i) {
            PeerSends("x");
            std::this_thread::sleep_for(20ms);
        }
    });
    auto const readAll = [&] {
        for (int i = 0; i < 100; ++i)
            Get();
    };
    EXPECT_EQ(StreamError(readAll), 0x6050AU);
}

TEST_F(SocketStream, APlainReplyHasNoTimeOutHoweverItTrickles) {
    in->BeginPacket();
    std::jthread const dripper([&] {
        for (char const* byte : {"a", "b", "c", "d"}) {
            std::this_thread::sleep_for(500ms); // Four of them outlast the stream's time-out of 1 s.
            PeerSends(byte);
        }
    });
    EXPECT_EQ(StreamError([&] { EXPECT_EQ(Get(), 0x61626364U); }), 0U);
}

TEST_F(SocketStream, LogsTheSizesOfItsTraffic) {
    test::ScratchFolder const folder;
    auto& stream = dynamic_cast<Binary_Socket_Stream&>(*in);
    auto const workingFolder = std::filesystem::current_path();
    // The log is created in the working folder, so that is changed only while logging is switched
    // on.
    std::filesystem::current_path(folder.Path());
    stream.EnableLogging(true);
    std::filesystem::current_path(workingFolder);

    PeerSends("ab");
    out.put(1);
    Get<short>();
    out.put(1.0);
    stream.EnableLogging(false);
    out.put(1);
    // A line is logged per put or get, without waiting for a flush. S and R are running totals: 4
    // sent, 2 received, then 4 + 8 = 12 sent. The put after logging was switched off leaves no
    // line.
    EXPECT_EQ(folder.Read("protocol.log"), "\t<<< 4\t(S:4; R:0)\n>>> 2\t\t(S:4; R:2)\n\t<<< 8\t(S:12; R:2)\n");
}

} // namespace
