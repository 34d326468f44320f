#include "trace/ui/TraceGraphDlg.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/Paths.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/SystemInfo.h"
#include "layout/TraceLayoutTable.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/trace.h"
#include "shell/ShellGlobals.h"
#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"
#include "trace/ThreadStop.h"
#include "trace/TraceArming.h"
#include "trace/TraceCaptions.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceSetupRules.h"
#include "trace/ui/GraphButtons.h"
#include "trace/ui/GraphFileDialogs.h"
#include "trace/ui/GraphPlotPaint.h"
#include "trace/ui/ParaListDialog.h"
#include "trace/ui/TraceReadDlg.h"
#include "trace/ui/TraceRun.h"
#include "trace/ui/TraceSetupDlg.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <thread>

int InitialPlotGapX = 0;
int InitialPlotGapY = 0;

namespace {

// The picture is copied to the window this far left of and above caption 6016.
constexpr int kPictureOffsetX = 59;
constexpr int kPictureOffsetY = 9;

// Controls the window enables by state; a template without one leaves nothing to enable.
void EnableItemOf(CWnd& window, int id, BOOL enable) {
    if (CWnd* item = window.GetDlgItem(id))
        item->EnableWindow(enable);
}

int ChannelIndexOf(const std::array<int, 8>& ids, UINT id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == static_cast<int>(id))
            return static_cast<int>(i);
    return -1;
}

} // namespace

CTraceGraphDlg::CTraceGraphDlg(ITraceViewLink& view, CWnd* owner)
    : CDialog(IDD_TRACE_GRAPH, owner), view_(view), owner_(owner) {
    PlotZoom = 1.0f;
    GridCellPixels = 45.0f;
    if (DebugModeFlag != 0)
        plot_.sources[3] = 4;
    cursorColours_ = {ChannelColor(14), ChannelColor(13), ChannelColor(12), ChannelColor(0)};
    autosaveFolder_ = AutosaveFolder.empty() ? ProgramFolder() : AutosaveFolder;
    for (DisplayRing& ring : display_)
        ring.Assign(TracePointCount);
    run_.AssignIndexDisplay();
    plot_.recordTime = static_cast<float>(TracePointCount) * 100.0f / 1000.0f;
    plot_.timePerDivision = plot_.recordTime / 10.0f;
    scroller_.AttachWnd(this);
}

CTraceGraphDlg::~CTraceGraphDlg() {
    scroller_.DetachWnd();
}

const MessageMap* CTraceGraphDlg::GetMessageMap() const {
    using T = CTraceGraphDlg;
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Close(&T::OnClose),
            msg::Paint(&T::OnPaint),
            msg::EraseBkgnd(&T::OnEraseBkgnd),
            msg::Timer(&T::OnTimer),
            msg::Size(&T::OnSize),
            msg::Sizing(&T::OnSizing),
            msg::HScroll(&T::OnHScroll),
            msg::VScroll(&T::OnVScroll),
            msg::CtlColor(&T::OnCtlColor),
            msg::Message(AcquisitionMessage, &T::OnAcquisitionMessage),
            msg::Command(IDC_TG_START, &T::OnStart),
            msg::Command(IDC_TG_ZOOM_IN, &T::OnZoomIn),
            msg::Command(IDC_TG_ZOOM_OUT, &T::OnZoomOut),
            msg::Command(IDC_TG_COPY, &T::CopyPlotToClipboard),
            msg::Command(IDC_TG_ONLINE_EDIT, &T::OnOnlineEdit),
            msg::Command(IDC_TG_AUTOSAVE, &T::OnAutosaveCheck),
            msg::Command(IDC_TG_OPEN, &T::OnOpen),
            msg::Command(IDC_TG_SETTING, &T::OnTraceSetting),
            msg::Command(IDC_TG_PARAMETERS, &T::OnTraceParameters),
            msg::Command(IDC_TG_AUTOSAVE_UPDATE, &T::OnUpdateAutosaveList),
            msg::Command(IDC_TG_AUTOSAVE_PATH_BUTTON, &T::OnBrowseAutosavePath),
            msg::Control(CBN_SELCHANGE, IDC_TG_AUTOSAVE_FILES, &T::OnOpenAutosaveFile),
            msg::ControlRange(BN_CLICKED, 6033, 6040, &T::OnZeroToMiddle),
            msg::ControlRange(BN_CLICKED, 6041, 6048, &T::OnCentreData),
            msg::ControlRange(STN_CLICKED, 1037, 1040, &T::OnChannelLabel),
            msg::ControlRange(STN_CLICKED, 1042, 1045, &T::OnChannelLabel),
            msg::ControlRange(STN_CLICKED, IDC_TG_CURSOR1_SWATCH, IDC_TG_CURSOR4_SWATCH, &T::OnCursorSwatch),
            msg::Control(CBN_SELCHANGE, IDC_TG_UNIT_SELECT, &T::OnUnitSelect),
            msg::MouseWheel(&T::OnMouseWheel),
            msg::Command(IDC_TG_CURSOR_SHOW, &T::OnCursorCheck),
            msg::Mouse(WM_LBUTTONDOWN, &T::OnLButtonDown),
            msg::Mouse(WM_MOUSEMOVE, &T::OnMouseMove),
            msg::Mouse(WM_LBUTTONUP, &T::OnLButtonUp),
            msg::Mouse(WM_RBUTTONDOWN, &T::OnRButtonDown),
            msg::Mouse(WM_LBUTTONDBLCLK, &T::OnLButtonDblClk),
            msg::Command(IDC_TG_REDRAW, &T::OnRedisplay),
            msg::Command(IDC_TG_SAVE, &T::OnSave),
            msg::Command(IDC_TG_SAVE_AS, &T::OnSaveAs),
            msg::ControlRange(BN_CLICKED, 6174, 6181, &T::OnChannelShown),
            msg::ControlRange(BN_CLICKED, 1001, 1004, &T::OnOffsetStep),
            msg::ControlRange(BN_CLICKED, 1434, 1440, &T::OnOffsetStep),
            msg::ControlRange(BN_CLICKED, 1011, 1014, &T::OnOffsetStep),
            msg::ControlRange(BN_CLICKED, 1041, 1041, &T::OnOffsetStep),
            msg::ControlRange(CBN_SELCHANGE, 4002, 4009, &T::OnScaleChange),
            msg::Control(CBN_SELCHANGE, IDC_TG_TIME_BASE, &T::OnTimeBaseChange),
            msg::Control(CBN_SELCHANGE, IDC_TG_CURSOR_MODE, &T::OnCursorModeChange),
            msg::Command(IDC_TG_FIXED, &T::OnFixedCheck),
        });
    return &map;
}

