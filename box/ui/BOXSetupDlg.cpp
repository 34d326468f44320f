/*
 * Runs the modal recorder set-up dialog. OnInitDialog fills the four signal lists, the trigger
 * source and edge lists and the spin ranges from the members the caller set beforehand, reads the
 * drive's enable register, then applies the source's level rule. The interval, level and position
 * edit handlers check each keystroke's value against its range and put the field back when it is
 * refused; refreshing_ keeps the dialog's own text changes away from those checks. WriteSettings
 * runs the checks, then sends the steps of BoxWritePlan in order and stops at the first one not
 * taken. OK runs the same checks, takes the colours from the lists and closes without sending
 * anything.
 */
#include "box/ui/BOXSetupDlg.h"

#include "trace/GraphServices.h"
#include "trace/TraceRecords.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "controls/QTREdit.h"
#include "framework/core/Format.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "resources/ids/box.h"
#include <algorithm>

namespace {

// Index k of each array is channel k (0..3); DoDataExchange, OnInitDialog and OnOK walk them by
// channel.
constexpr std::array<int, 4> TypeCombos = {IDC_BS_TYPE1, IDC_BS_TYPE2, IDC_BS_TYPE3, IDC_BS_TYPE4};
constexpr std::array<int, 4> ColorCombos = {IDC_BS_COLOR1, IDC_BS_COLOR2, IDC_BS_COLOR3, IDC_BS_COLOR4};
constexpr std::array<int, 4> ReverseChecks = {IDC_BS_REVERSE1, IDC_BS_REVERSE2, IDC_BS_REVERSE3,
                                              IDC_BS_REVERSE4};

} // namespace

// services_ is a reference, so the services must outlive the dialog; every register read, register
// write and command goes through them.
CBOXSetupDlg::CBOXSetupDlg(CRegisterServices& services, CWnd* parent)
    : CDialog(IDD_BOX_SET, parent), services_(services) {}

const MessageMap* CBOXSetupDlg::GetMessageMap() const {
    // Built once, on the first call, and chained to CDialog's map; the range entries pass the
    // control id, and the handlers subtract the first id of the range to get the channel.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::ControlRange(CBN_SELCHANGE, IDC_BS_TYPE1, IDC_BS_TYPE4,
                              &CBOXSetupDlg::OnChannelSignalChange),
            msg::ControlRange(CBN_SELCHANGE, IDC_BS_COLOR1, IDC_BS_COLOR4,
                              &CBOXSetupDlg::OnChannelColorChange),
            msg::Control(CBN_SELCHANGE, IDC_BS_TRIGGER_SOURCE, &CBOXSetupDlg::OnTriggerSourceChange),
            msg::Control(EN_CHANGE, IDC_BS_INTERVAL, &CBOXSetupDlg::OnIntervalChange),
            msg::Control(EN_CHANGE, IDC_BS_LEVEL, &CBOXSetupDlg::OnLevelChange),
            msg::Control(EN_CHANGE, IDC_BS_POSITION, &CBOXSetupDlg::OnPositionChange),
            msg::Command(IDC_BS_ENABLE, &CBOXSetupDlg::OnEnableClicked),
            msg::Command(IDC_BS_WRITE, &CBOXSetupDlg::OnWrite),
        });
    return &map;
}

void CBOXSetupDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BS_POSITION, m_position);
    DDX_Control(dx, IDC_BS_LEVEL, m_level);
    DDX_Control(dx, IDC_BS_INTERVAL, m_interval);
    DDX_Control(dx, IDC_BS_LEVEL_SPIN, m_levelSpin);
    DDX_Control(dx, IDC_BS_INTERVAL_SPIN, m_intervalSpin);
    for (size_t k = 0; k < 4; ++k)
        DDX_Control(dx, ColorCombos[k], m_colors[k]);
    DDX_Text(dx, IDC_BS_INTERVAL_RANGE, RangeText);
    // In the save direction this sets TriggerEdge from the edge list's selection; in the load
    // direction it selects the item for TriggerEdge.
    ExchangeEdge(dx->m_bSaveAndValidate != 0);
    DDX_Text(dx, IDC_BS_POSITION, PositionText);
    DDX_Text(dx, IDC_BS_INTERVAL, IntervalText);
    DDX_Text(dx, IDC_BS_LEVEL, LevelText);
    for (size_t k = 0; k < 4; ++k)
        DDX_Check(dx, ReverseChecks[k], ReverseCheck[k]);
    DDX_Check(dx, IDC_BS_ENABLE, RecorderEnable);
}

