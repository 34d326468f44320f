// The drive unplugged while a jog window is open: the window ends as its Cancel ends it (no CW, CCW,
// Enter SON or Start left on a link that is gone), what it takes back is kept for the drive, and a
// termination signal then names on standard error only a stop that was owed. Run as the user runs
// KeloServo, the drive's cable pulled by the simulated drive's own fault. A tool window that opens
// behind a box with the link lost at that moment opens whole and offline or not at all, and the user
// is told; after a loss that kept a stop, one Connect delivers it and links.
#include "resources/ids/paraedit.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// ---- A tool window opened across a loss ---------------------------------------------------------

// A tool window that opens on the drive behind a box of its own (a note or question the user answers,
// or the progress window of the window's first read), and the link lost at that moment.
struct BehindABoxCase {
    const char* name;
    const char* menu;
    const char* item;
    const char* title;    // the tool window's
    const char* box;      // the note's or question's title; nullptr: the first read's progress window
    const char* button;   // pressed on the note or question
    const char* fault;    // what the drive does from then on (told while the box is up, or with the menu)
    bool toldOverTheBox;  // the loss is told over the note before the user answers it
    const char* told;     // what a box tells the user
    std::vector<int> off; // a window that opens offline: its controls that need the drive, greyed;
                          // empty: the window does not open
};
class OpenedAcrossALoss : public OwnerScenario, public testing::WithParamInterface<BehindABoxCase> {};

// The window either opens whole and offline or does not open, and the user is told; the program
// lives on.
TEST_P(OpenedAcrossALoss, TheWindowIsWholeAndOfflineOrNotThereAndTheUserIsTold) {
    const BehindABoxCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor()); // these windows open with no parameter window open
    if (c.box) {
        ASSERT_TRUE(session.ChooseMenu(c.menu, c.item));
        const std::optional<Window> box = session.WaitForWindow(c.box);
        ASSERT_TRUE(box);
        ASSERT_TRUE(drive->Tell(c.fault));
        if (c.toldOverTheBox) {
            ASSERT_TRUE(WaitForBox(Says.lostLink));
            ReadTheBoxes();
        }
        ASSERT_TRUE(session.Press(*box, c.button));
    } else {
        const std::optional<MenuItem> entry = session.OpenMenu(c.menu, c.item);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(drive->Tell(c.fault));
        ASSERT_TRUE(session.Click(*entry));
    }
    ReadTheBoxes();
    session.Screenshot("after-the-loss");
    std::string said;
    for (const std::string& text : boxesRead)
        said += text + "\n";
    EXPECT_NE(said.find(c.told), std::string::npos) << "the user was not told: " << said;
    if (c.off.empty()) {
        EXPECT_TRUE(session.WaitForNoWindow(c.title, 3000)) << "the window opened with the link gone";
    } else {
        const std::optional<Window> window = session.WaitForWindow(c.title, 3000);
        ASSERT_TRUE(window) << "the window did not open";
        for (int id : c.off) {
            const Control* control = window->Find(id);
            ASSERT_TRUE(control) << id << " is not there";
            EXPECT_FALSE(control->enabled) << control->text << " needs the drive and is enabled";
        }
    }
    EXPECT_FALSE(session.WaitForProgramEnd(0)) << "KeloServo ended: " << session.ProgramOutput();
    EXPECT_TRUE(session.Inventory()) << "KeloServo does not answer";
}

// Every tool window that opens on the drive behind a box: its menu, the box, what tells the user.
const BehindABoxCase BehindABoxCases[] = {
    {"AutoGainBehindItsNote",
     "Adjust",
     "Auto Gain Adjust...",
     "^Auto Gain Adjust$",
     "^Note$",
     "Operate",
     "silent",
     true,
     "Auto Gain Adjust did not open",
     {}},
    {"EditorBehindItsReadQuestion",
     "Parameter",
     "Edit Parameter...",
     "^Parameter Editing$",
     "^Read Parameter$",
     "Yes",
     "silent",
     false,
     Says.lostLink,
     {IDC_PE_WRITE, IDC_PE_READ}},
    {"EditorBehindItsRead",
     "Parameter",
     "Edit Parameter...",
     "^Parameter Editing$",
     "^Read Parameter$",
     "Yes",
     "fault silent:read+40",
     false,
     Says.lostLink,
     {IDC_PE_WRITE, IDC_PE_READ}},
    {"PositionProgrammingBehindItsRead",
     "Parameter",
     "Internal Position Command Programming...",
     "^Internal Position Command Programming$",
     nullptr,
     nullptr,
     "fault silent:read+30",
     false,
     "Error",
     {}},
    {"ContactSetBehindItsRead",
     "Parameter",
     "DI/DO Contact Set Property...",
     "^DI/DO Contact Set Property$",
     nullptr,
     nullptr,
     "fault silent:read+8",
     false,
     "Error",
     {}},
};
INSTANTIATE_TEST_SUITE_P(LostLinkWindows, OpenedAcrossALoss, testing::ValuesIn(BehindABoxCases), ByName());

