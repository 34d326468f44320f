// The drive unplugged while a jog window is open: the window ends as its Cancel ends it (no CW, CCW,
// Enter SON or Start left on a link that is gone), what it takes back is kept for the drive, and a
// termination signal then names on standard error only a stop that was owed. Run as the user runs
// KeloServo, the drive's cable pulled by the simulated drive's own fault.
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace program;

namespace {

using program::PrintTo;

struct UnpluggedCase {
    const char* name;
    const char* title;                        // the window's
    std::function<void(OwnerScenario&)> open; // the window opened, its motion started or not
    const char* owed;                         // the stop the end names, or nullptr for none
};
class UnpluggedWithAJogWindowOpen : public OwnerScenario,
                                    public testing::WithParamInterface<UnpluggedCase> {};

TEST_P(UnpluggedWithAJogWindowOpen, TheWindowEndsAndTheEndNamesOnlyAStopThatWasOwed) {
    const UnpluggedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_NO_FATAL_FAILURE(c.open(*this));
    ASSERT_TRUE(session.WaitForWindow(c.title));

    // The cable is pulled: every request from now on finds the port hung up.
    ASSERT_TRUE(drive->Tell("fault drop"));
    const std::optional<Window> box = WaitForBox(Says.lostLink);
    ASSERT_TRUE(box);
    EXPECT_TRUE(session.WaitForNoWindow(c.title, 3000)) << "the window stayed open after the link had gone";
    session.Screenshot("unplugged");
    ReadTheBoxes();
    EXPECT_TRUE(session.WaitForNoWindow(c.title, 0));

    ASSERT_TRUE(session.Signal(SIGTERM));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::string said = session.ProgramOutput();
    if (c.owed) {
        EXPECT_NE(said.find(Says.stopNotTaken), std::string::npos) << said;
        EXPECT_NE(said.find(c.owed), std::string::npos) << "the owed stop is not named: " << said;
    } else {
        EXPECT_EQ(said.find(Says.stopNotTaken), std::string::npos)
            << "a stop that was never owed is named: " << said;
    }
}

const UnpluggedCase UnpluggedCases[] = {
    {"JogModeServoNeverOn", "^JOG Mode",
     [](OwnerScenario& s) { ASSERT_TRUE(s.session.ChooseMenu("Adjust", "JOG Mode...")); }, nullptr},
    {"JogModeServoOn", "^JOG Mode", [](OwnerScenario& s) { s.TurnJogServoOn(); }, "jog servo"},
    {"ProgramJogRunning", "^Program Jog$",
     [](OwnerScenario& s) { s.StartStrokeIn("Program Jog...", "^Program Jog$"); }, "program jog"},
};
INSTANTIATE_TEST_SUITE_P(LostLinkWindows, UnpluggedWithAJogWindowOpen, testing::ValuesIn(UnpluggedCases),
                         ByName());

} // namespace
