/*
 * Runs the dialogs in which the user types or steps a number, taking each variant's rules from
 * NumericEditRules. OnInitDialog picks the entry mode, shows either the decimal edit or the masked
 * hexadecimal edit, and sets up the spin. After that, each text change or spin step passes the new
 * text through the variant's rule, which either takes it into m_Value or puts back takenText_.
 * OnOK judges the value once more, copies it to m_Result and ends the dialog. ready_ and updating_
 * stop the handlers from reacting to setup and to text the dialog writes itself.
 */
#include "valueedit/ValueEntryDlg.h"

#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "catalogue/ParamTexts.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TypedRefusal.h"
#include "resources/ids/valueedit.h"
#include "valueedit/EditorEnvironment.h"
#include "valueedit/ValueText.h"

#include <algorithm>

CValueEntryDlg::CValueEntryDlg(Variant variant, UINT templateId) : CDialog(templateId), variant_(variant) {}

CEditValueDialog::CEditValueDialog() : CValueEntryDlg(Variant::Generic, IDD_VE_VALUE) {}

CEditValueLongDialog::CEditValueLongDialog() : CValueEntryDlg(Variant::Long, IDD_VE_VALUE_LONG) {}

CCn005Dialog::CCn005Dialog() : CValueEntryDlg(Variant::Cn005, IDD_VE_CN005) {}

const MessageMap* CValueEntryDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Control(EN_CHANGE, IDC_VE_VALUE, &CValueEntryDlg::OnDecimalTextChanged),
            msg::Control(EN_CHANGE, IDC_VE_HEX, &CValueEntryDlg::OnHexTextChanged),
            msg::Notify(UDN_DELTAPOS, IDC_VE_SPIN, &CValueEntryDlg::OnSpinDelta),
        });
    return &map;
}

// Only the decimal entry is bound to m_Value, so UpdateData runs the exchange's integer check on
// that entry alone.
void CValueEntryDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VE_HEX, hexEdit_);
    DDX_Control(dx, IDC_VE_SPIN, spin_);
    DDX_Text(dx, IDC_VE_VALUE, m_Value);
}

int CValueEntryDlg::EntryId() const {
    return HexMode() ? IDC_VE_HEX : IDC_VE_VALUE;
}

// updating_ is raised around the write so the EN_CHANGE it fires finds the handlers returning
// early; being a counter, it also allows nested writes.
void CValueEntryDlg::ShowEntry(int id, const std::string& text) {
    takenText_ = text;
    ++updating_;
    SetDlgItemText(id, text);
    --updating_;
}

BOOL CValueEntryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VE_CODE, m_Code);
    SetDlgItemText(IDC_VE_TITLE, " " + m_Title);
    SetDlgItemText(IDC_VE_UNIT, m_Unit);
    SetDlgItemText(IDC_VE_RANGE, m_RangeText);
    SetDlgItemText(IDC_VE_EXPLANATION, ParamExplanation(m_Code, ResourceStringLoader()));
    // The model button serves Cn030 only, which never reaches these editors.
    if (CWnd* button = GetDlgItem(IDC_VE_SET_MODEL))
        button->ShowWindow(ParamText(m_Code) == "Cn030" ? SW_SHOW : SW_HIDE);

    // Alarm-mask editors enter Cn054 and Cn082 as four hexadecimal digits and any other code in
    // decimal.
    const bool alarmCode = m_Code == "Cn054" || m_Code == "Cn082";
    switch (variant_) {
    case Variant::Generic:
        mode_ = GenericEntryMode(m_Code, ParamFlags(m_Code, EditorContext()));
        break;
    case Variant::AlarmMask:
        mode_ = alarmCode ? EntryMode::Hex4 : EntryMode::Decimal;
        break;
    // Long and Cn005 always enter decimal.
    default:
        mode_ = EntryMode::Decimal;
        break;
    }

    CWnd* decimal = GetDlgItem(IDC_VE_VALUE);
    // Non-generic variants step within exactly m_Min..m_Max; the generic spin may start at 0 below
    // a positive minimum, which OnSpinDelta guards against.
    SpinRange range{m_Min, m_Max};
    if (variant_ == Variant::Generic)
        range = GenericSpinRange(m_Min, m_Max);
    if (HexMode()) {
        if (decimal)
            decimal->ShowWindow(SW_HIDE);
        hexEdit_.ShowWindow(SW_SHOW);
        hexEdit_.SetMask(EntryMask(mode_));
        // The dialog writes the stepped value itself, in the entry's digits rather than the
        // spin's "0x" form.
        spin_.SetBuddy(nullptr);
        spin_.SetBase(16);
    } else {
        hexEdit_.ShowWindow(SW_HIDE);
        if (auto* edit = dynamic_cast<CEdit*>(decimal)) {
            // Cn005 and alarm-mask entries take 7 characters; the 32-bit entry takes at least 10,
            // and 11 for a range down to -2147483648.
            int limit = 7;
            if (variant_ == Variant::Generic)
                limit = GenericTextLimit(m_Code, m_Min, m_Max);
            else if (variant_ == Variant::Long)
                limit = std::max(10, std::max(DecimalWidth(m_Min), DecimalWidth(m_Max)));
            edit->SetLimitText(static_cast<UINT>(limit));
            edit->ShowWindow(SW_SHOW);
        }
        spin_.SetBuddy(decimal);
        spin_.SetBase(10);
    }
    spin_.SetRange32(range.lower, range.upper);
    spin_.SetPos32(m_Value);
    // The spin writes its own text form into the buddy; show the value in ours.
    ShowEntry(EntryId(), FormatEntry(mode_, m_Value));
    ShowBits();
    // Set last, so the EN_CHANGE notifications raised during setup are ignored.
    ready_ = true;
    return TRUE;
}

