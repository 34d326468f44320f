// The program's end does not wait for a wait: a termination signal while a window waits for the
// drive (the analysis measurement) or a long transfer runs (the editor's read on a slow line) takes
// back what runs within 2 s and ends the program, as the user runs KeloServo, with what reached the
// drive read from its log.
#include "resources/ids/paraedit.h"
#include "resources/ids/tuning.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace program;

namespace {

using program::PrintTo;

// The drive's jog speed (2-01) before the measurement: the analysis puts it back.
constexpr int kDriveSpeed = 100;
const std::string MeasurementStart = Maker("W116020001");
// What ends the analysis excitation, in this order: the run command, the jog servo, the saved jog
// speed, the measurement.
const std::vector<std::string> ExcitationTakeBack = {Maker("W1170E0000"), Maker("W118030000"),
                                                     Maker("W102010064"), Maker("W116020000")};

constexpr int kTakenBackWithinMs = 2000;
constexpr int kGoneWithinMs = 4000;
// The requests of a wait or transfer that may still go out once the signal came (one under way, one
// before the signal is taken between two of them).
constexpr int kFewRequests = 4;

struct EndDuringWait : OwnerScenario {
    // Every write of `writes` reached the drive answered after `from`, in this order, none later
    // than `within` ms after it.
    void ExpectInOrderWithin(const std::vector<std::string>& writes, double from, int within) {
        const double deadline = from + ScaledMs(within) / 1000.0;
        double after = from;
        for (const std::string& write : writes) {
            const std::optional<DriveLogLine> taken = drive->WaitFor(
                Request(write, "answered", after), static_cast<int>((deadline - Now()) * 1000) + 500);
            ASSERT_TRUE(taken) << write << " did not reach the drive";
            EXPECT_LE(taken->time, deadline)
                << write << " came " << taken->time - from << " s after the signal";
            after = taken->time;
        }
    }
    // The wait or transfer did not go on after the signal: at most a few of its requests (`ofIt`) reached
    // the drive between the signal and `takenBack`, whatever the machine's load.
    void ExpectFewBetween(double from, const std::string& takenBack,
                          const std::function<bool(const std::string&)>& ofIt) {
        const std::optional<DriveLogLine> back = drive->WaitFor(Request(takenBack, "answered", from), 0);
        ASSERT_TRUE(back);
        int between = 0;
        for (const DriveLogLine& line : drive->Log())
            if (line.time > from && line.time < back->time && ofIt(line.request))
                ++between;
        EXPECT_LE(between, kFewRequests) << between << " requests of the wait went out before " << takenBack;
    }
    void ExpectGoneWithin(double from, int within) {
        const std::optional<int> status = session.WaitForProgramEnd(ScaledMs(within) + 6000);
        ASSERT_TRUE(status) << "KeloServo still runs";
        EXPECT_LE(*session.ProgramEndTime() - from, ScaledMs(within) / 1000.0) << "KeloServo ended late";
    }
};

// ---- The analysis measurement's wait ------------------------------------------------------------

// Mechanical Characteristic Analysis started on a drive that keeps exciting (0x1602 reads 1 for good),
// and the program is ended by a signal while its "Waiting for the measurement..." window is up.
struct SignalCase {
    const char* name;
    int signal;
};
class SignalDuringTheMeasurement : public EndDuringWait, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringTheMeasurement, EndsTheExcitationWithinTwoSecondsAndTheProgramWithinFour) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    // The analysis opens with no other window open.
    const std::optional<Window> editor = session.WaitForWindow("^Parameter Editing$");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(session.Press(*editor, "Close"));
    ASSERT_TRUE(session.WaitForNoWindow("^Parameter Editing$"));
    ASSERT_TRUE(drive->Tell("analysis-polls 1000000"));
    ASSERT_TRUE(drive->Tell("set 0201 " + std::to_string(kDriveSpeed)));
    ASSERT_TRUE(session.ChooseMenu("Adjust", "Mechanical Characteristic Analysis..."));
    const std::optional<Window> analysis = session.WaitForWindow("^Mechanical Characteristic Analysis$");
    ASSERT_TRUE(analysis);
    ASSERT_TRUE(session.Press(*analysis, IDC_FRA_LOAD_TORQUE));
    ASSERT_TRUE(session.Keys({"ctrl+a"}));
    ASSERT_TRUE(session.Type("40"));
    ASSERT_TRUE(session.WaitForWindow("^Mechanical Characteristic Analysis$", 10000, "40"));
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*analysis, "Start"));
    ASSERT_TRUE(drive->WaitFor(Request(MeasurementStart, "answered", pressed)))
        << "the measurement did not start";
    ASSERT_TRUE(session.WaitForWindow("^Waiting for the measurement"));
    ASSERT_TRUE(drive->WaitFor(Request(Maker("R11602"), "answered", pressed), 5000, 3))
        << "the measurement is not being waited for";
    session.Screenshot("waiting");
    const double signalled = Now();
    ASSERT_TRUE(session.Signal(GetParam().signal));
    ExpectInOrderWithin(ExcitationTakeBack, signalled, kTakenBackWithinMs);
    ExpectFewBetween(signalled, ExcitationTakeBack.front(),
                     [](const std::string& request) { return request == Maker("R11602"); });
    ExpectGoneWithin(signalled, kGoneWithinMs);
}

const SignalCase Signals[] = {{"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigint", SIGINT}};
INSTANTIATE_TEST_SUITE_P(EndDuringWait, SignalDuringTheMeasurement, testing::ValuesIn(Signals), ByName());

// ---- A long transfer on a slow line -------------------------------------------------------------

// JOG Mode's servo on, then the editor reads every parameter of its page at 9600 baud (seconds of
// requests); SIGTERM meanwhile: jog mode goes off within 2 s, not after the read.
TEST_F(EndDuringWait, SigtermDuringTheEditorsSlowReadTakesTheJogServoBackWithinTwoSeconds) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    drive = &session.StartDrive("ttySIM0", {"--wire-baud", "9600"});
    ASSERT_FALSE(drive->Port().empty()) << "the drive did not start";
    ASSERT_TRUE(session.StartProgram(*drive)) << "KeloServo did not start";
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());

    std::optional<Window> editor = session.WaitForWindow("^Parameter Editing$");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(session.Press(*editor, IDC_PE_SELECT_ALL));
    const double readPressed = Now();
    ASSERT_TRUE(session.Press(*editor, IDC_PE_READ));
    // The read is under way: its progress shows and a good many of its requests went out, many more
    // are to come.
    ASSERT_TRUE(session.WaitForWindow("^Read$")) << "the read did not start";
    ASSERT_TRUE(drive->WaitFor(
        [&](const DriveLogLine& line) { return line.time > readPressed && line.request.rfind("R1", 0) == 0; },
        10000, 20));
    const double signalled = Now();
    ASSERT_TRUE(session.Signal(SIGTERM));
    ExpectInOrderWithin({JogModeOff}, signalled, kTakenBackWithinMs);
    ExpectFewBetween(signalled, JogModeOff,
                     [](const std::string& request) { return request.rfind("R1", 0) == 0; });
    ExpectGoneWithin(signalled, kGoneWithinMs);
}

} // namespace
