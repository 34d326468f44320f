// The line owner against two simulated drives on pseudo-terminals: a stop goes to the drive its
// motion ran on whichever drive the link is on, and every exchange of every thread is kept apart.
#include "link/services/LineOwner.h"
#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/TransferPass.h"
#include "sim/SimDrive.h"
#include "sim/SimProtocol.h"
#include "sim/SimPtyServer.h"
#include "tests/support/DriveLink.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct LineOwner : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(driveA.Start({.name = "ttyOWNA" + std::to_string(getpid()), .registerVirtualPort = false},
                                 &error))
            << error;
        ASSERT_TRUE(driveB.Start({.name = "ttyOWNB" + std::to_string(getpid()), .registerVirtualPort = false},
                                 &error))
            << error;
        ModbusMode = 0;
    }
    void TearDown() override {
        ProgramEnding = false;
        line.Shutdown();
        driveA.Stop();
        driveB.Stop();
    }
    void Link(CSimPtyServer& server) {
        ASSERT_EQ(line.OpenLink(server.DevicePath(), {115200, 8, 0, 0}), ErrNone);
        line.LinkOpened();
    }
    // Linked to drive A, a jog owes its stop when A goes silent (for good, as far as a test runs).
    void LoseDriveAWhileItOwesAJogStop() {
        ASSERT_NO_FATAL_FAILURE(Link(driveA));
        line.Stops().Owe("jog", [](CRegisterServices& s) { return s.WriteDriveRegister(0x0201, 0) != 0; });
        a.Freeze(std::chrono::seconds(60));
        line.Lost();
    }
    static bool Wait(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    static bool Wrote(const CSimDrive& drive, const std::string& request) {
        for (const SimLogEntry& entry : drive.Log())
            if (entry.request == request && entry.reply == "%")
                return true;
        return false;
    }

    ScriptedMessages messages;
    CSimDrive a{4}, b{4};
    CSimPtyServer driveA{a}, driveB{b};
    CLineOwner line;
    const std::string stopWrite = sim::WithMakerChecksum("W102010000");
};

TEST_F(LineOwner, AStopGoesOnlyToTheDriveItsMotionRanOnWhateverTheLinkIsOn) {
    ASSERT_NO_FATAL_FAILURE(LoseDriveAWhileItOwesAJogStop());
    EXPECT_EQ(ConnectedFlag.load(), 0);
    EXPECT_EQ(line.Stops().KeptMotions(), std::vector<std::string>{"jog"});

    // The user links to the other drive: the stop stays the first drive's, and is told once.
    ASSERT_NO_FATAL_FAILURE(Link(driveB));
    EXPECT_TRUE(line.SendKeptOnLink().Empty()) << "nothing is owed to this drive";
    std::string owedTo;
    EXPECT_EQ(line.OwedElsewhereToTell(owedTo), std::vector<std::string>{"jog"});
    EXPECT_EQ(owedTo, driveA.DevicePath());
    EXPECT_TRUE(line.OwedElsewhereToTell(owedTo).empty()) << "told once";

    a.Thaw();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); })) << "the first drive never got its stop";
    EXPECT_TRUE(Wrote(a, stopWrite));
    EXPECT_FALSE(Wrote(b, stopWrite)) << "the linked drive got a stop that was not its own";
    EXPECT_TRUE(line.Up()) << "the link on the other drive stays";
    EXPECT_EQ(Motions(line.Stops().Latest(line.TakeNews()).taken), std::vector<std::string>{"jog"});
}

