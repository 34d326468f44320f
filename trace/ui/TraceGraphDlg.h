#pragma once
// CTraceGraphDlg: the modeless "Wave Trace" window. An eight-channel oscilloscope on the drive's trace
// function: START arms the drive, the start timer launches the sampling thread, the display timers
// move its samples into ring-buffer display arrays, and WM_PAINT draws the plot into a back buffer.
// Closing the window (or replacing it) stops the thread and the drive first.
#include "controls/ColorStatic.h"
#include "controls/DialogScrollHelper.h"
#include "framework/core/PaintedLabels.h"
#include "framework/ui/BitmapButton.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/SliderCtrl.h"
#include "framework/ui/ToolTipCtrl.h"
#include "link/InternalCode.h"
#include "trace/AcquisitionThreads.h"
#include "trace/CurveMarks.h"
#include "trace/DisplayRing.h"
#include "trace/GraphServices.h"
#include "trace/ParameterSnapshot.h"
#include "trace/RecordSetUp.h"
#include "trace/RecordingFile.h"
#include "trace/ThreadStop.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"
#include "trace/TraceRecordingState.h"
#include "trace/TraceViewModel.h"
#include "trace/ui/GraphButtons.h"
#include "trace/ui/GraphPlotPaint.h"
#include "trace/ui/TracePlotPainter.h"
#include "trace/ui/TraceRun.h"
#include "trace/ui/TraceViewLink.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CComboBox;
class CTraceReadDlg;
class CTraceSetupDlg;

// The plot's room (width and height gaps) in the zoom-one client, against which resizing scales.
extern int InitialPlotGapX;
extern int InitialPlotGapY;

class CTraceGraphDlg : public CDialog, public CInternalCode, private TraceRunWindow {
public:
    CTraceGraphDlg(ITraceViewLink& view, CWnd* owner);
    ~CTraceGraphDlg() override;

    const MessageMap* GetMessageMap() const override;
    // Builds the window from template 150 as a child of the owner and shows it.
    BOOL Create();
    using CDialog::Create;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // START / STOP.
    void OnStart();
    // Ends the sampling thread (waiting at most waitMs) and the acquisition timers, and stops the
    // drive's trace. False when the thread did not confirm the stop in time (it is then kept until
    // it ends).
    // The record shown becomes the one the files and cursors use, scaled as a stop scales it.
    void KeepRecordShown();
    // Save and Save As: only on a stopped window that holds a record the drive or a file gave.
    void ShowSaveState();
    // The controls and saved set-up of a stopped window.
    void ShowStopped();
    bool StopAcquisition(DWORD waitMs = AcquisitionStopBoundMs);
    // Closes the window through its close path (stops first when running); the object deletes
    // itself once its window is gone.
    // The program's close (its end, the view's): asks nothing, as nobody may be there to answer.
    void CloseWindow();
    // The user's close of the window or the program: asks before an unsaved Monitor record goes
    // (Yes saves it first); false when the window is to stay. No changes nothing here.
    bool MayClose();
    void EnableOnlineEditButton(BOOL enable);
    // The client in which the plot is drawn at zoom 1: that of the 1000 x 650 window (thin frame) the
    // plot's pixel geometry was laid out for. The template's own size follows the font's dialog units,
    // so the window opens no smaller than this and resizing scales the plot against it.
    static constexpr CSize ZoomOneClient{996, 646};
    // A drag of the window's edges keeps its frame between these sizes; maximised, it fills the
    // work area.
    static constexpr CSize SmallestFrame{880, 650};
    static constexpr CSize LargestFrame{1180, 850};
    // A screen (work area) lower than LowScreenHeight gets the smallest window, centred.
    static constexpr int LowScreenHeight = 800;
    void FitToScreenHeight(int screenHeight);
    // Reads the drive parameters that go with the recording (ViewBusyFlag held); FALSE when a needed
    // read failed, the previous snapshot is then dropped.
    BOOL ReadParameterSnapshot();
    const ParameterSnapshot& Snapshot() const { return shown_.snapshot; }
    void LayoutControls(int flag);

