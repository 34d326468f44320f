#pragma once
// The user of the program scenarios: KeloServo started connected to a simulated drive, the motions a
// user starts from the menus (a jog with CW held, the inertia estimation's stroke, a recording trace),
// a loss of the link, Connect to a port, the program's boxes read and answered, and what reached the
// drive checked from its log.
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "tests/program/ProgramSession.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace program {

// What the boxes say, as far as a scenario looks: key phrases, so new wording around them holds.
struct BoxPhrases {
    const char* lostLink = "Communicate Error!";
    const char* mayStillTurn = "motor may still turn";
    const char* exitQuestion = "then exit";
    const char* stopTaken = "the drive took"; // "it", or "them" with the servo's taking-back
    const char* stopNotTaken = "did not take";
} const Says;

constexpr int kPortCombo = 2009; // Port Set's list of ports

// The stop writes each motion's window sends (registers in tuning/JogRun.h, trace/TraceRegisters.h).
const std::string JogStop = Maker("W102010000");          // jog speed 2-01 = 0
const std::string StrokeStop = Maker("W1170E0000");       // run command 0x170E = 0
const std::string TraceRunStop = Maker("W115050000");     // trace run 0x1505 = 0
const std::string TraceStatusClear = Maker("W115030000"); // trace status 0x1503 = 0
// Position Control's PC servo-on command (0x170E).
const std::string PcServoOn = Maker("W1170E0001");
const std::string PcServoOff = Maker("W1170E0000");
// What the JOG window takes back besides the speed (registers in tuning/JogCommands.h).
const std::string JogModeOff = Maker("W118010000");  // jog mode 0x1801 = 0
const std::string JogServoOff = Maker("W118030000"); // jog servo 0x1803 = 0

// How long after the drive answers again its stop may take to reach it.
constexpr int kStopWithinMs = 2000;

// The monitor cycle reads the servo status (0x1703) about once a second while the link is up.
const std::string StatusRead = Maker("R11703");

inline bool IsJogRun(const DriveLogLine& line) {
    return line.request.rfind("W10201", 0) == 0 && line.request != JogStop && line.fate == "answered";
}

