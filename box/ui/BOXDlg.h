#pragma once
// CBOXDlg: the box record viewer. It arms nothing itself (its settings dialog does), waits for the
// drive's finished record (timer 2000 enables START), reads it with one CBOXThread (timers 1120 and
// 1140), plots it, measures it with cursors, zooms and scales it, and keeps it in record files.
// The plot state and its rules are CBoxViewModel's; this class moves the controls from them.
#include "box/BoxSetupRules.h"
#include "box/BoxViewModel.h"
#include "box/ui/BoxPlot.h"
#include "box/ui/BoxRun.h"
#include "box/ui/BoxViewLink.h"

#include "controls/ColorComboEx.h"
#include "controls/DialogScrollHelper.h"
#include "framework/core/PaintedLabels.h"
#include "framework/ui/BitmapButton.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Gdi.h"
#include "link/InternalCode.h"
#include "trace/RecordingFile.h"
#include "trace/ThreadStop.h"
#include "trace/TraceDataFile.h"
#include "trace/ui/GraphButtons.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CTraceReadDlg;
class CComboBox;
class CSliderCtrl;
class CScrollBar;

// The viewer whose thread runs.
extern class CBOXDlg* ActiveBoxViewer;

class CBOXDlg : public CDialog, public CInternalCode, public CBoxViewModel, private IBoxRunDisplay {
public:
    explicit CBOXDlg(IBoxViewLink& view, CWnd* parent = nullptr);
    ~CBOXDlg() override;

    const MessageMap* GetMessageMap() const override;
    BOOL Create();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Esc and the view's Cancel take the close path (the thread stops, the object goes).
    void OnCancel() override;
    void OnOK() override {}

    // --- Acquisition (the run is CBoxRun's; START and the timers hand over to it) --------------
    void OnStart();
    void OnTimer(UINT_PTR id);
    void ToggleCapture();
    // The mode of a record the viewer reads: Cycle while the trace settings run in Cycle mode, else
    // Single.
    static int ReadRecordMode();
    // START: the record to come takes that mode, its scale lists with "AUTO".
    void TakeReadRecordMode();
    CBoxRun& Run() { return run_; }
    const CBoxRun& Run() const { return run_; }
    void EnableOnlineEditButton(bool connected);

    // --- Settings ----------------------------------------------------------------------------
    void OnTraceSetting();
    void RestoreKeptSettings();
    // A set-up shown: the kept one (at opening, or START after a file) or one just confirmed, with
    // an empty record of its length and time, the scale lists at scaleIndices.
    void ShowSetUp(const BoxKeptSettings& kept, const std::array<int, 4>& scaleIndices, bool confirmed);

    // --- Files -------------------------------------------------------------------------------
    // Writes the record shown (the form by the name's ending); false, after a message, on failure.
    bool SaveTraceFile(const std::string& path);
    void SaveTraceFileAs();
    void OnSave();
    void OpenTraceFile();
    // Loads a record file as Open does (openOnly: the view settings of the file too); false, after
    // a message, when the file was refused; the record shown then stays.
    bool LoadTraceFile(const std::string& path, bool openOnly = true);
    std::string AutoSaveFilePath() const;
    // "Auto Save" clicked: when checked (and no capture runs on a link), lists the autosaved files.
    void OnAutoSaveCheck();
    // Loads the file picked in the autosave list; a file gone is reported, the record shown stays.
    void OpenAutosaveFile();
    void OnRefreshAutosaveList();
    void OnChooseAutosaveFolder();

    // --- View --------------------------------------------------------------------------------
    void OnZoomIn();
    void OnZoomOut();
    void CopyPlotToClipboard();
    // Draws the plot into a back buffer of BoxPlotBufferSize (what the paint copies to the window).
    void DrawPlot(CDC& buffer);
    // The texts the last paint drew into the plot's picture, in client coordinates.
    const PaintedLabels& PlotLabels() const { return plotLabels_; }
    // The time readouts from the cursors' pixels: A, B, then B-A.
    void RefreshTimeReadouts();
    // The three time readouts from the cursors' times as they are.
    void ShowTimeReadouts();
    // Each time readout's cursor time from its pixel, then shown.
    void ComputeTimeReadoutA();
    void ComputeTimeReadoutB();
    void ShowTimeReadoutA();
    void ShowTimeReadoutB();
    void ShowTimeDifference();
    // The value readouts of the selected channel: A, B, then B-A.
    void RefreshValueReadouts();
    // Each value readout's reading from its cursor (or the sample it is snapped to), then shown.
    void ComputeValueReadoutA();
    void ComputeValueReadoutB();
    void ShowValueDifference();
    void ShowCursorUnits();
    void RebuildChannelLegends();
    void RefreshTriggerDescription();
    // ChannelColorValue from ChannelColorIndex; the captions "Data1" to "Data4" are drawn again in
    // them (a repaint of the window leaves its controls' colours as they were).
    void ApplyChannelColours();
    void CloseViewer();

