// The display goes while a motion runs (the X server dies, a remote session drops): no window can be
// shown or pressed any more, and the program ends. It takes back what it started first: the stop
// reaches a drive that answers before the program is gone, and standard error names a stop that a
// silent drive did not take.
#include "resources/ids/tools.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

using namespace program;

namespace {

using program::PrintTo;

const std::string HomingOn = Maker("W1170E0001");  // run command 0x170E = 1, the homing page's Enable
const std::string HomingOff = Maker("W1170E0000"); // ... and its stop

// How long the program may take to end once the display is gone: the last round (at most 2 s on a
// drive that answers, one round on a silent one) and the way out.
constexpr int kEndWithinMs = 4000;

struct DisplayLoss : OwnerScenario {
    // Position Control's homing page: its parameters written, Enable pressed; the drive took 0x170E = 1.
    void HomingOnItsPage() {
        ASSERT_TRUE(drive->Tell("set 0344 3")); // Pn355, the homing mode, within its range
        ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
        ASSERT_TRUE(session.ChooseMenu("Adjust", "Position Control..."));
        const std::optional<Window> control = session.WaitForWindow("^Position Control$");
        ASSERT_TRUE(control);
        ASSERT_TRUE(session.ChooseTab(*control, [](const Window& w) {
            return w.Find("Write parameters after modifying") != nullptr;
        })) << "no tab showed the homing page";
        std::optional<Window> page = session.WaitForWindow("^Position Control$");
        ASSERT_TRUE(page);
        ASSERT_TRUE(session.Press(*page, IDC_HM_WRITE));
        const std::optional<Window> written = WaitForBox("Write Finish!");
        ASSERT_TRUE(written);
        ASSERT_TRUE(session.Press(*written, "OK"));
        page = session.WaitForWindow("^Position Control$", [](const Window& w) {
            const Control* enable = w.Find(IDC_HM_SERVO);
            return enable && enable->enabled;
        });
        ASSERT_TRUE(page) << "Enable stayed disabled after the write";
        const double pressed = Now();
        ASSERT_TRUE(session.Press(*page, IDC_HM_SERVO));
        ASSERT_TRUE(drive->WaitFor(Request(HomingOn, "answered", pressed))) << "the homing did not start";
    }
    // The drive stops answering: the monitor cycle finds the link lost and the user is told.
    void LoseTheLink() {
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.mayStillTurn)) << "the loss was not told";
    }
};

struct DisplayLossCase {
    const char* name;
    std::function<void(DisplayLoss&)> start;
    std::string stop;    // the write that takes the motion back
    std::string motion;  // the stop's name on standard error
    bool silent = false; // the drive answers nothing when the display goes
};
class DisplayGoesUnderAMotion : public DisplayLoss, public testing::WithParamInterface<DisplayLossCase> {};

TEST_P(DisplayGoesUnderAMotion, TheStopReachesTheDriveOrStandardErrorNamesIt) {
    const DisplayLossCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(c.start(*this));
    session.Screenshot("before-the-display-goes");
    const double killed = Now();
    ASSERT_TRUE(session.KillDisplay());
    const std::optional<int> status = session.WaitForProgramEnd(10000);
    ASSERT_TRUE(status) << "KeloServo still runs without its display";
    EXPECT_LE(*session.ProgramEndTime() - killed, ScaledMs(kEndWithinMs) / 1000.0) << "the end came late";
    const std::string said = session.ProgramOutput();
    const std::optional<DriveLogLine> stop = drive->WaitFor(Request(c.stop, "answered", killed), 0);
    if (c.silent) {
        EXPECT_FALSE(stop);
        EXPECT_TRUE(drive->WaitFor(Request(c.stop, "unanswered", killed), 0)) << "the stop was not tried";
        EXPECT_TRUE(said.find(Says.stopNotTaken) != std::string::npos &&
                    said.find(c.motion) != std::string::npos)
            << "standard error does not name the " << c.motion << " stop:\n"
            << said;
    } else {
        ASSERT_TRUE(stop) << c.stop << " did not reach the drive";
        EXPECT_LE(stop->time, *session.ProgramEndTime());
        EXPECT_EQ(said.find(Says.stopNotTaken), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
}

const DisplayLossCase DisplayLosses[] = {
    {"JogServo", [](DisplayLoss& s) { s.TurnJogServoOn(); }, JogModeOff, "jog servo"},
    {"Homing", [](DisplayLoss& s) { s.HomingOnItsPage(); }, HomingOff, "homing"},
    {"HomingOnALostLink",
     [](DisplayLoss& s) {
         s.HomingOnItsPage();
         if (!testing::Test::HasFatalFailure())
             s.LoseTheLink();
     },
     HomingOff, "homing", true},
};
INSTANTIATE_TEST_SUITE_P(DisplayLoss, DisplayGoesUnderAMotion, testing::ValuesIn(DisplayLosses), ByName());

} // namespace
