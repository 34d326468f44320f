// The JOG window opened by the program's own command, against the simulated drive's motor: what a
// press and every way a press can end post to the view, and what the motor does meanwhile.
#include "tests/shell/ui/ShellUiFixture.h"

#include "framework/core/Format.h"
#include "framework/ui/App.h"
#include "framework/ui/DeviceChange.h"
#include "link/InternalCode.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuning.h"
#include "resources/ids/tuningwindows.h"
#include "sim/SimJog.h"
#include "sim/SimMachine.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/MessageProbe.h"
#include "tests/support/Screenshot.h"
#include "tools/ui/MulPosDlg.h"
#include "tools/ui/ProgramJogDlg.h"
#include "tuning/JogRun.h"
#include "tuning/ui/AutoOffsetDialog.h"
#include "tuning/ui/JOGRigidityDlg.h"
#include "tuning/ui/JogAutotuningDlg.h"
#include "tuning/ui/JogDlg.h"
#include "tuning/ui/LowfreDlg.h"
#include "tuning/ui/NotchDlg.h"
#include "tuning/ui/Un45JogDlg.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct JogModeWindow : ShellUiFixture {
    void SetUp() override {
        ShellUiFixture::SetUp();
        machine = std::make_unique<CSimMachine>(drive);
        jog = std::make_unique<CSimJog>(drive, *machine);
    }
    CJogDlg* OpenJog() {
        View()->SendMessage(WM_COMMAND, ID_JOG_MODE);
        window = View()->JogWindow;
        if (window)
            life = window->Life();
        return window;
    }
    // The view handles what the window posted.
    void Deliver() {
        for (int i = 0; i < 5; ++i)
            DispatchPendingMessages();
        jog->Sync();
    }
    void Press(CPTZButton& button) { button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0); }
    double SpeedAfter(int64_t us) {
        machine->Advance(us);
        return machine->Signal(SimSignal::SpeedFeedback);
    }
    // Opens the JOG window with this jog speed, enters the jog servo and holds CW down.
    void HoldClockwise(int speed) {
        drive.SetRegisterSigned(0x0201, speed);
        ASSERT_NE(OpenJog(), nullptr);
        ui::Press(*window, IDC_JM_SERVO);
        Press(window->m_cw);
        Deliver();
    }
    // A case after another: linked again (then `linked`), a fresh window, CW held at 100 rpm.
    void HoldClockwiseAgain(const std::function<void()>& linked = {}) {
        if (!ConnectedFlag)
            Reconnect();
        ASSERT_EQ(ConnectedFlag.load(), 1);
        if (linked)
            linked();
        // The loss before ended the window already.
        if (window && !life.expired())
            window->SendMessage(WM_COMMAND, IDCANCEL);
        Deliver();
        ServoOnFlag = 0; // the jog servo the window released
        HoldClockwise(100);
        ASSERT_GT(SpeedAfter(1'000'000), 80);
    }
    // Stroke settings the two stroke jog windows accept, and run registers to put back.
    void SetStrokeRegisters() {
        drive.SetRegister(jogreg::RunModeA, 5);
        drive.SetRegister(jogreg::RunModeB, 7);
        drive.SetRegister(jogreg::CurrentStopTime, 100);
        drive.SetRegister(jogreg::CurrentAccelerationTime, 200);
        drive.SetRegister(jogreg::CurrentMovingSpeed, 300);
        drive.SetRegister(jogreg::CurrentMovingDistance, 100);
        drive.SetRegister(jogreg::CurrentDirection, 0x0020);
    }
    // The user connects again to the same drive.
    void Reconnect() {
        app->AutoConnect = {true, Entry(), 0};
        View()->SendMessage(WM_COMMAND, ID_CONNECT);
    }
    // The message after the drive took these stops, kept on the one drive of the test.
    static std::string TakenText(const std::vector<std::string>& motions) {
        CStopKeeper::Delivery taken;
        for (const std::string& motion : motions)
            taken.AddTaken({motion, {}});
        return CStopKeeper::DeliveryText(taken);
    }
    // The lost-link message tells the truth of when it was made: the stop is on its way, or the line
    // owner's worker had the drive take it already (its delivery message follows either way).
    static void ExpectLostLinkMessage(const std::string& text,
                                      const std::vector<std::string>& motions = {"jog"}) {
        // The worker may have had the first of them taken already.
        const std::string lost = "Communicate Error!\n\nDisconnect !!";
        bool told = text == lost;
        for (size_t first = 0; first < motions.size(); ++first)
            told = told || text == lost + "\n\n" +
                                       CStopKeeper::StillOwedText(
                                           {motions.begin() + static_cast<long>(first), motions.end()});
        EXPECT_TRUE(told) << text;
    }
    // A stop delivered after a loss is not sent again: neither by the next tick nor by the next
    // Connect, and nothing more is said.
    void ExpectNoStopLeftToSend() {
        drive.ClearLog();
        messages.Clear();
        Tick();
        TakeStopRound();
        EXPECT_TRUE(Requests().empty());
        Reconnect();
        ASSERT_EQ(ConnectedFlag.load(), 1);
        EXPECT_NE(Requests().front(), JogSpeedWrite(0));
        EXPECT_TRUE(messages.Shown().empty());
    }
    static std::string WriteWord(int address, int value) {
        char text[16] = {};
        CInternalCode::BuildWriteWord(text, static_cast<uint16_t>(address), value);
        return std::string(text, 12);
    }
    static std::string ReadWord(int address) {
        char text[16] = {};
        CInternalCode::BuildReadWord(text, static_cast<uint16_t>(address));
        return std::string(text, 8);
    }
    // A stroke run's kept stop: the run command off, the jog mode word's run digit cleared (read, so
    // its other digits stay), the run registers back as the set-up had them.
    static std::vector<std::string> StrokeTakeBack() {
        return {WriteWord(jogreg::RunCommand, 0), ReadWord(0x0C25), WriteWord(0x0C25, 0x0020),
                WriteWord(jogreg::RunModeA, 5), WriteWord(jogreg::RunModeB, 7)};
    }
    static std::string JogSpeedWrite(int speed) {
        char text[16] = {};
        CInternalCode::BuildWriteParam(text, '2', 1, speed);
        return std::string(text, 12);
    }
    int WritesTo(int address) const {
        const std::string prefix = Format("W1%04X", address);
        const auto log = Requests();
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
    }

    std::unique_ptr<CSimMachine> machine;
    std::unique_ptr<CSimJog> jog;
    CJogDlg* window = nullptr;
    std::weak_ptr<int> life;
};

