// Every end takes back what it started: whatever ends a window, the document or the program (a
// signal, the close box, Exit, New, Close, Escape), what the window put the drive in is taken back on
// the line, at once on a live link and once the drive answers on a lost one. Run as the user runs
// KeloServo, with what reached the drive read from its log.
#include "link/services/LineOwner.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

using namespace program;

namespace {

using program::PrintTo;

const std::string JogServoOn = Maker("W118030001"); // jog servo 0x1803 = 1
// The drive's jog speed (2-01) before the window opens, and the speed the user jogs at.
constexpr int kDriveSpeed = 100;
constexpr int kUserSpeed = 200;

std::string JogSpeed(int rpm) {
    char body[16];
    std::snprintf(body, sizeof body, "W10201%04X", rpm);
    return Maker(body);
}

// What an end of the JOG window with its servo on takes back, in this order: jog mode off, the speed
// the drive had before the window opened, the servo off.
const std::vector<std::string> JogTakeBack = {JogModeOff, JogSpeed(kDriveSpeed), JogServoOff};

// Position Control's PC servo-on command (0x170E) and the encoder pole alignment (0x0F0B).
const std::string PcServoOn = Maker("W1170E0001");
const std::string PcServoOff = Maker("W1170E0000");
const std::string AlignmentStart = Maker("W10F0B0001");
const std::string AlignmentStop = Maker("W10F0B0000");

struct EveryEnd : OwnerScenario {
    // The JOG window opened on a drive whose jog speed is kDriveSpeed, kUserSpeed typed in its speed
    // box and its servo on (the drive took the servo-on writes).
    std::optional<Window> OpenJogWithServoOn() {
        EXPECT_TRUE(drive->Tell("set 0201 " + std::to_string(kDriveSpeed)));
        EXPECT_TRUE(session.ChooseMenu("Adjust", "JOG Mode..."));
        std::optional<Window> jog = session.WaitForWindow("^JOG Mode", 10000, std::to_string(kDriveSpeed));
        EXPECT_TRUE(jog) << "the JOG window does not show the drive's speed";
        if (!jog || !session.Press(*jog, IDC_JM_SPEED) || !session.Keys({"ctrl+a"}) ||
            !session.Type(std::to_string(kUserSpeed)))
            return std::nullopt;
        jog = session.WaitForWindow("^JOG Mode", 10000, std::to_string(kUserSpeed));
        EXPECT_TRUE(jog) << "the speed was not typed";
        const double pressed = Now();
        if (!jog || !session.Press(*jog, "Enter SON"))
            return std::nullopt;
        jog = session.WaitForWindow("^JOG Mode", 10000, "Cancel SON");
        EXPECT_TRUE(jog) << "the servo button did not turn into Cancel SON";
        EXPECT_TRUE(drive->WaitFor(Request(JogServoOn, "answered", pressed)))
            << "the servo-on did not reach the drive";
        return jog;
    }
    // CW held in the JOG window; the run at the user's speed reached the drive.
    void HoldCw(const Window& jog) {
        const double pressed = Now();
        ASSERT_TRUE(session.Hold(jog, "CW"));
        ASSERT_TRUE(drive->WaitFor(Request(JogSpeed(kUserSpeed), "answered", pressed)))
            << "the jog run did not reach the drive";
    }
    // The drive goes silent: the user is told the link is lost and the motor may still turn, and what
    // the program sent at the loss is lost (the stall lasts until `stop` went unanswered, at most 3 s).
    void LoseTheLink(const std::string& stop) {
        const std::optional<double> silent = drive->Tell("silent");
        ASSERT_TRUE(silent);
        const std::optional<Window> box = session.WaitForWindow(
            "", [](const Window& w) { return w.modal && w.Find("OK"); }, 10000);
        ASSERT_TRUE(box) << "the loss was not told";
        EXPECT_NE(box->Texts().find(Says.mayStillTurn), std::string::npos)
            << "the box does not say the motor may still turn: " << box->Texts();
        drive->WaitFor(Request(stop, "unanswered", *silent), 3000);
    }
    // The end of a window or of the program took the JOG window's writes back: after `after`, jog mode
    // off, the drive's own speed and the servo off reached the drive in this order, none later than
    // `deadline`, and no write after them undid any (the speed the drive had is kept, not a 0 of a stop).
    void ExpectJogTakenBack(double after, double deadline) {
        double from = after;
        for (const std::string& write : JogTakeBack) {
            const std::optional<DriveLogLine> taken = drive->WaitFor(
                Request(write, "answered", from), static_cast<int>((deadline - Now()) * 1000) + 500);
            ASSERT_TRUE(taken) << write << " did not reach the drive"
                               << (from > after ? " after the write before it" : "");
            EXPECT_LE(taken->time, deadline) << write << " came late";
            from = taken->time;
        }
        // The newest write of each register holds what the drive had before the window opened.
        for (const std::string& write : JogTakeBack) {
            const std::string reg = write.substr(0, 6);
            std::optional<DriveLogLine> last;
            for (const DriveLogLine& line : drive->Log())
                if (line.request.rfind(reg, 0) == 0 && line.fate == "answered")
                    last = line;
            EXPECT_TRUE(last && last->request == write)
                << "a write after the taking-back left the drive otherwise than " << write;
        }
    }
};

// ---- The program ends while the motor jogs ------------------------------------------------------

// JOG Mode, servo on, CW held, and the program is ended (a logout, a shutdown, a closed terminal, the
// main window's close box): the jog stop, then jog mode off, the drive's own speed and the servo off
// reach the drive before the program is gone.
struct ProgramEndCase {
    const char* name;
    std::function<bool(EveryEnd&)> end;
};
class ProgramEndsWhileJogging : public EveryEnd, public testing::WithParamInterface<ProgramEndCase> {};

TEST_P(ProgramEndsWhileJogging, TheJogStopAndTheServoOffReachTheDriveBeforeItEnds) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    const std::optional<Window> jog = OpenJogWithServoOn();
    ASSERT_TRUE(jog);
    ASSERT_NO_FATAL_FAILURE(HoldCw(*jog));
    const double ending = Now();
    ASSERT_TRUE(GetParam().end(*this));
    const std::optional<int> status = session.WaitForProgramEnd(10000);
    session.Release();
    ASSERT_TRUE(status) << "KeloServo still runs";
    const std::optional<DriveLogLine> stop = drive->WaitFor(Request(JogStop, "answered", ending), 0);
    ASSERT_TRUE(stop) << "the jog stop did not reach the drive";
    EXPECT_LE(stop->time, *session.ProgramEndTime());
    // All of it before the program was gone.
    ExpectJogTakenBack(ending, *session.ProgramEndTime());
}

