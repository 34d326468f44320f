#include "shell/ui/MainFrame.h"

#include "catalogue/DocumentGlobals.h"
#include "controls/Beep.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/PortEnumeration.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DC.h"
#include "framework/ui/DeviceChange.h"
#include "framework/ui/DropFiles.h"
#include "framework/ui/FileDialog.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/LineOwner.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/shell.h"
#include "shell/PortChoice.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/KeloServoApp.h"
#include "shell/ui/KeloServoDocument.h"
#include "shell/ui/KeloServoView.h"
#include "shell/ui/ShellLinkState.h"
#include "trace/ui/TraceGraphDlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr UINT kIndicators[StatusPaneCount] = {
    IDS_PANE_SERVO_STATUS, IDS_PANE_NO_CONTROL, IDS_PANE_VERSION,  IDS_PANE_SERVO_OFFLINE, IDS_PANE_TYPE,
    IDS_PANE_MOTOR_TYPE,   IDS_PANE_MESSAGE,    IDS_PANE_POSITION, IDS_PANE_ALARM,
};

// What a double-click on the link pane shows: the pane offers no command of its own.
constexpr const char* LinkPaneDoubleClickText = "Status bar pane double-click...";

constexpr UINT_PTR CloseWhenFreeTimer = 1;

int PaneKind(int pane) {
    CKeloServoApp* app = KeloServoApp();
    if (!app || pane < 0 || pane >= StatusbarSetStored)
        return pane;
    return app->Settings.StatusbarSet[static_cast<size_t>(pane)];
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

const MessageMap* CMainFrame::GetMessageMap() const {
    static const MessageMap map(CMDIFrameWnd::GetMessageMap(),
                                {
                                    msg::Create(&CMainFrame::OnCreate),
                                    msg::Paint(&CMainFrame::OnPaint),
                                    msg::Close(&CMainFrame::OnClose),
                                    msg::Destroy(&CMainFrame::OnDestroy),
                                    msg::DeviceChange(&CMainFrame::OnDeviceChange),
                                    msg::Command(IDS_PANE_SERVO_OFFLINE, &CMainFrame::OnLinkPaneDoubleClick),
                                    msg::Message(WM_LINE_NEWS, &CMainFrame::OnLineNews),
                                    msg::Timer(&CMainFrame::OnTimer),
                                    msg::DropFiles(&CMainFrame::OnDropFiles),
                                });
    return &map;
}

int CMainFrame::OnCreate(LPCREATESTRUCT) {
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this))
        return -1;
    statusFont_.CreateStockObject(DEFAULT_GUI_FONT);
    m_wndStatusBar.SetFont(&statusFont_);
    if (!m_wndStatusBar.SetIndicators(kIndicators, StatusPaneCount))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    // Without the system's device monitor the frame still works (the user is told); it just cannot
    // follow the cable.
    RegisterDeviceNotifications(this);
    // What the line owner's worker did with the kept stops reaches the frame, whatever view, box or
    // dialog is up: posted by handle from the worker's thread.
    ProgramLine().SetNewsNotice([window = GetSafeHwnd()] { ::PostMessage(window, WM_LINE_NEWS); });
    for (int pane = 0; pane < StatusPaneCount; ++pane)
        LayoutStatusPane(pane);
    RefreshStatusPanes(0, StatusPaneCount - 1);
    return 0;
}

void CMainFrame::OnPaint() {
    for (int pane = 0; pane < StatusPaneCount; ++pane)
        LayoutStatusPane(pane);
    RecalcLayout();
    Default();
}

int CMainFrame::ScreenWidth() const {
    if (screenWidth_ > 0)
        return screenWidth_;
    // The paint device of a window is the screen it is on.
    CClientDC dc(const_cast<CMainFrame*>(this));
    return dc.GetDeviceCaps(HORZRES);
}