// The link on drive B, a window ends whose motion ran on A and whose stop is kept for A (the drop
// kept it): its taking-back replaces the kept stop, for A, and nothing is written on B.
TEST_F(LineOwner, AWindowsEndGoesToTheDriveItsKeptStopIsForNotToTheLinkedOne) {
    ASSERT_NO_FATAL_FAILURE(LoseDriveAWhileItOwesAJogStop());
    ASSERT_NO_FATAL_FAILURE(Link(driveB));
    const std::string servoOff = sim::WithMakerChecksum("W118030000");
    const CStopKeeper::Writes takingBack = [](CRegisterServices& s) {
        return s.WriteDriveRegister(0x0201, 0) != 0 && s.WriteDriveRegister(0x1803, 0) != 0;
    };
    EXPECT_EQ(line.Stops().Send("jog", takingBack), StopResult::NoLink);
    EXPECT_FALSE(Wrote(b, stopWrite) || Wrote(b, servoOff)) << "written to a drive where nothing ran";
    EXPECT_EQ(line.Stops().KeptDevices(), std::vector<std::string>{driveA.DevicePath()});
    a.Thaw();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); })) << "the first drive never got its stop";
    EXPECT_TRUE(Wrote(a, servoOff)) << "the newer taking-back did not replace the kept stop";
    EXPECT_FALSE(Wrote(b, stopWrite) || Wrote(b, servoOff));
}

// The jog servo on drive A, A silent (its taking-back kept for A), the link on B where the same
// motion runs and is taken back: A's stop goes on being sent to A, which gets it once it answers.
TEST_F(LineOwner, TheSameMotionStoppedOnAnotherDriveLeavesTheFirstDrivesStopOwed) {
    const std::string servoOff = sim::WithMakerChecksum("W118030000");
    const CStopKeeper::Writes takingBack = [](CRegisterServices& s) {
        return s.WriteDriveRegister(0x1803, 0) != 0;
    };
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    line.Stops().Owe("jog servo", takingBack);
    a.Freeze(std::chrono::seconds(60));
    line.Lost();
    ASSERT_NO_FATAL_FAILURE(Link(driveB));
    line.Stops().Owe("jog servo", takingBack);
    EXPECT_EQ(line.Stops().Send("jog servo", takingBack), StopResult::Taken);
    EXPECT_TRUE(Wrote(b, servoOff));
    EXPECT_EQ(line.Stops().StillToTake(), std::vector<std::string>{"jog servo"}) << "A's stop was dropped";

    a.Thaw();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); }));
    EXPECT_TRUE(Wrote(a, servoOff)) << "A never got its stop";
}

// The user disconnects from the drive linked now: the stop owed to the other drive goes on being
// sent there.
TEST_F(LineOwner, ADisconnectLeavesAStopOwedAndStillSent) {
    ASSERT_NO_FATAL_FAILURE(LoseDriveAWhileItOwesAJogStop());
    ASSERT_NO_FATAL_FAILURE(Link(driveB));
    line.Close();
    EXPECT_EQ(line.LinkState(), CLineOwner::State::Closed);
    a.Thaw();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); })) << "the stop stayed kept, never sent";
    EXPECT_TRUE(Wrote(a, stopWrite)) << "the stop was dropped at the Disconnect, not sent";
    EXPECT_FALSE(Wrote(b, stopWrite));
}

// Stops owed to two drives: one drive silent for good keeps the other's stop waiting not at all.
TEST_F(LineOwner, ADriveSilentForGoodHoldsBackNoOtherDrivesStop) {
    ASSERT_NO_FATAL_FAILURE(LoseDriveAWhileItOwesAJogStop());
    ASSERT_NO_FATAL_FAILURE(Link(driveB));
    line.Stops().Owe("homing", [](CRegisterServices& s) { return s.WriteDriveRegister(0x0201, 0) != 0; });
    b.Freeze(std::chrono::seconds(60));
    line.Lost();
    ASSERT_EQ(line.Stops().KeptMotions(), (std::vector<std::string>{"jog", "homing"}));
    b.Thaw();
    ASSERT_TRUE(Wait([&] { return line.Stops().KeptMotions() == std::vector<std::string>{"jog"}; }))
        << "the second drive never got its stop";
    EXPECT_TRUE(Wrote(b, stopWrite));
    EXPECT_FALSE(Wrote(a, stopWrite));
}

