/*
 * Shows up to eight parameters of the drive, taken from the shared OnlineSelection, and lets the
 * user step each one digit by digit. OnInitDialog sets up the digit displays and calls
 * RebuildRows. RebuildRows fills the rows, RefreshRowValues reads their values, and
 * UpdateRowControls chooses each row's display and buttons. While linked, a timer repeats the
 * refresh. A step button reaches StepRow through StepButtonOf: StepRow reads a stale value, steps
 * it, writes it with WriteParameterByName and puts the old value back when the drive refuses.
 * busy_ keeps a refresh and a press from overlapping. CloseEditor destroys the window,
 * PostNcDestroy deletes the object, and the Life() weak pointer lets code that ran a modal loop
 * see that this happened.
 */
#include "online/ui/OnLineParaEditDlg.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Button.h"
#include "framework/ui/FileDialog.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "online/ui/OnLineParaSetDlg.h"
#include "resources/ids/controls.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/online.h"
#include "shell/ShellGlobals.h"
#include "shell/UserFiles.h"

#include <algorithm>

namespace {

// A flag set for the life of the object.
class Holding {
public:
    // The flag is set on construction and cleared on destruction, so every return path of
    // RefreshRowValues and StepRow clears busy_. It writes false rather than the earlier value, so
    // each caller tests the flag and returns before taking it.
    explicit Holding(bool& flag) : flag_(flag) { flag_ = true; }
    ~Holding() { flag_ = false; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    bool& flag_;
};

// The row and digit position of a step button, or nothing.
struct StepButton {
    int row;
    int position;
    bool up;
};
// Walks both id tables row by row and, at each position, checks the up id before the down one. For
// example, an id equal to OnlineDownButtons[2][4] gives {2, 4, false}. An id in the command range
// that matches no step button gives nothing, and OnStepButton then does nothing.
std::optional<StepButton> StepButtonOf(UINT id) {
    for (int row = 0; row < OnlineRowCount; ++row)
        for (int position = 0; position < OnlineDigitCount; ++position) {
            if (OnlineUpButtons[static_cast<size_t>(row)][static_cast<size_t>(position)] ==
                static_cast<int>(id))
                return StepButton{row, position, true};
            if (OnlineDownButtons[static_cast<size_t>(row)][static_cast<size_t>(position)] ==
                static_cast<int>(id))
                return StepButton{row, position, false};
        }
    return std::nullopt;
}

// Indices into each row's displays: index 0 is the one visible after OnInitDialog and the only one
// that can be put in hex mode; index 1 is the one ShowRowValue fills first when the row's sixDigit
// flag is set.
constexpr size_t kFiveDigit = 0;
constexpr size_t kSixDigit = 1;

} // namespace

COnLineParaEditDlg::COnLineParaEditDlg(IOnlineViewLink& view, CWnd* owner)
    : CDialog(IDD_ONLINE_EDIT, owner), view_(view), owner_(owner),
      scroller_(std::make_unique<DialogScrollHelper>()) {
    // The helper is attached here and detached in the destructor, so it is tied to the dialog
    // object for the object's whole life.
    scroller_->AttachWnd(this);
}

COnLineParaEditDlg::~COnLineParaEditDlg() {
    scroller_->DetachWnd();
}

const MessageMap* COnLineParaEditDlg::GetMessageMap() const {
    // Built once, on the first call, and shared by every editor window. Messages not listed here
    // go on to CDialog's map.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msg::Close(&COnLineParaEditDlg::CloseEditor),
                                    msg::Timer(&COnLineParaEditDlg::OnTimer),
                                    msg::HScroll(&COnLineParaEditDlg::OnHScroll),
                                    msg::VScroll(&COnLineParaEditDlg::OnVScroll),
                                    msg::Size(&COnLineParaEditDlg::OnSize),
                                    msg::Command(IDC_OE_SET, &COnLineParaEditDlg::OnSetRows),
                                    msg::Command(IDC_OE_OPEN, &COnLineParaEditDlg::LoadOnlineParameterFile),
                                    msg::Command(IDC_OE_SAVE, &COnLineParaEditDlg::SaveOnlineParameterFile),
                                    // The step buttons lie between 1002 and 1439; the handler
                                    // finds its row and digit by id.
                                    msg::CommandRange(1002, 1439, &COnLineParaEditDlg::OnStepButton),
                                });
    return &map;
}