void CMainFrame::LayoutStatusPane(int pane) {
    if (pane < 0 || pane >= m_wndStatusBar.GetCount())
        return;
    const int kind = PaneKind(pane);
    const std::optional<StatusPaneLayout> layout =
        StatusPaneLayoutOf(kind, ScreenWidth(), PaneTextWidth(kind));
    if (!layout)
        return;
    m_wndStatusBar.SetPaneInfo(pane, static_cast<UINT>(layout->id), SBPS_NORMAL, layout->width);
}

// Measured once per kind: the texts and the bar's font stay as they are while the program runs.
int CMainFrame::PaneTextWidth(int kind) {
    if (kind < 0 || kind >= StatusPaneKindCount)
        return 0;
    int& width = paneTextWidths_[static_cast<size_t>(kind)];
    if (width < 0) {
        width = 0;
        for (const std::string& text : StatusPaneLongestTexts(kind, [](int id) { return LoadResString(id); }))
            width = std::max(width, static_cast<int>(m_wndStatusBar.GetTextExtent(text).cx));
    }
    return width;
}

void CMainFrame::RefreshStatusPane(int pane) {
    if (pane < 0)
        return;
    FormatStatusPane(PaneKind(pane), pane);
}

void CMainFrame::RefreshStatusPanes(int first, int last) {
    for (int pane = first; pane <= last; ++pane)
        RefreshStatusPane(pane);
}

void CMainFrame::FormatStatusPane(int kind, int pane) {
    if (pane < 0 || pane >= m_wndStatusBar.GetCount())
        return;
    const CKeloServoView* view = ActiveKeloView();
    const CKeloServoDoc* doc = view ? view->GetDoc() : nullptr;
    StatusWords words;
    words.Connected = ConnectedFlag != 0;
    words.LinkOpenIndicator = view && view->LinkOpenIndicator;
    words.ServoOn = ServoOnFlag != 0;
    words.ControlMode = DriveControlMode;
    words.DriveSoftwareVersion = DriveSoftwareVersion;
    words.ActualSpeed = doc ? doc->m_Un[0] : 0;
    words.ActualPosition = doc ? doc->m_Un[95] : 0;
    words.CurrentAlarmCode = CurrentAlarmCode;
    words.FirstTypeWord = view ? view->FirstTypeWord : 0;
    words.SecondTypeWord = view ? view->SecondTypeWord : 1;
    words.DriveTypeWord = doc ? doc->m_OnC18Status : 0;
    words.MotorCode = ModelCode;
    words.BrandMode = BrandMode;
    const std::optional<StatusPaneContent> content =
        ::FormatStatusPane(kind, words, [](int id) { return LoadResString(id); });
    if (!content)
        return;
    m_wndStatusBar.SetPaneBackgroundColor(pane, content->background.value_or(kPaneDefaultColour));
    m_wndStatusBar.SetPaneText(pane, content->text);
}

std::vector<CKeloServoView*> CMainFrame::KeloViews() {
    std::vector<CKeloServoView*> views;
    for (const auto& docTemplate : AfxGetDocManager().Templates())
        for (CDocument* document : docTemplate->GetDocuments())
            for (CView* view : document->GetViews())
                if (auto* keloView = dynamic_cast<CKeloServoView*>(view))
                    views.push_back(keloView);
    return views;
}

CKeloServoView* CMainFrame::ActiveKeloView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? dynamic_cast<CKeloServoView*>(child->GetActiveView()) : nullptr;
}

// ---- Documents ----------------------------------------------------------------------------------

bool CMainFrame::PromptOpenPath() {
    CFileDialog dialog(TRUE, "zpf", "*.zpf", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       LoadResString(IDS_DOCUMENT_FILTER).c_str(), this);
    if (dialog.DoModal() != IDOK)
        return false;
    storedPath_ = dialog.GetPathName();
    return true;
}

