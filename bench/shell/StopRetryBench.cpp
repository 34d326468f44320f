// How long the window is held while a stop that did not reach the drive is sent again: the program
// linked to the simulated drive (in this process, over a pseudo-terminal) owes the stop of a stroke
// jog run (its run command and the two run registers it puts back), then the line goes dead and the
// supervision drops the link. From then on the real timers run under the Qt event loop for a few
// seconds while a probe timer of 5 ms notes the longest gap between two of its runs: the longest time
// the window answered nothing (hold_ms, goal at most 300 ms). Two lines: one where the drive answers
// nothing at all (silent), and one where it froze (frozen). The loss itself (loss_hold_ms: what finds
// it, the lost-link message and the first stop) is counted apart, found either by the tick's monitor
// cycle or by the link re-check (the tick on which a re-check is due).
#include "catalogue/DocumentGlobals.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/Paths.h"
#include "framework/ui/App.h"
#include "framework/ui/Dialog.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/handoff/HandoffFile.h"
#include "link/services/RegisterServices.h"
#include "paramedit/ParaEditDlg.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/KeloServoApp.h"
#include "shell/ui/KeloServoView.h"
#include "shell/ui/ShellLinkState.h"
#include "sim/SimDrive.h"
#include "sim/SimPtyServer.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/ProgramShutdown.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kHoldGoalMs = 300;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the thread's events for the given wall time; the longest gap between two runs of a 5 ms
// probe timer, in milliseconds.
double LongestHoldWhileRunning(std::chrono::milliseconds time) {
    bool done = false;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&done] { done = true; });
    Clock::time_point last = Clock::now();
    double longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, Ms(now - last));
        last = now;
    });
    probe.start(5);
    end.start(time);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (!done)
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::max(longest, Ms(Clock::now() - last));
}

enum class DeadLine { Silent, Frozen };
enum class FoundBy { MonitorCycle, Recheck };

class LinkedProgram {
public:
    bool Start(std::string* error) {
        if (!home_.Ok()) {
            *error = "no temporary folder";
            return false;
        }
        std::filesystem::create_directory(home_.Path("program"));
        SetProgramFolderForTesting(home_.Path("program"));
        ConnectedFlag = 0;
        ServoOnFlag = 0;
        ModbusMode = 0;
        DriveIdentifiedFlag = 0;
        previousHook_ = CDialog::SetModalHookForTest([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
        if (!server_.Start({.name = "ttyBenchStops", .description = "KeloServo simulated drive (USB)"},
                           error))
            return false;
        if (!WriteHandoffLines({"1", "1", "ttyBenchStops : KeloServo simulated drive (USB)", "0"})) {
            *error = "cannot write the hand-off file";
            return false;
        }
        EnsureQtApplication();
        app_ = std::make_unique<CKeloServoApp>();
        if (!app_->InitInstance() || ConnectedFlag == 0) {
            *error = "the program did not connect to the drive";
            return false;
        }
        if (CParaEditDlg* editor = View()->EditorWindow)
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        return true;
    }
    ~LinkedProgram() {
        if (app_)
            EndProgramInstance(*app_);
        app_.reset();
        CDialog::SetModalHookForTest(previousHook_);
        PortObject.Close();
        ConnectedFlag = 0;
        server_.Stop();
        SetProgramFolderForTesting("");
    }
    CKeloServoView* View() const { return app_->ActiveView(); }
    CSimDrive drive{4};
    ScriptedMessages messages;

private:
    PrivateHome home_{"kelo-bench-stops"};
    CSimPtyServer server_{drive};
    std::unique_ptr<CKeloServoApp> app_;
    CDialog::ModalHook previousHook_;
};

void BM_StopRetriesOnADeadLine(benchmark::State& state) {
    const DeadLine line = static_cast<DeadLine>(state.range(0));
    const FoundBy foundBy = static_cast<FoundBy>(state.range(1));
    const auto window = std::chrono::milliseconds(state.range(2));
    double hold = 0;
    double lossHold = 0;
    double stillKept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LinkedProgram program;
        std::string error;
        if (!program.Start(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        program.View()->Stops.Owe("stroke jog", [](CRegisterServices& services) {
            const bool stopped = services.WriteDriveRegister(0x170E, 0) != 0;
            const bool a = services.WriteDriveRegister(0x1704, 5) != 0;
            const bool b = services.WriteDriveRegister(0x1705, 7) != 0;
            return stopped && a && b;
        });
        // The next tick re-checks the link (and runs no monitor cycle beside it).
        if (foundBy == FoundBy::Recheck)
            program.View()->RecheckCounter = RecheckTickCount;
        if (line == DeadLine::Silent)
            program.drive.AddFault({.kind = SimFaultKind::Silent});
        else
            program.drive.Freeze(std::chrono::seconds(120));
        state.ResumeTiming();

        // The loss: until the supervision has dropped the link.
        const Clock::time_point lossStart = Clock::now();
        double loss = 0;
        while (ConnectedFlag != 0 && Clock::now() - lossStart < std::chrono::seconds(10))
            loss = std::max(loss, LongestHoldWhileRunning(std::chrono::milliseconds(100)));
        lossHold = std::max(lossHold, loss);
        // The retries.
        hold = std::max(hold, LongestHoldWhileRunning(window));

        state.PauseTiming();
        stillKept += program.View()->Stops.HasKept() ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["hold_ms"] = hold;
    state.counters["goal_ms_max"] = kHoldGoalMs;
    state.counters["loss_hold_ms"] = lossHold;
    state.counters["stop_still_kept"] = stillKept / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StopRetriesOnADeadLine)
    ->ArgNames({"frozen", "recheck", "window_ms"})
    ->Args({static_cast<int>(DeadLine::Silent), static_cast<int>(FoundBy::MonitorCycle), 6000})
    ->Args({static_cast<int>(DeadLine::Frozen), static_cast<int>(FoundBy::MonitorCycle), 6000})
    ->Args({static_cast<int>(DeadLine::Silent), static_cast<int>(FoundBy::Recheck), 6000})
    ->Args({static_cast<int>(DeadLine::Frozen), static_cast<int>(FoundBy::Recheck), 6000})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
