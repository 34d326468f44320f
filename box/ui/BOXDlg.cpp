// Before any Qt-based header: the store has a member named like a Qt keyword macro.
#include "trace/AcquisitionThreads.h"

#include "box/ui/BOXDlg.h"

#include "box/BoxReadouts.h"
#include "box/BoxRecording.h"
#include "box/BoxSetupRules.h"
#include "box/ui/BOXSetupDlg.h"

#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"
#include "trace/RecordSetUp.h"
#include "trace/ThreadStop.h"
#include "trace/TraceCaptions.h"
#include "trace/TraceRecords.h"
#include "trace/TraceRegisters.h"
#include "trace/ui/GraphButtons.h"
#include "trace/ui/GraphFileDialogs.h"
#include "trace/ui/TraceReadDlg.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/Paths.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/SliderCtrl.h"
#include "layout/BoxLayoutTable.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "resources/ids/box.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/trace.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <filesystem>

// The viewer the acquisition side can reach. OnTimer sets it when the thread-start timer fires,
// and the destructor clears it only while it still points at this window, so closing an older
// viewer never unsets a newer one.
CBOXDlg* ActiveBoxViewer = nullptr;

namespace {

// Control ids indexed by channel 0..3. Handlers turn a control id into a channel either by its
// position in these arrays (OnStepButton) or by subtracting the first id of a range
// (OnChannelScaleChange, OnZeroButton).
constexpr std::array<int, 4> ScaleLists = {IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4};
constexpr std::array<int, 4> Sliders = {IDC_BOX_SLIDER1, IDC_BOX_SLIDER2, IDC_BOX_SLIDER3, IDC_BOX_SLIDER4};
constexpr std::array<int, 4> UpButtons = {IDC_BOX_UP1, IDC_BOX_UP2, IDC_BOX_UP3, IDC_BOX_UP4};
constexpr std::array<int, 4> DownButtons = {IDC_BOX_DOWN1, IDC_BOX_DOWN2, IDC_BOX_DOWN3, IDC_BOX_DOWN4};
// Ordered like CursorColorIndex and CursorColorValue: time A, time B, value A, value B.
// OnCursorColorChange takes the index as the id minus IDC_BOX_COLOR_TIME_A, so these ids are read
// as consecutive in this order.
constexpr std::array<int, 4> CursorColorLists = {IDC_BOX_COLOR_TIME_A, IDC_BOX_COLOR_TIME_B,
                                                 IDC_BOX_COLOR_VALUE_A, IDC_BOX_COLOR_VALUE_B};
// The four channel up/down pairs and the DI and DO pairs, all enabled and disabled together.
// OnStepButton moves an offset only for the channel pairs: the DI and DO ids are in neither
// UpButtons nor DownButtons.
constexpr std::initializer_list<int> StepButtons = {
    IDC_BOX_UP1, IDC_BOX_DOWN1, IDC_BOX_UP2,   IDC_BOX_DOWN2,   IDC_BOX_UP3,   IDC_BOX_DOWN3,
    IDC_BOX_UP4, IDC_BOX_DOWN4, IDC_BOX_DI_UP, IDC_BOX_DI_DOWN, IDC_BOX_DO_UP, IDC_BOX_DO_DOWN};
} // namespace

// The model's state is set up before the window exists. OnInitDialog moves the controls from it.
CBOXDlg::CBOXDlg(IBoxViewLink& view, CWnd* parent)
    : CDialog(IDD_BOX_FUNCTION, parent), OwnerView(view),
      scrollHelper_(std::make_unique<DialogScrollHelper>()), parent_(parent) {
    // The brush OnCtlColor hands back for the channel labels, so their coloured text sits on the
    // button-face colour.
    faceBrush_.CreateSysColorBrush(COLOR_BTNFACE);
    // Channels 1..3 start on signals 1, 2 and 3. The fourth starts on 4 only while DebugModeFlag
    // is set, else on 5.
    ChannelSignal = {1, 2, 3, DebugModeFlag ? 4 : 5};
    // The cursor colours are resolved from their list indices here, before any paint reads
    // CursorColorValue.
    for (size_t i = 0; i < 4; ++i)
        CursorColorValue[i] = ChannelColor(static_cast<unsigned>(CursorColorIndex[i]));
    // The autosave folder is the one shared with the trace window, else the program folder.
    AutoSavePath = AutosaveFolder.empty() ? ProgramFolder() : AutosaveFolder;
    ClearTraceSampleBuffers(0);
    // Attached here and detached in the destructor. OnSize, OnSizing, OnHScroll and OnVScroll
    // forward the dialog's own scrolling to it.
    scrollHelper_->AttachWnd(this);
}

CBOXDlg::~CBOXDlg() {
    // The run (a member) keeps a thread still running from outliving it.
    if (ActiveBoxViewer == this)
        ActiveBoxViewer = nullptr;
    // Pairs with the AttachWnd in the constructor.
    scrollHelper_->DetachWnd();
}

BOOL CBOXDlg::Create() {
    // A modeless dialog on the parent given to the constructor, built from the same template the
    // base constructor was given.
    return CDialog::Create(IDD_BOX_FUNCTION, parent_);
}

const MessageMap* CBOXDlg::GetMessageMap() const {
    // Built once, on the first call, and chained to CDialog's map for anything not listed. The
    // step buttons come in three ranges, and both WM_KEYDOWN and WM_KEYUP go to OnKey.
    // AcquisitionMessage carries the acquisition codes that OnAcquisitionMessage tells apart.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Command(IDC_BOX_START, &CBOXDlg::OnStart),
            msg::Command(IDC_BOX_TRACE_SETTING, &CBOXDlg::OnTraceSettingButton),
            msg::Command(IDC_BOX_OPEN, &CBOXDlg::OpenTraceFile),
            msg::Command(IDC_BOX_SAVE_AS, &CBOXDlg::SaveTraceFileAs),
            msg::Command(IDC_BOX_SAVE, &CBOXDlg::OnSave),
            msg::Command(IDC_BOX_ONLINE_EDIT, &CBOXDlg::OnOnlineEdit),
            msg::Command(IDC_BOX_ZOOM_IN, &CBOXDlg::OnZoomIn),
            msg::Command(IDC_BOX_ZOOM_OUT, &CBOXDlg::OnZoomOut),
            msg::Command(IDC_BOX_COPY, &CBOXDlg::CopyPlotToClipboard),
            msg::Command(IDC_BOX_AUTOSAVE, &CBOXDlg::OnAutoSaveCheck),
            msg::Command(IDC_BOX_AUTOSAVE_REFRESH, &CBOXDlg::OnRefreshAutosaveList),
            msg::Command(IDC_BOX_AUTOSAVE_FOLDER, &CBOXDlg::OnChooseAutosaveFolder),
            msg::Control(CBN_SELCHANGE, IDC_BOX_AUTOSAVE_LIST, &CBOXDlg::OpenAutosaveFile),
            msg::Command(IDC_BOX_CAPTURE, &CBOXDlg::ToggleCapture),
            msg::Command(IDC_BOX_CURSOR, &CBOXDlg::OnCursorCheck),
            msg::Command(IDC_BOX_HORIZONTAL, &CBOXDlg::ToggleValueCursors),
            msg::Command(IDC_BOX_TIME_READOUTS, &CBOXDlg::RefreshTimeReadouts),
            msg::Command(IDC_BOX_VALUE_READOUTS, &CBOXDlg::RefreshValueReadouts),
            msg::CommandRange(IDC_BOX_UP1, IDC_BOX_DOWN2, &CBOXDlg::OnStepButton),
            msg::CommandRange(IDC_BOX_UP3, IDC_BOX_UP4, &CBOXDlg::OnStepButton),
            msg::CommandRange(IDC_BOX_DOWN4, IDC_BOX_DOWN4, &CBOXDlg::OnStepButton),
            msg::CommandRange(IDC_BOX_ZERO1, IDC_BOX_ZERO4, &CBOXDlg::OnZeroButton),
            msg::CommandRange(IDC_BOX_CHANNEL1, IDC_BOX_CHANNEL4, &CBOXDlg::OnDataRadio),
            msg::ControlRange(CBN_SELCHANGE, IDC_BOX_SCALE1, IDC_BOX_SCALE4, &CBOXDlg::OnChannelScaleChange),
            msg::Control(CBN_SELCHANGE, IDC_BOX_TIME_BASE, &CBOXDlg::OnTimeBaseChange),
            msg::ControlRange(CBN_SELCHANGE, IDC_BOX_COLOR_TIME_A, IDC_BOX_COLOR_VALUE_B,
                              &CBOXDlg::OnCursorColorChange),
            msg::Control(CBN_SELCHANGE, IDC_BOX_CURSOR_SHAPE, &CBOXDlg::OnCursorShapeChange),
            msg::Paint(&CBOXDlg::OnPaint),
            msg::Close(&CBOXDlg::OnClose),
            msg::Timer(&CBOXDlg::OnTimer),
            msg::Size(&CBOXDlg::OnSize),
            msg::Sizing(&CBOXDlg::OnSizing),
            msg::CtlColor(&CBOXDlg::OnCtlColor),
            msg::HScroll(&CBOXDlg::OnHScroll),
            msg::VScroll(&CBOXDlg::OnVScroll),
            msg::Mouse(WM_LBUTTONDOWN, &CBOXDlg::OnLButtonDown),
            msg::Mouse(WM_MOUSEMOVE, &CBOXDlg::OnMouseMove),
            msg::Mouse(WM_LBUTTONUP, &CBOXDlg::OnLButtonUp),
            msg::Mouse(WM_LBUTTONDBLCLK, &CBOXDlg::OnLButtonDblClk),
            msg::Mouse(WM_RBUTTONDOWN, &CBOXDlg::OnRButtonDown),
            msg::Key(WM_KEYDOWN, &CBOXDlg::OnKey),
            msg::Key(WM_KEYUP, &CBOXDlg::OnKey),
            msg::Message(AcquisitionMessage, &CBOXDlg::OnAcquisitionMessage),
        });
    return &map;
}

