/*
 * Implements the trace set-up dialog, keeping its public value fields in step with its controls.
 * OnInitDialog builds the offered source entries from the document and debug flags, fills every
 * channel row, shows the number fields, and then calls OnModeChange. That call cascades through
 * OnCountChange to the trigger source list, the time texts, UpdateTriggerLevelRange and
 * EnableChannelRows, so each later mode, count, source or trigger change passes through the same
 * chain. Keys typed in the number fields go through TakeTyped, which relies on settingText_ and
 * keptText_ to undo refused keys. OnOK checks all three number fields again before the dialog
 * closes.
 */
#include "trace/ui/TraceSetupDlg.h"

#include "framework/core/ChannelColours.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/core/TypedDecimal.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/SpinButtonCtrl.h"
#include "framework/ui/TypedRefusal.h"
#include "resources/ids/trace.h"
#include "trace/GraphServices.h"
#include "trace/TraceCaptions.h"
#include "trace/TraceRegisters.h"

#include <algorithm>

namespace {
// The cast assumes the id names a combo box; every caller passes a combo id.
CComboBox* Combo(CWnd& dialog, int id) {
    return static_cast<CComboBox*>(dialog.GetDlgItem(id));
}
// The whole text must be one decimal number in the 32-bit range; otherwise ok is false and 0 is
// returned. For example, "12a" stops at used 2, not 3, so it fails, and empty or non-numeric text
// throws and is caught.
int TextValue(CWnd& dialog, int id, bool* ok) {
    const std::string text = dialog.GetDlgItemText(id);
    try {
        size_t used = 0;
        const long value = std::stol(text, &used);
        *ok = used == text.size() && value >= INT32_MIN && value <= INT32_MAX;
        return *ok ? static_cast<int>(value) : 0;
    } catch (...) {
        *ok = false;
        return 0;
    }
}
// For example, low 1 and high 500 give "Over Range!!", a blank line, then "(1~500)".
std::string OverRangeText(int low, int high) {
    return Format("Over Range!!\n\n(%d~%d)\n", low, high);
}
// The last point of the record the trigger may stand at (51, not 50).
constexpr int TriggerPositionMaximum = 51;
} // namespace

CTraceSetupDlg::CTraceSetupDlg(CWnd* parent) : CDialog(IDD_TRACE_SETUP, parent) {}

const MessageMap* CTraceSetupDlg::GetMessageMap() const {
    using T = CTraceSetupDlg;
    // Built once as a static. The eight source combos (2009..2016) and the eight colour combos
    // (6173..6180) share one handler, which tells them apart. Every id from the first to the last
    // swatch reaches OnSwatchClick, which acts only on an exact match.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::ControlRange(CBN_SELCHANGE, 2009, 2016, &T::OnChannelListChange),
            msg::ControlRange(CBN_SELCHANGE, 6173, 6180, &T::OnChannelListChange),
            msg::ControlRange(STN_CLICKED, TraceSetupSwatches.front(), TraceSetupSwatches.back(),
                              &T::OnSwatchClick),
            msg::Control(CBN_SELCHANGE, IDC_TS_MODE, &T::OnModeChange),
            msg::Control(CBN_SELCHANGE, IDC_TS_CHANNEL_COUNT, &T::OnCountChange),
            msg::Control(CBN_SELCHANGE, IDC_TS_TRIGGER_SOURCE, &T::OnTriggerSourceChange),
            msg::Control(EN_CHANGE, IDC_TS_LEVEL, &T::OnLevelChange),
            msg::Control(EN_CHANGE, IDC_TS_POSITION, &T::OnPositionChange),
            msg::Control(EN_CHANGE, IDC_TS_INTERVAL, &T::OnIntervalChange),
        });
    return &map;
}

// Returns -1 for any id that is not a source combo, such as a colour combo's id.
int CTraceSetupDlg::ChannelOfSourceCombo(UINT id) const {
    for (size_t ch = 0; ch < 8; ++ch)
        if (TraceSetupSourceCombos[ch] == static_cast<int>(id))
            return static_cast<int>(ch);
    return -1;
}

