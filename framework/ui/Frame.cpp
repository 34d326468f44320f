/*
 * Frame windows built on Qt: a main frame is a QMainWindow, an MDI main frame adds a QMdiArea as
 * its central widget, and a document window is a QMdiSubWindow in that area. LoadFrame builds the
 * widget, sets title, menu and accelerators, sends WM_CREATE, makes the first view and, for main
 * frames only, starts the idle pass that refreshes tool bar states. Commands go to the active
 * view, then the frame's own message map, then the application (main frames only); an MDI main
 * frame asks its active document window first. The idle frame list and the pass flag are shared by
 * all frames, and NoteCommandStateActivity schedules a pass on each listed frame.
 */
#include "framework/ui/Frame.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Doc.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/ToolBar.h"
#include "framework/ui/View.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The least time between two idle passes of one frame; ScheduleIdleUpdate waits out whatever part
// of it is left.
constexpr int kIdleUpdateMs = 250;

// The main frames whose tool bars follow the command states; a pass going on (what its update
// handlers do is no news).
std::vector<CFrameWnd*> g_idleFrames;
// Set while the timer's pass runs UpdateToolBars, so that NoteCommandStateActivity called from
// inside the update handlers does not schedule yet another pass; without it every pass would
// schedule the next one.
bool g_inIdlePass = false;

// A command's enabled state, asked through update-UI before an accelerator runs it.
class ProbeCmdUI : public CCmdUI {};

// Character entries are upper-cased first, so a character entry 'x' prints as "X". Letters and
// digits print as themselves, and keys without a name print as "#" and their code.
std::string KeyName(const AcceleratorEntry& entry) {
    int key = entry.key;
    if (!entry.virtKey && key >= 'a' && key <= 'z')
        key = std::toupper(key);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    // F1 to F12 are consecutive virtual-key codes, so VK_F1 + 4 prints as "F5".
    if (entry.virtKey && key >= int(VK_F1) && key <= int(VK_F12))
        return "F" + std::to_string(key - int(VK_F1) + 1);
    switch (key) {
    case VK_DELETE:
        return "Del";
    case VK_INSERT:
        return "Ins";
    case VK_RETURN:
        return "Enter";
    case VK_ESCAPE:
        return "Esc";
    case VK_BACK:
        return "Backspace";
    case VK_TAB:
        return "Tab";
    case VK_SPACE:
        return "Space";
    case VK_HOME:
        return "Home";
    case VK_END:
        return "End";
    case VK_PRIOR:
        return "PgUp";
    case VK_NEXT:
        return "PgDown";
    case VK_LEFT:
        return "Left";
    case VK_RIGHT:
        return "Right";
    case VK_UP:
        return "Up";
    case VK_DOWN:
        return "Down";
    default:
        return "#" + std::to_string(key);
    }
}

// The outermost frame holding the window (the main frame of a document window).
CFrameWnd* TopFrameOf(CFrameWnd* frame) {
    // Walks every ancestor and keeps the last frame found, so the result is the outermost frame; a
    // frame with no frame above it is its own result.
    CFrameWnd* top = frame;
    for (CWnd* w = frame->GetParent(); w; w = w->GetParent())
        if (auto* outer = dynamic_cast<CFrameWnd*>(w))
            top = outer;
    return top;
}

// Shows the menu on the window's menu bar. An existing bar is refilled, never replaced: a maximised
// document window keeps its buttons on it, and a new bar stays hidden until the event loop shows it,
// meanwhile the maximised window draws a title bar and a frame of its own.
void ShowMenuOn(QMainWindow* window, CMenu& menu, CWnd* owner) {
    if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget()))
        menu.FillMenuBar(bar, owner);
    else
        window->setMenuBar(menu.BuildMenuBar(window, owner));
}

// The property holding the title a frame gave its window.
constexpr char kFrameTitleProperty[] = "keloFrameTitle";

// Keeps a window's title at what its frame last gave it. A maximised MDI subwindow whose buttons
// sit on the menu bar writes "<title it remembered> - [<its own title>]" into the window title
// whenever its own title changes; the remembered title may be long out of date.
class TitleKeeper : public QObject {
public:
    using QObject::QObject;

    // Always returns false so the title change itself goes through. Setting the wanted title
    // raises another WindowTitleChange, but the titles then match and the filter stops. An empty
    // property means no title was stored on this window, and it is left alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && event->type() == QEvent::WindowTitleChange) {
            const QString wanted = window->property(kFrameTitleProperty).toString();
            if (!wanted.isEmpty() && window->windowTitle() != wanted)
                window->setWindowTitle(wanted);
        }
        return false;
    }
};

