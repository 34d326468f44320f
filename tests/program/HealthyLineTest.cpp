// KeloServo on a healthy line, run as a user runs it: started connected to the simulated drive,
// the JOG window opened from the menu, CW held and let go with the mouse.
#include "tests/program/ProgramSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace program;

namespace {

// The jog speed write of the JOG window (parameter 2-01, register 0x0201): a run, then the stop.
bool IsJogRun(const DriveLogLine& line) {
    return line.request.rfind("W10201", 0) == 0 && line.request != Maker("W102010000") &&
           line.fate == "answered";
}

// The monitor cycle reads the servo status (0x1703) about once a second while the link is up.
bool StatusReadAfter(const SimDrive& drive, double after) {
    return drive.WaitFor(Request(Maker("R11703"), "answered", after)).has_value();
}

struct HealthyLine : testing::Test {
    ProgramSession session;
    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }
};

} // namespace

TEST_F(HealthyLine, JogClockwiseHeldAndReleasedStartsThenStopsTheMotor) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    SimDrive& drive = session.StartDrive("ttySIM0");
    ASSERT_FALSE(drive.Port().empty()) << "the drive did not start";
    ASSERT_TRUE(session.StartProgram(drive)) << "KeloServo did not start";
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    session.Screenshot("connected");

    ASSERT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
    std::optional<Window> jog = session.WaitForWindow("^JOG Mode");
    ASSERT_TRUE(jog);
    ASSERT_TRUE(session.Press(*jog, "Enter SON"));
    jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
    ASSERT_TRUE(jog) << "the servo button did not turn into Cancel SON";

    ASSERT_TRUE(session.Hold(*jog, "CW"));
    const std::optional<DriveLogLine> run = drive.WaitFor(IsJogRun);
    session.Screenshot("cw-held");
    ASSERT_TRUE(session.Release());
    ASSERT_TRUE(run) << "the jog run did not reach the drive";
    const std::optional<DriveLogLine> stop =
        drive.WaitFor(Request(Maker("W102010000"), "answered", run->time));
    ASSERT_TRUE(stop) << "the jog stop did not reach the drive";

    // In order: the run, then the stop, and no run after the stop.
    const std::vector<DriveLogLine> log = drive.Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [&](const DriveLogLine& l) {
        return IsJogRun(l) && l.time > stop->time;
    })) << "a run after the stop";
}

// The start-up question whether to read the drive holds the line from the moment it is asked: no
// status read reaches the drive while it is open; once it is answered the status reads go on.
TEST_F(HealthyLine, TheReadQuestionHoldsTheStatusReadsUntilItIsAnswered) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    SimDrive& drive = session.StartDrive("ttySIM0");
    ASSERT_TRUE(session.StartProgram(drive));
    ASSERT_TRUE(session.WaitForWindow("^Read Parameter$"));
    const double opened = Now();
    // A read already out when the question opened has come back within the half second; the bound
    // is what makes it a test at all.
    EXPECT_FALSE(drive.WaitFor(Request(Maker("R11703"), "answered", opened + 0.5), 2500))
        << "a status read went out while the question was open";
    session.Screenshot("read-question-open");
    EXPECT_TRUE(session.WaitForWindow("^Read Parameter$", 100)) << "the question closed by itself";
    const double answered = Now();
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    EXPECT_TRUE(StatusReadAfter(drive, answered)) << "the status reads did not come back after No";
}

// Connect as the user meets it: Disconnect ends the monitor cycle, Connect with the drive's port
// chosen from Port Set's list brings it back.
TEST_F(HealthyLine, DisconnectAndConnectAgainThroughPortSet) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    SimDrive& drive = session.StartDrive("ttySIM0");
    ASSERT_TRUE(session.StartProgram(drive));
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    ASSERT_TRUE(StatusReadAfter(drive, 0));

    ASSERT_TRUE(session.ChooseMenu("Connect", "Disconnect..."));
    const double disconnected = Now();
    // The cycle has stopped: no status read for a while (the bound is what makes it a test at all).
    EXPECT_FALSE(drive.WaitFor(Request(Maker("R11703"), "answered", disconnected + 0.5), 2500))
        << "the drive is still read after Disconnect";

    ASSERT_TRUE(session.ChooseMenu("Connect", "Connect..."));
    std::optional<Window> portSet = session.WaitForWindow("^Port Set$");
    ASSERT_TRUE(portSet);
    ASSERT_TRUE(session.Choose(*portSet, 2009, drive.PortEntry()));
    portSet = session.WaitForWindow("^Port Set$", 10000, drive.PortEntry());
    ASSERT_TRUE(portSet);
    session.Screenshot("port-set");
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*portSet, "Connect"));
    EXPECT_TRUE(StatusReadAfter(drive, pressed)) << "Connect did not bring the link back";
}
