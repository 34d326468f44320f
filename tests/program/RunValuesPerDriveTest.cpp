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
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "W1%04X", address);
        std::vector<std::string> writes;
        for (const DriveLogLine& line : other->Log())
            if (line.time >= since && line.request.rfind(prefix, 0) == 0)
                writes.push_back(line.request);
        return writes;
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

} // namespace