// Connect to the drive a round is out on waits for the round and sends what is still kept first.
TEST_F(LineOwner, ALinkToTheDriveOfTheKeptStopsWaitsForTheRoundAndSendsThemFirst) {
    ASSERT_NO_FATAL_FAILURE(LoseDriveAWhileItOwesAJogStop());
    ASSERT_TRUE(Wait([&] { return line.RoundsDone() > 0; }));
    a.Thaw();
    a.ClearLog();
    ASSERT_EQ(line.OpenLink(driveA.DevicePath(), {115200, 8, 0, 0}), ErrNone);
    CStopKeeper::Delivery delivery = line.SendKeptOnLink();
    line.LinkOpened();
    if (delivery.Empty()) // the worker's round came first
        delivery = line.TakeNews();
    EXPECT_EQ(Motions(delivery.taken), std::vector<std::string>{"jog"});
    EXPECT_FALSE(line.Stops().HasKept());
    ASSERT_FALSE(a.Log().empty());
    EXPECT_EQ(a.Log().front().request, stopWrite);
}

// The program's last round: what is owed goes out on a link that is up and is waited for, a drive
// that answers slowly gets no more than the round's bound, and a silent one one round, after which
// the end sends nothing more.
TEST_F(LineOwner, TheLastRoundSendsWhatIsOwedAndWaitsForItWithinItsBound) {
    const auto stop = [](int address) {
        return [address](CRegisterServices& s) { return s.WriteDriveRegister(address, 0) != 0; };
    };
    const auto elapsedMs = [](auto since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
            .count();
    };
    // Up: an owed stop (never kept) is sent and its answer awaited before LastRound returns.
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    a.SetRegister(0x0201, 100);
    line.Stops().Owe("jog", stop(0x0201));
    line.Stops().Owe("trace", stop(0x1505), true);
    CStopKeeper::Delivery last = line.LastRound();
    EXPECT_EQ(Motions(last.taken), std::vector<std::string>{"jog"}) << "a quiet stop goes out untold";
    EXPECT_TRUE(last.notTaken.empty());
    EXPECT_EQ(a.GetRegister(0x0201), 0);
    EXPECT_TRUE(Wrote(a, sim::WithMakerChecksum("W115050000")));
    EXPECT_FALSE(line.Stops().HasKept());
    EXPECT_TRUE(line.Stops().OwedMotions().empty());

    // A drive that answers, slowly: the stops not begun within the bound stay kept.
    std::vector<std::string> motions;
    for (int i = 0; i < 30; ++i) {
        motions.push_back("run " + std::to_string(i));
        line.Stops().Owe(motions.back(), stop(0x0201));
    }
    a.AddFault({.kind = SimFaultKind::Delay, .address = 0x0201, .delay = std::chrono::milliseconds(100)});
    auto start = std::chrono::steady_clock::now();
    last = line.LastRound();
    EXPECT_LT(elapsedMs(start), CLineOwner::LastRoundMs + ScaledMs(700));
    EXPECT_FALSE(last.taken.empty());
    EXPECT_FALSE(last.notTaken.empty()) << "every stop went out: the bound was never met";
    EXPECT_EQ(last.taken.size() + last.notTaken.size(), motions.size());
    EXPECT_EQ(line.Stops().KeptMotions(), Motions(last.notTaken));
    a.ClearFaults();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); })) << "the rounds go on after the last one";

    // Silent: one round, told as not taken; Shutdown after it sends nothing more.
    line.Stops().Owe("homing", stop(0x170E));
    a.Freeze(std::chrono::seconds(60));
    start = std::chrono::steady_clock::now();
    last = line.LastRound();
    EXPECT_LT(elapsedMs(start), ScaledMs(CLineOwner::LastRoundMs));
    EXPECT_EQ(Motions(last.notTaken), std::vector<std::string>{"homing"});
    EXPECT_EQ(line.Stops().KeptMotions(), std::vector<std::string>{"homing"});
    EXPECT_TRUE(line.Shutdown().Empty()) << "the end made a second round on a silent drive";
    EXPECT_FALSE(PortObject.IsOpen());
}

