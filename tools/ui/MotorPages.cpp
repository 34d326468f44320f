/*
 * Turns plain dialog templates into child pages whose listed edits become masked fixed-point
 * fields. A field's value is an int scaled by ten to the mask's decimals. ShowScaled widens the
 * mask to fit the value, writes the text and records the text and value together. ScaledValue
 * returns that exact value while the text is unchanged, and otherwise parses the text. The derived
 * pages only choose a template and a field list.
 */
#include "tools/ui/MotorPages.h"

#include "framework/core/ResourceModule.h"
#include "framework/core/WindowStyles.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchangeText.h"
#include "framework/ui/TypedRefusal.h"
#include "resources/ids/motortools.h"
#include "tools/FixedPoint.h"
#include "tools/MotorRanges.h"

#include <limits>

namespace {

const std::string ConstantMask = "######.###";

// Six consecutive control ids starting at `first`, so first = 100 gives 100..105. All of them
// share ConstantMask and MotorConstantMax.
std::vector<CMotorPage::MaskedField> Constants(int first) {
    std::vector<CMotorPage::MaskedField> fields;
    for (int id = first; id < first + 6; ++id)
        fields.push_back({id, ConstantMask, MotorConstantMax});
    return fields;
}

} // namespace

CMotorPage::CMotorPage(UINT templateId, std::vector<MaskedField> maskedFields)
    : CDialog(templateId), maskedFields_(std::move(maskedFields)) {}

// A missing template or parent falls back to the plain create. Otherwise a copy loses its popup,
// caption, system menu and modal frame and gains WS_CHILD, and the found template itself is left
// unchanged.
BOOL CMotorPage::Create(UINT templateId, CWnd* parent) {
    const DialogTemplate* found = FindDialogTemplate(static_cast<int>(templateId));
    if (!found || !parent)
        return CDialog::Create(templateId, parent);
    DialogTemplate child = *found;
    child.style =
        (child.style & ~static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) |
        WS_CHILD;
    m_nIDHelp = templateId;
    return CreateIndirect(child, parent);
}

BOOL CMotorPage::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const MaskedField& field : maskedFields_) {
        auto edit = std::make_unique<CQTRMaskedDOTEdit>(field.mask);
        // Typed, a field takes every value it can show (a 32-bit value reads "2147483.647"); a key
        // it cannot take is told with the field's range.
        edit->SetWidestMask(FixedPointMaskFor(field.mask, std::numeric_limits<int>::max()));
        // Ten to the mask's decimals. With three decimals and a max of 5000, the refusal prompt
        // spans 0.001 to 5.
        double scale = 1;
        for (int k = 0; k < FixedPointDecimals(field.mask); ++k)
            scale *= 10;
        edit->m_tellRefusedKey = [range = NumberRangePrompt(1 / scale, field.max / scale)] {
            TellRefusedKey(range);
        };
        // A field whose control could not be subclassed is not kept in edits_. ShowScaled then
        // sets its text but no mask.
        if (edit->SubclassDlgItem(static_cast<UINT>(field.id), this))
            edits_[field.id] = std::move(edit);
    }
    return TRUE;
}

// Empty when the id is not a listed field.
std::string CMotorPage::UsualMask(int id) const {
    for (const MaskedField& field : maskedFields_)
        if (field.id == id)
            return field.mask;
    return {};
}

void CMotorPage::ShowScaled(int id, int value) {
    const std::string usual = UsualMask(id);
    const std::string mask = FixedPointMaskFor(usual, value);
    if (const auto edit = edits_.find(id); edit != edits_.end())
        edit->second->SetMask(mask);
    SetDlgItemText(id, FixedPointEditText(value, FixedPointPlaces(mask)));
    // The text is read back from the control, so the comparison in ScaledValue matches what the
    // control actually holds rather than the formatted string.
    shown_[id] = {GetDlgItemText(id), value};
}

std::optional<int> CMotorPage::ScaledValue(int id) const {
    const std::string text = GetDlgItemText(id);
    if (const auto shown = shown_.find(id); shown != shown_.end() && shown->second.text == text)
        return shown->second.value;
    // Parsed with the usual mask's decimals, not those of any widened mask.
    return ParseFixedPoint(text, FixedPointDecimals(UsualMask(id)));
}

int CMotorPage::ComboIndex(int id) const {
    // A control that is not a combo gives -1, like an empty selection.
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    return combo ? combo->GetCurSel() : -1;
}

void CMotorPage::SetComboIndex(int id, int index) {
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id)))
        combo->SetCurSel(index);
}

CRotateDlg::CRotateDlg() : CMotorPage(IDD_MOTOR_ROTARY_PAGE, Constants(IDC_MOTOR_RATED_CURRENT)) {}

CLinerPageDlg::CLinerPageDlg()
    : CMotorPage(IDD_MOTOR_LINEAR_PAGE, [] {
          auto fields = Constants(IDC_MOTOR_RATED_CURRENT);
          fields.push_back({IDC_MOTOR_POLE_PITCH, "####.#", PolePitchMax});
          fields.push_back({IDC_MOTOR_RESOLUTION, "#####.##", ResolutionMax});
          return fields;
      }()) {}

CLinearPara1Dlg::CLinearPara1Dlg() : CMotorPage(IDD_MOTOR_RECORD_PAGE, Constants(IDC_RECORD_CURRENT)) {}