// Whether a bar shows in its frame: its widget's own state, which Qt's toolbar menu changes too.
bool BarShows(const CWnd* bar) {
    // A missing bar or widget counts as not showing. isHidden is true only when the widget was
    // hidden itself, so a bar in a frame that is not shown yet still counts as showing.
    return bar && bar->GetWidget() && !bar->GetWidget()->isHidden();
}

// With no newline, find returns npos and the whole text is kept; "A\nB" gives "A".
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

// Modifiers come in the fixed order Ctrl, Shift, Alt: a control and shift entry for 's' gives
// "Ctrl+Shift+S".
std::string AcceleratorText(const AcceleratorEntry& entry) {
    std::string text;
    if (entry.control)
        text += "Ctrl+";
    if (entry.shift)
        text += "Shift+";
    if (entry.alt)
        text += "Alt+";
    return text + KeyName(entry);
}

// ---- CFrameWnd

CFrameWnd::CFrameWnd() = default;
// Leaves the idle list so NoteCommandStateActivity never reaches a destroyed frame, and deletes
// the timer so its lambda, which captures this, cannot fire afterwards.
CFrameWnd::~CFrameWnd() {
    g_idleFrames.erase(std::remove(g_idleFrames.begin(), g_idleFrames.end(), this), g_idleFrames.end());
    delete idleTimer_.data();
}

// Adds closing and the tool bar and status bar toggles with their check marks to CWnd's map.
const MessageMap* CFrameWnd::GetMessageMap() const {
    static const MessageMap map(
        CWnd::GetMessageMap(),
        {
            msg::Close(&CFrameWnd::OnClose),
            msg::CommandEx(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck),
            msg::CommandEx(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
            msg::UpdateCommandUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu),
            msg::UpdateCommandUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
        });
    return &map;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

QWidget* CFrameWnd::MakeWidget(CWnd* parent, const CREATESTRUCT&) {
    // Qt::Window keeps the frame a top-level window even when it is given a parent widget.
    auto* main = new QMainWindow(parent ? parent->GetWidget() : nullptr, Qt::Window);
    return main;
}

// The view becomes the central widget; a document window puts it into its subwindow instead.
void CFrameWnd::PlaceClient(QWidget* client) {
    if (auto* main = qobject_cast<QMainWindow*>(GetWidget()))
        main->setCentralWidget(client);
}

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // A frame that already has a window is not loaded again.
    if (GetSafeHwnd())
        return false;
    CREATESTRUCT cs;
    cs.hwndParent = parent;
    cs.style = style;
    // Default size, which PreCreateWindow may change before the widget is made.
    cs.cx = 800;
    cs.cy = 600;
    title_ = FirstLine(LoadResString(static_cast<int>(resourceId)));
    cs.name = title_;
    if (!PreCreateWindow(cs))
        return false;
    QWidget* widget = MakeWidget(parent, cs);
    if (!widget)
        return false;
    widget->resize(cs.cx, cs.cy);
    AttachWidget(widget, 0, cs.style, cs.exStyle, true);
    widget->setWindowTitle(QString::fromStdString(title_));
    if (const MenuTemplate* menu = FindMenu(static_cast<int>(resourceId)))
        SetMenu(*menu);
    LoadAccelTable(resourceId);
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The flag is restored after DestroyWindow so the object stays usable by the caller, who
        // still owns it.
        const bool autoDelete = m_bAutoDelete;
        m_bAutoDelete = false; // the caller still holds the object and deletes it
        DestroyWindow();
        m_bAutoDelete = autoDelete;
        return false;
    }
    // The view is made only after WM_CREATE has succeeded.
    if (context && context->newView && !CreateView(context))
        return false;
    // Document windows get no idle timer; their main frame's pass covers the tool bars.
    if (!IsDocumentWindow())
        StartIdleUpdates();
    return true;
}

void CFrameWnd::StartIdleUpdates() {
    // A single-shot timer parented to the frame's widget; it runs only when ScheduleIdleUpdate
    // starts it.
    auto* timer = new QTimer(GetWidget());
    idleTimer_ = timer;
    timer->setSingleShot(true);
    // Only the tool bars show command states all the time: a menu asks for its items' states as it
    // opens, and a shortcut asks as it is pressed, so the idle pass leaves the menus alone.
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        // The clock restarts before the visibility check, so a hidden frame still counts as having
        // had its pass.
        sinceIdleUpdate_.start();
        if (!GetWidget() || !GetWidget()->isVisible())
            return;
        g_inIdlePass = true;
        UpdateToolBars();
        g_inIdlePass = false;
    });
    g_idleFrames.push_back(this);
    ScheduleIdleUpdate();
}

