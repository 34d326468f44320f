// The main window while an acquisition thread reads blocks on a slow line: no timer of the window
// waits for the port behind a block of seconds (the window would wait with it). The windows' own
// refreshes keep off the line until the thread has ended; the view's status and monitor windows go
// on following the drive, read away from the window between the blocks.
#include "ShellUiFixture.h"

#include "box/ui/BOXDlg.h"
#include "catalogue/ParamTexts.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "link/services/TransferPass.h"
#include "online/ui/OnLineParaEditDlg.h"
#include "paramedit/ParaCustomDlg.h"
#include "resources/ids/monitor.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/trace.h"
#include "shell/monitor/MonAnDlg.h"
#include "shell/monitor/MonDnDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestTime.h"
#include "trace/AcquisitionStore.h"
#include "trace/ThreadStop.h"
#include "trace/TraceRegisters.h"
#include "trace/ui/TraceGraphDlg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWireBaud = 9600;
// A block read of 64 records of nine words: the request and its 2496 characters at 10 bits each.
const auto kBlockTime = std::chrono::milliseconds((40 + 2496) * 10 * 1000 / kWireBaud);

// What the servo status poll and the online editor's refresh read first.
const std::vector<int> kStatusRegisters = {0x1702, 0x1703, 0x0F04, 0x0F08, 0x1101};

struct AcquisitionCase {
    const char* name;
    int traceMode; // -1: a box record
    friend void PrintTo(const AcquisitionCase& c, std::ostream* out) { *out << c.name; }
};