TEST_F(JogModeWindow, HeldButtonTurnsTheMotorAndEveryEndOfThePressStopsIt) {
    StartLinked();
    drive.SetRegisterSigned(0x0201, 500);
    ASSERT_NE(OpenJog(), nullptr);
    EXPECT_EQ(ui::Text(*window, IDC_JM_SPEED), "500");
    EXPECT_EQ(ui::Text(*window, IDC_JM_SERVO), "Enter SON");
    ui::Press(*window, IDC_JM_SERVO);
    EXPECT_EQ(ui::Text(*window, IDC_JM_SERVO), "Cancel SON");
    Deliver();
    EXPECT_EQ(drive.GetRegister(0x1803), 1);
    EXPECT_EQ(drive.GetRegister(0x1801), 1);

    Press(window->m_ccw);
    Deliver();
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), -500) << "CCW posts 7 with -500";
    EXPECT_EQ(jog->SpeedCommand(), -500.0);
    EXPECT_LT(SpeedAfter(1'000'000), -400);
    window->m_ccw.SendMessage(WM_LBUTTONUP, 0, 0);
    Deliver();
    EXPECT_EQ(jog->SpeedCommand(), 0.0);
    EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0) << "released: the motor is back at rest";

    // A press that ends without a release still stops: capture lost, focus lost, the link gone.
    const std::function<void()> endings[] = {
        [&] { window->m_cw.SendMessage(WM_CAPTURECHANGED, 0, 0); },
        [&] { window->m_cw.SendMessage(WM_KILLFOCUS, 0, 0); },
        // The exchange layer clears the flag on a reply that shows the link gone; the view tells
        // its windows, the stop is kept and goes out once the link is back.
        [&] {
            ConnectedFlag = 0;
            View()->TuningWindowsLinkChanged();
            ConnectedFlag = 1;
            app->Line->SendKeptOnLink();
        },
    };
    for (const auto& end : endings) {
        Press(window->m_cw);
        Deliver();
        EXPECT_EQ(jog->SpeedCommand(), 500.0);
        EXPECT_GT(SpeedAfter(500'000), 300);
        end();
        Deliver();
        EXPECT_EQ(jog->SpeedCommand(), 0.0);
        EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
    }
}

TEST_F(JogModeWindow, OneDamagedReplyWhileJoggingStopsTheMotorOnTheSameLineWithoutConnect) {
    StartLinked();
    HoldClockwise(100);
    ASSERT_GT(SpeedAfter(1'000'000), 80);

    // One status reply comes back with one digit wrong; the line is clean again at once.
    drive.AddFault({.kind = SimFaultKind::Corrupt, .address = 0x1703, .count = 1});
    drive.ClearLog();
    messages.Clear();
    Tick(ServoStatusTimer);
    Deliver();         // the loss is taken: nothing else, no tick, no Connect
    AwaitStopsTaken(); // the stop went out at once, on the line owner's worker
    jog->Sync();
    // The delivery's message is posted once the round's news is taken: wait for it, not for a time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
    while (messages.Shown().size() < 2 && std::chrono::steady_clock::now() < until)
        WaitForMessages(std::chrono::milliseconds(5));

    const auto log = drive.Log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].request, Read1(0x1703));
    EXPECT_TRUE(log[0].faulted);
    EXPECT_EQ(log[1].request, JogSpeedWrite(0)) << "the stop is the first request after the damaged reply";
    EXPECT_EQ(log[1].reply, "%");
    // Then the jog servo is taken back, with the speed the window opened with; the release the loss
    // made sends nothing more.
    std::vector<std::string> writes;
    for (const SimLogEntry& e : log)
        if (e.request[0] == 'W')
            writes.push_back(e.request);
    EXPECT_EQ(writes, (std::vector<std::string>{JogSpeedWrite(0), WriteWord(0x1801, 0), JogSpeedWrite(100),
                                                WriteWord(0x1803, 0)}));
    EXPECT_EQ(jog->SpeedCommand(), 0.0);
    EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
    EXPECT_EQ(ConnectedFlag.load(), 0) << "the link stays down until the user connects";
    EXPECT_EQ(portDialogs, 0);
    // The lost-link message does not wait for the stop's round: it says the stops are on their way,
    // and the delivery follows.
    ASSERT_EQ(messages.Shown().size(), 2u);
    ExpectLostLinkMessage(messages.Shown()[0].text, {"jog", "jog servo"});
    EXPECT_EQ(
        messages.Shown()[1].text,
        "The jog and jog servo stops that had not reached the drive were sent now: the drive took them.");

    ExpectNoStopLeftToSend();
}

// However the frozen drive was found, the stop is the first request the drive answers once it
// answers again, with no Connect and no tick, and it goes out once.
TEST_F(JogModeWindow, StopOwedDuringAFreezeIsTheFirstRequestAnsweredAfterTheThaw) {
    struct Case {
        const char* loss;
        std::function<void()> lose;
        std::string message; // what the user is told when the link goes
    };
    const Case cases[] = {
        {"the supervision finds the drive silent while CW is held",
         [&] {
             Tick();
             Deliver();
         },
         "Communicate Error!\n\nDisconnect !!\n\n" + CStopKeeper::StillOwedText({"jog", "jog servo"})},
        {"the release falls into the freeze",
         [&] {
             window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
             Deliver();
         },
         CStopKeeper::NoAnswerText("jog")},
    };
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        ASSERT_NO_FATAL_FAILURE(HoldClockwiseAgain());

        drive.Freeze(std::chrono::seconds(30));
        messages.Clear();
        c.lose();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, c.message);
        EXPECT_EQ(ConnectedFlag.load(), 0);
        EXPECT_GT(SpeedAfter(1'000'000), 80) << "the stop never reached the drive";

        drive.ClearLog();
        messages.Clear();
        drive.Thaw(); // the drive answers again, with its state kept
        AwaitStopsTaken();
        const auto log = AnsweredRequests();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), JogSpeedWrite(0));
        jog->Sync();
        EXPECT_EQ(jog->SpeedCommand(), 0.0);
        EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
        EXPECT_EQ(ConnectedFlag.load(), 0) << "no Connect";
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, TakenText({"jog", "jog servo"}));

        ExpectNoStopLeftToSend();
    }
}