BOOL CTraceGraphDlg::Create() {
    if (!CDialog::Create(IDD_TRACE_GRAPH, owner_))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CTraceGraphDlg::PostNcDestroy() {
    delete this;
}

CPoint CTraceGraphDlg::PlotOrigin() const {
    CRect caption;
    if (CWnd* reference = GetDlgItem(IDC_TG_CAPTION_DATA1)) {
        reference->GetWindowRect(&caption);
        ScreenToClient(&caption);
    }
    return {caption.left - kPictureOffsetX + PlotBufferLeft, caption.top - kPictureOffsetY + PlotOriginY};
}

BOOL CTraceGraphDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (view_.Document() == nullptr)
        return FALSE;
    tools_.start.SubclassDlgItem(IDC_TG_START, this);
    tools_.setting.SubclassDlgItem(IDC_TG_SETTING, this);
    tools_.open.SubclassDlgItem(IDC_TG_OPEN, this);
    tools_.save.SubclassDlgItem(IDC_TG_SAVE, this);
    tools_.saveAs.SubclassDlgItem(IDC_TG_SAVE_AS, this);
    tools_.online.SubclassDlgItem(IDC_TG_ONLINE_EDIT, this);

    // The room the plot has between the channel columns and between the selection row and the
    // scroll bar; resizing scales the plot by how these grow.
    CRect left, right, top, bottom;
    GetDlgItem(TraceOffsetUpButtons[5])->GetWindowRect(&left);
    GetDlgItem(TraceOffsetUpButtons[2])->GetWindowRect(&right);
    GetDlgItem(TraceScaleCombos[0])->GetWindowRect(&top);
    GetDlgItem(IDC_TG_TIME_SCROLL)->GetWindowRect(&bottom);
    ScreenToClient(&left);
    ScreenToClient(&right);
    ScreenToClient(&top);
    ScreenToClient(&bottom);
    // Every paint reads the scale texts: found once, not among the children on each paint.
    for (size_t ch = 0; ch < 8; ++ch)
        scaleCombos_[ch] = GetDlgItem(TraceScaleCombos[ch]);
    // The gaps grow one for one with the client (the right columns and the scroll bar move with its
    // far edges): taken as they are in the zoom-one client.
    CRect client;
    GetClientRect(&client);
    InitialPlotGapX = right.left - left.right + ZoomOneClient.cx - client.Width();
    InitialPlotGapY = bottom.top - top.top + ZoomOneClient.cy - client.Height();
    recordedLabelRect_ = CRect(left.right, top.top, left.right, top.top);

    // The step buttons of each channel show the up and down icons.
    ShowStepArrows(*this, TraceOffsetUpButtons, TraceOffsetDownButtons);
    ShowStepArrows(*this, std::array{IDC_TG_STEP_EXTRA1, IDC_TG_STEP_EXTRA3},
                   std::array{IDC_TG_STEP_EXTRA2, IDC_TG_STEP_EXTRA4});
    recordingFile_.SetInitialCaption(GetWindowText());
    SetDlgItemText(IDC_TG_UNIT_NONE, " " + LoadResString(IDS_TG_NONE));
    SetDlgItemText(IDC_TG_UNIT_TEXT, "");
    SetDlgItemText(IDC_TG_UNIT_LEFT, "");
    SetDlgItemText(IDC_TG_UNIT_RIGHT, "");
    FillChannelSelectCombo();
    FillTimeBaseCombo();
    FillScaleCombos();
    static_cast<CScrollBar*>(GetDlgItem(IDC_TG_TIME_SCROLL))->SetScrollRange(0, 0);
    for (int id : TraceOffsetSliders)
        static_cast<CSliderCtrl*>(GetDlgItem(id))->SetPageSize(10);
    ShowOffsetSliders();

    for (int id : {IDC_TG_DATA1_COMBO, IDC_TG_DATA2_COMBO, IDC_TG_TIME_BASE, IDC_TG_SCALE_SHOW,
                   IDC_TG_TIME_SCROLL, IDC_TG_REDRAW, IDC_TG_START, IDC_TG_ZOOM_IN, IDC_TG_ZOOM_OUT,
                   IDC_TG_COPY, IDC_TG_SAVE_AS, IDC_TG_SAVE, IDC_TG_PARAMETERS, IDC_TG_SCALE_COMBO_MAIN,
                   IDC_TG_STEP_EXTRA1, IDC_TG_STEP_EXTRA2, IDC_TG_STEP_EXTRA3, IDC_TG_STEP_EXTRA4})
        EnableItem(id, FALSE);
    for (int ch = 0; ch < 4; ++ch) {
        EnableItem(TraceOffsetSliders[static_cast<size_t>(ch)], FALSE);
        EnableItem(TraceOffsetUpButtons[static_cast<size_t>(ch)], FALSE);
        EnableItem(TraceOffsetDownButtons[static_cast<size_t>(ch)], FALSE);
        EnableItem(TraceScaleCombos[static_cast<size_t>(ch)], FALSE);
    }
    EnableOnlineEditButton(ConnectedFlag != 0);
    for (int id : {IDC_TG_CURSOR_AB, IDC_TG_CURSOR_CD, IDC_TG_CURSOR1_COLOUR, IDC_TG_CURSOR2_COLOUR,
                   IDC_TG_CURSOR3_COLOUR, IDC_TG_CURSOR4_COLOUR, IDC_TG_CURSOR_MODE, IDC_TG_VALUE_UNIT_COMBO})
        EnableItem(id, FALSE);
    for (int id : {IDC_TG_READOUT_C, IDC_TG_READOUT_D, IDC_TG_READOUT_DC, IDC_TG_READOUT_A, IDC_TG_READOUT_B,
                   IDC_TG_READOUT_BA})
        SetDlgItemText(id, "");
    SetDlgItemText(IDC_TG_VALUE_UNIT_CD, "[ ]");
    SetDlgItemText(IDC_TG_TIME_UNIT, "[ ]");

    // The saved set-up: the window starts from it when it was accepted once.
    TraceSettings& settings = view_.Settings();
    const int levelBefore = settings.triggerLevel;
    // A line the set-up cannot take is named: saved again, the file holds the set-up's own there.
    if (const std::string refused =
            RefusedTraceIniText(LoadTraceIni(ProgramFolderFile("trace.ini"), settings));
        !refused.empty())
        ShowMessage(refused);
    // The level reaches the drive as one 16-bit word: one the file has wider is not taken.
    if (const auto refused = RefusedTriggerLevelText(settings.triggerLevel, "trace.ini")) {
        ShowMessage(*refused);
        settings.triggerLevel = RefusedTriggerLevelText(levelBefore, {}) ? 0 : levelBefore;
    }
    if (settings.valid != 0) {
        RestoreDisplaySetup();
        EnableItem(IDC_TG_REDRAW, TRUE);
    }
    AttachCursorSwatches();
    initialised_ = true;
    LayoutControls(1);
    LayoutControls(0);
    OpenNoSmallerThanZoomOne();
    CRect workArea;
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0))
        FitToScreenHeight(workArea.Height());
    // The window manager is told the smallest size OnSizing keeps to; maximised, the window fills
    // the work area (a drag of its edges keeps to the largest).
    SetFrameSizeLimits(SmallestFrame);

    run_.Autosave().store(false);
    autosaveCheck_ = FALSE;
    const std::array<std::pair<int, int>, 4> tips = {{{IDC_TG_OPEN, IDS_TG_OPEN_TIP},
                                                      {IDC_TG_SAVE_AS, IDS_TG_SAVE_AS_TIP},
                                                      {IDC_TG_SAVE, IDS_TG_SAVE_TIP},
                                                      {IDC_TG_ONLINE_EDIT, IDS_TG_ONLINE_TIP}}};
    for (size_t i = 0; i < tips.size(); ++i) {
        tips_[i].Create(this);
        tips_[i].AddTool(GetDlgItem(tips[i].first), static_cast<UINT>(tips[i].second));
        tips_[i].Activate(TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CTraceGraphDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_TG_UNIT_SELECT, plot_.selectedChannel);
    DDX_Check(dx, IDC_TG_FIXED, fixedCheck_);
    DDX_CBIndex(dx, IDC_TG_VALUE_UNIT_COMBO, valueUnitSelection_);
    DDX_CBIndex(dx, IDC_TG_CURSOR_MODE, cursorDisplayMode_);
    if (autosaveName_.size() > 27)
        autosaveName_.resize(27);
    DDX_Text(dx, IDC_TG_AUTOSAVE_PATH, autosaveName_);
    if (autosaveName_.size() > 27)
        autosaveName_.resize(27);
    DDX_Check(dx, IDC_TG_AUTOSAVE, autosaveCheck_);
    DDX_Text(dx, IDC_TG_AUTOSAVE_TEXT, checkErrorText_);
    for (size_t ch = 0; ch < 8; ++ch)
        DDX_Check(dx, TraceChannelShowChecks[ch], plot_.shown[ch]);
    DDX_Text(dx, IDC_TG_UNIT_EXTRA, run_.CaptureTime());
}