BOOL CBOXSetupDlg::OnInitDialog() {
    // Stays true for the whole set-up, so the EN_CHANGE messages raised by the SetWindowText and
    // UpdateData calls below do not run the keystroke checks.
    refreshing_ = true;
    CDialog::OnInitDialog();
    // Without a document nothing is filled or read, and the controls stay as the template made
    // them.
    if (!services_.Document) {
        refreshing_ = false;
        return FALSE;
    }
    for (int id : {IDC_BS_TRIGGER_SOURCE, IDC_BS_LEVEL, IDC_BS_LEVEL_SPIN, IDC_BS_EDGE, IDC_BS_POSITION})
        GetDlgItem(id)->EnableWindow(TRUE);
    RangeText = "(1~1250)";
    GetDlgItem(IDC_BS_INTERVAL_RANGE)->SetWindowText(RangeText);
    PointsPerLine = BoxPointsPerLine;
    GetDlgItem(IDC_BS_POINTS)->SetWindowText("512");
    GetDlgItem(IDC_BS_INTERVAL_UNIT)->SetWindowText("*100us =");
    // Every type list and the source list are filled from items_, so one CodeList can serve all of
    // them in SelectedCode.
    items_ = BoxDataTypeList(DioFunctionWords);
    for (size_t k = 0; k < 4; ++k) {
        FillDataTypeCombo(TypeCombos[k]);
        static_cast<CComboBox*>(GetDlgItem(TypeCombos[k]))
            ->SetCurSel(BoxDataTypeItemOf(items_, ChannelSignal[k]));
        m_colors[k].SetCurSel(ChannelColorIndex[k]);
        ChannelColorValue[k] = ChannelColor(static_cast<unsigned>(ChannelColorIndex[k]));
    }
    m_interval.LimitText(4);
    // The template pairs the spin with the field already (an automatic buddy); a second pairing
    // would take the spin's width off the field again.
    if (m_intervalSpin.GetBuddy() != &m_interval)
        m_intervalSpin.SetBuddy(&m_interval);
    m_intervalSpin.SetRange32(0, BoxIntervalMax);
    m_intervalSpin.SetPos32(SampleInterval);
    IntervalText = Format("%d", SampleInterval);
    m_interval.SetWindowText(IntervalText);
    // The period is the interval times 10000; for example, an interval of 5 gives 50000.
    // OnIntervalChange and OnOK use the same rule.
    SamplePeriodRaw = SampleInterval * 10000;
    RefreshIntervalTexts();
    // FillDataTypeCombo clears CodeList, so the push_back below lands after the full item list.
    // For example, a held source of 99 added to a list of N items becomes item N, and CodeList[N]
    // is 99.
    FillDataTypeCombo(IDC_BS_TRIGGER_SOURCE);
    auto* sources = static_cast<CComboBox*>(GetDlgItem(IDC_BS_TRIGGER_SOURCE));
    // A source the list does not name is shown as the drive holds it, as one more item (choosing it
    // again keeps it); "None" would say there is no trigger while the drive keeps its own.
    const bool listed = std::any_of(items_.begin(), items_.end(),
                                    [&](const BoxDataTypeItem& item) { return item.code == TriggerSource; });
    if (!listed) {
        CodeList.push_back(TriggerSource);
        sources->SetCurSel(sources->AddString(Format("%d", TriggerSource)));
    } else {
        sources->SetCurSel(BoxDataTypeItemOf(items_, TriggerSource));
    }
    LevelText = Format("%d", TriggerLevel);
    m_level.LimitText(4);
    m_levelSpin.SetBuddy(&m_level);
    PositionText = Format("%d", TriggerPosition);
    m_position.SetWindowText(PositionText);
    // An edge the list does not name is shown as the drive holds it, as one more item.
    heldEdge_ = TriggerEdge;
    // ExchangeEdge treats list index BoxEdgeCount as this added item.
    if (!IsListedEdge(heldEdge_))
        static_cast<CComboBox*>(GetDlgItem(IDC_BS_EDGE))->AddString(Format("%d", heldEdge_));
    ExchangeEdge(false);
    // A failed read leaves the enable as the viewer found it (never another register's value).
    if (const std::optional<int> enabled = services_.ReadDriveRegister(BoxEnableRegister))
        RecorderEnable = *enabled != 0 ? 1 : 0;
    // false: the level read from the drive is shown even where the source's rule would reset it.
    ApplyTriggerSourceRules(false);
    RefreshControlStates();
    refreshing_ = false;
    return TRUE;
}

