// What a window saved of a drive to put back goes back to that drive alone, run as the user runs
// KeloServo with two drives: a window that opened on drive A and runs again on drive B (linked after
// A went silent) puts back B's own values, read from B, never A's.
#include "resources/ids/tuningwindows.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace program;

namespace {

using program::PrintTo;

// The jog speed 2-01 and the two run mode registers, as writes of a value.
std::string JogSpeedWrite(int value) {
    char body[16];
    std::snprintf(body, sizeof body, "W10201%04X", value);
    return Maker(body);
}
std::string RunModeWrite(int address, int value) {
    char body[16];
    std::snprintf(body, sizeof body, "W1%04X%04X", address, value);
    return Maker(body);
}

// Writes of `address` in `on`'s log after `since`.
std::vector<std::string> WritesOf(const SimDrive& on, int address, double since) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "W1%04X", address);
    std::vector<std::string> writes;
    for (const DriveLogLine& line : on.Log())
        if (line.time >= since && line.request.rfind(prefix, 0) == 0)
            writes.push_back(line.request);
    return writes;
}

// Stroke settings the stroke windows accept, as a drive set up for them holds them.
const char* const StrokeSettings[] = {"set 1321 100", "set 1322 200", "set 1323 300", "set 1324 100",
                                      "set 1719 0x20"};

struct RunValuesPerDrive : OwnerScenario {
    SimDrive* other = nullptr;

    // Drive A (linked) and drive B (waiting on its own port), each with its own values set.
    void StartTwoDrives(const std::vector<std::string>& onA, const std::vector<std::string>& onB) {
        ASSERT_TRUE(session.Ok());
        other = &session.StartDrive("ttySIM1");
        ASSERT_FALSE(other->Port().empty());
        for (const std::string& set : onB)
            ASSERT_TRUE(other->Tell(set));
        ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
        for (const std::string& set : onA)
            ASSERT_TRUE(drive->Tell(set));
    }
    // Drive A goes silent with nothing owed to it (the user reads the loss), then Connect to B: the
    // link is up there.
    void LoseAThenConnectToB() {
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.lostLink));
        ReadTheBoxes();
        const std::optional<double> pressed = ConnectTo(*other);
        ASSERT_TRUE(pressed);
        ReadTheBoxes();
        ASSERT_TRUE(LinkUp(*other, *pressed)) << "Connect to drive B failed";
    }
    // Every write to `address` that reached B after `since`.
    std::vector<std::string> WritesOnB(int address, double since) const {
        return WritesOf(*other, address, since);
    }
};

// The JOG window opened on A (jog speed 100) ends with A's link; opened again after the Connect to B
// (jog speed 500), Enter SON then Close on B: the servo's taking-back puts back B's own speed.
TEST_F(RunValuesPerDrive, TheJogWindowEndsWithItsDrivesLinkAndOnTheOtherDrivePutsBackItsOwnSpeed) {
    ASSERT_NO_FATAL_FAILURE(StartTwoDrives({"set 0201 100"}, {"set 0201 500"}));
    ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
    ASSERT_TRUE(session.WaitForWindow("^JOG Mode"));
    ASSERT_NO_FATAL_FAILURE(LoseAThenConnectToB());
    ASSERT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open after A's link had gone";

    ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
    std::optional<Window> jog = session.WaitForWindow("^JOG Mode");
    ASSERT_TRUE(jog);
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*jog, "Enter SON"));
    ASSERT_TRUE(other->WaitFor(Request(Maker("W118010001"), "answered", pressed)))
        << "jog mode did not go on";
    jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
    ASSERT_TRUE(jog);
    session.Screenshot("jog-servo-on-drive-b");
    ASSERT_TRUE(session.Press(*jog, "Close"));
    ASSERT_TRUE(session.WaitForNoWindow("^JOG Mode"));
    ASSERT_TRUE(other->WaitFor(Request(JogServoOff, "answered", pressed)))
        << "the servo's taking-back did not go";

    const std::vector<std::string> speeds = WritesOnB(0x0201, pressed);
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back(), JogSpeedWrite(500)) << "B's jog speed was not put back";
    for (const std::string& write : speeds)
        EXPECT_NE(write, JogSpeedWrite(100)) << "A's jog speed was written to B";
}