BOOL CTraceGraphDlg::PreTranslateMessage(MSG* msg) {
    // Enter and Esc never close the trace window.
    if (msg->message == WM_KEYDOWN && (msg->wParam == 13 || msg->wParam == 27))
        return TRUE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == 37 || msg->wParam == 39) &&
        MoveCursorByKey(msg->wParam == 39))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CTraceGraphDlg::FitToScreenHeight(int screenHeight) {
    if (screenHeight <= 0 || screenHeight >= LowScreenHeight)
        return;
    // The smallest window the plot allows, where the user sees all of it.
    CRect rect;
    GetWindowRect(&rect);
    MoveWindow(rect.left, rect.top, 1000, 650);
    CenterWindow();
}

void CTraceGraphDlg::OpenNoSmallerThanZoomOne() {
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int wider = std::max(0, ZoomOneClient.cx - client.Width());
    const int taller = std::max(0, ZoomOneClient.cy - client.Height());
    if (wider > 0 || taller > 0)
        MoveWindow(window.left, window.top, window.Width() + wider, window.Height() + taller);
}

void CTraceGraphDlg::EnableOnlineEditButton(BOOL enable) {
    if (CWnd* button = GetDlgItem(IDC_TG_ONLINE_EDIT))
        button->EnableWindow((enable & 0xFF) != 0);
}

void CTraceGraphDlg::LayoutControls(int flag) {
    ::LayoutControls(*this, TraceLayoutTable, TraceLayoutRecords(), flag);
}

// ---- Set-up ---------------------------------------------------------------------------------

// The set-up the record shown was made with, and the one the dialog confirmed.
RecordSetUp CTraceGraphDlg::ShownRecordSetUp() const {
    return MakeRecordSetUp(
        TraceMode, plot_.channelCountMode, plot_.sources, ChannelReverse,
        {shown_.triggerSource, shown_.triggerLevel, shown_.triggerEdge, shown_.triggerPosition},
        plot_.interval, plot_.points, 0);
}

RecordSetUp CTraceGraphDlg::DialogRecordSetUp(const CTraceSetupDlg& dialog) {
    return MakeRecordSetUp(
        dialog.traceMode, dialog.channelCountMode, dialog.codes, dialog.reverse,
        {dialog.triggerSource, dialog.triggerLevel, dialog.triggerEdge, dialog.triggerPosition},
        dialog.interval, dialog.points, 0);
}

int CTraceGraphDlg::TimeDisplayDivisor() const {
    return TimeDisplayDivisorOf(TraceMode, DriveSoftwareVersionOf(view_.Document()), SeriesCode);
}

void CTraceGraphDlg::FillTimeBaseCombo() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE));
    combo->ResetContent();
    const std::vector<std::string> items = plot_.TimeBaseList(TimeDisplayDivisor());
    for (const std::string& item : items)
        combo->AddString(item);
    combo->SetCurSel(items.empty() ? -1 : 0);
}

void CTraceGraphDlg::FillScaleCombos() {
    for (size_t ch = 0; ch < 8; ++ch) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(TraceScaleCombos[ch]));
        FillScaleCombo(*combo);
        combo->SetCurSel(std::clamp(plot_.scaleSelection[ch], 0, combo->GetCount() - 1));
    }
}

// "AUTO" only in Single and Cycle, whose record is whole: a Monitor run rolls on.
void CTraceGraphDlg::FillScaleCombo(CComboBox& combo) {
    combo.ResetContent();
    if (TraceMode == TraceModeSingle || TraceMode == TraceModeCycle)
        combo.AddString("AUTO");
    for (int i = 0; i < GraphScaleStepCount; ++i)
        combo.AddString(GraphScaleText(i));
}

void CTraceGraphDlg::FillChannelSelectCombo() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_UNIT_SELECT));
    combo->ResetContent();
    for (int i = 0; i < plot_.ChannelCount(); ++i)
        combo->AddString(Format("Data%d", i + 1));
    combo->SetCurSel(0);
}

void CTraceGraphDlg::BuildLegendNames() {
    const CKeloServoDoc* doc = view_.Document();
    (void)doc;
    for (size_t ch = 0; ch < 8; ++ch) {
        legend_[ch] = ChannelSourceTitle(plot_.sources[ch], shown_.dioCodes);
        if (SourceKind(plot_.sources[ch]) != 2)
            legend_[ch] += " [" + ChannelSourceUnit(plot_.sources[ch], ModelCode) + "]";
    }
}

void CTraceGraphDlg::RestoreDisplaySetup(bool keepScales) {
    const TraceSettings& s = view_.Settings();
    shown_.dioCodes = s.dioCodes;
    ClearTraceSampleBuffers(300001);
    const SavedSetUp saved = SavedSetUpOf(s, shown_.colours);
    TraceMode = s.traceMode;
    plot_.channelCountMode = saved.channelCountMode;
    TracePointCount =
        TraceMode == TraceModeMonitor ? MonitorPointCount : (plot_.channelCountMode == 1 ? 1024 : 2048);
    for (DisplayRing& ring : display_)
        ring.Assign(TracePointCount);
    run_.AssignIndexDisplay();
    plot_.points = s.points;
    plot_.sources = s.sources;
    shown_.triggerSource = s.triggerSource;
    shown_.triggerLevel = s.triggerLevel;
    shown_.triggerEdge = s.triggerEdge;
    shown_.triggerPosition = s.triggerPosition;
    plot_.scaleSelection = s.scaleSelections;
    shown_.colourIndices = s.colorIndices;
    shown_.colours = saved.colours;
    for (size_t ch = 0; ch < 8; ++ch) {
        // A channel without a source loses its tick; the others keep the user's.
        if (plot_.sources[ch] == 0 && plot_.shown[ch] != 0) {
            plot_.shown[ch] = FALSE;
            untickedWithoutSource_[ch] = true;
        }
    }
    for (size_t c = 0; c < 4; ++c)
        if (s.cursorColorUsed[c] != 0)
            cursorColours_[c] = s.cursorColors[c];
    RepaintChannelLabels();
    BuildLegendNames();
    ShowTriggerSummary();
    for (int id : {IDC_TG_TIME_BASE, IDC_TG_TIME_SCROLL})
        EnableItem(id, TRUE);
    ApplyChannelControlRules();
    plot_.zoomed = false;
    EnableItem(IDC_TG_ZOOM_IN, TRUE);
    EnableItem(IDC_TG_ZOOM_OUT, FALSE);

    plot_.timeBase = static_cast<float>(s.timeBase);
    plot_.interval = s.interval;
    shown_.monitorUnfilled = 0;
    plot_.DropHeldReadings();
    // The set-up's axis holds zeros, not samples: nothing to save until a record arrives.
    shown_.recordRows = 0;
    ResetTimeAxis();
    static_cast<CScrollBar*>(GetDlgItem(IDC_TG_TIME_SCROLL))->SetScrollRange(0, 1);
    static_cast<CScrollBar*>(GetDlgItem(IDC_TG_TIME_SCROLL))->SetScrollPos(0);
    FillScaleCombos();
    if (!keepScales)
        for (int ch = 0; ch < plot_.ChannelCount(); ++ch) {
            const auto [lowest, highest] = RecordExtremes(ch);
            auto* combo = static_cast<CComboBox*>(scaleCombos_[static_cast<size_t>(ch)]);
            plot_.ResetScale(ch, combo->GetCurSel(),
                             TraceMode == TraceModeSingle || TraceMode == TraceModeCycle, lowest, highest);
            combo->SetCurSel(plot_.scaleSelection[static_cast<size_t>(ch)]); // a digital channel's "1"
        }
    ShowOffsetSliders();
    dataPresent_ = true;
    recordFromFile_ = false;
    for (int id : {IDC_TG_PARAMETERS, IDC_TG_START, IDC_TG_REDRAW, IDC_TG_COPY})
        EnableItem(id, TRUE);
    ShowSaveState();
    GetDlgItem(IDC_TG_START)->ShowWindow(SW_SHOW);
    if (plot_.cursorsShown) {
        // The set-up's channels on their controls first: the readouts read the selection from them.
        UpdateData(FALSE);
        RefreshReadouts();
    }
    Invalidate(FALSE);
}