void CFrameWnd::ScheduleIdleUpdate() {
    // Nothing to do for a frame without a timer (a document window) or while a pass is already
    // pending.
    if (!idleTimer_ || idleTimer_->isActive())
        return;
    // With no pass yet the clock is invalid and counts as a full interval, so the delay is 0; a
    // pass 100 ms ago gives a delay of 150 ms, one 400 ms ago a delay of 0.
    const qint64 since = sinceIdleUpdate_.isValid() ? sinceIdleUpdate_.elapsed() : kIdleUpdateMs;
    idleTimer_->start(static_cast<int>(std::max<qint64>(0, kIdleUpdateMs - since)));
}

// Every main frame that keeps idle updates gets a pass scheduled, unless the call comes from
// inside a pass.
void NoteCommandStateActivity() {
    if (g_inIdlePass)
        return;
    for (CFrameWnd* frame : g_idleFrames)
        frame->ScheduleIdleUpdate();
}

void CFrameWnd::SetMenu(const MenuTemplate& menu) {
    // The menu is kept in menu_; a document window's widget is no QMainWindow, so its menu is only
    // stored here and shown by the main frame when the window becomes active.
    menu_.LoadMenuIndirect(menu);
    if (auto* main = qobject_cast<QMainWindow*>(GetWidget()))
        ShowMenuOn(main, menu_, this);
}

void CFrameWnd::LoadAccelTable(UINT resourceId) {
    if (const AcceleratorTable* table = FindAccelerators(static_cast<int>(resourceId)))
        accelerators_ = table->entries;
}

// The first matching entry wins. Character entries are compared upper-cased against the virtual
// key, so 'a' matches the A key. A match returns true even when the command is disabled, so the
// key is used up either way.
bool CFrameWnd::TranslateAccelerator(UINT virtualKey, bool control, bool shift, bool alt) {
    for (const AcceleratorEntry& entry : accelerators_) {
        int key = entry.key;
        if (!entry.virtKey && key >= 'a' && key <= 'z')
            key = std::toupper(key);
        if (static_cast<UINT>(key) != virtualKey || entry.control != control || entry.shift != shift ||
            entry.alt != alt)
            continue;
        // A disabled command does not run from its shortcut either.
        ProbeCmdUI probe;
        probe.m_nID = static_cast<UINT>(entry.command);
        // State is asked and the command sent through the outermost frame, whose routing reaches
        // the active document window and view.
        CFrameWnd* target = TopFrameOf(this);
        probe.DoUpdate(target, m_bAutoMenuEnable);
        if (probe.m_bEnabled)
            target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(entry.command), 0), 0);
        return true;
    }
    return false;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && !accelerators_.empty()) {
        // The modifiers come from the keyboard's current state, not from the message.
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        if (TranslateAccelerator(static_cast<UINT>(msg->wParam), mods & Qt::ControlModifier,
                                 mods & Qt::ShiftModifier, mods & Qt::AltModifier))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

bool CFrameWnd::OnCmdMsg(UINT id, UINT message, UINT code, void* extra, LRESULT* result, bool queryOnly) {
    // Routing order: active view, then this frame's map, then, for main frames only, the
    // application.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(id, message, code, extra, result, queryOnly))
            return true;
    if (CWnd::OnCmdMsg(id, message, code, extra, result, queryOnly))
        return true;
    if (!IsDocumentWindow())
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(id, message, code, extra, result, queryOnly);
    return false;
}

CView* CFrameWnd::GetActiveView() const {
    return activeView_;
}

// The second argument is ignored.
void CFrameWnd::SetActiveView(CView* view, bool) {
    activeView_ = view;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    // GetActiveFrame picks the frame whose view counts; on an MDI main frame that is the active
    // document window.
    CView* view = const_cast<CFrameWnd*>(this)->GetActiveFrame()->GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->newView)
        return nullptr;
    CView* view = context->newView();
    if (!view)
        return nullptr;
    // The view starts at the frame's client size.
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id)) {
        // A view that failed to create is deleted here and the call returns null.
        delete view;
        return nullptr;
    }
    PlaceClient(view->GetWidget());
    if (context->currentDoc)
        context->currentDoc->AddView(view);
    // The first view made becomes the active one.
    if (!activeView_)
        activeView_ = view;
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, bool makeVisible) {
    std::vector<CView*> views;
    if (document)
        views = document->GetViews();
    // Only views placed in this frame get their initial update; the document may have views in
    // other frames.
    for (CView* view : views)
        if (view->GetParentFrame() == this)
            view->OnInitialUpdate();
    if (!activeView_)
        for (CView* view : views)
            if (view->GetParentFrame() == this) {
                activeView_ = view;
                break;
            }
    if (makeVisible)
        ActivateFrame();
    OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int showCommand) {
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
}

