// File > Exit and the main window's close box ask the save question before anything ends: Cancel
// leaves the Program Jog run going and its window open, nothing sent; going on, the run is stopped on
// the drive before the program is gone. Run as the user runs KeloServo, with what reached the drive
// read from its log.
#include "resources/ids/tuningwindows.h"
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
    bool StopSentSince(double since) const {
        return drive->WaitFor(Request(StrokeStop, "answered", since), 0).has_value();
    }
};

struct ExitCase {
    const char* name;
    std::function<bool(ExitAsksFirst&)> exit;
};
class ExitWithAProgramJogRun : public ExitAsksFirst, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWithAProgramJogRun, AsksTheSaveQuestionFirstAndCancelLeavesTheRunGoing) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheDriveRead());
    ASSERT_NO_FATAL_FAILURE(StartStrokeIn("Program Jog...", "^Program Jog$"));

    const double exited = Now();
    ASSERT_TRUE(GetParam().exit(*this));
    std::optional<Window> question = SaveQuestionBox();
    ASSERT_TRUE(question);
    session.Screenshot("save-question");
    EXPECT_FALSE(StopSentSince(exited)) << "the run was stopped before the user answered";
    ASSERT_TRUE(session.Press(*question, "Cancel"));
    ASSERT_TRUE(session.WaitForNoWindow("^" + question->title + "$"));
    // The program goes on as it was: the window shows the run, and the drive runs it.
    const std::optional<Window> jog = session.WaitForWindow("^Program Jog$", [](const Window& w) {
        const Control* stop = w.Find(IDC_JOG_STOP);
        return stop && stop->enabled && !w.modal;
    });
    EXPECT_TRUE(jog) << "the Program Jog window went, or no longer shows the run";
    EXPECT_FALSE(StopSentSince(exited)) << "Cancel stopped the run";
    EXPECT_TRUE(drive->WaitFor(Request(StatusRead, "answered", Now()), 5000)) << "the program left the drive";

    // Going on: the run is stopped on the drive before the program is gone.
    const double again = Now();
    ASSERT_TRUE(GetParam().exit(*this));
    question = SaveQuestionBox();
    ASSERT_TRUE(question);
    ASSERT_TRUE(session.Press(*question, "No"));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::optional<DriveLogLine> stop = drive->WaitFor(Request(StrokeStop, "answered", again), 0);
    ASSERT_TRUE(stop) << "the run was left going";
    EXPECT_LE(stop->time, *session.ProgramEndTime());
}

const ExitCase ExitCases[] = {
    {"FileExit", [](ExitAsksFirst& s) { return s.session.ChooseMenu("File", "Exit"); }},
    {"MainWindowCloseBox",
     [](ExitAsksFirst& s) {
         const std::optional<Window> main = s.session.WaitForWindow(
             "KeloServo", [](const Window& w) { return !w.items.empty() && !w.modal; },
             2000); // the menu bar's
         return main && s.session.CloseBox(*main);
     }},
};
INSTANTIATE_TEST_SUITE_P(ExitAsksFirst, ExitWithAProgramJogRun, testing::ValuesIn(ExitCases), ByName());

} // namespace
