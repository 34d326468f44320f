/*
 * The shared half of the two multi-position pages. Edit handlers check typed text against a range
 * and store it in the page's members. ShowValues writes the members back under a showing scope, so
 * the handler ignores the change notices it causes. Convert and FitsLimits turn a target and speed
 * into a drive command and check it against the document's Pn401..Pn403 limits. SetVirtualInput
 * rewrites one bit of Hn618. OnPhold drives that input through the derived page's hooks
 * (OtherPageRunning, Held, Retrigger, HeldButtons, ShowEnableState).
 */
#include "tools/ui/MultiPositionPage.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/TypedDecimal.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchangeText.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "resources/ids/tools.h"
#include "tools/VirtualInputs.h"
#include "tools/ui/PositionPageSupport.h"
#include "tools/ui/PositionToolsLink.h"
#include "valueedit/ValueText.h"

#include <limits>

namespace {
// Low word of the resolution; the high word sits in the next register, and ReadResolution joins
// the two.
constexpr int RegResolutionLow = 0x1706;
} // namespace

CMultiPositionPage::CMultiPositionPage(UINT templateId, IPositionToolsLink& link)
    : CDialogEx(templateId), link_(link) {}

const MessageMap* CMultiPositionPage::GetMessageMap() const {
    // Both EN_CHANGE entries go to OnEditChange, which finds the member by control id and ignores
    // ids it has no member for.
    static const MessageMap map(
        CDialogEx::GetMessageMap(),
        {
            msg::Command(IDC_MP_ABSOLUTE, &CMultiPositionPage::OnReadControls),
            msg::Command(IDC_MP_RELATIVE, &CMultiPositionPage::OnReadControls),
            msg::Control(CBN_SELCHANGE, IDC_MP_PULSES, &CMultiPositionPage::OnReadControls),
            msg::Command(IDC_MP_SECOND, &CMultiPositionPage::OnSecondTarget),
            msg::Command(IDC_MP_PHOLD, &CMultiPositionPage::OnPhold),
            msg::ControlRange(EN_CHANGE, IDC_MP_DWELL, IDC_MP_DWELL2, &CMultiPositionPage::OnEditChange),
            msg::ControlRange(EN_CHANGE, IDC_MP_UNITS, IDC_MP_UNITS, &CMultiPositionPage::OnEditChange),
        });
    return &map;
}

void CMultiPositionPage::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Radio(dx, IDC_MP_ABSOLUTE, m_mode);
    DDX_CBIndex(dx, IDC_MP_PULSES, m_pulseIndex);
    DDX_Check(dx, IDC_MP_SECOND, m_second);
}

CRegisterServices& CMultiPositionPage::Services() {
    return link_.Services();
}

CKeloServoDoc* CMultiPositionPage::Document() {
    return link_.Document();
}

bool CMultiPositionPage::Linked() const {
    return ConnectedFlag != 0;
}

// Only controls that are edits get a limit; absent ids are skipped.
void CMultiPositionPage::SetTextLimits(const std::vector<std::pair<int, int>>& limits) {
    for (const auto& [id, count] : limits)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(count);
}

void CMultiPositionPage::EnableSecondTarget() {
    for (int id : SecondTargetControls())
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_second != 0);
}

void CMultiPositionPage::ShowValues() {
    // While this scope lives, texts_.Showing() is true, so the EN_CHANGE each shown text raises
    // does not come back as a typed value.
    const TypedFieldTexts::ShowingScope showing(texts_);
    UpdateData(FALSE);
    const std::pair<int, std::string> texts[] = {
        {IDC_MP_UNITS, std::to_string(m_units)},     {IDC_MP_TARGET1, std::to_string(m_target1)},
        {IDC_MP_TARGET2, std::to_string(m_target2)}, {IDC_MP_SPEED1, std::to_string(m_speed1)},
        {IDC_MP_SPEED2, std::to_string(m_speed2)},   {IDC_MP_DWELL, std::to_string(m_dwell)},
    };
    for (const auto& [id, text] : texts)
        if (GetDlgItem(id))
            texts_.Show(*this, id, text);
    // These two ids exist only on derived pages: the base WholeNumberMember returns nullptr for
    // them, so they are skipped unless a derived page maps them.
    for (int id : {IDC_MP_CYCLES, IDC_MP_DWELL2})
        if (int* member = WholeNumberMember(id); member && GetDlgItem(id))
            texts_.Show(*this, id, std::to_string(*member));
}

// The base knows only the units and dwell edits; derived pages add theirs by overriding.
int* CMultiPositionPage::WholeNumberMember(int id) {
    if (id == IDC_MP_UNITS)
        return &m_units;
    if (id == IDC_MP_DWELL)
        return &m_dwell;
    return nullptr;
}

void CMultiPositionPage::OnReadControls() {
    UpdateData(TRUE);
}

void CMultiPositionPage::OnSecondTarget() {
    UpdateData(TRUE);
    EnableSecondTarget();
}

