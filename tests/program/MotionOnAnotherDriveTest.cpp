// Every window that runs a motion, used on drive B while drive A still owes its stop: the motion run
// on A, A falls silent, the user links to B, A answers again but refuses the stop a round sends. The
// same window (opened again where the loss ended it) then runs its motion on B and is ended: B ends as
// it began, A's stop stays owed and told, and the window served B. The windows are the view's own
// list of feature windows (shell/CommandRules.h): each is either given its motion here or said to run
// none, so a window added to the program must be placed in this table.
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "shell/CommandRules.h"
#include "tests/program/DriveWrites.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace program;

namespace {

using program::PrintTo;

constexpr int kClose = 2; // a window's Close button (IDCANCEL)

// B as a drive set up before: the registers a motion window writes and must leave as it found them.
const std::map<int, int> BAsItBegan = {{0x170E, 0},   {0x1704, 3}, {0x1705, 4}, {0x0C25, 0x0020},
                                       {0x0201, 500}, {0x1801, 0}, {0x1803, 0}};

struct MotionOnAnotherDrive;
struct MotionCase {
    const char* name;
    const char* title;                      // the window's
    void (MotionOnAnotherDrive::*runOnA)(); // the motion running on A
    const char* refuse;                     // what A refuses once it answers again
    void (MotionOnAnotherDrive::*runOnB)(); // the motion run and its window ended, on B
    const char* owedOnA;                    // the stop A is still owed at the end, as named
};

struct MotionOnAnotherDrive : OwnerScenario {
    SimDrive* b = nullptr;

    // Drive B set up, then KeloServo linked to drive A.
    void StartBThenA() {
        ASSERT_TRUE(session.Ok());
        b = &session.StartDrive("ttySIM1");
        ASSERT_FALSE(b->Port().empty());
        for (const char* set :
             {"set 0001 6", "set 1321 100", "set 1322 200", "set 1323 300", "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(b->Tell(set));
        for (const auto& [address, value] : BAsItBegan) {
            char set[32];
            std::snprintf(set, sizeof set, "set %04X %d", address, value);
            ASSERT_TRUE(b->Tell(set));
        }
        ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    }
    // A refuses from now on what `refuse` names, and falls silent; the user links to B.
    void LoseAThenLinkB(const std::string& refuse) {
        ASSERT_TRUE(drive->Tell("fault " + refuse));
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
        ReadTheBoxes();
        const std::optional<double> pressed = ConnectTo(*b);
        ASSERT_TRUE(pressed);
        ReadTheBoxes();
        ASSERT_TRUE(LinkUp(*b, *pressed)) << "Connect to drive B failed";
    }
    // Every register of B written since `since` was written back to what it held before.
    void ExpectBAsItBegan(double since) {
        for (const auto& [address, began] : BAsItBegan) {
            if (const std::optional<int> last = LastWritten(*b, address, since)) {
                EXPECT_EQ(*last, began) << std::hex << "B's 0x" << address << " was left at 0x" << *last;
            }
        }
    }
    // A's stop is still owed: the program's end sends it once more and names it.
    void ExpectOwedToAAtTheEnd(const std::string& motion) {
        ASSERT_TRUE(session.Signal(SIGTERM));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        const std::string said = session.ProgramOutput();
        EXPECT_NE(said.find(Says.stopNotTaken), std::string::npos) << said;
        EXPECT_NE(said.find(motion), std::string::npos) << "A's stop is not named: " << said;
    }

    void Press(const std::string& title, int id, const std::string& what) {
        const std::optional<Window> window = WhenEnabled(title, id);
        session.Screenshot(what);
        ASSERT_TRUE(window) << what << " stayed disabled";
        ASSERT_TRUE(session.Press(*window, id)) << what;
    }
    // `write` reached B, answered, after `since`.
    void ExpectOnB(const std::string& write, double since, const std::string& what) {
        EXPECT_TRUE(b->WaitFor(Request(Maker(write), "answered", since))) << what;
    }

    // ---- The inertia estimation: the same window's Stop (A's stop), Start and Stop on B, Close.
    void StrokeOnA() { StartStroke(); }
    void StrokeOnB() {
        const std::string title = "^Inertia estimation";
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_STOP, "Stop"));
        ReadTheBoxes();
        const double start = Now();
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_START, "Start on B"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0001", start, "the run did not start on B"));
        const double stop = Now();
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_STOP, "Stop on B"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0000", stop, "the run did not stop on B"));
        ASSERT_NO_FATAL_FAILURE(Press(title, kClose, "Close"));
        EXPECT_TRUE(session.WaitForNoWindow(title)) << "the window did not close";
    }

