/*
 * Reads the drive parameters qn501, qn502 and qn505, scales them by the percentage in the edit,
 * shows the starting and adjusted values, and writes the adjusted ones back. OnInitDialog sets up
 * the edit and spin, then calls ReadStartingGains. That reads under one busy hold and records in
 * read_ which of the three answered, and ShowAdjusted derives the display from the starting
 * values. Each edit change recomputes the adjusted values, and OnOK recomputes them again before
 * any write.
 */
#include "tuning/ui/JOGRigidityDlg.h"

#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"
#include "tuning/RigidityRules.h"
#include "tuning/ui/EntryGuard.h"

CJOGRigidityDlg::CJOGRigidityDlg(ITuningViewLink& view) : CDialog(IDD_RIGIDITY, nullptr), view_(view) {}

const MessageMap* CJOGRigidityDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(), {
                                                              msg::Control(EN_CHANGE, IDC_RG_PERCENT,
                                                                           &CJOGRigidityDlg::OnPercentChange),
                                                          });
    return &map;
}

BOOL CJOGRigidityDlg::Create(CWnd* parent) {
    return CDialog::Create(IDD_RIGIDITY, parent);
}

void CJOGRigidityDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_RG_SPIN, m_spin);
    DDX_Text(dx, IDC_RG_PERCENT, m_percent);
}

BOOL CJOGRigidityDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_RG_PERCENT));
    // Three characters cover the spin's range of 0 to 100.
    edit->LimitText(3);
    m_spin.SetBase(10);
    m_spin.SetBuddy(edit);
    m_spin.SetRange32(0, 100);
    // The member and the edit text are set together, so the first ShowAdjusted uses the value the
    // edit shows.
    m_percent = 30;
    edit->SetWindowText("30");
    // Without a document nothing is read, so read_ stays all false and Write refuses.
    if (!view_.Document())
        return FALSE;
    ReadStartingGains();
    return TRUE;
}

void CJOGRigidityDlg::ReadStartingGains() {
    if (!view_.Document() || !GetSafeHwnd())
        return;
    // Unlinked, the starting values and read_ keep what they last held; only the adjusted display
    // is refreshed.
    if (ConnectedFlag) {
        CRegisterServices& services = view_.Services();
        std::optional<int> q501, q502, q505;
        {
            CBusyHold busy(services);
            q501 = services.ReadDriveParameter("qn501");
            q502 = services.ReadDriveParameter("qn502");
            q505 = services.ReadDriveParameter("qn505");
        }
        const std::pair<const std::optional<int>*, int*> starts[] = {
            {&q501, &m_start501}, {&q502, &m_start502}, {&q505, &m_start505}};
        // An unread value starts as 0, but read_ keeps it from being shown or written.
        for (const auto& [read, start] : starts)
            *start = read->value_or(0);
        GetDlgItem(IDC_RG_QN501_START)->SetWindowText(q501 ? Format("%d", *q501) : std::string("----"));
        GetDlgItem(IDC_RG_QN502_START)->SetWindowText(q502 ? Format("%d", *q502) : std::string("----"));
        GetDlgItem(IDC_RG_QN505_START)->SetWindowText(q505 ? Format("%d", *q505) : std::string("----"));
        read_ = {q501.has_value(), q502.has_value(), q505.has_value()};
    }
    ShowAdjusted();
}

void CJOGRigidityDlg::ShowAdjusted() {
    m_adjusted501 = ScaledGain(m_start501, m_percent);
    m_adjusted505 = ScaledGain(m_start505, m_percent);
    // An empty integral time (0 %) stores 0 and shows "----".
    const std::optional<int> integral = ScaledIntegralTime(m_start502, m_percent);
    m_adjusted502 = integral.value_or(0);
    // A gain that was not read has nothing to adjust; 0 % has no integral time.
    const std::pair<int, std::optional<int>> shown[] = {
        {IDC_RG_QN501_ADJUSTED, read_[0] ? std::optional<int>(m_adjusted501) : std::nullopt},
        {IDC_RG_QN502_ADJUSTED, read_[1] ? integral : std::nullopt},
        {IDC_RG_QN505_ADJUSTED, read_[2] ? std::optional<int>(m_adjusted505) : std::nullopt}};
    for (const auto& [id, value] : shown)
        GetDlgItem(id)->SetWindowText(value ? Format("%d", *value) : std::string("----"));
}

void CJOGRigidityDlg::OnPercentChange() {
    GuardIntegerEdit(*this, IDC_RG_PERCENT, m_percent);
    // Runs on every keystroke, so the adjusted column follows the entry.
    ShowAdjusted();
}

void CJOGRigidityDlg::OnOK() {
    if (!view_.Document())
        return;
    if (!ConnectedFlag) {
        ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_RG_PERCENT));
    // An empty entry only runs the exchange and returns; nothing is written.
    if (edit->GetWindowText().empty()) {
        UpdateData(TRUE);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    if (!RigidityPercentAllowed(m_percent)) {
        // A refused percentage is selected whole so the user can retype it.
        GotoDlgCtrl(edit);
        edit->SetSel(0, -1);
        ShowMessage(LoadResString(IDS_RG_PERCENT_RANGE));
        return;
    }
    // Gains that were never read would be written as zero.
    if (!(read_[0] && read_[1] && read_[2])) {
        ShowMessage(LoadResString(IDS_RG_NOT_READ), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    // Recomputed from the m_percent that UpdateData just read, so the written values match the
    // entry.
    ShowAdjusted();
    const std::pair<const char*, int> writes[] = {
        {"qn501", m_adjusted501}, {"qn502", m_adjusted502}, {"qn505", m_adjusted505}};
    // A proposal wider than its register would reach the drive as its low word: none is sent.
    std::string misfits;
    // Every proposal is checked before any write, and every misfit is listed on its own line.
    for (const auto& [code, value] : writes)
        if (const std::optional<std::string> misfit = RegisterMisfit(code, value))
            misfits += *misfit + "\n";
    if (!misfits.empty()) {
        ShowMessage(misfits + "Nothing was written.", std::string(), MB_OK | MB_ICONSTOP);
        return;
    }
    CRegisterServices& services = view_.Services();
    std::string failed;
    {
        CBusyHold busy(services);
        // Writes go in the order qn501, qn502, qn505. The first refusal stops the rest, earlier
        // writes stay on the drive, and the message names the refused code.
        for (const auto& [code, value] : writes)
            if (!services.WriteDriveParameter(code, value)) {
                failed = code;
                break;
            }
    }
    if (failed.empty())
        ShowMessage(LoadResString(IDS_RG_WRITE_FINISH));
    else
        ShowMessage(failed + "\n" + LoadResString(IDS_TW_WRITE_FAILED));
}

void CJOGRigidityDlg::OnCancel() {
    // The owner hears of the close before DestroyWindow, whose PostNcDestroy deletes this object,
    // so no member may be touched afterwards.
    if (OnClosed)
        OnClosed();
    DestroyWindow();
}