class AcquisitionFixture : public ShellUiFixture {
protected:
    void TearDown() override {
        ShellUiFixture::TearDown();
        ClearChannelDeques({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
        PendingSampleCount = 0;
    }

    // Starts the record the case names; the drive reports its memory ready at once.
    void StartRecord(const AcquisitionCase& c) {
        if (c.traceMode < 0) {
            drive.SetRegister(0x1523, 1); // the box recorder's record is complete
            View()->SendMessage(WM_COMMAND, ID_BOX_FUNCTION);
            CBOXDlg* viewer = View()->BoxWindow;
            ASSERT_NE(viewer, nullptr);
            viewer->OnStart();
            ASSERT_TRUE(FireTimerForTest(viewer, ThreadStartTimer));
            return;
        }
        TraceSettings& s = View()->TraceSetup;
        s.valid = 1;
        s.traceMode = c.traceMode;
        s.channelCountMode = 1;
        s.points = c.traceMode == TraceModeMonitor ? MonitorPointCount : 1024;
        s.sources = {1, 2, 3, 6, 0, 0, 0, 0};
        s.interval = 1;
        s.timeBase = 100;
        View()->SendMessage(WM_COMMAND, ID_WAVE_TRACE);
        CTraceGraphDlg* window = View()->TraceWindow;
        ASSERT_NE(window, nullptr);
        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        drive.SetRegister(0x1503, 1); // the trace memory holds a record (segment 0, lower half)
        ASSERT_TRUE(FireTimerForTest(window, TraceStartTimer));
    }

    void StopRecord(const AcquisitionCase& c) {
        if (c.traceMode < 0)
            View()->CloseBoxWindow();
        else
            View()->CloseTraceWindow();
    }

    // Index of the first block read in the log, once the thread has sent one (-1 when none came).
    long AwaitBlockRead() {
        const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(10000));
        while (Clock::now() < end) {
            const std::vector<std::string> log = Requests();
            for (size_t i = 0; i < log.size(); ++i)
                if (log[i].rfind("R9", 0) == 0)
                    return static_cast<long>(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    void AwaitLinkShownDown() {
        const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(10000));
        while (PaneText(3) != "Servo Offline" && Clock::now() < end) {
            DispatchPendingMessages(); // the link's notice comes from the thread
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    bool AwaitThreadsEnded() {
        const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(20000));
        while (AcquisitionThreadCount.load() > 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ReapEndedThreads();
        return AcquisitionThreadCount.load() == 0;
    }

    bool IsStatusRead(const std::string& request) const {
        for (int address : kStatusRegisters)
            if (request == Read1(address))
                return true;
        return false;
    }
};

class LineDuringAcquisition : public AcquisitionFixture,
                              public ::testing::WithParamInterface<AcquisitionCase> {};

TEST_P(LineDuringAcquisition, TheWindowsRefreshesKeepOffTheLineWhileTheThreadReadsBlocks) {
    drive.SetWireBaud(kWireBaud);
    StartLinked();
    HoldViewTimers();
    ASSERT_EQ(PortObject.GetBaudrate(), kWireBaud);
    View()->ToolWindowOpenFlags[ToolJog] = true; // the servo status poll reads while a jog window is open
    const OnlineCodes selection = std::exchange(OnlineSelection, OnlineCodes{"Cn025"});
    View()->SendMessage(WM_COMMAND, ID_EDIT_ONLINE_PARAMETER);
    COnLineParaEditDlg* online = View()->OnlineEditorWindow;
    OnlineSelection = selection;
    ASSERT_NE(online, nullptr);
    StartRecord(GetParam());
    const long firstBlock = AwaitBlockRead();
    ASSERT_GE(firstBlock, 0) << "the thread reads blocks";

    // The timers fire while the block is on the wire: they are handled at once and read nothing.
    const auto start = Clock::now();
    Tick(ServoStatusTimer);
    ASSERT_TRUE(FireTimerForTest(online, OnlineRefreshTimer));
    if (View()->BoxWindow) {
        ASSERT_TRUE(FireTimerForTest(View()->BoxWindow, RecordReadyTimer)); // the viewer's ready poll
    }
    EXPECT_TRUE(CommandEnabled(ID_DISCONNECT));
    const auto handled = Clock::now() - start;
    EXPECT_LT(handled, kBlockTime / 2) << "handled well inside one block time";

    StopRecord(GetParam());
    ASSERT_TRUE(AwaitThreadsEnded());
    // The window's stop path reads what it needs once the thread has gone: the block reads are what
    // must stay together.
    const std::vector<std::string> log = Requests();
    size_t lastBlock = static_cast<size_t>(firstBlock);
    for (size_t i = lastBlock; i < log.size(); ++i)
        if (log[i].rfind("R9", 0) == 0)
            lastBlock = i;
    for (size_t i = static_cast<size_t>(firstBlock); i <= lastBlock; ++i)
        EXPECT_FALSE(IsStatusRead(log[i])) << "a status read between the block reads: " << log[i];
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(ConnectedFlag.load(), 1);

    // The thread has ended: the next tick refreshes the status again.
    drive.ClearLog();
    Tick();
    EXPECT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), Read1(0x1702));
}

INSTANTIATE_TEST_SUITE_P(
    Records, LineDuringAcquisition,
    ::testing::Values(AcquisitionCase{"Single", TraceModeSingle}, AcquisitionCase{"Cycle", TraceModeCycle},
                      AcquisitionCase{"Monitor", TraceModeMonitor}, AcquisitionCase{"Box", -1}),
    [](const ::testing::TestParamInfo<AcquisitionCase>& info) { return std::string(info.param.name); });

// A record's first block takes the port just after a window's timer looked at the line and found
// it free: the timer's round finds the port held and an acquisition running.
class RecordStartingUnderARound {
public:
    RecordStartingUnderARound()
        : thread_([this] {
              PortObject.PortMutex.Lock(CSerial::kMutexWaitMs);
              held_ = true;
              const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(5000));
              while (!PortObject.PortMutex.HasWaiters() && Clock::now() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              const CAcquisitionHold acquisition;
              std::unique_lock lock(mutex_);
              released_.wait_for(lock, HoldTime(), [this] { return release_; });
              PortObject.PortMutex.Unlock();
          }) {}
    // The block's end: the port is free and the acquisition over.
    ~RecordStartingUnderARound() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        thread_.join();
    }

    bool AwaitBlock() const {
        const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(5000));
        while (!held_ && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return held_;
    }
    // Longer than a round waits for a block in a test: a round that waits for the port shows it.
    static std::chrono::milliseconds HoldTime() { return std::chrono::milliseconds(ScaledMs(4000)); }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<bool> held_{false};
    std::thread thread_; // last: it starts once the members it uses exist
};

struct WindowRoundCase {
    const char* name;
    bool onlineEditor; // else the status round
    friend void PrintTo(const WindowRoundCase& c, std::ostream* out) { *out << c.name; }
};

class WindowRoundAsARecordStarts : public AcquisitionFixture,
                                   public ::testing::WithParamInterface<WindowRoundCase> {
protected:
    void Open() {
        if (!GetParam().onlineEditor)
            return;
        const OnlineCodes selection = std::exchange(OnlineSelection, OnlineCodes{"Cn025"});
        View()->SendMessage(WM_COMMAND, ID_EDIT_ONLINE_PARAMETER);
        OnlineSelection = selection;
        ASSERT_NE(View()->OnlineEditorWindow, nullptr);
    }
    void Fire() {
        if (GetParam().onlineEditor)
            ASSERT_TRUE(FireTimerForTest(View()->OnlineEditorWindow, OnlineRefreshTimer));
        else
            Tick();
    }
};

// The round gives the line up at once and unfailed: no read goes out, no box, the link stays, and
// the window is back in its loop (a signal's end waits for nothing). After the record it reads again.
TEST_P(WindowRoundAsARecordStarts, GivesTheLineUpAtOnceAndReadsAgainAfterTheRecord) {
    drive.SetWireBaud(kWireBaud);
    StartLinked();
    HoldViewTimers();
    ASSERT_NO_FATAL_FAILURE(Open());
    drive.ClearLog();
    std::optional<RecordStartingUnderARound> record(std::in_place);
    ASSERT_TRUE(record->AwaitBlock());

    const auto start = Clock::now();
    Fire();
    const auto handled = Clock::now() - start;
    EXPECT_TRUE(Requests().empty()) << Requests().front();
    EXPECT_LT(handled, RecordStartingUnderARound::HoldTime() / 2) << "the round waited for the block";
    record.reset();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(ConnectedFlag.load(), 1);
    EXPECT_EQ(PaneText(3), "Servo Online");

    Fire();
    EXPECT_FALSE(Requests().empty()) << "the next round reads";
}

INSTANTIATE_TEST_SUITE_P(Rounds, WindowRoundAsARecordStarts,
                         ::testing::Values(WindowRoundCase{"Status", false},
                                           WindowRoundCase{"OnlineEditor", true}),
                         [](const ::testing::TestParamInfo<WindowRoundCase>& info) {
                             return std::string(info.param.name);
                         });

using RoundWithAPass = AcquisitionFixture;

// The diagnostics window's first round reads the terminal assignments as a transfer pass. When the
// drive refuses one, the pass's box waits for the user: the port is free meanwhile, so a stop the
// line owner's worker sends is not held behind the box.
TEST_F(RoundWithAPass, LeavesThePortFreeWhileItsBoxWaits) {
    StartLinked();
    HoldViewTimers();
    View()->SendMessage(WM_COMMAND, ID_DIAGNOSTICS_PARAMETERS);
    ASSERT_NE(View()->DiagnosticsDialog, nullptr);
    drive.AddFault({.kind = SimFaultKind::Refuse, .address = ParamCodeRegisterAddress("Hn601")});
    std::optional<bool> freeWhileShown;
    messages.whileShown = [&](const MessageRequest&) {
        if (freeWhileShown)
            return; // the lost-link box that follows is shown after the round
        freeWhileShown = std::async(std::launch::async, [] {
                             const bool taken =
                                 PortObject.PortMutex.Lock(static_cast<unsigned>(ScaledMs(1000)));
                             if (taken)
                                 PortObject.PortMutex.Unlock();
                             return taken;
                         }).get();
    };
    Tick();
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown()[0].text.rfind("Error:", 0), 0u) << "the pass tells its failure first";
    ASSERT_TRUE(freeWhileShown.has_value());
    EXPECT_TRUE(*freeWhileShown) << "the port stayed held behind the box";
    EXPECT_FALSE(PortObject.PortMutex.IsOwnedByCaller());
}

using StatusDuringMonitorRun = AcquisitionFixture;

// A Monitor run lasts as long as the user lets it: the status bar and the open monitor windows go on
// showing the drive's state, an alarm included, and the window answers at once on a slow line.
TEST_F(StatusDuringMonitorRun, StatusBarAndMonitorWindowsFollowTheDriveWhileTheWindowAnswers) {
    drive.SetWireBaud(kWireBaud);
    StartLinked();
    HoldViewTimers();
    drive.SetRegister(0x0F03, 0);
    View()->SendMessage(WM_COMMAND, ID_DIAGNOSTICS_PARAMETERS);
    CMonDnDlg* diagnostics = View()->DiagnosticsDialog;
    ASSERT_NE(diagnostics, nullptr);
    Tick(); // before the run: status, contact group and dn items
    ASSERT_EQ(diagnostics->States()[0], 0);
    ASSERT_NE(PaneText(6), "Message: Driver Overheat");
    StartRecord({"Monitor", TraceModeMonitor});
    ASSERT_GE(AwaitBlockRead(), 0);

    // The drive moves on, an input comes on and an alarm is raised while the blocks are read.
    drive.SetRegister32(0x066C, 123456);
    drive.SetRegister(0x0F03, 1);
    drive.SetAlarm(15);
    drive.ClearLog();
    const auto shown = [&] {
        return PaneText(5) == "Actual Position: 123456 unit/PLS" &&
               PaneText(6) == "Message: Driver Overheat" && diagnostics->States()[0] == 1;
    };
    // A window opened during the run is served as well: the alarm history comes.
    View()->PostMessage(WM_COMMAND, ID_ALARM_PARAMETERS);
    Clock::duration slowest{};
    const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(30000));
    while (!(shown() && View()->Readers.AlarmReadRequest == 0) && Clock::now() < end) {
        const bool alarmWindowBuilt = View()->AlarmDialog != nullptr;
        const auto start = Clock::now();
        Tick();
        DispatchPendingMessages();
        // Building the alarm window is work of the window's own thread, stretched by any load on the
        // machine; what must stay short is every handling that could wait for the line.
        if (alarmWindowBuilt || View()->AlarmDialog == nullptr)
            slowest = std::max(slowest, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(shown()) << PaneText(5) << " / " << PaneText(6);
    ASSERT_NE(View()->AlarmDialog, nullptr);
    EXPECT_EQ(View()->Readers.AlarmReadRequest, 0) << "the alarm history was read";
    EXPECT_LT(slowest, kBlockTime / 2) << "every tick and message handled well inside one block time";

    // All of it was read while the run went on: the thread's block reads and status polls (it waits
    // for the drive's next half) share the line with the status and dn reads.
    const auto threadAfter = [](const std::vector<std::string>& log, const std::string& request) {
        const auto at = std::find(log.begin(), log.end(), request);
        return at != log.end() && std::any_of(at, log.end(), [](const std::string& r) {
                   return r.rfind("R9", 0) == 0 || r == Read1(TraceStatusRegister);
               });
    };
    const auto readDuringTheRun = [&] {
        const std::vector<std::string> log = Requests();
        return threadAfter(log, Read1(0x1702)) && threadAfter(log, Read1(0x0F03)) &&
               std::count_if(log.begin(), log.end(),
                             [](const std::string& r) { return r.rfind("R9", 0) == 0; });
    };
    const auto runEnd = Clock::now() + std::chrono::milliseconds(ScaledMs(10000));
    while (!readDuringTheRun() && Clock::now() < runEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(readDuringTheRun());
    EXPECT_GT(AcquisitionThreadCount.load(), 0);
    EXPECT_TRUE(messages.Shown().empty());

    StopRecord({"Monitor", TraceModeMonitor});
    ASSERT_TRUE(AwaitThreadsEnded());
    EXPECT_EQ(ConnectedFlag.load(), 1);
}

// The custom address window keeps reading and the diagnostics window opens during the run: the
// rows and the contact labels follow the drive, read on the view's reader between the blocks.
TEST_F(StatusDuringMonitorRun, CustomAddressRowsAndContactLabelsFollowTheDrive) {
    drive.SetWireBaud(kWireBaud);
    StartLinked();
    HoldViewTimers();
    const uint16_t row = ParamCodeRegisterAddress("Cn005").value_or(0);
    drive.SetRegister(row, 11);
    View()->SendMessage(WM_COMMAND, ID_CUSTOM_PARAMETER);
    CParaCustomDlg* custom = View()->CustomWindow;
    ASSERT_NE(custom, nullptr);
    custom->ShowWindow(SW_SHOW);
    custom->m_list.SetRowValue(0, row);
    custom->m_list.SetItemText(0, 2, AddressCellText(row));
    custom->CheckDlgButton(IDC_PD_KEEP_READING, BST_CHECKED);
    ui::Press(*custom, IDC_PD_ADDRESS_READ);
    ASSERT_EQ(custom->m_keepReadingState, 1);
    ASSERT_EQ(custom->m_list.GetItemText(0, 3), "11");
    StartRecord({"Monitor", TraceModeMonitor});
    ASSERT_GE(AwaitBlockRead(), 0);

    drive.SetRegister(row, 22);
    drive.SetRegister(ParamCodeRegisterAddress("Hn601").value_or(0), 3); // S1
    drive.SetRegister(ParamCodeRegisterAddress("Hn619").value_or(0), 4); // R5
    View()->SendMessage(WM_COMMAND, ID_DIAGNOSTICS_PARAMETERS);
    CMonDnDlg* diagnostics = View()->DiagnosticsDialog;
    ASSERT_NE(diagnostics, nullptr);
    const auto shown = [&] {
        return custom->m_list.GetItemText(0, 3) == "22" &&
               diagnostics->GetDlgItemText(IDC_DIAG_INPUT_LABEL_FIRST) == "S1: " + DiFunctionName(2) &&
               diagnostics->GetDlgItemText(IDC_DIAG_OUTPUT_LABEL_FIRST + 4) == "R5: " + DoFunctionName(3);
    };
    const auto end = Clock::now() + std::chrono::milliseconds(ScaledMs(30000));
    while (!shown() && Clock::now() < end) {
        Tick();
        // The window's own tick keeps off the line the thread holds.
        ASSERT_TRUE(FireTimerForTest(custom, CParaCustomDlg::KeepReadingTimer));
        DispatchPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(shown()) << custom->m_list.GetItemText(0, 3) << " / "
                         << diagnostics->GetDlgItemText(IDC_DIAG_INPUT_LABEL_FIRST) << " / "
                         << diagnostics->GetDlgItemText(IDC_DIAG_OUTPUT_LABEL_FIRST + 4);
    EXPECT_GT(AcquisitionThreadCount.load(), 0) << "all of it during the run";
    EXPECT_TRUE(messages.Shown().empty());
    ui::Screenshot(*custom, "custom-address-during-run");
    ui::Screenshot(*diagnostics, "diagnostics-during-run");

    StopRecord({"Monitor", TraceModeMonitor});
    ASSERT_TRUE(AwaitThreadsEnded());
    EXPECT_EQ(ConnectedFlag.load(), 1);
}

struct LinkLostByTheThread : AcquisitionFixture {
    // A Monitor record whose drive stops answering in the middle: the thread's block read fails.
    void LoseTheLinkInARecord() {
        StartLinked();
        drive.AddFault(
            {.kind = SimFaultKind::Silent, .requestKind = SimRequestKind::MakerBlockRead, .skip = 1});
        StartRecord({"Monitor", TraceModeMonitor});
        AwaitLinkShownDown();
    }
};

TEST_F(LinkLostByTheThread, TheViewShowsTheLinkDownAndConnectBringsItBack) {
    LoseTheLinkInARecord();
    EXPECT_EQ(PaneText(3), "Servo Offline");
    EXPECT_FALSE(PortObject.IsOpen());
    EXPECT_TRUE(CommandEnabled(ID_CONNECT));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!\n\nDisconnect !!");
    ASSERT_TRUE(AwaitThreadsEnded());

    drive.ClearFaults();
    app->AutoConnect = {true, Entry(), 0};
    View()->SendMessage(WM_COMMAND, ID_CONNECT);
    EXPECT_EQ(ConnectedFlag.load(), 1);
    EXPECT_EQ(PaneText(3), "Servo Online");
    StopRecord({"Monitor", TraceModeMonitor});
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// The drive stays armed after the thread lost the link: STOP's writes go out on the line once the
// thread has left it, with no Connect.
TEST_F(LinkLostByTheThread, TheArmedDriveIsDisarmedOnTheLineWithoutConnect) {
    LoseTheLinkInARecord();
    ASSERT_EQ(PaneText(3), "Servo Offline");
    ASSERT_TRUE(AwaitThreadsEnded());
    drive.ClearFaults();
    Tick();
    DispatchPendingMessages();

    const std::vector<std::string> log = Requests();
    const auto lastBlock =
        std::find_if(log.rbegin(), log.rend(), [](const std::string& r) { return r.rfind("R9", 0) == 0; });
    ASSERT_NE(lastBlock, log.rend());
    const std::vector<std::string> after(lastBlock.base(), log.end());
    EXPECT_EQ(after, (std::vector<std::string>{Maker("W115050000"), Maker("W115030000")}))
        << "the stop writes, and nothing else, after the failed block read";
    EXPECT_EQ(drive.GetRegister(0x1505), 0);
    EXPECT_EQ(ConnectedFlag.load(), 0);
    ASSERT_EQ(messages.Shown().size(), 1u) << "the lost-link message alone: a disarm moves nothing";
    EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!\n\nDisconnect !!");

    // Sent once: Connect sends no stop ahead of its reads.
    drive.ClearLog();
    app->AutoConnect = {true, Entry(), 0};
    View()->SendMessage(WM_COMMAND, ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    EXPECT_NE(Requests().front(), Maker("W115050000"));
    StopRecord({"Monitor", TraceModeMonitor});
}

// A record cut short by a silent drive owes its disarm: kept at the loss, sent when the line answers
// again, and delivered only once its own stop write was answered: that write lost as the line comes
// back, the disarm stays kept and goes out whole on the next tick.
TEST_F(LinkLostByTheThread, ARecordsDisarmWhoseStopWriteIsLostAsTheLineComesBackIsSentAgain) {
    struct Case {
        AcquisitionCase record;
        const char* motion;
        std::vector<int> disarm; // its writes, each := 0, the stop write first
    };
    const Case cases[] = {
        {{"Single", TraceModeSingle}, "trace", {0x1505, 0x1503}},
        {{"Monitor", TraceModeMonitor}, "trace", {0x1505, 0x1503}},
        {{"box", -1}, "box record", {0x1525, 0x1505}},
    };
    const auto write0 = [](int address) { return Maker(Format("W1%04X0000", address)); };
    StartLinked();
    HoldViewTimers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.name);
        const int stop = c.disarm.front();
        drive.SetRegister(0x1525, 1); // the box recorder armed
        StartRecord(c.record);
        ASSERT_EQ(View()->Stops.OwedMotions(), std::vector<std::string>{c.motion});
        drive.Freeze(std::chrono::seconds(60));
        const auto until = Clock::now() + std::chrono::milliseconds(ScaledMs(20000));
        while ((ConnectedFlag.load() != 0 || PaneText(3) != "Servo Offline") && Clock::now() < until) {
            DispatchPendingMessages();
            Tick();
        }
        ASSERT_EQ(PaneText(3), "Servo Offline");
        ASSERT_TRUE(AwaitThreadsEnded());
        Tick();
        ASSERT_EQ(View()->Stops.KeptMotions(), std::vector<std::string>{c.motion});
        ASSERT_EQ(drive.GetRegister(stop), 1);

        drive.ClearLog();
        messages.Clear();
        drive.AddFault({.kind = SimFaultKind::Silent,
                        .address = static_cast<uint16_t>(stop),
                        .requestKind = SimRequestKind::MakerWrite,
                        .count = 1});
        drive.Thaw();
        AwaitStopsTaken();
        std::vector<std::string> disarm;
        for (int address : c.disarm)
            disarm.push_back(write0(address));
        std::vector<SimLogEntry> answered;
        for (const SimLogEntry& entry : drive.Log())
            if (!entry.frozen)
                answered.push_back(entry);
        ASSERT_FALSE(answered.empty());
        EXPECT_EQ(answered.front().request, write0(stop));
        EXPECT_TRUE(answered.front().reply.empty()) << "the first stop write after the thaw was lost";
        const std::vector<std::string> last = AnsweredRequests();
        ASSERT_GE(last.size(), disarm.size());
        EXPECT_EQ(std::vector<std::string>(last.end() - static_cast<long>(disarm.size()), last.end()), disarm)
            << "sent again, whole";
        EXPECT_EQ(drive.GetRegister(stop), 0);
        EXPECT_FALSE(View()->Stops.HasKept());
        EXPECT_TRUE(messages.Shown().empty()) << "a disarm moves nothing: nothing to tell";

        // Linked again, the window closed, for the next case.
        drive.ClearFaults();
        app->AutoConnect = {true, Entry(), 0};
        View()->SendMessage(WM_COMMAND, ID_CONNECT);
        ASSERT_EQ(ConnectedFlag.load(), 1);
        CloseParameterEditor();
        StopRecord(c.record);
        messages.Clear();
    }
}

} // namespace