void CBOXSetupDlg::FillDataTypeCombo(int comboId) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(comboId));
    combo->ResetContent();
    CodeList.clear();
    for (const BoxDataTypeItem& item : items_) {
        combo->AddString(item.text);
        CodeList.push_back(item.code);
    }
}

// Returns 0 when nothing is selected (GetCurSel gives -1) or when the index lies past CodeList.
int CBOXSetupDlg::SelectedCode(int comboId) {
    const int selected = static_cast<CComboBox*>(GetDlgItem(comboId))->GetCurSel();
    return selected >= 0 && static_cast<size_t>(selected) < CodeList.size()
               ? CodeList[static_cast<size_t>(selected)]
               : 0;
}

void CBOXSetupDlg::OnChannelSignalChange(UINT id) {
    // The id minus IDC_BS_TYPE1 gives channel 0..3. Only the signal is stored; the enable states
    // that ApplyTriggerSourceRules sets from the signals are not redone here.
    ChannelSignal[id - IDC_BS_TYPE1] = SelectedCode(static_cast<int>(id));
}

void CBOXSetupDlg::OnChannelColorChange(UINT id) {
    const size_t k = id - IDC_BS_COLOR1;
    ChannelColorIndex[k] = m_colors[k].GetCurSel();
    // ChannelColor turns the list index into the COLORREF the viewer draws with.
    ChannelColorValue[k] = ChannelColor(static_cast<unsigned>(ChannelColorIndex[k]));
}

void CBOXSetupDlg::OnTriggerSourceChange() {
    TriggerSource = SelectedCode(IDC_BS_TRIGGER_SOURCE);
    ApplyTriggerSourceRules();
}

void CBOXSetupDlg::ApplyTriggerSourceRules(bool sourceChosen) {
    CKeloServoDoc* doc = services_.Document;
    // Without a document the wide rule is never used.
    const bool wide = doc && SeriesHasFeature(doc->Context());
    const BoxLevelRule rule = BoxTriggerLevelRule(TriggerSource, RatedSpeed, wide);
    // When the rule gives no minimum, LevelMin keeps the value it had before.
    if (rule.levelMin)
        LevelMin = *rule.levelMin;
    LevelMax = rule.levelMax;
    // A limit of 0 or less leaves the text limit already set (4 at opening).
    if (rule.textLimit > 0)
        m_level.LimitText(rule.textLimit);
    GetDlgItem(IDC_BS_LEVEL_UNIT)->SetWindowText(rule.unitText);
    // The level the drive holds is shown as it is; a source the user chooses starts where its rule says.
    if (sourceChosen && BoxLevelForcedToZero(rule, TriggerLevel))
        TriggerLevel = 0;
    m_level.EnableWindow(rule.levelEnabled);
    m_levelSpin.EnableWindow(rule.levelEnabled);
    GetDlgItem(IDC_BS_EDGE)->EnableWindow(rule.edgeAndPositionEnabled);
    m_position.EnableWindow(rule.edgeAndPositionEnabled);
    // DI-5 and signal 47 take the place of another channel's record words.
    const bool five = ChannelSignal[0] == 5 || ChannelSignal[1] == 5 || ChannelSignal[2] == 5;
    for (int id : {IDC_BS_TYPE4, IDC_BS_COLOR4, IDC_BS_REVERSE4})
        GetDlgItem(id)->EnableWindow(!five);
    const bool debug = ChannelSignal[0] == 47 || ChannelSignal[1] == 47 || ChannelSignal[3] == 47;
    for (int id : {IDC_BS_TYPE3, IDC_BS_COLOR3, IDC_BS_REVERSE3})
        GetDlgItem(id)->EnableWindow(!debug);
    // The spin range follows the rule just applied, so the spin cannot step outside
    // LevelMin..LevelMax.
    m_levelSpin.SetRange32(LevelMin, LevelMax);
    m_levelSpin.SetPos32(TriggerLevel);
    LevelText = Format("%d", TriggerLevel);
    // Saving and restoring the flag instead of clearing it keeps an outer caller's guard in place;
    // for example, OnInitDialog still holds true after this returns.
    const bool was = refreshing_;
    refreshing_ = true;
    UpdateData(FALSE);
    refreshing_ = was;
}