BOOL CTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // With no document, none of the controls are filled and opened_ stays false.
    if (!documentPresent)
        return FALSE;
    // Monitor mode always records eight channels, so its count is forced to 1 and the count combo
    // is greyed.
    traceMode = std::clamp(traceMode, 0, 2);
    if (traceMode == TraceModeMonitor)
        channelCountMode = 1;
    CComboBox* count = Combo(*this, IDC_TS_CHANNEL_COUNT);
    // The entry order matters: index 0 is four channels and index 1 is eight, matching
    // channelCountMode and eight().
    count->AddString("4 channels (high precision)");
    count->AddString("8 channels (low precision)");
    count->SetCurSel(channelCountMode);
    count->EnableWindow(traceMode != TraceModeMonitor);
    Combo(*this, IDC_TS_MODE)->SetCurSel(traceMode);
    Combo(*this, IDC_TS_EDGE)->SetCurSel(std::clamp(triggerEdge, 0, 2));

    // The offered sources: named ones numbered, then the inputs, outputs and debug channels.
    entries_ = {{0, "None"}};
    // Named sources are numbered by their position. With debugMode off, code 34 is the eighth
    // entry and reads "8."; with debugMode on, code 8 takes that place and 34 becomes "9.".
    std::vector<int> named = {1, 2, 3, 4, 5, 6, 7};
    if (debugMode)
        named.push_back(8);
    if (documentPresent)
        named.insert(named.end(), {34, 35, 36, 37});
    if (documentPresent && debugMode)
        named.insert(named.end(), {38, 39, 40, 41, 42, 43});
    if (documentPresent && extendedSources)
        named.insert(named.end(), {44, 45, 46, 47, 49, 50});
    if (documentPresent)
        named.push_back(51);
    for (size_t i = 0; i < named.size(); ++i)
        entries_.emplace_back(named[i], Format("%d.", static_cast<int>(i) + 1) +
                                            ChannelSourceTitle(named[i], dioCodes));
    // Codes 9 to 28 are titled from dioCodes.
    if (documentPresent)
        for (int code = 9; code <= 28; ++code)
            entries_.emplace_back(code, SourceChoiceTitle(code, dioCodes));
    if (debugMode)
        for (int code = 29; code <= 32; ++code)
            entries_.emplace_back(code, Format("Debug%d", code - 28));
    // Codes 53 to 56 are shown as Debug5 to Debug8 (53 - 48 = 5).
    if (debugMode && upperDebugSources)
        for (int code = 53; code <= 56; ++code)
            entries_.emplace_back(code, Format("Debug%d", code - 48));
    for (int ch = 0; ch < 8; ++ch) {
        FillChannelSourceList(ch);
        SelectSource(ch);
        colourCombos_[static_cast<size_t>(ch)].SubclassDlgItem(
            TraceSetupColourCombos[static_cast<size_t>(ch)], this);
        int& colourIndex = colourIndices[static_cast<size_t>(ch)];
        // The stored colour picks its table index; ChannelColourIndexOf is also given the current
        // index.
        colourIndex = ChannelColourIndexOf(colours[static_cast<size_t>(ch)], colourIndex);
        colourCombos_[static_cast<size_t>(ch)].SetCurSel(colourIndex);
        swatches_[static_cast<size_t>(ch)].SubclassDlgItem(TraceSetupSwatches[static_cast<size_t>(ch)], this);
        ShowSwatch(static_cast<size_t>(ch));
        CheckDlgButton(TraceSetupReverseChecks[static_cast<size_t>(ch)],
                       reverse[static_cast<size_t>(ch)] ? 1 : 0);
    }
    // The texts are set through ShowFieldText, so their own EN_CHANGE is ignored and keptText_
    // starts with them.
    ShowFieldText(IDC_TS_INTERVAL, Format("%d", interval));
    ShowFieldText(IDC_TS_LEVEL, Format("%d", triggerLevel));
    ShowFieldText(IDC_TS_POSITION, Format("%d", triggerPosition));
    FillTriggerSources();
    // Sets up the interval limits, the channel count, the trigger list, the times and the level
    // range from the values just shown.
    OnModeChange();
    // Set last, so a wide source on channel 4 that OnCountChange gives up during the opening is
    // not announced.
    opened_ = true;
    return TRUE;
}

