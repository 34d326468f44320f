/*
 * Exercises the serial port class and its port mutex against a pseudo-terminal peer, plus a
 * loopback TCP server for the network path. Each test builds its own peer and port, so tests share
 * no state; the exchange fixture opens at 115200 baud and sets a short read timer before each
 * case. The tests check return codes, the saved open error, line attributes read back through
 * tcgetattr, and elapsed times against limits passed through ScaledMs. They also check who owns
 * the port mutex after an exchange, since a failed exchange leaves it held for the caller to
 * release.
 */
#include "quillet/Serial.h"
#include "tests/quillet/PtyPeer.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the monotonic clock since start, truncated toward zero; used to
// bound how long a read or exchange took.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Exposes the descriptor so tests can read back what the port set on the line.
class InspectableSerial : public CSerial {
public:
    termios Attributes() const {
        // Zero-initialised, so if tcgetattr fails every flag reads as cleared.
        termios tio{};
        tcgetattr(PortHandle, &tio);
        return tio;
    }
    // Bytes waiting in the port's input.
    int Pending() const {
        int count = 0;
        // FIONREAD reports how many bytes the driver holds unread; -1 marks a failed ioctl, so a
        // caller polling for an exact count cannot mistake a failure for zero.
        return ioctl(PortHandle, FIONREAD, &count) == 0 ? count : -1;
    }
};

