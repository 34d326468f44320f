#include "tools/ui/PosAllDlg.h"

#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/StopHeld.h"
#include "resources/ids/tools.h"
#include "tools/MultiPositionRun.h"
#include "tools/ui/PositionPageSupport.h"
#include "tools/ui/PositionToolsLink.h"
#include "tuning/ui/ChildPage.h"

#include <algorithm>
#include <array>

CPosAllDlg::CPosAllDlg(IPositionToolsLink& link, CWnd* parent)
    : CDialogEx(IDD_POSITION_CONTROL, parent), m_system(link), m_home(link), m_multi(link), m_multiIo(link),
      link_(link), parent_(parent) {}

BOOL CPosAllDlg::Create() {
    return CDialogEx::Create(IDD_POSITION_CONTROL, parent_);
}

const MessageMap* CPosAllDlg::GetMessageMap() const {
    static const MessageMap map(CDialogEx::GetMessageMap(),
                                {
                                    msg::Notify(TCN_SELCHANGE, IDC_POS_TAB, &CPosAllDlg::OnTabChange),
                                    msg::Message(WM_MOTIONS_TAKEN_BACK, &CPosAllDlg::OnMotionsTakenBack),
                                });
    return &map;
}

void CPosAllDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_POS_TAB, m_tab);
}

BOOL CPosAllDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    device_ = link_.Services().Stops.LinkDevice();
    m_tab.InsertItem(0, ToolText(IDS_POS_TAB_SYSTEM));
    m_tab.InsertItem(1, ToolText(IDS_POS_TAB_HOME));
    m_tab.InsertItem(2, ToolText(IDS_POS_TAB_MULTI));
    m_tab.InsertItem(3, ToolText(IDS_POS_TAB_MULTI) + "2");
    CRect page;
    m_tab.GetClientRect(&page);
    page.left += 4;
    page.right -= 4;
    page.bottom -= 4;
    page.top = 25;
    CreateChildPage(m_system, IDD_POS_SYSTEM, &m_tab);
    CreateChildPage(m_home, IDD_POS_HOME, &m_tab);
    CreateChildPage(m_multi, IDD_POS_MULTI, &m_tab);
    for (CDialog* p :
         {static_cast<CDialog*>(&m_system), static_cast<CDialog*>(&m_home), static_cast<CDialog*>(&m_multi)})
        if (p->GetSafeHwnd())
            p->MoveWindow(page);
    if (!link_.Document()) {
        ShowPage(0);
        return FALSE;
    }
    multiIoCreated_ = CreateChildPage(m_multiIo, IDD_POS_MULTI_IO, &m_tab) != FALSE;
    if (multiIoCreated_)
        m_multiIo.MoveWindow(page);
    ShowPage(0);
    if (ConnectedFlag) {
        CRegisterServices& services = link_.Services();
        for (size_t i = 0; i < SnapshotCodes.size(); ++i)
            Snapshot[i] = services.ReadDriveParameter(SnapshotCodes[i]);
    }
    return TRUE;
}

LRESULT CPosAllDlg::OnMotionsTakenBack(WPARAM, LPARAM names) {
    for (CDialog* page : {static_cast<CDialog*>(&m_system), static_cast<CDialog*>(&m_home),
                          static_cast<CDialog*>(&m_multi), static_cast<CDialog*>(&m_multiIo)})
        if (page->GetSafeHwnd())
            page->SendMessage(WM_MOTIONS_TAKEN_BACK, 0, names);
    return 0;
}

void CPosAllDlg::ShowPage(int index) {
    CDialog* pages[] = {&m_system, &m_home, &m_multi, &m_multiIo};
    const int shown = index < 0 || index > 3 ? 3 : index;
    for (int i = 0; i < 4; ++i)
        if (pages[i]->GetSafeHwnd())
            pages[i]->ShowWindow(i == shown ? SW_SHOW : SW_HIDE);
}

void CPosAllDlg::OnTabChange(NMHDR*, LRESULT* result) {
    const int index = m_tab.GetCurSel();
    ShowPage(index);
    switch (index) {
    case 0:
        m_system.RefreshInputs();
        break;
    case 1:
        m_home.RefreshInputs();
        break;
    case 2:
        m_multi.ShowEnableState();
        break;
    default:
        if (multiIoCreated_) {
            m_multiIo.ShowEnableState();
            m_multiIo.CheckPathMode();
        }
        break;
    }
    if (result)
        *result = 0;
}

void CPosAllDlg::OnCancel() {
    // The servo goes off with the window, through the keeper: sent now, or kept for the drive's
    // answer. The virtual inputs that start motion go off too when a page switched them on.
    CStopKeeper& keeper = link_.Services().Stops;
    const std::array<const char*, 5> pageMotions = {PcServoMotion, VirtualInputMotion, CHomeDlg::StopMotion,
                                                    CMulPosDlg::StopMotion, CMulPosDlg1::StopMotion};
    const bool owed = std::any_of(pageMotions.begin(), pageMotions.end(),
                                  [&](const char* motion) { return StopOwed(keeper, motion); });
    // The stop belongs to the drive the pages drove: where a run is owed, else where the window
    // opened. A drive linked since, on which nothing was started, gets nothing.
    std::string ranOn = device_;
    for (const char* motion : pageMotions)
        if (const std::string owedOn = keeper.OwedDevice(motion); !owedOn.empty())
            ranOn = owedOn;
    const bool elsewhere = !ranOn.empty() && ranOn != keeper.LinkDevice();
    if (owed || (!elsewhere && (ConnectedFlag || MultiPositionRunFlag || MultiPositionIoRunFlag))) {
        const bool inputs = MultiPositionIoRunFlag != 0 || StopOwed(keeper, VirtualInputMotion) ||
                            StopOwed(keeper, CMulPosDlg1::StopMotion);
        const StopResult result = keeper.Send(
            StopMotion,
            [inputs](CRegisterServices& services) {
                const bool servoOff = WriteServoOnCommand(services, 0);
                return (!inputs || WriteMotionInputsOff(services)) && servoOff;
            },
            {}, ranOn);
        // One the drive refused leaves the pages' runs owed, and the window open where the user
        // closed it: the motor may still turn.
        if (result == StopResult::Refused) {
            if (!keeper.WindowsMustGo()) {
                ShowStopRefused();
                return;
            }
        } else {
            // This stop takes back what the pages owed (kept, it goes out in their place).
            for (const char* motion : pageMotions)
                keeper.Settle(motion);
        }
    }
    // No run outlives its window: a flag left up would lock the next window's pages out.
    MultiPositionRunFlag = 0;
    MultiPositionIoRunFlag = 0;
    link_.ToolWindowClosed(this);
    DestroyWindow();
}

void CPosAllDlg::PostNcDestroy() {
    delete this;
}