// The link re-check's probe goes out on the cycle reader: the tick returns while the drive has not
// answered, the window goes on handling its messages, and the loss the probe found is told once,
// also when the probe's own exchange reported it as well. The jog stop then reaches the drive as
// the first request it answers.
TEST_F(JogModeWindow, ARecheckIntoADeadDriveHoldsNoWindowAndTellsTheLossOnce) {
    struct Case {
        const char* loss;
        std::function<void()> fault;
        bool frozen;
    };
    const Case cases[] = {
        {"the drive froze", [&] { drive.Freeze(std::chrono::seconds(30)); }, true},
        {"the probe's reply is damaged",
         [&] { drive.AddFault({.kind = SimFaultKind::Corrupt, .address = 0x0F03, .count = 1}); }, false},
    };
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        // No servo status read finds the loss first.
        ASSERT_NO_FATAL_FAILURE(HoldClockwiseAgain([&] { HoldViewTimers(); }));

        messages.Clear();
        drive.ClearLog();
        View()->RecheckCounter = RecheckTickCount; // the next tick re-checks the link
        c.fault();
        MessageProbe probe;
        bool handledBeforeTheMessage = false;
        messages.whileShown = [&](const MessageRequest& shown) {
            if (shown.text.rfind("Communicate Error!", 0) == 0)
                handledBeforeTheMessage = probe.Handled();
        };
        // Queued ahead of anything the probe's thread posts once it started in the tick.
        probe.Post();
        View()->SendMessage(WM_TIMER, LinkSupervisionTimer);
        EXPECT_TRUE(View()->StopRoundOut()) << "the tick waited for the probe";
        TakeStopRound(); // the probe's result, then the stop round the loss sent
        messages.whileShown = nullptr;
        EXPECT_TRUE(probe.Handled());
        EXPECT_TRUE(handledBeforeTheMessage) << "a message posted while the probe was out waited for it";
        EXPECT_EQ(ConnectedFlag.load(), 0);
        const auto shown = messages.Shown();
        EXPECT_EQ(
            std::count_if(shown.begin(), shown.end(),
                          [](const MessageRequest& m) { return m.text.rfind("Communicate Error!", 0) == 0; }),
            1)
            << "one lost-link message";

        if (c.frozen) {
            EXPECT_GT(SpeedAfter(1'000'000), 80) << "the stop never reached the drive";
            drive.Thaw();
        }
        AwaitStopsTaken();
        const auto log = drive.Log();
        const auto dead = std::find_if(log.rbegin(), log.rend(),
                                       [](const SimLogEntry& e) { return e.frozen || e.faulted; });
        ASSERT_NE(dead, log.rend());
        ASSERT_NE(dead, log.rbegin()) << "nothing sent after the loss";
        EXPECT_EQ(std::prev(dead)->request, JogSpeedWrite(0)) << "the stop is the first request answered";
        EXPECT_EQ(std::prev(dead)->reply, "%");
        jog->Sync();
        EXPECT_EQ(jog->SpeedCommand(), 0.0);
        EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
        EXPECT_FALSE(View()->Stops.HasKept());
    }
}

// The two stroke jog windows (inertia estimation and program jog) share their Start and Stop.
struct StrokeWindowCase {
    const char* motion;
    UINT command;
    std::function<CJogRunDialog*(CKeloServoView&)> window;
};
const StrokeWindowCase StrokeWindows[] = {
    {"stroke jog", ID_INERTIA_ESTIMATION,
     [](CKeloServoView& view) -> CJogRunDialog* { return view.InertiaWindow; }},
    {"program jog", ID_PROGRAM_JOG,
     [](CKeloServoView& view) -> CJogRunDialog* { return view.ProgramJogWindow; }},
};

// The lost-link message waits for the user; the stop does not. The program's own supervision timer
// finds the frozen drive and opens the real box in its handler; while the box stays open the drive
// answers again and the stop is the first request it answers; only then is OK pressed on the box.
TEST_F(JogModeWindow, StopOwedDuringAFreezeGoesOutWhileTheLostLinkMessageIsStillOpen) {
    StartLinked();
    HoldClockwise(100);
    ASSERT_GT(SpeedAfter(1'000'000), 80);
    messages.showReal = [](const MessageRequest& shown) {
        return shown.text.rfind("Communicate Error!", 0) == 0;
    };
    messages.realBox = PresentMessageBox;
    drive.Freeze(std::chrono::seconds(30));
    bool thawed = false, pressed = false;
    std::vector<std::string> answeredWhileOpen;
    QTimer user; // what the user does while the box is open, at a user's pace
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (pressed || !ui::OpenMessageBox())
            return;
        if (!thawed) {
            ui::Screenshot(ui::OpenMessageBox(), "jog-lost-link-box-open");
            drive.ClearLog();
            drive.Thaw();
            thawed = true;
        } else if (!View()->Stops.HasKept()) {
            answeredWhileOpen = AnsweredRequests();
            ui::PressMessageBoxButton("OK");
            pressed = true;
        }
    });
    user.start(50);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(20000));
    while (!pressed && std::chrono::steady_clock::now() < until)
        WaitForMessages(std::chrono::milliseconds(10));
    user.stop();
    ASSERT_TRUE(pressed) << "the box never saw the stop taken while it was open";
    EXPECT_EQ(ui::OpenMessageBox(), nullptr);
    ASSERT_FALSE(answeredWhileOpen.empty()) << "no stop while the message was open";
    EXPECT_EQ(answeredWhileOpen.front(), JogSpeedWrite(0)) << "the stop is the first request after the thaw";
    jog->Sync();
    EXPECT_EQ(jog->SpeedCommand(), 0.0);
    EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
}

// A loss taken while a window's handler waits in a box (Stop into a frozen drive: the box that says the
// stop got no answer) ends Program Jog only once that box is closed, never from under the handler
// that waits in it.
TEST_F(JogModeWindow, ALossTakenWhileProgramJogWaitsInABoxEndsItOnceTheBoxIsClosed) {
    StartLinked();
    SetStrokeRegisters();
    View()->SendMessage(WM_COMMAND, ID_PROGRAM_JOG);
    CProgramJogDlg* stroke = View()->ProgramJogWindow;
    ASSERT_NE(stroke, nullptr);
    const std::weak_ptr<int> alive = stroke->Life();
    ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
    ui::Press(*stroke, IDC_JOG_START);
    ASSERT_EQ(View()->Stops.OwedMotions(), std::vector<std::string>{"program jog"});
    const std::string noAnswer = CStopKeeper::NoAnswerText("program jog");
    messages.showReal = [noAnswer](const MessageRequest& shown) { return shown.text == noAnswer; };
    messages.realBox = PresentMessageBox;
    drive.Freeze(std::chrono::seconds(30));
    bool lossTaken = false, openWhileTheBoxWas = false, pressed = false;
    QTimer user; // the user reads the box, at a user's pace, once the loss was taken behind it
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (pressed || !ui::OpenMessageBox() || View()->LinkOpenIndicator)
            return;
        lossTaken = true;
        openWhileTheBoxWas = !alive.expired();
        ui::PressMessageBoxButton("OK");
        pressed = true;
    });
    user.start(50);
    ui::Press(*stroke, IDC_JOG_STOP); // waits in the box until OK
    user.stop();
    ASSERT_TRUE(pressed) << "the box was not shown, or the loss not taken while it was open";
    EXPECT_TRUE(lossTaken);
    EXPECT_TRUE(openWhileTheBoxWas) << "the window was ended from under its handler";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(5000));
    while (!alive.expired() && std::chrono::steady_clock::now() < until)
        WaitForMessages(std::chrono::milliseconds(10));
    EXPECT_TRUE(alive.expired()) << "the window stayed open after the link had gone";
    EXPECT_EQ(View()->ProgramJogWindow, nullptr);
    EXPECT_EQ(View()->Stops.KeptMotions(), std::vector<std::string>{"program jog"});
    drive.Thaw();
    AwaitStopsTaken();
    EXPECT_EQ(drive.GetRegister(jogreg::RunCommand), 0);
}