// Every channel gets the same list, so the single sourceCodes_ vector, rebuilt on each call, maps
// entries for all eight combos.
void CTraceSetupDlg::FillChannelSourceList(int channel) {
    CComboBox* combo = Combo(*this, TraceSetupSourceCombos[static_cast<size_t>(channel)]);
    combo->ResetContent();
    sourceCodes_.clear();
    for (const auto& [code, text] : entries_) {
        combo->AddString(text);
        sourceCodes_.push_back(code);
    }
}

// Only the combo is moved; codes[] is left untouched. For example, channel 6 holding code 51
// without debugMode shows "None" (entry 0) while codes[5] stays 51. A code missing from the list
// also shows "None".
void CTraceSetupDlg::SelectSource(int channel) {
    const int code = codes[static_cast<size_t>(channel)];
    // Channels 5..8 look codes up to 50 only, 1..4 up to 51, unless debugging.
    const int highest = channel < 4 ? 51 : 50;
    int entry = 0;
    if (code <= highest || debugMode) {
        const auto it = std::find(sourceCodes_.begin(), sourceCodes_.end(), code);
        entry = it == sourceCodes_.end() ? 0 : static_cast<int>(it - sourceCodes_.begin());
    }
    Combo(*this, TraceSetupSourceCombos[static_cast<size_t>(channel)])->SetCurSel(entry);
}

// The source and colour lists share their ranges of numbers.
void CTraceSetupDlg::OnChannelListChange(UINT id) {
    if (ChannelOfSourceCombo(id) >= 0)
        OnSourceChange(id);
    else
        TakeColourCombos(); // the swatch beside the list shows the colour at once
}

void CTraceSetupDlg::OnSourceChange(UINT id) {
    const int ch = ChannelOfSourceCombo(id);
    if (ch < 0)
        return;
    // GetCurSel gives -1 when nothing is selected, and that maps to code 0.
    const int entry = Combo(*this, static_cast<int>(id))->GetCurSel();
    const int code = entry >= 0 && entry < static_cast<int>(sourceCodes_.size())
                         ? sourceCodes_[static_cast<size_t>(entry)]
                         : 0;
    // A refused long-word choice puts the combo back on the channel's old code and leaves codes[]
    // as it was.
    if (IsWideSource(code) && !LongWordAllowed(codes, ch, eight())) {
        SelectSource(ch);
        ShowMessage(LoadResString(IDS_TS_LONG_WORD));
        return;
    }
    codes[static_cast<size_t>(ch)] = code;
    // The trigger channel's source may have changed. The range update also re-enables the channel
    // rows.
    UpdateTriggerLevelRange();
}

// The colour combos' choice is read here, as a list changes, at OK and before the picker opens: a
// combo moved to another colour wins over a colour picked on the swatch.
void CTraceSetupDlg::TakeColourCombos() {
    // Skipping an unchanged index keeps a free colour picked on the swatch, unless the combo
    // itself was moved.
    for (size_t ch = 0; ch < 8; ++ch) {
        const int selected = colourCombos_[ch].GetCurSel();
        if (selected < 0 || selected == colourIndices[ch])
            continue;
        colourIndices[ch] = selected;
        colours[ch] = ChannelColor(static_cast<unsigned>(selected));
        ShowSwatch(ch);
    }
}

void CTraceSetupDlg::OnSwatchClick(UINT id) {
    for (size_t ch = 0; ch < 8; ++ch) {
        if (TraceSetupSwatches[ch] != static_cast<int>(id))
            continue;
        TakeColourCombos(); // the picker starts at the colour the combo shows
        // A table colour moves the combo to it; a free colour leaves the combo's index as it was.
        CColorDialog picker(colours[ch], 0, this);
        // Cancelling the picker keeps the colour just taken from the combo.
        if (picker.DoModal() != IDOK)
            return;
        colours[ch] = picker.GetColor();
        colourIndices[ch] = ChannelColourIndexOf(colours[ch], colourIndices[ch]);
        colourCombos_[ch].SetCurSel(colourIndices[ch]);
        ShowSwatch(ch);
        // Repaints the whole dialog.
        Invalidate(TRUE);
    }
}