struct StrokeCase {
    const char* name;
    const char* item;  // the Adjust menu's entry
    const char* title; // the window's
    bool closeBox;     // the run ended by the close box, else by Stop
};
class StrokeRunOnB : public RunValuesPerDrive, public testing::WithParamInterface<StrokeCase> {};

// The stroke window opened on A (run modes 0 and 0) stays across the Connect to B (run modes 5 and
// 7); its run started on B and ended by Stop or the close box puts back B's own run modes.
TEST_P(StrokeRunOnB, TheEndOfTheRunPutsBackTheOtherDrivesOwnRunModes) {
    const StrokeCase& c = GetParam();
    std::vector<std::string> onA(std::begin(StrokeSettings), std::end(StrokeSettings));
    std::vector<std::string> onB = onA;
    onA.insert(onA.end(), {"set 1704 0", "set 1705 0"});
    onB.insert(onB.end(), {"set 1704 5", "set 1705 7"});
    ASSERT_NO_FATAL_FAILURE(StartTwoDrives(onA, onB));
    ASSERT_TRUE(session.ChooseMenu("Adjust", c.item));
    ASSERT_TRUE(session.WaitForWindow(c.title));
    ASSERT_NO_FATAL_FAILURE(LoseAThenConnectToB());

    std::optional<Window> stroke = session.WaitForWindow(c.title);
    ASSERT_TRUE(stroke) << "the window closed";
    ASSERT_TRUE(session.Press(*stroke, IDC_JOG_PARAMETER_WRITE));
    ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
    stroke = session.WaitForWindow(c.title, [](const Window& w) {
        const Control* start = w.Find(IDC_JOG_START);
        return start && start->enabled && !w.modal;
    });
    ASSERT_TRUE(stroke) << "Start stayed disabled";
    const double started = Now();
    ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
    ASSERT_TRUE(other->WaitFor(Request(Maker("W1170E0001"), "answered", started)))
        << "the run did not start on B";
    stroke = session.WaitForWindow(c.title, [](const Window& w) {
        const Control* stop = w.Find(IDC_JOG_STOP);
        return stop && stop->enabled;
    });
    ASSERT_TRUE(stroke) << "the window does not show the run";

    const double ended = Now();
    if (c.closeBox) {
        ASSERT_TRUE(session.CloseBox(*stroke));
        ASSERT_TRUE(session.WaitForNoWindow(c.title));
    } else {
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_STOP));
    }
    ASSERT_TRUE(other->WaitFor(Request(StrokeStop, "answered", ended))) << "the run was not stopped";
    EXPECT_TRUE(other->WaitFor(Request(RunModeWrite(0x1705, 7), "answered", ended)))
        << "B's run modes were not put back";
    for (int address : {0x1704, 0x1705}) {
        const std::vector<std::string> writes = WritesOnB(address, ended);
        ASSERT_FALSE(writes.empty()) << std::hex << address << " was not put back";
        EXPECT_EQ(writes.back(), RunModeWrite(address, address == 0x1704 ? 5 : 7))
            << "B's own run mode was not put back";
        EXPECT_EQ(std::count(writes.begin(), writes.end(), RunModeWrite(address, 0)), 0)
            << "A's run mode was written to B";
    }
}

// Program Jog ends with A's link: only the inertia estimation stays to run on B.
const StrokeCase StrokeCases[] = {
    {"InertiaStop", "Inertia Estimation...", "^Inertia estimation", false},
    {"InertiaCloseBox", "Inertia Estimation...", "^Inertia estimation", true},
};
INSTANTIATE_TEST_SUITE_P(RunValuesPerDrive, StrokeRunOnB, testing::ValuesIn(StrokeCases), ByName());

// ---- A stop kept for one drive keeps that drive's values -----------------------------------------