void CBOXDlg::DoDataExchange(CDataExchange* dx) {
    // UpdateData(TRUE) copies the controls into these members and UpdateData(FALSE) copies the
    // members back. Handlers call the first before reading SelectedChannel, CursorShape or the
    // autosave fields.
    CDialog::DoDataExchange(dx);
    for (size_t i = 0; i < 4; ++i)
        DDX_Control(dx, CursorColorLists[i], m_cursorColors[i]);
    DDX_Control(dx, IDC_BOX_START, tools_.start);
    DDX_Control(dx, IDC_BOX_TRACE_SETTING, tools_.setting);
    DDX_Control(dx, IDC_BOX_OPEN, tools_.open);
    DDX_Control(dx, IDC_BOX_SAVE_AS, tools_.saveAs);
    DDX_Control(dx, IDC_BOX_SAVE, tools_.save);
    DDX_Control(dx, IDC_BOX_ONLINE_EDIT, tools_.online);
    // SelectedChannel is the index of the checked radio counted from IDC_BOX_CHANNEL1. The
    // readings treat anything outside 0..2 as channel 3 (ReadingChannel, SelectedChannelSamples).
    DDX_Radio(dx, IDC_BOX_CHANNEL1, SelectedChannel);
    DDX_Check(dx, IDC_BOX_FIXED, FixedScale);
    DDX_CBIndex(dx, IDC_BOX_CURSOR_CHOICE, CursorChoice);
    DDX_CBIndex(dx, IDC_BOX_CURSOR_SHAPE, CursorShape);
    DDX_Text(dx, IDC_BOX_AUTOSAVE_NAME, AutoSaveName);
    // The autosave name is held to 27 characters when the dialog is read back into the members.
    DDV_MaxChars(dx, AutoSaveName, 27);
    DDX_Check(dx, IDC_BOX_AUTOSAVE, AutoSave);
    DDX_Text(dx, IDC_BOX_AUTOSAVE_PATH, AutoSavePath);
}

// ---- Helpers ------------------------------------------------------------------------------------

CComboBox* CBOXDlg::Combo(int id) const {
    // The control is cast as found, so the id is expected to name a combo box.
    return static_cast<CComboBox*>(GetDlgItem(id));
}

CSliderCtrl* CBOXDlg::Slider(int channel) const {
    // channel must be 0..3; it indexes Sliders without a check.
    return static_cast<CSliderCtrl*>(GetDlgItem(Sliders[static_cast<size_t>(channel)]));
}

CScrollBar* CBOXDlg::TimeScrollBar() const {
    return static_cast<CScrollBar*>(GetDlgItem(IDC_BOX_TIME_SCROLL));
}