void CMultiPositionPage::OnEditChange(UINT id) {
    if (texts_.Showing())
        return;
    const int control = static_cast<int>(id);
    const std::string text = GetDlgItemText(control);
    // Whole-number fields default to 0..INT_MAX. Targets get ±(TargetBound − 1), that is
    // ±99,999,999,999, and speeds get 0..SpeedBound.
    long long low = 0, high = std::numeric_limits<int>::max();
    std::int64_t* target = nullptr;
    int* member = nullptr;
    if (id == IDC_MP_TARGET1 || id == IDC_MP_TARGET2) {
        target = id == IDC_MP_TARGET1 ? &m_target1 : &m_target2;
        low = -(TargetBound - 1);
        high = TargetBound - 1;
    } else if (id == IDC_MP_SPEED1 || id == IDC_MP_SPEED2) {
        member = id == IDC_MP_SPEED1 ? &m_speed1 : &m_speed2;
        high = SpeedBound;
    } else if (!(member = WholeNumberMember(control))) {
        return;
    }
    const TypedDecimal typed = ReadTypedDecimal(text, low, high);
    if (typed.kind != TypedDecimal::Kind::Refused) {
        // Every range here holds 0, so only an emptied field or a sign alone is on its way: it counts 0.
        const std::int64_t value = typed.kind == TypedDecimal::Kind::Value ? typed.value : 0;
        if (target)
            *target = value;
        else
            *member = static_cast<int>(value);
        // Accepted text is recorded as the field's own. On a refusal the member keeps its last
        // value and the user is shown the range.
        texts_.Take(control, text);
        return;
    }
    texts_.Refuse(*this, control, IntegerRangePrompt(low, high));
}

void CMultiPositionPage::OnSetMode() {
    UpdateData(TRUE);
    // The write happens only with a document and a link. The second Linked() check tells a refusal
    // apart from a link that dropped during the write; a drop reports nothing here.
    if (Document() && Linked() && !Services().WriteDriveParameter("Pn316", m_mode) && Linked())
        ShowWritesRefused("Pn316");
}

std::optional<std::int64_t> CMultiPositionPage::ReadResolution() {
    const std::optional<int> low = Services().ReadDriveRegister(RegResolutionLow);
    if (!low)
        return std::nullopt;
    const std::optional<int> high = Services().ReadDriveRegister(RegResolutionLow + 1);
    if (!high)
        return std::nullopt;
    // Each word is masked to 16 bits. For example, high 0x0002 and low 0x0000 give 0x20000 =
    // 131072.
    return (static_cast<std::int64_t>(*high & 0xFFFF) << 16) | (*low & 0xFFFF);
}

std::optional<PathCommand> CMultiPositionPage::Convert(std::int64_t target, int speed,
                                                       std::int64_t resolution) {
    // The combo's text goes along with the index; without the combo the text is empty.
    std::string comboText;
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MP_PULSES)))
        comboText = combo->GetWindowText();
    // When no pulse count comes back, nothing is converted.
    const std::optional<std::int64_t> pulses = PulsesOfChoice(m_pulseIndex, comboText);
    if (!pulses) {
        ShowMessage("The corresponding pulses must be a positive whole number.");
        return std::nullopt;
    }
    const PathCommandResult result = ToPathCommand(target, speed, m_units, *pulses, resolution);
    if (!result.command) {
        ShowMessage(PathCommandErrorText(result.error));
        return std::nullopt;
    }
    return result.command;
}

bool CMultiPositionPage::FitsLimits(const PathCommand& command) {
    CKeloServoDoc* doc = Document();
    if (!doc)
        return false;
    // A code the document gives no bound for counts 0.
    auto limit = [doc](const char* code, bool maximum) {
        const int* value = maximum ? doc->FindMaximum(code) : doc->FindMinimum(code);
        return value ? *value : 0;
    };
    // Minimum then maximum for each of Pn401, Pn402 and Pn403, in that order.
    const PathCommandLimits limits{limit("Pn401", false), limit("Pn401", true),  limit("Pn402", false),
                                   limit("Pn402", true),  limit("Pn403", false), limit("Pn403", true)};
    return WithinLimits(command, limits);
}

bool CMultiPositionPage::SetVirtualInput(int state, int bit) {
    // Any state other than 0 or 1 is refused before the drive is touched.
    if (state != 0 && state != 1)
        return false;
    // A failed read yields no word, so nothing is written. Success needs the write to answer
    // exactly 1.
    const std::optional<int> word = WithBit(Services().ReadDriveParameter("Hn618"), bit, state == 1);
    if (!word)
        return false;
    return Services().WriteDriveParameter("Hn618", *word) == 1;
}

void CMultiPositionPage::ReportInputsRefused() {
    if (Linked())
        ShowWritesRefused("Hn618 ");
    else
        ShowLinkLost();
}

void CMultiPositionPage::OnPhold() {
    if (OtherPageRunning())
        return;
    const bool held = Held();
    bool accepted = true;
    if (held) {
        // Because of &&, Retrigger runs only if clearing PHOLD was accepted.
        accepted = SetVirtualInput(0, BitPhold) && Retrigger();
        SetDlgItemText(IDC_MP_PHOLD, ToolText(IDS_POS_PHOLD));
    } else {
        accepted = SetVirtualInput(1, BitPhold);
        SetDlgItemText(IDC_MP_PHOLD, ToolText(IDS_POS_CONTINUE));
    }
    // Held buttons come back on when releasing and go off when holding. The label, buttons and
    // held flag flip even when the drive refused.
    for (int id : HeldButtons())
        GetDlgItem(id)->EnableWindow(held);
    SetHeld(!held);
    ShowEnableState();
    // A refusal is reported only with a document open.
    if (!accepted && Document())
        ReportInputsRefused();
}