// The inertia estimation's run on A (run modes 9/8); A silent, Connect to B (5/7): Stop (kept for A),
// Start on B; B silent, Connect to C (3/4): Stop (kept for B), Start on C, Stop there, and the close
// box, which stops the run on C once more. Once A and B answer, each gets its own stop with its own
// run modes, never those of the drive linked after it.
TEST_F(RunValuesPerDrive, AStopKeptForADriveIsNeverRewrittenWithTheValuesOfADriveLinkedSince) {
    ASSERT_TRUE(session.Ok());
    SimDrive& b = session.StartDrive("ttySIM1");
    SimDrive& c = session.StartDrive("ttySIM2");
    ASSERT_FALSE(b.Port().empty());
    ASSERT_FALSE(c.Port().empty());
    const auto setUp = [](SimDrive& on, int modeA, int modeB) {
        for (const char* set : StrokeSettings)
            ASSERT_TRUE(on.Tell(set));
        ASSERT_TRUE(on.Tell("set 1704 " + std::to_string(modeA)));
        ASSERT_TRUE(on.Tell("set 1705 " + std::to_string(modeB)));
    };
    ASSERT_NO_FATAL_FAILURE(setUp(b, 5, 7));
    ASSERT_NO_FATAL_FAILURE(setUp(c, 3, 4));
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    SimDrive& a = *drive;
    ASSERT_NO_FATAL_FAILURE(setUp(a, 9, 8));
    const std::string title = "^Inertia estimation";
    ASSERT_TRUE(session.ChooseMenu("Adjust", "Inertia Estimation..."));
    std::optional<Window> stroke = session.WaitForWindow(title);
    ASSERT_TRUE(stroke);
    ASSERT_TRUE(session.Press(*stroke, IDC_JOG_PARAMETER_WRITE));
    ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
    const auto pressWhenEnabled = [&](int id) {
        const std::optional<Window> w = session.WaitForWindow(title, [id](const Window& w) {
            const Control* button = w.Find(id);
            return button && button->enabled && !w.modal;
        });
        return w && session.Press(*w, id);
    };
    const auto startOn = [&](SimDrive& on) {
        const double pressed = Now();
        ASSERT_TRUE(pressWhenEnabled(IDC_JOG_START)) << "Start stayed disabled";
        ASSERT_TRUE(on.WaitFor(Request(Maker("W1170E0001"), "answered", pressed))) << "the run did not start";
    };
    const auto silenceThenConnect = [&](SimDrive& from, SimDrive& to) {
        drive = &from;
        ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(to));
        drive = &to;
    };
    const auto stopKept = [&] {
        ASSERT_TRUE(pressWhenEnabled(IDC_JOG_STOP)) << "Stop is not there to press";
        ReadTheBoxes(); // the stop is owed to the drive the run started on
    };
    ASSERT_NO_FATAL_FAILURE(startOn(a));
    ASSERT_NO_FATAL_FAILURE(silenceThenConnect(a, b));
    ASSERT_NO_FATAL_FAILURE(stopKept());
    const double onB = Now();
    ASSERT_NO_FATAL_FAILURE(startOn(b));
    ASSERT_NO_FATAL_FAILURE(silenceThenConnect(b, c));
    ASSERT_NO_FATAL_FAILURE(stopKept());
    const double onC = Now();
    ASSERT_NO_FATAL_FAILURE(startOn(c));
    ASSERT_TRUE(pressWhenEnabled(IDC_JOG_STOP));
    ASSERT_TRUE(c.WaitFor(Request(StrokeStop, "answered", onC))) << "C did not take its stop";
    stroke = session.WaitForWindow(title, [](const Window& w) { return !w.modal; });
    ASSERT_TRUE(stroke);
    ASSERT_TRUE(session.CloseBox(*stroke));
    ReadTheBoxes(1000);
    ASSERT_TRUE(session.WaitForNoWindow(title));

    for (SimDrive* silent : {&a, &b}) {
        const std::optional<double> answering = silent->Tell("answer");
        ASSERT_TRUE(answering);
        ASSERT_TRUE(silent->WaitFor(Request(StrokeStop, "answered", *answering), 10000))
            << silent->Port() << " did not get its stop";
        ASSERT_TRUE(
            silent->WaitFor(Request(RunModeWrite(0x1705, silent == &a ? 8 : 7), "answered", *answering)))
            << silent->Port() << "'s run modes were not put back";
    }
    ReadTheBoxes(1000);
    struct Own {
        SimDrive* drive;
        double since;
        int modeA, modeB;
    };
    for (const Own& own : {Own{&a, 0, 9, 8}, Own{&b, onB, 5, 7}, Own{&c, onC, 3, 4}}) {
        SCOPED_TRACE(own.drive->Port());
        for (int address : {0x1704, 0x1705})
            for (const std::string& write : WritesOf(*own.drive, address, own.since))
                EXPECT_TRUE(write == RunModeWrite(address, 2) ||
                            write == RunModeWrite(address, address == 0x1704 ? own.modeA : own.modeB))
                    << write << ": another drive's run mode";
    }
}