    // The display array of a channel (0..7), read through its accessor.
    const DisplayRing& Display(int channel) const { return display_[static_cast<size_t>(channel)]; }
    bool Running() const { return run_.Running(); }
    // STOP was pressed and the thread has not left yet.
    bool Stopping() const { return run_.Stopping(); }
    // Continuous redisplay (button 1067): the drive's last record is read again and shown.
    bool Redisplaying() const { return run_.Redisplaying(); }
    bool HasThread() const { return run_.HasThread(); }
    bool DataPresent() const { return dataPresent_; }
    int ChannelCountMode() const { return plot_.channelCountMode; }
    // The plot's left-top corner in client coordinates (derived from caption 6016).
    CPoint PlotOrigin() const;
    // Pixels of one division now.
    float Division() const { return GridCellPixels * PlotZoom; }
    // The client rectangle the plot's picture covers.
    CRect PictureRect() const;
    // The colour a channel (0..7) is drawn in: its curve, legend and value labels.
    COLORREF ChannelColour(int channel) const { return shown_.colours[static_cast<size_t>(channel)]; }
    const std::string& CheckErrorText() const { return checkErrorText_; }

    const std::string& TitleText() const { return recordingFile_.Path(); }
    bool Zoomed() const { return plot_.zoomed; }
    float TimePerDivision() const { return plot_.timePerDivision; }
    float LeftTime() const { return plot_.leftTime; }
    int Scale(int channel) const { return plot_.scale[static_cast<size_t>(channel)]; }
    int Offset(int channel) const { return plot_.offset[static_cast<size_t>(channel)]; }
    bool CursorsShown() const { return plot_.cursorsShown; }
    int CursorX(int which) const { return plot_.cursorX[static_cast<size_t>(which)]; }
    int CursorY(int which) const { return plot_.cursorY[static_cast<size_t>(which)]; }
    int SelectedChannel() const { return plot_.selectedChannel; }
    bool Snapped() const { return plot_.snapped; }
    // The points of a channel's curve as last drawn (kept only while the cursor lines are shown).
    const std::vector<CurvePoint>& CurvePoints(int channel) const {
        return plot_.curvePoints[static_cast<size_t>(channel)];
    }
    bool Highlighted(int channel) const { return labelHighlight_[static_cast<size_t>(channel)] != 0; }
    // The texts the last paint drew into the plot's picture, in client coordinates.
    const PaintedLabels& PlotLabels() const { return painter_.Labels(); }
    const KeptCurves& KeptPlotCurves() const { return painter_.Kept(); }

    // The timers (public so tests fire them as the framework would).
    void OnTimer(UINT_PTR id);

