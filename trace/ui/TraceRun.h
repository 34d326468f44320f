#pragma once
// A run of the trace window: START arms the drive, the start timer launches the sampling thread, the
// Single, Cycle and Monitor timers move its samples into the display rings, and every run ends
// through EndRun. The run owns the thread and the window's timers' work; it tells its window what to
// show through TraceRunWindow, and the window keeps its controls.
#include "framework/ui/LongRun.h"
#include "framework/ui/Wnd.h"
#include "link/InternalCode.h"
#include "trace/AcquisitionStore.h"
#include "trace/AcquisitionThreads.h"
#include "trace/DisplayRing.h"
#include "trace/ThreadStop.h"
#include "trace/TraceRecordingState.h"
#include "trace/TraceViewModel.h"
#include "trace/ui/TraceViewLink.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr UINT_PTR TraceStartTimer = 1120;
inline constexpr UINT_PTR TraceMonitorTimer = 1130;
inline constexpr UINT_PTR TraceSingleTimer = 1140;
inline constexpr UINT_PTR TraceCycleTimer = 1150;
inline constexpr UINT_PTR TraceCycleRepeatTimer = 1160;
// Watches a stopping thread until it has left, so the stop never blocks the window.
inline constexpr UINT_PTR TraceStopTimer = 1170;

class CKeloServoDoc;

// The drive software value the time texts go by: 55 until a drive has been read.
int DriveSoftwareVersionOf(const CKeloServoDoc* doc);

// What a run has its window show.
class TraceRunWindow {
public:
    virtual ~TraceRunWindow() = default;
    // The run started or ended: START/STOP and the buttons a run locks.
    virtual void ShowRunState() = 0;
    // STOP was pressed and the thread has not left yet (START waits), or it has.
    virtual void ShowStopPending(bool pending) = 0;
    // Samples rolled into the display rings at a Monitor tick.
    virtual void ShowRolledSamples() = 0;
    // The samples still queued at a Monitor run's end are in the rings.
    virtual void ShowQueuedSamples() = 0;
    // A whole record (Single, Cycle) or a cleared display is in the rings.
    virtual void ShowRecord() = 0;
    // A Cycle record came in: its AUTO scales follow it.
    virtual void ScaleRecord() = 0;
    // A Monitor run with autosave has as many samples queued as a recording holds.
    virtual void AutosaveDue() = 0;
    // The record a redisplay read again is shown: the redisplay ends.
    virtual void EndRedisplay() = 0;
    // The run has ended (stopped false: its thread did not confirm the stop and is kept).
    virtual void RunEnded(bool stopped) = 0;
    // trace.ini takes the set-up with the scales the window shows.
    virtual void SaveSettings() = 0;
};

class TraceRun {
public:
    TraceRun(ITraceViewLink& view, CWnd& window, TraceRunWindow& shows, CTraceViewModel& plot,
             std::array<DisplayRing, 8>& display, TraceShownRecording& shown)
        : view_(view), window_(window), shows_(shows), plot_(plot), display_(display), shown_(shown) {}
    // A window destroyed with its run still going leaves no thread behind with its members.
    ~TraceRun();

    bool Running() const { return running_ != 0; }
    void SetRunning(bool running);
    bool Stopping() const { return pendingStop_.Pending(); }
    bool Redisplaying() const { return redisplay_; }
    bool HasThread() const { return thread_ != nullptr; }
    std::atomic<bool>& Autosave() { return *autosave_; }
    const std::array<int32_t, 8>& PreValues() const { return preValue_; }
    // The clock time of the Cycle record shown ("" until a run has one).
    std::string& CaptureTime() { return captureTime_; }
    // The sample numbers of the display rings' entries, emptied with them.
    void AssignIndexDisplay() { indexDisplay_.Assign(TracePointCount); }

    // START: the rings, queues and buffers emptied for a new record, then the drive armed over link
    // (a lost link arms nothing). A refused arming tells the user and ends or keeps the run as
    // its failure asks.
    void Prepare();
    void Arm(CInternalCode& link);
    // STOP: asks a running thread to leave; true when nothing runs and the run may end now.
    bool BeginStop();
    // How a run ended: stopped (STOP, the close, the thread's end on a lost link), or a Single record
    // whose thread read it whole, read the parameters and disarmed the drive.
    enum class RunEnd { Stopped, WholeRecord };
    // The one end of every run: the thread ended (waiting at most waitMs), the drive disarmed where the
    // link allows (the keeper owes it otherwise), then the window told (RunEnded).
    void EndRun(RunEnd how, DWORD waitMs = AcquisitionStopBoundMs);
    // Ends the sampling thread (waiting at most waitMs) and the acquisition timers, and stops the
    // drive's trace. False when the thread did not confirm the stop in time (it is then kept until
    // it ends).
    bool StopAcquisition(DWORD waitMs = AcquisitionStopBoundMs);
    // A close while a stop is pending: the close's own end waits for the thread instead.
    void CancelPendingStop();
    // Continuous redisplay (button 1067) on or off: the drive's last record read again and shown.
    void ToggleRedisplay();
    // Reads the drive parameters that go with the record (ViewBusyFlag held); false when a needed
    // read failed, the previous snapshot is then dropped.
    bool ReadParameterSnapshot();
    // The run's timers; false for a timer that is not the run's.
    bool OnTimer(UINT_PTR id);
    static bool IsRunTimer(UINT_PTR id) {
        return id >= TraceStartTimer && id <= TraceCycleRepeatTimer && id % 10 == 0;
    }

private:
    void EndRunAfterThread();
    void StopWaitTick();
    void StartThread();
    bool ThreadEnded() const;
    void DeleteEndedThread();
    void KillRunTimers();
    // A thread that has left ends the run; true when it had.
    bool EndedWithThread();
    void MonitorTick();
    void ShowQueuedMonitorSamples();
    void SingleTick();
    void CycleTick(bool repeat);

    ITraceViewLink& view_;
    CWnd& window_; // its timers
    TraceRunWindow& shows_;
    CTraceViewModel& plot_;
    std::array<DisplayRing, 8>& display_;
    TraceShownRecording& shown_;
    DisplayRing indexDisplay_;
    std::array<int32_t, 8> preValue_{};
    int running_ = 0;
    bool redisplay_ = false;
    std::array<int, 3> wideHighCodes_{};
    std::string captureTime_;
    std::shared_ptr<std::atomic<bool>> autosave_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<CMyThread> thread_;
    PendingStop pendingStop_;
    // The machine kept awake from START to the run's end (shared with the thread, which asks before
    // each block read and may outlive the window when it would not stop).
    std::shared_ptr<CKeepAwake> keepAwake_ = std::make_shared<CKeepAwake>();
};
