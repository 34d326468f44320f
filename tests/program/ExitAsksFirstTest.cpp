// File > Exit and the main window's close box ask the save question before anything ends: Cancel
// leaves the Program Jog run or the trace record going and its window open, nothing sent; going on,
// the run is stopped on the drive before the program is gone. Run as the user runs KeloServo, with what
// reached the drive read from its log.
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

using namespace program;

namespace {

using program::PrintTo;

const char* const SaveQuestion = "The parameter content has changed, do you want to save it?";

struct ExitAsksFirst : OwnerScenario {
    // Connected, the drive's parameters read at the start: the document holds them, changed.
    void StartWithTheDriveRead() {
        ASSERT_TRUE(session.Ok()) << "no X display";
        drive = &session.StartDrive("ttySIM0");
        ASSERT_FALSE(drive->Port().empty()) << "the drive did not start";
        ASSERT_TRUE(session.StartProgram(*drive)) << "KeloServo did not start";
        ASSERT_TRUE(session.Answer("^Read Parameter$", "Yes"));
        ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
        ASSERT_TRUE(session.WaitForNoWindow("^Read$", 60000)) << "the drive's parameters were not read";
    }
    // The save question, once the user asked to exit.
    std::optional<Window> SaveQuestionBox() { return WaitForBox(SaveQuestion); }
};

// What runs when the user exits: started from its window, its stop on the drive's log.
struct RunCase {
    const char* name;
    std::function<void(ExitAsksFirst&)> start;
    const char* title; // the window's
    std::string stop;  // the write that ends it on the drive
    std::function<bool(ExitAsksFirst&)> exit;
};
class ExitWhileARunGoes : public ExitAsksFirst, public testing::WithParamInterface<RunCase> {};

TEST_P(ExitWhileARunGoes, AsksTheSaveQuestionFirstAndCancelLeavesTheRunGoing) {
    const RunCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithTheDriveRead());
    ASSERT_NO_FATAL_FAILURE(c.start(*this));
    const auto stopSentSince = [&](double since) {
        return drive->WaitFor(Request(c.stop, "answered", since), 0).has_value();
    };

    const double exited = Now();
    ASSERT_TRUE(c.exit(*this));
    std::optional<Window> question = SaveQuestionBox();
    ASSERT_TRUE(question);
    session.Screenshot("save-question");
    EXPECT_FALSE(stopSentSince(exited)) << "the run was stopped before the user answered";
    ASSERT_TRUE(session.Press(*question, "Cancel"));
    ASSERT_TRUE(session.WaitForNoWindow("^" + question->title + "$"));
    // The program goes on as it was: the window is there, and the drive runs on.
    EXPECT_TRUE(session.WaitForWindow(c.title, [](const Window& w) { return !w.modal; }))
        << "the window went with the Cancel";
    EXPECT_TRUE(drive->WaitFor(Request(StatusRead, "answered", Now()), 5000)) << "the program left the drive";
    EXPECT_FALSE(stopSentSince(exited)) << "Cancel stopped the run";

    // Going on: the run is stopped on the drive before the program is gone.
    const double again = Now();
    ASSERT_TRUE(c.exit(*this));
    question = SaveQuestionBox();
    ASSERT_TRUE(question);
    ASSERT_TRUE(session.Press(*question, "No"));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::optional<DriveLogLine> stop = drive->WaitFor(Request(c.stop, "answered", again), 0);
    ASSERT_TRUE(stop) << "the run was left going";
    EXPECT_LE(stop->time, *session.ProgramEndTime());
}

const auto FileExit = [](ExitAsksFirst& s) { return s.session.ChooseMenu("File", "Exit"); };
const auto MainWindowCloseBox = [](ExitAsksFirst& s) {
    const std::optional<Window> main = s.session.WaitForWindow(
        "KeloServo", [](const Window& w) { return !w.items.empty() && !w.modal; }, 2000); // the menu bar's
    return main && s.session.CloseBox(*main);
};
const auto ProgramJogRun = [](ExitAsksFirst& s) { s.StartStrokeIn("Program Jog...", "^Program Jog$"); };
const auto TraceRecord = [](ExitAsksFirst& s) { s.StartTrace("Monitor mode"); };
const RunCase RunCases[] = {
    {"ProgramJogFileExit", ProgramJogRun, "^Program Jog$", StrokeStop, FileExit},
    {"ProgramJogCloseBox", ProgramJogRun, "^Program Jog$", StrokeStop, MainWindowCloseBox},
    {"TraceRecordFileExit", TraceRecord, "^Wave Trace", TraceRunStop, FileExit},
};
INSTANTIATE_TEST_SUITE_P(ExitAsksFirst, ExitWhileARunGoes, testing::ValuesIn(RunCases), ByName());

} // namespace