std::pair<int32_t, int32_t> CTraceGraphDlg::RecordExtremes(int channel) const {
    const DisplayRing& ring = display_[static_cast<size_t>(channel)];
    int32_t lowest = 0;
    int32_t highest = 0;
    ring.MinMax(0, std::min(plot_.points + 1, ring.Size()), lowest, highest);
    return {lowest, highest};
}

// Each channel's scale list taken again after a record; a channel whose step stays keeps its offset.
// The lists' choices become the set-up's, which trace.ini keeps.
void CTraceGraphDlg::AutoScaleChannels() {
    if (plot_.zoomed)
        OnZoomOut(); // the steps compared are the lists', not a zoom's
    const bool hasAuto = TraceMode == TraceModeSingle || TraceMode == TraceModeCycle;
    for (int ch = 0; ch < plot_.ChannelCount(); ++ch) {
        const size_t c = static_cast<size_t>(ch);
        const int selection = static_cast<CComboBox*>(scaleCombos_[c])->GetCurSel();
        const auto [lowest, highest] = RecordExtremes(ch);
        plot_.ReapplyScale(ch, selection, hasAuto, lowest, highest);
        if (selection >= 0) {
            static_cast<CComboBox*>(scaleCombos_[c])->SetCurSel(plot_.scaleSelection[c]);
            view_.Settings().scaleSelections[c] = plot_.scaleSelection[c];
        }
    }
    ShowOffsetSliders();
    CursorAxisChanged(); // C and D read the new scales where they stand
    Invalidate(FALSE);
}

void CTraceGraphDlg::ShowOffsetSliders() {
    plot_.FrameSliders();
    for (int ch = 0; ch < 8; ++ch) {
        auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(TraceOffsetSliders[static_cast<size_t>(ch)]));
        slider->SetRange(0, plot_.ShownSliderMax(ch), TRUE);
        slider->SetPos(plot_.ShownSliderPosition(ch));
    }
}

void CTraceGraphDlg::OnScaleChange(UINT id) {
    const int ch = ChannelIndexOf(TraceScaleCombos, id);
    if (ch < 0)
        return;
    auto* combo = static_cast<CComboBox*>(scaleCombos_[static_cast<size_t>(ch)]);
    const int selection = combo->GetCurSel();
    if (selection < 0)
        return;
    const auto [lowest, highest] = RecordExtremes(ch);
    const int shown = plot_.ChangeScale(
        ch, selection, TraceMode == TraceModeSingle || TraceMode == TraceModeCycle, lowest, highest);
    if (shown != selection)
        combo->SetCurSel(shown);
    ShowOffsetSliders();
    ChannelCurveMoved(ch);
    Invalidate(FALSE);
}

void CTraceGraphDlg::OnTimeBaseChange() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE));
    if (!plot_.ChangeTimeBase(combo->GetCurSel()))
        return;
    SyncScrollBar();
    plot_.DropSnap(); // the cursors keep their places, not the samples they stood on
    CursorAxisChanged();
    Invalidate(FALSE);
}

void CTraceGraphDlg::UpdateScrollRange() {
    plot_.UpdateScrollRange();
    SyncScrollBar();
}

void CTraceGraphDlg::SyncScrollBar() {
    if (!plot_.TimeBaseUsable())
        return;
    auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_TG_TIME_SCROLL));
    bar->SetScrollRange(0, plot_.scrollLimit);
    bar->SetScrollPos(plot_.scrollPosition);
}

void CTraceGraphDlg::OnChannelShown(UINT) {
    UpdateData(TRUE);
    untickedWithoutSource_.fill(false); // the ticks are the user's now
    Invalidate(FALSE);
}

// The offset buttons: up shows higher values (the top line rises by one step), down lower ones.
void CTraceGraphDlg::OnOffsetStep(UINT id) {
    const int up = ChannelIndexOf(TraceOffsetUpButtons, id);
    const int ch = up >= 0 ? up : ChannelIndexOf(TraceOffsetDownButtons, id);
    if (ch < 0)
        return;
    plot_.StepOffset(ch, up >= 0);
    ShowOffsetSliders();
    ChannelCurveMoved(ch);
    Invalidate(FALSE);
}

// "Fixed": Trace Setting's OK then keeps every scale and offset (in the same trace mode).
void CTraceGraphDlg::OnFixedCheck() {
    fixedCheck_ = IsDlgButtonChecked(IDC_TG_FIXED) == BST_CHECKED ? TRUE : FALSE;
}

void CTraceGraphDlg::OnAutosaveCheck() {
    UpdateData(TRUE);
    run_.Autosave().store(autosaveCheck_ != 0);
    // While a run reads the drive the check box only sets the flag; clearing it never takes the
    // list and its controls away, so the recordings already made stay at hand.
    if ((run_.Running() && ConnectedFlag != 0) || autosaveCheck_ == 0)
        return;
    for (int id : {IDC_TG_AUTOSAVE_PATH, IDC_TG_AUTOSAVE_FILES, IDC_TG_AUTOSAVE_UPDATE})
        EnableItem(id, TRUE);
    // The list shows where the numbered recordings go (the autosave folder), so each entry opens.
    FillAutosaveList(*static_cast<CComboBox*>(GetDlgItem(IDC_TG_AUTOSAVE_FILES)), autosaveFolder_,
                     autosaveName_);
    UpdateData(FALSE);
}

void CTraceGraphDlg::OnOnlineEdit() {
    if (CheckConnected())
        view_.OpenOnlineEditorFor(this);
}

// ---- START / STOP ---------------------------------------------------------------------------

void CTraceGraphDlg::ResetStartButton() {
    for (int id : {IDC_TG_OPEN, IDC_TG_SETTING, IDC_TG_PARAMETERS})
        EnableItem(id, !run_.Running());
    ShowSaveState();
    tools_.ShowRunning(run_.Running());
}

void CTraceGraphDlg::ShowSaveState() {
    for (int id : {IDC_TG_SAVE_AS, IDC_TG_SAVE})
        EnableItem(id, !run_.Running() && CanSave());
}

void CTraceGraphDlg::OnStart() {
    // The stop under way ends the run; a press meanwhile neither stops twice nor arms the drive.
    if (run_.Stopping())
        return;
    if (plot_.zoomed)
        OnZoomOut();
    UpdateData(TRUE);
    if (run_.Running()) {
        // STOP, whatever the link: a lost one has the view's one message, and the run ends as any.
        if (run_.BeginStop())
            run_.EndRun(TraceRun::RunEnd::Stopped);
        return;
    }
    if (!CheckConnected()) {
        run_.SetRunning(false);
        ResetStartButton();
        return;
    }
    // A record is the set-up's, whatever recording was opened since.
    if (recordFromFile_ && view_.Settings().valid != 0)
        RestoreDisplaySetup();
    // The start saves the set-up with the scales the user chose for its records.
    view_.Settings().scaleSelections = plot_.scaleSelection;
    run_.SetRunning(true);
    CBusyHold busy(view_.Services());
    ResetStartButton();
    plot_.DropHeldReadings();
    run_.Prepare();
    exchangedCaptureTime_.clear();
    SetDlgItemText(IDC_TG_UNIT_EXTRA, "");
    SetWindowText(recordingFile_.Unname());
    Invalidate(TRUE);
    run_.Arm(*this);
}

// ---- What the run shows -----------------------------------------------------------------------

void CTraceGraphDlg::ShowRunState() {
    ResetStartButton();
}

void CTraceGraphDlg::ShowStopPending(bool pending) {
    EnableItem(IDC_TG_START, pending ? FALSE : TRUE);
}

void CTraceGraphDlg::ShowRolledSamples() {
    InvalidateRolledCurves();
}

void CTraceGraphDlg::ShowQueuedSamples() {
    InvalidateReadoutBand();
}

void CTraceGraphDlg::ShowRecord() {
    ShowSaveState();
    Invalidate(FALSE);
}

void CTraceGraphDlg::ScaleRecord() {
    AutoScaleChannels();
}

void CTraceGraphDlg::AutosaveDue() {
    WriteNumberedRecording(false);
}