BOOL COnLineParaEditDlg::Create() {
    return CDialog::Create(IDD_ONLINE_EDIT, owner_);
}

void COnLineParaEditDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // For each row this binds every width's digit display and the whole-value display, and
    // exchanges the four texts in column order: code, name, unit, range. SetRowTexts pushes rows_
    // into the controls; SaveOnlineParameterFile pulls the control texts back before saving.
    for (size_t row = 0; row < OnlineRowCount; ++row) {
        for (size_t width = 0; width < OnlineDisplayWidths.size(); ++width)
            DDX_Control(dx, OnlineRowDisplays[row][width], displays_[row][width]);
        DDX_Control(dx, OnlineRowWholeValueDisplays[row], wholeValueDisplays_[row]);
        DDX_Text(dx, OnlineRowTexts[row][0], rows_[row].code);
        DDX_Text(dx, OnlineRowTexts[row][1], rows_[row].name);
        DDX_Text(dx, OnlineRowTexts[row][2], rows_[row].unit);
        DDX_Text(dx, OnlineRowTexts[row][3], rows_[row].range);
    }
}

BOOL COnLineParaEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Every display gets the digit strip at its own width and shows 0. Only the five-digit one
    // stays visible until UpdateRowControls chooses for each row.
    for (auto& row : displays_) {
        for (size_t width = 0; width < row.size(); ++width) {
            CDigitST& display = row[width];
            display.SetBitmap(IDB_DIGIT_STRIP, OnlineDisplayWidths[width]);
            display.SetAlignment(4, TRUE);
            display.SetValue(0, TRUE);
            display.ShowWindow(width == kFiveDigit ? SW_SHOW : SW_HIDE);
        }
    }
    // The narrowed display takes the room of the widest, as that one sized itself to its glyphs.
    for (size_t row = 0; row < OnlineRowCount; ++row) {
        CRect widest;
        displays_[row].back().GetWindowRect(&widest);
        // GetWindowRect gives screen coordinates, but MoveWindow on a child takes the parent's
        // client coordinates, so the rectangle is converted first.
        ScreenToClient(&widest);
        CNarrowDigitST& whole = wholeValueDisplays_[row];
        whole.SetBitmap(IDB_DIGIT_STRIP);
        whole.MoveWindow(widest, FALSE);
        whole.ShowWindow(SW_HIDE);
    }
    // This must come after the displays are set up, because the rebuild reads values and then
    // shows and hides displays according to those values.
    RebuildRows();
    // An editor opened without a link never reads on its own; the Set button and the steps do.
    if (ConnectedFlag)
        SetTimer(OnlineRefreshTimer, OnlineRefreshPeriodMs);
    return TRUE;
}

