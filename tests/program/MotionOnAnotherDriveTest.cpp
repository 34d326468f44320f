// Every window that runs a motion, used on drive B while drive A still owes its stop: the motion run
// on A, A falls silent, the user links to B, A answers again but refuses the stop a round sends. The
// same window (opened again where the loss ended it) then runs its motion on B and is ended: B ends as
// it began, A's stop stays owed and told, and the window served B. The windows are the view's own
// list of feature windows (shell/CommandRules.h): each is either given its motion here or said to run
// none, so a window added to the program must be placed in this table. The modal windows of the menus
// that run a motion follow in a list of their own, keyed by the view's command that opens them.
#include "resources/ids/motortools.h"
#include "resources/ids/shell.h"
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

constexpr int kStart = 1; // a window's Start or OK button (IDOK)
constexpr int kClose = 2; // a window's Close button (IDCANCEL)

// B as a drive set up before: the registers a motion window writes and must leave as it found them.
const std::map<int, int> BAsItBegan = {{0x170E, 0}, {0x1704, 3}, {0x1705, 4}, {0x0C25, 0x0020}, {0x0201, 500},
                                       {0x1801, 0}, {0x1803, 0}, {0x1602, 0}, {0x0F0B, 0}};

struct MotionOnAnotherDrive;
struct MotionCase {
    const char* name;
    const char* title;                      // the window's
    void (MotionOnAnotherDrive::*runOnA)(); // the motion running on A
    const char* refuse;                     // what A refuses once it answers again
    void (MotionOnAnotherDrive::*runOnB)(); // the motion run and its window ended, on B
    const char* owedOnA;                    // the stop A is still owed at the end, as named
    std::map<int, int> bHolds = {};         // what B holds besides BAsItBegan, or instead
};

// What B holds before the window runs there, for the case `c`.
std::map<int, int> BeganFor(const MotionCase& c) {
    std::map<int, int> began = BAsItBegan;
    for (const auto& [address, value] : c.bHolds)
        began[address] = value;
    return began;
}

struct MotionOnAnotherDrive : OwnerScenario {
    static constexpr const char* kAnalysis = "^Mechanical Characteristic Analysis$";
    static constexpr const char* kAlignment = "^Encoder Magnetic Pole Alignment$";
    static constexpr const char* kAutoGain = "^Auto Gain Adjust$";

    SimDrive* b = nullptr;