    // Moves the trace set-up of the view into the window (sources, time base, scales); keepScales
    // ("Fixed") leaves every channel's scale and offset as they are.
    void RestoreDisplaySetup(bool keepScales = false);
    // The set-up the record shown was made with, and the one a Trace Setting dialog confirmed.
    RecordSetUp ShownRecordSetUp() const;
    static RecordSetUp DialogRecordSetUp(const CTraceSetupDlg& dialog);

protected:
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnClose();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnSizing(UINT side, CRect* rect);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    LRESULT OnAcquisitionMessage(WPARAM code, LPARAM);
    // Code 2: code 5 then leaves the drive's trace state alone.
    void SuppressStatePoll();
    // Ends the read window once the record was read (code 4).
    void CloseReadProgress();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    void OnZoomIn();
    void OnZoomOut();
    void OnCursorCheck();
    void OnCursorModeChange();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    // Left/Right: the chosen vertical cursor one sample on (true when the key was consumed).
    bool MoveCursorByKey(bool right);
    // Zoom with a box in divisions (left, top, width, height) drawn with the mouse, or the button's step.
    void ZoomIn(const ZoomBox* box);
    // The six cursor readouts and their units, worked out anew where the cursors stand.
    void RefreshReadouts();
    // The cursor mode list reads "Cross" (crossing pairs) rather than "Lines".
    bool CrossingCursors();
    // Each Update works its cursor's reading out where the cursor stands and shows it; each Show
    // shows the reading as the view model holds it.
    void UpdateCursorATime();
    void UpdateCursorBTime();
    void UpdateCursorCValue();
    void UpdateCursorDValue();
    void ShowCursorATime();
    void ShowCursorBTime();
    void ShowCursorBMinusA();
    void ShowCursorDMinusC();
    // The units beside the readouts: "[ms]" for A and B, the selected channel's unit for C and D.
    void UpdateValueUnitLabel();
    void LockListsWhileZoomed();
    // The axis or a channel's scale changed: the cursors' readouts are worked out anew where they stand.
    void CursorAxisChanged();
    // A channel's offset or scale moved its curve: cursors snapped onto it let go, and read anew.
    void ChannelCurveMoved(int channel);
    void CopyPlotToClipboard();
    void OnOnlineEdit();
    void OnChannelShown(UINT id);
    void OnOffsetStep(UINT id);
    void OnScaleChange(UINT id);
    void OnTimeBaseChange();
    void OnAutosaveCheck();
    void OnFixedCheck();
    void OnOpen();
    void OnTraceSetting();
    void OnUpdateAutosaveList();
    void OnTraceParameters();
    void OnRedisplay();
    void ResetTimeAxis();
    void OnOpenAutosaveFile();
    void OnBrowseAutosavePath();
    void OnZeroToMiddle(UINT id);
    void OnCentreData(UINT id);
    void OnChannelLabel(UINT id);
    void OnUnitSelect();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnSave();
    void OnSaveAs();

    // What the run has the window show.
    void ShowRunState() override;
    void ShowStopPending(bool pending) override;
    void ShowRolledSamples() override;
    void ShowQueuedSamples() override;
    void ShowRecord() override;
    void ScaleRecord() override;
    void AutosaveDue() override;
    void EndRedisplay() override;
    // The record shown made the one the files, cursors and AUTO scales use, so the window shows,
    // saves and scales it alike whichever way the run ended.
    void RunEnded(bool stopped) override;
    void SaveSettings() override;
    void RepaintChannelLabels();
    void ResetStartButton();
    void WriteNumberedRecording(bool atStop);

    // What the plot shows besides the view model and the samples.
    TracePlotLook PlotLook();
    int TimeDisplayDivisor() const;
    void BuildLegendNames();
    // The trigger condition in fields 1070, 1071, 6070 and 6071.
    void ShowTriggerSummary();
    void AttachCursorSwatches();
    void OnCursorSwatch(UINT id);
    void FillScaleCombos();
    // One channel's scale list, emptied and filled anew.
    void FillScaleCombo(CComboBox& combo);
    // The selected-channel list: "Data1" up to the last channel of the count, the first chosen.
    void FillChannelSelectCombo();
    void FillTimeBaseCombo();
    void AutoScaleChannels();
    // The largest and smallest of the record's samples of a channel, as AUTO scales them.
    std::pair<int32_t, int32_t> RecordExtremes(int channel) const;
    // Every offset slider's range and thumb as the view model has them: run after every change of an
    // offset or a scale.
    void ShowOffsetSliders();
    // Grows a window whose template the font made smaller than ZoomOneClient up to it.
    void OpenNoSmallerThanZoomOne();
    void MoveSecondLabelRow();
    // Moves the four right channel columns sideways.
    void MoveRightColumnsBy(int dx);
    void UpdateScrollRange();
    // The time bar as the view model has it.
    void SyncScrollBar();
    void EnableItem(int id, BOOL enable);
    void ApplyChannelControlRules();
    // Channels 5 to 8: only in eight-channel mode.
    void EnableUpperChannelControls();
    // Channels 4, 6, 7 and 8: not while their word carries the high word of a 32-bit source.
    void EnableChannelsByLongWords();
    // A channel's display controls: shown check, scale list, offset slider and buttons.
    void EnableChannelControls(size_t channel, bool enable);
    // Repaints only the plot's picture, the band the cursors and their labels stand in (the timers'
    // new samples change nothing else).
    void InvalidateReadoutBand();
    // Repaints the curves after the Monitor timer rolled samples in, and only them.
    void InvalidateRolledCurves();
    // The window's recording as the file holds it, and a read recording taken into the window.
    TraceRecording CurrentRecording() const;
    void TakeRecording(const TraceRecording& recording, const std::string& path, RecordingColours colours);
    // Writes the recording (".trd") or the export (".csv"); tells the user when it failed.
    bool WriteRecording(const std::string& path);

