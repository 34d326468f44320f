// Before any Qt-based header: the store has a member named like a Qt keyword macro.
#include "trace/AcquisitionThreads.h"

#include "box/ui/BoxRun.h"

#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"
#include "trace/TraceRegisters.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "resources/ids/trace.h"

#include <ctime>
#include <memory>

namespace {

constexpr const char* BoxStopMotion = "box record";

// The recorder's own disarm, then what the stop routine writes: what a run that read its record
// leaves behind, and what goes out should the link be dropped while a run is under way.
CStopKeeper::Writes BoxDisarm() {
    return RecorderDisarm({BoxEnableRegister, TraceRunRegister});
}

} // namespace

CBoxRun::CBoxRun(CBoxViewModel& model, IBoxViewLink& view, IBoxRunDisplay& display)
    : model_(model), view_(view), display_(display) {}

CBoxRun::~CBoxRun() {
    // The close path has stopped the thread; one left by another way out never outlives its run
    // while running: it goes to the kept threads (it reads only its own copy of the settings).
    if (ReadThread) {
        if (SignalStopUntilEnded(*ReadThread, StopEvent))
            delete ReadThread;
        else
            KeepUntilEnded(std::unique_ptr<CWinThread>(ReadThread), StopEvent, nullptr);
        ReadThread = nullptr;
        StopEvent.ResetEvent();
    }
}

void CBoxRun::KillReadTimers() {
    for (UINT_PTR id : {1120, 1130, 1140, 1150, 1160})
        display_.KillRunTimer(id);
}

bool CBoxRun::IsRecordReady() {
    return RecorderFlagSet(BoxCompleteRegister);
}

bool CBoxRun::IsRecordArmed() {
    return RecorderFlagSet(BoxEnableRegister);
}

bool CBoxRun::RecorderFlagSet(uint16_t address) {
    if (!ConnectedFlag || !view_.Document())
        return false;
    const std::optional<int> value = view_.Services().ReadDriveRegister(address);
    return value && *value != 0;
}

void CBoxRun::Start() {
    // The busy flag is put back on every way out, a link lost on the way included.
    CBusyHold busy(view_.Services());
    AcquisitionRunning = 1;
    display_.ShowRunning(true);
    view_.SetAlternateTraceRead(0);
    view_.SetBoxCapture(0);
    for (int i = 1; i <= 4; ++i)
        model_.SampleVectors[static_cast<size_t>(i)].assign(static_cast<size_t>(RecordPointCount), 0);
    ClearChannelDeques({0, 1, 2, 5, 6, 11, 12, 13, 14});
    model_.FirstSampleValue = {};
    // All of the copy: an earlier, longer record must not be read past this one's end.
    ClearTraceSampleBuffers(30001);
    model_.EmptyRecord();
    display_.ShowRecordEmptied();
    if (!ConnectedFlag) {
        // The link went since the window's check (found on another thread): the read ends as any
        // read ends, before a thread or a disarm owed.
        EndRead(0);
        return;
    }
    view_.Services().Stops.Owe(BoxStopMotion, BoxDisarm(), true);
    display_.SetRunTimer(ThreadStartTimer, 100);
}

void CBoxRun::Stop() {
    // STOP, whatever the link: a lost one has the view's one message, and the read ends as any.
    if (BeginStop())
        EndRead(AcquisitionStopBoundMs);
}

void CBoxRun::EndRead(DWORD waitMs) {
    CBusyHold busy(view_.Services());
    KillReadTimers();
    const bool stopped = StopBlackBoxThread(waitMs, true);
    AcquisitionRunning = 0;
    model_.KeepRecordCopy();
    display_.ShowReadEnded(stopped);
}

bool CBoxRun::BeginStop() {
    // The thread leaves between two blocks; the window keeps its message loop meanwhile and
    // finishes the stop when the thread has gone (BoxStopTimer).
    if (!pendingStop_.Begin(ReadThread, StopEvent))
        return true;
    for (UINT_PTR id : {ThreadStartTimer, RecordCollectTimer})
        display_.KillRunTimer(id);
    display_.EnableStart(false);
    display_.SetRunTimer(BoxStopTimer, 10);
    return false;
}

void CBoxRun::StopWaitTick() {
    if (!pendingStop_.Due(ReadThread, StopEvent))
        return;
    display_.KillRunTimer(BoxStopTimer);
    EndRead(0); // the thread waited for already: one still running now is kept
    // As before the stop began; the ready poll judges it again on its next tick.
    display_.EnableStart(true);
}

