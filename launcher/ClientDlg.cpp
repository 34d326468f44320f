/*
 * The launcher's dialog, where the user picks a series and auto-detection; on OK it writes the
 * hand-off file and starts the main program. OnInitDialog registers for device-change messages and
 * takes the selected entry index from EnumerateSerialPorts. Port arrivals and removals go to
 * DeviceArrived and DeviceRemoved. Pending device events are posted back to the dialog as
 * kWaitingDeviceEventsMessage, so they are handled from the queue. Probe steps that may block run
 * through RunWhilePainting, so the dialog keeps drawing.
 */
#include "launcher/ClientDlg.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/DeviceChange.h"
#include "framework/ui/Menu.h"
#include "launcher/AboutDlg.h"
#include "launcher/ClientApp.h"
#include "link/handoff/HandoffFile.h"
#include "resources/ids/launcher.h"

#include <cerrno>
#include <cstring>

// The folder of the main program: OnOK starts AppDirectory + "/" + kMainProgramName.
std::string AppDirectory;

CClientDlg::CClientDlg(CWnd* parent) : CDialog(IDD_CLIENT_DIALOG, parent) {
    // LinkFlag is set only when the application is a CClientApp; ProbeSendCommand receives it with
    // every request.
    if (auto* app = dynamic_cast<CClientApp*>(AfxGetApp()))
        LinkFlag = &app->ConnectedFlag;
    if (CWinApp* app = AfxGetApp())
        Icon = app->LoadIcon(IDI_CLIENT);
}

CClientDlg::~CClientDlg() {
    // Unregistered here as well as in OnDestroy, so the registration is also dropped when the
    // object goes without a WM_DESTROY.
    UnregisterDeviceChangeWindow(this);
}

const MessageMap* CClientDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::SysCommand(&CClientDlg::OnSysCommand),
            msg::Mouse(WM_RBUTTONUP, &CClientDlg::OnRButtonUp),
            msg::Message(WM_QUERYDRAGICON, &CClientDlg::OnQueryDragIcon),
            msg::DeviceChange(&CClientDlg::OnDeviceChange),
            msg::Message(kWaitingDeviceEventsMessage, &CClientDlg::OnWaitingDeviceEvents),
            msg::Destroy(&CClientDlg::OnDestroy),
            msg::Command(IDC_AUTO_DETECT, &CClientDlg::OnAutoDetectClicked),
        });
    return &map;
}

void CClientDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Moves SeriesIndex to or from the combo's selection, in the direction UpdateData chooses (see
    // ShowSeries and TakeSeries).
    DDX_CBIndex(dx, IDC_SERIES_COMBO, SeriesIndex);
    DDX_Control(dx, IDC_AUTO_DETECT, CheckBox);
    DDX_Control(dx, IDC_SERIES_COMBO, ComboBox);
}

BOOL CClientDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Plugged and unplugged ports arrive as device-change messages from now on. Without the
    // system's device monitor the dialog works on, only without following the ports.
    RegisterDeviceChangeWindow(this);
    SelectedEntryIndex = EnumerateSerialPorts();
    CheckBox.SetCheck(AutoDetectFlag ? BST_CHECKED : BST_UNCHECKED);
    // An index of -1 means no entry was selected, so auto-detection cannot be turned on.
    if (SelectedEntryIndex == -1)
        CheckBox.EnableWindow(FALSE);
    return TRUE;
}

void CClientDlg::OnDestroy() {
    UnregisterDeviceChangeWindow(this);
}

void CClientDlg::OnAutoDetectClicked() {
    AutoDetectClicked(CheckBox.GetCheck() == BST_CHECKED);
}

void CClientDlg::OnOK() {
    // When PrepareHandOver refuses, the dialog stays open.
    if (!PrepareHandOver())
        return;
    // Passing 1 makes a failed write show its own message box.
    WriteHandoffFile(1);
    const std::string program = AppDirectory + "/" + kMainProgramName;
    std::string error;
    StartedProcess = StartProgram(program, &error);
    // A negative process number means the start failed; the box names the program path and the
    // error, and the dialog still closes with IDOK.
    if (StartedProcess < 0)
        ShowMessage(LoadResString(IDS_START_FAILED) + "\n\n" + program + ": " + error, std::string(),
                    MB_OK | MB_ICONSTOP);
    EndDialog(IDOK);
}