// From the program's last round on a stop the drive refuses stays kept, as an unanswered one does:
// the Exit question asks for it and a wait for it ends once the drive takes it. An end called off (the
// save question's Cancel) lets a refusal settle it again, told once.
TEST_F(LineOwner, AStopRefusedInTheLastRoundIsKeptUntilTheDriveTakesItOrTheEndIsCalledOff) {
    const auto stop = [](int address) {
        return [address](CRegisterServices& s) { return s.WriteDriveRegister(address, 0) != 0; };
    };
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    a.SetRegister(0x0201, 100);
    a.AddFault({.kind = SimFaultKind::Refuse, .address = 0x0201});
    line.Stops().Owe("jog", stop(0x0201));
    const CStopKeeper::Delivery last = line.LastRound();
    EXPECT_EQ(Motions(last.refused), std::vector<std::string>{"jog"});
    EXPECT_EQ(Motions(last.notTaken), std::vector<std::string>{"jog"});
    EXPECT_EQ(line.Stops().StillToTake(), std::vector<std::string>{"jog"});
    // Refused again round after round, without news each time; then taken.
    ASSERT_TRUE(Wait([&] { return line.RoundsDone() >= 3; }));
    EXPECT_TRUE(line.TakeNews().Empty());
    a.ClearFaults();
    ASSERT_TRUE(Wait([&] { return line.Stops().StillToTake().empty(); }))
        << "the refused stop was not sent again";
    EXPECT_EQ(a.GetRegister(0x0201), 0);
    ASSERT_TRUE(line.WaitRoundsIdle(ScaledMs(5000)));
    EXPECT_EQ(Motions(line.TakeNews().taken), std::vector<std::string>{"jog"});

    a.SetRegister(0x0202, 100);
    a.AddFault({.kind = SimFaultKind::Refuse, .address = 0x0202});
    line.Stops().Owe("homing", stop(0x0202));
    EXPECT_EQ(Motions(line.LastRound().refused), std::vector<std::string>{"homing"});
    line.EndCancelled();
    ASSERT_TRUE(Wait([&] { return !line.Stops().HasKept(); })) << "the refusal kept the stop after the end";
    ASSERT_TRUE(line.WaitRoundsIdle(ScaledMs(5000)));
    EXPECT_EQ(Motions(line.TakeNews().refused), std::vector<std::string>{"homing"});
    EXPECT_EQ(a.GetRegister(0x0202), 100);
}

// The program ends (a signal taken between two requests of the window's thread) while a long
// transfer runs: the owed stop goes out at once, between the transfer's requests, with nothing more
// from the window's thread; a transfer that writes runs to its end, one that only reads ends at its
// next request.
TEST_F(LineOwner, TheProgramsEndSendsTheOwedStopBetweenATransfersRequestsAndEndsOnlyAReadingOne) {
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    a.SetRegister(0x0201, 100);
    line.Stops().Owe("jog", [](CRegisterServices& s) { return s.WriteDriveRegister(0x0201, 0) != 0; });
    CRegisterServices window(&line.Stops()); // a view's services, on the link's port
    const std::string read = sim::WithMakerChecksum("R10501");
    int pumps = 0;
    window.PeekAndPump = [&] {
        if (++pumps == 3)
            line.ProgramEnds();
    };
    // Requests made until the pass ended (at most `limit`).
    const auto transfer = [&](bool writes, int limit) {
        CTransferPass pass(window, {});
        if (writes)
            pass.WritesDrive();
        int requests = 0;
        while (requests < limit) {
            EXPECT_TRUE(window.ReadDriveRegister(0x0501));
            ++requests;
            if (!pass.Pump())
                break;
        }
        return requests;
    };

    constexpr int kWrites = 300;
    EXPECT_EQ(transfer(true, kWrites), kWrites) << "the program's end cut a write short";
    EXPECT_EQ(a.GetRegister(0x0201), 0);
    const std::vector<SimLogEntry> log = a.Log();
    const auto stop =
        std::find_if(log.begin(), log.end(), [&](const SimLogEntry& e) { return e.request == stopWrite; });
    ASSERT_NE(stop, log.end()) << "the stop did not reach the drive";
    EXPECT_TRUE(std::any_of(stop, log.end(), [&](const SimLogEntry& e) { return e.request == read; }))
        << "the stop waited for the end of the transfer";
    EXPECT_TRUE(line.Stops().OwedMotions().empty());
    EXPECT_FALSE(line.Stops().HasKept());

    EXPECT_EQ(transfer(false, kWrites), 1) << "a read went on after the program's end";
}