// A stop whose first write is lost just as the line comes back is sent again, whatever the writes
// after it did, until the drive takes it.
TEST_F(JogModeWindow, AStopWhoseFirstWriteIsLostAsTheLineComesBackIsSentAgain) {
    struct Case {
        const char* motion;
        std::function<void()> start;   // the motion runs and owes its stop
        std::string stopWrite;         // the first write of its stop round
        std::function<bool()> stopped; // the drive took the stop
    };
    const auto startStroke = [&](const StrokeWindowCase& c) {
        return [&, c] {
            SetStrokeRegisters();
            View()->SendMessage(WM_COMMAND, c.command);
            CJogRunDialog* stroke = c.window(*View());
            ASSERT_NE(stroke, nullptr);
            ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
            ui::Press(*stroke, IDC_JOG_START);
            jog->Sync();
            ASSERT_TRUE(jog->StrokeRunning());
        };
    };
    const auto strokeStopped = [&] { return drive.GetRegister(jogreg::RunCommand) == 0; };
    const Case cases[] = {
        {"jog", [&] { HoldClockwise(100); }, JogSpeedWrite(0),
         [&] {
             jog->Sync();
             return jog->SpeedCommand() == 0.0;
         }},
        {"stroke jog", startStroke(StrokeWindows[0]), WriteWord(jogreg::RunCommand, 0), strokeStopped},
        {"program jog", startStroke(StrokeWindows[1]), WriteWord(jogreg::RunCommand, 0), strokeStopped},
    };
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        c.start();
        // The jog servo is owed after the run, so the run's stop goes first.
        const std::vector<std::string> motions = c.motion == std::string("jog")
                                                     ? std::vector<std::string>{"jog", "jog servo"}
                                                     : std::vector<std::string>{c.motion};
        ASSERT_EQ(View()->Stops.OwedMotions(), motions);
        // The drive goes silent: the supervision drops the link and the stop is kept.
        drive.Freeze(std::chrono::seconds(30));
        Tick();
        ASSERT_EQ(ConnectedFlag.load(), 0);
        ASSERT_EQ(View()->Stops.KeptMotions(), motions);
        // It answers again, but the first stop write it gets is lost; the rest are answered.
        drive.ClearLog();
        messages.Clear();
        drive.AddFault(
            {.kind = SimFaultKind::Silent,
             .address = static_cast<uint16_t>(c.motion == std::string("jog") ? 0x0201 : jogreg::RunCommand),
             .count = 1});
        drive.Thaw();
        AwaitStopsTaken();
        std::vector<std::string> stopReplies;
        for (const SimLogEntry& entry : drive.Log())
            if (!entry.frozen && entry.request == c.stopWrite)
                stopReplies.push_back(entry.reply);
        ASSERT_GE(stopReplies.size(), 2u);
        EXPECT_TRUE(stopReplies.front().empty()) << "the first stop write after the thaw was lost";
        EXPECT_EQ(stopReplies.back(), "%") << "sent again until the drive took it";
        EXPECT_TRUE(c.stopped());
        ASSERT_EQ(messages.Shown().size(), 1u) << "nothing claimed the stop taken before it was";
        EXPECT_EQ(messages.Shown()[0].text, TakenText(motions));
        // Back to a link and no window for the next motion.
        Reconnect();
        ASSERT_EQ(ConnectedFlag.load(), 1);
        CloseParameterEditor();
        for (CWnd* open : std::initializer_list<CWnd*>{life.expired() ? nullptr : window,
                                                       View()->InertiaWindow, View()->ProgramJogWindow})
            if (open && IsWindow(open->GetSafeHwnd()))
                open->SendMessage(WM_COMMAND, IDCANCEL);
        window = nullptr;
        ServoOnFlag = 0;
        Deliver();
    }
}

// Exit while the jog stop has not reached the drive asks first: waiting sends it until the drive
// takes it and ends the program then; exiting anyway ends it at once.
void ExitWithTheJogStopKept(JogModeWindow& t, bool wait) {
    auto& drive = t.drive;
    auto& messages = t.messages;
    {
        t.StartLinked();
        t.HoldClockwise(100);
        drive.Freeze(std::chrono::seconds(30));
        t.Tick();
        ASSERT_EQ(ConnectedFlag.load(), 0);
        t.Deliver();
        ASSERT_TRUE(t.life.expired()) << "the loss ended the JOG window, and the press with it";
        ASSERT_EQ(t.View()->Stops.KeptMotions(), (std::vector<std::string>{"jog", "jog servo"}));

        messages.Clear();
        messages.Answer(wait ? IDYES : IDNO);
        const HWND frame = t.Frame()->GetSafeHwnd();
        t.Frame()->SendMessage(WM_COMMAND, ID_APP_EXIT); // File > Exit
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, CStopKeeper::ExitText({"jog", "jog servo"}));
        EXPECT_EQ(IsWindow(frame), wait);

        drive.ClearLog();
        drive.Thaw(); // the line comes back after Exit
        if (wait) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
            while (IsWindow(frame) && std::chrono::steady_clock::now() < until)
                WaitForMessages(std::chrono::milliseconds(10));
            EXPECT_FALSE(IsWindow(frame)) << "the program ends once the drive took the stop";
            ASSERT_FALSE(t.AnsweredRequests().empty());
            // The kept run stop goes first, then the servo's taking-back, kept since the loss.
            const auto answered = t.AnsweredRequests();
            EXPECT_EQ(answered.front(), t.JogSpeedWrite(0));
            EXPECT_NE(std::find(answered.begin(), answered.end(), t.WriteWord(0x1801, 0)), answered.end());
            EXPECT_EQ(drive.GetRegister(0x1803), 0) << "the servo is left on";
            EXPECT_EQ(messages.Shown().size(), 1u) << "no box to press before the program ends";
        } else {
            for (int i = 0; i < 20; ++i)
                WaitForMessages(std::chrono::milliseconds(10));
            EXPECT_TRUE(t.AnsweredRequests().empty()) << "the program has ended: nothing more is sent";
            EXPECT_EQ(messages.Shown().size(), 1u) << "nothing claims the stop was taken";
        }
        t.jog->Sync();
        EXPECT_EQ(t.jog->SpeedCommand(), wait ? 0.0 : 100.0);
    }
}

TEST_F(JogModeWindow, ExitWithTheStopNotTakenWaitsForItWhenAskedAndEndsOnceTheDriveTookIt) {
    ExitWithTheJogStopKept(*this, true);
}

TEST_F(JogModeWindow, ExitAnywayWithTheStopNotTakenEndsAtOnceAndClaimsNothing) {
    ExitWithTheJogStopKept(*this, false);
}