    // ---- Program Jog: the loss ended it; opened again on B, written, started, stopped and closed.
    void ProgramJogOnA() { StartStrokeIn("Program Jog...", "^Program Jog$"); }
    void ProgramJogOnB() {
        const std::string title = "^Program Jog$";
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Program Jog..."));
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_PARAMETER_WRITE, "Parameter Write on B"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        const double start = Now();
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_START, "Start on B"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0001", start, "the run did not start on B"));
        ASSERT_NO_FATAL_FAILURE(Press(title, IDC_JOG_STOP, "Stop on B"));
        ASSERT_NO_FATAL_FAILURE(Press(title, kClose, "Close"));
        EXPECT_TRUE(session.WaitForNoWindow(title)) << "the window did not close";
    }

    // ---- The JOG window: the loss ended it; opened again on B, its servo on and off, closed.
    void JogServoOnA() { TurnJogServoOn(); }
    void JogServoOnB() {
        ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
        std::optional<Window> jog = session.WaitForWindow("^JOG Mode", 10000, "Enter SON");
        ASSERT_TRUE(jog);
        const double on = Now();
        ASSERT_TRUE(session.Press(*jog, "Enter SON"));
        jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
        ASSERT_TRUE(jog) << "the servo did not go on on B";
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W118010001", on, "jog mode did not go on on B"));
        ASSERT_TRUE(session.Press(*jog, "Cancel SON"));
        jog = session.WaitForWindow("^JOG Mode", 10000, "Enter SON");
        ASSERT_TRUE(jog) << "the servo did not go off on B";
        ASSERT_TRUE(session.CloseBox(*jog));
        EXPECT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the window did not close";
    }

