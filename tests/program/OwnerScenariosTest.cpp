// What a user meets when the drive stops answering while a stop is owed to it, run as the user runs
// KeloServo: real presses, the program's own boxes left open or answered by a press on their button,
// and what reached each drive read from its request log. Each scenario is an item of issue 48.
#include "tests/program/ProgramSession.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

using namespace program;

namespace {

// What the boxes say, as far as a scenario looks: key phrases, so new wording around them holds.
struct {
    const char* lostLink = "Communicate Error!";
    const char* mayStillTurn = "motor may still turn";
    const char* exitQuestion = "then exit";
    const char* stopTaken = "the drive took it";
} const Says;

// The stop writes each motion's window sends (registers in tuning/JogRun.h, trace/TraceRegisters.h).
const std::string JogStop = Maker("W102010000");          // jog speed 2-01 = 0
const std::string StrokeStop = Maker("W1170E0000");       // run command 0x170E = 0
const std::string TraceRunStop = Maker("W115050000");     // trace run 0x1505 = 0
const std::string TraceStatusClear = Maker("W115030000"); // trace status 0x1503 = 0

// How long after the drive answers again its stop may take to reach it.
constexpr int kStopWithinMs = 2000;

bool IsJogRun(const DriveLogLine& line) {
    return line.request.rfind("W10201", 0) == 0 && line.request != JogStop && line.fate == "answered";
}

struct OwnerScenario : testing::Test {
    ProgramSession session;
    SimDrive* drive = nullptr;

    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }

    // KeloServo connected to a drive on `port`, the start-up question whether to read it answered No.
    void StartConnected(const std::string& port = "ttySIM0") {
        ASSERT_TRUE(session.Ok()) << "no X display";
        drive = &session.StartDrive(port);
        ASSERT_FALSE(drive->Port().empty()) << "the drive did not start";
        ASSERT_TRUE(session.StartProgram(*drive)) << "KeloServo did not start";
        ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
        ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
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
    void StartStroke() {
        // Stroke settings the window accepts, as a drive set up for it holds them.
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(drive->Tell(set));
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Inertia Estimation..."));
        std::optional<Window> stroke = session.WaitForWindow("^Inertia estimation");
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Parameter Write"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        const double pressed = Now();
        stroke = session.WaitForWindow("^Inertia estimation", [](const Window& w) {
            const Control* start = w.Find("Start");
            return start && start->enabled;
        });
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Start"));
        ASSERT_TRUE(drive->WaitFor(Request(Maker("W1170E0001"), "answered", pressed)))
            << "the stroke run did not reach the drive";
    }
    // The Wave Trace window recording in Monitor mode, which keeps the drive's recorder armed.
    void StartTrace() {
        ASSERT_TRUE(session.ChooseMenu("Monitor", "Wave Trace..."));
        std::optional<Window> trace = session.WaitForWindow("^Wave Trace");
        ASSERT_TRUE(trace);
        ASSERT_TRUE(session.Press(*trace, 1007)); // Trace Setting
        std::optional<Window> setting = session.WaitForWindow("^Trace Setting$");
        ASSERT_TRUE(setting);
        // The mode list (2018): opened with the mouse, Monitor mode (the last entry) chosen with the keys.
        if (setting->Find(2018) && setting->Find(2018)->text != "Monitor mode") {
            ASSERT_TRUE(session.Press(*setting, 2018));
            ASSERT_TRUE(session.Keys({"End", "Return"}));
        }
        setting = session.WaitForWindow("^Trace Setting$", 10000, "Monitor mode");
        ASSERT_TRUE(setting) << "Monitor mode was not chosen";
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

// Item 1: the drive stalls while a motion runs and answers again while the lost-link box is open;
// the stop reaches it within 2 s, the box still open.
struct StopWhileBoxOpen {
    const char* name;
    std::function<void(OwnerScenario&)> start; // the motion runs and owes its stop
    std::vector<std::string> stop;
    // When a held mouse button (CW) is let go: after the test, while the lost-link box is open and the
    // drive silent, once the drive answers again, or before the loss was found.
    enum { Held, WhileSilent, AfterTheAnswer, IntoTheSilence } release = Held;
    // What the box says: a stop the user is told of, or only the loss (a recorder's quiet disarm).
    const char* box = Says.mayStillTurn;
};

void PrintTo(const StopWhileBoxOpen& c, std::ostream* out) {
    *out << c.name;
}

class LostLinkBoxOpen : public OwnerScenario, public testing::WithParamInterface<StopWhileBoxOpen> {};

TEST_P(LostLinkBoxOpen, TheStopReachesTheDriveWithinTwoSecondsOfItsAnswerWhileTheBoxStaysOpen) {
    const StopWhileBoxOpen& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(c.start(*this));
    ASSERT_TRUE(drive->Tell("silent"));
    if (c.release == StopWhileBoxOpen::IntoTheSilence) {
        ASSERT_TRUE(session.Release());
    }
    ASSERT_TRUE(WaitForBox(c.box));
    session.Screenshot("lost-link-box");
    if (c.release == StopWhileBoxOpen::WhileSilent) {
        ASSERT_TRUE(session.Release());
    }
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    if (c.release == StopWhileBoxOpen::AfterTheAnswer) {
        ASSERT_TRUE(session.Release());
    }
    ExpectStopWithin(*drive, c.stop, *answering);
    session.Screenshot("after-the-stop");
    ExpectStillOpen(c.box);
    session.Release(); // the user lets go at last
}

const auto Jog = [](OwnerScenario& s) { s.HoldClockwise(); };
const StopWhileBoxOpen StopsWhileBoxOpen[] = {
    {"JogCwHeld", Jog, {JogStop}, StopWhileBoxOpen::Held},
    {"JogCwReleasedWhileTheDriveIsSilent", Jog, {JogStop}, StopWhileBoxOpen::WhileSilent},
    {"JogCwReleasedAfterTheDriveAnswers", Jog, {JogStop}, StopWhileBoxOpen::AfterTheAnswer},
    {"JogCwReleasedIntoTheSilence", Jog, {JogStop}, StopWhileBoxOpen::IntoTheSilence},
    {"InertiaEstimationStroke", [](OwnerScenario& s) { s.StartStroke(); }, {StrokeStop}},
    {"TraceDisarm",
     [](OwnerScenario& s) { s.StartTrace(); },
     {TraceRunStop, TraceStatusClear},
     StopWhileBoxOpen::Held,
     Says.lostLink},
};
INSTANTIATE_TEST_SUITE_P(Item1, LostLinkBoxOpen, testing::ValuesIn(StopsWhileBoxOpen),
                         [](const testing::TestParamInfo<StopWhileBoxOpen>& info) {
                             return info.param.name;
                         });

} // namespace
