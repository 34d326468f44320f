/*
 * Shows auto-gain parameters in a three-column grid list and reports the user's answer through
 * callbacks rather than ending the dialog. The constructor fills m_table with each auto-gain
 * result's name in column 0. RefillList rebuilds the list from that table, so the other two
 * columns must be set in m_table before it is called. OK passes 1 and No passes 2 to OnAnswer,
 * then the window is hidden; destruction calls OnGone, so the owner learns of both.
 */
#include "tuning/ui/WarningDlg.h"

#include "resources/ids/tuningwindows.h"
#include "tuning/AutoGainSteps.h"

CWarningDlg::CWarningDlg() : CDialog(IDD_AG_WARNING) {
    // Every cell starts as a single space, so rows beyond AutoGainResultCount keep spaces in all
    // three columns.
    for (auto& row : m_table)
        row = {" ", " ", " "};
    for (int row = 0; row < AutoGainResultCount; ++row)
        m_table[static_cast<size_t>(row)][0] = AutoGainResults[row].parameter;
}

const MessageMap* CWarningDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msg::Command(IDC_AG_WARNING_NO, &CWarningDlg::OnNo),
                                    msg::Close(&CWarningDlg::OnClose),
                                    msg::Destroy(&CWarningDlg::OnDestroy),
                                });
    return &map;
}

BOOL CWarningDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_AG_WARNING_LIST, this);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES);
    CRect area;
    m_list.GetClientRect(&area);
    for (int column = 0; column < 3; ++column)
        m_list.InsertColumn(column, "", LVCFMT_LEFT, area.Width() / 3);
    m_list.InsertItem(0, "Cn025");
    m_list.SetItemText(0, 1, "Cn025");
    return TRUE;
}

void CWarningDlg::RefillList() {
    m_list.DeleteAllItems();
    while (m_list.DeleteColumn(0)) {
    }
    CRect area;
    m_list.GetClientRect(&area);
    const int width = area.Width();
    // The names (titles of up to thirty characters) take more room than the values.
    const int names = width * 2 / 5;
    // Worked example: width 500 gives names 200, values 150 and the last column 500 - 200 - 150 -
    // 2 = 148.
    const int values = (width - names) / 2;
    m_list.InsertColumn(0, " Parameter", LVCFMT_LEFT, names);
    m_list.InsertColumn(1, "Parameters to be written", LVCFMT_LEFT, values);
    m_list.InsertColumn(2, "Existing parameters", LVCFMT_LEFT, width - names - values - 2);
    for (int row = 0; row < RowCount; ++row) {
        const auto& cells = m_table[static_cast<size_t>(row)];
        m_list.InsertItem(row, cells[0]);
        m_list.SetItemText(row, 1, cells[1]);
        m_list.SetItemText(row, 2, cells[2]);
    }
}

void CWarningDlg::OnOK() {
    if (OnAnswer)
        OnAnswer(1);
    ShowWindow(SW_HIDE);
}

void CWarningDlg::OnNo() {
    if (OnAnswer)
        OnAnswer(2);
    ShowWindow(SW_HIDE);
}

void CWarningDlg::OnDestroy() {
    if (OnGone)
        OnGone();
}