TEST_F(JogModeWindow, StrokeStopThatFellIntoAFreezeIsTheFirstRequestOnceTheDriveAnswersAgain) {
    StartLinked();
    for (const StrokeWindowCase& c : StrokeWindows) {
        SetStrokeRegisters();
        View()->SendMessage(WM_COMMAND, c.command);
        CJogRunDialog* stroke = c.window(*View());
        ASSERT_NE(stroke, nullptr) << c.motion;
        ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
        ui::Press(*stroke, IDC_JOG_START);
        jog->Sync();
        ASSERT_TRUE(jog->StrokeRunning()) << c.motion;
        machine->Advance(200'000);
        jog->Sync();
        EXPECT_NE(jog->SpeedCommand(), 0.0) << c.motion;

        drive.Freeze(std::chrono::seconds(7));
        messages.Clear();
        ui::Press(*stroke, IDC_JOG_STOP);
        ASSERT_EQ(messages.Shown().size(), 1u) << c.motion;
        EXPECT_EQ(messages.Shown()[0].text, CStopKeeper::NoAnswerText(c.motion));
        EXPECT_EQ(ConnectedFlag.load(), 0) << c.motion;
        jog->Sync();
        EXPECT_TRUE(jog->StrokeRunning()) << c.motion << ": the stop never reached the drive";

        drive.ClearLog();
        messages.Clear();
        drive.Thaw();
        AwaitStopsTaken();
        const auto log = AnsweredRequests();
        const std::vector<std::string> takeBack = StrokeTakeBack();
        ASSERT_GE(log.size(), takeBack.size()) << c.motion;
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(takeBack.size())),
                  takeBack)
            << c.motion << ": the stop and the run registers, before anything else, with no Connect";
        EXPECT_EQ(ConnectedFlag.load(), 0) << c.motion;
        jog->Sync();
        EXPECT_FALSE(jog->StrokeRunning()) << c.motion;
        EXPECT_EQ(jog->SpeedCommand(), 0.0) << c.motion;
        EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0) << c.motion;
        std::string told;
        for (const auto& shown : messages.Shown())
            told += "\n  " + shown.text;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.motion << told;
        EXPECT_EQ(messages.Shown()[0].text,
                  "The " + std::string(c.motion) +
                      " stop that had not reached the drive was sent now: the drive took it.");
        // The link given up ended Program Jog; the inertia estimation stays until the user closes it.
        const bool endsWithTheLink = c.command == ID_PROGRAM_JOG;
        EXPECT_EQ(c.window(*View()) == nullptr, endsWithTheLink) << c.motion;
        Reconnect();
        ASSERT_EQ(ConnectedFlag.load(), 1) << c.motion;
        if (!endsWithTheLink)
            stroke->SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_EQ(c.window(*View()), nullptr) << c.motion;
    }
}

// Without a link the press starts nothing; the stop says so and goes to the drive on its own.
TEST_F(JogModeWindow, WithoutALinkTheStopSaysSoAndGoesOutOnItsOwn) {
    StartLinked();
    ASSERT_NE(OpenJog(), nullptr);
    View()->SendMessage(WM_COMMAND, ID_DISCONNECT);
    drive.ClearLog();
    messages.Clear();
    Press(window->m_cw);
    window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
    Deliver();
    ASSERT_GE(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, CStopKeeper::NoLinkText("jog"));
    EXPECT_EQ(messages.Shown()[0].caption, "Communication Message");
    AwaitStopsTaken();
    EXPECT_EQ(Requests(), std::vector<std::string>{JogSpeedWrite(0)});
    EXPECT_EQ(ConnectedFlag.load(), 0);
}

TEST_F(JogModeWindow, EveryMotionWindowsStopWithoutALinkSaysSoAndGoesOutOnItsOwn) {
    StartLinked();
    SetStrokeRegisters();
    struct Case {
        const char* motion;
        std::function<CWnd*()> open; // opens the window with its run going
        int stop;
    };
    const auto strokeRun = [&](UINT command, std::function<CJogRunDialog*()> window) {
        return [this, command, window]() -> CWnd* {
            View()->SendMessage(WM_COMMAND, command);
            CJogRunDialog* stroke = window();
            if (stroke) {
                ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
                ui::Press(*stroke, IDC_JOG_START);
            }
            return stroke;
        };
    };
    const Case cases[] = {
        {"stroke jog", strokeRun(ID_INERTIA_ESTIMATION, [&] { return View()->InertiaWindow; }), IDC_JOG_STOP},
        {"program jog", strokeRun(ID_PROGRAM_JOG, [&] { return View()->ProgramJogWindow; }), IDC_JOG_STOP},
        {"multi-position run",
         [&]() -> CWnd* {
             View()->SendMessage(WM_COMMAND, ID_MULTI_POSITION);
             return View()->MultiPositionWindow;
         },
         IDC_MP_EMC},
    };
    for (const Case& c : cases) {
        if (!ConnectedFlag)
            Reconnect();
        ASSERT_EQ(ConnectedFlag.load(), 1) << c.motion;
        CWnd* motionWindow = c.open();
        ASSERT_NE(motionWindow, nullptr) << c.motion;
        View()->SendMessage(WM_COMMAND, ID_DISCONNECT);
        drive.ClearLog();
        messages.Clear();
        ui::Press(*motionWindow, c.stop);
        ASSERT_GE(messages.Shown().size(), 1u) << c.motion;
        EXPECT_EQ(messages.Shown()[0].text, CStopKeeper::NoLinkText(c.motion));
        // The link stays closed; the kept stop goes to the drive on its own.
        AwaitStopsTaken();
        EXPECT_EQ(ConnectedFlag.load(), 0) << c.motion;
        const auto sent = Requests();
        EXPECT_FALSE(sent.empty()) << c.motion;
        // Writes only, but for the read of the jog mode word whose run digit a stroke stop clears.
        EXPECT_TRUE(std::all_of(sent.begin(), sent.end(),
                                [](const std::string& r) { return r[0] == 'W' || r == ReadWord(0x0C25); }))
            << c.motion << ": the stop's writes and nothing else";
        motionWindow->SendMessage(WM_COMMAND, IDCANCEL);
    }
}