    // The viewer's own state beside the model's: colours, legends and the like.
    std::array<COLORREF, 4> ChannelColorValue{0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF};
    std::array<int, 4> CursorColorIndex{14, 13, 12, 11};
    std::array<COLORREF, 4> CursorColorValue{};
    std::array<std::string, 4> ChannelLegend;
    int RecordArmed = 1;
    RecordingFile recordingFile_;
    // The record shown came from a file: the next START takes the set-up again.
    bool recordFromFile_ = false;
    int TracePollStopped = 0;
    int FixedScale = 0;
    int CursorChoice = 0;
    std::string AutoSaveName;
    int AutoSave = 0;
    std::string AutoSavePath;
    int AutosaveSetNumber = 0, AutosaveFileNumber = 0;
    int PlotLeft = 51, PlotTop = 60;
    int SpanLeftEdge = 0, SpanTopEdge = 0;
    int InitialSpanX = 0, InitialSpanY = 0;
    // Mouse.
    int MouseX = 0, MouseY = 0, DragAnchorX = 0, DragAnchorY = 0;
    int DragTimeA = 0, DragTimeB = 0, DragValueA = 0, DragValueB = 0;
    int ZoomDragActive = 0;
    CPoint ZoomDragStart, ZoomDragEnd;

    std::array<CColorComboEx, 4> m_cursorColors;
    // The picture buttons share the trace window's faces.
    GraphToolRow tools_;
    CTraceReadDlg* ReadProgressWindow = nullptr;

protected:
    // The window is the view's only while it lives: it frees itself once destroyed.
    void PostNcDestroy() override { delete this; }

private:
    void OnTraceSettingButton() { OnTraceSetting(); }
    void OnPaint();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSizing(UINT side, CRect* rect);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT type);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnStepButton(UINT id);
    void OnZeroButton(UINT id);
    void OnChannelScaleChange(UINT id);
    void OnTimeBaseChange();
    void OnCursorColorChange(UINT id);
    void OnCursorShapeChange();
    void OnCursorCheck();
    void ToggleValueCursors();
    void OnDataRadio(UINT id);
    void OnOnlineEdit();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKey(UINT key, UINT repeat, UINT flags);
    LRESULT OnAcquisitionMessage(WPARAM code, LPARAM);
    // The acquisition steps, by code: 2, 3, 4 (the read, then its finish) and 5.
    void StopTracePolling();
    void OpenReadProgress();
    void OnRecordReadStep();
    void FinishRecordRead();
    void PollTraceState();

    // The saved samples of the channel the value readouts read (Data1..Data4; anything else is 4).
    const std::vector<int32_t>& SelectedChannelSamples() const;

    CComboBox* Combo(int id) const;
    CSliderCtrl* Slider(int channel) const;
    CScrollBar* TimeScrollBar() const;
    void Enable(std::initializer_list<int> ids, bool enable);
    void ShowIdleLook(bool running);
    // The time-base list refilled from the model, item index selected.
    void FillTimeBaseList(int select);
    // The scale lists refilled with (or without) "AUTO", each at its ChannelScaleIndex.
    void FillScaleLists(bool withAuto);
    void MoveSliders();
    void SyncScrollBar();
    // The controls after a record or settings arrived (scales, sliders, zoom buttons).
    void EnableRecordControls();
    // A channel's scale taken again from its scale list ("AUTO": from the record shown now).
    void AutoRescaleChannel(int channel);
    // Unzoomed, then every channel's scale taken again from its list.
    void ApplyChannelScales();
    void WriteAutoSaveFile();
    // The motor model the units of the legends and the CSV follow.
    int MotorModelCode() const;
    CRect ControlRect(int id) const;
    // Where the paint puts the back buffer in the client area.
    CPoint PlotOrigin() const;
    BoxPlotLook PlotLook() const;
    CPoint GridPoint(CPoint client) const;
    void ApplyLayout(int flag);
    // 0x1526, 0x1524, 0x1529 (signed), 0x1528, 0x1527 into the trigger and interval members.
    void ReadRecorderRegisters();
    // The trigger and interval members as the recorder's settings.
    BoxRecorderSettings RecorderSettings() const;

    // The view that opened the viewer: its link, document and kept settings.
    IBoxViewLink& OwnerView;
    std::unique_ptr<DialogScrollHelper> scrollHelper_;
    CWnd* parent_ = nullptr;
    CBrush faceBrush_;
    PaintedLabels plotLabels_;
    bool closed_ = false;
    bool listsHaveAuto_ = true;
    CBoxRun run_{*this, OwnerView, *this};

    // What the run shows (IBoxRunDisplay).
    void SetRunTimer(UINT_PTR id, UINT ms) override { SetTimer(id, ms); }
    void KillRunTimer(UINT_PTR id) override { KillTimer(id); }
    void ShowRunning(bool running) override { ShowIdleLook(running); }
    void EnableStart(bool enable) override;
    void ShowRecordEmptied() override;
    void ShowReadEnded(bool stopped) override;
    void ShowCaptureEnded() override;
    void Repaint() override { Invalidate(FALSE); }
};