// The JOG window opened on A (jog speed 100) with its servo on; Disconnect, A silent, Connect to B
// (jog speed 500), the window still showing the servo A has not taken back. CW held on B and let go: B's own
// speed is put back after the run's stop, not left at 0.
TEST_F(RunValuesPerDrive, TheJogRunOnADriveLinkedSincePutsBackThatDrivesOwnSpeed) {
    ASSERT_NO_FATAL_FAILURE(StartTwoDrives({"set 0201 100"}, {"set 0201 500"}));
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());
    ASSERT_NO_FATAL_FAILURE(DisconnectSilenceThenConnectTo(*other)); // the servo's taking-back owed to A

    std::optional<Window> jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
    ASSERT_TRUE(jog) << "the JOG window does not show A's servo";
    const double pressed = Now();
    ASSERT_TRUE(session.Hold(*jog, "CW"));
    ASSERT_TRUE(other->WaitFor([&](const DriveLogLine& line) {
        return line.time >= pressed && IsJogRun(line);
    })) << "the run did not reach B";
    ASSERT_TRUE(session.Release());
    ASSERT_TRUE(other->WaitFor(Request(JogStop, "answered", pressed))) << "the run was not stopped";
    EXPECT_TRUE(other->WaitFor(Request(JogSpeedWrite(500), "answered", pressed)))
        << "B's own jog speed was not put back";
    const std::vector<std::string> speeds = WritesOnB(0x0201, pressed);
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back(), JogSpeedWrite(500)) << "B's jog speed was left at another value";
    ReadTheBoxes(1000);
}

// ---- Auto Gain ------------------------------------------------------------------------------------

using AutoGainPerDrive = RunValuesPerDrive;

// Auto Gain runs on A (run modes 9/8); A goes silent, the window closes with the link, the user links
// to B. Once A answers, its kept stop puts back A's own run modes with the tuning stopped.
TEST_F(AutoGainPerDrive, AKeptAutoGainStopPutsBackTheRunModesOfItsDrive) {
    ASSERT_NO_FATAL_FAILURE(
        StartTwoDrives({"set 003E 1", "set 1704 9", "set 1705 8"}, {"set 1704 5", "set 1705 7"}));
    std::optional<Window> gain = OpenAutoGain();
    ASSERT_TRUE(gain) << "the Auto Gain window did not open";
    const double started = Now();
    ASSERT_TRUE(PressStart(*gain));
    ASSERT_TRUE(drive->WaitFor(Request(Maker("W1170E0001"), "answered", started))) << "the run did not start";
    ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(*other));
    ASSERT_TRUE(session.WaitForNoWindow("^Auto Gain Adjust$")) << "the window stayed with the link gone";

    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {Maker("W1003E0000"), StrokeStop}, *answering));
    EXPECT_TRUE(drive->WaitFor(Request(RunModeWrite(0x1704, 9), "answered", *answering)))
        << "A's run mode 0x1704 was not put back";
    EXPECT_TRUE(drive->WaitFor(Request(RunModeWrite(0x1705, 8), "answered", *answering)))
        << "A's run mode 0x1705 was not put back";
    for (const DriveLogLine& line : other->Log())
        EXPECT_EQ(line.request.rfind("W1170", 0), std::string::npos) << "B was written " << line.request;
    ReadTheBoxes(1000);
}

// The window opened on A; A lost, Connect to B, whose run modes cannot be read: Start is refused and
// writes nothing to B, its tuning mode word among it.
TEST_F(AutoGainPerDrive, AStartRefusedOnADriveLinkedSinceWritesNothingThere) {
    ASSERT_NO_FATAL_FAILURE(StartTwoDrives({}, {"set 003E 1", "fault refuse:read@1704"}));
    ASSERT_TRUE(OpenAutoGain()) << "the Auto Gain window did not open";
    ASSERT_NO_FATAL_FAILURE(LoseAThenConnectToB());
    std::optional<Window> gain =
        session.WaitForWindow("^Auto Gain Adjust$", [](const Window& w) { return !w.modal; });
    ASSERT_TRUE(gain);
    const double pressed = Now();
    ASSERT_TRUE(PressStart(*gain));
    const std::vector<std::string> said = ReadTheBoxes();
    ASSERT_FALSE(said.empty()) << "the refused start was not told";
    for (const DriveLogLine& line : other->Log())
        EXPECT_FALSE(line.time >= pressed && line.request.rfind("W1", 0) == 0)
            << "B was written " << line.request;
}

} // namespace