void CBOXDlg::Enable(std::initializer_list<int> ids, bool enable) {
    // Ids with no control are skipped, so one list can be enabled whatever the layout holds.
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

CRect CBOXDlg::ControlRect(int id) const {
    // The control's rectangle in this dialog's client coordinates, or an empty rectangle when
    // there is no such control. The layout spans and PlotOrigin are measured with it.
    CRect rect;
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

CPoint CBOXDlg::GridPoint(CPoint client) const {
    // Client point to grid point: the plot's origin and the grid margins (150, 55) are taken off.
    // With the origin at (10, 20), client (200, 100) gives grid (40, 25).
    const CPoint origin = PlotOrigin();
    return {client.x - origin.x - GridMarginLeft, client.y - origin.y - GridMarginTop};
}

void CBOXDlg::ShowIdleLook(bool running) {
    // Running disables open, save and settings. Once idle, the two save buttons stay off while
    // CanSaveRecord is false, that is with no record shown or one START has emptied.
    tools_.ShowRunning(running);
    Enable({IDC_BOX_OPEN, IDC_BOX_SAVE_AS, IDC_BOX_SAVE, IDC_BOX_TRACE_SETTING}, !running);
    if (!running && !CanSaveRecord())
        Enable({IDC_BOX_SAVE_AS, IDC_BOX_SAVE}, false);
}

void CBOXDlg::FillTimeBaseList(int select) {
    // The list is rebuilt from the model's TimeBaseItems, which follow RecordSpan and TimeStep, so
    // it is refilled whenever the record's timing changes. A select of -1 leaves no item chosen.
    CComboBox* list = Combo(IDC_BOX_TIME_BASE);
    list->ResetContent();
    for (const std::string& item : TimeBaseItems())
        list->AddString(item);
    list->SetCurSel(select);
}

void CBOXDlg::FillScaleLists(bool withAuto) {
    // listsHaveAuto_ says which form the lists now have. Without "AUTO", list index i shows
    // BoxScaleItems()[i + 1], which AutoRescaleChannel and TakeReadRecordMode convert back.
    listsHaveAuto_ = withAuto;
    for (size_t k = 0; k < 4; ++k) {
        CComboBox* list = Combo(ScaleLists[k]);
        list->ResetContent();
        for (size_t i = withAuto ? 0 : 1; i < BoxScaleItems().size(); ++i)
            list->AddString(BoxScaleItems()[i]);
        // ChannelScaleIndex is taken as counted by the list just filled, not as counted with
        // "AUTO".
        list->SetCurSel(ChannelScaleIndex[k]);
    }
}

void CBOXDlg::MoveSliders() {
    for (int k = 0; k < 4; ++k) {
        // SliderMax can go below zero when twice the range over the scale is under the ten
        // divisions, hence the floor at 0. With range 500000000, scale 1 and 10 divisions the
        // maximum is 2 × 500000000 − 10 = 999999990.
        Slider(k)->SetRange(0, std::max(SliderMax(k), 0), TRUE);
        Slider(k)->SetPos(ChannelOffset[static_cast<size_t>(k)]);
    }
}

void CBOXDlg::SyncScrollBar() {
    // The bar mirrors the model's TimeScrollMax and TimeScrollPos. It is called after anything
    // that changes them: a time base, a zoom or a set-up.
    TimeScrollBar()->SetScrollRange(0, TimeScrollMax, TRUE);
    TimeScrollBar()->SetScrollPos(TimeScrollPos, TRUE);
}

void CBOXDlg::EnableRecordControls() {
    // Everything a shown record can be worked with is enabled. Zoom out stays off because a new
    // record starts unzoomed.
    Enable({IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4, IDC_BOX_TIME_BASE,
            IDC_BOX_OPTION1, IDC_BOX_SLIDER1, IDC_BOX_SLIDER2, IDC_BOX_SLIDER3, IDC_BOX_SLIDER4,
            IDC_BOX_TIME_SCROLL, IDC_BOX_CAPTURE, IDC_BOX_ZOOM_IN, IDC_BOX_COPY},
           true);
    Enable(StepButtons, true);
    Enable({IDC_BOX_ZOOM_OUT}, false);
}

void CBOXDlg::EnableOnlineEditButton(bool connected) {
    Enable({IDC_BOX_ONLINE_EDIT}, connected);
}

// ---- Set-up -------------------------------------------------------------------------------------

BOOL CBOXDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a document nothing is set up and FALSE is returned.
    if (!OwnerView.Document())
        return FALSE;
    // The enable is read first, as the drive expects; its value is not kept.
    OwnerView.Services().ReadDriveRegister(BoxEnableRegister);
    // The drive's trigger and sampling settings replace the five recorder members before anything
    // shows them.
    ReadRecorderRegisters();
    // The gaps between the channel controls and down to the time scroll bar are measured at
    // template size. OnSize compares the current gaps with InitialSpanX and InitialSpanY to get
    // PlotScale.
    SpanLeftEdge = ControlRect(IDC_BOX_UP2).right;
    InitialSpanX = ControlRect(IDC_BOX_UP3).left - SpanLeftEdge;
    SpanTopEdge = ControlRect(IDC_BOX_SCALE1).top + 12 * ControlRect(IDC_BOX_UP1).Height() / 12;
    InitialSpanY = ControlRect(IDC_BOX_TIME_SCROLL).top - SpanTopEdge;
    ShowStepArrows(
        *this, std::array{IDC_BOX_UP1, IDC_BOX_UP2, IDC_BOX_UP3, IDC_BOX_UP4, IDC_BOX_DI_UP, IDC_BOX_DO_UP},
        std::array{IDC_BOX_DOWN1, IDC_BOX_DOWN2, IDC_BOX_DOWN3, IDC_BOX_DOWN4, IDC_BOX_DI_DOWN,
                   IDC_BOX_DO_DOWN});
    // The template caption is handed to recordingFile_ before any file name has been put into the
    // title.
    recordingFile_.SetInitialCaption(GetWindowText());
    for (size_t i = 0; i < 4; ++i)
        m_cursorColors[i].SetCurSel(CursorColorIndex[i]);
    // A new window's lists always begin with "AUTO". Only a Monitor file later refills them
    // without it.
    FillScaleLists(true);
    GetDlgItem(IDC_BOX_TRIGGER_METHOD)->SetWindowText(" " + LoadResString(62023));
    for (int id : {IDC_BOX_TRIGGER_LEVEL, IDC_BOX_TRIGGER_EDGE, IDC_BOX_TRIGGER_POSITION})
        GetDlgItem(id)->SetWindowText("");
    FillTimeBaseList(TimeBaseIndex);
    SyncScrollBar();
    for (int k = 0; k < 4; ++k) {
        // The range is twice the default offset, which puts the thumb mid-track. With 499999995
        // the range is 0..999999990, the same as SliderMax gives for range 500000000, scale 1 and
        // 10 divisions. 499999995 is also (500000000 + 5) / 1 − 10, the SliderOfTop of ChannelTop
        // 5.
        Slider(k)->SetRange(0, 2 * ChannelOffset[static_cast<size_t>(k)]);
        Slider(k)->SetPageSize(10);
        Slider(k)->SetPos(ChannelOffset[static_cast<size_t>(k)]);
    }
    // Every control that needs a record stays off until a set-up or a file brings one
    // (EnableRecordControls). The save buttons also wait for CanSaveRecord.
    Enable({IDC_BOX_ROW1,    IDC_BOX_ROW2,     IDC_BOX_TIME_BASE, IDC_BOX_OPTION1,     IDC_BOX_SLIDER1,
            IDC_BOX_SLIDER2, IDC_BOX_SLIDER3,  IDC_BOX_SLIDER4,   IDC_BOX_TIME_SCROLL, IDC_BOX_ROW_DIGITAL,
            IDC_BOX_SCALE1,  IDC_BOX_SCALE2,   IDC_BOX_SCALE3,    IDC_BOX_SCALE4,      IDC_BOX_CAPTURE,
            IDC_BOX_ZOOM_IN, IDC_BOX_ZOOM_OUT, IDC_BOX_COPY,      IDC_BOX_SAVE_AS,     IDC_BOX_SAVE},
           false);
    Enable(StepButtons, false);
    // START follows whether run_ reports the drive's record ready.
    Enable({IDC_BOX_START}, run_.IsRecordReady());
    if (!ConnectedFlag)
        Enable({IDC_BOX_ONLINE_EDIT}, false);
    Enable({IDC_BOX_TIME_READOUTS, IDC_BOX_VALUE_READOUTS, IDC_BOX_COLOR_TIME_A, IDC_BOX_COLOR_TIME_B},
           CursorsOn);
    Enable({IDC_BOX_COLOR_VALUE_A, IDC_BOX_COLOR_VALUE_B}, ValueCursorsOn);
    for (int id : {IDC_BOX_VALUE_A, IDC_BOX_TIME_B, IDC_BOX_VALUE_DIFF, IDC_BOX_TIME_A, IDC_BOX_VALUE_B,
                   IDC_BOX_TIME_DIFF})
        GetDlgItem(id)->SetWindowText("");
    GetDlgItem(IDC_BOX_VALUE_UNIT)->SetWindowText("[ ]");
    GetDlgItem(IDC_BOX_TIME_UNIT)->SetWindowText("[ ]");
    Enable({IDC_BOX_CURSOR_SHAPE, IDC_BOX_CURSOR_CHOICE}, false);
    // Settings kept from an earlier opening are shown unconfirmed, so START stays enabled and the
    // cursor units are written out.
    if (OwnerView.SettingsKept())
        RestoreKeptSettings();
    ApplyLayout(1);
    ApplyLayout(0);
    // Auto Save starts off at every opening, whatever the exchanged member held.
    AutoSave = 0;
    {
        // The screen size comes from the device context. Below 800 pixels high the window is moved
        // to the rectangle SmallScreenWindowRect gives; otherwise it keeps its template size.
        CClientDC screenDc(this);
        const CRect screen(0, 0, screenDc.GetDeviceCaps(HORZRES), screenDc.GetDeviceCaps(VERTRES));
        if (const auto placed = SmallScreenWindowRect(screen))
            MoveWindow(*placed);
    }
    // Each tick goes to run_.OnTimer, as every timer id does (OnTimer).
    SetTimer(RecordReadyTimer, 1000);
    return TRUE;
}

BoxRecorderSettings CBOXDlg::RecorderSettings() const {
    // The current values go along to the register reader, and the five values it returns replace
    // them (ReadRecorderRegisters).
    return {TriggerSource, TriggerPosition, TriggerLevel, TriggerEdge, SampleInterval};
}

void CBOXDlg::ReadRecorderRegisters() {
    // The five recorder members are overwritten as a set, the sample interval included.
    const BoxRecorderSettings s = ReadBoxRecorderRegisters(OwnerView.Services(), RecorderSettings());
    TriggerSource = s.triggerSource;
    TriggerPosition = s.triggerPosition;
    TriggerLevel = s.triggerLevel;
    TriggerEdge = s.triggerEdge;
    SampleInterval = s.sampleInterval;
}

void CBOXDlg::ApplyLayout(int flag) {
    LayoutControls(*this, BoxLayoutTable, BoxLayoutRecords(), flag);
}

void CBOXDlg::RestoreKeptSettings() {
    // The kept set-up is shown unconfirmed, with the scale choices the viewer stored at its last
    // closing or file opening.
    ShowSetUp(OwnerView.KeptSettings(), OwnerView.KeptSettings().scaleIndices, false);
}

// Shows an empty record described by a set-up: timing, signals, trigger and colours from kept,
// samples zero, scales from scaleIndices. confirmed is true straight after the set-up dialog's OK:
// the dialog's choices are then read back, snaps cleared and START waits for the drive. It is
// false for a restore at opening or START.
void CBOXDlg::ShowSetUp(const BoxKeptSettings& kept, const std::array<int, 4>& scaleIndices, bool confirmed) {
    DioFunctionWords = kept.dioWords;
    ClearTraceSampleBuffers(30001);
    for (int i = 1; i <= 4; ++i)
        SampleVectors[static_cast<size_t>(i)].assign(static_cast<size_t>(RecordPointCount), 0);
    PointCount = kept.pointCount;
    ChannelSignal = kept.channelSignals;
    TriggerSource = kept.triggerSource;
    TriggerLevel = kept.triggerLevel;
    TriggerEdge = kept.triggerEdge;
    TriggerPosition = kept.triggerPosition;
    RebuildChannelLegends();
    RefreshTriggerDescription();
    ChannelColorIndex = kept.colorIndices;
    ApplyChannelColours();
    EnableRecordControls();
    // Kept settings describe a record the drive may hold; new ones wait for the drive's flag.
    Enable({IDC_BOX_START}, !confirmed || run_.IsRecordReady());
    Zoomed = false;
    RecordMode = ReadRecordMode(); // its scale lists begin with "AUTO"
    SampleInterval = kept.sampleInterval;
    // SetRecordTiming puts the time base back at its first item and the scroll at 0, so the list
    // is refilled selecting item 0.
    SetRecordTiming(static_cast<float>(kept.samplePeriodRaw), kept.pointCount);
    FillTimeBaseList(0);
    SyncScrollBar();
    if (confirmed)
        UpdateData(TRUE);
    // The set-up dialog path passes {}, which is all zeros, so every channel comes back on list
    // item 0, "AUTO", scaled to the samples it has.
    ChannelScaleIndex = scaleIndices;
    ChannelScaleSelection = ChannelScaleIndex;
    FillScaleLists(true);
    // Each scale list's choice is re-applied through the same handler a user's choice takes, which
    // also moves that channel's slider range and position. The channel is id minus IDC_BOX_SCALE1,
    // so the ids are stepped one by one.
    for (UINT id = IDC_BOX_SCALE1; id <= IDC_BOX_SCALE4; ++id)
        OnChannelScaleChange(id);
    if (CursorsOn) {
        if (confirmed)
            ClearSnap();
        // The readouts are recomputed for the new axes. An unconfirmed show writes the units as
        // well, since the signals may differ from what was shown.
        RefreshTimeReadouts();
        RefreshValueReadouts();
        if (!confirmed)
            ShowCursorUnits();
    }
    // A record is marked shown, then emptied straight away, so CanSaveRecord stays false until
    // samples arrive.
    RecordShown = 1;
    EmptyRecord(); // zeros until a read brings samples: nothing to save yet
    recordFromFile_ = false;
    // The title no longer names the file once the shown record is the set-up's.
    if (recordingFile_.Named())
        SetWindowText(recordingFile_.Unname());
    Enable({IDC_BOX_CAPTURE}, true);
    // Just after EmptyRecord this turns both save buttons off.
    Enable({IDC_BOX_SAVE_AS, IDC_BOX_SAVE}, CanSaveRecord());
    Invalidate(FALSE);
}

void CBOXDlg::OnTraceSetting() {
    if (!CheckConnected())
        return;
    // Any zoom is undone first, so the saved pre-zoom state is not left behind a new set-up.
    if (Zoomed)
        OnZoomOut();
    CKeloServoDoc* doc = OwnerView.Document();
    if (!doc)
        return;
    CRegisterServices& services = OwnerView.Services();
    // The drive's recorder settings are the dialog's to show: the record shown keeps its own, so a
    // Cancel leaves what a save writes as it was.
    const BoxRecorderSettings drive = ReadBoxRecorderRegisters(services, RecorderSettings());
    // A running read is stopped through OnStart (a press while running stops), and an active
    // capture is toggled off, before the dialog opens.
    if (run_.AcquisitionRunning)
        OnStart();
    if (run_.CaptureActive)
        ToggleCapture();
    // A zero from reading the DIO contact block ends here, with the read stopped and nothing else
    // changed.
    if (services.ReadDioContactBlock() == 0)
        return;
    const std::array<int, 24> words = doc->DioContactFunctions();
    RecordArmed = run_.IsRecordArmed() ? 1 : 0;

    CBOXSetupDlg dialog(services, this);
    dialog.ChannelSignal = ChannelSignal;
    dialog.ChannelColorIndex = ChannelColorIndex;
    for (size_t k = 0; k < 4; ++k)
        dialog.ReverseCheck[k] = ChannelReverse[k];
    dialog.RecorderEnable = RecordArmed;
    // The dialog takes the sample period as a whole number, truncated.
    dialog.SamplePeriodRaw = static_cast<int>(SamplePeriodRaw);
    dialog.SampleInterval = drive.sampleInterval;
    dialog.DioFunctionWords = words;
    dialog.TriggerSource = drive.triggerSource;
    dialog.TriggerLevel = drive.triggerLevel;
    dialog.TriggerEdge = drive.triggerEdge;
    dialog.TriggerPosition = drive.triggerPosition;
    // Cancel leaves the record, the kept settings and the drive readings untouched: drive was read
    // only to fill the dialog.
    if (dialog.DoModal() != IDOK)
        return;
    // A record still described by the set-up confirmed stays, with its scales and cursors.
    const bool keepRecord =
        CanSaveRecord() &&
        MakeRecordSetUp(0, 0, ChannelSignal, ChannelReverse,
                        {TriggerSource, TriggerLevel, TriggerEdge, TriggerPosition}, SampleInterval,
                        PointCount, static_cast<int>(SamplePeriodRaw)) ==
            MakeRecordSetUp(
                0, 0, dialog.ChannelSignal, dialog.ReverseCheck,
                {dialog.TriggerSource, dialog.TriggerLevel, dialog.TriggerEdge, dialog.TriggerPosition},
                dialog.SampleInterval, dialog.PointsPerLine, dialog.SamplePeriodRaw);

    // With a new set-up confirmed, box capture and the alternate trace read are both switched off.
    OwnerView.SetBoxCapture(0);
    OwnerView.SetAlternateTraceRead(0);
    for (size_t k = 0; k < 4; ++k)
        ChannelReverse[k] = dialog.ReverseCheck[k] != 0 ? 1 : 0;
    // The dialog's choices become the kept set-up, which START and later openings restore, and
    // SetSettingsKept marks it as there.
    BoxKeptSettings& kept = OwnerView.KeptSettings();
    kept.dioWords = dialog.DioFunctionWords;
    kept.pointCount = dialog.PointsPerLine;
    kept.channelSignals = dialog.ChannelSignal;
    kept.triggerSource = dialog.TriggerSource;
    kept.triggerLevel = dialog.TriggerLevel;
    kept.triggerEdge = dialog.TriggerEdge;
    kept.triggerPosition = dialog.TriggerPosition;
    kept.colorIndices = dialog.ChannelColorIndex;
    kept.samplePeriodRaw = dialog.SamplePeriodRaw;
    kept.sampleInterval = dialog.SampleInterval;
    OwnerView.SetSettingsKept();
    // An unchanged set-up (equal MakeRecordSetUp results) with a saveable record keeps the
    // samples, scales and cursors. Only the legends, trigger text and colours follow the dialog,
    // so a colour-only change keeps the record on screen.
    if (keepRecord) {
        DioFunctionWords = kept.dioWords;
        RebuildChannelLegends();
        RefreshTriggerDescription();
        ChannelColorIndex = kept.colorIndices;
        ApplyChannelColours();
        Invalidate(FALSE);
        return;
    }
    // The display length becomes BoxRecordSamples. The extra-word vectors 5..8 are resized to it
    // with zeros, and ShowSetUp refills 1..4 at that length.
    RecordPointCount = BoxRecordSamples;
    for (int i = 5; i <= 8; ++i)
        SampleVectors[static_cast<size_t>(i)].resize(static_cast<size_t>(RecordPointCount), 0);
    // A confirmed show with all scale choices at 0, which is "AUTO".
    ShowSetUp(kept, {}, true);
}

// ---- Acquisition --------------------------------------------------------------------------------

void CBOXDlg::OnStart() {
    // The stop under way ends the read; a press meanwhile neither stops twice nor starts a read.
    if (run_.Stopping())
        return;
    // Any zoom is undone before the read starts or stops.
    if (Zoomed)
        OnZoomOut();
    // The dialog's choices are read in, the autosave name and check among them.
    UpdateData(TRUE);
    // A press while a read runs stops it. The stop then goes through run_, and the read-ended path
    // restores the idle look.
    if (run_.AcquisitionRunning) {
        run_.Stop();
        return;
    }
    if (!CheckConnected()) {
        ShowIdleLook(false);
        return;
    }
    // A record is the set-up's (its signals, length, sample time and scales), whatever file was
    // opened since.
    if (recordFromFile_ && OwnerView.SettingsKept())
        RestoreKeptSettings();
    // The mode is taken before the read starts, so lists left without "AUTO" by a Monitor file get
    // it back first.
    TakeReadRecordMode();
    run_.Start();
}

int CBOXDlg::ReadRecordMode() {
    // Only a Cycle trace mode gives Cycle; any other mode, Monitor included, gives Single.
    return TraceMode == TraceModeCycle ? TraceModeCycle : TraceModeSingle;
}

void CBOXDlg::TakeReadRecordMode() {
    RecordMode = ReadRecordMode();
    // Lists that already begin with "AUTO" keep their choices as they are.
    if (listsHaveAuto_)
        return;
    // Lists an opened Monitor recording left without "AUTO" take it again, each at the scale it shows.
    std::array<int, 4> shown{};
    for (size_t k = 0; k < 4; ++k)
        shown[k] = Combo(ScaleLists[k])->GetCurSel();
    // Each shown item moves one place up so the same text stays chosen. Index 0 ("1") in a list
    // without "AUTO" becomes 1 in a list with it, and -1 stays -1.
    ChannelScaleIndex = ChannelScaleSelection = ScaleChoicesCountingAuto(shown, false);
    FillScaleLists(true);
}

void CBOXDlg::OnTimer(UINT_PTR id) {
    // The viewer becomes reachable from the acquisition side as the thread-start timer fires,
    // before run_ handles that tick.
    if (id == ThreadStartTimer)
        ActiveBoxViewer = this;
    run_.OnTimer(id);
}

void CBOXDlg::ToggleCapture() {
    run_.ToggleCapture();
    // The capture button is repainted once run_ has toggled the capture.
    if (CWnd* button = GetDlgItem(IDC_BOX_CAPTURE))
        button->Invalidate(TRUE);
}

void CBOXDlg::EnableStart(bool enable) {
    Enable({IDC_BOX_START}, enable);
}

void CBOXDlg::ShowRecordEmptied() {
    // Once a record is emptied the title drops any file name, since the emptied record is no
    // longer that file's.
    SetWindowText(recordingFile_.Unname());
    Invalidate(FALSE);
}

void CBOXDlg::ShowReadEnded(bool stopped) {
    // The record's own rules, whatever mode the trace window last ran in: "AUTO" channels are
    // scaled to the new record, and with "Auto Save" on it goes to the next numbered file.
    for (int k = 0; k < 4; ++k)
        AutoRescaleChannel(k);
    // An auto-save is written only for a read that stopped with something in it to save.
    if (AutoSave && stopped && CanSaveRecord())
        WriteAutoSaveFile();
    ClearChannelDeques({11, 12, 13, 14});
    // Each finished read starts a new autosave set whose file numbers count from 0
    // (AutoSaveFilePath).
    ++AutosaveSetNumber;
    AutosaveFileNumber = 0;
    Enable({IDC_BOX_AUTOSAVE}, true);
    if (AutoSave)
        Enable({IDC_BOX_AUTOSAVE_NAME, IDC_BOX_AUTOSAVE_LIST, IDC_BOX_AUTOSAVE_REFRESH}, true);
    ShowIdleLook(false);
    // The members, SelectedChannel and AutoSave among them, are written back into the controls.
    UpdateData(FALSE);
}

void CBOXDlg::ShowCaptureEnded() {
    // A finished capture rescales every channel, as a finished read does.
    ApplyChannelScales();
}

void CBOXDlg::ApplyChannelScales() {
    // The zoom is undone first, so the rescale acts on the unzoomed scales. OnZoomOut does nothing
    // when not zoomed.
    OnZoomOut();
    for (int k = 0; k < 4; ++k)
        AutoRescaleChannel(k);
}

void CBOXDlg::AutoRescaleChannel(int channel) {
    const size_t k = static_cast<size_t>(channel);
    const int selection = Combo(ScaleLists[k])->GetCurSel();
    // The list index is turned into the "AUTO"-counting item ReapplyChannelScale expects. Without
    // "AUTO", index 0 ("1") becomes 1; no selection (-1) stays -1.
    const int column = listsHaveAuto_ || selection < 0 ? selection : selection + 1;
    // The samples come from the channel's copy in TraceSampleBuffers, which KeepRecordCopy makes
    // when a read ends.
    ReapplyChannelScale(channel, column, TraceSampleBuffers[k]);
    // ChannelScaleIndex and ChannelScaleSelection are stored as the list counts, the form
    // OnZoomOut and FillScaleLists select with.
    ChannelScaleIndex[k] = ChannelScaleSelection[k] = selection; // as the list counts its items
    // A new scale changes SliderMax, so the range is reset before the position is set.
    Slider(channel)->SetRange(0, std::max(SliderMax(channel), 0), TRUE);
    Slider(channel)->SetPos(ChannelOffset[k]);
    if (ValueCursorsOn && CursorsOn)
        RefreshValueReadouts();
    Invalidate(FALSE);
}

LRESULT CBOXDlg::OnAcquisitionMessage(WPARAM code, LPARAM) {
    // Code 2 stops the state polling, 3 opens the hidden progress window, 4 reads the record, and
    // 5 polls the trace state. Any other code is ignored, and 0 is always returned.
    if (code == 2)
        StopTracePolling();
    else if (code == 3)
        OpenReadProgress();
    else if (code == 4)
        OnRecordReadStep();
    else if (code == 5)
        PollTraceState();
    return 0;
}

void CBOXDlg::StopTracePolling() {
    // PollTraceState checks this flag and skips its query once it is set.
    TracePollStopped = 1;
}

void CBOXDlg::OpenReadProgress() {
    // Kept in ReadProgressWindow so that FinishRecordRead can close it.
    ReadProgressWindow = CTraceReadDlg::OpenHidden(this);
}

void CBOXDlg::OnRecordReadStep() {
    // The busy hold lasts for the whole read and ends as the function returns, after
    // FinishRecordRead.
    CBusyHold busy(OwnerView.Services());
    ReadRecordWords(OwnerView.Services());
    FinishRecordRead();
}

void CBOXDlg::FinishRecordRead() {
    CTraceReadDlg::CloseAndForget(ReadProgressWindow);
    // Only channels 0 and 1 are rescaled here. Channels 2 and 3 keep their scale and only have a
    // top line outside 1..9 put back, channel 2 to 8 and channel 3 to 9: a top of 12 on channel 3
    // becomes 9.
    AutoRescaleChannel(0);
    AutoRescaleChannel(1);
    for (size_t k : {size_t{2}, size_t{3}})
        if (ChannelTop[k] < 1 || ChannelTop[k] > 9)
            ChannelTop[k] = k == 2 ? 8 : 9;
    // The read record is no longer the named file's, so the name leaves the title.
    if (recordingFile_.Named())
        SetWindowText(recordingFile_.Unname());
    Invalidate(FALSE);
}

void CBOXDlg::PollTraceState() {
    CBusyHold busy(OwnerView.Services());
    // Once code 2 has set TracePollStopped, polls still take the busy hold but query nothing.
    if (!TracePollStopped)
        QueryTraceState(OwnerView.Services());
}

// ---- Close --------------------------------------------------------------------------------------

void CBOXDlg::OnClose() {
    // Closing and Cancel both end in CloseViewer.
    CloseViewer();
}

void CBOXDlg::OnCancel() {
    CloseViewer();
}

void CBOXDlg::CloseViewer() {
    // closed_ lets the teardown run once even when both Close and Cancel arrive.
    if (closed_)
        return;
    closed_ = true;
    KillTimer(RecordReadyTimer);
    // The run is closed before the owner is told and the window destroyed.
    run_.Close();
    // The next opening fills its lists with "AUTO": each keeps the scale shown now.
    OwnerView.KeptSettings().scaleIndices = ScaleChoicesCountingAuto(ChannelScaleIndex, listsHaveAuto_);
    // The owner is told while the window still exists; DestroyWindow comes last.
    OwnerView.BoxWindowClosed(this);
    DestroyWindow();
}

void CBOXDlg::OnOnlineEdit() {
    OwnerView.OpenOnlineEditor(this);
}

// ---- Keys and sizing ----------------------------------------------------------------------------

BOOL CBOXDlg::PreTranslateMessage(MSG* msg) {
    // Only key-downs are looked at here; everything else takes the dialog's usual path.
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // Return and Escape key-downs are swallowed, so they neither press a default button nor close
    // the viewer.
    if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
        return TRUE;
    // With cursors on, the arrows move the time cursor the cursor-choice list names (item 0 is A,
    // anything else B). The key is consumed even when the step moves nothing.
    if ((msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) && CursorsOn) {
        const bool cursorB = Combo(IDC_BOX_CURSOR_CHOICE)->GetCurSel() != 0;
        if (!StepTimeCursor(cursorB, msg->wParam == VK_RIGHT))
            return TRUE;
        FollowSnappedCurve(cursorB);
        RefreshTimeReadouts();
        RefreshValueReadouts();
        Invalidate(FALSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CBOXDlg::OnKey(UINT key, UINT, UINT) {
    // The left arrow's key-down is consumed by PreTranslateMessage whenever cursors are on, so in
    // practice this acts on the key-up. No record shown or cursors off does nothing.
    if (key != VK_LEFT || !RecordShown || !CursorsOn)
        return;
    int movedBy = 0;
    if (!KeyStepCursorA(movedBy))
        return;
    // The drag anchor moves with cursor A, so a drag under way keeps its offset from the mouse.
    DragAnchorX += movedBy;
    // The model has already set cursor A's time, so the readouts are only shown, not recomputed.
    ShowTimeReadouts();
    Invalidate(FALSE);
}

void CBOXDlg::OnSizing(UINT side, CRect* rect) {
    // Scrolled contents go back to the origin before the new size is taken.
    scrollHelper_->ScrollToOrigin(true, true);
    // The window is held to at least 900 × 609, growing away from the edge being dragged. Dragging
    // the left edge to a width of 850 puts left at right − 900, and the right edge stays.
    if (rect->Width() < 900) {
        if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT)
            rect->left = rect->right - 900;
        else
            rect->right = rect->left + 900;
    }
    if (rect->Height() < 609) {
        if (side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT)
            rect->top = rect->bottom - 609;
        else
            rect->bottom = rect->top + 609;
    }
}

void CBOXDlg::OnSize(UINT type, int cx, int cy) {
    // Size messages that arrive before the controls exist are ignored.
    if (!GetDlgItem(IDC_BOX_UP3))
        return;
    ApplyLayout(0);
    // The current gaps are compared with those measured in OnInitDialog to find the plot scale.
    const int dx = ControlRect(IDC_BOX_UP3).left - SpanLeftEdge;
    const int dy = ControlRect(IDC_BOX_TIME_SCROLL).top - SpanTopEdge;
    if (const std::optional<float> scale = PlotScaleForGaps(dx, InitialSpanX, 200, dy, InitialSpanY, 100)) {
        const float s = *scale;
        // Only a positive scale that differs from the current one is taken. With cursors on, their
        // pixels are recomputed from the readings. Otherwise they go back to one and nine
        // divisions scaled: at 1.5 that is 45 × 1.5 → 67 and 405 × 1.5 → 607.
        if (s > 0.0f && s != PlotScale) {
            PlotScale = s;
            if (CursorsOn) {
                UpdateCursorPixels();
            } else {
                CursorAX = static_cast<int>(45 * s);
                CursorBX = static_cast<int>(405 * s);
                CursorAY = static_cast<int>(405 * s);
                CursorBY = static_cast<int>(45 * s);
            }
        }
    }
    const CSize display = scrollHelper_->GetDisplaySize();
    // The scrolling display size is set once, on the first non-empty size, to 864 × 612.
    if (display.cx == 0 && display.cy == 0 && cx > 0 && cy > 0)
        scrollHelper_->SetDisplaySize(864, 612);
    scrollHelper_->OnSize(type, cx, cy);
    // The layout is applied again after the helper has possibly scrolled the contents.
    ApplyLayout(0);
}

void CBOXDlg::ApplyChannelColours() {
    // Colours come from their indices; the labels are invalidated so OnCtlColor repaints them in
    // the new colours.
    for (size_t k = 0; k < 4; ++k)
        ChannelColorValue[k] = ChannelColor(static_cast<unsigned>(ChannelColorIndex[k]));
    for (int id = IDC_BOX_LABEL1; id <= IDC_BOX_LABEL4; ++id)
        if (CWnd* caption = GetDlgItem(id))
            caption->Invalidate();
}

HBRUSH CBOXDlg::OnCtlColor(CDC* dc, CWnd* window, UINT type) {
    const HBRUSH brush = CDialog::OnCtlColor(dc, window, type);
    const int id = window ? window->GetDlgCtrlID() : 0;
    // The four channel labels are drawn in their channel's colour, indexed by id minus
    // IDC_BOX_LABEL1, with a transparent background over faceBrush_.
    if (id >= IDC_BOX_LABEL1 && id <= IDC_BOX_LABEL4) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(ChannelColorValue[static_cast<size_t>(id - IDC_BOX_LABEL1)]);
        return &faceBrush_;
    }
    return brush;
}

// ---- Plot ---------------------------------------------------------------------------------------

BoxPlotLook CBOXDlg::PlotLook() const {
    BoxPlotLook look;
    look.channelColors = ChannelColorValue;
    look.cursorColors = CursorColorValue;
    look.legends = ChannelLegend;
    for (size_t k = 0; k < 4; ++k) {
        CComboBox* list = Combo(ScaleLists[k]);
        // A list that doesn't exist or has no selection gives an empty scale text, as during a
        // zoom, when the lists are cleared.
        const int selected = list ? list->GetCurSel() : -1;
        look.scaleTexts[k] = selected >= 0 ? list->GetLBText(selected) : "";
    }
    look.traceMode = RecordMode; // a Cycle record shows its capture time
    // The owner's status value is read through a non-const call, hence the cast.
    look.statusValueD4 = const_cast<IBoxViewLink&>(OwnerView).StatusValueD4();
    look.captureTime = run_.CaptureTimeText;
    look.zoomDragActive = ZoomDragActive != 0;
    // The zoom rectangle is stored in client coordinates and drawn into the plot buffer, whose
    // origin is PlotOrigin, so its corners are shifted.
    const CPoint origin = PlotOrigin();
    look.zoomStart = CPoint(ZoomDragStart.x - origin.x, ZoomDragStart.y - origin.y);
    look.zoomEnd = CPoint(ZoomDragEnd.x - origin.x, ZoomDragEnd.y - origin.y);
    return look;
}

void CBOXDlg::DrawPlot(CDC& buffer) {
    DrawBoxPlot(buffer, *this, PlotLook());
}

void CBOXDlg::OnPaint() {
    CPaintDC dc(this);
    // Paints only with a document: the buffer is drawn by DrawPlot and placed at PlotOrigin with
    // the size BoxPlotBufferSize gives.
    if (OwnerView.Document())
        PaintBoxPlot(dc, CRect(PlotOrigin(), BoxPlotBufferSize(*this)), plotLabels_,
                     [this](CDC& plot) { DrawPlot(plot); });
}

// The picture lands where the "Data1" label says (it moves with the layout and the scrolled
// contents): PlotLeft, PlotTop while the label sits at 65, 34.
CPoint CBOXDlg::PlotOrigin() const {
    const CRect label = ControlRect(IDC_BOX_LABEL1);
    // The label's offset from its template place moves the plot by the same amount. A label at
    // (80, 40) puts the plot at PlotLeft + 15, PlotTop + 6.
    return {label.left + PlotLeft - 65, label.top + PlotTop - 34};
}

void CBOXDlg::CopyPlotToClipboard() {
    // The same rectangle OnPaint draws, so the copy matches the screen.
    CopyClientPictureToClipboard(*this, CRect(PlotOrigin(), BoxPlotBufferSize(*this)));
}

// ---- Scales, time base, zoom, scroll ------------------------------------------------------------

void CBOXDlg::OnChannelScaleChange(UINT id) {
    const int k = static_cast<int>(id - IDC_BOX_SCALE1);
    const size_t c = static_cast<size_t>(k);
    CComboBox* list = Combo(static_cast<int>(id));
    bool changed = false;
    // The model may answer with another item than the one chosen (bit signals keep "AUTO" or "1");
    // the list is set to what it returns.
    const int shown =
        ChangeChannelScale(k, list->GetCurSel(), listsHaveAuto_, TraceSampleBuffers[c], changed);
    if (shown != list->GetCurSel())
        list->SetCurSel(shown);
    // Without a change the slider and readouts are left alone.
    if (!changed)
        return;
    Slider(k)->SetRange(0, std::max(SliderMax(k), 0), TRUE);
    Slider(k)->SetPos(ChannelOffset[c]);
    if (ValueCursorsOn && CursorsOn) {
        // A snap is dropped only when the channel rescaled is the one the value cursors read. The
        // readings are recomputed in either case.
        if (SelectedChannel == k)
            ClearSnap();
        RefreshValueReadouts();
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnTimeBaseChange() {
    // The model changes the time per division, scroll and origin. Snaps are cleared and both
    // readout pairs recomputed for the new axis.
    ChangeTimeBase(Combo(IDC_BOX_TIME_BASE)->GetCurSel());
    SyncScrollBar();
    if (CursorsOn) {
        if (ValueCursorsOn) {
            ClearSnap();
            RefreshValueReadouts();
        }
        if (TimeCursorsOn)
            RefreshTimeReadouts();
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnStepButton(UINT id) {
    const auto up = std::find(UpButtons.begin(), UpButtons.end(), static_cast<int>(id));
    const auto down = std::find(DownButtons.begin(), DownButtons.end(), static_cast<int>(id));
    const bool isUp = up != UpButtons.end();
    // An id in neither array gives k = 4 (end minus begin) and is rejected below. That is the case
    // for the DI and DO buttons in the same message ranges.
    const int k = static_cast<int>(isUp ? up - UpButtons.begin() : down - DownButtons.begin());
    if (k < 0 || k > 3)
        return;
    // The model moves the offset from where the slider stands, and the slider follows the result.
    StepChannelOffset(k, isUp, Slider(k)->GetPos());
    Slider(k)->SetPos(ChannelOffset[static_cast<size_t>(k)]);
    if (CursorsOn && ValueCursorsOn) {
        if (SelectedChannel == k)
            ClearSnap();
        RefreshValueReadouts();
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnZeroButton(UINT id) {
    const int k = static_cast<int>(id - IDC_BOX_ZERO1);
    // The channel's zero goes to the middle line. The slider follows, and the plot is repainted
    // with its background erased.
    CentreChannelZero(k);
    Slider(k)->SetPos(ChannelOffset[static_cast<size_t>(k)]);
    Invalidate(TRUE);
}

void CBOXDlg::OnZoomIn() {
    // No zoom while a read runs.
    if (run_.AcquisitionRunning)
        return;
    // A zoom button press needs something left to zoom. A rectangle drag goes ahead here whatever
    // CanZoomIn says.
    if (!ZoomDragActive && !CanZoomIn())
        return;
    const bool wasZoomed = Zoomed;
    ZoomIn(ZoomDragActive != 0, Combo(IDC_BOX_TIME_BASE)->GetCurSel());
    ZoomDragActive = 0;
    // On the first zoom only, the time-base and scale lists are blanked and disabled. OnZoomOut
    // selects TimeBaseIndex and ChannelScaleIndex in them again.
    if (!wasZoomed && Zoomed) {
        Combo(IDC_BOX_TIME_BASE)->SetCurSel(-1);
        for (int id : ScaleLists)
            Combo(id)->SetCurSel(-1);
        Enable({IDC_BOX_TIME_BASE, IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4}, false);
    }
    // Zoom in is disabled as soon as nothing further is left, while zoom out is always enabled
    // after a zoom.
    if (!CanZoomIn())
        Enable({IDC_BOX_ZOOM_IN}, false);
    Enable({IDC_BOX_ZOOM_OUT}, true);
    SyncScrollBar();
    MoveSliders();
    if (CursorsOn) {
        ClearSnap();
        RefreshValueReadouts();
        RefreshTimeReadouts();
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnZoomOut() {
    // When not zoomed nothing happens, so other handlers call this freely before changing things.
    if (!ZoomOut())
        return;
    Combo(IDC_BOX_TIME_BASE)->SetCurSel(TimeBaseIndex);
    for (size_t k = 0; k < 4; ++k)
        Combo(ScaleLists[k])->SetCurSel(ChannelScaleIndex[k]);
    Enable(
        {IDC_BOX_TIME_BASE, IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4, IDC_BOX_ZOOM_IN},
        true);
    Enable({IDC_BOX_ZOOM_OUT}, false);
    MoveSliders();
    SyncScrollBar();
    if (CursorsOn) {
        ClearSnap();
        RefreshValueReadouts();
        RefreshTimeReadouts();
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // A call with no bar is the dialog's own scroll bar and goes to the scroll helper.
    if (!bar) {
        scrollHelper_->OnHScroll(code, position, bar);
        return;
    }
    if (bar->GetDlgCtrlID() != IDC_BOX_TIME_SCROLL)
        return;
    // The bar and plot update only when the position changed, but the readouts are refreshed
    // either way.
    if (ScrollTime(static_cast<int>(code), position)) {
        TimeScrollBar()->SetScrollPos(TimeScrollPos, TRUE);
        Invalidate(FALSE);
    }
    if (CursorsOn) {
        if (ValueCursorsOn) {
            ClearSnap();
            RefreshValueReadouts();
        }
        if (TimeCursorsOn)
            RefreshTimeReadouts();
    }
}

void CBOXDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
    if (!bar) {
        scrollHelper_->OnVScroll(code, position, bar);
        return;
    }
    const int id = bar->GetDlgCtrlID();
    // Each slider id gives its channel, and any other bar is taken as channel 3.
    const int k = id == IDC_BOX_SLIDER1 ? 0 : id == IDC_BOX_SLIDER2 ? 1 : id == IDC_BOX_SLIDER3 ? 2 : 3;
    if (ScrollChannel(k, static_cast<int>(code), Slider(k)->GetPos())) {
        Slider(k)->SetPos(ChannelOffset[static_cast<size_t>(k)]);
        Invalidate(FALSE);
    }
    if (CursorsOn && ValueCursorsOn) {
        if (SelectedChannel == k)
            ClearSnap();
        RefreshValueReadouts();
    }
}

// ---- Cursors ------------------------------------------------------------------------------------

void CBOXDlg::RefreshTimeReadouts() {
    // The readings are recomputed from the cursors' places through the model, then shown with
    // their difference B − A.
    ComputeTimeReadoutA();
    ComputeTimeReadoutB();
    ShowTimeDifference();
    Invalidate(FALSE);
}

void CBOXDlg::ShowTimeReadouts() {
    // Shows the stored times without recomputing them, for paths that have already set CursorATime
    // or CursorBTime.
    ShowTimeReadoutA();
    ShowTimeReadoutB();
    ShowTimeDifference();
}

void CBOXDlg::ComputeTimeReadoutA() {
    CursorATime = CursorTimeReading(false);
    ShowTimeReadoutA();
}

void CBOXDlg::ComputeTimeReadoutB() {
    CursorBTime = CursorTimeReading(true);
    ShowTimeReadoutB();
}

void CBOXDlg::ShowTimeReadoutA() {
    GetDlgItem(IDC_BOX_TIME_A)->SetWindowText(BoxTimeReadoutText(CursorATime));
}

void CBOXDlg::ShowTimeReadoutB() {
    GetDlgItem(IDC_BOX_TIME_B)->SetWindowText(BoxTimeReadoutText(CursorBTime));
}

void CBOXDlg::ShowTimeDifference() {
    GetDlgItem(IDC_BOX_TIME_DIFF)->SetWindowText(BoxTimeReadoutText(CursorBTime - CursorATime));
}

void CBOXDlg::RefreshValueReadouts() {
    // The dialog's choices (the selected channel) first: both readings are of that channel.
    UpdateData(TRUE);
    ComputeValueReadoutA();
    ComputeValueReadoutB();
    ShowValueDifference();
    Invalidate(FALSE);
}

const std::vector<int32_t>& CBOXDlg::SelectedChannelSamples() const {
    // Outside 0..2 reads channel 3, as ReadingChannel does.
    const size_t c = SelectedChannel >= 0 && SelectedChannel <= 2 ? static_cast<size_t>(SelectedChannel) : 3;
    return TraceSampleBuffers[c];
}

void CBOXDlg::ComputeValueReadoutA() {
    CursorAValue = CursorValueReading(false, SelectedChannelSamples());
    GetDlgItem(IDC_BOX_VALUE_A)->SetWindowText(ValueReadoutText(CursorAValue));
}

void CBOXDlg::ComputeValueReadoutB() {
    CursorBValue = CursorValueReading(true, SelectedChannelSamples());
    GetDlgItem(IDC_BOX_VALUE_B)->SetWindowText(ValueReadoutText(CursorBValue));
}

void CBOXDlg::ShowValueDifference() {
    GetDlgItem(IDC_BOX_VALUE_DIFF)->SetWindowText(ValueReadoutText(CursorBValue - CursorAValue));
}

void CBOXDlg::ShowCursorUnits() {
    GetDlgItem(IDC_BOX_TIME_UNIT)->SetWindowText("[ms]");
    // The channel is clamped to 0..3 before it picks the signal whose unit is shown.
    const size_t c = static_cast<size_t>(std::clamp(SelectedChannel, 0, 3));
    GetDlgItem(IDC_BOX_VALUE_UNIT)->SetWindowText(CursorUnitText(ChannelSignal[c]));
}

int CBOXDlg::MotorModelCode() const {
    // The document's motor code when there is a document, else the global ModelCode.
    return OwnerView.Document() ? OwnerView.Document()->RuleMotorCode() : ModelCode;
}

void CBOXDlg::RebuildChannelLegends() {
    // Legends depend on the signal, the DIO function words and the motor code, so they are rebuilt
    // after any of those change.
    for (size_t k = 0; k < 4; ++k)
        ChannelLegend[k] = BoxChannelLegend(ChannelSignal[k], DioFunctionWords, MotorModelCode());
}

void CBOXDlg::RefreshTriggerDescription() {
    const BoxTriggerDescription d = DescribeBoxTrigger(TriggerSource, TriggerLevel, TriggerEdge,
                                                       TriggerPosition, DioFunctionWords, MotorModelCode());
    GetDlgItem(IDC_BOX_TRIGGER_METHOD)->SetWindowText(d.method);
    GetDlgItem(IDC_BOX_TRIGGER_LEVEL)->SetWindowText(d.level);
    GetDlgItem(IDC_BOX_TRIGGER_EDGE)->SetWindowText(d.edge);
    GetDlgItem(IDC_BOX_TRIGGER_POSITION)->SetWindowText(d.position);
}

void CBOXDlg::OnCursorCheck() {
    // The time cursors are toggled, then ToggleValueCursors toggles the value cursors too, so one
    // check flips both. From both off, one press turns on time, then value.
    TimeCursorsOn = TimeCursorsOn ? 0 : 1;
    CursorsOn = TimeCursorsOn || ValueCursorsOn;
    Enable({IDC_BOX_CURSOR_SHAPE, IDC_BOX_CURSOR_CHOICE}, CursorsOn);
    Enable({IDC_BOX_COLOR_TIME_A, IDC_BOX_COLOR_TIME_B}, TimeCursorsOn);
    if (TimeCursorsOn) {
        RefreshTimeReadouts();
    } else {
        for (int id : {IDC_BOX_TIME_A, IDC_BOX_TIME_B, IDC_BOX_TIME_DIFF})
            GetDlgItem(id)->SetWindowText("");
        GetDlgItem(IDC_BOX_TIME_UNIT)->SetWindowText("[ ]");
    }
    ToggleValueCursors();
}

void CBOXDlg::ToggleValueCursors() {
    ValueCursorsOn = ValueCursorsOn ? 0 : 1;
    // CursorsOn is on while either pair is on and gates every readout path.
    CursorsOn = TimeCursorsOn || ValueCursorsOn;
    Enable({IDC_BOX_CURSOR_SHAPE, IDC_BOX_CURSOR_CHOICE}, CursorsOn);
    Enable({IDC_BOX_COLOR_VALUE_A, IDC_BOX_COLOR_VALUE_B}, ValueCursorsOn);
    if (ValueCursorsOn)
        RefreshValueReadouts();
    if (CursorsOn)
        ShowCursorUnits();
    if (!ValueCursorsOn) {
        for (int id : {IDC_BOX_VALUE_A, IDC_BOX_VALUE_B, IDC_BOX_VALUE_DIFF})
            GetDlgItem(id)->SetWindowText("");
        GetDlgItem(IDC_BOX_VALUE_UNIT)->SetWindowText("[ ]");
    }
    Invalidate(FALSE);
}

void CBOXDlg::OnCursorShapeChange() {
    // A new shape drops the snap and re-reads the value cursors with the shape just read in.
    UpdateData(TRUE);
    ClearSnap();
    RefreshValueReadouts();
    Invalidate(TRUE);
}

void CBOXDlg::OnCursorColorChange(UINT id) {
    // The index is the id's distance from IDC_BOX_COLOR_TIME_A, in time A, time B, value A, value
    // B order.
    const size_t i = id - IDC_BOX_COLOR_TIME_A;
    CursorColorIndex[i] = m_cursorColors[i].GetCurSel();
    CursorColorValue[i] = ChannelColor(static_cast<unsigned>(CursorColorIndex[i]));
    Invalidate(TRUE);
}

void CBOXDlg::OnDataRadio(UINT) {
    // The previous channel is taken before UpdateData reads the new radio. The new channel is
    // drawn on top, and the snap is dropped only when the channel changed.
    const int previous = SelectedChannel;
    UpdateData(TRUE);
    MoveChannelToFront(SelectedChannel);
    if (CursorsOn && ValueCursorsOn) {
        if (SelectedChannel != previous)
            ClearSnap();
        RefreshValueReadouts();
        ShowCursorUnits();
    }
    Invalidate(TRUE);
}

void CBOXDlg::OnLButtonDown(UINT, CPoint point) {
    DragAnchorX = point.x;
    DragAnchorY = point.y;
    const float S = GridSize();
    // The inside test uses the last mouse-move position, while the cursor pick uses the click
    // point. Picking takes the grid edges as inside; zooming needs the point strictly within.
    const CPoint mouse = GridPoint(CPoint(MouseX, MouseY));
    const bool inside =
        mouse.x >= 0 && static_cast<float>(mouse.x) <= S && mouse.y >= 0 && static_cast<float>(mouse.y) <= S;
    if (CursorsOn && inside) {
        const CPoint g = GridPoint(point);
        const auto picked = PickCursors(g.x, g.y);
        DragTimeA = picked[0];
        DragTimeB = picked[1];
        DragValueA = picked[2];
        DragValueB = picked[3];
        // Picking any cursor line drops the snap, since the line will be moved by hand.
        if (DragTimeA || DragTimeB || DragValueA || DragValueB)
            ClearSnap();
    }
    const bool dragging = DragTimeA || DragTimeB || DragValueA || DragValueB;
    const bool strictlyInside =
        mouse.x > 0 && static_cast<float>(mouse.x) < S && mouse.y > 0 && static_cast<float>(mouse.y) < S;
    // A zoom rectangle starts only when no cursor was picked, a record is shown, no read runs and
    // there is something to zoom.
    if (!dragging && RecordShown && !run_.AcquisitionRunning && strictlyInside && CanZoomIn()) {
        ZoomDragStart = ZoomDragEnd = point;
        ZoomDragActive = 1;
    }
}

void CBOXDlg::OnMouseMove(UINT flags, CPoint point) {
    MouseX = point.x;
    MouseY = point.y;
    // Only the left button alone counts, so a drag with a modifier key or another button held
    // moves nothing.
    if (flags == MK_LBUTTON) {
        const float S = GridSize();
        const CPoint g = GridPoint(point);
        if (ZoomDragActive) {
            // Inside the grid the rectangle follows the mouse. Well outside, more than 140 pixels
            // left (10 − 150) or past the margins on the other sides, the drag is dropped. In
            // between, the end stays where it was.
            if (g.x > 0 && static_cast<float>(g.x) < S && g.y > 0 && static_cast<float>(g.y) < S) {
                ZoomDragEnd = point;
            } else if (g.x < 10 - GridMarginLeft || static_cast<float>(g.x) > S + 17 ||
                       g.y < -GridMarginTop || static_cast<float>(g.y) > S + 70) {
                ZoomDragActive = 0;
                ZoomLeft = ZoomTop = 0;
                ZoomDragStart = ZoomDragEnd = CPoint(0, 0);
            }
        }
        if (CursorsOn && ValueCursorsOn && (DragValueA || DragValueB)) {
            int& y = DragValueA ? CursorAY : CursorBY;
            // The value cursor moves by the mouse's change since the anchor. The anchor moves only
            // with an accepted move, so a mouse outside 0..S leaves the cursor waiting at its last
            // place.
            const int ny = y + point.y - DragAnchorY;
            if (ny >= 0 && static_cast<float>(ny) <= S) {
                DragAnchorY = point.y;
                y = ny;
                RefreshValueReadouts();
            }
        }
        if (CursorsOn && TimeCursorsOn && (DragTimeA || DragTimeB)) {
            int& x = DragTimeA ? CursorAX : CursorBX;
            float& time = DragTimeA ? CursorATime : CursorBTime;
            // The time is read at the new pixel and the cursor placed at that time's nearest
            // pixel. The anchor shifts by the pixels actually moved, so the mouse keeps its offset
            // from the line.
            const int nx = x + MouseX - DragAnchorX;
            if (nx >= 0 && static_cast<float>(nx) <= S) {
                time = TimeAt(nx);
                const int newX = XOfTime(time);
                DragAnchorX += newX - x;
                x = newX;
                ShowTimeReadouts();
            }
        }
    }
    // Every move repaints, which keeps the zoom rectangle and the cursors current.
    Invalidate(FALSE);
}

void CBOXDlg::OnLButtonUp(UINT, CPoint) {
    if (ZoomDragActive) {
        const CPoint a = ZoomDragStart, b = ZoomDragEnd;
        // A press and release at the same point, or a rectangle ZoomBoxOf rejects, cancels the
        // zoom.
        if (a == b) {
            ZoomLeft = ZoomTop = 0;
            ZoomDragActive = 0;
        } else if (const std::optional<ZoomBox> box = ZoomBoxOf(GridPoint(a), GridPoint(b), DivisionPx())) {
            ZoomLeft = box->left;
            ZoomTop = box->top;
            ZoomWidth = box->width;
            ZoomHeight = box->height;
            // ZoomDragActive is still set here, so OnZoomIn zooms to the rectangle rather than by
            // one step.
            OnZoomIn();
        } else {
            ZoomLeft = ZoomTop = 0;
            ZoomDragActive = 0;
        }
        Invalidate(FALSE);
    }
    // Every release ends any cursor drag.
    DragTimeA = DragTimeB = DragValueA = DragValueB = 0;
}

void CBOXDlg::OnLButtonDblClk(UINT, CPoint point) {
    const CPoint g = GridPoint(point);
    // Nothing changes when no channel has a point at or past the double-click.
    if (!SnapCursors(g.x, g.y))
        return;
    // The members are written back into the controls, then the units and both readouts are
    // refreshed for the snapped curve.
    UpdateData(FALSE);
    ShowCursorUnits();
    RefreshTimeReadouts();
    RefreshValueReadouts();
    Invalidate(FALSE);
}

void CBOXDlg::OnRButtonDown(UINT, CPoint) {
    // A right click anywhere in the window undoes the zoom.
    if (Zoomed)
        OnZoomOut();
}

// ---- Files --------------------------------------------------------------------------------------

bool CBOXDlg::SaveTraceFile(const std::string& path) {
    const TraceRecording recording = BoxRecordingOf(*this, true);
    // The file takes the box form together with a CSV table built from the same recording, the DIO
    // words and the motor code.
    return WriteRecordingOrTell(path, recording, TraceFileForm::Box,
                                BoxCsvTableOf(recording, DioFunctionWords, MotorModelCode()));
}

void CBOXDlg::SaveTraceFileAs() {
    if (!CanSaveRecord())
        return; // the button is off: a record START emptied holds nothing to save
    // Save As asks for a path and writes through SaveTraceFile.
    SaveRecordingAs(*this, recordingFile_, [this](const std::string& path) { return SaveTraceFile(path); });
}

void CBOXDlg::OnSave() {
    // Nothing is saved while CanSaveRecord is false, even if the button is somehow reached.
    if (!CanSaveRecord())
        return;
    SaveRecording(*this, recordingFile_, [this](const std::string& path) { return SaveTraceFile(path); });
}

std::string CBOXDlg::AutoSaveFilePath() const {
    // The path is numbered by set and file: ShowReadEnded starts a new set with file number 0
    // after each read.
    return NumberedRecordingPath(AutoSavePath, AutoSaveName, AutosaveSetNumber, AutosaveFileNumber);
}

void CBOXDlg::WriteAutoSaveFile() {
    // The record shown (just copied from the display): the box thread fills no mirror queues.
    // A record with rows unread goes in the full form, the only one that says which rows were read.
    const TraceRecording recording = BoxRecordingOf(*this, false);
    // A wholly read record takes the stop-time form; one with rows unread takes the full box form.
    WriteRecordingOrTell(AutoSaveFilePath(), recording,
                         recording.WhollyRead() ? TraceFileForm::BoxStopTime : TraceFileForm::Box, {});
}

// The list looks where the files are written (the autosave folder), so every listed name opens.
void CBOXDlg::OnAutoSaveCheck() {
    UpdateData(TRUE);
    // Nothing is done while a connected read runs, or when the check was just turned off.
    if ((run_.AcquisitionRunning && ConnectedFlag) || !AutoSave)
        return;
    Enable({IDC_BOX_AUTOSAVE_NAME, IDC_BOX_AUTOSAVE_LIST, IDC_BOX_AUTOSAVE_REFRESH}, true);
    FillAutosaveList(*Combo(IDC_BOX_AUTOSAVE_LIST), AutoSavePath, AutoSaveName);
    UpdateData(FALSE);
}

void CBOXDlg::OnRefreshAutosaveList() {
    UpdateData(TRUE);
    FillAutosaveList(*Combo(IDC_BOX_AUTOSAVE_LIST), AutoSavePath, AutoSaveName);
}

void CBOXDlg::OpenAutosaveFile() {
    // No file is opened from the list while a connected read runs.
    if (run_.AcquisitionRunning && ConnectedFlag)
        return;
    UpdateData(TRUE);
    const auto path = ChosenAutosavePath(*Combo(IDC_BOX_AUTOSAVE_LIST), AutoSavePath, AutoSaveName);
    // Without a chosen entry nothing happens.
    if (!path)
        return;
    // A file gone since the list was filled is named as gone rather than as an invalid file.
    std::error_code error;
    // The error-code overload doesn't throw, so a missing path or one that is not a regular file
    // ends in the message.
    if (!std::filesystem::is_regular_file(*path, error)) {
        ShowMessage(Format(LoadResString(IDS_BOX_AUTOSAVE_GONE).c_str(), path->c_str()), "",
                    MB_OK | MB_ICONSTOP);
        return;
    }
    // Opened with openOnly false, so the scroll bar and sliders are left as LoadTraceFile finds
    // them.
    LoadTraceFile(*path, false);
}

void CBOXDlg::OnChooseAutosaveFolder() {
    UpdateData(TRUE);
    if (ChooseAutosaveFolder(AutoSavePath))
        UpdateData(FALSE);
}

void CBOXDlg::OpenTraceFile() {
    // A file chosen in the open dialog is loaded with openOnly true, which also moves the scroll
    // bar and sliders.
    if (const auto path = AskRecordingToOpen(this))
        LoadTraceFile(*path, true);
}

bool CBOXDlg::LoadTraceFile(const std::string& path, bool openOnly) {
    // The file is read into a recording that starts as the shown one. On failure a file that is a
    // trace-window recording is named as such, and the shown record stays as it was.
    TraceRecording r = BoxRecordingOf(*this, false);
    TraceFileRead read;
    if (!ReadRecordingOrTell(path, TraceFileForm::Box, r, &read)) {
        if (read.traceRecording)
            ShowMessage(Format(LoadResString(IDS_BOX_TRACE_RECORDING).c_str(), path.c_str()), "",
                        MB_OK | MB_ICONSTOP);
        return false; // the record shown stays
    }
    // The file's mode is the record's (its scale lists, its capture time), never the trace window's;
    // the record's times follow its own sample period whatever the mode.
    const bool wasShown = RecordShown != 0;
    // The set-up's own scales are kept for its next record, which START shows again.
    if (!recordFromFile_ && OwnerView.SettingsKept())
        OwnerView.KeptSettings().scaleIndices = ChannelScaleIndex;
    // From here on the shown record is the file's, so the next START restores the kept set-up.
    recordFromFile_ = true;
    // The file's samples, timing, mode and scales move into the model; openOnly is passed through.
    TakeBoxRecording(*this, r, openOnly);
    run_.CaptureTimeText.clear(); // a file keeps no capture time: the last read's is not its own
    RefreshTriggerDescription();
    SetWindowText(recordingFile_.Name(path));
    RebuildChannelLegends();
    ApplyChannelColours();
    EnableRecordControls();
    FillTimeBaseList(TimeBaseIndex);
    // Only a file picked with the open dialog moves the scroll bar and sliders here.
    if (openOnly)
        SyncScrollBar();
    const bool withAuto = ScaleListsHaveAuto(RecordMode);
    // Lists already of the file's form keep their items and just select its scales. Otherwise they
    // are refilled with or without "AUTO" as its mode says.
    if (wasShown && listsHaveAuto_ == withAuto) {
        for (size_t k = 0; k < 4; ++k)
            Combo(ScaleLists[k])->SetCurSel(ChannelScaleIndex[k]);
    } else {
        FillScaleLists(withAuto);
    }
    if (openOnly)
        MoveSliders();
    UpdateData(FALSE);
    if (CursorsOn) {
        ClearSnap();
        RefreshValueReadouts();
        RefreshTimeReadouts();
        ShowCursorUnits();
    }
    ZoomDragActive = 0;
    // Copy and both save buttons are enabled, since an opened file always has something to save.
    Enable({IDC_BOX_COPY, IDC_BOX_SAVE_AS, IDC_BOX_SAVE}, true);
    Invalidate(FALSE);
    // What the file holds is shown; what it ended before is named.
    if (!read.cutBefore.empty())
        ShowMessage(Format(LoadResString(IDS_BOX_FILE_CUT).c_str(), path.c_str(), read.cutBefore.c_str()), "",
                    MB_OK | MB_ICONWARNING);
    return true;
}