void CTraceGraphDlg::EndRedisplay() {
    OnRedisplay();
}

void CTraceGraphDlg::RunEnded(bool stopped) {
    KeepRecordShown();
    monitorRecordUnsaved_ = TraceMode == TraceModeMonitor && CanSave();
    if (TraceMode == TraceModeMonitor && run_.Autosave().load() && stopped && CanSave())
        WriteNumberedRecording(true);
    ResetStartButton();
    ShowStopped();
    // A thread that has not left: the user is told, unless the link went (the view told of that).
    if (!stopped && ConnectedFlag != 0)
        ShowMessage(LoadResString(IDS_TG_STOP_UNCONFIRMED), LoadResString(IDS_TG_STOP_UNCONFIRMED_CAPTION),
                    MB_OK | MB_ICONWARNING);
}

void CTraceGraphDlg::ShowStopped() {
    EnableItem(IDC_TG_AUTOSAVE, TRUE);
    if (run_.Autosave().load())
        for (int id : {IDC_TG_AUTOSAVE_PATH, IDC_TG_AUTOSAVE_FILES, IDC_TG_AUTOSAVE_UPDATE})
            EnableItem(id, TRUE);
    SaveSettings();
    UpdateData(FALSE);
}

void CTraceGraphDlg::SaveSettings() {
    // The scales of an opened recording are the file's: the set-up keeps its own for its next record.
    if (!recordFromFile_)
        view_.Settings().scaleSelections = plot_.scaleSelection;
    SaveTraceIni(ProgramFolderFile("trace.ini"), view_.Settings());
}

void CTraceGraphDlg::KeepRecordShown() {
    // A Monitor run holds what the drive handed over, if it handed over a sample at all.
    if (TraceMode == TraceModeMonitor)
        shown_.recordRows = std::any_of(display_.begin(), display_.end(),
                                        [](const DisplayRing& ring) { return ring.Rolled() != 0; })
                                ? -1
                                : 0;
    const int count = std::min(std::max(plot_.points, 0), TraceSampleBufferLength);
    for (size_t ch = 0; ch < 8; ++ch)
        if (!TraceSampleBuffers[ch].empty())
            display_[ch].CopyTo(TraceSampleBuffers[ch].data(), std::min(count, display_[ch].Size()));
    if (TraceMode == TraceModeSingle || TraceMode == TraceModeCycle)
        AutoScaleChannels();
    CursorAxisChanged();
}

bool CTraceGraphDlg::StopAcquisition(DWORD waitMs) {
    return run_.StopAcquisition(waitMs);
}

void CTraceGraphDlg::CloseWindow() {
    CloseNow();
}

void CTraceGraphDlg::OnClose() {
    // The user's close: a Monitor run's record the drive cannot give again is not dropped unasked.
    if (MayClose())
        CloseNow();
}

bool CTraceGraphDlg::MayClose() {
    return MayDropShownRecord(IDS_TG_UNSAVED_MONITOR_CLOSE);
}

void CTraceGraphDlg::CloseNow() {
    run_.CancelPendingStop();
    if (run_.Running()) {
        // STOP's path, without asking after the link: a link lost before or during the close has
        // the view's one message, and a disarm the drive could not take is left to the keeper.
        run_.EndRun(TraceRun::RunEnd::Stopped);
    }
    // The window opens again with the scales the user chose since the file was last written.
    if (view_.Settings().valid != 0)
        SaveSettings();
    view_.TraceWindowClosed(this);
    DestroyWindow();
}

// ---- Timers ---------------------------------------------------------------------------------

void CTraceGraphDlg::OnTimer(UINT_PTR id) {
    if (TraceRun::IsRunTimer(id)) {
        // The exchange walks every control of the window: only when a text the timers set has changed.
        std::string checkText = Format("CheckNG:%d", ChecksumErrorCount.load());
        if (checkText != checkErrorText_ || run_.CaptureTime() != exchangedCaptureTime_) {
            checkErrorText_ = std::move(checkText);
            exchangedCaptureTime_ = run_.CaptureTime();
            UpdateData(FALSE);
        }
    }
    if (!run_.OnTimer(id))
        CDialog::OnTimer(id);
}

// A numbered recording of the autosave folder: the window's state as Save writes it, with the run's
// own samples from the mirror queues (taken under the lock).
void CTraceGraphDlg::WriteNumberedRecording(bool atStop) {
    const std::string path =
        NumberedRecordingPath(autosaveFolder_, autosaveName_, autosaveFileNumber_, autosaveSubNumber_);
    TraceRecording recording = CurrentRecording();
    std::array<std::vector<int32_t>, 8> mirrors;
    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    int rows = 0;
    {
        CSingleLock lock(&view_.LinkLock(), true);
        rows = MirrorRows(recording.pointCount + 1, channels);
        mirrors = TakeMirrorSamples(recording.pointCount + 1);
        if (atStop)
            ClearChannelDeques({11, 12, 13, 14, 15, 16, 17, 18});
    }
    recording =
        NumberedRecording(std::move(recording), std::move(mirrors), static_cast<size_t>(channels), rows);
    std::string error;
    if (!SaveTraceFile(path, recording, TraceFileForm::Trace, TraceCsvTable{}, &error))
        ShowMessage(error);
    else if (atStop)
        monitorRecordUnsaved_ = false; // the run's numbered recordings hold it
    if (atStop) {
        ++autosaveFileNumber_;
        autosaveSubNumber_ = 0;
    } else {
        ++autosaveSubNumber_;
    }
}

LRESULT CTraceGraphDlg::OnAcquisitionMessage(WPARAM code, LPARAM) {
    switch (code) {
    case 1:
        // The set-up runs modally here, so there is never a set-up child window to close.
        return 0;
    case 2:
        SuppressStatePoll();
        return 0;
    case 3:
        readWindow_ = CTraceReadDlg::OpenHidden(this);
        return 0;
    case 4: {
        CBusyHold busy(view_.Services());
        ReadRecordWords(view_.Services());
        CloseReadProgress();
        Invalidate(FALSE);
        return 0;
    }
    case 5: {
        if (statePollSuppressed_)
            return 0;
        CBusyHold busy(view_.Services());
        QueryTraceState(view_.Services());
        return 0;
    }
    default:
        return 0;
    }
}

void CTraceGraphDlg::SuppressStatePoll() {
    statePollSuppressed_ = true;
}

void CTraceGraphDlg::CloseReadProgress() {
    CTraceReadDlg::CloseAndForget(readWindow_);
}

// ---- Sizing and scrolling -------------------------------------------------------------------

void CTraceGraphDlg::MoveSecondLabelRow() {
    const int down = static_cast<int>(10.0f * Division()) + 130;
    const std::array<std::pair<int, int>, 8> pairs = {{{6018, 6016},
                                                       {6023, 6021},
                                                       {6019, 6017},
                                                       {6024, 6022},
                                                       {4004, 4002},
                                                       {4008, 4006},
                                                       {4005, 4003},
                                                       {4009, 4007}}};
    for (const auto& [moved, reference] : pairs) {
        CRect rect;
        GetDlgItem(reference)->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.OffsetRect(0, down);
        GetDlgItem(moved)->MoveWindow(rect, FALSE);
    }
}

