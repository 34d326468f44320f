#include "trace/ui/TraceRun.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/Paths.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "resources/ids/trace.h"
#include "trace/AcquisitionStore.h"
#include "trace/GraphServices.h"
#include "trace/TraceArming.h"
#include "trace/TraceRegisters.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

constexpr const char* TraceStopMotion = "trace";

// The drive's trace stopped and its record status cleared; the stop write first.
CStopKeeper::Writes TraceDisarm() {
    return RecorderDisarm({TraceRunRegister, TraceStatusRegister});
}

} // namespace

int DriveSoftwareVersionOf(const CKeloServoDoc* doc) {
    return doc ? doc->m_DriveSoftwareVersion : 55;
}

TraceRun::~TraceRun() {
    keepAwake_->End(); // a thread kept after the window asks no more
    // The close path has stopped the thread; a window destroyed some other way still never leaves
    // a running thread behind with its members.
    if (thread_ && !SignalStopUntilEnded(*thread_, StopEvent))
        KeepUntilEnded(std::move(thread_), StopEvent, autosave_);
    thread_.reset();
}

void TraceRun::KillRunTimers() {
    for (UINT_PTR id :
         {TraceStartTimer, TraceMonitorTimer, TraceSingleTimer, TraceCycleTimer, TraceCycleRepeatTimer})
        window_.KillTimer(id);
}

void TraceRun::CancelPendingStop() {
    if (!pendingStop_.Pending())
        return;
    // The asked thread ends within one block: the close waits for it (bounded) as always.
    window_.KillTimer(TraceStopTimer);
    pendingStop_.Cancel();
}

void TraceRun::ToggleRedisplay() {
    redisplay_ = !redisplay_;
    if (!redisplay_) {
        shows_.ScaleRecord();
        KillRunTimers();
        StopAcquisition();
        return;
    }
    for (DisplayRing& ring : display_)
        ring.Assign(TracePointCount);
    shown_.recordRows = 0; // the rings hold zeros until the drive's record comes
    {
        CSingleLock lock(&view_.LinkLock(), true);
        ClearChannelDeques({0, 1, 2, 5, 6});
    }
    ClearTraceSampleBuffers(TracePointCount);
    PendingSampleCount = 0;
    shows_.ShowRecord();
    window_.SetTimer(TraceStartTimer, 100);
    shows_.SaveSettings();
}

void TraceRun::SetRunning(bool running) {
    running_ = running ? 1 : 0;
    view_.TraceAcquiringChanged(running);
}

void TraceRun::EndRunAfterThread() {
    // On a lost link the view tells the user once: the end has no box of its own.
    EndRun(RunEnd::Stopped);
}

