// A stop is one motion on one drive, run as the user runs KeloServo against two drives: a motion run
// on drive A whose stop A never took stays owed to A when the same motion is run and stopped on drive
// B; A gets its stop once it answers, and the end names it while it has not. And the end names a stop
// the drive refused once.
#include "resources/ids/tuningwindows.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <utility>

using namespace program;

namespace {

using program::PrintTo;

const std::string JogModeOn = Maker("W118010001");   // jog mode 0x1801 = 1
const std::string StrokeStart = Maker("W1170E0001"); // the stroke run's command 0x170E = 1

// How many times `phrase` stands in `text`.
size_t Occurrences(const std::string& text, const std::string& phrase) {
    size_t count = 0;
    for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + phrase.size()))
        ++count;
    return count;
}

struct StopPerDrive : OwnerScenario {
    SimDrive* other = nullptr;

    // The stop names the end gives, and the write that shows the stop on the log of the drive.
    struct Motion {
        const char* name;
        // Runs the motion on `on` (the drive linked now), from a window of its own.
        void (StopPerDrive::*run)(SimDrive& on);
        // Ends the run and its window as the user does; on the drive linked, the drive takes the stop.
        void (StopPerDrive::*end)(SimDrive& on);
        std::string stop; // a write of its taking-back
    };

    // ---- JOG servo ----
    void JogServoOn(SimDrive& on) {
        // The scenario's servo-on, checked on the log of the drive linked now.
        SimDrive* const first = std::exchange(drive, &on);
        TurnJogServoOn();
        drive = first;
    }
    void CloseJog(SimDrive& on) {
        // On the drive whose link was lost the loss ended the window already, its taking-back kept.
        if (&on != drive) {
            const std::optional<Window> jog = session.WaitForWindow("^JOG Mode");
            ASSERT_TRUE(jog);
            ASSERT_TRUE(session.Press(*jog, "Close"));
            ReadTheBoxes();
        }
        ASSERT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open";
    }

    // ---- The inertia estimation's stroke jog ----
    void StrokeOn(SimDrive& on) {
        // Stroke settings the window accepts, as a drive set up for it holds them.
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(on.Tell(set));
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Inertia Estimation..."));
        std::optional<Window> stroke = session.WaitForWindow("^Inertia estimation");
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Parameter Write"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        stroke = session.WaitForWindow("^Inertia estimation", [](const Window& w) {
            const Control* start = w.Find(IDC_JOG_START);
            return start && start->enabled && !w.modal;
        });
        ASSERT_TRUE(stroke) << "Start stayed disabled";
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
        ASSERT_TRUE(on.WaitFor(Request(StrokeStart, "answered", pressed))) << "the stroke run did not start";
    }
    void StopStrokeAndClose(SimDrive&) {
        std::optional<Window> stroke = WhenEnabled("^Inertia estimation", IDC_JOG_STOP);
        ASSERT_TRUE(stroke) << "Stop is not there to press";
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_STOP));
        ReadTheBoxes();
        stroke = session.WaitForWindow("^Inertia estimation", [](const Window& w) {
            const Control* close = w.Find("Close");
            return close && close->enabled && !w.modal;
        });
        ASSERT_TRUE(stroke) << "Close stayed disabled after Stop";
        ASSERT_TRUE(session.Press(*stroke, "Close"));
        ReadTheBoxes();
        ASSERT_TRUE(session.WaitForNoWindow("^Inertia estimation"));
    }

    // The motion run on drive A, A silent (its stop kept for it), Connect to drive B, the window ended
    // (A's stop still kept for A); then the same motion run on B and ended there: B took its own stop.
    // Drive B waiting on its own port, KeloServo linked to drive A and the motion run there.
    void RunOnA(const Motion& m) {
        ASSERT_TRUE(session.Ok());
        other = &session.StartDrive("ttySIM1");
        ASSERT_FALSE(other->Port().empty());
        ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
        ASSERT_NO_FATAL_FAILURE((this->*m.run)(*drive));
    }
    void RunOnBothDrives(const Motion& m) {
        ASSERT_NO_FATAL_FAILURE(RunOnA(m));
        ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(*other));
        ASSERT_NO_FATAL_FAILURE((this->*m.end)(*drive));
        const double onB = Now();
        ASSERT_NO_FATAL_FAILURE((this->*m.run)(*other));
        ASSERT_NO_FATAL_FAILURE((this->*m.end)(*other));
        ASSERT_TRUE(other->WaitFor(Request(m.stop, "answered", onB))) << "B did not take its own stop";
        ReadTheBoxes(1000);
        session.Screenshot("stopped-on-b");
    }
};

