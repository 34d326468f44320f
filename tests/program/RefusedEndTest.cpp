// The program's end with a stop the drive refuses, run as the user runs KeloServo: a termination
// signal ends the program whatever a window shows (the stop tried once more, what the drive did not
// take written on standard error), a second signal does not cut that short, and the ends the user
// chooses tell a refusal once and ask before the program exits.
#include "resources/ids/motortools.h"
#include "resources/ids/paraedit.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace program;

namespace {

using program::PrintTo;

const std::string AlignmentStart = Maker("W10F0B0001");
const std::string AlignmentStop = Maker("W10F0B0000");
// The pole alignment's own box when its stop is refused at the user's Close.
const char* const AlignmentStopRefused = "did not accept the alignment stop";
// The JOG window's own box when the jog servo's taking-back is refused, and the box of whoever ended
// the window for it.
const char* const JogWindowsOwnBox = "did not accept leaving the jog servo";
const char* const RefusedByTheDrive = "The drive refused the jog servo stop";

// How long after a signal the program may take to be gone.
constexpr int kGoneWithinMs = 5000;

struct RefusedEnd : OwnerScenario {
    // Encoder Magnetic Pole Alignment started and under way; from now on the drive refuses every write
    // of 0x0F0B (its stop among them), with `more` faults besides.
    std::optional<Window> AlignmentWithItsStopRefused(const std::string& more) {
        EXPECT_TRUE(drive->Tell("alignment-reads 100000")); // an alignment that lasts the test
        CloseTheEditor();
        EXPECT_TRUE(session.ChooseMenu("Motor", "Encoder Magnetic Pole Alignment..."));
        const std::optional<Window> alignment = session.WaitForWindow("^Encoder Magnetic Pole Alignment$");
        if (!alignment)
            return std::nullopt;
        const double pressed = Now();
        EXPECT_TRUE(session.Press(*alignment, "Start"));
        EXPECT_TRUE(drive->WaitFor(Request(AlignmentStart, "answered", pressed)))
            << "the alignment did not start";
        if (!drive->Tell("fault refuse:write@0F0B" + more))
            return std::nullopt;
        return alignment;
    }
    // The program gone within the bound after the last signal; the alignment stop tried after the
    // first and before the end; standard error names the stop the drive did not take.
    void ExpectGoneWithTheWords(double signalled, double lastSignal) {
        ASSERT_TRUE(session.WaitForProgramEnd(kGoneWithinMs)) << "KeloServo still runs";
        EXPECT_LE(*session.ProgramEndTime() - lastSignal, ScaledMs(kGoneWithinMs) / 1000.0);
        const std::optional<DriveLogLine> tried =
            drive->WaitFor(Request(AlignmentStop, "refused", signalled), 0);
        ASSERT_TRUE(tried) << "the alignment stop was not tried at the end";
        EXPECT_LE(tried->time, *session.ProgramEndTime());
        const std::string said = session.ProgramOutput();
        EXPECT_TRUE(said.find(Says.stopNotTaken) != std::string::npos &&
                    said.find("pole alignment") != std::string::npos)
            << "standard error does not name the alignment stop: " << said;
    }
};

// ---- A signal during the alignment, its stop refused ---------------------------------------------

struct SignalCase {
    const char* name;
    // What the user did before the signal (nothing, or an end of the window the drive refused).
    std::function<bool(RefusedEnd&, const Window&)> before;
    bool secondSignal; // a second SIGTERM once the end has begun
};
class SignalWhileTheStopIsRefused : public RefusedEnd, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalWhileTheStopIsRefused, TheProgramEndsAfterTheLastTryAndNamesTheStop) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    // The second signal's case: each refusal comes a little late, so that the end is still going on.
    const std::optional<Window> alignment =
        AlignmentWithItsStopRefused(GetParam().secondSignal ? ",delay=120:write@0F0B" : "");
    ASSERT_TRUE(alignment);
    ASSERT_TRUE(GetParam().before(*this, *alignment));
    session.Screenshot("before-the-signal");
    const double signalled = Now();
    ASSERT_TRUE(session.Signal(SIGTERM));
    if (GetParam().secondSignal) {
        // The end's first try is on the line: the second signal comes during the end.
        ASSERT_TRUE(drive->WaitFor(Request(AlignmentStop, "refused", signalled)));
        const double again = Now();
        ASSERT_TRUE(session.Signal(SIGTERM)) << "the program was gone before the second signal";
        ASSERT_NO_FATAL_FAILURE(ExpectGoneWithTheWords(signalled, again));
    } else {
        ASSERT_NO_FATAL_FAILURE(ExpectGoneWithTheWords(signalled, signalled));
    }
}

const auto Nothing = [](RefusedEnd&, const Window&) { return true; };
// An end of the window the drive refuses: its box says so and stays open.
const auto RefusedEndOfTheWindow = [](std::function<bool(RefusedEnd&, const Window&)> end) {
    return [end](RefusedEnd& s, const Window& alignment) {
        return end(s, alignment) && s.WaitForBox(AlignmentStopRefused, 5000).has_value();
    };
};
const SignalCase SignalCases[] = {
    {"Sigterm", Nothing, false},
    {"SigtermOverTheRefusalOfClose",
     RefusedEndOfTheWindow([](RefusedEnd& s, const Window& w) { return s.session.Press(w, IDC_POLE_CLOSE); }),
     false},
    {"SigtermOverTheRefusalOfEscape", RefusedEndOfTheWindow([](RefusedEnd& s, const Window& w) {
         return s.session.Press(w, IDC_POLE_LEVEL) && s.session.Keys({"Escape"});
     }),
     false},
    {"SigtermOverTheRefusalOfTheCloseBox",
     RefusedEndOfTheWindow([](RefusedEnd& s, const Window& w) { return s.session.CloseBox(w); }), false},
    {"SecondSigtermDuringTheEnd", Nothing, true},
};
INSTANTIATE_TEST_SUITE_P(RefusedEnd, SignalWhileTheStopIsRefused, testing::ValuesIn(SignalCases), ByName());