// The colour is stored even before the swatch is subclassed; it is repainted only once it has a
// window.
void CTraceSetupDlg::ShowSwatch(size_t channel) {
    swatches_[channel].m_color = colours[channel];
    if (swatches_[channel].GetSafeHwnd())
        swatches_[channel].Invalidate(TRUE);
}

void CTraceSetupDlg::FillTriggerSources() {
    CComboBox* combo = Combo(*this, IDC_TS_TRIGGER_SOURCE);
    combo->ResetContent();
    combo->AddString("None");
    // Lists "None" followed by Data1..Data4, or Data1..Data8 with eight channels. With four
    // channels there are five entries, so a triggerSource of 6 falls back to 0.
    for (int ch = 1; ch <= (eight() ? 8 : 4); ++ch)
        combo->AddString(Format("Data%d", ch));
    if (triggerSource > combo->GetCount() - 1)
        triggerSource = 0;
    combo->SetCurSel(triggerSource);
}

void CTraceSetupDlg::OnModeChange() {
    // A missing selection (-1) is treated as mode 0.
    traceMode = std::max(0, Combo(*this, IDC_TS_MODE)->GetCurSel());
    const bool monitor = traceMode == TraceModeMonitor;
    auto* intervalEdit = static_cast<CEdit*>(GetDlgItem(IDC_TS_INTERVAL));
    // Three digits cover Monitor's limit of 500; four digits cover 1250.
    intervalEdit->SetLimitText(monitor ? 3 : 4);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_TS_INTERVAL_SPIN))
        ->SetRange32(0, SetupIntervalMaximum(traceMode));
    SetDlgItemText(IDC_TS_RANGE, monitor ? "(1~500)" : "(1~1250)");
    if (monitor) {
        Combo(*this, IDC_TS_CHANNEL_COUNT)->SetCurSel(1);
        GetDlgItem(IDC_TS_CHANNEL_COUNT)->EnableWindow(FALSE);
        channelCountMode = 1;
        GetDlgItem(IDC_TS_TRIGGER_SOURCE)->EnableWindow(FALSE);
        OnCountChange();
        return;
    }
    GetDlgItem(IDC_TS_CHANNEL_COUNT)->EnableWindow(TRUE);
    GetDlgItem(IDC_TS_TRIGGER_SOURCE)->EnableWindow(TRUE);
    OnCountChange();
}

// Monitor mode always counts as eight channels, whatever the combo shows.
void CTraceSetupDlg::OnCountChange() {
    channelCountMode =
        traceMode == TraceModeMonitor ? 1 : std::max(0, Combo(*this, IDC_TS_CHANNEL_COUNT)->GetCurSel());
    if (!eight()) {
        // Of channels 1..3 only the first long-word source stays.
        bool seen = false;
        // Among channels 1 to 3, only the first long-word source is kept. For example, wide
        // sources on channels 1 and 3 leave channel 3 at "None".
        for (size_t ch = 0; ch < 3; ++ch) {
            if (!IsWideSource(codes[ch]))
                continue;
            if (seen) {
                codes[ch] = 0;
                SelectSource(static_cast<int>(ch));
            }
            seen = true;
        }
        // Channel 4 of four carries the high words of channels 1..3 and has none of its own, so a
        // 32-bit source there would lose its upper half: the choice is given up, and said so.
        if (IsWideSource(codes[3])) {
            codes[3] = 0;
            SelectSource(3);
            if (opened_)
                ShowMessage(LoadResString(IDS_TS_LONG_WORD));
        }
        // Only Data1..Data4 exist with four channels, so this is cleared before
        // FillTriggerSources, which would otherwise fall back only past the list's end.
        if (triggerSource > 4)
            triggerSource = 0;
    }
    FillTriggerSources();
    points = SetupPoints(traceMode, eight());
    SetDlgItemText(IDC_TS_TIME_UNIT, traceMode == TraceModeMonitor
                                         ? (monitorUnitMs == 1 ? "*1 ms =" : "*10 ms =")
                                         : (eight() ? "*100us =" : "*50us ="));
    ShowTimes();
    // Runs last, because the trigger channel's code may just have been cleared.
    UpdateTriggerLevelRange();
}