const StopPerDrive::Motion JogServo{"jog servo", &StopPerDrive::JogServoOn, &StopPerDrive::CloseJog,
                                    JogServoOff};
const StopPerDrive::Motion StrokeJog{"stroke jog", &StopPerDrive::StrokeOn, &StopPerDrive::StopStrokeAndClose,
                                     StrokeStop};

enum class After { Answers, Exit, Sigterm };
struct PerDriveCase {
    const char* name;
    const StopPerDrive::Motion* motion;
    After after;
};
class AStopIsOwedToItsOwnDrive : public StopPerDrive, public testing::WithParamInterface<PerDriveCase> {};

// B's stop of the motion taken leaves A's as it was: A gets it once it answers again; while A is
// silent, Exit asks for it and a termination signal names it on standard error.
TEST_P(AStopIsOwedToItsOwnDrive, BTakingItsStopLeavesAsStopOwed) {
    const PerDriveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RunOnBothDrives(*c.motion));
    switch (c.after) {
    case After::Answers: {
        const std::optional<double> answering = drive->Tell("answer");
        ASSERT_TRUE(answering);
        ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {c.motion->stop}, *answering));
        break;
    }
    case After::Exit: {
        ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
        const std::optional<Window> question = WaitForBox(Says.exitQuestion, 10000);
        ASSERT_TRUE(question) << "Exit asked nothing";
        EXPECT_NE(question->Texts().find(c.motion->name), std::string::npos) << question->Texts();
        session.Screenshot("exit-question");
        ASSERT_TRUE(session.Press(*question, "No"));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        break;
    }
    case After::Sigterm: {
        ASSERT_TRUE(session.Signal(SIGTERM));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        const std::string said = session.ProgramOutput();
        EXPECT_NE(said.find(Says.stopNotTaken), std::string::npos) << "standard error: " << said;
        EXPECT_NE(said.find(c.motion->name), std::string::npos) << "standard error: " << said;
        break;
    }
    }
}

const PerDriveCase PerDriveCases[] = {
    {"JogServoAnswers", &JogServo, After::Answers}, {"JogServoExit", &JogServo, After::Exit},
    {"JogServoSigterm", &JogServo, After::Sigterm}, {"StrokeJogAnswers", &StrokeJog, After::Answers},
    {"StrokeJogExit", &StrokeJog, After::Exit},     {"StrokeJogSigterm", &StrokeJog, After::Sigterm},
};
INSTANTIATE_TEST_SUITE_P(StopPerDrive, AStopIsOwedToItsOwnDrive, testing::ValuesIn(PerDriveCases), ByName());

// ---- A stop refused by its drive stays owed to it --------------------------------------------------

struct RefusedCase {
    const char* name;
    const StopPerDrive::Motion* motion;
    const char* refusal;     // the fault that has A refuse the stop
    const std::string* sent; // the stop's write A refuses
    bool bySignal;           // the program ended by SIGTERM, else by File > Exit
};
class ARefusedStopStaysOwed : public StopPerDrive, public testing::WithParamInterface<RefusedCase> {};