BOOL COnLineParaEditDlg::PreTranslateMessage(MSG* msg) {
    // Returning TRUE marks the key as handled, so the dialog's own Escape handling never sees it.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

CKeloServoDoc* COnLineParaEditDlg::Doc() const {
    return view_.Document();
}

CatalogueContext COnLineParaEditDlg::Context() const {
    return view_.Context();
}

std::string COnLineParaEditDlg::Text(int id) const {
    return LoadResString(id);
}

// ---- Rows -----------------------------------------------------------------------------------------

void COnLineParaEditDlg::RebuildRows() {
    const CatalogueContext context = Context();
    for (size_t i = 0; i < rows_.size(); ++i) {
        OnlineRow& row = rows_[i];
        // Row i always takes selection slot i, so a rebuild keeps the row order of the selection
        // or file.
        std::string code = OnlineSelection[i];
        // Another series' code stays in the selection for that series but shows nothing here; a
        // text that names no parameter (a hand-edited file) gives an empty row too, never a live one.
        if (!code.empty() && (!IsParameterCode(code) || !ParamInSeries(code, context)))
            code.clear();
        // A changed code clears readOnLink. StepRow then reads the new parameter before stepping
        // it, instead of stepping a value that belonged to the row's previous parameter.
        if (code != row.code)
            row.readOnLink.reset();
        row.code = code;
        row.active = !code.empty();
        const RowTexts texts = RowTextsOf(code, Doc(), context, ResourceStringLoader());
        row.name = texts.title;
        row.unit = texts.unit;
        row.range = texts.range;
        // When RowTextsOf gives no limits, both limits are 0 and limitsKnown is false, which makes
        // StepRow refuse to step that row.
        row.limitsKnown = texts.limits.has_value();
        row.minimum = texts.limits ? texts.limits->minimum : 0;
        row.maximum = texts.limits ? texts.limits->maximum : 0;
    }
    // Values are read before the controls are planned because ShowRowDisplay picks each row's
    // display width from row.value.
    RefreshRowValues();
    UpdateRowControls();
}

void COnLineParaEditDlg::UpdateRowControls() {
    const CatalogueContext context = Context();
    for (size_t r = 0; r < rows_.size(); ++r) {
        OnlineRow& row = rows_[r];
        // An inactive row passes flags 0 and active=false to PlanRowControls. The plan then fixes
        // the row's sixDigit, planned width, hex mode and, for each digit, whether its buttons are
        // shown and enabled.
        const unsigned flags = row.active ? ParamFlags(row.code, context) : 0;
        const RowControlPlan plan =
            PlanRowControls(row.active, row.limitsKnown, flags, row.minimum, row.maximum);
        row.sixDigit = plan.sixDigit;
        row.plannedWidth = plan.width;
        row.hex = plan.hex;
        for (size_t digit = 0; digit < OnlineDigitCount; ++digit) {
            // The up and down buttons of one digit position always get the same visibility and
            // enabled state. An id with no control in the template is skipped.
            for (int id : {OnlineUpButtons[r][digit], OnlineDownButtons[r][digit]}) {
                if (CWnd* button = GetDlgItem(id)) {
                    button->ShowWindow(plan.shown[digit] ? SW_SHOW : SW_HIDE);
                    button->EnableWindow(plan.enabled[digit]);
                }
            }
        }
        for (size_t width = 0; width < OnlineDisplayWidths.size(); ++width) {
            CDigitST& display = displays_[r][width];
            // Hex mode is only ever switched on for the five-digit display, even when the plan
            // chooses hex.
            display.m_bHex = width == kFiveDigit && plan.hex;
            display.SetShowDigits(plan.showDigits);
            display.Invalidate(TRUE);
        }
        wholeValueDisplays_[r].SetShowDigits(plan.showDigits);
        wholeValueDisplays_[r].Invalidate(TRUE);
        ShowRowDisplay(static_cast<int>(r));
    }
    // Texts go to the controls last, after the plans have set each row.
    SetRowTexts();
}

void COnLineParaEditDlg::SetRowTexts() {
    UpdateData(FALSE);
}

void COnLineParaEditDlg::ShowRowValue(int r) {
    const OnlineRow& row = rows_[static_cast<size_t>(r)];
    auto& displays = displays_[static_cast<size_t>(r)];
    // Example: a row with sixDigit set gets its value in display index 1 first, then in index 0
    // and any wider ones in order; a five-digit row starts at index 0.
    const size_t first = row.sixDigit ? kSixDigit : kFiveDigit;
    displays[first].SetValue(row.value, TRUE);
    for (size_t width = 0; width < displays.size(); ++width)
        if (width != first)
            displays[width].SetValue(row.value, TRUE);
    wholeValueDisplays_[static_cast<size_t>(r)].SetValue(row.value, TRUE);
    ShowRowDisplay(r);
}

void COnLineParaEditDlg::ShowRowDisplay(int r) {
    const OnlineRow& row = rows_[static_cast<size_t>(r)];
    auto& displays = displays_[static_cast<size_t>(r)];
    // A value outside the parameter's range may need more places than the range's display has.
    const int shown = ValueDisplayWidth(row.plannedWidth, row.value, row.hex);
    for (size_t width = 0; width < displays.size(); ++width)
        displays[width].ShowWindow(OnlineDisplayWidths[width] == shown ? SW_SHOW : SW_HIDE);
    wholeValueDisplays_[static_cast<size_t>(r)].ShowWindow(shown == OnlineWholeValueWidth ? SW_SHOW
                                                                                          : SW_HIDE);
}

// ---- Drive traffic --------------------------------------------------------------------------------

std::optional<int> COnLineParaEditDlg::ReadParameterByName(const std::string& code) {
    // The editor speaks the maker's commands only; a Modbus link gets no request from it.
    if (!ConnectedFlag || ModbusMode)
        return std::nullopt;
    CRegisterServices& services = view_.Services();
    // Like every drive access in this file, the read runs under a CBusyHold on the view's
    // services.
    CBusyHold busy(services);
    const std::optional<int> value = services.ReadDriveParameter(code);
    // The drive's own numbers of brake modes 4 and 5 would be stepped and written back out of range.
    if (value && code == "Cn008")
        return Cn008FromDrive(*value);
    return value;
}

bool COnLineParaEditDlg::ReadRowValue(int r) {
    // On failure the row's value and readOnLink stay as they were. On success readOnLink records
    // the current LinkEpoch, which StepRow compares to decide whether it must read again.
    OnlineRow& row = rows_[static_cast<size_t>(r)];
    const std::optional<int> value = ReadParameterByName(row.code);
    if (!value)
        return false;
    row.value = *value;
    row.readOnLink = LinkEpoch.load();
    ShowRowValue(r);
    return true;
}

void COnLineParaEditDlg::RefreshRowValues() {
    // Does nothing when there is no link, or while a press or another refresh holds busy_.
    // Otherwise busy_ is held for the whole pass.
    if (!ConnectedFlag || busy_)
        return;
    Holding hold(busy_);
    const bool anyActive =
        std::any_of(rows_.begin(), rows_.end(), [](const OnlineRow& row) { return row.active; });
    // With no active row, not even the maximum speed register is read.
    if (!anyActive)
        return;
    if (!ModbusMode) {
        CRegisterServices& services = view_.Services();
        CBusyHold busy(services);
        // The maximum speed is read only outside Modbus mode. A failure here neither stops nor
        // changes the row reads.
        if (const std::optional<int> speed = services.ReadDriveRegister(MotorMaxSpeedRegister))
            view_.SetMotorMaxSpeed(*speed);
    }
    for (int r = 0; r < OnlineRowCount; ++r) {
        if (!rows_[static_cast<size_t>(r)].active)
            continue;
        // A failure in the first three rows ends the pass; later rows are skipped one by one.
        if (!ReadRowValue(r) && r < 3)
            break;
    }
}

bool COnLineParaEditDlg::CheckLink() {
    if (ConnectedFlag)
        return true;
    ShowMessage(Text(IDS_COMMUNICATE_ERROR), Text(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
    // After this call the window has been destroyed and the object deleted, so every caller
    // returns at once on false and touches no member.
    CloseEditor();
    return false;
}

bool COnLineParaEditDlg::WriteParameterByName(const std::string& code, std::int32_t value) {
    if (!CheckLink())
        return false;
    CRegisterServices& services = view_.Services();
    CBusyHold busy(services);
    // The register address comes from the code's group letter, number and index. When there is no
    // address, or the link is in Modbus mode, result stays ReplyFailed and the user sees the
    // edit-failed message.
    const char letter = ParamGroupLetter(code);
    const int index = ParamIndexFromCode(code);
    const int number = ParamNumber(code);
    const std::optional<uint16_t> address = ParameterRegisterAddress(letter, number, index);
    int result = ReplyFailed;
    if (address && !ModbusMode) {
        char reply[8] = {};
        // A double-word parameter goes out in a 20-byte request, any other in a 12-byte one. Cn008
        // is turned into its wire value, the reverse of the rule ReadParameterByName applies,
        // before it is built into the word.
        if (IsDoubleWordParameter(letter, number, index)) {
            char request[20];
            BuildWriteDWord(request, *address, value);
            result = SendCommand(request, 20, reply, 1);
        } else {
            char request[12];
            const int word = letter == 'C' && number == 8 ? Cn008WireValue(value) : value;
            BuildWriteWord(request, *address, word);
            result = SendCommand(request, 12, reply, 1);
        }
    }
    // Any reply other than ReplyWritten counts as refused, and StepRow then restores the old
    // value.
    if (result != ReplyWritten) {
        ShowEditFailed();
        return false;
    }
    // The dependent gains follow silently; the level's own write counts whatever they do.
    for (const ParameterWrite& write : RigidityFollowUpWrites(code, value, view_.RigidityTables()))
        services.WriteDriveParameter(write.code, write.value);
    return true;
}

// ---- Steps ----------------------------------------------------------------------------------------

void COnLineParaEditDlg::OnStepButton(UINT id) {
    if (const std::optional<StepButton> button = StepButtonOf(id))
        StepRow(button->row, button->position, button->up);
}

void COnLineParaEditDlg::StepRow(int r, int position, bool up) {
    // A press that arrives during another press or a refresh is dropped; a message box of the
    // first press runs its own loop and can deliver it. Rows outside 0 to 7 are dropped too.
    if (busy_ || r < 0 || r >= OnlineRowCount)
        return;
    if (!CheckLink())
        return; // the window is gone
    // Taken before anything that can run a message loop. After the write, an expired pointer means
    // the window was closed and the object deleted, so row, a reference into that object, must not
    // be touched.
    const std::weak_ptr<int> alive = Life();
    Holding hold(busy_);
    OnlineRow& row = rows_[static_cast<size_t>(r)];
    // A row without limits would step from nothing to a value nobody chose.
    if (!row.active || !row.limitsKnown)
        return;
    // Never step a value that this link did not deliver (an editor opened before the connect, a
    // failed read, another drive): read it first, and write nothing when that fails.
    if (row.readOnLink != LinkEpoch.load() && !ReadRowValue(r)) {
        ShowEditFailed();
        return;
    }
    // Kept so that a refused write can put the displayed and stored value back.
    const std::int32_t old = row.value;
    // Whether to step in hex comes from the parameter's flags at the moment of the press, not from
    // the row's planned hex mode. StepOfPosition turns the digit position into the step size and
    // hex digit.
    const bool hex = (ParamFlags(row.code, Context()) & AttrFormatHexBit) != 0;
    const DigitStep step = StepOfPosition(position, hex);
    // StepValueUp and StepValueDown change row.value in place, bounded by the row's maximum or
    // minimum, and return false when the step does not fit. In that case nothing is written and
    // the over-range message is shown.
    const bool changed = up ? StepValueUp(row.value, step.step, row.maximum, step.hex, step.hexDigit)
                            : StepValueDown(row.value, step.step, row.minimum, step.hex, step.hexDigit);
    if (!changed) {
        ShowOverRange();
        return;
    }
    // The new value is shown before the write, so the user sees what is being sent while the
    // request runs.
    ShowRowValue(r);
    const bool written = WriteParameterByName(row.code, row.value);
    if (alive.expired() || written)
        return;
    row.value = old;
    ShowRowValue(r);
}

void COnLineParaEditDlg::ShowOverRange() {
    ShowMessage(Text(IDS_OE_OVER_RANGE), Text(IDS_OE_ERROR_CAPTION), MB_OK | MB_ICONEXCLAMATION);
}

void COnLineParaEditDlg::ShowEditFailed() {
    ShowMessage(Text(IDS_OE_EDIT_FAILED), Text(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
}

// ---- Window ---------------------------------------------------------------------------------------

void COnLineParaEditDlg::OnTimer(UINT_PTR id) {
    // Not while a transfer or an acquisition thread holds the line: the read would wait for it.
    if (id != OnlineRefreshTimer || !ConnectedFlag || view_.Services().LineBusy())
        return;
    // RefreshRowValues runs only when the round reports Held().
    const CWindowRound round;
    if (round.Held())
        RefreshRowValues();
}

void COnLineParaEditDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    scroller_->OnHScroll(code, position, bar);
}

void COnLineParaEditDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
    scroller_->OnVScroll(code, position, bar);
}

void COnLineParaEditDlg::OnSize(UINT type, int cx, int cy) {
    // The scroll size is set once: on the first size message where the helper has no display size
    // yet and the window has a non-zero size. After that the message is only passed on.
    const CSize display = scroller_->GetDisplaySize();
    CRect window;
    GetWindowRect(&window);
    if (display.cx == 0 && display.cy == 0 && window.Width() > 0 && window.Height() > 0) {
        const CSize content = ContentSize();
        scroller_->SetDisplaySize(content.cx, content.cy);
    }
    scroller_->OnSize(type, cx, cy);
}

CSize COnLineParaEditDlg::ContentSize() const {
    // The largest right and bottom edge of any child, in client coordinates. With no children this
    // is 0 by 0, which leaves the display size unset, so OnSize tries again on the next size
    // message.
    CSize size(0, 0);
    for (const CWnd* child : GetChildren()) {
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        size.cx = std::max(size.cx, r.right);
        size.cy = std::max(size.cy, r.bottom);
    }
    return size;
}

void COnLineParaEditDlg::CloseEditor() {
    // A second call returns at once, for example a WM_CLOSE that arrives after CheckLink has
    // already closed the window. The timer is killed before the view is told, so no refresh tick
    // reaches a closing window.
    if (closed_)
        return;
    closed_ = true;
    KillTimer(OnlineRefreshTimer);
    view_.OnlineEditorClosed(this);
    DestroyWindow();
}

void COnLineParaEditDlg::PostNcDestroy() {
    // The object deletes itself once its window is gone, so it must live on the heap and nothing
    // may use it after DestroyWindow.
    delete this;
}

// ---- Selection files and the Set dialog -------------------------------------------------------------

void COnLineParaEditDlg::SaveOnlineParameterFile() {
    // Asks before overwriting. The chosen name is checked afterwards as well, so a path whose last
    // three characters are not ONP, in any case, is refused without writing.
    CFileDialog dialog(FALSE, OnlineParameterExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       Text(IDS_OE_SAVE_FILTER).c_str(), this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    if (!IsOnlineParameterPath(path)) {
        ShowWrongExtension(OnlineParameterExt, Text(IDS_OE_ERROR_CAPTION));
        return;
    }
    // The codes the rows show: a code the series check emptied is saved as an empty line.
    UpdateData(TRUE);
    OnlineCodes codes;
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = rows_[i].code;
    std::string error;
    if (!WriteOnlineParameterFile(path, codes, &error))
        ShowMessage(Text(IDS_OE_SAVE_FAILED) + error, Text(IDS_OE_ERROR_CAPTION), MB_OK | MB_ICONSTOP);
}

void COnLineParaEditDlg::LoadOnlineParameterFile() {
    CFileDialog dialog(TRUE, OnlineParameterExt, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       Text(IDS_OE_OPEN_FILTER).c_str(), this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    if (!IsOnlineParameterPath(path)) {
        ShowWrongExtension(OnlineParameterExt, Text(IDS_OE_ERROR_CAPTION), true);
        return;
    }
    const OnlineFileRead read = ReadOnlineParameterFile(path);
    // An empty file changes nothing. An unreadable one shows the reader's reason, or the path when
    // there is no reason. A loaded file replaces the selection shared by every editor, and only
    // this window rebuilds now.
    switch (read.status) {
    case OnlineFileStatus::Empty:
        return;
    case OnlineFileStatus::Unreadable:
        ShowMessage(Text(IDS_OE_OPEN_FAILED) + (read.error.empty() ? path : read.error),
                    Text(IDS_OE_ERROR_CAPTION), MB_OK | MB_ICONSTOP);
        return;
    case OnlineFileStatus::Loaded:
        break;
    }
    OnlineSelection = read.codes;
    RebuildRows();
}

void COnLineParaEditDlg::OnSetRows() {
    // The slot dialog is seeded with the current row codes. Because its modal loop can close this
    // window, alive is checked before any row is touched.
    if (!CheckLink())
        return;
    const std::weak_ptr<int> alive = Life();
    COnLineParaSetDlg dialog(view_);
    for (size_t i = 0; i < rows_.size(); ++i)
        dialog.SlotCode[i] = rows_[i].code;
    if (dialog.DoModal() != IDOK || alive.expired())
        return;
    for (size_t i = 0; i < rows_.size(); ++i) {
        OnlineRow& row = rows_[i];
        // As in RebuildRows, a changed code clears readOnLink. Each code is also written into the
        // shared selection. The texts and limits come from the slot dialog, with no series check
        // here.
        if (row.code != dialog.SlotCode[i])
            row.readOnLink.reset();
        row.code = dialog.SlotCode[i];
        OnlineSelection[i] = row.code;
        row.active = !row.code.empty();
        row.name = dialog.SlotTitle[i];
        row.unit = dialog.SlotUnit[i];
        row.range = dialog.SlotRange[i];
        row.minimum = dialog.SlotMin[i];
        row.maximum = dialog.SlotMax[i];
        row.limitsKnown = dialog.SlotLimitsKnown[i];
    }
    // Values are read before the controls are planned so that display widths fit them, as in
    // RebuildRows.
    RefreshRowValues();
    UpdateRowControls();
    Invalidate(FALSE);
}
