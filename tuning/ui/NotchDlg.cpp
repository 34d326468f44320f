/*
 * Runs the online notch filter window on the shared filter window with the notch table, and splits
 * the table's rows over two tabs. Rows 0 and 1 stay visible on both tabs; rows 2 to 10 show on the
 * first tab and rows 11 and up on the second. A tab change and Parameter Set both need every Set
 * value in range first. Parameter Set copies the accepted Set values into the view's document.
 */
#include "tuning/ui/NotchDlg.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "paramedit/ParameterChangedFlags.h"
#include "resources/ids/tuningwindows.h"

namespace {

// Rows 2..10 sit on the first tab, 11..16 on the second; Cn063 and Cn064 are always shown.
constexpr int FirstTabRows = 2;
// Rows below FirstTabRows are never hidden, because ShowTab starts its loop at FirstTabRows.
constexpr int SecondTabRows = 11;

} // namespace

CNotchDlg::CNotchDlg(ITuningViewLink& view) : COnlineFilterDialog(IDD_ONLINE_NOTCH, view, NotchTable()) {}

const MessageMap* CNotchDlg::GetMessageMap() const {
    static const MessageMap map(COnlineFilterDialog::GetMessageMap(),
                                {
                                    msg::Notify(TCN_SELCHANGE, IDC_NF_TAB, &CNotchDlg::OnTabChange),
                                    msg::Command(IDC_NF_PARAMETER_SET, &CNotchDlg::OnParameterSet),
                                });
    return &map;
}

BOOL CNotchDlg::OnInitDialog() {
    COnlineFilterDialog::OnInitDialog();
    m_tab.SubclassDlgItem(IDC_NF_TAB, this);
    m_tab.InsertItem(0, "Parameter 1");
    m_tab.InsertItem(1, "Parameter 2");
    ShowTab(0);
    return TRUE;
}

void CNotchDlg::ShowTab(int index) {
    m_tabIndex = index;
    m_tab.SetCurSel(index);
    for (int row = FirstTabRows; row < static_cast<int>(table_.rows.size()); ++row) {
        // Example: row 12 on tab 1 gives (12 < 11) == (1 == 0), that is false == false, so the row
        // is shown. On tab 0 the same row is hidden.
        const bool shown = (row < SecondTabRows) == (index == 0);
        const FilterRow& r = table_.rows[static_cast<size_t>(row)];
        // A row without a Write or Original control has id 0 there, and GetDlgItem is not called
        // for it.
        for (int id : {r.current, r.set, r.write, r.original, IDC_NF_ROW_CODE + row, IDC_NF_ROW_TEXT + row,
                       IDC_NF_ROW_UNIT + row})
            if (CWnd* control = id ? GetDlgItem(id) : nullptr)
                control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

void CNotchDlg::OnTabChange(NMHDR*, LRESULT* result) {
    *result = 0;
    const int selected = m_tab.GetCurSel();
    // m_tabIndex still holds the tab shown before, so a failed check puts the selection back on
    // that tab.
    if (!ValidateAll()) {
        m_tab.SetCurSel(m_tabIndex);
        return;
    }
    ShowTab(selected);
}

void CNotchDlg::OnParameterSet() {
    if (!ValidateAll())
        return;
    CKeloServoDoc* doc = view_.Document();
    bool changed = false;
    if (doc)
        for (size_t i = 0; i < table_.rows.size(); ++i) {
            int* value = doc->FindValue(table_.rows[i].code);
            // Codes the document lacks are skipped, and so are values it already holds.
            if (!value || *value == values_[i])
                continue;
            *value = values_[i];
            // A value this window last saw on the drive (read or written) is no edit still to write.
            if (onDrive_[i] == values_[i])
                ChangedParameters().SetOnDrive(table_.rows[i].code);
            else
                ChangedParameters().Set(table_.rows[i].code);
            changed = true;
        }
    ShowMessage(LoadResString(IDS_NF_FILLED), GetWindowText(), MB_OK | MB_ICONINFORMATION);
    // changed is set only inside the doc branch, so doc is non-null here.
    if (changed)
        doc->SetModifiedFlag(true);
}
