// A window whose motion is kept for one drive works on the drive linked since: drive A lost during a
// run, back and refusing its stop, the user links to drive B; in the same window the run's controls
// act on B at once, while A's stop stays A's.
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "tests/program/DriveWrites.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

using namespace program;

namespace {

using program::PrintTo;

const std::string RunStart = Maker("W1170E0001"); // 0x170E = 1: the stroke run, the PC servo on

struct KeptElsewhere : OwnerScenario {
    SimDrive* other = nullptr;

    // Position Control's PC-SVON on, as the drive shows it.
    void PcServoOn() {
        ASSERT_NO_FATAL_FAILURE(PcServoOnInPositionControl());
        ASSERT_TRUE(session.WaitForWindow("^Position Control", 10000, "ON")) << "PC-SVON does not show ON";
    }
    void StrokeOn() { StartStroke(); }

    // What the user does in the same window once linked to B: the stroke window's Stop (A's stop
    // stays kept for A), then Start; Position Control's PC-SVON, which shows B's servo once B is linked.
    void StrokeOnB() {
        std::optional<Window> stroke = WhenEnabled("^Inertia estimation", IDC_JOG_STOP);
        ASSERT_TRUE(stroke) << "Stop is not there to press";
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_STOP));
        ReadTheBoxes();
        stroke = WhenEnabled("^Inertia estimation", IDC_JOG_START);
        session.Screenshot("stroke-window-on-b");
        ASSERT_TRUE(stroke) << "Start stayed disabled on B";
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
        ReadTheBoxes(1000);
    }
    // Linked to B, the row shows B's servo, off (not A's ON): the press switches B's servo on.
    void PcServoOnB() {
        std::optional<Window> control = WhenEnabled("^Position Control", IDC_PS_PC_SVON);
        ASSERT_TRUE(control) << "PC-SVON is not there to press";
        ASSERT_TRUE(PcServoShows(session, "OFF")) << "PC-SVON does not show B's servo off";
        control = WhenEnabled("^Position Control", IDC_PS_PC_SVON);
        ASSERT_TRUE(control);
        ASSERT_TRUE(session.Press(*control, IDC_PS_PC_SVON));
        ReadTheBoxes(1000);
        EXPECT_TRUE(PcServoShows(session, "ON")) << "PC-SVON does not show B's servo on";
        session.Screenshot("pc-svon-on-b");
    }
};

struct KeptCase {
    const char* name;
    void (KeptElsewhere::*runOnA)();
    void (KeptElsewhere::*actOnB)();
};
class AWindowKeptForADrive : public KeptElsewhere, public testing::WithParamInterface<KeptCase> {};

// The run on A; A refuses its stop and goes silent (the stop kept for it), answers again and refuses
// the stop a round sends; Connect to B. In the same window the run's control starts it on B at once,
// and A's stop never reaches B.
TEST_P(AWindowKeptForADrive, ActsOnTheDriveLinkedSince) {
    const KeptCase& c = GetParam();
    ASSERT_TRUE(session.Ok());
    other = &session.StartDrive("ttySIM1");
    ASSERT_FALSE(other->Port().empty());
    for (const char* set :
         {"set 0001 6", "set 1321 100", "set 1322 200", "set 1323 300", "set 1324 100", "set 1719 0x20"})
        ASSERT_TRUE(other->Tell(set));
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE((this->*c.runOnA)());

    ASSERT_TRUE(drive->Tell("fault refuse:write@170E"));
    ASSERT_TRUE(drive->Tell("silent"));
    ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
    ReadTheBoxes();
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_TRUE(drive->WaitFor(Request(StrokeStop, "refused", *answering), 10000))
        << "A was not sent its stop";
    ASSERT_TRUE(WaitForBox(Says.stopNotTaken)) << "the refusal was not told";
    ReadTheBoxes();
    const std::optional<double> pressed = ConnectTo(*other);
    ASSERT_TRUE(pressed);
    ReadTheBoxes();
    ASSERT_TRUE(LinkUp(*other, *pressed)) << "Connect to drive B failed";

    const double onB = Now();
    ASSERT_NO_FATAL_FAILURE((this->*c.actOnB)());
    EXPECT_TRUE(other->WaitFor(Request(RunStart, "answered", onB))) << "nothing started on B";
    for (const DriveLogLine& line : other->Log())
        EXPECT_NE(line.request, StrokeStop) << "A's stop reached B";
}

const KeptCase KeptCases[] = {
    {"InertiaEstimation", &KeptElsewhere::StrokeOn, &KeptElsewhere::StrokeOnB},
    {"PositionControl", &KeptElsewhere::PcServoOn, &KeptElsewhere::PcServoOnB},
};
INSTANTIATE_TEST_SUITE_P(KeptElsewhere, AWindowKeptForADrive, testing::ValuesIn(KeptCases), ByName());

} // namespace