// Polls `holds` until it is true or `ms` (scaled) passed.
bool WaitUntil(const std::function<bool()>& holds, int ms) {
    // The deadline is fixed once before polling, so the total wait stays bounded even when holds
    // is slow to evaluate.
    const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(ms));
    // The condition is checked before the deadline, so a condition already true returns true even
    // with ms of zero.
    while (!holds()) {
        if (Clock::now() >= end)
            return false;
        // The short sleep keeps the poll from spinning a core while the peer thread delivers
        // bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(PortMutex, RecursiveOwnedAndForgivingOfStrayReleases) {
    CPortMutex mutex;
    ASSERT_TRUE(mutex.Lock(0));
    // A second Lock by the same thread nests rather than blocking, which is why the single Unlock
    // below leaves it held.
    ASSERT_TRUE(mutex.Lock(0));
    mutex.Unlock();
    EXPECT_TRUE(mutex.IsOwnedByCaller()) << "one release of two levels keeps it";

    bool otherGotIt = true;
    std::thread([&] {
        mutex.Unlock(); // not the owner: nothing happens
        // This must time out after about 30 ms, because the main thread still holds one level.
        otherGotIt = mutex.Lock(30);
    }).join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(mutex.IsOwnedByCaller());

    mutex.Unlock();
    mutex.Unlock(); // one too many: harmless
    std::thread([&] {
        // With both levels released, another thread takes the mutex at once.
        otherGotIt = mutex.Lock(30);
        mutex.Unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(PortMutex, AWaiterGetsItBeforeTheOwnerCanTakeItBack) {
    // A block reader gives the port back between two blocks and asks again at once: whoever waited
    // meanwhile goes first, or a reader of short words would wait for the whole run.
    CPortMutex mutex;
    ASSERT_TRUE(mutex.Lock(0));
    std::atomic<bool> otherGotIt{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        // The long timeout keeps this thread queued while the main thread polls HasWaiters until
        // the wait has registered.
        otherGotIt = mutex.Lock(10000);
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mutex.Unlock();
    });
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!mutex.HasWaiters() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(mutex.HasWaiters());
    // Right after this release, Lock(0) must fail even if the waiter thread has not run yet, so a
    // release has to favour the queued thread over the one that just let go.
    mutex.Unlock();
    EXPECT_FALSE(mutex.Lock(0)) << "the waiter is first in line";
    // The other thread keeps the mutex until release is set and then unlocks; only after that can
    // the main thread's Lock(10000) succeed.
    release = true;
    EXPECT_TRUE(mutex.Lock(10000)) << "and the owner's turn comes after it";
    EXPECT_TRUE(otherGotIt);
    other.join();
    mutex.Unlock();
    EXPECT_FALSE(mutex.HasWaiters());
}

TEST(SerialOpen, ExclusiveOpenAndItsResults) {
    PtyPeer peer;
    CSerial first;
    CSerial second;
    EXPECT_EQ(first.Open(peer.SlavePath().c_str(), 9600, 500, 20000, 20000), ErrNone);
    // Opening again on the same object is refused with ErrAlreadyOpen; this call uses the
    // four-argument form.
    EXPECT_EQ(first.Open(peer.SlavePath().c_str(), 9600, 2048, 2048), ErrAlreadyOpen);
    // A second object on the same device gets ErrPortBusy, with EBUSY kept as the errno behind it,
    // so opens are exclusive between objects.
    int busy = second.Open(peer.SlavePath().c_str(), 9600, 500, 20000, 20000);
    EXPECT_EQ(busy, ErrPortBusy);
    EXPECT_EQ(second.OpenError(), EBUSY) << "the reason the user is told";
    first.Close();
    EXPECT_EQ(second.Open(peer.SlavePath().c_str(), 19200, 2048, 2048), ErrNone) << "Close releases the port";
}

TEST(SerialOpen, RefusesWhatIsNoSerialPort) {
    CSerial port;
    EXPECT_NE(port.Open("/nonexistent/ttyUSB9", 9600, 500, 20000, 20000), ErrNone);
    // mkstemp replaces XXXXXX in place, giving a regular file that exists but is not a terminal.
    char path[] = "/tmp/quillet-notatty-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    EXPECT_NE(port.Open(path, 9600, 500, 20000, 20000), ErrNone);
    EXPECT_EQ(port.OpenError(), ENOTTY);
    EXPECT_FALSE(port.IsOpen());
    close(fd);
    unlink(path);
    // After the ENOTTY failure, a missing path must replace the stored error with ENOENT, so
    // OpenError reflects the latest attempt.
    EXPECT_NE(port.Open("/nonexistent/ttyUSB9", 9600, 500, 20000, 20000), ErrNone);
    EXPECT_EQ(port.OpenError(), ENOENT);
}

// A port the user may not use: the system's refusal is kept. File permissions refuse root nothing,
// so as root the open is made by an unprivileged user, in a child process.
TEST(SerialOpen, KeepsTheRefusalOfAPortTheUserMayNotUse) {
    PtyPeer peer;
    const std::string path = peer.SlavePath();
    // A fresh port is built on each call, so the same check runs unchanged in the parent or in the
    // forked child.
    const auto openRefused = [&path] {
        CSerial port;
        return port.Open(path.c_str(), 9600, 500, 20000, 20000) == ErrOpenFailed &&
               port.OpenError() == EACCES;
    };
    if (geteuid() != 0) {
        // Mode 0 clears every permission bit on the pty slave, which refuses any non-root user.
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        EXPECT_TRUE(openRefused());
        return;
    }
    // Exit code 77 separates a failed privilege drop from a real test failure; the parent turns it
    // into a skip.
    constexpr int kCannotSwitch = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // Supplementary groups and the gid are dropped before the uid, because once setresuid has
        // run the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
            _exit(kCannotSwitch);
        // _exit skips the atexit handlers copied from the parent; the child's result travels only
        // through the exit status.
        _exit(openRefused() ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal fails the WIFEXITED assertion rather than passing as a clean
    // exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotSwitch)
        GTEST_SKIP() << "no unprivileged user to switch to";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the open as an unprivileged user was not refused for permission";
}

TEST(SerialSetup, AppliesFrameFormats) {
    struct Case {
        int baud, dataBits, parity, stopBits;
        speed_t speed;
        bool twoStops;
    };
    // Each row gives the requested baud, data bits, parity code, stop-bit code, the termios speed
    // expected, and whether CSTOPB should be set; only stop-bit code 2 sets CSTOPB.
    const Case cases[] = {
        {4800, 8, 0, 0, B4800, false},   {9600, 7, 2, 0, B9600, false},  {19200, 8, 1, 2, B19200, true},
        {38400, 7, 1, 0, B38400, false}, {57600, 8, 2, 2, B57600, true}, {115200, 8, 0, 2, B115200, true},
    };
    PtyPeer peer;
    InspectableSerial port;
    ASSERT_EQ(port.Open(peer.SlavePath().c_str(), 9600, 500, 20000, 20000), ErrNone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_EQ(port.Setup(c.baud, c.dataBits, c.parity, c.stopBits), ErrNone);
        // Handshaking is switched off after each Setup, so the CRTSCTS and IXON/IXOFF checks below
        // see a known state.
        ASSERT_EQ(port.SetupHandshaking(HandshakeOff), ErrNone);
        termios tio = port.Attributes();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        // A pseudo-terminal keeps itself 8-bit clean without parity, so those come back through the
        // getters only.
        EXPECT_EQ(port.GetDataBits(), c.dataBits);
        EXPECT_EQ(port.GetParity(), c.parity);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(port.GetBaudrate(), c.baud);
    }
    // Each refused call changes one argument from a valid format: 300 baud, 9 data bits, parity 3
    // and stop-bit code 1 each return ErrBadParameter.
    EXPECT_EQ(port.Setup(300, 8, 0, 0), ErrBadParameter);
    EXPECT_EQ(port.Setup(9600, 9, 0, 0), ErrBadParameter);
    EXPECT_EQ(port.Setup(9600, 8, 3, 0), ErrBadParameter);
    EXPECT_EQ(port.Setup(9600, 8, 0, 1), ErrBadParameter);
    EXPECT_EQ(port.GetBaudrate(), 115200) << "a refused format leaves the line as it was";
}

// An open port at 115200 baud with a 30 ms turnaround, so failed exchanges end quickly.
struct ExchangeFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(port.Open(peer.SlavePath().c_str(), 115200, 500, 20000, 20000), ErrNone);
        // The 30 ms figure feeds the exchange timeout; tests that must not cut off a slow reply
        // raise it again.
        ASSERT_EQ(port.SetupReadTimer(115200, 30), ErrNone);
    }
    PtyPeer peer;
    CSerial port;
    // Zeroed, so tests that compare a fixed number of bytes start from a known buffer.
    char reply[64] = {};
};

TEST_F(ExchangeFixture, CompleteReplyReleasesTheMutex) {
    // A whole reply must arrive even when the peer thread is scheduled late on a loaded machine.
    ASSERT_EQ(port.SetupReadTimer(115200, 2000), ErrNone);
    // The peer answers the next request with this text, and Requests later returns what the port
    // wrote.
    peer.ServeFixed("%12345");
    EXPECT_EQ(port.CommandSend("R1020146", 8, reply, 6), ErrNone);
    EXPECT_EQ(std::string(reply, 6), "%12345");
    // A successful exchange leaves the mutex released, unlike the failing cases further on.
    EXPECT_FALSE(port.PortMutex.IsOwnedByCaller());
    EXPECT_EQ(peer.Requests(), std::vector<std::string>{"R1020146"});
}

TEST_F(ExchangeFixture, RefusalEndsTheReadAtOnce) {
    ASSERT_EQ(port.SetupReadTimer(115200, 2000), ErrNone);
    // Each single byte ends the reply at once, although seven bytes were asked for.
    for (const char* marker : {"!", "#"}) {
        peer.ServeFixed(marker);
        auto start = Clock::now();
        EXPECT_EQ(port.CommandSend("R1020146", 8, reply, 7), ErrNone);
        EXPECT_LT(MsSince(start), 1000) << "no waiting for the expected length";
        EXPECT_EQ(reply[0], marker[0]);
        EXPECT_FALSE(port.PortMutex.IsOwnedByCaller());
    }
}

TEST_F(ExchangeFixture, MissingOrShortReplyFailsWithTwoWithinTheTimeout) {
    // This bound covers writing 8 bytes and expecting 7; elapsed time is checked against it plus
    // scaled slack.
    const unsigned timeout = port.ExchangeTimeoutMs(8, 7);
    // The empty answer covers no reply at all; "%12" covers a reply cut short after 3 of 7 bytes.
    for (const char* answer : {"", "%12"}) {
        SCOPED_TRACE(answer);
        peer.ServeFixed(answer);
        // Filling with 'x' shows what the exchange overwrote, both behind the received bytes and
        // just past the expected length.
        std::memset(reply, 'x', sizeof reply);
        auto start = Clock::now();
        EXPECT_EQ(port.CommandSend("R1020146", 8, reply, 7), ErrNoReply);
        EXPECT_LE(MsSince(start), static_cast<long>(timeout) + ScaledMs(50));
        EXPECT_TRUE(port.PortMutex.IsOwnedByCaller()) << "after a failure the caller releases";
        // Released here so each iteration starts with the mutex free.
        port.PortMutex.Unlock();
        EXPECT_EQ(std::string(reply + std::strlen(answer), 7 - std::strlen(answer)),
                  std::string(7 - std::strlen(answer), '\0'))
            << "nothing stale is left behind what arrived";
        EXPECT_EQ(reply[7], 'x') << "nothing written past the expected length";
    }
}

TEST_F(ExchangeFixture, LateBytesOfAnEarlierExchangeAreDiscarded) {
    // A refusal left on the line would pass for this write's answer. It has landed in the port's
    // input before the exchange starts; the drive's answer may come late on a loaded machine.
    ASSERT_EQ(port.SetupReadTimer(115200, ScaledMs(2000)), ErrNone);
    peer.Send("!");
    // Waiting for the input event makes sure the '!' has landed before CommandSend; without it the
    // test could pass only because the byte arrived too late to matter.
    ASSERT_EQ(port.WaitEvent(static_cast<unsigned>(ScaledMs(2000))), ErrNone);
    peer.ServeFixed("%");
    EXPECT_EQ(port.CommandSend("W1020100005E", 12, reply, 1), ErrNone);
    EXPECT_EQ(reply[0], '%');
}

TEST_F(ExchangeFixture, ClosedPortFailsWithTwo) {
    port.Close();
    // A closed port also reports ErrNoReply and leaves the mutex held, hence the Unlock after it.
    EXPECT_EQ(port.CommandSend("R1020146", 8, reply, 7), ErrNoReply);
    port.PortMutex.Unlock();
}

TEST_F(ExchangeFixture, ReadEndsAtTheGapOrWaitsForTheFullLength) {
    int count = -1;
    peer.Send("abc");
    auto start = Clock::now();
    // With the fixture's 30 ms turnaround, the read returns once the line goes quiet after "abc",
    // with count 3 of the 10 requested.
    EXPECT_EQ(port.Read(reply, 10, &count, nullptr, 1000), ErrNone);
    EXPECT_EQ(count, 3);
    EXPECT_LT(MsSince(start), 500) << "the gap after the last byte ends the read";

    // In full-length mode Read keeps waiting for all 10 bytes until its 300 ms timeout; the 290
    // bound leaves room for clock granularity.
    ASSERT_EQ(port.SetupReadTimeouts(ReadFullLength), ErrNone);
    peer.Send("abc");
    start = Clock::now();
    EXPECT_EQ(port.Read(reply, 10, &count, nullptr, 300), ErrNone);
    EXPECT_EQ(count, 3);
    EXPECT_GE(MsSince(start), 290);
}

TEST_F(ExchangeFixture, ReadWithAllBitsSetIsBounded) {
    int count = -1;
    auto start = Clock::now();
    // An all-bits-set timeout does not wait forever: with nothing sent, the read ends within the
    // exchange timeout for 10 expected bytes.
    EXPECT_EQ(port.Read(reply, 10, &count, nullptr, CSerial::kAllBitsSet), ErrNone);
    EXPECT_EQ(count, 0);
    EXPECT_LE(MsSince(start), static_cast<long>(port.ExchangeTimeoutMs(0, 10)) + ScaledMs(50));
}

TEST_F(ExchangeFixture, WaitEventClearAndReadOnly) {
    EXPECT_EQ(port.WaitEvent(20), ErrTimeout);
    // Returns the same ErrTimeout that the preceding WaitEvent gave.
    EXPECT_EQ(port.CheckErr(), ErrTimeout);
    peer.Send("stale");
    EXPECT_EQ(port.WaitEvent(500), ErrNone);
    EXPECT_EQ(port.clear(), ErrNone);
    EXPECT_EQ(port.WaitEvent(20), ErrTimeout) << "clear discarded the pending input";

    peer.Send("%0001E6");
    EXPECT_EQ(port.ReadOnly(reply, 7), ErrNone);
    EXPECT_EQ(std::string(reply, 7), "%0001E6");
    // Nothing is left after the first ReadOnly, so the second fails with ErrNoReply, the same code
    // a failed exchange returns.
    EXPECT_EQ(port.ReadOnly(reply, 7), ErrNoReply);
}

// The reading thread came late (scheduled late, stopped and continued, interrupted): its time is up,
// but the reply is there, and it is read rather than thrown away.
TEST(SerialReceive, WhatHasArrivedIsReadWhenTheTimeIsAlreadyUp) {
    PtyPeer peer;
    InspectableSerial port;
    ASSERT_EQ(port.Open(peer.SlavePath().c_str(), 115200, 500, 20000, 20000), ErrNone);
    char reply[16] = {};
    for (int mode : {ReadEndsAtGap, ReadFullLength}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(port.SetupReadTimeouts(mode), ErrNone);
        peer.Send("%0001E6");
        // All 7 bytes sit in the driver's input before the read, so only the zero timeout could
        // make it come back empty.
        ASSERT_TRUE(WaitUntil([&] { return port.Pending() == 7; }, 2000));
        int count = -1;
        EXPECT_EQ(port.Read(reply, 7, &count, nullptr, 0), ErrNone);
        EXPECT_EQ(std::string(reply, static_cast<size_t>(std::max(count, 0))), "%0001E6");
    }
}

TEST(SerialRouting, AnObjectWithoutPortUsesTheOneItIsRoutedTo) {
    PtyPeer peer;
    CSerial port;
    CSerial protocol;
    ASSERT_EQ(port.Open(peer.SlavePath().c_str(), 115200, 500, 20000, 20000), ErrNone);
    char buffer[8] = {};
    int count = 0;
    // With no port of its own and no routing yet, the protocol object reports ErrNotOpen.
    EXPECT_EQ(protocol.Write("ping", 4, &count, nullptr, 100), ErrNotOpen);
    // After routing, Write and Read on protocol go through port's open line; the peer answers
    // "pong" to the "ping" request.
    protocol.SetIoPort(&port);
    peer.ServeFixed("pong");
    EXPECT_EQ(protocol.Write("ping", 4, &count, nullptr, 100), ErrNone);
    EXPECT_EQ(protocol.Read(buffer, 4, &count, nullptr, 500), ErrNone);
    EXPECT_EQ(std::string(buffer, count), "pong");
}

TEST(SerialTcp, ExchangeWithALoopbackPeer) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    // The value-initialised address leaves sin_port at zero, so bind picks a free port, which
    // getsockname reads back.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    listen(listener, 1);
    const int port = ntohs(address.sin_port);
    // The server reads exactly the 8-byte request with MSG_WAITALL, answers 5 bytes, then blocks
    // on recv until the client closes, keeping the connection open while TcpIpSend reads.
    std::thread server([listener] {
        int client = accept(listener, nullptr, nullptr);
        char request[8];
        if (client >= 0 && recv(client, request, sizeof request, MSG_WAITALL) == 8)
            send(client, "%0001", 5, 0);
        char drain;
        recv(client, &drain, 1, 0); // until the client closes
        close(client);
    });

    CSerial link;
    link.setIPAddress("127.0.0.1");
    // The one-argument form connects to the address given to setIPAddress.
    ASSERT_EQ(link.InitTcpIp(port), ErrNone);
    EXPECT_EQ(link.InitTcpIp("127.0.0.1", port), ErrAlreadyOpen);
    char reply[8] = {};
    EXPECT_EQ(link.TcpIpSend("R1000130", 8, reply, 5), ErrNone);
    EXPECT_EQ(std::string(reply, 5), "%0001");
    // Closing lets the server's draining recv return, so the join below does not hang.
    link.CloseTCPIP();
    server.join();
    close(listener);

    // With the listener closed the connect fails, and the following send fails with ErrNoReply and
    // leaves the mutex held, which the final Unlock releases.
    EXPECT_NE(link.InitTcpIp("127.0.0.1", port), ErrNone) << "nobody listens any more";
    EXPECT_EQ(link.TcpIpSend("R1000130", 8, reply, 5), ErrNoReply);
    link.PortMutex.Unlock();
}

} // namespace