void CTraceSetupDlg::OnTriggerSourceChange() {
    triggerSource = std::max(0, Combo(*this, IDC_TS_TRIGGER_SOURCE)->GetCurSel());
    UpdateTriggerLevelRange();
}

void CTraceSetupDlg::UpdateTriggerLevelRange() {
    // triggerSource 0 ("None") means source 0; otherwise it is the code of channel triggerSource.
    const int source =
        triggerSource >= 1 && triggerSource <= 8 ? codes[static_cast<size_t>(triggerSource - 1)] : 0;
    // range_ drives the edit limit (only when it is positive), the range text, which of the level,
    // spin, edge and position controls are enabled, and the spin range.
    range_ = TriggerRangeFor(source, traceMode == TraceModeMonitor, linearMotor, highVoltage);
    if (range_.editLimit > 0)
        static_cast<CEdit*>(GetDlgItem(IDC_TS_LEVEL))->SetLimitText(static_cast<UINT>(range_.editLimit));
    SetDlgItemText(IDC_TS_LEVEL_RANGE, range_.text);
    GetDlgItem(IDC_TS_LEVEL)->EnableWindow(range_.levelEnabled);
    GetDlgItem(IDC_TS_LEVEL_SPIN)->EnableWindow(range_.levelEnabled);
    GetDlgItem(IDC_TS_EDGE)->EnableWindow(range_.edgeEnabled);
    GetDlgItem(IDC_TS_POSITION)->EnableWindow(range_.edgeEnabled);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_TS_LEVEL_SPIN))->SetRange32(range_.minimum, range_.maximum);
    // The level is first brought within range_ by LevelWithin, then clamped only when the range
    // has a width.
    triggerLevel = LevelWithin(range_, triggerLevel);
    if (range_.maximum > range_.minimum)
        triggerLevel = std::clamp(triggerLevel, range_.minimum, range_.maximum);
    ShowFieldText(IDC_TS_LEVEL, Format("%d", triggerLevel));
    EnableChannelRows();
}

void CTraceSetupDlg::EnableChannel(int channel, bool enable) {
    const size_t c = static_cast<size_t>(channel);
    for (int id : {TraceSetupSourceCombos[c], TraceSetupColourCombos[c], TraceSetupReverseChecks[c]})
        GetDlgItem(id)->EnableWindow(enable);
}

// With eight channels, rows 4 and 5 are always enabled. With four, row 4 holds the high words and
// is enabled only while no wide source is among rows 1 to 3, and rows 5 to 8 are disabled.
void CTraceSetupDlg::EnableChannelRows() {
    if (eight()) {
        EnableChannel(3, true);
        EnableChannel(4, true);
        EnableUpperChannelRows(CountWideChannels(codes, -1));
        return;
    }
    const std::array<int, 8> firstThree{codes[0], codes[1], codes[2], 0, 0, 0, 0, 0};
    EnableChannel(3, CountWideChannels(firstThree, -1) == 0);
    for (int ch = 4; ch < 8; ++ch)
        EnableChannel(ch, false);
}

// For example, two long words leave row 6 enabled and disable rows 7 and 8.
void CTraceSetupDlg::EnableUpperChannelRows(int longWords) {
    if (longWords > 3)
        return;
    EnableChannel(5, longWords < 3);
    EnableChannel(6, longWords < 2);
    EnableChannel(7, longWords < 1);
}

void CTraceSetupDlg::ShowTimes() {
    // For example, interval 20 with eight channels is 20 × 0.1 = 2.00 ms, and 1024 points make
    // 2048.00 ms.
    const double unitMs = traceMode == TraceModeMonitor ? monitorUnitMs : (eight() ? 0.1 : 0.05);
    const double oneInterval = interval * unitMs;
    SetDlgItemText(IDC_TS_INTERVAL_MS, Format(traceMode == TraceModeMonitor ? "%.1f" : "%.2f", oneInterval));
    SetDlgItemText(IDC_TS_POINTS, Format("%d", points));
    SetDlgItemText(IDC_TS_RECORD_MS, Format("%.2f", points * oneInterval));
    // timeBase is recomputed here, so it follows every interval, mode or count change.
    timeBase = SetupTimeBase(interval, traceMode, eight());
}