// The program ends while a run goes and the drive refuses its stop: the end's round is out with it
// when the window's own end sends the stop too, and is refused. What the end tells (standard error
// at a signal's end) still names the stop: the window's end settles nothing the drive did not take,
// and the last round waits for a round made after it, not for the one that was out.
TEST_F(LineOwner, AStopRefusedAtTheProgramsEndIsToldWhenTheWindowsEndTriedItToo) {
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    a.AddFault({.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    const CStopKeeper::Writes stop = [](CRegisterServices& s) {
        return s.WriteDriveRegister(0x170E, 0) != 0;
    };
    std::atomic<bool> roundAtStop{false}, windowEnded{false};
    std::atomic<uint64_t> stampAfterWindow{0};
    std::atomic<int> sent{0};
    // The end's first round holds here, between its exchanges, until the window's end is over and the
    // last round has been asked for (or a while, where nothing asks for it).
    const CStopKeeper::Writes kept = [&](CRegisterServices& s) {
        const bool stopped = stop(s);
        if (sent++ == 0) {
            roundAtStop = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(2000));
            while (!(windowEnded && line.Stops().Stamp() > stampAfterWindow) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return stopped;
    };
    line.Stops().Owe("stroke jog", kept);
    line.ProgramEnds();
    ASSERT_TRUE(Wait([&] { return roundAtStop.load(); })) << "the end's round did not start";
    EXPECT_EQ(line.Stops().Send("stroke jog", stop, kept), StopResult::Refused);
    stampAfterWindow = line.Stops().Stamp();
    windowEnded = true;
    const CStopKeeper::Delivery last = line.LastRound();
    ASSERT_TRUE(line.WaitRoundsIdle(ScaledMs(5000)));
    std::vector<std::string> told = Motions(line.Stops().Latest(last).notTaken);
    for (const std::string& motion : line.Stops().StillToTake())
        told.push_back(motion);
    EXPECT_NE(std::find(told.begin(), told.end(), "stroke jog"), told.end())
        << "the refused stop went untold";
}

// Modbus exchanges of two threads never share the line: each reply is its own request's.
TEST_F(LineOwner, ModbusExchangesOfTwoThreadsAreKeptApart) {
    ASSERT_NO_FATAL_FAILURE(Link(driveA));
    a.SetRegister(0x0F03, 0x1111);
    a.SetRegister(0x0F04, 0x2222);
    const auto reader = [&](int address, int expected, int& wrong) {
        CRegisterServices services;
        for (int i = 0; i < 60; ++i) {
            uint16_t word = 0;
            if (services.ReadHoldingRegisters(1, address, 1, 0, &word) != ModbusGood || word != expected)
                ++wrong;
        }
    };
    int wrongA = 0, wrongB = 0;
    std::thread first(reader, 0x0F03, 0x1111, std::ref(wrongA));
    std::thread second(reader, 0x0F04, 0x2222, std::ref(wrongB));
    first.join();
    second.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

} // namespace