// The motion run on A; A goes silent (its stop kept for it) and the user links to B; A answers again
// but refuses the stop. The user is told once, and the stop is not forgotten: the end writes it to A
// once more and names it (the Exit question, or standard error at a signal).
TEST_P(ARefusedStopStaysOwed, TheEndWritesItAgainAndNamesIt) {
    const RefusedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RunOnA(*c.motion));
    ASSERT_TRUE(drive->Tell(std::string("fault ") + c.refusal));
    ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(*other));
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_TRUE(drive->WaitFor(Request(*c.sent, "refused", *answering), 10000)) << "A was not sent its stop";
    ASSERT_TRUE(WaitForBox(Says.stopNotTaken)) << "the refusal was not told";
    ReadTheBoxes();

    const double ended = Now();
    if (c.bySignal) {
        ASSERT_TRUE(session.Signal(SIGTERM));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        const std::string said = session.ProgramOutput();
        EXPECT_NE(said.find(Says.stopNotTaken), std::string::npos) << "standard error: " << said;
        EXPECT_NE(said.find(c.motion->name), std::string::npos) << "standard error: " << said;
    } else {
        ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
        // The windows' ends and the last round say what they found; the question comes last.
        std::optional<Window> question;
        for (int box = 0; box < 5 && !question; ++box) {
            const std::optional<Window> shown = session.WaitForWindow(
                "", [](const Window& w) { return w.modal; }, 10000);
            ASSERT_TRUE(shown) << "Exit asked nothing";
            if (shown->Texts().find(Says.exitQuestion) != std::string::npos) {
                question = shown;
                break;
            }
            boxesRead.push_back(shown->Texts());
            ASSERT_TRUE(session.Press(*shown, "OK"));
            session.WaitForNoWindow("^" + shown->title + "$", 5000);
        }
        ASSERT_TRUE(question) << "Exit asked nothing";
        EXPECT_NE(question->Texts().find(c.motion->name), std::string::npos) << question->Texts();
        session.Screenshot("exit-asks-for-the-refused-stop");
        ASSERT_TRUE(session.Press(*question, "No"));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    }
    EXPECT_TRUE(drive->WaitFor(Request(*c.sent, "refused", ended), 0)) << "the end did not send A its stop";
    for (const DriveLogLine& line : other->Log())
        EXPECT_NE(line.request, *c.sent) << "A's stop reached B";
}

const RefusedCase RefusedCases[] = {
    {"StrokeJogSigterm", &StrokeJog, "refuse:write@170E", &StrokeStop, true},
    {"StrokeJogExit", &StrokeJog, "refuse:write@170E", &StrokeStop, false},
    {"JogServoSigterm", &JogServo, "refuse:write@1801", &JogModeOff, true},
    {"JogServoExit", &JogServo, "refuse:write@1801", &JogModeOff, false},
};
INSTANTIATE_TEST_SUITE_P(StopPerDrive, ARefusedStopStaysOwed, testing::ValuesIn(RefusedCases), ByName());

// ---- A window is told its run ended only when no drive holds its stop ------------------------------

struct WindowToldPerDrive : StopPerDrive {
    void JogServoAgain(Window& jog) {
        ASSERT_TRUE(session.Press(jog, "Cancel SON"));
        ReadTheBoxes();
        const std::optional<Window> off = session.WaitForWindow("^JOG Mode", 10000, "Enter SON");
        ASSERT_TRUE(off);
        ASSERT_TRUE(session.Press(*off, "Enter SON"));
    }
    void StrokeAgain(Window& stroke) {
        ASSERT_TRUE(session.Press(stroke, IDC_JOG_STOP));
        ReadTheBoxes();
        const std::optional<Window> stopped =
            session.WaitForWindow("^Inertia estimation", [](const Window& w) {
                const Control* start = w.Find(IDC_JOG_START);
                return start && start->enabled && !w.modal;
            });
        ASSERT_TRUE(stopped) << "Start stayed disabled";
        ASSERT_TRUE(session.Press(*stopped, IDC_JOG_START));
    }
};
struct ToldCase {
    const char* name;
    const StopPerDrive::Motion* motion;
    const char* title;
    // Ends the run on A (linked to B since: the stop is kept for A) and starts it anew on B.
    void (WindowToldPerDrive::*again)(Window&);
    // The window shows its run under way.
    bool (*showsRun)(const Window&);
    std::string bStart; // B's log shows the run there
};

class AWindowToldPerDrive : public WindowToldPerDrive, public testing::WithParamInterface<ToldCase> {};