bool CBoxRun::StopBlackBoxThread(DWORD waitMs, bool takeRecord) {
    bool stopped = true;
    bool disarmLeft = false;
    if (ReadThread) {
        ReadThread->PostThreadMessage(WM_QUIT);
        if (SignalStopUntilEnded(*ReadThread, StopEvent, waitMs)) {
            disarmLeft = ReadThread->DisarmLeft;
            delete ReadThread;
        } else {
            // Never deleted while it runs: kept until it has ended.
            KeepUntilEnded(std::unique_ptr<CWinThread>(ReadThread), StopEvent, nullptr);
            stopped = false;
        }
        ReadThread = nullptr;
        StopEvent.ResetEvent();
    }
    // What the thread handed over before it left is the record, however the read ended.
    if (takeRecord && stopped)
        TakeRecord();
    // The disarm owed since START is settled only once the drive took it; one it did not answer
    // stays owed and goes out when the line answers again.
    CRegisterServices& services = view_.Services();
    if (SendDisarm(services, disarmLeft ? BoxDisarm() : RecorderDisarm({TraceRunRegister})) ==
        CStopKeeper::Sent::Taken)
        services.Stops.Settle(BoxStopMotion);
    for (UINT_PTR id : {1120, 1130, 1140})
        display_.KillRunTimer(id);
    // A thread that still runs hands over under the link mutex.
    CSyncObject& mutex = view_.LinkMutex();
    const bool locked = !stopped && mutex.Lock(1000);
    ClearChannelDeques({0, 1, 2, 5, 6});
    if (locked)
        mutex.Unlock();
    // A thread that has not left: the user is told, unless the link went (the view told of that).
    if (!stopped && ConnectedFlag != 0)
        ShowMessage(LoadResString(IDS_TG_STOP_UNCONFIRMED), LoadResString(IDS_TG_STOP_UNCONFIRMED_CAPTION),
                    MB_OK | MB_ICONWARNING);
    return stopped;
}

bool CBoxRun::OnTimer(UINT_PTR id) {
    if (id == BoxStopTimer) {
        StopWaitTick();
    } else if (id == ThreadStartTimer) {
        StartThread();
    } else if (id == RecordCollectTimer) {
        CollectRecord();
    } else if (id == RecordReadyTimer) {
        // No ready poll while a thread reads blocks (this viewer's own included): it would wait for
        // them; none once the program ends: its read ends at its next request, and nothing follows.
        if (!pendingStop_.Pending() && !ProgramEnding && (AcquisitionRunning || !view_.Services().LineBusy()))
            display_.EnableStart(AcquisitionRunning || IsRecordReady());
    } else {
        return false;
    }
    return true;
}

void CBoxRun::StartThread() {
    if (ReadThread) {
        // The finished thread of a run whose stop found no link: removed, and this run goes on.
        if (ReadThread->ExitCode() == STILL_ACTIVE)
            return;
        delete ReadThread;
        ReadThread = nullptr;
        StopEvent.ResetEvent();
    }
    ReapEndedThreads();
    BoxThreadSettings settings;
    settings.link = &view_.Services();
    settings.linkMutex = &view_.LinkMutex();
    settings.types = model_.ChannelSignal;
    for (size_t k = 0; k < 4; ++k)
        settings.reverse[k] = ChannelReverse[k] != 0;
    settings.recordPointCount = RecordPointCount;
    ReadThread = AfxBeginThread<CBOXThread>([&](CBOXThread& thread) { thread.Settings = settings; });
    display_.Repaint();
    display_.KillRunTimer(ThreadStartTimer);
    display_.SetRunTimer(RecordCollectTimer, 100);
}

void CBoxRun::CollectRecord() {
    if (!ReadThread || ReadThread->ExitCode() == STILL_ACTIVE)
        return;
    TakeRecord();
    display_.KillRunTimer(RecordCollectTimer);
    if (AcquisitionRunning)
        EndRunAfterThread();
    if (CaptureActive)
        ToggleCapture();
    display_.Repaint();
}

void CBoxRun::TakeRecord() {
    if (model_.TakeQueuedRecord())
        CaptureTimeText = CaptureClockText(std::time(nullptr));
}

void CBoxRun::ToggleCapture() {
    if (!CheckConnected())
        return;
    CBusyHold busy(view_.Services());
    CaptureActive = CaptureActive ? 0 : 1;
    if (CaptureActive) {
        for (int i = 1; i <= 4; ++i)
            model_.SampleVectors[static_cast<size_t>(i)].assign(static_cast<size_t>(RecordPointCount), 0);
        ClearChannelDeques({0, 1, 2, 5, 6});
        // Buffers 0..3 hold channels 1..4 (not 1..4 of the eight).
        ClearTraceSampleBuffers(RecordPointCount);
        view_.SetBoxCapture(1);
        view_.SetAlternateTraceRead(1);
        display_.Repaint();
        display_.SetRunTimer(ThreadStartTimer, 100);
    } else {
        display_.ShowCaptureEnded();
        KillReadTimers();
        StopBlackBoxThread();
        view_.SetBoxCapture(0);
        view_.SetAlternateTraceRead(0);
    }
}

void CBoxRun::Close() {
    if (pendingStop_.Pending()) {
        // The asked thread ends within one block: the close waits for it (bounded) as always.
        display_.KillRunTimer(BoxStopTimer);
        pendingStop_.Cancel();
    }
    if (AcquisitionRunning)
        EndRead(AcquisitionStopBoundMs);
    else if (ReadThread)
        StopBlackBoxThread();
    KillReadTimers();
}