void TraceRun::Prepare() {
    ChecksumErrorCount = 0;
    redisplay_ = false;
    shown_.recordRows = 0; // nothing the drive sent yet
    for (DisplayRing& ring : display_)
        ring.Assign(TracePointCount);
    indexDisplay_.Assign(TracePointCount);
    ClearChannelDeques({0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    preValue_.fill(0);
    ClearTraceSampleBuffers(TracePointCount);
    PendingSampleCount = 0;
    // The clock time belongs to the record an earlier run took: a new run shows none until it has one.
    captureTime_.clear();
}

void TraceRun::Arm(CInternalCode& link) {
    if (ConnectedFlag == 0)
        return;

    TraceArmingSettings arming;
    arming.traceMode = TraceMode;
    arming.eightChannels = plot_.channelCountMode == 1;
    arming.sources = plot_.sources;
    arming.interval = plot_.interval;
    arming.triggerSource = shown_.triggerSource;
    arming.triggerLevel = shown_.triggerLevel;
    arming.triggerEdge = shown_.triggerEdge;
    arming.triggerPosition = shown_.triggerPosition;
    wideHighCodes_ = ArmingHighCodes(arming);
    // Should the link be dropped while the drive is armed, STOP's writes go out without this window.
    view_.Services().Stops.Owe(TraceStopMotion, TraceDisarm(), true);
    const ArmingOutcome outcome = RunArmingRequests(link, BuildArmingRequests(arming));
    switch (outcome.failure) {
    case ArmingFailure::None:
        // A long unattended recording is not cut by the machine going to sleep.
        keepAwake_->Begin();
        window_.SetTimer(TraceStartTimer, 100);
        shows_.SaveSettings();
        return;
    case ArmingFailure::Setup:
        // Nothing was armed yet. A lost link has the view's one message.
        if (ConnectedFlag != 0)
            ShowMessage(ArmingFailureText(outcome));
        SetRunning(false);
        shows_.ShowRunState();
        return;
    case ArmingFailure::ChannelSetup:
    case ArmingFailure::StartCommand:
        // The drive may be half armed: the window stays running so the next press stops it.
        if (outcome.failure == ArmingFailure::ChannelSetup && !outcome.portRefusal)
            std::this_thread::sleep_for(std::chrono::milliseconds(ArmingMessagePauseMs));
        ShowMessage(ArmingFailureText(outcome));
        return;
    case ArmingFailure::Range:
    case ArmingFailure::TriggerRange:
        ShowMessage(ArmingFailureText(outcome));
        SetRunning(false);
        shows_.ShowRunState();
        return;
    }
}

bool TraceRun::BeginStop() {
    // The thread leaves between two blocks; the window keeps its message loop meanwhile and
    // finishes the stop when the thread has gone (TraceStopTimer).
    if (!pendingStop_.Begin(thread_.get(), StopEvent))
        return true;
    KillRunTimers();
    shows_.ShowStopPending(true);
    window_.SetTimer(TraceStopTimer, 10);
    return false;
}

void TraceRun::StopWaitTick() {
    if (!pendingStop_.Due(thread_.get(), StopEvent))
        return;
    window_.KillTimer(TraceStopTimer);
    shows_.ShowStopPending(false);
    EndRun(RunEnd::Stopped, 0); // waited already: a thread still running now is kept
}

void TraceRun::EndRun(RunEnd how, DWORD waitMs) {
    CBusyHold busy(view_.Services());
    KillRunTimers();
    CRegisterServices& services = view_.Services();
    bool stopped = true;
    CStopKeeper::Sent disarm = CStopKeeper::Sent::Taken;
    if (how == RunEnd::WholeRecord) {
        // The thread read the whole record, then the parameters, and disarmed the drive: the run ends
        // without another exchange on this thread.
        shown_.snapshot = thread_ && thread_->Snapshot ? *thread_->Snapshot : ParameterSnapshot{};
        DeleteEndedThread();
        {
            CSingleLock lock(&view_.LinkLock(), true);
            ClearChannelDeques({0, 1, 2, 5, 6});
        }
        services.Stops.Settle(TraceStopMotion);
    } else {
        stopped = StopAcquisition(waitMs);
        // Only once the thread has left the line: the snapshot shares the link with it. On a lost link
        // nothing is read, and the snapshot of an earlier run is not this one's. At the program's end
        // nobody will look at it: dozens of reads would only hold the end.
        if (stopped && !ProgramEnding)
            ReadParameterSnapshot();
        // The disarm owed since START is settled only once the drive took it; one it did not answer
        // (or a lost link never sent) stays owed and goes out when the line answers again.
        disarm = SendDisarm(services, TraceDisarm());
        if (disarm == CStopKeeper::Sent::Taken)
            services.Stops.Settle(TraceStopMotion);
        if (TraceMode == TraceModeMonitor)
            ShowQueuedMonitorSamples();
    }
    keepAwake_->End();
    SetRunning(false);
    shows_.RunEnded(stopped);
    // A disarm the drive answered and refused stays owed; the user learns the drive may still record.
    // Windows ended for the program's end leave it to whoever ended them.
    if (disarm == CStopKeeper::Sent::Refused && !services.Stops.WindowsMustGo())
        ShowMessage(LoadResString(IDS_TG_DISARM_REFUSED), LoadResString(IDS_TG_STOP_UNCONFIRMED_CAPTION),
                    MB_OK | MB_ICONWARNING);
}

bool TraceRun::StopAcquisition(DWORD waitMs) {
    bool stopped = true;
    if (thread_) {
        if (SignalStopUntilEnded(*thread_, StopEvent, waitMs)) {
            thread_.reset();
        } else {
            // Never deleted while it runs: kept, with the flag it reads, until it has ended.
            KeepUntilEnded(std::move(thread_), StopEvent, autosave_);
            stopped = false;
        }
        StopEvent.ResetEvent();
    }
    UnlessSilent([&] { return view_.Services().WriteDriveRegister(TraceRunRegister, 0); });
    for (UINT_PTR id : {TraceStartTimer, TraceMonitorTimer, TraceSingleTimer})
        window_.KillTimer(id);
    if (stopped) {
        // Every channel's queue holds Monitor samples up to the same row: shown all before any queue
        // is emptied, the channels end aligned.
        if (TraceMode == TraceModeMonitor)
            ShowQueuedMonitorSamples();
        CSingleLock lock(&view_.LinkLock(), true);
        ClearChannelDeques({0, 1, 2, 5, 6});
    }
    return stopped;
}

bool TraceRun::ThreadEnded() const {
    return thread_ && !thread_->IsRunning();
}

void TraceRun::DeleteEndedThread() {
    thread_.reset();
}

void TraceRun::StartThread() {
    TraceThreadSettings settings;
    settings.link = &view_.Services();
    settings.linkMutex = &view_.LinkLock();
    settings.traceMode = TraceMode;
    settings.eightChannels = plot_.channelCountMode == 1;
    settings.sources = plot_.sources;
    for (size_t ch = 0; ch < 8; ++ch)
        settings.reverse[ch] = ChannelReverse[ch] != 0;
    settings.pointCount = TracePointCount;
    settings.interval = plot_.interval;
    settings.reRead = redisplay_;
    settings.autosave = autosave_.get();
    const CKeloServoDoc* doc = view_.Document();
    settings.statusValueD4 = DriveSoftwareVersionOf(doc);
    // The drive id word read at connect: a drive with one hands Monitor samples over in segments
    // whatever its software version.
    settings.driveIdWord = doc ? doc->Context().driveIdWord : 0;
    settings.seriesCode = SeriesCode;
    CRegisterServices& services = view_.Services();
    settings.snapshotReader = [&services](std::string_view code) {
        return services.ReadDriveParameter(code);
    };
    settings.raisePriority = [] { RaiseCurrentThreadPriority(); };
    settings.stayAwake = [awake = keepAwake_] { awake->Request(); };
    StopEvent.ResetEvent();
    thread_.reset(AfxBeginThread<CMyThread>([&](CMyThread& t) { t.Settings = settings; }));
}

bool TraceRun::OnTimer(UINT_PTR id) {
    if (id == TraceStopTimer) {
        StopWaitTick();
        return true;
    }
    if (id < TraceStartTimer || id > TraceCycleRepeatTimer || id % 10 != 0)
        return false;
    switch (id) {
    case TraceStartTimer:
        // A thread of an earlier run is let finish and removed first; this run reads with its own.
        if (thread_) {
            if (thread_->IsRunning())
                return true;
            DeleteEndedThread();
        }
        StartThread();
        shows_.ShowRecord();
        window_.KillTimer(TraceStartTimer);
        if (TraceMode == TraceModeMonitor)
            window_.SetTimer(TraceMonitorTimer, 50);
        else if (TraceMode == TraceModeSingle)
            window_.SetTimer(TraceSingleTimer, 100);
        else
            window_.SetTimer(TraceCycleTimer, 100);
        return true;
    case TraceMonitorTimer:
        MonitorTick();
        return true;
    case TraceSingleTimer:
        SingleTick();
        return true;
    case TraceCycleTimer:
        CycleTick(false);
        return true;
    case TraceCycleRepeatTimer:
        CycleTick(true);
        return true;
    default:
        return true;
    }
}

bool TraceRun::EndedWithThread() {
    if (!ThreadEnded())
        return false;
    StopAcquisition();
    DeleteEndedThread();
    // Before the first buffer as after it: a run whose thread has gone is over.
    if (running_ != 0)
        EndRunAfterThread();
    return true;
}

void TraceRun::MonitorTick() {
    if (EndedWithThread())
        return;
    keepAwake_->Request();
    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    int n = 0;
    {
        CSingleLock lock(&view_.LinkLock(), true);
        n = PendingSampleCount.load();
        for (int k = 0; k < n; ++k) {
            for (int ch = 0; ch < channels; ++ch) {
                auto& queue = ChannelDeques[static_cast<size_t>(ChannelSlots[static_cast<size_t>(ch)])];
                if (queue.size() < 2)
                    continue; // the newest value waits for the next one
                preValue_[static_cast<size_t>(ch)] = display_[static_cast<size_t>(ch)].Front();
                display_[static_cast<size_t>(ch)].Roll(queue.front());
                queue.pop_front();
            }
            auto& indexQueue = ChannelDeques[SampleIndexSlot];
            if (indexQueue.size() >= 2) {
                indexDisplay_.Roll(indexQueue.front());
                indexQueue.pop_front();
            }
        }
        PendingSampleCount -= n;
    }
    if (autosave_->load()) {
        bool due = false;
        {
            CSingleLock lock(&view_.LinkLock(), true);
            due = static_cast<int>(ChannelDeques[static_cast<size_t>(MirrorSlot(0))].size()) > plot_.points;
        }
        if (due)
            shows_.AutosaveDue();
    }
    // Samples arrive a segment at a time: a tick that moved none leaves the picture as it is.
    if (n > 0)
        shows_.ShowRolledSamples();
}

// At STOP the thread has ended: every sample still queued is shown, the newest included (the timer
// keeps the newest back while the run goes on), and the front the run never reached is noted.
void TraceRun::ShowQueuedMonitorSamples() {
    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    CSingleLock lock(&view_.LinkLock(), true);
    for (int ch = 0; ch < channels; ++ch) {
        auto& queue = ChannelDeques[static_cast<size_t>(ChannelSlots[static_cast<size_t>(ch)])];
        for (int32_t value : queue) {
            preValue_[static_cast<size_t>(ch)] = display_[static_cast<size_t>(ch)].Front();
            display_[static_cast<size_t>(ch)].Roll(value);
        }
        queue.clear();
    }
    auto& indexQueue = ChannelDeques[SampleIndexSlot];
    for (int32_t value : indexQueue)
        indexDisplay_.Roll(value);
    indexQueue.clear();
    PendingSampleCount = 0;
    // The run reached as far back as the channels with a source all hold samples.
    int rolled = display_[0].Rolled();
    bool sourced = false;
    for (int ch = 0; ch < channels; ++ch)
        if (plot_.sources[static_cast<size_t>(ch)] != 0) {
            const int own = display_[static_cast<size_t>(ch)].Rolled();
            rolled = sourced ? std::min(rolled, own) : own;
            sourced = true;
        }
    shown_.monitorUnfilled = std::max(0, display_[0].Size() - rolled);
    shows_.ShowQueuedSamples();
}

void TraceRun::SingleTick() {
    if (!thread_ || thread_->IsRunning())
        return;
    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    // Sample n of the drive's record stands at row n (its own time); a read cut short leaves the
    // rows it never reached after the ones it read.
    const int rows = std::min(static_cast<int>(ChannelDeques[static_cast<size_t>(ChannelSlots[0])].size()),
                              TracePointCount);
    for (int ch = 0; ch < channels; ++ch) {
        const size_t c = static_cast<size_t>(ch);
        auto& queue = ChannelDeques[static_cast<size_t>(ChannelSlots[c])];
        display_[c].Assign(TracePointCount);
        // A queue can be empty (nothing was recorded): then the channel starts from 0.
        preValue_[c] = ch < 2 || queue.empty() ? display_[c].Front() : queue.front();
        int row = 0;
        for (auto value = queue.begin(); value != queue.end() && row < rows; ++value, ++row)
            display_[c].Roll(*value);
        for (; row < TracePointCount; ++row)
            display_[c].Roll(0);
        queue.clear();
    }
    shown_.recordRows = rows < TracePointCount ? rows : -1;
    if (running_ != 0 && thread_->RecordEnded && ConnectedFlag != 0)
        EndRun(RunEnd::WholeRecord);
    else if (running_ != 0)
        EndRunAfterThread();
    else
        DeleteEndedThread();
    if (redisplay_)
        shows_.EndRedisplay(); // the record is shown
    window_.KillTimer(TraceSingleTimer);
    shows_.ShowRecord();
}

void TraceRun::CycleTick(bool repeat) {
    if (!thread_)
        return;
    if (EndedWithThread())
        return;
    const bool eight = plot_.channelCountMode == 1;
    const int channels = eight ? 8 : 4;
    const int needed = eight ? 1024 : 2048;
    CSingleLock lock(&view_.LinkLock(), true);
    const int pending = PendingSampleCount.load();
    const auto& first = ChannelDeques[static_cast<size_t>(ChannelSlots[0])];
    const bool complete =
        repeat ? pending >= needed && static_cast<int>(first.size()) >= needed : pending > needed - 1;
    if (complete) {
        captureTime_ = CaptureClockText(std::time(nullptr));
        for (DisplayRing& ring : display_)
            ring.Assign(TracePointCount);
        for (int k = 0; k < needed; ++k) {
            for (int ch = 0; ch < channels; ++ch) {
                auto& queue = ChannelDeques[static_cast<size_t>(ChannelSlots[static_cast<size_t>(ch)])];
                if (queue.empty())
                    continue;
                display_[static_cast<size_t>(ch)].Roll(queue.front());
                queue.pop_front();
            }
            auto& indexQueue = ChannelDeques[SampleIndexSlot];
            if (!indexQueue.empty()) {
                indexDisplay_.Roll(indexQueue.front());
                indexQueue.pop_front();
            }
        }
        plot_.points = std::max(plot_.points, needed);
        shown_.recordRows = -1;
        shows_.ScaleRecord();
        PendingSampleCount -= pending;
        if (!repeat) {
            window_.KillTimer(TraceCycleTimer);
            if (!redisplay_)
                window_.SetTimer(TraceCycleRepeatTimer, 100);
        }
        ChannelDeques[SampleIndexSlot].clear();
        shows_.ShowRecord();
    }
    for (int slot : ChannelSlots)
        ChannelDeques[static_cast<size_t>(slot)].clear();
    if (complete && !repeat && redisplay_) {
        lock.Unlock();
        shows_.EndRedisplay(); // the record is shown
    }
}

bool TraceRun::ReadParameterSnapshot() {
    CRegisterServices& services = view_.Services();
    CBusyHold busy(services);
    const auto read = ReadSnapshotParameters([&services](std::string_view code) {
        return UnlessSilent([&] { return services.ReadDriveParameter(code); });
    });
    // A snapshot half from this trace and half from an earlier one would mislead: all or nothing.
    shown_.snapshot = read ? *read : ParameterSnapshot{};
    return read.has_value();
}