// The motion run on A; Disconnect, A silent, Connect to B; in the same window the run ended (A's stop
// kept for A) and started anew on B. A answers and takes its stop: the window still shows the run on
// B, which B goes on owing, and B gets no stop of A's.
TEST_P(AWindowToldPerDrive, AStopTakenOnAWhileTheRunGoesOnOnBLeavesTheWindowShowingIt) {
    const ToldCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RunOnA(*c.motion));
    ASSERT_NO_FATAL_FAILURE(DisconnectSilenceThenConnectTo(*other));
    std::optional<Window> window =
        session.WaitForWindow(c.title, [&](const Window& w) { return c.showsRun(w); });
    ASSERT_TRUE(window) << "the window does not show the run on A";
    const double again = Now();
    ASSERT_NO_FATAL_FAILURE((this->*c.again)(*window));
    ASSERT_TRUE(other->WaitFor(Request(c.bStart, "answered", again))) << "the run did not start on B";
    ASSERT_TRUE(session.WaitForWindow(c.title, [&](const Window& w) { return c.showsRun(w) && !w.modal; }))
        << "the window does not show the run on B";

    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {c.motion->stop}, *answering));
    // The news is told after the windows were: once it shows, the window has had its word.
    ASSERT_TRUE(WaitForBox(Says.stopTaken)) << "A's stop taken was not told";
    window = session.WaitForWindow(c.title);
    ASSERT_TRUE(window);
    session.Screenshot("run-on-b-after-a-took-its-stop");
    EXPECT_TRUE(c.showsRun(*window)) << "the window shows its run ended while it goes on on B: "
                                     << window->Texts();
    for (const DriveLogLine& line : other->Log())
        EXPECT_FALSE(line.time >= again && line.request == c.motion->stop) << "B was stopped";
    ReadTheBoxes();
}

bool JogServoShown(const Window& w) {
    const Control* servo = w.Find(IDC_JM_SERVO);
    return servo && Shown(servo->text) == "Cancel SON";
}
bool StrokeShown(const Window& w) {
    const Control* stop = w.Find(IDC_JOG_STOP);
    const Control* start = w.Find(IDC_JOG_START);
    return stop && stop->enabled && start && !start->enabled;
}

const ToldCase ToldCases[] = {
    {"JogServo", &JogServo, "^JOG Mode", &WindowToldPerDrive::JogServoAgain, JogServoShown,
     Maker("W118010001")},
    {"StrokeJog", &StrokeJog, "^Inertia estimation", &WindowToldPerDrive::StrokeAgain, StrokeShown,
     StrokeStart},
};
INSTANTIATE_TEST_SUITE_P(StopPerDrive, AWindowToldPerDrive, testing::ValuesIn(ToldCases), ByName());

// ---- The end's words name a refused stop once ----------------------------------------------------

// The JOG servo on, the drive refusing its taking-back; one SIGTERM ends the program. The end's own
// round and the round after the JOG window's end both found the refusal: standard error names the
// stop once. A few ends, as the order of the window's end and the end's round varies.
TEST(StopPerDriveEnd, StandardErrorNamesARefusedStopOnce) {
    constexpr int kEnds = 3;
    for (int end = 0; end < kEnds && !testing::Test::HasFailure(); ++end) {
        SCOPED_TRACE("end " + std::to_string(end + 1));
        struct One : StopPerDrive {
            void TestBody() override {}
        } one;
        ASSERT_NO_FATAL_FAILURE(one.StartConnected());
        ASSERT_NO_FATAL_FAILURE(one.JogServoOn(*one.drive));
        ASSERT_TRUE(one.drive->Tell("fault refuse:write@1801"));
        const double signalled = Now();
        ASSERT_TRUE(one.session.Signal(SIGTERM));
        ASSERT_TRUE(one.session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        EXPECT_TRUE(one.drive->WaitFor(Request(JogModeOff, "refused", signalled), 0))
            << "the stop was not tried";
        const std::string said = one.session.ProgramOutput();
        EXPECT_EQ(Occurrences(said, Says.stopNotTaken), 1u) << "standard error: " << said;
        EXPECT_EQ(Occurrences(said, "jog servo"), 1u) << "standard error: " << said;
        one.TearDown();
    }
}

} // namespace