TEST_F(JogModeWindow, HeldPressOutlastsTheLinkRechecks) {
    StartLinked();
    HoldClockwise(300);
    ASSERT_EQ(jog->SpeedCommand(), 300.0);
    drive.ClearLog();
    for (int recheck = 0; recheck < 2; ++recheck) {
        View()->RecheckCounter = RecheckTickCount;
        Tick();
        Deliver();
        EXPECT_EQ(View()->RecheckCounter, 0) << "the re-check ran";
        EXPECT_EQ(jog->SpeedCommand(), 300.0) << "re-check " << recheck;
        EXPECT_GT(SpeedAfter(500'000), 250);
    }
    const auto log = Requests();
    EXPECT_EQ(std::count(log.begin(), log.end(), JogSpeedWrite(0)), 0) << "no stop went out";
    EXPECT_TRUE(window->m_cw.Pressed());
    window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
    Deliver();
    EXPECT_EQ(jog->SpeedCommand(), 0.0);
}

TEST_F(JogModeWindow, NegativeSpeedTextAndTooFastSpeed) {
    StartLinked();
    RatedSpeed = 3000;
    drive.SetRegisterSigned(0x0201, 100);
    ASSERT_NE(OpenJog(), nullptr);
    ui::Type(*window, IDC_JM_SPEED, "-500");
    Press(window->m_ccw);
    Deliver();
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), -500);
    window->m_ccw.SendMessage(WM_LBUTTONUP, 0, 0);
    ui::Type(*window, IDC_JM_SPEED, "3001");
    EXPECT_EQ(ui::Text(*window, IDC_JM_SPEED), "-500")
        << "above the rated speed the previous value comes back";
    // A drive speed above the rated speed is shown as the drive has it.
    drive.SetRegisterSigned(0x0201, 4000);
    View()->SendMessage(WM_JOG_COMMAND, 1, 0);
    EXPECT_EQ(ui::Text(*window, IDC_JM_SPEED), "4000");
}

// The drive's own speed is shown whole, however wide; a press runs it only within the rated speed,
// else it says so and the motor stays at rest (32768 would reach the drive as -32768).
TEST_F(JogModeWindow, ADriveSpeedBeyondTheRatedSpeedIsShownWholeAndNotRun) {
    StartLinked();
    RatedSpeed = 3000;
    struct Case {
        int driveSpeed;
        const char* shown;
        double runs; // the drive's jog speed while CW is held; 0 when refused
    };
    const Case cases[] = {
        {3000, "3000", 3000.0}, {-3000, "-3000", 3000.0}, {4000, "4000", 0.0}, {-32768, "-32768", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (window && !life.expired())
            window->SendMessage(WM_COMMAND, IDCANCEL);
        Deliver();
        ServoOnFlag = 0;
        drive.SetRegisterSigned(0x0201, c.driveSpeed);
        ASSERT_NE(OpenJog(), nullptr);
        EXPECT_EQ(ui::Text(*window, IDC_JM_SPEED), c.shown);
        if (c.driveSpeed == -32768)
            ui::Screenshot(*window, "jog-widest-speed");
        ui::Press(*window, IDC_JM_SERVO);
        Deliver();
        messages.Clear();
        Press(window->m_cw);
        Deliver();
        EXPECT_EQ(jog->SpeedCommand(), c.runs);
        if (c.runs == 0.0) {
            EXPECT_EQ(drive.GetRegisterSigned(0x0201), 0) << "the servo's speed 0, nothing run";
            EXPECT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown().empty() ? "" : messages.Shown().back().text,
                      "Operate speed set (0~3000)\nOver Range!!\n\n");
        } else {
            EXPECT_TRUE(messages.Shown().empty());
        }
        window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
        Deliver();
        EXPECT_EQ(jog->SpeedCommand(), 0.0);
    }
}

TEST_F(JogModeWindow, TitleBarCloseReleasesTheJogServoExactlyOnce) {
    StartLinked();
    drive.SetRegisterSigned(0x0201, 300);
    ASSERT_NE(OpenJog(), nullptr);
    ui::Press(*window, IDC_JM_SERVO);
    Deliver();
    Press(window->m_cw);
    Deliver();
    drive.ClearLog();
    window->SendMessage(WM_CLOSE);
    Deliver();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(View()->JogWindow, nullptr);
    EXPECT_EQ(WritesTo(0x1801), 1) << "one 12";
    EXPECT_EQ(WritesTo(0x1803), 1);
    EXPECT_EQ(drive.GetRegister(0x1803), 0);
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), 300) << "the speed the window opened with";
    EXPECT_EQ(jog->SpeedCommand(), 0.0);
    EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
}

// Every end of the window, whoever ends it, takes the jog servo back before the window is gone: the
// held run's stop, then 0x1801 = 0, the speed read when the window opened (not the one typed since,
// nor the 0 the run's stop wrote), 0x1803 = 0.
TEST_F(JogModeWindow, EveryEndOfTheWindowTakesTheJogServoBack) {
    struct Case {
        const char* end;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Close", [&] { ui::Press(*window, IDCANCEL); }},
        {"the title bar's close box", [&] { window->SendMessage(WM_CLOSE); }},
        {"File > New", [&] { Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW); }},
    };
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        drive.SetRegisterSigned(0x0201, 100);
        ASSERT_NE(OpenJog(), nullptr);
        window->ShowWindow(SW_SHOW);
        ui::Type(*window, IDC_JM_SPEED, "300");
        ui::Press(*window, IDC_JM_SERVO);
        Press(window->m_cw);
        jog->Sync();
        ASSERT_EQ(jog->SpeedCommand(), 300.0);
        ui::Screenshot(*window, "jog-mode-servo-on-held");
        drive.ClearLog();
        c.close(); // nothing delivered after it: the writes went before the window was gone
        EXPECT_TRUE(life.expired());
        const auto log = Requests();
        std::vector<std::string> writes;
        std::copy_if(log.begin(), log.end(), std::back_inserter(writes),
                     [](const std::string& r) { return r[0] == 'W'; });
        EXPECT_EQ(writes, (std::vector<std::string>{JogSpeedWrite(0), WriteWord(0x1801, 0),
                                                    JogSpeedWrite(100), WriteWord(0x1803, 0)}));
        EXPECT_EQ(drive.GetRegister(0x1803), 0);
        EXPECT_EQ(drive.GetRegister(0x1801), 0);
        EXPECT_TRUE(View()->Stops.OwedMotions().empty());
        jog->Sync();
        EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
        ServoOnFlag = 0;
    }
}

// Closed without a link (the user disconnected: no loss, the window stays), the window's taking-back
// is kept and reaches the drive on its own, with nobody pressing Connect.
TEST_F(JogModeWindow, ClosedWithoutALinkItsTakingBackGoesOutOnItsOwn) {
    StartLinked();
    drive.SetRegisterSigned(0x0201, 100);
    ASSERT_NE(OpenJog(), nullptr);
    window->ShowWindow(SW_SHOW);
    ui::Press(*window, IDC_JM_SERVO);
    ASSERT_EQ(drive.GetRegister(0x1803), 1);
    EXPECT_EQ(View()->Stops.OwedMotions(), std::vector<std::string>{"jog servo"});

    View()->SendMessage(WM_COMMAND, ID_DISCONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 0);
    ASSERT_FALSE(life.expired()) << "a Disconnect is no loss: the window stays";
    drive.ClearLog();
    messages.Clear();
    ui::Press(*window, IDCANCEL);
    EXPECT_TRUE(life.expired());

    AwaitStopsTaken();
    EXPECT_EQ(AnsweredRequests(),
              (std::vector<std::string>{WriteWord(0x1801, 0), JogSpeedWrite(100), WriteWord(0x1803, 0)}));
    EXPECT_EQ(drive.GetRegister(0x1803), 0);
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), 100);
    EXPECT_EQ(ConnectedFlag.load(), 0) << "no Connect";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
    while (messages.Shown().size() < 2 && std::chrono::steady_clock::now() < until)
        WaitForMessages(std::chrono::milliseconds(5));
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, CStopKeeper::NoLinkText("jog servo"));
    EXPECT_EQ(messages.Shown()[1].text,
              "The jog servo stop that had not reached the drive was sent now: the drive took it.");
}

