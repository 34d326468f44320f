// The ends of the position windows as the user meets them, run as the user runs KeloServo: a stop the
// drive refuses as the window closes is never passed over in silence, and a window's end writes
// nothing to a drive linked since, on which the window started nothing.
#include "resources/ids/tools.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

using namespace program;

namespace {

using program::PrintTo;

const std::string ServoOn = Maker("W1170E0001");  // the run command 0x170E = 1
const std::string ServoOff = Maker("W1170E0000"); // and its stop
const char* const StopRefused = "did not accept the stop";

bool Shows(const Window& w, int id) {
    const Control* c = w.Find(id);
    return c && c->visible;
}

struct WindowEnds : OwnerScenario {
    std::optional<Window> OpenPositionControl() {
        EXPECT_TRUE(session.ChooseMenu("Adjust", "Position Control..."));
        return session.WaitForWindow("^Position Control$");
    }
    // The page of Position Control that shows `shown`, chosen by a click on its tab.
    std::optional<Window> ChooseTab(const std::function<bool(const Window&)>& shown) {
        const std::optional<Window> control = session.WaitForWindow("^Position Control$");
        if (!control || !session.ChooseTab(*control, shown))
            return std::nullopt;
        return session.WaitForWindow("^Position Control$", shown);
    }
    // Position Control's homing page, written, with its servo on: the drive took 0x170E = 1.
    std::optional<Window> HomingServoOn() {
        if (!OpenPositionControl())
            return std::nullopt;
        std::optional<Window> home = ChooseTab(
            [](const Window& w) { return w.Find(IDC_HM_WRITE) && w.Find(IDC_HM_WRITE)->text == "Write"; });
        EXPECT_TRUE(home) << "no homing page";
        // A homing mode the drive takes (its factory 0 is none).
        if (!home || !session.Press(*home, IDC_HM_MODE) || !session.Keys({"ctrl+a"}) || !session.Type("1") ||
            !session.Press(*home, IDC_HM_WRITE))
            return std::nullopt;
        const std::optional<Window> written = WaitForBox("Write Finish!", 5000);
        if (!written || !session.Press(*written, "OK"))
            return std::nullopt;
        home = session.WaitForWindow("^Position Control$", [](const Window& w) {
            const Control* servo = w.Find(IDC_HM_SERVO);
            return servo && servo->enabled && !w.modal;
        });
        EXPECT_TRUE(home) << "the homing servo stayed disabled";
        return home && PressServoOn(*home, IDC_HM_SERVO) ? home : std::nullopt;
    }
    // Position Control's multi-position page enabled.
    std::optional<Window> MultiPageEnabled() {
        if (!OpenPositionControl())
            return std::nullopt;
        const std::optional<Window> multi =
            ChooseTab([](const Window& w) { return Shows(w, IDC_MP_CYCLES) && Shows(w, IDC_MP_ENABLE); });
        EXPECT_TRUE(multi) << "no multi-position page";
        return multi && PressServoOn(*multi, IDC_MP_ENABLE) ? multi : std::nullopt;
    }
    bool PressServoOn(const Window& window, int id) {
        const double pressed = Now();
        return session.Press(window, id) && drive->WaitFor(Request(ServoOn, "answered", pressed));
    }
};

struct RefusedCase {
    const char* name;
    std::optional<Window> (WindowEnds::*start)();
    bool escape; // else the close box
    int focus;   // the edit Escape is pressed in
};

class RefusedStopAtTheEnd : public WindowEnds, public testing::WithParamInterface<RefusedCase> {};

// The servo on, the drive refusing 0x170E = 0 from now on, the user ends the window: the stop is
// tried, and the window stays open with a box that says the drive did not accept it.
TEST_P(RefusedStopAtTheEnd, TheWindowStaysAndSaysTheDriveRefusedTheStop) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    const std::optional<Window> window = (this->*GetParam().start)();
    ASSERT_TRUE(window);
    ASSERT_TRUE(drive->Tell("fault refuse:write@170E"));
    const double ended = Now();
    if (GetParam().escape) {
        ASSERT_TRUE(session.Press(*window, GetParam().focus));
        ASSERT_TRUE(session.Keys({"Escape"}));
    } else {
        ASSERT_TRUE(session.CloseBox(*window));
    }
    EXPECT_TRUE(drive->WaitFor(Request(ServoOff, "refused", ended))) << "the stop was not tried";
    const std::optional<Window> box = WaitForBox(StopRefused, 5000);
    ASSERT_TRUE(box) << "the refused stop passed in silence";
    session.Screenshot("stop-refused");
    ASSERT_TRUE(session.Press(*box, "OK"));
    const auto windows = session.Inventory();
    ASSERT_TRUE(windows);
    EXPECT_TRUE(std::any_of(windows->begin(), windows->end(), [&](const Window& w) {
        return w.title == window->title && Shows(w, GetParam().focus);
    })) << "the window closed with the motor on";
}

// The multi-position window alone has no menu entry (the user meets the page as Position Control's
// tab): its close box and Escape are the window tests' (tests/tools/ui/PositionEndsTest.cpp).
const RefusedCase RefusedCases[] = {
    {"HomingCloseBox", &WindowEnds::HomingServoOn, false, IDC_HM_MODE},
    {"HomingEscape", &WindowEnds::HomingServoOn, true, IDC_HM_MODE},
    {"MultiPositionPageCloseBox", &WindowEnds::MultiPageEnabled, false, IDC_MP_UNITS},
    {"MultiPositionPageEscape", &WindowEnds::MultiPageEnabled, true, IDC_MP_UNITS},
};
INSTANTIATE_TEST_SUITE_P(WindowEnds, RefusedStopAtTheEnd, testing::ValuesIn(RefusedCases), ByName());

// Homing on drive A, the link lost and its stop kept; Connect to drive B; A answers and takes its
// stop. File > Exit then writes nothing to B: Position Control never drove it.
TEST_F(WindowEnds, ExitAfterConnectToAnotherDriveWritesNothingToIt) {
    ASSERT_TRUE(session.Ok());
    SimDrive& other = session.StartDrive("ttySIM1");
    ASSERT_FALSE(other.Port().empty());
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_TRUE(HomingServoOn());
    ASSERT_NO_FATAL_FAILURE(SilenceThenConnectTo(other));
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {ServoOff}, *answering));
    ASSERT_TRUE(WaitForBox(Says.stopTaken));
    ReadTheBoxes();
    ASSERT_TRUE(session.WaitForWindow("^Position Control$")) << "Position Control closed";
    session.Screenshot("before-exit");
    const double exiting = Now();
    ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::vector<DriveLogLine> log = other.Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [&](const DriveLogLine& l) {
        return l.time >= exiting && l.request.rfind("W1170E", 0) == 0;
    })) << "Position Control's end wrote to a drive it never drove";
}

} // namespace