void CValueEntryDlg::OnDecimalTextChanged() {
    if (!ready_ || updating_ || HexMode())
        return;
    const std::string text = GetDlgItemText(IDC_VE_VALUE);
    // These variants check only the upper bound while typing; a value below m_Min is left for OK
    // to refuse.
    if (variant_ == Variant::Cn005 || variant_ == Variant::AlarmMask) {
        // An emptied entry or a sign alone is a number on its way: OK judges it if it stays so.
        if (text.empty() || text == "-") {
            takenText_ = text;
            return;
        }
        // The exchange's own integer check reports a text that is no number; the value stays.
        CDataExchange dx(this, TRUE);
        int typed = m_Value;
        try {
            DDX_Text(&dx, IDC_VE_VALUE, typed);
        } catch (const CUserException&) {
            return;
        }
        // With m_Max 100, typing "1000" after "100" is refused and the entry shows "100" again.
        if (typed > m_Max) {
            RefuseTyped(IDC_VE_VALUE);
        } else {
            m_Value = typed;
            takenText_ = text;
        }
        return;
    }
    const TypedValue typed = TypeDecimal(text, m_Value, m_Min, m_Max);
    // On revert the rule hands back the previous value, so m_Value is right either way.
    m_Value = typed.value;
    if (typed.revert)
        RefuseTyped(IDC_VE_VALUE);
    else
        takenText_ = text;
}

// The key that took the entry out of range is undone and the user told at once, as OK tells it;
// the caret stays where the key found it.
void CValueEntryDlg::RefuseTyped(int id) {
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id));
    // The restore goes through ShowEntry, so the change handlers ignore it; without an edit
    // control the text is only put back, with no message.
    const std::string taken = takenText_;
    auto showTaken = [&] { ShowEntry(id, taken); };
    if (!edit) {
        showTaken();
        return;
    }
    RefuseTypedKey(*edit, showTaken, LoadResString(IDS_VE_OUT_OF_RANGE));
}

void CValueEntryDlg::OnHexTextChanged() {
    if (!ready_ || updating_ || !HexMode())
        return;
    const std::string text = hexEdit_.GetWindowText();
    const std::string cleaned = StripHexPrefix(text);
    // The cleaned text is written back under updating_ so this handler is not re-entered by its
    // own write.
    if (cleaned != text) {
        ++updating_;
        SetDlgItemText(IDC_VE_HEX, cleaned);
        --updating_;
    }
    const TypedValue typed = variant_ == Variant::AlarmMask ? TypeHexAlarmMask(cleaned, m_Value, m_Max)
                                                            : TypeHexGeneric(cleaned, mode_, m_Value, m_Max);
    m_Value = typed.value;
    if (typed.revert)
        RefuseTyped(IDC_VE_HEX);
    else
        takenText_ = cleaned;
    // The spin follows every outcome, taken or refused, so the next step starts from m_Value.
    spin_.SetPos32(m_Value);
    ShowBits();
}

void CValueEntryDlg::OnSpinDelta(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
    // The sum is taken in long long so a step past the int range cannot overflow.
    const long long target = static_cast<long long>(updown->iPos) + updown->iDelta;
    // Setting result to 1 cancels the step: with m_Min 5 and the generic range 0..max, stepping
    // down from 5 is blocked.
    if (variant_ == Variant::Generic && target < m_Min) {
        *result = 1;
        return;
    }
    if (HexMode()) {
        int lower = 0;
        int upper = 0;
        spin_.GetRange32(lower, upper);
        // A step outside the spin's range writes nothing into the entry.
        if (target < std::min(lower, upper) || target > std::max(lower, upper))
            return;
        // As if the step had been typed: the hexadecimal entry's own rule takes it.
        SetDlgItemText(IDC_VE_HEX, FormatEntry(mode_, static_cast<int>(target)));
    }
}

void CValueEntryDlg::OnOK() {
    // The decimal text is read in either mode, but JudgeOk looks at it only outside hexadecimal
    // mode.
    const std::string text = GetDlgItemText(IDC_VE_VALUE);
    int accepted = m_Value;
    const OkVerdict verdict = JudgeOk(m_Code, HexMode(), text, m_Value, m_Min, m_Max, &accepted);
    if (verdict == OkVerdict::NotInteger) {
        // The exchange's own integer check tells the user; the dialog stays open.
        UpdateData(TRUE);
        return;
    }
    if (verdict == OkVerdict::OutOfRange) {
        // When the value is out of range, the entry in use gets focus with all its text selected,
        // and the dialog stays open.
        if (CWnd* entry = GetDlgItem(EntryId())) {
            entry->SetFocus();
            if (auto* edit = dynamic_cast<CEdit*>(entry))
                edit->SetSel(0, -1);
        }
        ShowMessage(LoadResString(IDS_VE_OUT_OF_RANGE));
        return;
    }
    m_Value = accepted;
    m_Result = accepted;
    EndDialog(IDOK);
}