BOOL CBOXSetupDlg::RefreshControlStates() {
    // Reads the controls first, so RecorderEnable follows the check box. This also runs
    // ExchangeEdge in the save direction.
    UpdateData(TRUE);
    for (int id = IDC_BS_TYPE1; id <= IDC_BS_COLOR4; ++id)
        GetDlgItem(id)->EnableWindow(TRUE);
    // These fields open or close with the "Enable" check alone.
    for (int id : {IDC_BS_TRIGGER_SOURCE, IDC_BS_LEVEL, IDC_BS_EDGE, IDC_BS_INTERVAL, IDC_BS_POSITION})
        GetDlgItem(id)->EnableWindow(RecorderEnable != 0);
    return TRUE;
}

void CBOXSetupDlg::RefreshIntervalTexts() {
    GetDlgItem(IDC_BS_INTERVAL_MS)->SetWindowText(BoxIntervalText(SampleInterval));
    GetDlgItem(IDC_BS_RECORD_TIME)->SetWindowText(BoxRecordTimeText(SampleInterval, PointsPerLine));
}

void CBOXSetupDlg::UndoKeystroke(int editId, const std::string& text) {
    auto* edit = static_cast<CEdit*>(GetDlgItem(editId));
    // GetSel packs the start in the low word and the end in the high word. Both step back one,
    // clamped at 0, so the caret returns to where the refused character went. For example, a caret
    // at 4,4 after typing becomes 3,3.
    DWORD selection = edit->GetSel();
    const bool was = refreshing_;
    refreshing_ = true;
    edit->SetWindowText(text);
    refreshing_ = was;
    const int start = std::max(0, static_cast<int>(LOWORD(selection)) - 1);
    const int end = std::max(0, static_cast<int>(HIWORD(selection)) - 1);
    edit->SetSel(start, end);
}

void CBOXSetupDlg::OnIntervalChange() {
    if (refreshing_)
        return;
    const int previous = SampleInterval;
    const std::string previousText = IntervalText;
    UpdateData(TRUE);
    // The value is read from the control itself. Anything above BoxIntervalMax is undone; a value
    // below 1, or an empty field, is kept here and refused later by IntervalAccepted.
    const int value = static_cast<int>(GetWindowInt(&m_interval));
    if (value > BoxIntervalMax) {
        SampleInterval = previous;
        IntervalText = previousText;
        UndoKeystroke(IDC_BS_INTERVAL, previousText);
        return;
    }
    SampleInterval = value;
    // Only a usable interval updates the period and the texts derived from it.
    if (value >= 1 && services_.Document) {
        SamplePeriodRaw = value * 10000;
        RefreshIntervalTexts();
    }
}

void CBOXSetupDlg::OnLevelChange() {
    if (refreshing_)
        return;
    const int previous = TriggerLevel;
    UpdateData(TRUE);
    const int value = static_cast<int>(GetWindowInt(&m_level));
    // The bounds come from the last trigger-source rule. A refused value restores the text
    // formatted from the previous level, not the earlier text.
    if (value < LevelMin || value > LevelMax) {
        TriggerLevel = previous;
        LevelText = Format("%d", previous);
        UndoKeystroke(IDC_BS_LEVEL, LevelText);
        return;
    }
    TriggerLevel = value;
}

void CBOXSetupDlg::OnPositionChange() {
    if (refreshing_)
        return;
    const int previous = TriggerPosition;
    const std::string previousText = PositionText;
    UpdateData(TRUE);
    const int value = static_cast<int>(GetWindowInt(&m_position));
    // The position must stay within 0..BoxPositionMax; otherwise the last accepted text comes
    // back.
    if (value < 0 || value > BoxPositionMax) {
        TriggerPosition = previous;
        PositionText = previousText;
        UndoKeystroke(IDC_BS_POSITION, previousText);
        return;
    }
    TriggerPosition = value;
}

void CBOXSetupDlg::OnEnableClicked() {
    UpdateData(TRUE);
    // Clicking "Enable" raises an interval under 1 to 1, so the field never holds 0 or empty at
    // this point.
    SampleInterval = static_cast<int>(GetWindowInt(&m_interval));
    if (SampleInterval < 1) {
        SampleInterval = 1;
        IntervalText = "1";
        m_interval.SetWindowText("1");
    }
    RefreshControlStates();
}

bool CBOXSetupDlg::IntervalAccepted() {
    // The message shows the accepted range built from BoxIntervalMax, and the whole field is
    // selected for retyping.
    if (SampleInterval >= 1 && SampleInterval <= BoxIntervalMax)
        return true;
    m_interval.SetFocus();
    m_interval.SetSel(0, -1);
    ShowMessage(LoadResString(61551) + Format("(1~%d)\n", BoxIntervalMax), "", MB_OK);
    return false;
}

