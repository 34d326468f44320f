// What a user meets when the drive stops answering while a stop is owed to it, run as the user runs
// KeloServo: real presses, the program's own boxes left open or answered by a press on their button,
// and what reached each drive read from its request log.
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <type_traits>

using namespace program;

namespace {

using program::PrintTo;

// What the JOG window takes back when it ends: JOG mode 0x1801 = 0, (the speed it found), servo 0x1803 = 0.
const std::vector<std::string> JogWindowEnd = {JogModeOff, JogServoOff};

// The drive stalls while a motion runs and answers again while the lost-link box is left open;
// the stop reaches it within 2 s, and a box that said it had not is replaced by the news.
struct StopWhileBoxOpen {
    const char* name;
    std::function<void(OwnerScenario&)> start; // the motion runs and owes its stop
    std::vector<std::string> stop;
    // When a held mouse button (CW) is let go: after the test, while the lost-link box is open and the
    // drive silent, once the drive answers again, or before the loss was found.
    enum { Held, WhileSilent, AfterTheAnswer, IntoTheSilence } release = Held;
    // What the box says: a stop the user is told of, or only the loss (a recorder's quiet disarm).
    const char* box = Says.mayStillTurn;
};

class LostLinkBoxOpen : public OwnerScenario, public testing::WithParamInterface<StopWhileBoxOpen> {};

TEST_P(LostLinkBoxOpen, TheStopReachesTheDriveWithinTwoSecondsOfItsAnswerWithTheBoxLeftOpen) {
    const StopWhileBoxOpen& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(c.start(*this));
    const std::optional<double> silent = drive->Tell("silent");
    ASSERT_TRUE(silent);
    if (c.release == StopWhileBoxOpen::IntoTheSilence) {
        ASSERT_TRUE(session.Release());
    }
    ASSERT_TRUE(WaitForBox(c.box));
    session.Screenshot("lost-link-box");
    // The stall lasts until what the program sent at the loss is lost (at most 3 s), as a drive that
    // stalls for seconds does; a stop that got through at the loss would prove nothing.
    drive->WaitFor(Request(c.stop.front(), "unanswered", *silent), 3000);
    if (c.release == StopWhileBoxOpen::WhileSilent) {
        ASSERT_TRUE(session.Release());
    }
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    if (c.release == StopWhileBoxOpen::AfterTheAnswer) {
        ASSERT_TRUE(session.Release());
    }
    ExpectStopWithin(*drive, c.stop, *answering);
    session.Screenshot("after-the-stop");
    if (c.box == Says.mayStillTurn) {
        // Every box that named the stop as not taken (the lost-link box, or the stop's own "the drive
        // did not answer the jog stop") is no longer true: it makes way for the news, which says the
        // loss again where the lost-link box was one of them (the link is still down).
        const std::optional<Window> news = WaitForBox(Says.stopTaken);
        ASSERT_TRUE(news);
        session.Screenshot("the-news");
        if (c.release != StopWhileBoxOpen::IntoTheSilence) {
            EXPECT_NE(news->Texts().find(Says.lostLink), std::string::npos) << news->Texts();
        }
        const auto windows = session.Inventory();
        ASSERT_TRUE(windows) << "the program did not answer";
        for (const Window& w : *windows) {
            EXPECT_EQ(w.Texts().find("did not answer"), std::string::npos) << w.Texts();
            EXPECT_EQ(w.Texts().find("did not reach the drive"), std::string::npos) << w.Texts();
        }
    } else {
        ExpectStillOpen(c.box); // it tells only the loss, which is still true
    }
    session.Release(); // the user lets go at last
}

const auto Jog = [](OwnerScenario& s) { s.HoldClockwise(); };
const StopWhileBoxOpen StopsWhileBoxOpen[] = {
    {"JogCwHeld", Jog, {JogStop}, StopWhileBoxOpen::Held},
    {"JogCwReleasedWhileTheDriveIsSilent", Jog, {JogStop}, StopWhileBoxOpen::WhileSilent},
    {"JogCwReleasedAfterTheDriveAnswers", Jog, {JogStop}, StopWhileBoxOpen::AfterTheAnswer},
    {"JogCwReleasedIntoTheSilence", Jog, {JogStop}, StopWhileBoxOpen::IntoTheSilence},
    {"InertiaEstimationStroke", [](OwnerScenario& s) { s.StartStroke(); }, {StrokeStop}},
    {"TraceDisarm",
     [](OwnerScenario& s) { s.StartTrace(); },
     {TraceRunStop, TraceStatusClear},
     StopWhileBoxOpen::Held,
     Says.lostLink},
};
INSTANTIATE_TEST_SUITE_P(StopOwed, LostLinkBoxOpen, testing::ValuesIn(StopsWhileBoxOpen),
                         [](const testing::TestParamInfo<StopWhileBoxOpen>& info) {
                             return info.param.name;
                         });

// Exit while a stop the user was told of is kept, Yes: the program ends by itself once the
// drive took the stop, with no further box to press, whether the drive took it before or after Yes.
struct ExitCase {
    const char* name;
    bool takenBeforeYes; // the drive answered again (and took the stop) while the question was open
};
class ExitWhileStopKept : public OwnerScenario, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWhileStopKept, YesEndsTheProgramOnceTheDriveTookTheStopWithNoFurtherBox) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    // The loss ended the JOG window: what it takes back (its servo off) is kept with the jog stop.
    ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
    const std::optional<Window> question = WaitForBox(Says.exitQuestion);
    ASSERT_TRUE(question);
    session.Screenshot("exit-question");
    if (GetParam().takenBeforeYes) {
        const std::optional<double> answering = drive->Tell("answer");
        ASSERT_TRUE(answering);
        ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, JogWindowEnd, *answering));
    }
    ASSERT_TRUE(session.Press(*question, "Yes"));
    if (!GetParam().takenBeforeYes) {
        const std::optional<double> answering = drive->Tell("answer");
        ASSERT_TRUE(answering);
        ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, JogWindowEnd, *answering));
    }
    EXPECT_TRUE(session.WaitForProgramEnd(5000)) << "KeloServo still runs";
}