void CTraceGraphDlg::OnSize(UINT type, int cx, int cy) {
    if (!initialised_)
        return;
    const bool hasChildren = !GetChildren().empty();
    if (hasChildren)
        LayoutControls(0);
    // The right channel columns stand beside the plot's right edge, as in the window's normal size:
    // a window wider than its plot (maximised on a wide screen) keeps the room right of them.
    int columnsShift = 0;
    CWnd* rightButton = GetDlgItem(TraceOffsetUpButtons[2]);
    CWnd* scrollBar = GetDlgItem(IDC_TG_TIME_SCROLL);
    if (rightButton != nullptr && scrollBar != nullptr) {
        CRect right, bar;
        rightButton->GetWindowRect(&right);
        scrollBar->GetWindowRect(&bar);
        ScreenToClient(&right);
        ScreenToClient(&bar);
        const int gapX = right.left - recordedLabelRect_.right;
        const int gapY = bar.top - recordedLabelRect_.top;
        // The recorded gaps come from our own template: guard against a layout that leaves no room.
        const std::optional<float> fitted =
            PlotScaleForGaps(gapX, InitialPlotGapX, 150, gapY, InitialPlotGapY, 100);
        float zoom = fitted.value_or(1.0f);
        if (!std::isfinite(zoom) || zoom <= 0.1f)
            zoom = 0.1f;
        if (zoom != PlotZoom)
            plot_.ResizeCursors(GridCellPixels * PlotZoom, GridCellPixels * zoom);
        PlotZoom = zoom;
        // The columns keep the zoom-one distance to the plot's right edge; the plot is as wide as
        // high, so where the height limits it the room it takes is less than the gap.
        const auto plotWidth = [](float z) { return static_cast<int>(10.0f * GridCellPixels * z); };
        if (fitted)
            columnsShift = std::min(0, InitialPlotGapX + plotWidth(zoom) - plotWidth(1.0f) - gapX);
    }
    MoveSecondLabelRow();
    if (scroller_.GetDisplaySize() == CSize(0, 0))
        scroller_.SetDisplaySize(864, 630);
    scroller_.OnSize(type, cx, cy);
    if (hasChildren)
        LayoutControls(0);
    MoveRightColumnsBy(columnsShift);
    Invalidate(FALSE);
}

void CTraceGraphDlg::MoveRightColumnsBy(int dx) {
    if (dx == 0)
        return;
    for (const size_t ch : {2u, 3u, 6u, 7u})
        for (const auto* ids :
             {&TraceChannelLabels, &TraceChannelShowChecks, &TraceOffsetUpButtons, &TraceOffsetSliders,
              &TraceOffsetDownButtons, &TraceOffsetZeroButtons, &TraceOffsetResetButtons})
            if (CWnd* control = GetDlgItem((*ids)[ch])) {
                CRect rect;
                control->GetWindowRect(&rect);
                ScreenToClient(&rect);
                rect.OffsetRect(dx, 0);
                control->MoveWindow(rect, FALSE);
            }
}

void CTraceGraphDlg::OnSizing(UINT side, CRect* rect) {
    scroller_.ScrollToOrigin(true, true);
    const bool leftEdge = side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT;
    const bool topEdge = side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT;
    const int width = std::clamp(rect->Width(), SmallestFrame.cx, LargestFrame.cx);
    const int height = std::clamp(rect->Height(), SmallestFrame.cy, LargestFrame.cy);
    if (leftEdge)
        rect->left = rect->right - width;
    else
        rect->right = rect->left + width;
    if (topEdge)
        rect->top = rect->bottom - height;
    else
        rect->bottom = rect->top + height;
}

void CTraceGraphDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    if (bar == nullptr || bar->GetDlgCtrlID() != IDC_TG_TIME_SCROLL) {
        scroller_.OnHScroll(code, position, bar);
        return;
    }
    if (!plot_.ScrollTime(static_cast<int>(code), position, Division()))
        return;
    bar->SetScrollPos(plot_.scrollPosition);
    plot_.DropSnap(); // the cursors no longer stand on the samples they were put on
    CursorAxisChanged();
    Invalidate(FALSE);
}

void CTraceGraphDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
    const int ch = bar ? ChannelIndexOf(TraceOffsetSliders, static_cast<UINT>(bar->GetDlgCtrlID())) : -1;
    if (ch < 0) {
        scroller_.OnVScroll(code, position, bar);
        return;
    }
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(TraceOffsetSliders[static_cast<size_t>(ch)]));
    const int64_t before = plot_.offset[static_cast<size_t>(ch)];
    if (!plot_.ScrollChannel(ch, static_cast<int>(code), slider->GetPos()))
        return;
    ShowOffsetSliders();
    if (plot_.offset[static_cast<size_t>(ch)] != before) // else only the slider's window moved
        ChannelCurveMoved(ch);
    Invalidate(FALSE);
}

void CTraceGraphDlg::ChannelCurveMoved(int channel) {
    // The cursors put on this curve no longer stand on its samples: they read where they stand, as
    // after a change of the time base.
    if (channel == plot_.selectedChannel)
        plot_.DropSnap();
    CursorAxisChanged();
}

HBRUSH CTraceGraphDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    const int id = control ? control->GetDlgCtrlID() : 0;
    // A channel's label stands on the channel's colour: white text while highlighted, else black.
    if (const int ch = ChannelIndexOf(TraceChannelLabels, static_cast<UINT>(id)); ch >= 0) {
        const size_t c = static_cast<size_t>(ch);
        labelBacks_[c].CreateSolidBrush(shown_.colours[c]);
        dc->SetBkColor(shown_.colours[c]);
        dc->SetTextColor(labelHighlight_[c] ? RGB(255, 255, 255) : RGB(0, 0, 0));
        return &labelBacks_[c];
    }
    if (const int ch = ChannelIndexOf(TraceChannelCaptions, static_cast<UINT>(id)); ch >= 0) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(shown_.colours[static_cast<size_t>(ch)]);
        return nullptr;
    }
    // "Fixed" stands on the plot's black top band beside the scale lists: white, as the band's texts,
    // on a black face of its own, so it stays readable where a narrow window leaves it past the band.
    if (id == IDC_TG_FIXED) {
        if (!fixedBack_.IsCreated())
            fixedBack_.CreateSolidBrush(RGB(0, 0, 0));
        dc->SetTextColor(RGB(255, 255, 255));
        return &fixedBack_;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

// ---- Zoom and clipboard ---------------------------------------------------------------------

// The controls of each channel follow the channel count and the channels that carry high words;
// channels 1 to 3 are always there.
void CTraceGraphDlg::ApplyChannelControlRules() {
    for (size_t ch = 0; ch < 3; ++ch)
        EnableChannelControls(ch, true);
    EnableUpperChannelControls();
    EnableChannelsByLongWords();
}

void CTraceGraphDlg::EnableUpperChannelControls() {
    for (size_t ch = 4; ch < 8; ++ch)
        EnableChannelControls(ch, plot_.channelCountMode == 1);
}

void CTraceGraphDlg::EnableChannelsByLongWords() {
    const std::array<bool, 8> enabled = ChannelControlsEnabled(plot_.sources, plot_.channelCountMode == 1);
    for (const size_t ch : std::array<size_t, 4>{3, 5, 6, 7})
        EnableChannelControls(ch, enabled[ch]);
}

void CTraceGraphDlg::EnableChannelControls(size_t channel, bool enable) {
    for (int id : {TraceChannelShowChecks[channel], TraceOffsetUpButtons[channel],
                   TraceOffsetDownButtons[channel], TraceOffsetSliders[channel], TraceScaleCombos[channel],
                   TraceOffsetZeroButtons[channel], TraceOffsetResetButtons[channel]})
        EnableItem(id, enable ? TRUE : FALSE);
}

void CTraceGraphDlg::EnableItem(int id, BOOL enable) {
    EnableItemOf(*this, id, enable);
}

// ---- Recordings -----------------------------------------------------------------------------

TraceRecording CTraceGraphDlg::CurrentRecording() const {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE));
    return ::CurrentRecording(plot_, display_, shown_, combo ? combo->GetCurSel() : 0, TraceMode, SeriesCode);
}

bool CTraceGraphDlg::WriteRecording(const std::string& path) {
    if (plot_.cursorsShown)
        RefreshReadouts(); // the cursors' readings as they are shown
    const TraceRecording recording = CurrentRecording();
    std::vector<std::string> titles;
    for (size_t ch = 0; ch < 8; ++ch)
        titles.push_back(CsvColumnTitle(static_cast<int>(ch) + 1,
                                        ChannelSourceTitle(plot_.sources[ch], shown_.dioCodes),
                                        ChannelSourceUnit(plot_.sources[ch], ModelCode)));
    // Only rows that hold samples: a Monitor run shorter than the display leaves zeros at its front,
    // a Single record cut short the rows it never read after the ones it read.
    const TraceCsvTable csv = RecordingCsvTable(recording, std::move(titles), TimeDisplayDivisor());
    if (!WriteRecordingOrTell(path, recording, TraceFileForm::Trace, csv))
        return false;
    monitorRecordUnsaved_ = false;
    return true;
}

