#pragma once
// The box viewer's run: one read of the record the drive holds, from START to its one end. It
// starts the reading thread (timer 1120), takes what the thread handed over once it has left (timer
// 1140), stops it when asked without blocking the window (timer 1170), polls the finished-record
// flag that enables START (timer 2000), owes the recorder's disarm while it reads, and tells its
// window what to show through IBoxRunDisplay. The window keeps the controls and hands its timer
// ticks and its START presses here.
#include "box/BoxViewModel.h"
#include "box/ui/BoxViewLink.h"

#include "framework/ui/Messages.h"
#include "trace/ThreadStop.h"

#include <cstdint>
#include <string>

class CBOXThread;

constexpr UINT_PTR ThreadStartTimer = 1120;
constexpr UINT_PTR RecordCollectTimer = 1140;
constexpr UINT_PTR RecordReadyTimer = 2000;
// Watches a stopping thread until it has left, so STOP never blocks the window.
constexpr UINT_PTR BoxStopTimer = 1170;

// What a run asks of its window.
class IBoxRunDisplay {
public:
    virtual ~IBoxRunDisplay() = default;
    virtual void SetRunTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillRunTimer(UINT_PTR id) = 0;
    // The buttons as while a read runs, or as at rest.
    virtual void ShowRunning(bool running) = 0;
    virtual void EnableStart(bool enable) = 0;
    // START emptied the record: the caption without a file's name, the plot drawn again.
    virtual void ShowRecordEmptied() = 0;
    // A read ended (stopped: its thread has left and what it handed over is the record): the
    // channel scales of the new record, its autosave, the controls at rest.
    virtual void ShowReadEnded(bool stopped) = 0;
    // The second capture ended: the view unzoomed and scaled to what it took.
    virtual void ShowCaptureEnded() = 0;
    virtual void Repaint() = 0;
};

class CBoxRun {
public:
    CBoxRun(CBoxViewModel& model, IBoxViewLink& view, IBoxRunDisplay& display);
    // A thread still running never outlives the run: it goes to the kept threads.
    ~CBoxRun();

    // START (the window checked the link): the record emptied and the thread due in 100 ms. A link
    // gone meanwhile ends the read at once, through EndRead as every read ends.
    void Start();
    // STOP: the thread asked to leave; the read ends when it has (at once when none runs).
    void Stop();
    // The one end of every read (STOP, the close, the thread's end, a link lost before the thread
    // or during it): the thread ended (waiting at most waitMs), what it handed over taken as the
    // record, the drive disarmed where the link allows (the keeper owes it otherwise), and the
    // record made the one the files, cursors and AUTO scales use, whichever way came first.
    void EndRead(DWORD waitMs);
    // A read whose thread has ended: on a lost link the view tells the user once, the end has no box.
    void EndRunAfterThread() { EndRead(AcquisitionStopBoundMs); }
    // Stops the reading thread within the graph windows' bound; a thread still running then is
    // handed to the kept threads (never deleted running). True when it had ended; takeRecord: what
    // it handed over is then taken as the record shown.
    bool StopBlackBoxThread(DWORD waitMs = AcquisitionStopBoundMs, bool takeRecord = false);
    // STOP was pressed and the thread has not left yet.
    bool Stopping() const { return pendingStop_.Pending(); }
    void ToggleCapture();
    // Connected, with a document, and 0x1523 reads non-zero.
    bool IsRecordReady();
    // Connected, with a document, and 0x1525 reads non-zero: the recorder is armed. Silent: the
    // set-up checks the link, with its message, before it asks.
    bool IsRecordArmed();
    // A tick of one of the run's timers (false: the id is none of them).
    bool OnTimer(UINT_PTR id);
    // The window closes: a stop under way, a read or a thread ended (bounded) first.
    void Close();

    int AcquisitionRunning = 0;
    int CaptureActive = 0;
    CBOXThread* ReadThread = nullptr;
    // When the record shown was taken (the plot prints it).
    std::string CaptureTimeText;

private:
    bool RecorderFlagSet(uint16_t address);
    // Asks a running thread to leave; true when nothing runs and the stop path may go on now.
    bool BeginStop();
    void StopWaitTick();
    void StartThread();
    void CollectRecord();
    void TakeRecord();
    void KillReadTimers();

    CBoxViewModel& model_;
    IBoxViewLink& view_;
    IBoxRunDisplay& display_;
    PendingStop pendingStop_;
};