void CFrameWnd::SetTitle(const std::string& title) {
    title_ = title;
    OnUpdateFrameTitle(true);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    std::string text = title_;
    CDocument* document = GetActiveDocument();
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && document && !document->GetTitle().empty())
        text = title_.empty() ? document->GetTitle() : title_ + " - " + document->GetTitle();
    if (GetWidget())
        GetWidget()->setWindowTitle(QString::fromStdString(text));
}

void CFrameWnd::UpdateCommandUI() {
    // On an MDI main frame the active document window's menu is the one on the bar, so its items
    // are the ones updated.
    CMenu* menu = GetMenu();
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this))
        if (CMDIChildWnd* child = mdi->MDIGetActive())
            if (CMenu* childMenu = child->GetMenu())
                menu = childMenu;
    if (menu)
        menu->UpdateCommandUI(this, m_bAutoMenuEnable);
    UpdateToolBars();
}

void CFrameWnd::UpdateToolBars() {
    for (CWnd* child : GetChildren())
        if (auto* bar = dynamic_cast<CToolBar*>(child))
            bar->OnUpdateCmdUI(this, true);
}

// Only a tool bar or status bar with the ID matches. A document window falls back to its main
// frame, so the bar commands also work from a document window's menu.
CWnd* CFrameWnd::GetControlBar(UINT id) {
    for (CWnd* child : GetChildren())
        if (child->GetDlgCtrlID() == static_cast<int>(id) &&
            (dynamic_cast<CToolBar*>(child) || dynamic_cast<CStatusBar*>(child)))
            return child;
    if (IsDocumentWindow())
        if (CFrameWnd* main = TopFrameOf(this); main != this)
            return main->GetControlBar(id);
    return nullptr;
}

void CFrameWnd::ShowControlBar(CWnd* bar, bool show) {
    if (bar)
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CWnd* bar = GetControlBar(id);
    if (!bar)
        return FALSE;
    // Toggles from the widget's current state, so a bar hidden through Qt's own toolbar menu is
    // shown again.
    ShowControlBar(bar, !BarShows(bar));
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    CWnd* bar = GetControlBar(ui->m_nID);
    ui->Enable(bar != nullptr);
    ui->SetCheck(BarShows(bar) ? 1 : 0);
}

void CFrameWnd::OnClose() {
    if (!IsDocumentWindow()) {
        // The main window: every document may refuse (Cancel), then all close with it.
        CDocManager& manager = AfxGetDocManager();
        const CWinApp* app = AfxGetApp();
        const bool sessionEnding = app && app->IsSessionEnding();
        if (!sessionEnding && !manager.SaveAllModified())
            return;
        manager.CloseAllDocuments(sessionEnding);
        DestroyWindow();
        return;
    }
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    // The last frame of a document closes the document, which also destroys this frame; with more
    // frames only this one goes.
    if (document && document->FrameCount() <= 1) {
        document->OnCloseDocument(); // destroys this frame
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}

// ---- CMDIFrameWnd

const MessageMap* CMDIFrameWnd::GetMessageMap() const {
    // Tile and Arrange both tile the document windows.
    static const MessageMap map(CFrameWnd::GetMessageMap(),
                                {
                                    msg::Command(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnWindowCascade),
                                    msg::Command(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnWindowTile),
                                    msg::Command(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnWindowTile),
                                });
    return &map;
}

QWidget* CMDIFrameWnd::MakeWidget(CWnd* parent, const CREATESTRUCT& cs) {
    auto* main = static_cast<QMainWindow*>(CFrameWnd::MakeWidget(parent, cs));
    // The area is the central widget; Area finds it there again.
    auto* area = new QMdiArea(main);
    area->setObjectName(QStringLiteral("mdiArea"));
    main->setCentralWidget(area);
    main->installEventFilter(new TitleKeeper(main));
    // On each activation the menu bar is refilled with the active document window's menu, or the
    // frame's own, and the title is rebuilt.
    QObject::connect(area, &QMdiArea::subWindowActivated, main, [this](QMdiSubWindow*) {
        if (!GetWidget())
            return;
        // The active document window's menu shows while it is active, the frame's own otherwise.
        CMDIChildWnd* child = MDIGetActive();
        CMenu* menu = child && child->GetMenu() ? child->GetMenu() : GetMenu();
        if (auto* window = qobject_cast<QMainWindow*>(GetWidget()); window && menu)
            ShowMenuOn(window, *menu, this);
        OnUpdateFrameTitle(true);
    });
    return main;
}

QMdiArea* CMDIFrameWnd::Area() const {
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, UINT message, UINT code, void* extra, LRESULT* result, bool queryOnly) {
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, message, code, extra, result, queryOnly))
            return true;
    return CFrameWnd::OnCmdMsg(id, message, code, extra, result, queryOnly);
}