bool CTraceGraphDlg::MayDropShownRecord(int questionId) {
    if (!monitorRecordUnsaved_ || !CanSave())
        return true;
    switch (ShowMessage(LoadResString(questionId), std::string(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveRecording(*this, recordingFile_,
                             [this](const std::string& path) { return WriteRecording(path); });
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CTraceGraphDlg::OnSaveAs() {
    if (!CanSave())
        return; // the button is off: a record cut short before its first block holds nothing
    SaveRecordingAs(*this, recordingFile_, [this](const std::string& path) { return WriteRecording(path); });
}

void CTraceGraphDlg::OnSave() {
    if (!CanSave())
        return;
    SaveRecording(*this, recordingFile_, [this](const std::string& path) { return WriteRecording(path); });
}

void CTraceGraphDlg::OnOpen() {
    const auto path = AskRecordingToOpen(this);
    TraceRecording recording;
    if (path && ReadRecordingOrTell(*path, TraceFileForm::Trace, recording) &&
        MayDropShownRecord(IDS_TG_UNSAVED_MONITOR))
        TakeRecording(recording, *path, RecordingColours::FromIndices);
}

void CTraceGraphDlg::TakeRecording(const TraceRecording& r, const std::string& path,
                                   RecordingColours colours) {
    // The set-up's own scales are kept for its next record, which START shows again.
    if (!recordFromFile_)
        view_.Settings().scaleSelections = plot_.scaleSelection;
    recordFromFile_ = true;
    monitorRecordUnsaved_ = false;
    const int previousMode = TraceMode;
    TraceMode = r.traceMode;
    if (const auto refused = ::TakeRecording(r, path, plot_, display_, shown_, TracePointCount, colours))
        ShowMessage(*refused);
    // A channel the set-up left without a source lost its tick for that alone: the recording's
    // curve on it is shown. One the user unticked stays as the user left it.
    for (size_t ch = 0; ch < 8; ++ch)
        if (plot_.sources[ch] != 0 && untickedWithoutSource_[ch]) {
            plot_.shown[ch] = TRUE;
            untickedWithoutSource_[ch] = false;
        }
    SetWindowText(recordingFile_.Name(path));
    RepaintChannelLabels();
    BuildLegendNames();
    ShowTriggerSummary();
    ResetTimeAxis();
    auto* timeBase = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE));
    TakeRecordedView(r, plot_, timeBase ? timeBase->GetCount() : 0);
    if (timeBase && r.timeDivisionSelection > 0 && r.timeDivisionSelection < timeBase->GetCount())
        timeBase->SetCurSel(r.timeDivisionSelection);
    SyncScrollBar();
    plot_.PlaceSliders();
    ShowOffsetSliders();
    ApplyChannelControlRules();
    if (TraceMode != previousMode)
        FillScaleCombos();
    for (size_t ch = 0; ch < 8; ++ch)
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(TraceScaleCombos[ch])))
            combo->SetCurSel(plot_.scaleSelection[ch]);
    dataPresent_ = true;
    EnableItem(IDC_TG_ZOOM_OUT, plot_.zoomed);
    // A recording saved zoomed as far as it goes opens with nothing left to zoom.
    EnableItem(IDC_TG_ZOOM_IN, !plot_.zoomed || plot_.CanZoomIn());
    for (int id : {IDC_TG_PARAMETERS, IDC_TG_COPY, IDC_TG_TIME_BASE, IDC_TG_TIME_SCROLL})
        EnableItem(id, TRUE);
    if (plot_.zoomed)
        LockListsWhileZoomed(); // a recording saved zoomed opens zoomed, as Zoom In left it
    ShowSaveState();
    plot_.DropSnap();
    plot_.UpdateCursorPixels(r.cursors, Division());
    UpdateData(FALSE);
    if (plot_.cursorsShown)
        RefreshReadouts();
    Invalidate(FALSE);
}

// ---- Set-up ---------------------------------------------------------------------------------

void CTraceGraphDlg::OnTraceSetting() {
    UpdateData(FALSE);
    if (plot_.zoomed)
        OnZoomOut();
    CKeloServoDoc* doc = view_.Document();
    if (doc == nullptr)
        return;
    if (run_.Redisplaying())
        OnRedisplay(); // ends it: the set-up may change what the record means
    if (run_.Running())
        OnStart(); // its stop path
    if (ConnectedFlag == 0)
        CheckConnected(); // tells the user; the set-up opens offline all the same
    else if (view_.Services().ReadDioContactBlock() == 0)
        return; // the drive's input and output functions could not be read: nothing changes
    TraceSettings& settings = view_.Settings();
    // The dialog shows the set-up the next START records with, all of it from one place: a
    // recording opened from a file is not the user's set-up, which START takes again.
    const bool setUpApart = recordFromFile_ && settings.valid != 0;
    CTraceSetupDlg dialog(this);
    if (setUpApart) {
        const SavedSetUp saved = SavedSetUpOf(settings, shown_.colours);
        dialog.traceMode = saved.traceMode;
        dialog.channelCountMode = saved.channelCountMode;
        dialog.codes = settings.sources;
        dialog.colourIndices = settings.colorIndices;
        dialog.colours = saved.colours;
        dialog.interval = saved.interval;
        dialog.points = settings.points;
        dialog.timeBase = settings.timeBase;
        dialog.triggerSource = settings.triggerSource;
        dialog.triggerLevel = settings.triggerLevel;
        dialog.triggerEdge = settings.triggerEdge;
        dialog.triggerPosition = settings.triggerPosition;
    } else {
        dialog.traceMode = std::max(0, TraceMode);
        dialog.channelCountMode = plot_.channelCountMode;
        dialog.codes = plot_.sources;
        dialog.colourIndices = shown_.colourIndices;
        dialog.colours = shown_.colours;
        // A recording opened before any set-up was accepted is the set-up START takes.
        dialog.interval = std::max(1, recordFromFile_ ? plot_.interval : settings.interval);
        dialog.timeBase = recordFromFile_ ? static_cast<int>(plot_.timeBase) : settings.timeBase;
        dialog.triggerSource = shown_.triggerSource;
        dialog.triggerLevel = shown_.triggerLevel;
        dialog.triggerEdge = shown_.triggerEdge;
        dialog.triggerPosition = shown_.triggerPosition;
    }
    for (size_t ch = 0; ch < 8; ++ch)
        dialog.reverse[ch] = ChannelReverse[ch];
    const RecordSetUp setUpBefore = DialogRecordSetUp(dialog);
    const std::array<COLORREF, 8> coloursBefore = dialog.colours;
    dialog.dioCodes = doc->DioContactFunctions(); // the drive's, refreshed above when linked
    dialog.debugMode = DebugModeFlag != 0;
    // What the drive offers: its software version and the capability word its connect read (0x171E).
    const int capability = doc->Context().driveIdWord;
    dialog.extendedSources = doc->m_DriveSoftwareVersion >= 58 || capability > 0;
    dialog.upperDebugSources = capability > 1;
    dialog.linearMotor = ((ModelCode >> 12) & 0xF) == 3 || ((ModelCode >> 12) & 0xF) == 4;
    dialog.highVoltage = SeriesHasFeature(doc->Context());
    dialog.monitorUnitMs =
        TimeDisplayDivisorOf(TraceModeMonitor, DriveSoftwareVersionOf(doc), SeriesCode) == 10 ? 1 : 10;
    if (dialog.DoModal() != IDOK)
        return;
    // An opened recording stays while the set-up it is shown beside did not change: the set-up
    // takes the new colours and the drive's function names, the recording keeps its own.
    if (setUpApart && DialogRecordSetUp(dialog) == setUpBefore) {
        if (dialog.colours != coloursBefore) {
            for (size_t ch = 0; ch < 8; ++ch)
                if (dialog.colours[ch] != coloursBefore[ch])
                    shown_.colours[ch] = dialog.colours[ch];
            RepaintChannelLabels();
        }
        settings.colorIndices = dialog.colourIndices;
        settings.colors = dialog.colours;
        settings.dioCodes = dialog.dioCodes;
        SaveTraceIni(ProgramFolderFile("trace.ini"), settings);
        Invalidate(TRUE);
        return;
    }
    // A record still described by the set-up confirmed stays, with its scales, cursors and the
    // parameters read with it.
    const bool keepRecord = !setUpApart && CanSave() && ShownRecordSetUp() == DialogRecordSetUp(dialog);
    if (!keepRecord)
        shown_.snapshot = {}; // the parameters read with the last trace describe another set-up

    const int previousMode = TraceMode;
    const int previousCount = plot_.channelCountMode;
    settings.valid = 1;
    settings.dioCodes = dialog.dioCodes;
    settings.traceMode = dialog.traceMode;
    settings.channelCountMode = dialog.channelCountMode;
    settings.points = dialog.points;
    settings.sources = dialog.codes;
    settings.triggerSource = dialog.triggerSource;
    settings.triggerLevel = dialog.triggerLevel;
    settings.triggerEdge = dialog.triggerEdge;
    settings.triggerPosition = dialog.triggerPosition;
    settings.colorIndices = dialog.colourIndices;
    settings.colors = dialog.colours;
    settings.timeBase = dialog.timeBase;
    settings.interval = dialog.interval;
    for (size_t ch = 0; ch < 8; ++ch)
        ChannelReverse[ch] = dialog.reverse[ch] != 0 ? 1 : 0;
    if (keepRecord) {
        settings.scaleSelections = plot_.scaleSelection;
        shown_.colourIndices = dialog.colourIndices;
        shown_.colours = dialog.colours;
        shown_.dioCodes = dialog.dioCodes;
        BuildLegendNames();
        ShowTriggerSummary();
        for (const auto& ids : {TraceChannelLabels, TraceChannelCaptions})
            for (int id : ids)
                if (CWnd* item = GetDlgItem(id))
                    item->Invalidate(TRUE);
        SaveTraceIni(ProgramFolderFile("trace.ini"), settings);
        Invalidate(TRUE);
        return;
    }
    const bool keepScales = fixedCheck_ != 0 && previousMode == dialog.traceMode;
    const auto keptSelections = plot_.scaleSelection;
    if (!keepScales)
        settings.scaleSelections.fill(0);
    else
        settings.scaleSelections = keptSelections;
    plot_.drawOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    PendingSampleCount = 0;
    RestoreDisplaySetup(keepScales);
    SetWindowText(recordingFile_.Unname());
    // The unit choice names the channels anew only when their count changed.
    if (plot_.channelCountMode != previousCount) {
        FillChannelSelectCombo();
        plot_.selectedChannel = 0;
    }
    UpdateData(FALSE); // the ticks the set-up took away
    for (int id : {IDC_TG_START, IDC_TG_ZOOM_IN, IDC_TG_PARAMETERS, IDC_TG_COPY, IDC_TG_CURSOR_SHOW})
        EnableItem(id, TRUE);
    EnableItem(IDC_TG_ZOOM_OUT, FALSE);
    // The cursors measure the new axis and channel: no longer on a curve, read anew where they stand.
    held_ = {};
    plot_.DropSnap();
    CursorAxisChanged();
    SaveSettings();
    Invalidate(TRUE);
}

