// Wave Trace in the running program: the command opens the trace window, a second command replaces
// a running window through its close path (the drive's trace stopped first), the online edit button
// follows the link, and the program's exit stops an acquiring window before the view goes.
#include "ShellUiFixture.h"

#include "controls/Beep.h"
#include "framework/core/Format.h"
#include "online/ui/OnLineParaEditDlg.h"
#include "resources/ids/trace.h"
#include "sim/SimMachine.h"
#include "trace/AcquisitionStore.h"
#include "trace/ThreadStop.h"
#include "trace/ui/TraceGraphDlg.h"

#include <chrono>
#include <thread>

namespace {

struct TraceCommand : ShellUiFixture {
    void TearDown() override {
        ShellUiFixture::TearDown();
        machine.reset();
        ClearChannelDeques({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
        PendingSampleCount = 0;
    }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
    static std::string Write1(int address, int value) {
        return Maker("W1" + Format("%04X", address) + Format("%04X", value & 0xFFFF));
    }
    // A Monitor set-up accepted once, then the window acquiring.
    CTraceGraphDlg* OpenAcquiringWindow() {
        TraceSettings& s = View()->TraceSetup;
        s.valid = 1;
        s.traceMode = TraceModeMonitor;
        s.channelCountMode = 1;
        s.points = MonitorPointCount;
        s.sources = {1, 2, 3, 6, 0, 0, 0, 0};
        s.interval = 1;
        s.timeBase = 100;
        Command(ID_WAVE_TRACE);
        CTraceGraphDlg* window = View()->TraceWindow;
        if (window == nullptr)
            return nullptr;
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TG_START, BN_CLICKED));
        FireTimerForTest(window, TraceStartTimer);
        FireTimerForTest(window, TraceMonitorTimer);
        return window;
    }
    std::unique_ptr<CSimMachine> machine;
};

TEST_F(TraceCommand, TheOnlineEditButtonOpensTheViewsOneEditor) {
    StartLinked();
    Command(ID_WAVE_TRACE);
    CTraceGraphDlg* window = View()->TraceWindow;
    ASSERT_NE(window, nullptr);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TG_ONLINE_EDIT, BN_CLICKED));
    COnLineParaEditDlg* kept = View()->OnlineEditorWindow;
    ASSERT_NE(kept, nullptr) << "the editor the menu command keeps";
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolOnline]);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TG_ONLINE_EDIT, BN_CLICKED));
    EXPECT_EQ(View()->OnlineEditorWindow, kept) << "a second press brings the same editor to the front";
    kept->SendMessage(WM_CLOSE);
    EXPECT_EQ(View()->OnlineEditorWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolOnline]);
}

TEST_F(TraceCommand, OpensTheWindowAndReplacesARunningOneThroughItsClosePath) {
    StartLinked();
    machine = std::make_unique<CSimMachine>(drive);
    machine->SetStepPerRequest(2000);
    ASSERT_TRUE(CommandEnabled(ID_WAVE_TRACE));
    CTraceGraphDlg* first = OpenAcquiringWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(first->HasThread());
    EXPECT_TRUE(View()->TraceWindowPresent);
    EXPECT_TRUE(View()->TraceAcquiring);
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolTrace]);
    const HWND firstHandle = first->GetSafeHwnd();

    drive.ClearLog();
    Command(ID_WAVE_TRACE);
    EXPECT_FALSE(IsWindow(firstHandle)) << "the running window went";
    CTraceGraphDlg* second = View()->TraceWindow;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetSafeHwnd(), firstHandle);
    EXPECT_FALSE(second->Running());
    EXPECT_FALSE(View()->TraceAcquiring);
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolTrace]);
    const auto log = Requests();
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(std::find(log.begin(), log.end(), Write1(0x1505, 0)), log.end()) << "the drive's trace stopped";
    EXPECT_NE(std::find(log.begin(), log.end(), Write1(0x1503, 0)), log.end());
    EXPECT_TRUE(ReapEndedThreads()) << "no thread of the first window is left";

    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(View()->TraceWindow, nullptr);
    EXPECT_FALSE(View()->TraceWindowPresent);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolTrace]);
}

// Open waits while the trace records, and so does a file dropped on the main window.
TEST_F(TraceCommand, AFileDroppedWhileTheTraceRecordsIsNotOpened) {
    StartLinked();
    const std::string file = tree.Path("home") + "/dropped.zpf";
    ASSERT_TRUE(app->ActiveDocument()->OnSaveDocument(file));
    CKeloServoDocument* before = app->ActiveDocument();
    machine = std::make_unique<CSimMachine>(drive);
    machine->SetStepPerRequest(2000);
    ASSERT_NE(OpenAcquiringWindow(), nullptr);
    ASSERT_FALSE(CommandEnabled(ID_FILE_OPEN));
    int beeps = 0;
    const auto previousBeep = SetControlBeepHook([&](unsigned) { ++beeps; });

    DropOnMainWindow({file});
    SetControlBeepHook(previousBeep);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(app->ActiveDocument(), before);
    EXPECT_EQ(Frame()->StoredPath(), "");
    EXPECT_TRUE(View()->TraceAcquiring);
}