const auto Signal = [](int signal) { return [signal](EveryEnd& s) { return s.session.Signal(signal); }; };
const ProgramEndCase ProgramEnds[] = {
    {"Sigterm", Signal(SIGTERM)},
    {"Sighup", Signal(SIGHUP)},
    {"Sigint", Signal(SIGINT)},
    {"MainWindowCloseBox",
     [](EveryEnd& s) {
         // One press: a close that meets an exchange under way is carried out once it has ended.
         const std::optional<Window> main = s.session.WaitForWindow(
             "KeloServo", [](const Window& w) { return !w.items.empty(); }, 2000); // the menu bar's
         return main && s.session.CloseBox(*main);
     }},
};
INSTANTIATE_TEST_SUITE_P(EveryEnd, ProgramEndsWhileJogging, testing::ValuesIn(ProgramEnds), ByName());

// ---- The document ends while the JOG servo is on --------------------------------------------------

TEST_F(EveryEnd, FileNewWithTheJogServoOnPutsTheDriveBackAsItWas) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_TRUE(OpenJogWithServoOn());
    const double chosen = Now();
    ASSERT_TRUE(session.ChooseMenu("File", "New"));
    EXPECT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open";
    ExpectJogTakenBack(chosen, chosen + ScaledMs(kStopWithinMs) / 1000.0);
}

// ---- The JOG window ends with the link -------------------------------------------------------------

// Servo on and CW held when the drive goes silent: the loss ends the JOG window, its taking-back kept
// with the jog stop; once the drive answers again, with no Connect, the jog stop, then jog mode off,
// the speed the drive had before the window opened and the servo off reach it within 2 s.
TEST_F(EveryEnd, TheLossEndsTheJogWindowAndItsTakingBackReachesTheDriveOnceItAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    const std::optional<Window> jog = OpenJogWithServoOn();
    ASSERT_TRUE(jog);
    ASSERT_NO_FATAL_FAILURE(HoldCw(*jog));
    ASSERT_NO_FATAL_FAILURE(LoseTheLink(JogStop));
    ASSERT_TRUE(session.Release());
    EXPECT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open after the link had gone";
    session.Screenshot("after-the-loss");
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {JogStop}, *answering));
    ExpectJogTakenBack(*answering, *answering + ScaledMs(kStopWithinMs) / 1000.0);
    EXPECT_TRUE(WaitForBox(Says.stopTaken));
}