const ExitCase ExitCases[] = {{"YesBeforeTheDriveTookTheStop", false}, {"YesAfterTheDriveTookTheStop", true}};
INSTANTIATE_TEST_SUITE_P(StopOwed, ExitWhileStopKept, testing::ValuesIn(ExitCases), ByName());

// After the loss the drive answers again and the user connects to it at once, while a stop
// round may still be out: the link comes back and the stop reaches the drive.
TEST_F(OwnerScenario, ConnectWhileAStopRoundIsOutBringsTheLinkBack) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    std::optional<double> answering;
    const std::optional<double> pressed = ConnectTo(*drive, [&] { answering = drive->Tell("answer"); });
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {JogStop}, *answering);
    // The box that tells the stop was taken opens over Port Set as the round ends. When it opened
    // just as Connect was pressed, it took the press (its OK lies where Connect does), as it would a
    // user's: the user, who read it, presses Connect again.
    if (!session.WaitForNoWindow("^Port Set$", 2000)) {
        ReadTheBoxes(1000);
        const std::optional<Window> portSet = session.WaitForWindow("^Port Set$", 1000);
        ASSERT_TRUE(portSet) << "Port Set closed without Connect";
        ASSERT_TRUE(session.Press(*portSet, "Connect"));
    }
    ReadTheBoxes();
    EXPECT_TRUE(LinkUp(*drive, *pressed)) << "Connect did not bring the link back";
}

// After the loss the user connects to another drive. The stop stays owed to the drive whose
// motor turns: it reaches that drive once it answers, and never the other, whether the Connect to the
// other failed (it is silent) or succeeded.
struct OtherPortCase {
    const char* name;
    bool otherAnswers;
};
class ConnectToAnotherPort : public OwnerScenario, public testing::WithParamInterface<OtherPortCase> {};

TEST_P(ConnectToAnotherPort, TheStopStaysOwedToTheTurningDrive) {
    ASSERT_TRUE(session.Ok());
    SimDrive& other = session.StartDrive("ttySIM1");
    ASSERT_FALSE(other.Port().empty());
    if (!GetParam().otherAnswers) {
        ASSERT_TRUE(other.Tell("silent"));
    }
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    const std::optional<double> pressed = ConnectTo(other);
    ASSERT_TRUE(pressed);
    session.Screenshot("connected-elsewhere");
    ReadTheBoxes();
    if (GetParam().otherAnswers) {
        EXPECT_TRUE(LinkUp(other, *pressed)) << "Connect to the other drive failed";
    }
    // The turning drive answers again.
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {JogStop}, *answering);
    const std::vector<DriveLogLine> log = other.Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const DriveLogLine& l) {
        return l.request == JogStop;
    })) << "the jog stop was written to the other drive";
}

const OtherPortCase OtherPorts[] = {{"OtherDriveSilent", false}, {"OtherDriveAnswers", true}};
INSTANTIATE_TEST_SUITE_P(StopOwed, ConnectToAnotherPort, testing::ValuesIn(OtherPorts), ByName());

