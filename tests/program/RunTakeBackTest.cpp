// What a run wrote is what goes back, whichever way it ends: a run's stop kept over a lost line puts
// back all it armed, and a start the drive refuses part-way takes back the writes before the refusal.
#include "resources/ids/tuningwindows.h"
#include "tests/program/DriveWrites.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace program;

namespace {

using program::PrintTo;

struct RunTakeBack : OwnerScenario {};

// Program Jog written and started (which arms the drive's program jog, 0x0C25's low digit), then the
// line goes silent and the window ends with its box. Once the drive answers, the kept stop stops the
// run, disarms the program jog and puts the run registers back.
TEST_F(RunTakeBack, ProgramJogsKeptStopDisarmsWhatTheRunArmed) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(StartStrokeIn("Program Jog...", "^Program Jog$"));
    ASSERT_TRUE(drive->Tell("silent"));
    ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
    EXPECT_TRUE(session.WaitForNoWindow("^Program Jog$", 5000)) << "the window stayed after the loss";
    ReadTheBoxes();
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(
        ExpectStopWithin(*drive, {StrokeStop, Maker("W117040005"), Maker("W117050007")}, *answering));
    const std::optional<int> armed = LastWritten(*drive, 0x0C25, *answering);
    ASSERT_TRUE(armed) << "the program jog was left armed (0x0C25 not written)";
    EXPECT_EQ(*armed & 0xF, 0) << "0x0C25 was written " << std::hex << *armed;
    ReadTheBoxes();
}

// Mechanical Characteristic Analysis on a drive that refuses the measurement's start (0x1602 := 1)
// after the run command, the jog servo and the jog speed were written: those go back at once, and the
// user reads the failure.
TEST_F(RunTakeBack, AnAnalysisStartRefusedPartWayPutsBackWhatItWrote) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_TRUE(drive->Tell("set 0201 500"));
    ASSERT_TRUE(drive->Tell("fault refuse:write@1602"));
    ASSERT_TRUE(session.ChooseMenu("Adjust", "Mechanical Characteristic Analysis..."));
    const std::optional<Window> analysis = session.WaitForWindow("^Mechanical Characteristic Analysis$");
    ASSERT_TRUE(analysis);
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*analysis, "Start"));
    ASSERT_TRUE(drive->WaitFor(Request(Maker("W116020001"), "refused", pressed)))
        << "the start was not tried";
    ASSERT_TRUE(WaitForBox("Trace the setting data"));
    const std::vector<std::string> said = ReadTheBoxes();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].find(Says.mayStillTurn), std::string::npos) << said[0];
    for (const std::string& back : {StrokeStop, Maker("W118030000")})
        EXPECT_TRUE(drive->WaitFor(Request(back, "answered", pressed), 0)) << back << " was not put back";
    EXPECT_EQ(LastWritten(*drive, 0x0201, pressed), 500) << "the jog speed was not put back";
    session.Screenshot("analysis-start-refused");
}

} // namespace