// ---- Position Control's PC servo-on --------------------------------------------------------------

TEST_F(EveryEnd, PcServoOnIsTakenBackOnceTheDriveAnswersAfterALoss) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(PcServoOnInPositionControl());
    ASSERT_NO_FATAL_FAILURE(LoseTheLink(PcServoOff));
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {PcServoOff}, *answering);
}

TEST_F(EveryEnd, FileExitWithPcServoOnTakesItBackBeforeTheProgramEnds) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(PcServoOnInPositionControl());
    const double chosen = Now();
    ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::optional<DriveLogLine> off = drive->WaitFor(Request(PcServoOff, "answered", chosen), 0);
    ASSERT_TRUE(off) << "PC-SVON was left on";
    EXPECT_LE(off->time, *session.ProgramEndTime());
}

// ---- Encoder pole alignment -----------------------------------------------------------------------

// An alignment under way when the drive goes silent is stopped once it answers, with nobody pressing
// Close.
TEST_F(EveryEnd, PoleAlignmentIsStoppedOnceTheDriveAnswersAfterALoss) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_TRUE(drive->Tell("alignment-reads 100000")); // an alignment that lasts the test
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_TRUE(session.ChooseMenu("Motor", "Encoder Magnetic Pole Alignment..."));
    const std::optional<Window> alignment = session.WaitForWindow("^Encoder Magnetic Pole Alignment$");
    ASSERT_TRUE(alignment);
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*alignment, "Start"));
    ASSERT_TRUE(drive->WaitFor(Request(AlignmentStart, "answered", pressed)))
        << "the alignment did not start";
    ASSERT_NO_FATAL_FAILURE(LoseTheLink(AlignmentStop));
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {AlignmentStop}, *answering);
}

// ---- A termination signal while a stop is kept ----------------------------------------------------

// The jog stop is kept after a loss, and the drive stays silent long enough for the line owner to
// send it only every 2 s; the drive answers again (or stays silent) and the program gets SIGTERM 0.2 s
// later, before its next round would send the stop: the stop reaches the drive before the program
// ends, or standard error says which stop the drive did not take.
struct KeptStopSignalCase {
    const char* name;
    bool driveAnswers;
};
class SignalWhileAStopIsKept : public EveryEnd, public testing::WithParamInterface<KeptStopSignalCase> {};

TEST_P(SignalWhileAStopIsKept, TheStopIsSentBeforeTheEndOrTheEndSaysItWasNotTaken) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    ASSERT_TRUE(drive->WaitFor(Request(JogStop, "unanswered"), 60000, CLineOwner::SilentRoundsBeforeSlow + 1))
        << "the kept stop was not sent again round after round";
    const double from = Now();
    if (GetParam().driveAnswers) {
        ASSERT_TRUE(drive->Tell("answer"));
        // The moment of the scenario, not a wait for something: the signal comes 0.2 s after the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(session.Signal(SIGTERM));
    ASSERT_TRUE(session.WaitForProgramEnd(10000)) << "KeloServo still runs";
    const std::optional<DriveLogLine> stop = drive->WaitFor(Request(JogStop, "answered", from), 0);
    if (GetParam().driveAnswers) {
        ASSERT_TRUE(stop) << "the kept jog stop did not reach the drive";
        EXPECT_LE(stop->time, *session.ProgramEndTime());
    } else {
        EXPECT_FALSE(stop);
        const std::string said = session.ProgramOutput();
        EXPECT_TRUE(said.find(Says.stopNotTaken) != std::string::npos &&
                    said.find("jog") != std::string::npos)
            << "standard error does not say the jog stop was not taken";
    }
}

const KeptStopSignalCase KeptStopSignals[] = {{"DriveAnswers", true}, {"DriveStaysSilent", false}};
INSTANTIATE_TEST_SUITE_P(EveryEnd, SignalWhileAStopIsKept, testing::ValuesIn(KeptStopSignals), ByName());

} // namespace