// A lost link ends the JOG and Program Jog windows as their Cancel does, whichever way it was found
// (the supervision finds the drive silent, the drive's port is removed): no window is left offering
// CW, CCW or Start on a link that is gone, and what each takes back is kept and reaches the drive
// first once it answers, with nobody pressing Connect.
TEST_F(JogModeWindow, ALostLinkEndsTheJogAndProgramJogWindowsWithTheirTakingBackKept) {
    struct Loss {
        const char* name;
        std::function<void()> lose;
    };
    const Loss losses[] = {
        {"the supervision finds the drive silent", [&] { Tick(); }},
        {"the drive's port is removed", [&] { InjectDeviceChange(false, portName); }},
    };
    struct Motion {
        const char* name;
        std::function<CWnd*()> start; // the window, with what it takes back owed on the drive
        std::vector<std::string> takeBack;
    };
    const Motion motions[] = {
        {"JOG Mode, servo on",
         [&]() -> CWnd* {
             drive.SetRegisterSigned(0x0201, 100);
             if (!OpenJog())
                 return nullptr;
             window->ShowWindow(SW_SHOW);
             ui::Press(*window, IDC_JM_SERVO);
             return window;
         },
         {WriteWord(0x1801, 0), JogSpeedWrite(100), WriteWord(0x1803, 0)}},
        {"Program Jog, running",
         [&]() -> CWnd* {
             SetStrokeRegisters();
             View()->SendMessage(WM_COMMAND, ID_PROGRAM_JOG);
             CProgramJogDlg* stroke = View()->ProgramJogWindow;
             if (!stroke)
                 return nullptr;
             ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
             ui::Press(*stroke, IDC_JOG_START);
             return stroke;
         },
         StrokeTakeBack()},
    };
    StartLinked();
    for (const Loss& loss : losses)
        for (const Motion& motion : motions) {
            SCOPED_TRACE(std::string(motion.name) + ", " + loss.name);
            if (!ConnectedFlag)
                Reconnect();
            ASSERT_EQ(ConnectedFlag.load(), 1);
            CWnd* opened = motion.start();
            ASSERT_NE(opened, nullptr);
            const std::weak_ptr<int> alive = opened->Life();
            ASSERT_FALSE(View()->Stops.OwedMotions().empty());

            drive.Freeze(std::chrono::seconds(30));
            messages.Clear();
            loss.lose();
            Deliver();
            ASSERT_EQ(ConnectedFlag.load(), 0);
            EXPECT_TRUE(alive.expired()) << "the window stayed open after the link had gone";
            EXPECT_EQ(View()->JogWindow, nullptr);
            EXPECT_EQ(View()->ProgramJogWindow, nullptr);
            ASSERT_FALSE(messages.Shown().empty());
            EXPECT_EQ(messages.Shown()[0].text.rfind("Communicate Error!", 0), 0u)
                << messages.Shown()[0].text;
            EXPECT_EQ(messages.Shown().size(), 1u) << "one message: the loss";

            drive.ClearLog();
            drive.Thaw();
            AwaitStopsTaken();
            const std::vector<std::string> answered = AnsweredRequests();
            ASSERT_GE(answered.size(), motion.takeBack.size());
            EXPECT_EQ(std::vector<std::string>(answered.begin(),
                                               answered.begin() + static_cast<long>(motion.takeBack.size())),
                      motion.takeBack);
            EXPECT_TRUE(View()->Stops.StillToTake().empty());
            ServoOnFlag = 0;
            window = nullptr;
        }
}

TEST_F(JogModeWindow, ServoOnRefusesToOpenAndRefusedStopIsTold) {
    StartLinked();
    drive.SetServoOn(true);
    ServoOnFlag = 1;
    View()->SendMessage(WM_COMMAND, ID_JOG_MODE);
    EXPECT_EQ(View()->JogWindow, nullptr);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "The status is Servo ON, JOG mode is invalid.");
    EXPECT_EQ(messages.Shown().back().caption, "JOG Mode (dn-05)");

    drive.SetServoOn(false);
    ServoOnFlag = 0;
    ASSERT_NE(OpenJog(), nullptr);
    Press(window->m_cw);
    Deliver();
    drive.RefuseAddress(0x0201);
    messages.Clear();
    window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
    window->m_cw.SendMessage(WM_KILLFOCUS, 0, 0);
    Deliver();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown().back().text.find("did not accept the jog stop"), std::string::npos);
}

TEST_F(JogModeWindow, CodeOneFillsTheSpeedFromTheDrive) {
    StartLinked();
    drive.SetRegisterSigned(0x0201, 250);
    ASSERT_NE(OpenJog(), nullptr);
    drive.SetRegisterSigned(0x0201, 750);
    View()->SendMessage(WM_JOG_COMMAND, 1, 0);
    EXPECT_EQ(ui::Text(*window, IDC_JM_SPEED), "750");
    EXPECT_EQ(window->m_speed, 750);
}

TEST_F(JogModeWindow, InertiaAndAutoGainCommandsOpenTheirWindowsOnce) {
    StartLinked();
    View()->SendMessage(WM_COMMAND, ID_INERTIA_ESTIMATION);
    CUn45JogDlg* inertia = View()->InertiaWindow;
    ASSERT_NE(inertia, nullptr);
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolInertia]);
    View()->SendMessage(WM_COMMAND, ID_INERTIA_ESTIMATION);
    EXPECT_EQ(View()->InertiaWindow, inertia) << "a second command only activates it";
    inertia->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->InertiaWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolInertia]);

    // The Note comes first: Stop opens nothing, Operate opens the window.
    std::vector<UINT> notes;
    int answer = IDCANCEL;
    otherModal = [&](CDialog& dialog) {
        notes.push_back(dialog.m_nIDHelp);
        dialog.EndDialog(answer);
    };
    View()->SendMessage(WM_COMMAND, ID_AUTO_GAIN_ADJUST);
    EXPECT_EQ(View()->AutoGainWindow, nullptr);
    answer = IDOK;
    View()->SendMessage(WM_COMMAND, ID_AUTO_GAIN_ADJUST);
    ASSERT_NE(View()->AutoGainWindow, nullptr);
    EXPECT_EQ(notes, (std::vector<UINT>{IDD_AG_NOTE, IDD_AG_NOTE}));
    // Its analysis button runs the program's own analysis window, modally.
    notes.clear();
    ui::Press(*View()->AutoGainWindow, IDC_AG_ANALYSIS);
    EXPECT_EQ(notes, (std::vector<UINT>{IDD_FRA}));
    View()->AutoGainWindow->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->AutoGainWindow, nullptr);

    drive.SetServoOn(true);
    messages.Clear();
    View()->SendMessage(WM_COMMAND, ID_AUTO_GAIN_ADJUST);
    EXPECT_EQ(View()->AutoGainWindow, nullptr);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "System Servo ON!\nPlease Servo Off again!");
    EXPECT_EQ(messages.Shown().back().caption, "Auto Gain Adjust Message");
}