void CBOXSetupDlg::ExchangeEdge(bool save) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_BS_EDGE));
    if (!list)
        return;
    const int heldItem = BoxEdgeCount; // the drive's own value, when the list shows it
    if (save) {
        const int selected = list->GetCurSel();
        // A listed selection is taken as it is; the added item, or no selection, yields heldEdge_.
        TriggerEdge = IsListedEdge(selected) ? selected : heldEdge_;
    } else {
        // A listed edge is selected directly. Otherwise the held-value item is selected when the
        // list has one; when it has none, nothing is selected.
        list->SetCurSel(IsListedEdge(TriggerEdge)     ? TriggerEdge
                        : list->GetCount() > heldItem ? heldItem
                                                      : -1);
    }
}

bool CBOXSetupDlg::EdgeAccepted() {
    // An edge the user can choose goes to the drive only as one the list names; a list the trigger
    // source leaves off passes on what the drive holds.
    CWnd* list = GetDlgItem(IDC_BS_EDGE);
    // A disabled list passes any TriggerEdge, including an unlisted value the drive held.
    if (IsListedEdge(TriggerEdge) || !list->IsWindowEnabled())
        return true;
    list->SetFocus();
    ShowMessage(LoadResString(61551) + Format(LoadResString(IDS_BOX_EDGE_RANGE).c_str(), TriggerEdge), "",
                MB_OK);
    return false;
}

bool CBOXSetupDlg::WriteSettings() {
    // The members must reflect the controls, edge included, before the checks and the plan read
    // them.
    UpdateData(TRUE);
    if (!services_.Document)
        return false;
    SampleInterval = static_cast<int>(GetWindowInt(&m_interval));
    if (!IntervalAccepted())
        return false;
    const bool enable = RecorderEnable != 0;
    if (enable && !EdgeAccepted())
        return false;
    // The wide-type check applies only when arming; disarming skips it.
    if (enable && HasSecondWideType(ChannelSignal)) {
        ShowMessage(LoadResString(IDS_BOX_SECOND_WIDE), "", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const BoxRecorderSettings settings{TriggerSource, TriggerPosition, TriggerLevel, TriggerEdge,
                                       SampleInterval};
    // The hold lasts until the function returns, on every path, including a failed step.
    CBusyHold busy(services_);
    for (const BoxWriteStep& step : BoxWritePlan(settings, enable)) {
        bool taken = false;
        // A one-word step goes through WriteDriveRegister and counts as taken only when that
        // returns 1. A two-word step is built into one 20-byte frame, sent only while
        // ConnectedFlag is set, and taken when the one-byte reply equals ReplyWritten.
        if (step.words.size() == 1) {
            taken = services_.WriteDriveRegister(step.words[0].first, step.words[0].second) == 1;
        } else {
            const uint16_t addresses[2] = {step.words[0].first, step.words[1].first};
            const int values[2] = {step.words[0].second, step.words[1].second};
            char frame[20];
            char reply[4] = {};
            CInternalCode::BuildWriteWords(frame, 2, addresses, values);
            taken = ConnectedFlag != 0 && services_.SendCommand(frame, 20, reply, 1) == ReplyWritten;
        }
        if (!taken) {
            // Nothing after a failed step is sent: the arming comes only after all the rest.
            ShowMessage(Format(LoadResString(IDS_BOX_WRITE_FAILED).c_str(), step.what.c_str()), "",
                        MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    return true;
}

void CBOXSetupDlg::OnOK() {
    // The interval is read straight from the field before UpdateData, so the check sees what the
    // user typed.
    SampleInterval = static_cast<int>(GetWindowInt(&m_interval));
    if (!IntervalAccepted())
        return;
    UpdateData(TRUE);
    // Unlike Write, OK checks the edge whatever the state of "Enable".
    if (!EdgeAccepted())
        return;
    // The colours as the lists show them now (a colour set without a choice included).
    for (int id : ColorCombos)
        OnChannelColorChange(static_cast<UINT>(id));
    SamplePeriodRaw = SampleInterval * 10000;
    // Here too the wide-type check runs whatever the state of "Enable", and it refuses OK after
    // the colours and period have been taken.
    if (HasSecondWideType(ChannelSignal)) {
        ShowMessage(LoadResString(IDS_BOX_SECOND_WIDE), "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}