// ---- Channel controls -----------------------------------------------------------------------

void CTraceGraphDlg::OnZeroToMiddle(UINT id) {
    const int ch = ChannelIndexOf(TraceOffsetZeroButtons, id);
    if (ch < 0)
        return;
    plot_.ZeroToMiddle(ch);
    ShowOffsetSliders();
    ChannelCurveMoved(ch);
    Invalidate(TRUE);
}

void CTraceGraphDlg::OnCentreData(UINT id) {
    const int ch = ChannelIndexOf(TraceOffsetResetButtons, id);
    if (ch < 0)
        return;
    // The samples the plot shows now (a zoom or a scroll shows part of the record).
    if (!plot_.CentreShownData(ch, display_[static_cast<size_t>(ch)]))
        return;
    ShowOffsetSliders();
    ChannelCurveMoved(ch);
    Invalidate(TRUE);
}

void CTraceGraphDlg::OnChannelLabel(UINT id) {
    const int ch = ChannelIndexOf(TraceChannelLabels, id);
    if (ch < 0)
        return;
    const bool was = labelHighlight_[static_cast<size_t>(ch)] != 0;
    labelHighlight_.fill(0);
    labelHighlight_[static_cast<size_t>(ch)] = was ? 0 : 1;
    RepaintChannelLabels();
    Invalidate(FALSE);
}

// The labels take their colours as they paint: each change of a channel's colour paints them anew.
void CTraceGraphDlg::RepaintChannelLabels() {
    for (int label : TraceChannelLabels)
        if (CWnd* item = GetDlgItem(label))
            item->Invalidate(TRUE);
}

void CTraceGraphDlg::OnUnitSelect() {
    const int before = plot_.selectedChannel;
    UpdateData(TRUE);
    if (plot_.selectedChannel != before)
        plot_.DropSnap(); // the samples snapped to were another channel's
    plot_.BringChannelToFront(std::clamp(plot_.selectedChannel, 0, 7));
    if (plot_.cursorsShown)
        RefreshReadouts();
    Invalidate(FALSE);
}

// ---- Autosave list --------------------------------------------------------------------------

void CTraceGraphDlg::OnUpdateAutosaveList() {
    UpdateData(TRUE);
    FillAutosaveList(*static_cast<CComboBox*>(GetDlgItem(IDC_TG_AUTOSAVE_FILES)), autosaveFolder_,
                     autosaveName_);
}

void CTraceGraphDlg::OnOpenAutosaveFile() {
    if (run_.Running() && ConnectedFlag != 0)
        return;
    UpdateData(TRUE);
    const auto path = ChosenAutosavePath(*static_cast<CComboBox*>(GetDlgItem(IDC_TG_AUTOSAVE_FILES)),
                                         autosaveFolder_, autosaveName_);
    TraceRecording recording;
    if (!path || !ReadRecordingOrTell(*path, TraceFileForm::Trace, recording) ||
        !MayDropShownRecord(IDS_TG_UNSAVED_MONITOR))
        return;
    recording.zoomed = 0; // the list opens the un-zoomed view
    TakeRecording(recording, *path, RecordingColours::Kept);
}

void CTraceGraphDlg::OnBrowseAutosavePath() {
    if (ChooseAutosaveFolder(autosaveFolder_))
        UpdateData(FALSE);
}

// The time axis of the present time base and point count: the whole record, from its start.
void CTraceGraphDlg::ResetTimeAxis() {
    plot_.ResetTimeAxis();
    FillTimeBaseCombo();
}

void CTraceGraphDlg::OnRedisplay() {
    if (!CheckConnected())
        return;
    if (!run_.Redisplaying() && recordFromFile_ && view_.Settings().valid != 0)
        RestoreDisplaySetup(); // the drive's record is the set-up's, whatever file was opened since
    run_.ToggleRedisplay();
    if (CWnd* button = GetDlgItem(IDC_TG_REDRAW))
        button->Invalidate(FALSE);
}

void CTraceGraphDlg::OnTraceParameters() {
    if (shown_.snapshot.valid == 0) {
        ShowMessage("No trace parameters!");
        return;
    }
    std::optional<CatalogueContext> context;
    if (CKeloServoDoc* doc = view_.Document())
        context = doc->Context();
    CParaListDialog dialog(shown_.snapshot, context, this);
    dialog.DoModal();
}

BOOL CTraceGraphDlg::ReadParameterSnapshot() {
    return run_.ReadParameterSnapshot() ? TRUE : FALSE;
}