    // Drive B set up, then KeloServo linked to drive A.
    void StartBThenA(const std::map<int, int>& began) {
        ASSERT_TRUE(session.Ok());
        b = &session.StartDrive("ttySIM1");
        ASSERT_FALSE(b->Port().empty());
        for (const char* set :
             {"set 0001 6", "set 1321 100", "set 1322 200", "set 1323 300", "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(b->Tell(set));
        for (const auto& [address, value] : began) {
            char set[32];
            std::snprintf(set, sizeof set, "set %04X %d", address, value);
            ASSERT_TRUE(b->Tell(set));
        }
        ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    }
    // A refuses from now on what `refuse` names, and falls silent; the user links to B. A modal window
    // the loss left open (`title`) holds the menus: the user closes it first.
    void LoseAThenLinkB(const std::string& refuse, const std::string& title) {
        ASSERT_TRUE(drive->Tell("fault " + refuse));
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
        ReadTheBoxes();
        if (const std::optional<Window> left = session.WaitForWindow(title, 0); left && left->modal) {
            ASSERT_TRUE(session.CloseBox(*left));
            ReadTheBoxes();
            ASSERT_TRUE(session.WaitForNoWindow(title)) << "the window the loss left did not close";
        }
        const std::optional<double> pressed = ConnectTo(*b);
        ASSERT_TRUE(pressed);
        ReadTheBoxes();
        ASSERT_TRUE(LinkUp(*b, *pressed)) << "Connect to drive B failed";
    }
    // Every register of B written since `since` was written back to what it held before.
    void ExpectBAsItBegan(const std::map<int, int>& before, double since) {
        for (const auto& [address, began] : before) {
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
    // The same, in a modal window (no box stands over it: the boxes shown meanwhile are read first).
    void PressInModal(const std::string& title, int id, const std::string& what) {
        ReadTheBoxes(300);
        const std::optional<Window> window = session.WaitForWindow(title, [id](const Window& w) {
            const Control* control = w.Find(id);
            return control && control->enabled;
        });
        session.Screenshot(what);
        ASSERT_TRUE(window) << what << " stayed disabled";
        ASSERT_TRUE(session.Press(*window, id)) << what;
    }
    // The button `id` of the window, not a lamp or list of the same id, once enabled with no box over it.
    void PressButton(const std::string& title, int id, const std::string& what) {
        std::optional<Window> window = WhenEnabled(title, id);
        ASSERT_TRUE(window) << what << " stayed disabled";
        std::erase_if(window->controls,
                      [id](const Control& c) { return c.id != id || c.kind != "QPushButton"; });
        ASSERT_TRUE(session.Press(*window, id)) << what;
    }
    // The window's Start and Stop pressed on B: B took the run command on, then off.
    void StartThenStopOnB(const std::string& title, int start, int stop) {
        const double started = Now();
        ASSERT_NO_FATAL_FAILURE(PressButton(title, start, "Start on B"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0001", started, "the run did not start on B"));
        const double stopped = Now();
        ASSERT_NO_FATAL_FAILURE(PressButton(title, stop, "Stop on B"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W1170E0000", stopped, "the run did not stop on B"));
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
        ASSERT_NO_FATAL_FAILURE(StartThenStopOnB(title, IDC_JOG_START, IDC_JOG_STOP));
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

    // The parameter editor, where the Connect left it open, closed: these windows open alone.
    void CloseTheEditorOnB() {
        if (session.WaitForWindow("^Parameter Editing$", 1000)) {
            ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
        }
    }

    // A modal motion window opened from its menu and started: `on` took the start.
    struct ModalStart {
        const char* menu;
        const char* item;
        const char* title;
        int start;              // its Start button
        const char* startWrite; // what Start writes to start the motion
    };
    void StartModal(SimDrive& on, const ModalStart& run, double* pressed) {
        ASSERT_TRUE(session.ChooseMenu(run.menu, run.item));
        *pressed = Now();
        ASSERT_NO_FATAL_FAILURE(PressInModal(run.title, run.start, std::string("Start on ") + on.Port()));
        ASSERT_TRUE(on.WaitFor(Request(Maker(run.startWrite), "answered", *pressed)))
            << run.title << ": the motion did not start on " << on.Port();
    }

    // ---- Mechanical Characteristic Analysis: on A a measurement that goes on exciting; on B one
    // measured to its end, then the window's Cancel.
    static constexpr ModalStart Analysis = {"Adjust", "Mechanical Characteristic Analysis...", kAnalysis,
                                            kStart, "W116020001"};
    void AnalysisOnA() {
        ASSERT_TRUE(drive->Tell("analysis-polls 1000000"));
        ASSERT_TRUE(drive->Tell("set 0201 300"));
        ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
        double pressed = 0;
        ASSERT_NO_FATAL_FAILURE(StartModal(*drive, Analysis, &pressed));
        ASSERT_TRUE(session.WaitForWindow("^Waiting for the measurement"));
    }
    void AnalysisOnB() {
        ASSERT_NO_FATAL_FAILURE(CloseTheEditorOnB());
        double start = 0;
        ASSERT_NO_FATAL_FAILURE(StartModal(*b, Analysis, &start));
        // Measured and read: the measurement's end reached B.
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W116020000", start, "the measurement did not end on B"));
        ReadTheBoxes(1000);
        ASSERT_NO_FATAL_FAILURE(PressInModal(kAnalysis, kClose, "Cancel"));
        ReadTheBoxes(1000);
        EXPECT_TRUE(session.WaitForNoWindow(kAnalysis)) << "the window did not close";
    }

    // ---- Encoder Magnetic Pole Alignment: an alignment under way on A; on B one started and the
    // window closed while it runs.
    static constexpr ModalStart Alignment = {"Motor", "Encoder Magnetic Pole Alignment...", kAlignment,
                                             IDC_POLE_START, "W10F0B0001"};
    void AlignmentOnA() {
        ASSERT_TRUE(drive->Tell("alignment-reads 100000"));
        ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
        double pressed = 0;
        ASSERT_NO_FATAL_FAILURE(StartModal(*drive, Alignment, &pressed));
    }
    void AlignmentOnB() {
        ASSERT_TRUE(b->Tell("alignment-reads 100000"));
        ASSERT_NO_FATAL_FAILURE(CloseTheEditorOnB());
        double start = 0;
        ASSERT_NO_FATAL_FAILURE(StartModal(*b, Alignment, &start));
        const double close = Now();
        ASSERT_NO_FATAL_FAILURE(PressInModal(kAlignment, IDC_POLE_CLOSE, "Close"));
        ASSERT_NO_FATAL_FAILURE(ExpectOnB("W10F0B0000", close, "the alignment was not stopped on B"));
        ReadTheBoxes(1000);
        EXPECT_TRUE(session.WaitForNoWindow(kAlignment)) << "the window did not close";
    }

    // ---- Auto Gain Adjust: a run on A; on B (tuning off before) the user's Parameter Write, a run
    // started and stopped, the question at a run's end answered No, the window closed.
    void AutoGainOnA() { StartAutoGain(); }
    void AutoGainOnB() {
        ASSERT_NO_FATAL_FAILURE(CloseTheEditorOnB());
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Auto Gain Adjust..."));
        const std::optional<Window> note = session.WaitForWindow("^Note$");
        ASSERT_TRUE(note);
        ASSERT_TRUE(session.Press(*note, "Operate"));
        ASSERT_NO_FATAL_FAILURE(PressButton(kAutoGain, IDC_AG_PARAMETER_WRITE, "Parameter Write on B"));
        const std::vector<std::string> written = ReadTheBoxes();
        ASSERT_FALSE(written.empty()) << "Parameter Write said nothing";
        EXPECT_EQ(written[0].find("failed"), std::string::npos) << written[0];
        ASSERT_NO_FATAL_FAILURE(StartThenStopOnB(kAutoGain, IDC_AG_START, IDC_AG_STOP));
        // A run the drive ended itself asks whether to keep what it tuned: No.
        if (const std::optional<Window> question = session.WaitForWindow("", 1000, "write parameters")) {
            ASSERT_TRUE(session.Press(*question, "No"));
        }
        ReadTheBoxes(1000);
        ASSERT_NO_FATAL_FAILURE(PressButton(kAutoGain, kClose, "Close"));
        ReadTheBoxes(1000);
        EXPECT_TRUE(session.WaitForNoWindow(kAutoGain)) << "the window did not close";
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
    // Its end sets the tuning words off (Cn059 = 0, 0x0C25 = 0) rather than back to what they held:
    // B holds them off before.
    case ToolAutoGain:
        return MotionCase{"AutoGainAdjust",
                          "^Auto Gain Adjust$",
                          &M::AutoGainOnA,
                          "refuse:write@170E",
                          &M::AutoGainOnB,
                          "auto gain",
                          {{0x003E, 0}, {0x0C25, 0}, {0x171A, 0}}};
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

// The modal windows of the menus that run a motion (the view tracks no flag for them), by the view's
// command that opens them.
std::optional<MotionCase> ModalMotionOf(int command) {
    using M = MotionOnAnotherDrive;
    switch (command) {
    case ID_MECHANICAL_ANALYSIS: // jog servo, jog speed, run command and the measurement's start
        return MotionCase{"MechanicalAnalysis", M::kAnalysis,    &M::AnalysisOnA,
                          "refuse:write@170E",  &M::AnalysisOnB, "analysis excitation"};
    case ID_POLE_ALIGNMENT: // moves the motor to find its poles
        return MotionCase{"PoleAlignment",     M::kAlignment,    &M::AlignmentOnA,
                          "refuse:write@0F0B", &M::AlignmentOnB, "pole alignment"};
    default:
        return std::nullopt;
    }
}

std::vector<MotionCase> MotionWindows() {
    std::vector<MotionCase> cases;
    for (int window = 0; window < ToolWindowCount; ++window)
        if (const std::optional<MotionCase> c = MotionOf(static_cast<ToolWindow>(window)))
            cases.push_back(*c);
    for (int command : ViewCommandIds())
        if (const std::optional<MotionCase> c = ModalMotionOf(command))
            cases.push_back(*c);
    return cases;
}

class AMotionWindowOnDriveB : public MotionOnAnotherDrive, public testing::WithParamInterface<MotionCase> {};

TEST_P(AMotionWindowOnDriveB, LeavesBAsItBeganAndAsStopOwed) {
    const MotionCase& c = GetParam();
    const std::map<int, int> began = BeganFor(c);
    ASSERT_NO_FATAL_FAILURE(StartBThenA(began));
    ASSERT_NO_FATAL_FAILURE((this->*c.runOnA)());
    ASSERT_NO_FATAL_FAILURE(LoseAThenLinkB(c.refuse, c.title));
    // A answers again and refuses the stop a round sends it.
    ASSERT_TRUE(drive->Tell("answer"));
    ASSERT_TRUE(WaitForBox(Says.stopNotTaken)) << "A's refusal was not told";
    ReadTheBoxes();

    const double onB = Now();
    ASSERT_NO_FATAL_FAILURE((this->*c.runOnB)());
    ReadTheBoxes(1000);
    session.Screenshot("ended-on-b");
    ASSERT_NO_FATAL_FAILURE(ExpectBAsItBegan(began, onB));
    ASSERT_NO_FATAL_FAILURE(ExpectOwedToAAtTheEnd(c.owedOnA));
}

INSTANTIATE_TEST_SUITE_P(MotionOnAnotherDrive, AMotionWindowOnDriveB, testing::ValuesIn(MotionWindows()),
                         ByName());

} // namespace