// With no active subwindow, for example while the main window is not focused, the last subwindow
// in the list counts as active; maximized is set only when a document window was found.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    QMdiArea* area = Area();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    if (!sub && area && !area->subWindowList().isEmpty())
        sub = area->subWindowList().last();
    auto* child = sub ? dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub)) : nullptr;
    if (maximized)
        *maximized = child && sub->isMaximized();
    return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    QMdiArea* area = Area();
    if (auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->GetWidget()) : nullptr; area && sub)
        area->setActiveSubWindow(sub);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    if (child && child->GetWidget())
        child->GetWidget()->showMaximized();
}

void CMDIFrameWnd::MDICascade() {
    if (QMdiArea* area = Area())
        area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile() {
    if (QMdiArea* area = Area())
        area->tileSubWindows();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    // Falls back to the main frame itself when no document window exists.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    std::string text = GetTitle();
    CMDIChildWnd* child = MDIGetActive();
    CDocument* document = child ? child->GetActiveDocument() : nullptr;
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && document && !document->GetTitle().empty())
        text += " - " + document->GetTitle();
    if (QWidget* window = GetWidget()) {
        // The property is stored before the title is set, so the TitleKeeper filter already sees
        // the new wanted title when the change event arrives.
        window->setProperty(kFrameTitleProperty, QString::fromStdString(text));
        window->setWindowTitle(QString::fromStdString(text));
    }
}

// ---- CMDIChildWnd

const MessageMap* CMDIChildWnd::GetMessageMap() const {
    static const MessageMap map(CFrameWnd::GetMessageMap(), {});
    return &map;
}

QWidget* CMDIChildWnd::MakeWidget(CWnd* parent, const CREATESTRUCT&) {
    // A parent that is not an MDI main frame has no area; null then makes LoadFrame fail.
    mainFrame_ = dynamic_cast<CMDIFrameWnd*>(parent);
    QMdiArea* area = mainFrame_ ? mainFrame_->Area() : nullptr;
    if (!area)
        return nullptr;
    auto* sub = new QMdiSubWindow;
    // Closing the subwindow must not delete the widget under its wrapper; it goes away through
    // DestroyWindow.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    area->addSubWindow(sub);
    return sub;
}

bool CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!dynamic_cast<CMDIFrameWnd*>(parent))
        return false;
    // WS_CHILD is added to whatever style the caller passes.
    return CFrameWnd::LoadFrame(resourceId, style | WS_CHILD, parent, context);
}

void CMDIChildWnd::PlaceClient(QWidget* client) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget()))
        sub->setWidget(client);
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
    auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
    if (!sub)
        return;
    // Maximize commands maximize, SW_HIDE hides, and every other command shows the subwindow; it
    // is made active in each case, the hidden one included.
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_MAXIMIZE)
        sub->showMaximized();
    else if (showCommand == SW_HIDE)
        sub->hide();
    else
        sub->show();
    MDIActivate();
}

void CMDIChildWnd::MDIActivate() {
    if (mainFrame_)
        mainFrame_->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (mainFrame_)
        mainFrame_->MDIMaximize(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
    std::string text = GetTitle();
    CDocument* document = GetActiveDocument();
    // The document title replaces the window's own title whenever one exists, without the
    // FWS_ADDTOTITLE check; the main frame's title is then rebuilt too.
    if (addToTitle && document)
        text = document->GetTitle();
    if (GetWidget())
        GetWidget()->setWindowTitle(QString::fromStdString(text));
    if (mainFrame_)
        mainFrame_->OnUpdateFrameTitle(true);
}