    ITraceViewLink& view_;
    CWnd* owner_;
    DialogScrollHelper scroller_;
    CTraceReadDlg* readWindow_ = nullptr;
    // Set by the acquisition message's code 2: code 5 then leaves the drive's trace state alone.
    bool statePollSuppressed_ = false;
    std::array<CToolTipCtrl, 4> tips_;
    std::array<DisplayRing, 8> display_;
    std::array<uint8_t, 8> labelHighlight_{};
    int autosaveFileNumber_ = 0;
    int autosaveSubNumber_ = 0;
    BOOL autosaveCheck_ = FALSE;
    std::array<COLORREF, 4> cursorColours_{};
    std::array<CColorStatic, 4> cursorSwatches_;
    RecordingFile recordingFile_;
    std::array<std::string, 8> legend_;
    // The plot's state and rules.
    CTraceViewModel plot_;
    // What the window shows of its recording besides the view model and the display rings.
    TraceShownRecording shown_;
    // The record shown came from a file (Open or the autosave list): the next record takes the set-up
    // again, its lengths, times and scales.
    bool recordFromFile_ = false;
    // Nothing the drive sent is shown (a set-up's empty axis, a record START emptied that got no
    // block, a Monitor run ended before its first sample): nothing to save.
    bool CanSave() const { return shown_.recordRows != 0; }
    bool dataPresent_ = false;
    // The record shown is a Monitor run's that no save holds yet: the drive cannot give it again.
    bool monitorRecordUnsaved_ = false;
    // Channels whose tick the set-up took away because it gave them no source.
    std::array<bool, 8> untickedWithoutSource_{};
    // Asks (the question `questionId`) before an unsaved Monitor record goes: false when it is to
    // stay (Cancel, or a save that did not happen).
    bool MayDropShownRecord(int questionId);
    // The close itself, asking nothing.
    void CloseNow();
    CTraceViewModel::CursorHold held_; // the cursors the left button holds
    CPoint dragAnchor_;
    bool rubberBand_ = false;
    CPoint bandStart_;
    CPoint bandEnd_;
    int cursorDisplayMode_ = 0;
    int valueUnitSelection_ = 0;
    BOOL fixedCheck_ = FALSE;
    std::string checkErrorText_ = "CheckNG:0";
    std::string autosaveName_;
    std::string autosaveFolder_;
    std::string exchangedCaptureTime_;
    CRect recordedLabelRect_; // right edge of 1438 and top of 4002 as OnInitDialog found them
    bool initialised_ = false;
    std::array<CWnd*, 8> scaleCombos_{};
    // The run: arming, the sampling thread, the ticks and the one end.
    TraceRun run_{view_, *this, *this, plot_, display_, shown_};
    // Draws the plot from the view model, the display rings and PlotLook.
    TracePlotPainter painter_{plot_, display_, run_.PreValues()};

    GraphToolRow tools_;
    std::weak_ptr<int> lifeCheck_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    CBrush fixedBack_;                 // the face of the "Fixed" check box
    std::array<CBrush, 8> labelBacks_; // the faces of the channel labels, in the channels' colours
};
