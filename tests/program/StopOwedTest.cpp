// What a stop the drive did not take becomes at the program's end, run as the user runs KeloServo: a
// stroke run whose stop the drive refuses is named on standard error at every signal's end, and a
// stop owed to one drive is never written to another one linked since; the end names it instead.
#include "resources/ids/tuningwindows.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace program;

namespace {

using program::PrintTo;

const std::string StrokeStart = Maker("W1170E0001"); // the stroke run's command 0x170E = 1

struct StopOwed : OwnerScenario {
    // The stroke window behind `item` of the Adjust menu (its title `title`) written and started: the
    // drive took 0x170E = 1.
    void StartStrokeRun(const std::string& item, const std::string& title) {
        // Stroke settings the window accepts, as a drive set up for it holds them.
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(drive->Tell(set));
        ASSERT_TRUE(session.ChooseMenu("Adjust", item));
        std::optional<Window> stroke = session.WaitForWindow(title);
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Parameter Write"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        stroke = session.WaitForWindow(title, [](const Window& w) {
            const Control* start = w.Find(IDC_JOG_START);
            return start && start->enabled && !w.modal;
        });
        ASSERT_TRUE(stroke) << "Start stayed disabled";
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
        ASSERT_TRUE(drive->WaitFor(Request(StrokeStart, "answered", pressed)))
            << "the stroke run did not reach the drive";
        ASSERT_TRUE(session.WaitForWindow(title, [](const Window& w) {
            const Control* stop = w.Find(IDC_JOG_STOP);
            return stop && stop->enabled;
        })) << "the window does not show the run";
    }
    // Answers every box the program shows until it is gone: No to the Exit question, OK to the others.
    // The texts of the boxes, in order.
    std::vector<std::string> AnswerUntilTheEnd() {
        std::vector<std::string> texts;
        for (int look = 0; look < 10 && !session.WaitForProgramEnd(0); ++look) {
            const std::optional<Window> box = session.WaitForWindow(
                "", [](const Window& w) { return w.modal && (w.Find("OK") || w.Find("No")); }, 1000);
            if (!box)
                continue;
            texts.push_back(box->Texts());
            session.Press(*box, box->Find("No") ? "No" : "OK");
            session.WaitForNoWindow("^" + box->title + "$", 5000);
        }
        return texts;
    }
};

// ---- A stroke run's stop refused at a signal's end -----------------------------------------------

struct StrokeCase {
    const char* name;
    const char* item;   // the Adjust menu's entry
    const char* title;  // the window's
    const char* motion; // the name standard error gives the run's stop
    int signal;
};
class RefusedStrokeStop : public testing::TestWithParam<StrokeCase> {};

// One program's end: its own display, drive and program.
struct StrokeEnd : StopOwed {
    void TestBody() override {}
    void Run(const StrokeCase& c) {
        ASSERT_NO_FATAL_FAILURE(StartConnected());
        ASSERT_NO_FATAL_FAILURE(StartStrokeRun(c.item, c.title));
        ASSERT_TRUE(drive->Tell("fault refuse:write@170E"));
        const double signalled = Now();
        ASSERT_TRUE(session.Signal(c.signal));
        ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
        EXPECT_TRUE(drive->WaitFor(Request(StrokeStop, "refused", signalled), 0)) << "the stop was not tried";
        const std::string said = session.ProgramOutput();
        EXPECT_NE(said.find(Says.stopNotTaken), std::string::npos) << "standard error: " << said;
        EXPECT_NE(said.find(c.motion), std::string::npos) << "standard error: " << said;
    }
};

// The run going, the drive refusing 0x170E = 0 from now on; a signal ends the program. The stop is
// tried, and standard error names it as not taken, at every end: the window's own end (which tries
// the stop as well) settles nothing the drive did not take. A few ends each, as the order of the
// window's end and the program's last round varies from one end to the next.
TEST_P(RefusedStrokeStop, StandardErrorNamesTheStopAtEveryEnd) {
    constexpr int kEnds = 3;
    for (int end = 0; end < kEnds && !HasFailure(); ++end) {
        SCOPED_TRACE("end " + std::to_string(end + 1));
        StrokeEnd one;
        one.Run(GetParam());
        one.TearDown(); // a failed end shows its windows, logs and standard error
    }
}

const StrokeCase StrokeCases[] = {
    {"ProgramJogSigterm", "Program Jog...", "^Program Jog$", "program jog", SIGTERM},
    {"ProgramJogSighup", "Program Jog...", "^Program Jog$", "program jog", SIGHUP},
    {"InertiaSigterm", "Inertia Estimation...", "^Inertia estimation", "stroke jog", SIGTERM},
    {"InertiaSighup", "Inertia Estimation...", "^Inertia estimation", "stroke jog", SIGHUP},
};
INSTANTIATE_TEST_SUITE_P(StopOwed, RefusedStrokeStop, testing::ValuesIn(StrokeCases), ByName());

// ---- A stop owed to one drive, another drive linked -----------------------------------------------

struct OtherDriveCase {
    const char* name;
    bool exit; // File > Exit, else SIGINT
};
class StopOwedToAnotherDrive : public StopOwed, public testing::WithParamInterface<OtherDriveCase> {};

// JOG servo on on drive A, A goes silent (the loss ends the JOG window, the servo's taking-back kept
// for A), Connect to drive B,
// then the program ends: nothing is written to B, where nothing was started (its jog speed stays its
// own), and the end names the stop A never took: the Exit question, or standard error at a signal.
TEST_P(StopOwedToAnotherDrive, NothingIsWrittenToTheOtherDriveAndTheEndNamesTheStop) {
    ASSERT_TRUE(session.Ok());
    SimDrive& other = session.StartDrive("ttySIM1");
    ASSERT_FALSE(other.Port().empty());
    ASSERT_TRUE(other.Tell("set 0201 500"));
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_TRUE(drive->Tell("set 0201 100"));
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());
    ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(other));
    ASSERT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open after the link had gone";

    std::string named;
    if (GetParam().exit) {
        ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
        for (const std::string& text : AnswerUntilTheEnd())
            named += text + "\n";
    } else {
        ASSERT_TRUE(session.Signal(SIGINT));
    }
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    if (!GetParam().exit)
        named = session.ProgramOutput();

    for (const DriveLogLine& line : other.Log())
        EXPECT_FALSE(line.request.rfind("W", 0) == 0) << "the other drive was written: " << line.request;
    EXPECT_NE(named.find("jog servo"), std::string::npos) << "the end does not name the stop: " << named;
}

const OtherDriveCase OtherDriveCases[] = {{"Exit", true}, {"Sigint", false}};
INSTANTIATE_TEST_SUITE_P(StopOwed, StopOwedToAnotherDrive, testing::ValuesIn(OtherDriveCases), ByName());

} // namespace