    // ---- Position Control: PC-SVON on B in the same window, then its close box.
    // PC-SVON on, and the SVON input: two of the pages' runs owed to A.
    void PcServoOnA() {
        ASSERT_NO_FATAL_FAILURE(PcServoOnInPositionControl());
        ASSERT_TRUE(session.WaitForWindow("^Position Control", 10000, "ON"));
        std::optional<Window> control = WhenEnabled("^Position Control", IDC_PS_CHECK_SVON);
        ASSERT_TRUE(control);
        ASSERT_TRUE(session.Press(*control, IDC_PS_CHECK_SVON));
        // Set takes the row in; the drive's restart for the inputs is not wanted now.
        control = session.WaitForWindow("^Position Control", 10000);
        ASSERT_TRUE(control);
        ASSERT_TRUE(session.Press(*control, "Set"));
        const std::optional<Window> restart = WaitForBox("restart");
        ASSERT_TRUE(restart);
        ASSERT_TRUE(session.Press(*restart, "No"));
        const double pressed = Now();
        ASSERT_NO_FATAL_FAILURE(Press("^Position Control", IDC_PS_SVON, "SVON on A"));
        ASSERT_TRUE(drive->WaitFor([&](const DriveLogLine& l) {
            return l.time > pressed && l.request.rfind("W1", 0) == 0;
        })) << "the SVON input did not reach A";
        ReadTheBoxes(1000);
    }
    void PcServoOnB() {
        // The row shows A's ON until B's own state is known: a press shows B's OFF, the next one
        // switches B's servo on.
        for (int press = 0; press < 2 && !b->WaitFor(Request(PcServoOn, "answered", 0), 0); ++press) {
            ASSERT_NO_FATAL_FAILURE(Press("^Position Control", IDC_PS_PC_SVON, "PC-SVON on B"));
            ReadTheBoxes(1000);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0001", 0, "PC-SVON did not reach B"));
        EXPECT_TRUE(PcServoShows(session, "ON")) << "PC-SVON does not show B's servo on";
        const std::optional<Window> control = session.WaitForWindow("^Position Control");
        ASSERT_TRUE(control);
        ASSERT_TRUE(session.CloseBox(*control));
        ReadTheBoxes(1500);
        EXPECT_TRUE(session.WaitForNoWindow("^Position Control")) << "the window did not close";
    }
};

// Each of the view's feature windows: the motion it runs, or none. A switch over the program's own
// list: a window added there and not placed here does not compile.
std::optional<MotionCase> MotionOf(ToolWindow window) {
    using M = MotionOnAnotherDrive;
    switch (window) {
    case ToolInertia:
        return MotionCase{"InertiaEstimation", "^Inertia estimation", &M::StrokeOnA,
                          "refuse:write@170E", &M::StrokeOnB,         "stroke jog"};
    case ToolProgJog:
        return MotionCase{"ProgramJog",        "^Program Jog$",   &M::ProgramJogOnA,
                          "refuse:write@170E", &M::ProgramJogOnB, "program jog"};
    case ToolJog:
        return MotionCase{"JogServo",          "^JOG Mode",     &M::JogServoOnA,
                          "refuse:write@1801", &M::JogServoOnB, "jog servo"};
    case ToolPosition:
        return MotionCase{"PositionControl", "^Position Control", &M::PcServoOnA,
                          "refuse:write",    &M::PcServoOnB,      "position run"};
    // Auto Gain runs a motion, but its end sets the tuning words off (Cn059 = 0, 0x0C25 = 0) rather
    // than back to what they held: its run on a drive linked since is followed in RunValuesPerDriveTest.
    case ToolAutoGain:
    case ToolEditor:
    case ToolOnline:
    case ToolAutoOffset:
    case ToolNotch:
    case ToolLowFreq:
    case ToolRigid:
    case ToolAlarm:
    case ToolDiag:
    case ToolUnList:
    case ToolLife:
    case ToolTrace: // arms a recorder, moves nothing
    case ToolBox:   // the same
    case ToolWindowCount:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<MotionCase> MotionWindows() {
    std::vector<MotionCase> cases;
    for (int window = 0; window < ToolWindowCount; ++window)
        if (const std::optional<MotionCase> c = MotionOf(static_cast<ToolWindow>(window)))
            cases.push_back(*c);
    return cases;
}

class AMotionWindowOnDriveB : public MotionOnAnotherDrive, public testing::WithParamInterface<MotionCase> {};

TEST_P(AMotionWindowOnDriveB, LeavesBAsItBeganAndAsStopOwed) {
    const MotionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartBThenA());
    ASSERT_NO_FATAL_FAILURE((this->*c.runOnA)());
    ASSERT_NO_FATAL_FAILURE(LoseAThenLinkB(c.refuse));
    // A answers again and refuses the stop a round sends it.
    ASSERT_TRUE(drive->Tell("answer"));
    ASSERT_TRUE(WaitForBox(Says.stopNotTaken)) << "A's refusal was not told";
    ReadTheBoxes();

    const double onB = Now();
    ASSERT_NO_FATAL_FAILURE((this->*c.runOnB)());
    ReadTheBoxes(1000);
    session.Screenshot("ended-on-b");
    ASSERT_NO_FATAL_FAILURE(ExpectBAsItBegan(onB));
    ASSERT_NO_FATAL_FAILURE(ExpectOwedToAAtTheEnd(c.owedOnA));
}

INSTANTIATE_TEST_SUITE_P(MotionOnAnotherDrive, AMotionWindowOnDriveB, testing::ValuesIn(MotionWindows()),
                         ByName());

} // namespace