TEST_F(JogModeWindow, FilterAndAdjustWindowsOpenOnceAndFollowTheLink) {
    StartLinked();
    View()->SendMessage(WM_COMMAND, ID_ONLINE_NOTCH);
    View()->SendMessage(WM_COMMAND, ID_ONLINE_LOW_FREQUENCY);
    View()->SendMessage(WM_COMMAND, ID_RIGID_ADJUST);
    View()->SendMessage(WM_COMMAND, ID_AUTO_OFFSET_ADJUST);
    CNotchDlg* notch = View()->NotchWindow;
    ASSERT_NE(notch, nullptr);
    ASSERT_NE(View()->LowFrequencyWindow, nullptr);
    ASSERT_NE(View()->RigidityWindow, nullptr);
    ASSERT_NE(View()->AutoOffsetWindow, nullptr);
    View()->SendMessage(WM_COMMAND, ID_ONLINE_NOTCH);
    EXPECT_EQ(View()->NotchWindow, notch);
    EXPECT_TRUE(ui::Enabled(*notch, IDC_NF_WRITE_ALL));

    View()->SendMessage(WM_COMMAND, ID_DISCONNECT);
    EXPECT_FALSE(ui::Enabled(*notch, IDC_NF_WRITE_ALL));
    EXPECT_FALSE(ui::Enabled(*notch, 6047));
    EXPECT_FALSE(ui::Enabled(*View()->LowFrequencyWindow, 6060));
    app->AutoConnect = {true, Entry(), 0};
    View()->SendMessage(WM_COMMAND, ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    EXPECT_TRUE(ui::Enabled(*notch, IDC_NF_WRITE_ALL)) << "the link is back";
    EXPECT_TRUE(ui::Enabled(*View()->LowFrequencyWindow, 6060));

    for (CWnd* window : std::vector<CWnd*>{notch, View()->LowFrequencyWindow, View()->RigidityWindow,
                                           View()->AutoOffsetWindow})
        window->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->NotchWindow, nullptr);
    EXPECT_EQ(View()->LowFrequencyWindow, nullptr);
    EXPECT_EQ(View()->RigidityWindow, nullptr);
    EXPECT_EQ(View()->AutoOffsetWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolNotch]);
}

TEST_F(JogModeWindow, EnterStaysAndEscapeClosesWithOneRelease) {
    StartLinked();
    drive.SetRegisterSigned(0x0201, 300);
    ASSERT_NE(OpenJog(), nullptr);
    window->ShowWindow(SW_SHOW);
    window->GetDlgItem(IDC_JM_SPEED)->SetFocus();
    SimulateKeyPress(VK_RETURN);
    Deliver();
    EXPECT_FALSE(life.expired()) << "Enter never reaches a default button";
    drive.ClearLog();
    SimulateKeyPress(VK_ESCAPE);
    Deliver();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(WritesTo(0x1801), 1);
}

} // namespace

namespace {

// A write of the servo-on the drive refuses: the user reads it, the button still offers the servo,
// and what the drive took before the refusal is taken back, so the drive holds what it held.
TEST_F(JogModeWindow, ARefusedServoOnWriteIsToldAndTakesBackWhatWentBefore) {
    struct Case {
        const char* refused;
        uint16_t address;
    };
    const Case cases[] = {{"0x1803 = 1", 0x1803}, {"the speed 0", 0x0201}, {"0x1801 = 1", 0x1801}};
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        drive.SetRegisterSigned(0x0201, 100);
        ASSERT_NE(OpenJog(), nullptr);
        window->ShowWindow(SW_SHOW);
        messages.Clear();
        drive.AddFault({.kind = SimFaultKind::Refuse,
                        .address = c.address,
                        .requestKind = SimRequestKind::MakerWrite,
                        .count = 1});
        ui::Press(*window, IDC_JM_SERVO);
        Deliver();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown().back().text,
                  "The drive did not accept the jog servo on.\nThe servo is off: press Enter SON again.");
        EXPECT_EQ(ui::Text(*window, IDC_JM_SERVO), "Enter SON");
        ui::Screenshot(*window, "jog-mode-servo-on-refused");
        EXPECT_EQ(drive.GetRegister(0x1803), 0);
        EXPECT_EQ(drive.GetRegister(0x1801), 0);
        EXPECT_EQ(drive.GetRegisterSigned(0x0201), 100);
        EXPECT_TRUE(View()->Stops.OwedMotions().empty());
        window->SendMessage(WM_COMMAND, IDCANCEL);
        Deliver();
        drive.ClearFaults();
    }
}

// The release's stop refused: the user is told, nothing that could turn the motor follows, and once
// the line answers again the window's end and the next Connect leave nothing armed.
TEST_F(JogModeWindow, ARefusedReleaseStopIsToldAndLeavesNothingArmedOnceTheLineIsBack) {
    StartLinked();
    HoldClockwise(100);
    ASSERT_GT(SpeedAfter(1'000'000), 80);
    messages.Clear();
    drive.AddFault({.kind = SimFaultKind::Refuse,
                    .address = 0x0201,
                    .requestKind = SimRequestKind::MakerWrite,
                    .count = 1});
    window->m_cw.SendMessage(WM_LBUTTONUP, 0, 0);
    Deliver();
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_NE(messages.Shown().front().text.find("did not accept the jog stop"), std::string::npos);
    ui::Press(*window, IDC_JM_SERVO);
    Deliver();
    window->SendMessage(WM_COMMAND, IDCANCEL);
    Deliver();
    // Owed on, the refused stop would write the speed 0 over the one put back at the program's end.
    EXPECT_TRUE(View()->Stops.OwedMotions().empty());
    Reconnect();
    Deliver();
    EXPECT_EQ(drive.GetRegister(0x1801), 0);
    EXPECT_EQ(drive.GetRegister(0x1803), 0);
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), 100);
    jog->Sync();
    EXPECT_LT(std::abs(SpeedAfter(1'000'000)), 20.0);
}

} // namespace