// A second signal while the window's thread is held by a transfer that writes (it runs to its end at
// a signal, so that the drive is not left half written): the program does not wait for it, and is
// gone after the last round's try and its words.
TEST_F(RefusedEnd, ASecondSignalDuringAWritingTransferEndsTheProgramWithTheWords) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());
    // Each write answered late: the editor's write of a whole page takes many seconds.
    ASSERT_TRUE(drive->Tell("fault refuse:write@1801,delay=100:write"));
    const std::optional<Window> editor = session.WaitForWindow("^Parameter Editing$");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(session.Press(*editor, IDC_PE_SELECT_ALL));
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*editor, IDC_PE_WRITE));
    const auto isWrite = [&](const DriveLogLine& line) {
        return line.time > pressed && line.request.rfind("W1", 0) == 0 &&
               line.request.rfind("W11801", 0) != 0;
    };
    ASSERT_TRUE(drive->WaitFor(isWrite, 10000, 5)) << "the write did not start";
    const double signalled = Now();
    ASSERT_TRUE(session.Signal(SIGTERM));
    ASSERT_TRUE(drive->WaitFor(Request(JogModeOff, "refused", signalled)))
        << "the end's round did not try the stop";
    const double again = Now();
    ASSERT_TRUE(session.Signal(SIGTERM)) << "the program was gone before the second signal";
    ASSERT_TRUE(session.WaitForProgramEnd(kGoneWithinMs)) << "KeloServo still runs";
    EXPECT_LE(*session.ProgramEndTime() - again, ScaledMs(kGoneWithinMs) / 1000.0);
    const std::string said = session.ProgramOutput();
    EXPECT_TRUE(said.find(Says.stopNotTaken) != std::string::npos &&
                said.find("jog servo") != std::string::npos)
        << "standard error does not name the jog servo stop: " << said;
}

// ---- The user's ends with the JOG servo on, its taking-back refused -------------------------------

// File > New: the JOG window goes without a box of its own, and New tells the refusal once.
TEST_F(RefusedEnd, FileNewEndsTheJogWindowAndTellsTheRefusalOnce) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());
    ASSERT_TRUE(drive->Tell("fault refuse:write@1801"));
    const double chosen = Now();
    ASSERT_TRUE(session.ChooseMenu("File", "New"));
    ASSERT_TRUE(WaitForBox(RefusedByTheDrive, 10000));
    const std::vector<std::string> boxes = ReadTheBoxes();
    EXPECT_TRUE(session.WaitForNoWindow("^JOG Mode")) << "the JOG window stayed open";
    EXPECT_TRUE(drive->WaitFor(Request(JogModeOff, "refused", chosen), 0)) << "the taking-back was not tried";
    const auto saying = [&](const char* phrase) {
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const std::string& text) { return text.find(phrase) != std::string::npos; });
    };
    EXPECT_EQ(saying(JogWindowsOwnBox), 0) << "the JOG window told the refusal itself";
    EXPECT_EQ(saying(RefusedByTheDrive), 1) << "the refusal was not told once";
}

// Exit or the main window's close box: the refusal is told, then the Exit question asks; No ends.
struct ExitCase {
    const char* name;
    std::function<bool(ProgramSession&)> exit;
};
class ExitWithTheStopRefused : public RefusedEnd, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWithTheStopRefused, TheExitQuestionAsksAndNoEnds) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(TurnJogServoOn());
    ASSERT_TRUE(drive->Tell("fault refuse:write@1801"));
    ASSERT_TRUE(GetParam().exit(session));
    const std::optional<Window> refused = WaitForBox(RefusedByTheDrive, 10000);
    ASSERT_TRUE(refused);
    ASSERT_TRUE(session.Press(*refused, "OK"));
    const std::optional<Window> question = WaitForBox(Says.exitQuestion, 5000);
    ASSERT_TRUE(question) << "the program ended without the Exit question";
    EXPECT_NE(question->Texts().find("jog servo"), std::string::npos) << question->Texts();
    session.Screenshot("exit-question");
    EXPECT_TRUE(session.Press(*question, "No"));
    ASSERT_TRUE(session.WaitForProgramEnd(kGoneWithinMs)) << "No did not end the program";
}

const ExitCase ExitCases[] = {
    {"FileExit", [](ProgramSession& s) { return s.ChooseMenu("File", "Exit"); }},
    {"MainWindowCloseBox",
     [](ProgramSession& s) {
         const std::optional<Window> main = s.WaitForWindow(
             "KeloServo", [](const Window& w) { return !w.items.empty(); }, 2000);
         return main && s.CloseBox(*main);
     }},
};
INSTANTIATE_TEST_SUITE_P(RefusedEnd, ExitWithTheStopRefused, testing::ValuesIn(ExitCases), ByName());

} // namespace