// The cases of a table are named (in the test's name and its failure) by their `name`.
struct ByName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
template <class Case>
requires std::is_same_v<decltype(Case::name), const char*>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct OwnerScenario : testing::Test {
    ProgramSession session;
    SimDrive* drive = nullptr;

    // What the boxes the user answered said, in order (a failure shows them).
    std::vector<std::string> boxesRead;

    void TearDown() override {
        if (!HasFailure())
            return;
        std::cout << session.Describe() << "boxes answered:\n";
        for (const std::string& text : boxesRead)
            std::cout << "  " << text << "\n";
    }

    // KeloServo connected to a drive on `port` (started with `driveArguments`), the start-up question
    // whether to read it answered No. `beforeProgram` runs once the drive is up (the program's own
    // environment set there).
    void StartConnected(const std::string& port = "ttySIM0",
                        const std::vector<std::string>& driveArguments = {},
                        const std::function<void()>& beforeProgram = {}) {
        ASSERT_TRUE(session.Ok()) << "no X display";
        drive = &session.StartDrive(port, driveArguments);
        ASSERT_FALSE(drive->Port().empty()) << "the drive did not start";
        if (beforeProgram)
            beforeProgram();
        ASSERT_TRUE(session.StartProgram(*drive)) << "KeloServo did not start";
        ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
        ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    }
    // The parameter editor the program opens connected is closed, as the windows that need all others
    // closed (Position Control, pole alignment) ask.
    void CloseTheEditor() {
        const std::optional<Window> editor = session.WaitForWindow("^Parameter Editing$");
        ASSERT_TRUE(editor);
        ASSERT_TRUE(session.Press(*editor, "Close"));
        ASSERT_TRUE(session.WaitForNoWindow("^Parameter Editing$"));
    }
    // The window titled `title` once its control `id` is enabled and no box stands over it.
    std::optional<Window> WhenEnabled(const std::string& title, int id) {
        return session.WaitForWindow(title, [id](const Window& w) {
            const Control* control = w.Find(id);
            return control && control->enabled && !w.modal;
        });
    }
    // Position Control on a drive in Cn001 = 6, its virtual inputs set, PC-SVON pressed: the drive took
    // the servo-on command.
    void PcServoOnInPositionControl() {
        ASSERT_TRUE(drive->Tell("set 0001 6"));
        ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Position Control..."));
        std::optional<Window> control = session.WaitForWindow("^Position Control", [](const Window& w) {
            const Control* set = w.Find("Set");
            return set && set->enabled;
        });
        ASSERT_TRUE(control) << "Set stayed disabled";
        ASSERT_TRUE(session.Press(*control, "Set"));
        // The question whether the drive restarts for the inputs to take effect: not now.
        const std::optional<Window> restart = WaitForBox("restart");
        ASSERT_TRUE(restart);
        ASSERT_TRUE(session.Press(*restart, "No"));
        control = WhenEnabled("^Position Control", IDC_PS_PC_SVON);
        ASSERT_TRUE(control) << "PC-SVON stayed disabled";
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*control, IDC_PS_PC_SVON));
        ASSERT_TRUE(drive->WaitFor(Request(PcServoOn, "answered", pressed)))
            << "PC-SVON did not reach the drive";
    }
    // The JOG window opened and its servo on: the drive took jog mode on.
    void TurnJogServoOn() {
        ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
        const std::optional<Window> jog = session.WaitForWindow("^JOG Mode");
        ASSERT_TRUE(jog);
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*jog, "Enter SON"));
        ASSERT_TRUE(session.WaitForWindow("^JOG Mode", 10000, "Cancel SON"));
        ASSERT_TRUE(drive->WaitFor(Request(Maker("W118010001"), "answered", pressed)))
            << "jog mode did not go on";
    }
    // The JOG window with the jog servo on and CW held; the run reached the drive.
    void HoldClockwise() {
        ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
        std::optional<Window> jog = session.WaitForWindow("^JOG Mode");
        ASSERT_TRUE(jog);
        ASSERT_TRUE(session.Press(*jog, "Enter SON"));
        jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
        ASSERT_TRUE(jog);
        ASSERT_TRUE(session.Hold(*jog, "CW"));
        ASSERT_TRUE(drive->WaitFor(IsJogRun)) << "the jog run did not reach the drive";
    }
    // The inertia estimation's stroke jog running on the drive.
    void StartStroke() { StartStrokeIn("Inertia Estimation...", "^Inertia estimation"); }
    // A stroke window (the Adjust menu's `item`, titled `title`) opened, its settings written and its
    // run started: the drive took the run command.
    void StartStrokeIn(const std::string& item, const std::string& title) {
        // Stroke settings the window accepts, as a drive set up for it holds them.
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(drive->Tell(set));
        ASSERT_TRUE(session.ChooseMenu("Adjust", item));
        std::optional<Window> stroke = session.WaitForWindow(title);
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Parameter Write"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        const double pressed = Now();
        stroke = session.WaitForWindow(title, [](const Window& w) {
            const Control* start = w.Find("Start");
            return start && start->enabled && !w.modal;
        });
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Start"));
        ASSERT_TRUE(drive->WaitFor(Request(Maker("W1170E0001"), "answered", pressed)))
            << "the stroke run did not reach the drive";
        ASSERT_TRUE(session.WaitForWindow(title, [](const Window& w) {
            const Control* stop = w.Find("Stop");
            return stop && stop->enabled;
        })) << "the window does not show the run";
    }
    // Adjust > Auto Gain Adjust..., the note left with Operate: the window open on the linked drive.
    std::optional<Window> OpenAutoGain() {
        CloseTheEditor(); // Auto Gain opens with no parameter window open
        EXPECT_TRUE(session.ChooseMenu("Adjust", "Auto Gain Adjust..."));
        const std::optional<Window> note = session.WaitForWindow("^Note$");
        EXPECT_TRUE(note);
        if (!note || !session.Press(*note, "Operate"))
            return std::nullopt;
        return session.WaitForWindow("^Auto Gain Adjust$", [](const Window& w) { return !w.modal; });
    }
    // Start: the button, not its lamp of the same text nor a page's list of the same id.
    bool PressStart(const Window& gain) {
        Window start = gain;
        std::erase_if(start.controls,
                      [](const Control& c) { return c.id != IDC_AG_START || c.kind != "QPushButton"; });
        return session.Press(start, IDC_AG_START);
    }
    // Auto Gain opened and started on a drive whose tuning the run accepts: the drive took the run.
    void StartAutoGain() {
        ASSERT_TRUE(drive->Tell("set 003E 1"));
        const std::optional<Window> gain = OpenAutoGain();
        ASSERT_TRUE(gain) << "the Auto Gain window did not open";
        const double started = Now();
        ASSERT_TRUE(PressStart(*gain));
        ASSERT_TRUE(drive->WaitFor(Request(Maker("W1170E0001"), "answered", started)))
            << "the run did not start";
    }
    // The Wave Trace window recording in `mode`: Monitor mode keeps the drive's recorder armed, Single
    // mode takes a record at once (no trigger) and reads it.
    void StartTrace(const std::string& mode = "Monitor mode") {
        ASSERT_TRUE(session.ChooseMenu("Monitor", "Wave Trace..."));
        std::optional<Window> trace = session.WaitForWindow("^Wave Trace");
        ASSERT_TRUE(trace);
        ASSERT_TRUE(session.Press(*trace, 1007)); // Trace Setting
        std::optional<Window> setting = session.WaitForWindow("^Trace Setting$");
        ASSERT_TRUE(setting);
        // The mode list (2018): opened with the mouse, the mode clicked in it once it shows.
        if (setting->Find(2018) && setting->Find(2018)->text != mode) {
            ASSERT_TRUE(session.Choose(*setting, 2018, mode));
        }
        setting = session.WaitForWindow("^Trace Setting$", 10000, mode);
        ASSERT_TRUE(setting) << mode << " was not chosen";
        ASSERT_TRUE(session.Press(*setting, "OK"));
        trace = session.WaitForWindow("^Wave Trace", [](const Window& w) {
            const Control* start = w.Find(1066);
            return start && start->enabled;
        });
        ASSERT_TRUE(trace) << "START stayed disabled";
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*trace, 1066)); // START
        ASSERT_TRUE(drive->WaitFor(Request(Maker("W115050001"), "answered", pressed)))
            << "the trace was not armed";
    }
    // The drive stalls while CW is held; the user lets go and presses OK on the lost-link box. The
    // jog stop is kept and the drive stays silent.
    void LoseTheLinkWhileJogging() {
        ASSERT_NO_FATAL_FAILURE(HoldClockwise());
        const std::optional<double> silent = drive->Tell("silent");
        ASSERT_TRUE(silent);
        const std::optional<Window> box = WaitForBox(Says.mayStillTurn);
        ASSERT_TRUE(box);
        drive->WaitFor(Request(JogStop, "unanswered", *silent), 3000); // what was sent at the loss is lost
        ASSERT_TRUE(session.Release());
        ASSERT_TRUE(session.Press(*box, "OK"));
        ASSERT_TRUE(session.WaitForNoWindow("^" + box->title + "$"));
    }
    // Connect > Connect..., the port of `to` chosen in Port Set and Connect pressed; the time of the press.
    std::optional<double> ConnectTo(const SimDrive& to, const std::function<void()>& beforePress = {}) {
        EXPECT_TRUE(session.ChooseMenu("Connect", "Connect..."));
        std::optional<Window> portSet = session.WaitForWindow("^Port Set$");
        EXPECT_TRUE(portSet);
        if (!portSet || !session.Choose(*portSet, kPortCombo, to.PortEntry()))
            return std::nullopt;
        portSet = session.WaitForWindow("^Port Set$", 10000, to.PortEntry());
        EXPECT_TRUE(portSet) << "Port Set does not show " << to.PortEntry();
        if (!portSet)
            return std::nullopt;
        if (beforePress)
            beforePress();
        const double pressed = Now();
        return session.Press(*portSet, "Connect") ? std::optional<double>(pressed) : std::nullopt;
    }
    // The link to `to` is up some time after `since`: its monitor cycle reads the drive for seconds on.
    // The boxes the Connect shows meanwhile are read as they come, however late a loaded machine
    // shows them: a box left open would hold the cycle.
    bool LinkUp(const SimDrive& to, double since) {
        const double end = Now() + 10.0;
        for (;;) {
            if (to.WaitFor(Request(StatusRead, "answered", since + 2.0), 500))
                return true;
            if (Now() >= end)
                return false;
            ReadTheBoxes(250);
        }
    }
    // The linked drive goes silent (the user reads the loss and what the program says of its stops),
    // then Connect to `other`: the link is up there.
    void SilenceThenConnectTo(const SimDrive& other) {
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
        ReadTheBoxes();
        const std::optional<double> pressed = ConnectTo(other);
        ASSERT_TRUE(pressed);
        ReadTheBoxes();
        ASSERT_TRUE(LinkUp(other, *pressed)) << "Connect to the other drive failed";
    }
    // The user disconnects from the linked drive (its windows stay, their runs owed to it), the drive
    // goes silent, then Connect to `other`: the link is up there. A loss would end the JOG window;
    // a Disconnect leaves it showing the run on the first drive.
    void DisconnectSilenceThenConnectTo(const SimDrive& other) {
        ASSERT_TRUE(session.ChooseMenu("Connect", "Disconnect..."));
        ReadTheBoxes(1000);
        ASSERT_TRUE(drive->Tell("silent"));
        const std::optional<double> pressed = ConnectTo(other);
        ASSERT_TRUE(pressed);
        ReadTheBoxes();
        ASSERT_TRUE(LinkUp(other, *pressed)) << "Connect to the other drive failed";
    }
    // Answers the boxes the program shows, one after another, each within `ms` of the last, as a user
    // who reads them does: OK, or No to the question whether to read the drive. Their texts.
    std::vector<std::string> ReadTheBoxes(int ms = 3000) {
        std::vector<std::string> texts;
        for (int box = 0; box < 4; ++box) {
            const std::optional<Window> shown = session.WaitForWindow(
                "", [](const Window& w) { return w.modal && (w.Find("OK") || w.title == "Read Parameter"); },
                ms);
            if (!shown || !session.Press(*shown, shown->title == "Read Parameter" ? "No" : "OK"))
                break;
            texts.push_back(shown->Texts());
            boxesRead.push_back(shown->Texts());
            session.WaitForNoWindow("^" + shown->title + "$", 5000);
        }
        return texts;
    }
    // The modal box that shows `phrase`, waited for.
    std::optional<Window> WaitForBox(const std::string& phrase, int ms = 20000) {
        std::optional<Window> box = session.WaitForWindow("", ms, phrase);
        EXPECT_TRUE(box) << "no box saying \"" << phrase << "\"";
        EXPECT_TRUE(!box || box->modal) << "\"" << phrase << "\" is not a modal box";
        return box;
    }
    // The box is still there, unanswered.
    void ExpectStillOpen(const std::string& phrase) {
        const auto windows = session.Inventory();
        ASSERT_TRUE(windows) << "the program did not answer";
        EXPECT_TRUE(std::any_of(windows->begin(), windows->end(),
                                [&](const Window& w) { return w.Texts().find(phrase) != std::string::npos; }))
            << "the box \"" << phrase << "\" closed without a press";
    }
    // Every write of `stop` reached `to` answered within the bound after `answering`.
    void ExpectStopWithin(SimDrive& to, const std::vector<std::string>& stop, double answering) {
        const double bound = kStopWithinMs * TestTimeScale() / 1000.0;
        for (const std::string& write : stop) {
            const std::optional<DriveLogLine> taken =
                to.WaitFor(Request(write, "answered", answering), static_cast<int>(bound * 1000) + 500);
            ASSERT_TRUE(taken) << write << " did not reach " << to.Port() << " after it answered again";
            EXPECT_LE(taken->time - answering, bound) << write << " came late";
        }
    }
};

} // namespace program