BOOL CClientDlg::WriteHandoffFile(int reportFailure) {
    const std::string path = HandoffFilePath();
    if (::WriteHandoffFile(SeriesIndex, AutoDetectFlag, SelectedEntryText, SelectedEntryIndex, path))
        return TRUE;
    // errno is read only for a non-empty path; with an empty path the reason is the missing
    // folder, and the box shows "curfile.ini" as the name.
    const std::string reason =
        path.empty() ? std::string("no private temporary folder") : std::strerror(errno);
    if (reportFailure)
        ShowMessage(LoadResString(IDS_HANDOFF_WRITE_FAILED) + "\n\n" + (path.empty() ? "curfile.ini" : path) +
                        ": " + reason,
                    std::string(), MB_OK | MB_ICONSTOP);
    return FALSE;
}

int CClientDlg::SendCommand(const char* request, int requestLength, char* reply, int expectedLength) {
    return ProbeSendCommand(request, requestLength, reply, expectedLength, LinkFlag);
}

int CClientDlg::ProbeExchange(const char* request, int requestLength, char* reply, int expectedLength) {
    return SendCommand(request, requestLength, reply, expectedLength);
}

void CClientDlg::OnSysCommand(UINT id, LPARAM) {
    // The low four bits of a system command are masked off, so kAboutCommand with any of them set
    // still opens About; every other command gets the default processing.
    if ((id & 0xFFF0) == kAboutCommand) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    Default();
}

// The window manager's menu cannot take items of ours; a right click offers the About item instead.
void CClientDlg::OnRButtonUp(UINT, CPoint point) {
    const std::string text = LoadResString(IDS_CLIENT_ABOUT_ITEM);
    if (text.empty())
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kAboutCommand, text);
    ClientToScreen(&point);
    // With TPM_RETURNCMD the chosen id is returned rather than sent; resending it as WM_SYSCOMMAND
    // reaches the About branch of OnSysCommand.
    if (menu.TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this) == static_cast<int>(kAboutCommand))
        SendMessage(WM_SYSCOMMAND, kAboutCommand);
}

BOOL CClientDlg::OnDeviceChange(UINT event, std::uintptr_t data) {
    const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT*>(data);
    // The name is taken only from a port record; for any other device type, or no data, an empty
    // name is passed on.
    const std::string name =
        port && port->dbcp_devicetype == DBT_DEVTYP_PORT ? port->dbcp_name : std::string();
    if (event == DBT_DEVICEARRIVAL)
        DeviceArrived(name);
    else if (event == DBT_DEVICEREMOVECOMPLETE)
        DeviceRemoved(name);
    // Events other than arrival and complete removal are ignored, but each is answered TRUE.
    return TRUE;
}

LRESULT CClientDlg::OnWaitingDeviceEvents(WPARAM, LPARAM) {
    HandleWaitingDeviceEvents();
    return 0;
}

// A port that never answers, or one that went and does not let go, holds a step for seconds: the
// dialog and any box it shows go on drawing meanwhile.
void CClientDlg::RunProbeStep(const std::function<void()>& step) {
    RunWhilePainting(step);
}

void CClientDlg::DeviceEventsWaiting() {
    // Posting lets any thread call this; HandleWaitingDeviceEvents then runs later on the
    // user-interface thread.
    PostMessage(kWaitingDeviceEventsMessage);
}

LRESULT CClientDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(Icon);
}

void CClientDlg::ShowWaitCursor(bool wait) {
    if (wait)
        BeginWaitCursor();
    else
        EndWaitCursor();
}

void CClientDlg::SetAutoDetectCheck(bool checked) {
    CheckBox.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

void CClientDlg::EnableAutoDetectCheck(bool enable) {
    CheckBox.EnableWindow(enable);
}

void CClientDlg::EnableSeriesList(bool enable) {
    ComboBox.EnableWindow(enable);
}

void CClientDlg::ShowSeries() {
    // FALSE copies SeriesIndex into the combo; TakeSeries with TRUE reads it back.
    UpdateData(FALSE);
}

void CClientDlg::TakeSeries() {
    UpdateData(TRUE);
}

void CClientDlg::ReportDriveNotFound() {
    // A port the probe could not open may be the drive's: the user learns why it was skipped.
    std::string text = LoadResString(IDS_DRIVE_NOT_FOUND);
    // Each skipped port is added after a blank line below the main text.
    for (const std::string& skipped : SkippedPorts)
        text += "\n\n" + skipped;
    ShowMessage(text, LoadResString(IDS_AUTO_DETECT_CAPTION), MB_OK | MB_ICONSTOP);
}
