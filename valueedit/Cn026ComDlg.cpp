/*
 * Edits the rigidity level kept in the low byte of m_Value and shows the four gains that level
 * stands for. OnInitDialog reads the level, selects its combo entry (none when the level is
 * outside 1..21) and fills the texts. Each combo change sets the level to the entry's index plus
 * one and refreshes the texts.
 */
#include "valueedit/Cn026ComDlg.h"

#include "framework/ui/ComboBox.h"
#include "resources/ids/valueedit.h"
#include "valueedit/NumericEditRules.h"

#include <string>

CCn026ComDlg::CCn026ComDlg() : CDialog(IDD_VE_CN026) {}

const MessageMap* CCn026ComDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msg::Control(CBN_SELCHANGE, IDC_VE_COMBO0, &CCn026ComDlg::OnLevelChanged),
                                });
    return &map;
}

BOOL CCn026ComDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    level_ = m_Value & 0xFF;
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VE_COMBO0)))
        combo->SetCurSel(RigidityEntryOf(m_Value));
    RefreshGains();
    return TRUE;
}

void CCn026ComDlg::OnLevelChanged() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VE_COMBO0));
    if (!combo || combo->GetCurSel() < 0)
        return;
    level_ = combo->GetCurSel() + 1;
    // Only a level the user chose replaces the value: bits above the level stay as the drive has
    // them while nothing is chosen.
    m_Value = level_;
    RefreshGains();
}

void CCn026ComDlg::RefreshGains() {
    SetDlgItemText(IDC_VE_LEVEL, std::to_string(level_));
    // A level outside 1..21 shows its own number but the gains of level 1; level 5 shows 12, 12,
    // 6000 and 96.
    const RigidityGains gains = RigidityGainsOf(level_);
    SetDlgItemText(IDC_VE_GAIN_PN310, std::to_string(gains.pn310));
    SetDlgItemText(IDC_VE_GAIN_SN211, std::to_string(gains.sn211));
    SetDlgItemText(IDC_VE_GAIN_SN212, std::to_string(gains.sn212));
    SetDlgItemText(IDC_VE_GAIN_CN034, std::to_string(gains.cn034));
}