TEST_F(TraceCommand, OnlineEditButtonFollowsTheLink) {
    StartLinked();
    Command(ID_WAVE_TRACE);
    CTraceGraphDlg* window = View()->TraceWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetDlgItem(IDC_TG_ONLINE_EDIT)->IsWindowEnabled());
    Command(ID_DISCONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 0);
    EXPECT_FALSE(window->GetDlgItem(IDC_TG_ONLINE_EDIT)->IsWindowEnabled());
    app->AutoConnect = {true, Entry(), 0};
    Command(ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    EXPECT_TRUE(window->GetDlgItem(IDC_TG_ONLINE_EDIT)->IsWindowEnabled());
}

TEST_F(TraceCommand, ProgramExitStopsAnAcquiringWindowFirst) {
    StartLinked();
    machine = std::make_unique<CSimMachine>(drive);
    machine->SetStepPerRequest(2000);
    CTraceGraphDlg* window = OpenAcquiringWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasThread());
    drive.ClearLog();
    StopApp(); // the view goes: its trace window and thread must go first
    const auto log = Requests();
    EXPECT_NE(std::find(log.begin(), log.end(), Write1(0x1505, 0)), log.end());
    EXPECT_TRUE(ReapEndedThreads());
}

// Closing an acquiring window on a drive gone silent: the close waits for the drive once (the first
// of its writes left unanswered gives the link up and nothing more goes out), the window is gone, the
// one loss has one message whether the close or the thread found it first, and the disarm the drive
// did not take goes out when the line answers again.
void CloseOnASilentLine(TraceCommand& t, bool threadFindsTheLossFirst) {
    auto& drive = t.drive;
    auto& messages = t.messages;
    t.StartLinked();
    t.HoldViewTimers();
    t.machine = std::make_unique<CSimMachine>(drive);
    t.machine->SetStepPerRequest(2000);
    CTraceGraphDlg* window = t.OpenAcquiringWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasThread());
    const HWND handle = window->GetSafeHwnd();
    ASSERT_EQ(drive.GetRegister(0x1505), 1);
    drive.Freeze(std::chrono::seconds(60));
    drive.ClearLog();
    messages.Clear();
    if (threadFindsTheLossFirst) {
        // Its block read goes unanswered; the view has not taken the news yet when the user closes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
        while (ConnectedFlag.load() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(ConnectedFlag.load(), 0);
        drive.ClearLog();
    }
    window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(t.View()->TraceWindow, nullptr);
    std::vector<std::string> sentByTheClose;
    for (const std::string& request : t.Requests())
        if (request.rfind("R9", 0) != 0 && request != t.Read1(0x1503)) // the thread's reads
            sentByTheClose.push_back(request);
    // Nothing but the disarm goes out: the close's own (one reply waited for at most), and the line
    // owner's rounds of the disarm the loss kept.
    for (const std::string& request : sentByTheClose)
        EXPECT_EQ(request, TraceCommand::Write1(0x1505, 0));
    EXPECT_TRUE(messages.Shown().empty()) << "the window shows no message of its own";

    // The view takes the loss and goes on ticking while the drive stays silent.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
    while (messages.Shown().empty() && std::chrono::steady_clock::now() < until)
        WaitForMessages(std::chrono::milliseconds(5));
    t.Tick();
    t.Tick();
    ASSERT_EQ(messages.Shown().size(), 1u) << "one message for one loss";
    EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!\n\nDisconnect !!");
    EXPECT_EQ(t.View()->Stops.KeptMotions(), std::vector<std::string>{"trace"});
    EXPECT_EQ(drive.GetRegister(0x1505), 1);

    drive.ClearLog();
    drive.Thaw();
    t.AwaitStopsTaken();
    ASSERT_FALSE(t.AnsweredRequests().empty());
    EXPECT_EQ(t.AnsweredRequests().front(), TraceCommand::Write1(0x1505, 0)) << "the disarm, first";
    EXPECT_EQ(drive.GetRegister(0x1505), 0);
    EXPECT_FALSE(t.View()->Stops.HasKept());
    EXPECT_EQ(messages.Shown().size(), 1u) << "a disarm moves nothing: nothing more to tell";
}

TEST_F(TraceCommand, ClosingOnASilentLineWaitsOnceShowsOneMessageAndTheDisarmGoesOutWhenTheLineAnswers) {
    CloseOnASilentLine(*this, false);
}

TEST_F(TraceCommand, ClosingAfterTheThreadFoundTheLineSilentSendsNothingAndShowsOneMessage) {
    CloseOnASilentLine(*this, true);
}

} // namespace
