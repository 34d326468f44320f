/*
 * Hosts the two path-table pages under one tab control, together with the position-mode and PHOLD
 * radios and a smoothing time kept in members. The pages are created as children of the tab, and
 * only the selected one is shown. OK checks the smoothing value, then asks each page for
 * out-of-range cells, and stores both pages only when none is found.
 */
#include "tools/ui/PositionCommAPDlg.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Button.h"
#include "framework/ui/Edit.h"
#include "resources/ids/tools.h"
#include "tools/ui/PositionPageSupport.h"
#include "tuning/ui/ChildPage.h"

namespace {
// String resource id appended to the over-range messages.
constexpr int OverRangeText = 61551;
} // namespace

CPositionCommAPDlg::CPositionCommAPDlg(CKeloServoDoc& doc, CWnd* parent)
    : CDialog(IDD_PATH_PROGRAMMING, parent), m_page1(doc), m_page2(doc) {}

const MessageMap* CPositionCommAPDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::CommandRange(IDC_PC_ABSOLUTE, IDC_PC_PHOLD_CURRENT, &CPositionCommAPDlg::OnModeRadio),
            msg::Notify(TCN_SELCHANGE, IDC_PC_TAB, &CPositionCommAPDlg::OnTabChange),
        });
    return &map;
}

void CPositionCommAPDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PC_TAB, m_tab);
    DDX_Control(dx, IDC_PC_SMOOTHING_SPIN, m_spin);
    DDX_Text(dx, IDC_PC_SMOOTHING, m_smoothing);
}

BOOL CPositionCommAPDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tab.InsertItem(0, LoadResString(IDS_POS_PATH_PLANNING) + " 1 - 16 ");
    m_tab.InsertItem(1, "    17 - 32    ");
    CreateChildPage(m_page1, IDD_PATH_PAGE1, &m_tab);
    CreateChildPage(m_page2, IDD_PATH_PAGE2, &m_tab);
    CRect page;
    m_tab.GetClientRect(&page);
    page.left += 4;
    // Both pages fill the tab's client area, inset 4 on three sides and 30 from the top, below the
    // tab strip.
    page.top += 30;
    page.right -= 4;
    page.bottom -= 4;
    m_page1.MoveWindow(page);
    m_page2.MoveWindow(page);
    m_tab.SetCurSel(0);
    m_page1.ShowWindow(SW_SHOW);
    m_page2.ShowWindow(SW_HIDE);
    CheckRadios();
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_PC_SMOOTHING)))
        edit->LimitText(5);
    m_spin.SetBuddy(GetDlgItem(IDC_PC_SMOOTHING));
    m_spin.SetRange32(0, MaxSmoothingMs);
    UpdateData(FALSE);
    return TRUE;
}

void CPositionCommAPDlg::CheckRadios() {
    // Any value but 1 checks the first radio of each pair.
    CheckRadioButton(IDC_PC_ABSOLUTE, IDC_PC_RELATIVE,
                     m_positionMode == 1 ? IDC_PC_RELATIVE : IDC_PC_ABSOLUTE);
    CheckRadioButton(IDC_PC_PHOLD_RESUME, IDC_PC_PHOLD_CURRENT,
                     m_pholdSelect == 1 ? IDC_PC_PHOLD_CURRENT : IDC_PC_PHOLD_RESUME);
}

void CPositionCommAPDlg::OnModeRadio(UINT id) {
    switch (id) {
    case IDC_PC_ABSOLUTE:
        m_positionMode = 0;
        break;
    case IDC_PC_RELATIVE:
        m_positionMode = 1;
        break;
    case IDC_PC_PHOLD_RESUME:
        m_pholdSelect = 0;
        break;
    // Any other id in the range, the PHOLD-current radio, selects 1.
    default:
        m_pholdSelect = 1;
        break;
    }
    CheckRadios();
}

void CPositionCommAPDlg::OnTabChange(NMHDR*, LRESULT* result) {
    const bool first = m_tab.GetCurSel() == 0;
    m_page1.ShowWindow(first ? SW_SHOW : SW_HIDE);
    m_page2.ShowWindow(first ? SW_HIDE : SW_SHOW);
    (first ? static_cast<CWnd&>(m_page1) : static_cast<CWnd&>(m_page2)).SetFocus();
    // OnOK calls this with null pointers, so result is written only when given.
    if (result)
        *result = 0;
}

void CPositionCommAPDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The unsigned cast refuses negatives too: -1 becomes a value far above MaxSmoothingMs.
    if (static_cast<unsigned>(m_smoothing) > static_cast<unsigned>(MaxSmoothingMs)) {
        ShowMessage(LoadResString(IDS_PC_SMOOTHING_NAME) + " " + LoadResString(OverRangeText));
        return;
    }
    // A cell outside its range (one the drive held so) is named and nothing is stored: OK never
    // writes a value other than the one the user sees.
    CPositionCommPage1* pages[2] = {&m_page1, &m_page2};
    std::string misfits;
    // firstTab and firstControl keep only the first misfit, for focus; the text lists them all,
    // page 1 first.
    int firstTab = -1, firstControl = 0;
    for (int tab = 0; tab < 2; ++tab)
        for (const CPositionCommPage1::Misfit& misfit : pages[tab]->OutOfRange()) {
            misfits += misfit.text + "\n";
            if (firstTab < 0) {
                firstTab = tab;
                firstControl = misfit.control;
            }
        }
    if (firstTab >= 0) {
        m_tab.SetCurSel(firstTab);
        // Shows the page that holds the first misfit before focusing and selecting its cell.
        OnTabChange(nullptr, nullptr);
        if (auto* cell = dynamic_cast<CEdit*>(pages[firstTab]->GetDlgItem(firstControl))) {
            cell->SetFocus();
            cell->SetSel(0, -1);
        }
        ShowMessage(misfits + LoadResString(OverRangeText));
        return;
    }
    // Reached only when no cell on either page is out of range.
    m_page1.Store();
    m_page2.Store();
    EndDialog(IDOK);
}