// After the loss the user connects to another drive, and the parameter editor asks whether to read
// it. The question holds that line, not the stop: the stop reaches the turning drive once it answers,
// the question still open.
TEST_F(OwnerScenario, AStopKeptReachesItsDriveWhileTheReadQuestionIsOpen) {
    ASSERT_TRUE(session.Ok());
    SimDrive& other = session.StartDrive("ttySIM1");
    ASSERT_FALSE(other.Port().empty());
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    const std::optional<double> pressed = ConnectTo(other);
    ASSERT_TRUE(pressed);
    // What the Connect says (the stop owed elsewhere) is read and answered; the question is left open.
    std::optional<Window> question;
    for (int box = 0; box < 4 && !question; ++box) {
        const std::optional<Window> shown = session.WaitForWindow(
            "", [](const Window& w) { return w.modal && (w.Find("OK") || w.title == "Read Parameter"); },
            10000);
        ASSERT_TRUE(shown) << "no read question after the Connect";
        if (shown->title == "Read Parameter") {
            question = shown;
        } else {
            ASSERT_TRUE(session.Press(*shown, "OK"));
            session.WaitForNoWindow("^" + shown->title + "$", 5000);
        }
    }
    ASSERT_TRUE(question) << "no read question after the Connect";
    session.Screenshot("read-question-stop-kept");
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {JogStop}, *answering);
    ExpectStillOpen("Do you want to read the parameters");
    // The stops' arrival is told over the question: a user answers that box first.
    ASSERT_TRUE(session.Answer("^Communication Message$", "OK"));
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    const std::vector<DriveLogLine> log = other.Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const DriveLogLine& l) {
        return l.request == JogStop;
    })) << "the jog stop was written to the other drive";
}

// File > New or File > Open after the loss: the stop is still sent, with no Connect, once the drive
// answers.
struct DocumentCase {
    const char* name;
    std::function<void(OwnerScenario&)> choose; // the user starts the other document
};
class DocumentAfterTheLoss : public OwnerScenario, public testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentAfterTheLoss, TheStopIsStillSentOnceTheDriveAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    ASSERT_NO_FATAL_FAILURE(GetParam().choose(*this));
    session.Screenshot("other-document");
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ExpectStopWithin(*drive, {JogStop}, *answering);
}

const DocumentCase DocumentCases[] = {
    {"New", [](OwnerScenario& s) { ASSERT_TRUE(s.session.ChooseMenu("File", "New")); }},
    {"Open",
     [](OwnerScenario& s) {
         const std::string file = s.session.Folder() + "/saved.zpf";
         std::filesystem::copy_file(std::string(KELO_FIXTURES) + "/document-current.zpf", file);
         ASSERT_TRUE(s.session.ChooseMenu("File", "Open"));
         ASSERT_TRUE(s.session.WaitForWindow("^Open$")) << "no file dialog";
         ASSERT_TRUE(s.session.Type(file));
         ASSERT_TRUE(s.session.Keys({"Return"}));
         ASSERT_TRUE(s.session.WaitForNoWindow("^Open$"));
         ASSERT_TRUE(s.session.WaitForWindow("saved", 10000)) << "the file did not open";
     }},
};
INSTANTIATE_TEST_SUITE_P(StopOwed, DocumentAfterTheLoss, testing::ValuesIn(DocumentCases), ByName());

// The link's re-check finds the drive gone (its probe, alone, goes unanswered) while a
// stroke jog runs, and the user chooses Connect while the probe is out: the user is told the link was
// lost all the same.
TEST_F(OwnerScenario, ConnectWhileTheRecheckFindsTheLossStillTellsOfIt) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(StartStroke());
    const std::optional<double> from = drive->Tell("fault silent@0F03"); // dn-03, the re-check's probe
    ASSERT_TRUE(from);
    // The menu is open when the probe goes out; Connect... is clicked as soon as it went unanswered.
    const std::optional<MenuItem> connect = session.OpenMenu("Connect", "Connect...");
    ASSERT_TRUE(connect);
    ASSERT_TRUE(drive->WaitFor(Request(Maker("R10F03"), "unanswered", *from), 30000)) << "no re-check came";
    ASSERT_TRUE(session.Click(*connect));
    // The user goes through what follows: Port Set's button (Connect, or Disconnect while the link
    // is taken as up), and the boxes, read and answered.
    std::vector<std::string> told;
    if (const std::optional<Window> portSet = session.WaitForWindow("^Port Set$", 5000)) {
        ASSERT_TRUE(session.Press(*portSet, 1));
    }
    session.Screenshot("after-connect");
    told = ReadTheBoxes(5000);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& text) {
        return text.find(Says.lostLink) != std::string::npos;
    })) << "the loss the re-check found was never told";
}

// A stop the drive took and the user was told of is never reported not taken afterwards,
// also after a Connect that failed while it was kept.
TEST_F(OwnerScenario, AStopReportedTakenIsNeverReportedNotTakenLater) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkWhileJogging());
    ASSERT_TRUE(ConnectTo(*drive)); // fails: the drive is silent
    ReadTheBoxes();                 // what the failed Connect says
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(ExpectStopWithin(*drive, {JogStop}, *answering));
    const std::optional<Window> taken = WaitForBox(Says.stopTaken);
    ASSERT_TRUE(taken);
    ASSERT_TRUE(session.Press(*taken, "OK"));
    const std::optional<double> connected = ConnectTo(*drive);
    ASSERT_TRUE(connected);
    for (const std::string& text : ReadTheBoxes())
        EXPECT_EQ(text.find(Says.stopNotTaken), std::string::npos)
            << "told a taken stop was not taken: " << text;
    EXPECT_TRUE(LinkUp(*drive, *connected)) << "Connect did not bring the link back";
}

} // namespace
