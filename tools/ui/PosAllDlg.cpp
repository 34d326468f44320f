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
    ReadSnapshot();
    return TRUE;
}

void CPosAllDlg::ReadSnapshot() {
    if (!ConnectedFlag)
        return;
    CRegisterServices& services = link_.Services();
    for (size_t i = 0; i < SnapshotCodes.size(); ++i)
        Snapshot[i] = services.ReadDriveParameter(SnapshotCodes[i]);
}

void CPosAllDlg::NewLink() {
    if (!link_.Document())
        return;
    ReadSnapshot();
    m_system.ShowControlMode();
    // The page in front reads its values as it does when the user turns to it.
    LRESULT result = 0;
    OnTabChange(nullptr, &result);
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
    const auto isPageMotion = [&](const std::string& motion) {
        return std::find(pageMotions.begin(), pageMotions.end(), motion) != pageMotions.end();
    };
    // Each drive the pages drove gets its own taking-back: the linked one now, whatever another drive
    // still owes; one linked before keeps its stop owed there. A drive linked since, on which nothing
    // was started, gets nothing.
    const std::string link = keeper.LinkDevice();
    std::vector<std::string> owedOn;
    for (const StopId& stop : keeper.OwedStops())
        if (isPageMotion(stop.motion) && std::find(owedOn.begin(), owedOn.end(), stop.device) == owedOn.end())
            owedOn.push_back(stop.device);
    const bool owedHere = std::find(owedOn.begin(), owedOn.end(), link) != owedOn.end();
    const bool openedHere = device_.empty() || device_ == link;
    const auto takeBack = [&](const std::string& device, bool runFlags) {
        const bool inputs = runFlags || keeper.Holds({VirtualInputMotion, device}) ||
                            keeper.Holds({CMulPosDlg1::StopMotion, device});
        const StopResult result = keeper.Send(
            StopMotion,
            [inputs](CRegisterServices& services) {
                const bool servoOff = WriteServoOnCommand(services, 0);
                return (!inputs || WriteMotionInputsOff(services)) && servoOff;
            },
            {}, device);
        // This stop takes back what the pages owed there (kept, it goes out in their place); one the
        // drive refused leaves them owed.
        if (result != StopResult::Refused)
            for (const char* motion : pageMotions)
                keeper.Settle(motion, device);
        return result;
    };
    const bool runFlags = MultiPositionRunFlag != 0 || MultiPositionIoRunFlag != 0;
    if (owedHere || (openedHere && (ConnectedFlag || runFlags))) {
        // One the drive refused leaves the window open where the user closed it: the motor may still
        // turn.
        if (takeBack(link, MultiPositionIoRunFlag != 0) == StopResult::Refused && !keeper.WindowsMustGo()) {
            ShowStopRefused();
            return;
        }
    }
    for (const std::string& device : owedOn)
        if (device != link)
            takeBack(device, false);
    // No run outlives its window: a flag left up would lock the next window's pages out.
    MultiPositionRunFlag = 0;
    MultiPositionIoRunFlag = 0;
    link_.ToolWindowClosed(this);
    DestroyWindow();
}

void CPosAllDlg::PostNcDestroy() {
    delete this;
}