void CTraceSetupDlg::ShowFieldText(int id, const std::string& text) {
    // SetDlgItemText raises EN_CHANGE; settingText_ makes TakeTyped drop it, so a text the dialog
    // sets is never checked as a key.
    settingText_ = true;
    SetDlgItemText(id, text);
    settingText_ = false;
    keptText_[id] = text;
}

std::optional<int> CTraceSetupDlg::TakeTyped(int id, int low, int high) {
    if (settingText_)
        return std::nullopt;
    const std::string text = GetDlgItemText(id);
    const TypedDecimal typed = ReadTypedDecimal(text, low, high);
    // Any text that is not refused becomes the fallback, even one that does not yet form a value,
    // such as an empty field.
    if (typed.kind != TypedDecimal::Kind::Refused) {
        keptText_[id] = text;
        // A text on its way keeps the value taken before; OK refuses it unless it reaches the range.
        if (typed.kind == TypedDecimal::Kind::Value)
            return static_cast<int>(typed.value);
        return std::nullopt;
    }
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) {
        const std::string kept = keptText_[id];
        // The refused key is undone by restoring the last kept text, and the range is shown to the
        // user.
        RefuseTypedKey(
            *edit, [&] { ShowFieldText(id, kept); }, OverRangeText(low, high));
    }
    return std::nullopt;
}

void CTraceSetupDlg::OnIntervalChange() {
    if (const std::optional<int> value = TakeTyped(IDC_TS_INTERVAL, 1, SetupIntervalMaximum(traceMode))) {
        interval = *value;
        // Only the interval changes other texts at once; the level and position handlers just
        // store their value.
        ShowTimes();
    }
}

void CTraceSetupDlg::OnLevelChange() {
    if (const std::optional<int> value = TakeTyped(IDC_TS_LEVEL, range_.minimum, range_.maximum))
        triggerLevel = *value;
}

void CTraceSetupDlg::OnPositionChange() {
    if (const std::optional<int> value = TakeTyped(IDC_TS_POSITION, 0, TriggerPositionMaximum))
        triggerPosition = *value;
}

// TakeTyped may have kept an earlier value, so each enabled field's text is read again here. A
// disabled field is skipped, even when its text is out of range.
void CTraceSetupDlg::OnOK() {
    // What each field shows is what is kept: a text still on its way to a value is refused here.
    const struct {
        int id, low, high;
        bool enabled;
    } fields[] = {{IDC_TS_INTERVAL, 1, SetupIntervalMaximum(traceMode), true},
                  {IDC_TS_LEVEL, range_.minimum, range_.maximum, range_.levelEnabled},
                  {IDC_TS_POSITION, 0, TriggerPositionMaximum, range_.edgeEnabled}};
    for (const auto& field : fields) {
        bool ok = false;
        const int value = TextValue(*this, field.id, &ok);
        if (field.enabled && (!ok || value < field.low || value > field.high)) {
            GetDlgItem(field.id)->SetFocus();
            static_cast<CEdit*>(GetDlgItem(field.id))->SetSel(0, -1);
            ShowMessage(OverRangeText(field.low, field.high));
            // Returning keeps the dialog open, with the bad field focused and its text selected.
            return;
        }
    }
    bool ok = false;
    // The interval is taken from its checked text; the level and position keep the last values
    // TakeTyped took.
    interval = TextValue(*this, IDC_TS_INTERVAL, &ok);
    for (size_t ch = 0; ch < 8; ++ch)
        reverse[ch] = IsDlgButtonChecked(TraceSetupReverseChecks[ch]) != 0 ? 1 : 0;
    triggerEdge = std::max(0, Combo(*this, IDC_TS_EDGE)->GetCurSel());
    // Done after the field checks so that a refusal changes nothing. A combo moved to another
    // colour still wins over a picked colour.
    TakeColourCombos();
    // Recomputes timeBase from the final interval before the dialog closes.
    ShowTimes();
    CDialog::OnOK();
}