// ---- Connect after a loss that kept a stop -------------------------------------------------------

// A motion whose stop the loss keeps: started as a user starts it.
struct KeptStopCase {
    const char* name;
    std::function<void(OwnerScenario&)> start; // the motion started; the drive took it
    const char* motion;                        // the name the boxes give its stop
};
class ConnectAfterAKeptStop : public OwnerScenario, public testing::WithParamInterface<KeptStopCase> {
protected:
    // The system's device monitor, as the program sees it, fed by the test (PortEvents.cpp).
    std::string events;
    void AnnouncePort(const std::string& event) {
        const int fifo = open(events.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo, 0) << "the program's device monitor is not open";
        const std::string line = event + "\n";
        EXPECT_EQ(write(fifo, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(fifo);
    }
};

// The motion runs and the drive's cable is pulled (the user reads the loss), then put in again. The
// user chooses Connect; while Port Set is open the drive answers and the system announces its port.
// Connect then sends the kept stop, tells the user the drive took it, and links: the monitor cycle
// reads the drive. One Connect, not two.
TEST_P(ConnectAfterAKeptStop, OneConnectDeliversTheStopAndLinks) {
    const KeptStopCase& c = GetParam();
    events = session.Folder() + "/port-events";
    ASSERT_EQ(mkfifo(events.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0", {}, [&] {
        session.Preload(KELO_PORT_EVENTS);
        session.SetEnvironment("KELO_PORT_EVENTS", events);
    }));
    session.Preload("");
    ASSERT_NO_FATAL_FAILURE(c.start(*this));
    ASSERT_TRUE(drive->Tell("fault drop"));
    ASSERT_TRUE(WaitForBox(Says.lostLink));
    session.Release(); // a held CW let go
    ReadTheBoxes();
    // The cable in again, the drive not yet answering: its port is there for Port Set to list.
    ASSERT_TRUE(drive->Tell("silent"));
    const std::optional<double> plugged = drive->Tell("clear");
    ASSERT_TRUE(plugged);
    ASSERT_TRUE(drive->WaitFor([&](const DriveLogLine& l) { return l.time > *plugged && !l.IsControl(); }))
        << "the port did not come back";

    const std::optional<double> pressed = ConnectTo(*drive, [&] {
        ASSERT_TRUE(drive->Tell("answer"));
        AnnouncePort("add ttySIM0");
        ReadTheBoxes(1500); // what the program says meanwhile, read before the press
    });
    ASSERT_TRUE(pressed);
    ReadTheBoxes();
    // A round of the kept stop may have told its news over Port Set as Connect was pressed: the user
    // presses it again once the box is gone.
    if (const std::optional<Window> portSet = session.WaitForWindow("^Port Set$", 0)) {
        ASSERT_TRUE(session.Press(*portSet, "Connect"));
        ReadTheBoxes();
    }
    std::string said;
    for (const std::string& text : boxesRead)
        said += text + "\n";
    EXPECT_TRUE(LinkUp(*drive, *pressed)) << "the Connect did not link; the boxes said: " << said;
    EXPECT_TRUE(std::any_of(boxesRead.begin(), boxesRead.end(),
                            [&](const std::string& text) {
                                return text.find(c.motion) != std::string::npos &&
                                       text.find(Says.stopTaken) != std::string::npos;
                            }))
        << "the stop's delivery was not told: " << said;
}

const KeptStopCase KeptStopCases[] = {
    {"Jog", [](OwnerScenario& s) { s.HoldClockwise(); }, "jog"},
    {"JogServo", [](OwnerScenario& s) { s.TurnJogServoOn(); }, "jog servo"},
    {"ProgramJog", [](OwnerScenario& s) { s.StartStrokeIn("Program Jog...", "^Program Jog$"); },
     "program jog"},
    {"InertiaEstimation", [](OwnerScenario& s) { s.StartStroke(); }, "stroke jog"},
    {"AutoGain", [](OwnerScenario& s) { s.StartAutoGain(); }, "auto gain"},
    {"PcServoOn", [](OwnerScenario& s) { s.PcServoOnInPositionControl(); }, "PC-SVON"},
};
INSTANTIATE_TEST_SUITE_P(LostLinkWindows, ConnectAfterAKeptStop, testing::ValuesIn(KeptStopCases), ByName());

} // namespace