bool CMainFrame::PromptSavePath() {
    CFileDialog dialog(FALSE, "zpf", "*.zpf", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       LoadResString(IDS_DOCUMENT_FILTER).c_str(), this);
    if (dialog.DoModal() != IDOK)
        return false;
    storedPath_ = dialog.GetPathName();
    return true;
}

void CMainFrame::OnDropFiles(HDROP drop) {
    CKeloServoApp* app = KeloServoApp();
    if (!app)
        return;
    SetActiveWindow();
    // While Open waits (a trace records), so does a drop: the user hears that it was not taken.
    CCmdUI open;
    open.m_nID = ID_FILE_OPEN;
    open.DoUpdate(this, true);
    if (!open.m_bEnabled) {
        ControlBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Each in turn, as Open would; the save question's Cancel keeps the document and ends the drop.
    for (const std::string& path : DragQueryFiles(drop))
        if (app->OpenDocumentFile(path) == CKeloServoApp::OpenOutcome::Cancelled)
            return;
}

std::string CMainFrame::GetCurrentFileName() const {
    const auto slash = storedPath_.find_last_of('/');
    return slash == std::string::npos ? std::string() : storedPath_.substr(slash + 1);
}

// ---- Closing ------------------------------------------------------------------------------------

void CMainFrame::OnClose() {
    // Closing under an exchange would pull the windows it works with away.
    if (CKeloServoView* view = ActiveKeloView(); view && view->ViewBusyFlag) {
        CloseWhenLineFree(*view);
        return;
    }
    ForgetClose();
    // With a person there the save question comes first: its Cancel leaves every window, run and
    // recording as it was. Nobody answers at a session's end: nothing is asked, and the end goes on.
    const CWinApp* app = AfxGetApp();
    if (!(app && app->IsSessionEnding()) && !SaveQuestionsAnswered())
        return;
    // Every end takes back what it started, the program's first: the feature windows end (each one's
    // taking-back goes out now, or is kept while the link is lost), then the line owner's last round
    // sends every stop owed or kept and waits for the drive's answer, all before the port closes.
    for (CKeloServoView* view : KeloViews()) {
        view->FinishCycleReads();
        view->CloseFeatureWindows();
    }
    const CStopKeeper::Delivery lastRound = ProgramLine().LastRound();
    // A motor that may still turn is not left without a word.
    if (!ExitAllowed(lastRound))
        return;
    if (CKeloServoApp* keloApp = KeloServoApp()) {
        std::string error;
        // A settings file that cannot be written must not keep the program from closing.
        if (!keloApp->SaveSettings(&error))
            ShowMessage(error, std::string(), MB_OK | MB_ICONEXCLAMATION);
    }
    const HWND self = GetSafeHwnd();
    CMDIFrameWnd::OnClose();
    if (IsWindow(self))
        ExitCancelled();
}

bool CMainFrame::SaveQuestionsAnswered() {
    // A Monitor run's record the drive cannot give again first: its No changes nothing, so a Cancel
    // on a document's question after it leaves the record as it was, still asked about next time.
    for (CKeloServoView* view : KeloViews())
        if (view->TraceWindow != nullptr && IsWindow(view->TraceWindow->GetSafeHwnd()) &&
            !view->TraceWindow->MayClose())
            return false;
    if (!AfxGetDocManager().SaveAllModified())
        return false;
    // No drops the changes: the close that follows, at once or once the drive took the stops, asks
    // nothing more of them (a document changed meanwhile is asked about again).
    for (const auto& docTemplate : AfxGetDocManager().Templates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (document->IsModified())
                document->SetModifiedFlag(false);
    return true;
}

void CMainFrame::CloseWhenLineFree(CKeloServoView& view) {
    // A long transfer shows its progress and can be cancelled there; a close carried out minutes
    // later, when it ends, would surprise, so it is refused and nothing is remembered. At a session's
    // end a transfer that only reads has ended at its next request and one that writes runs to its
    // end (ProgramEnding); the session's own retries close the frame after it.
    if (view.PassRunning) {
        ForgetClose();
        return;
    }
    // A short exchange (a status read) ends in a moment: the close follows it.
    if (!closeBy_)
        closeBy_ = std::chrono::steady_clock::now() + CloseWaitLimit;
    SetTimer(CloseWhenFreeTimer, CloseRetryMs);
}

void CMainFrame::ForgetClose() {
    if (closeBy_)
        KillTimer(CloseWhenFreeTimer);
    closeBy_.reset();
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id != CloseWhenFreeTimer)
        return;
    const CKeloServoView* view = ActiveKeloView();
    const bool held = (view && view->ViewBusyFlag) || CWinApp::InNestedLoop();
    if (!closeBy_ || (view && view->PassRunning) || (held && std::chrono::steady_clock::now() >= *closeBy_)) {
        ForgetClose(); // it did not come free soon: the user closes again when it has
        KillTimer(CloseWhenFreeTimer);
        return;
    }
    if (held)
        return;
    ForgetClose();
    // The same path as the press: every end takes back first.
    SendMessage(WM_CLOSE);
}

void CMainFrame::ExitCancelled() {
    // The user kept the program (Cancel on the save question): the news the wait for the stops held
    // back is told now, as it stands.
    exitWhenStopsTaken_ = false;
    // A stop the drive refused is kept for the end only: the program goes on.
    ProgramLine().EndCancelled();
    const CStopKeeper::Delivery news = ProgramLine().Stops().Latest(std::exchange(heldNews_, {}));
    if (!news.Empty())
        ShowMessage(CStopKeeper::DeliveryText(news), CStopKeeper::Caption(),
                    MB_OK | (news.notTaken.empty() ? MB_ICONINFORMATION : MB_ICONSTOP));
}

bool CMainFrame::ExitAllowed(const CStopKeeper::Delivery& lastRound) {
    // Asked again each time: a second Exit may choose to end at once.
    exitWhenStopsTaken_ = false;
    CStopKeeper& stops = ProgramLine().Stops();
    const auto sessionEnding = [] {
        const CWinApp* app = AfxGetApp();
        return app && app->IsSessionEnding();
    };
    // Nobody is there to answer: the program ends, and says on standard error what the drive did not
    // take (the last round's refusals among them).
    const auto endSession = [&] {
        // What the rounds since the session's end began found counts too: a stop the drive refused
        // then is no longer kept, and still not taken.
        CStopKeeper::Delivery found = std::exchange(heldNews_, {});
        found.Add(ProgramLine().TakeNews());
        found.Add(lastRound);
        WriteStopsNotTaken(stops, found);
        return true;
    };
    if (sessionEnding())
        return endSession();
    if (!lastRound.refused.empty())
        ShowMessage(CStopKeeper::RefusedText(CStopKeeper::Named(lastRound.refused)), CStopKeeper::Caption(),
                    MB_OK | MB_ICONSTOP);
    const std::vector<std::string> motions = stops.StillToTake();
    if (motions.empty())
        return true;
    // News of the stops that comes while the question is open waits for its answer: a box of its own
    // would cover the question.
    askingExit_ = true;
    const int answer =
        ShowMessage(CStopKeeper::ExitText(motions), CStopKeeper::Caption(), MB_YESNO | MB_ICONSTOP);
    askingExit_ = false;
    // A session that ended while the question was open dismissed it: nobody chose.
    if (sessionEnding())
        return endSession();
    if (answer != IDYES)
        return true;
    // The owner goes on sending; the frame closes as soon as it reports them taken, which may have
    // happened while the question was open.
    exitWhenStopsTaken_ = true;
    if (stops.StillToTake().empty())
        return true;
    PostMessage(WM_LINE_NEWS); // what came meanwhile
    return false;
}

LRESULT CMainFrame::OnLineNews(WPARAM, LPARAM) {
    if (askingExit_)
        return 0; // taken once the Exit question is answered
    CLineOwner& line = ProgramLine();
    const CStopKeeper::Delivery news = line.Stops().Latest(line.TakeNews());
    // At a session's end nobody reads a box: the windows still take the news, and what the drive
    // did not take is written when the program ends.
    if (const CWinApp* app = AfxGetApp(); app && app->IsSessionEnding()) {
        heldNews_.Add(news);
        if (!news.taken.empty())
            for (CKeloServoView* view : KeloViews())
                view->TellMotionsTakenBack(news.taken);
        return 0;
    }
    if (exitWhenStopsTaken_) {
        // The user chose to wait for the stops and then exit: once they are taken, the program ends
        // with no box to press. The news is held for a close the save question cancels.
        heldNews_.Add(news);
        if (line.Stops().StillToTake().empty())
            PostMessage(WM_CLOSE);
        return 0;
    }
    // The windows still open show what the drive took back as off, before any box is up.
    if (!news.taken.empty())
        for (CKeloServoView* view : KeloViews())
            view->TellMotionsTakenBack(news.taken);
    // A box still open that says a stop did not reach the drive is no longer true once the drive took
    // it: it goes, and the news takes its place (with the loss, when the box was the lost-link one:
    // the link is still down).
    std::string loss;
    if (!news.taken.empty()) {
        for (CKeloServoView* view : KeloViews())
            if (loss.empty())
                loss = view->LossToRepeat(line.Stops());
        CloseMessages([&line](const std::string& tag) { return line.Stops().NoLongerTrue(tag); });
    }
    if (!news.Empty())
        ShowMessage((loss.empty() ? std::string() : loss + "\n\n") + CStopKeeper::DeliveryText(news),
                    CStopKeeper::Caption(),
                    MB_OK | (news.notTaken.empty() && loss.empty() ? MB_ICONINFORMATION : MB_ICONSTOP));
    return 0;
}

void CMainFrame::OnDestroy() {
    UnregisterDeviceChangeWindow(this);
    if (CKeloServoView* view = ActiveKeloView())
        view->FinishCycleReads();
    // Nothing more goes to the drive: the owner's worker ends and the ports close (also a port whose
    // link was found lost).
    ProgramLine().Shutdown();
}

// ---- The drive's cable --------------------------------------------------------------------------

BOOL CMainFrame::OnDeviceChange(UINT event, std::uintptr_t data) {
    const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT*>(data);
    if (!port)
        return TRUE;
    if (event == DBT_DEVICEREMOVECOMPLETE)
        OnPortRemoved(port->dbcp_name);
    else if (event == DBT_DEVICEARRIVAL)
        OnPortArrived(port->dbcp_name);
    return TRUE;
}

void CMainFrame::OnPortRemoved(const std::string& port) {
    CKeloServoView* view = ActiveKeloView();
    if (!ConnectedFlag || !view || port.empty() || view->LinkedPortName() != port)
        return;
    view->OnDrivePortRemoved();
}

void CMainFrame::OnPortArrived(const std::string& port) {
    CKeloServoApp* app = KeloServoApp();
    if (ConnectedFlag || !DriveIdentifiedFlag || !app || port.empty())
        return;
    std::optional<PortInfo> arrived;
    for (const PortInfo& info : EnumeratePorts())
        if (info.name == port)
            arrived = info;
    // The port the user last connected to is the drive coming back: connect at once. Another USB
    // port may be the drive on a new port: the next Connect takes it without asking.
    const bool remembered = PortNameFromEntry(ReadPortChoice().value_or(std::string())) == port;
    if (!remembered && !(arrived && IsUsbPort(*arrived)))
        return;
    app->AutoConnect.flag = true;
    app->AutoConnect.entry = arrived ? PortEntry(*arrived) : port;
    if (!remembered)
        return;
    if (CKeloServoView* view = ActiveKeloView())
        view->Connect();
}

void CMainFrame::OnLinkPaneDoubleClick() {
    ShowMessage(LinkPaneDoubleClickText, std::string(), MB_OK);
}
