/*
 * Checks a document-and-frame framework built on Qt from the outside: commands routed from view
 * through document and frames to the application, command states on menus, toolbar buttons and
 * shortcuts, status-bar panes and their repaints, closing and saving documents, session ends and
 * termination signals, printing, toolbars loaded from resources, the command line and the
 * recent-file list. The fixture builds its resources in memory, loads a main frame from them and
 * registers one document template, so most tests open documents through that template. Each routed
 * handler appends its target's name to the shared routeLog, which SetUp clears, and message boxes
 * are answered by scripts so their texts can be compared.
 */
#include "framework/ui/Frame.h"
#include "framework/core/Archive.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DC.h"
#include "framework/ui/Doc.h"
#include "framework/ui/Print.h"
#include "framework/ui/RecentFileList.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TerminationSignals.h"
#include "framework/ui/ToolBar.h"
#include "framework/ui/View.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "tests/support/RealPrintDialog.h"
#include "tests/support/TestTime.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPrinter>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// kFrameId keys the frame's caption string, its menu and its shortcut table; kDocId keys the
// document template's string.
constexpr UINT kFrameId = 128;
constexpr UINT kDocId = 129;
constexpr UINT kRouted = 40001;   // every target sees it, the application takes it
constexpr UINT kDisabled = 40002; // the main frame's update handler disables it
constexpr UINT kOrphan = 40003;   // no handler anywhere
constexpr UINT kChecked = 40004;  // handled, and checked by its update handler
// kPane is the first status pane's id and the id of its starting text, and it is also a command
// the main frame takes when that pane is double-clicked.
constexpr UINT kPane = 40010;

// Shared by every test class here: each handler appends the name of its target, so the order of
// the entries is the order of the route.
std::vector<std::string> routeLog;

// The last target on the route. It is the only one that takes kRouted, and it lets a test watch
// the moment a session end reaches the application.
class TestApp : public CWinApp {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWinApp::GetMessageMap(), {msg::CommandEx(kRouted, &TestApp::OnRouted)});
        return &map;
    }
    // Returning TRUE marks the command as handled. The view, document and frames return FALSE,
    // which is why the routing test sees all five names in turn.
    BOOL OnRouted(UINT) {
        routeLog.push_back("app");
        return TRUE;
    }
    // The hook is empty unless a test sets it, so most tests see no effect here.
    void OnSessionEnding() override {
        if (sessionEnding)
            sessionEnding();
    }
    std::function<void()> sessionEnding;
};

class TestDoc : public CDocument {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CDocument::GetMessageMap(),
                                    {msg::CommandEx(kRouted, &TestDoc::OnRouted)});
        return &map;
    }
    BOOL OnRouted(UINT) {
        routeLog.push_back("document");
        return FALSE;
    }
    // The text goes through the archive's string operators. The save test expects a length byte
    // followed by the letters: 0x0A for the ten letters of "parameters".
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    // Runs when the framework empties the document, so a document that is reused starts with no
    // text.
    void DeleteContents() override { text.clear(); }
    std::string text;
};

class TestChild : public CMDIChildWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CMDIChildWnd::GetMessageMap(),
                                    {msg::CommandEx(kRouted, &TestChild::OnRouted)});
        return &map;
    }
    BOOL OnRouted(UINT) {
        routeLog.push_back("child frame");
        return FALSE;
    }
};

class TestView : public CView {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CView::GetMessageMap(), {msg::CommandEx(kRouted, &TestView::OnRouted)});
        return &map;
    }
    BOOL OnRouted(UINT) {
        routeLog.push_back("view");
        return FALSE;
    }
    // Counts the calls: opening a new document calls it exactly once.
    void OnInitialUpdate() override {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Setting two pages before DoPreparePrinting makes every print run ask OnPrint for page 1 and
    // then page 2.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    // On a printer the mapping becomes MM_LOENGLISH, with y growing upward, before the base
    // preparation runs. That is why OnPrint draws its line at a negative y, below the top edge.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        if (dc->IsPrinting())
            dc->SetMapMode(MM_LOENGLISH);
        CView::OnPrepareDC(dc, info);
    }
    // Records each page number it is asked for, so the print and preview tests can compare the
    // order of the pages.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        printedPages.push_back(static_cast<int>(info->m_nCurPage));
        dc->TextOut(50, -30, "Page " + std::to_string(info->m_nCurPage));
    }
    int initialUpdates = 0;
    std::vector<int> printedPages;
};

// The main frame owns the toolbar and the status bar. It handles kRouted (passing it on),
// kDisabled, kChecked and the pane command, and gives the state of two commands: kDisabled is
// always disabled and kChecked is always checked.
class TestMainFrame : public CMDIFrameWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CMDIFrameWnd::GetMessageMap(),
                                    {
                                        msg::Create(&TestMainFrame::OnCreate),
                                        msg::Close(&TestMainFrame::OnClose),
                                        msg::CommandEx(kRouted, &TestMainFrame::OnRouted),
                                        msg::Command(kDisabled, &TestMainFrame::OnCommand2),
                                        msg::Command(kChecked, &TestMainFrame::OnCommand4),
                                        msg::Command(kPane, &TestMainFrame::OnPaneCommand),
                                        msg::UpdateCommandUI(kDisabled, &TestMainFrame::OnUpdateDisabled),
                                        msg::UpdateCommandUI(kChecked, &TestMainFrame::OnUpdateChecked),
                                    });
        return &map;
    }
    // The bars are built after the base frame's creation, and any failure returns -1. The toolbar
    // holds five items with a 0 separator at index 1, which puts kOrphan at index 3.
    int OnCreate(LPCREATESTRUCT cs) {
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!toolBar.CreateEx(this) || !toolBar.SetButtons({kRouted, 0, kDisabled, kOrphan, kChecked}))
            return -1;
        // Two panes: kPane, which starts with its string, and a pane with id 0.
        static const UINT indicators[] = {kPane, 0};
        if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 2))
            return -1;
        return 0;
    }
    BOOL OnRouted(UINT) {
        routeLog.push_back("main frame");
        return FALSE;
    }
    // beforeClose runs ahead of the base close, so a test can open a window from inside the close
    // itself.
    void OnClose() {
        if (beforeClose)
            beforeClose();
        CMDIFrameWnd::OnClose();
    }
    void OnCommand2() { routeLog.push_back("disabled command ran"); }
    void OnCommand4() { routeLog.push_back("checked command ran"); }
    void OnPaneCommand() { routeLog.push_back("pane double-click"); }
    // Counts every query of the state, so a test can tell whether an update pass ran at all.
    void OnUpdateDisabled(CCmdUI* ui) {
        ++disabledAsked;
        ui->Enable(FALSE);
    }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }

    CToolBar toolBar;
    CStatusBar statusBar;
    std::function<void()> beforeClose; // what the program's own close does first
    int disabledAsked = 0;             // how often kDisabled's state was asked
};

// The resources are built in code: the frame caption, the document template's newline-separated
// string with its filter and extension, the pane's text, a File menu holding the four test
// commands, a View menu holding the two bar commands, and two shortcuts.
std::shared_ptr<const CResourceModule> TestModule() {
    ResourceSet set;
    set.strings[kFrameId] = "Kelo Test";
    set.strings[kDocId] =
        "\nKeloServo\nKeloServo\nKeloServo Files (*.zpf)\n.zpf\nKeloServo.Document\nKeloServo Document";
    set.strings[kPane] = "Servo Status:";
    MenuTemplate menu;
    menu.id = kFrameId;
    MenuItemTemplate file;
    file.text = "&File";
    for (UINT id : {kRouted, kDisabled, kOrphan, kChecked}) {
        MenuItemTemplate item;
        item.text = "Command " + std::to_string(id);
        item.id = static_cast<int>(id);
        file.children.push_back(item);
    }
    menu.items.push_back(file);
    MenuItemTemplate view;
    view.text = "&View";
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        MenuItemTemplate item;
        item.text = "Bar " + std::to_string(id);
        item.id = static_cast<int>(id);
        view.children.push_back(item);
    }
    menu.items.push_back(view);
    set.menus[kFrameId] = menu;
    AcceleratorTable keys;
    keys.id = kFrameId;
    // From AcceleratorText further down, the fields after the key read as ctrl, shift and alt
    // flags. So this entry is Ctrl+D for kDisabled and the next one is F5 without modifiers for
    // kChecked.
    keys.entries.push_back({'D', true, true, false, false, static_cast<int>(kDisabled)});
    keys.entries.push_back({VK_F5, true, false, false, false, static_cast<int>(kChecked)});
    set.accelerators[kFrameId] = keys;
    return std::make_shared<CResourceModule>(std::move(set));
}

class FrameTest : public ::testing::Test {
protected:
    // The window handle is kept as well as the pointer, so tests can check with IsWindow whether
    // the frame has been destroyed without touching the frame.
    void SetUp() override {
        EnsureQtApplication();
        routeLog.clear();
        frame = new TestMainFrame;
        ASSERT_TRUE(frame->LoadFrame(kFrameId));
        manager.SetMainFrame(frame);
        manager.AddDocTemplate(MakeDocTemplate<TestDoc, TestChild, TestView>(kDocId));
        handle = frame->GetSafeHwnd();
    }
    // Only a frame that is still alive has its documents closed and is destroyed. Tests that end
    // the frame themselves leave only the template and main-frame registrations to undo.
    void TearDown() override {
        if (IsWindow(handle)) {
            manager.CloseAllDocuments(true);
            frame->DestroyWindow();
        }
        manager.RemoveAllTemplates();
        manager.SetMainFrame(nullptr);
    }
    // Opening the template with an empty path makes a new untitled document along with its child
    // frame and view.
    TestDoc* NewDocument() {
        return dynamic_cast<TestDoc*>(manager.Templates().front()->OpenDocumentFile(std::string()));
    }
    TestView* ViewOf(CDocument* doc) { return dynamic_cast<TestView*>(doc->GetViews().front()); }

    // Installed for the fixture's whole life, so LoadFrame and the template find these resources.
    ScopedResourceModule resources{TestModule()};
    TestApp app;
    CDocManager& manager = AfxGetDocManager();
    TestMainFrame* frame = nullptr;
    HWND handle = nullptr;
};

TEST_F(FrameTest, CommandsRouteFromTheViewThroughDocumentAndFramesToTheApplication) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ViewOf(doc)->initialUpdates, 1);
    EXPECT_EQ(doc->GetTitle(), "KeloServo1");
    // A new document's title is the template's name with the number 1 added, and the command then
    // starts at the active view.
    frame->SendMessage(WM_COMMAND, kRouted);
    EXPECT_EQ(routeLog, (std::vector<std::string>{"view", "document", "child frame", "main frame", "app"}));

    // Without a document window the main frame and the application remain.
    manager.CloseAllDocuments(false);
    // The log is cleared so only the second routing shows; with no document window the route
    // begins at the main frame.
    routeLog.clear();
    frame->SendMessage(WM_COMMAND, kRouted);
    EXPECT_EQ(routeLog, (std::vector<std::string>{"main frame", "app"}));
}

TEST_F(FrameTest, TheToolBarIsAskedAgainAfterAMessageAndNeverWhileOnlyTicksAndPaintsCome) {
    // Showing the frame leads to an idle update pass, and disabledAsked rising is how the pass is
    // seen.
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(SpinUntil([&] { return frame->disabledAsked > 0; }, ScaledMs(5000)))
        << "no pass after showing";
    EXPECT_FALSE(frame->toolBar.IsButtonEnabled(kDisabled));
    // Ticks and paints over several idle periods change no command's state: nothing is asked.
    const int asked = frame->disabledAsked;
    QElapsedTimer quiet;
    quiet.start();
    // For one second, timer messages and repaints are sent, with event passes of 20 ms between
    // them. None of them may start another update pass, so the count stays the same.
    while (quiet.elapsed() < 1000) {
        frame->SendMessage(WM_TIMER, 1);
        frame->Invalidate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(frame->disabledAsked, asked);
    // A notice posted to the frame (a thread's news, a lost link) is: the bar is asked again.
    frame->PostMessage(WM_USER + 0x55);
    EXPECT_TRUE(SpinUntil([&] { return frame->disabledAsked > asked; }, ScaledMs(5000)));
}

TEST_F(FrameTest, UpdateUiDisablesAndChecksMenuItemsAndToolbarButtons) {
    // One explicit pass sets the states of menu items and toolbar buttons from the update
    // handlers. kOrphan has no command handler anywhere, so it is greyed as well.
    frame->UpdateCommandUI();
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetMenuState(kDisabled, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu->GetMenuState(kOrphan, MF_BYCOMMAND) & MF_GRAYED) << "no handler anywhere";
    EXPECT_FALSE(menu->GetMenuState(kRouted, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu->GetMenuState(kChecked, MF_BYCOMMAND) & MF_CHECKED);

    EXPECT_FALSE(frame->toolBar.IsButtonEnabled(kDisabled));
    EXPECT_FALSE(frame->toolBar.IsButtonEnabled(kOrphan));
    EXPECT_TRUE(frame->toolBar.IsButtonEnabled(kRouted));
    EXPECT_TRUE(frame->toolBar.IsButtonChecked(kChecked));
    EXPECT_EQ(frame->toolBar.GetCount(), 5);
    // The index counts the separator, which is at index 1.
    EXPECT_EQ(frame->toolBar.CommandToIndex(kOrphan), 3);

    // A disabled button does nothing; shortcuts of disabled commands do not run either.
    EXPECT_FALSE(frame->toolBar.PressButton(kDisabled));
    // Ctrl+D matches a shortcut and is taken, yet its command is disabled and does not run. Plain
    // F5 runs kChecked, and Ctrl+F5 matches nothing, so only one entry reaches the log.
    EXPECT_TRUE(frame->TranslateAccelerator('D', true, false, false));
    EXPECT_TRUE(frame->TranslateAccelerator(VK_F5, false, false, false));
    EXPECT_FALSE(frame->TranslateAccelerator(VK_F5, true, false, false)) << "modifiers must match";
    EXPECT_EQ(routeLog, (std::vector<std::string>{"checked command ran"}));
    EXPECT_EQ(AcceleratorText({'D', true, true, false, false, 0}), "Ctrl+D");
    EXPECT_EQ(AcceleratorText({VK_F5, true, false, true, false, 0}), "Shift+F5");
}

TEST_F(FrameTest, StatusBarPanesHoldTextsWidthsAndColours) {
    CStatusBar& bar = frame->statusBar;
    ASSERT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(bar.GetPaneText(0), "Servo Status:") << "the pane starts with the string of its id";
    // A width of 120 is the room for the pane's text. The pane's full rectangle is wider, as the
    // checks below show.
    bar.SetPaneInfo(0, kPane, SBPS_NORMAL, 120);
    bar.SetPaneInfo(1, 0, SBPS_NORMAL, 80);
    bar.SetPaneText(1, "Servo Offline");
    bar.SetPaneBackgroundColor(1, RGB(255, 0, 0));
    EXPECT_EQ(bar.GetPaneText(1), "Servo Offline");
    EXPECT_EQ(bar.GetPaneBackgroundColor(1), RGB(255, 0, 0));
    EXPECT_EQ(bar.GetPaneBackgroundColor(0), kPaneDefaultColour);
    // Index 5 lies past the two panes, so the text is not set.
    EXPECT_FALSE(bar.SetPaneText(5, "nothing"));

    // The bar is sized and grabbed as an image so that colours can be read inside each pane, 2
    // pixels in from its right and top edges.
    bar.GetWidget()->resize(400, 24);
    const QImage image = bar.GetWidget()->grab().toImage();
    CRect red, plain, plainText;
    ASSERT_TRUE(bar.GetItemRect(1, &red));
    ASSERT_TRUE(bar.GetItemRect(0, &plain));
    ASSERT_TRUE(bar.GetPaneTextRect(0, &plainText));
    EXPECT_EQ(plainText.Width(), 120) << "a pane's width is the room for its text";
    EXPECT_GT(plain.Width(), plainText.Width());
    EXPECT_EQ(image.pixelColor(red.right - 2, red.top + 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(plain.right - 2, plain.top + 2), ToQColor(GetSysColor(COLOR_BTNFACE)));

    // A double-click inside pane 0 sends that pane's id, kPane, to the main frame as a command.
    bar.OnPaneDoubleClick(CPoint(plain.left + 5, plain.top + 3));
    EXPECT_EQ(routeLog, (std::vector<std::string>{"pane double-click"}));
}

namespace {
// The areas a widget is asked to paint.
class PaintProbe : public QObject {
public:
    // The filter never consumes an event: it returns false, so every paint still reaches the
    // widget while its region is collected.
    explicit PaintProbe(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};
// Delivers the pending repaints: posted update requests become paint events at once.
void DeliverRepaints() {
    // Posted update requests are sent first, then processEvents handles the paint events they
    // produce.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
} // namespace

// The status refresh sets every pane several times a second: a pane whose text or colour changed
// is painted again alone, and one set to what it holds is not painted at all.
TEST_F(FrameTest, AStatusPaneIsPaintedAgainOnlyWhenWhatItShowsChanged) {
    CStatusBar& bar = frame->statusBar;
    bar.SetPaneInfo(0, kPane, SBPS_NORMAL, 120);
    bar.SetPaneInfo(1, 0, SBPS_NORMAL, 80);
    frame->GetWidget()->show();
    // The first full paint after showing is delivered before the probe is installed, so the probe
    // collects only the later repaints.
    DeliverRepaints();
    CRect first, second;
    ASSERT_TRUE(bar.GetItemRect(0, &first));
    ASSERT_TRUE(bar.GetItemRect(1, &second));
    const QRect firstBox(first.left, first.top, first.Width(), first.Height());
    const QRect secondBox(second.left, second.top, second.Width(), second.Height());
    PaintProbe probe(bar.GetWidget());

    bar.SetPaneText(1, "Servo Online");
    DeliverRepaints();
    EXPECT_TRUE(probe.painted.contains(secondBox)) << "the changed pane";
    EXPECT_FALSE(probe.painted.intersects(firstBox)) << "the other pane stands";

    // After the reset, pane 1's text, pane 0's colour and pane 0's info are each set to what they
    // already hold.
    probe.painted = QRegion();
    bar.SetPaneText(1, "Servo Online");
    bar.SetPaneBackgroundColor(0, kPaneDefaultColour);
    bar.SetPaneInfo(0, kPane, SBPS_NORMAL, 120);
    DeliverRepaints();
    EXPECT_TRUE(probe.painted.isEmpty()) << "nothing changed";

    bar.SetPaneBackgroundColor(0, RGB(0, 255, 0));
    DeliverRepaints();
    EXPECT_TRUE(probe.painted.contains(firstBox));
    EXPECT_FALSE(probe.painted.intersects(secondBox));
    // Reads the colour actually drawn 2 pixels inside pane 0's top-right corner.
    EXPECT_EQ(bar.GetWidget()->grab().toImage().pixelColor(first.right - 2, first.top + 2),
              QColor(Qt::green));
}

TEST_F(FrameTest, ClosingAskToSaveAndCancelKeepsEverything) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    // Marked as modified so that closing asks whether to save.
    doc->SetModifiedFlag();
    {
        // Scoped so that the script answering Cancel is gone before the second script answers No.
        ScriptedMessages answers;
        answers.Answer(IDCANCEL);
        // Cancel at the save question stops the close: the frame stays and the document stays
        // open.
        frame->SendMessage(WM_CLOSE);
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(answers.Shown()[0].text, "Save changes to KeloServo1?");
        EXPECT_EQ(answers.Shown()[0].type & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
        EXPECT_TRUE(IsWindow(handle));
        EXPECT_EQ(manager.GetOpenDocumentCount(), 1);
    }
    ScriptedMessages answers;
    answers.Answer(IDNO);
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(handle)) << "No drops the changes and the frame closes";
    EXPECT_EQ(manager.GetOpenDocumentCount(), 0);
}

TEST_F(FrameTest, ViewMenuShowsAndHidesTheBarsWithTheirCheckMarks) {
    // From the document window's menu as much as from the frame's own: the bars are the main frame's.
    ASSERT_NE(NewDocument(), nullptr);
    frame->ShowWindow(SW_SHOW);
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        UINT command;
        CWnd* bar;
    } cases[] = {{ID_VIEW_TOOLBAR, &frame->toolBar}, {ID_VIEW_STATUS_BAR, &frame->statusBar}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each bar starts visible with its item checked. Each command hides or shows the bar, and
        // the next update pass sets or clears the check mark. The state is compared as a whole, so
        // the item is never greyed either.
        frame->UpdateCommandUI();
        EXPECT_EQ(menu->GetMenuState(c.command, MF_BYCOMMAND), unsigned(MF_CHECKED));
        frame->SendMessage(WM_COMMAND, c.command);
        EXPECT_FALSE(c.bar->GetWidget()->isVisible());
        frame->UpdateCommandUI();
        EXPECT_EQ(menu->GetMenuState(c.command, MF_BYCOMMAND), 0u) << "enabled, not checked";
        frame->SendMessage(WM_COMMAND, c.command);
        EXPECT_TRUE(c.bar->GetWidget()->isVisible());
        frame->UpdateCommandUI();
        EXPECT_EQ(menu->GetMenuState(c.command, MF_BYCOMMAND), unsigned(MF_CHECKED));
    }
    // Hidden another way (Qt's own toolbar menu), the check mark still tells the truth.
    frame->toolBar.GetWidget()->hide();
    frame->UpdateCommandUI();
    EXPECT_EQ(menu->GetMenuState(ID_VIEW_TOOLBAR, MF_BYCOMMAND), 0u);
}

TEST_F(FrameTest, ExitClosesThroughTheCloseQuestionAndASessionEndAsksNothing) {
    // Made the application's main window, so that exit and a session end act on this frame.
    app.m_pMainWnd = frame;
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    {
        ScriptedMessages answers;
        answers.Answer(IDCANCEL);
        // ID_APP_EXIT goes through the same save question as a close, and Cancel keeps the program
        // running.
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(answers.Shown()[0].text, "Save changes to KeloServo1?");
        EXPECT_TRUE(IsWindow(handle)) << "Cancel keeps the program";
    }
    // A session end closes the documents unasked, from the application's loop, after dismissing the
    // modal window it finds open; the main window goes only once that window's loop has unwound. A
    // window the close itself opens (a failure report, say) is dismissed as well.
    ScriptedMessages answers;
    int modalResult = -1;
    bool openAfterModal = false;
    int closeModalResult = -1;
    // The close opens a dialog of its own. closeModalResult being Rejected shows that the session
    // end dismissed that dialog too.
    frame->beforeClose = [&] {
        QDialog report;
        closeModalResult = report.exec();
    };
    // Once Run's loop starts, this timer opens a modal dialog, and that dialog's own timer ends
    // the session. The dialog comes back Rejected, and the frame still exists right after its exec
    // returns: the main window goes only after the modal loop has unwound.
    QTimer::singleShot(0, [&] {
        QDialog modal;
        QTimer::singleShot(0, [&] { app.EndSession(); });
        modalResult = modal.exec();
        openAfterModal = IsWindow(handle);
    });
    // Run returns 0 once the frame has closed. No box was asked, no document is left, and
    // m_pMainWnd is cleared.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(modalResult, QDialog::Rejected);
    EXPECT_TRUE(openAfterModal);
    EXPECT_EQ(closeModalResult, QDialog::Rejected);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(answers.Shown().empty());
    EXPECT_EQ(manager.GetOpenDocumentCount(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// The main window gone before the application's loop runs (a start that fails, a test) asks for the
// program's end: Run then ends at once, and a modal window opened meanwhile still waits for its answer.
TEST_F(FrameTest, TheMainWindowGoneBeforeTheLoopEndsRunAtOnceAndLeavesModalWindowsWorking) {
    // Destroying the main window before Run clears m_pMainWnd and asks for the program's end.
    app.m_pMainWnd = frame;
    frame->DestroyWindow();
    ASSERT_FALSE(IsWindow(handle));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    QDialog modal;
    // The modal dialog accepts itself from a timer and still ends Accepted, so the pending end
    // does not cut short a modal loop opened meanwhile.
    QTimer::singleShot(0, &modal, [&modal] { modal.accept(); });
    EXPECT_EQ(modal.exec(), QDialog::Accepted) << "the modal window ended before its answer";
    bool ranOn = false;
    // ranOn tells whether Run's loop handled any event. The 2-second timer exits the loop with 1
    // should Run start it and miss the end, so a result of 0 means Run ended at once.
    QTimer::singleShot(0, [&ranOn] { ranOn = true; });
    QTimer bound; // a loop that missed the end would run for good
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(2000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(ranOn) << "Run's loop ran after the program's end was asked";
}

// A window that stays at its dismissal and says why in a box of its own (a stop the drive refused)
// does not hold the session's end: the box is dismissed as well, then the window again, and the
// program ends.
TEST_F(FrameTest, ASessionEndDismissesTheBoxADismissalOpensAndThenTheWindowAgain) {
    app.m_pMainWnd = frame;
    // A dialog whose reject is skipped while stays() returns true, standing for a window that
    // refuses to be dismissed.
    struct Staying : QDialog {
        std::function<bool()> stays;
        void reject() override {
            if (!stays || !stays())
                QDialog::reject();
        }
    };
    int dismissals = 0;
    int boxResult = -1;
    bool held = false;
    QTimer::singleShot(0, [&] {
        Staying modal;
        // It stays at the first two dismissals, the second time with its box; the third lets it go.
        modal.stays = [&] {
            // The first dismissal is refused plainly, the second opens a box and is refused, and
            // the third lets the window go. The session end therefore has to reject the box and
            // then try the window again.
            if (++dismissals == 2) {
                QDialog box;
                boxResult = box.exec();
            }
            return dismissals < 3;
        };
        QTimer::singleShot(0, [&] { app.EndSession(); });
        // Should nothing dismiss the box, the test does, and fails.
        QTimer::singleShot(ScaledMs(5000), [&] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                open && open != &modal) {
                held = true;
                open->reject();
            }
        });
        modal.exec();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(held) << "the box the dismissal opened held the end";
    EXPECT_EQ(boxResult, QDialog::Rejected);
    EXPECT_EQ(dismissals, 3);
    EXPECT_FALSE(IsWindow(handle));
}

// A termination signal taken while a modal window waits in a loop of its own (a measurement's wait
// polling the drive, which no dismissal ends) reaches the application at once, inside that wait: what
// must not wait for the windows to unwind starts there. The program ends once the wait has ended.
TEST_F(FrameTest, ASignalReachesTheApplicationInsideAModalWindowsWait) {
    app.m_pMainWnd = frame;
    // The watch turns SIGTERM into an EndSession call.
    TerminationSignalWatch watch([&](int) { app.EndSession(); });
    ASSERT_TRUE(watch.Active());
    bool waiting = false;
    bool seenInTheWait = false;
    int endings = 0;
    app.sessionEnding = [&] {
        seenInTheWait = waiting;
        ++endings;
    };
    // Inside the modal dialog a timer raises SIGTERM, then polls WaitForMessages in 10 ms steps
    // until the application has seen the session end or the scaled 5 seconds have passed. waiting
    // marks that span.
    QTimer::singleShot(0, [&] {
        QDialog modal;
        QTimer::singleShot(0, [&] {
            waiting = true;
            raise(SIGTERM);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(5000));
            while (endings == 0 && std::chrono::steady_clock::now() < until)
                WaitForMessages(std::chrono::milliseconds(10));
            waiting = false;
        });
        modal.exec();
    });
    // seenInTheWait is true only if OnSessionEnding ran while that poll was still looping, and
    // endings shows it ran exactly once.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(seenInTheWait) << "the end waited for the modal window's wait";
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(FrameTest, PrintSetupShowsThePageSetUpDialogOverTheProgramsPrinter) {
    // The previous presenter is kept so it can be restored at the end.
    PrintPresenter previous = SetPrintPresenter({});
    PrintPresenter scripted;
    std::vector<bool> setupOnly;
    // Records whether the dialog was asked in its set-up-only form, checks that it was handed the
    // application's printer, and answers OK.
    scripted.dialog = [&](CPrintDialog& dialog, QPrinter& printer) {
        setupOnly.push_back(dialog.m_bPrintSetupOnly);
        EXPECT_EQ(&printer, &AfxGetPrinter());
        return IDOK;
    };
    SetPrintPresenter(scripted);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    EXPECT_EQ(setupOnly, std::vector<bool>{true});

    // The real presenter shows Qt's print dialog in its set-up form; its choice stays with the printer.
    InstallQtPrintPresenter();
    const std::string path = (std::filesystem::temp_directory_path() / "kelo-print-setup.pdf").string();
    // The next real print dialog is answered with a PDF path. That choice stays on AfxGetPrinter,
    // yet set-up writes no file.
    auto seen = AnswerNextPrintDialog(path);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Print Setup");
    EXPECT_EQ(AfxGetPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(AfxGetPrinter().outputFileName().toStdString(), path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "set-up prints nothing";
    // Clears the output file so later printing does not go to this path.
    AfxGetPrinter().setOutputFileName(QString());
    SetPrintPresenter(previous);
}

TEST_F(FrameTest, SaveYesWritesTheArchiveAndABadFileIsRefusedOnOpen) {
    const std::string path = (std::filesystem::temp_directory_path() / "kelo-frame-test.zpf").string();
    // Removes any file left from an earlier run, so the checks see only this save.
    std::filesystem::remove(path);
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->text = "parameters";
    doc->SetPathName(path, false);
    doc->SetModifiedFlag();
    {
        ScriptedMessages answers;
        answers.Answer(IDYES);
        // Yes at the save question writes the archive, after which the document counts as
        // unmodified.
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_FALSE(doc->IsModified());
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x0A") + "parameters");
    // The save leaves no ".saving" file beside the target.
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
    EXPECT_EQ(doc->GetTitle(), "kelo-frame-test.zpf");

    // Reopening the same path activates the open document; a fresh open reads it back.
    EXPECT_EQ(manager.OpenDocumentFile(path), doc);
    manager.CloseAllDocuments(false);
    auto* reopened = dynamic_cast<TestDoc*>(manager.OpenDocumentFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text, "parameters");
    manager.CloseAllDocuments(false);

    // A count that promises more bytes than the file holds.
    {
        // A length byte of 0x20 asks for 32 bytes, but only the five letters of "short" follow, so
        // loading fails.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "\x20"
            << "short";
    }
    ScriptedMessages answers;
    // The failed open shows one box and leaves no document open.
    EXPECT_EQ(manager.OpenDocumentFile(path), nullptr);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, "Unexpected file format.");
    EXPECT_EQ(manager.GetOpenDocumentCount(), 0) << "the failed document and its frame are gone";
    std::filesystem::remove(path);
}

TEST_F(FrameTest, ViewPrintsEveryPageThroughItsHooks) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    TestView* view = ViewOf(doc);
    const std::string path = (std::filesystem::temp_directory_path() / "kelo-view-print.pdf").string();
    auto printer = MakePdfPrinter(path);
    // Direct printing skips the print dialog and returns 2, the page count set in
    // OnPreparePrinting. Pages are printed in the order 1, 2.
    EXPECT_EQ(view->PrintDocument(*printer, true), 2);
    // Releasing the printer finishes the PDF, so its first four bytes can be read back.
    printer.reset();
    EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2}));
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 4);
    EXPECT_STREQ(head, "%PDF");

    // Print preview renders the same pages on the printer the preview hands over.
    view->printedPages.clear();
    PrintPresenter previous = SetPrintPresenter({});
    PrintPresenter preview;
    int previewPages = -1;
    // The preview presenter renders onto a PDF printer of its own through the callback it is
    // given. previewPages counts the pages OnPrint was asked for.
    preview.preview = [&](QPrinter&, const std::function<void(QPrinter*)>& render) {
        auto target = MakePdfPrinter(path);
        render(target.get());
        previewPages = static_cast<int>(view->printedPages.size());
    };
    SetPrintPresenter(preview);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(previewPages, 2);

    // The print dialog is asked unless the job is direct; without a presenter it is cancelled.
    SetPrintPresenter({});
    // Printing that is not direct asks the print dialog. With an empty presenter the dialog is
    // cancelled and no page prints.
    printer = MakePdfPrinter(path);
    EXPECT_EQ(view->PrintDocument(*printer, false), 0);
    SetPrintPresenter(previous);
    std::filesystem::remove(path);
}

TEST_F(FrameTest, ToolbarLoadsItsButtonsAndImagesFromResources) {
    // Two 16x15 images on grey, which is the transparent colour of toolbar bitmaps.
    QImage strip(32, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    // The red pixel at x 20 lies in the second 16-pixel image, which covers x 16 to 31.
    strip.setPixelColor(20, 7, Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    ResourceSet set = TestModule()->Set();
    // 16x15 buttons for kRouted, a separator (0) and kChecked: three items but only two images.
    set.toolbars[kFrameId] = ToolbarTemplate{static_cast<int>(kFrameId), 16, 15, {kRouted, 0, kChecked}};
    set.images[kFrameId] =
        ImageResource{static_cast<int>(kFrameId), false, std::vector<std::uint8_t>(png.begin(), png.end())};
    // Replaces the fixture's resources while this bar is loaded.
    ScopedResourceModule module(std::make_shared<CResourceModule>(std::move(set)));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame));
    ASSERT_TRUE(bar.LoadToolBar(kFrameId));
    EXPECT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(1), 0u) << "a separator";
    EXPECT_EQ(bar.GetItemID(2), kChecked);
    // An id with no toolbar resource fails to load.
    EXPECT_FALSE(bar.LoadToolBar(999));
    // Pressing kChecked sends its command to the main frame, which logs it.
    EXPECT_TRUE(bar.PressButton(kChecked));
    EXPECT_EQ(routeLog, (std::vector<std::string>{"checked command ran"}));
    bar.DestroyWindow();
}

TEST_F(FrameTest, TheCommandLineOpensItsFileOrANewDocument) {
    CCommandLineInfo none;
    // An empty command line means a new file.
    none.ParseCommandLine({});
    EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(manager.ProcessShellCommand(none));
    EXPECT_EQ(manager.GetOpenDocumentCount(), 1);

    CCommandLineInfo file;
    // "-style" is not taken as the file name; "/missing.zpf" is, and the command becomes an open.
    file.ParseCommandLine({"-style", "/missing.zpf"});
    EXPECT_EQ(file.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(file.m_strFileName, "/missing.zpf");
    ScriptedMessages answers;
    // A file that cannot be opened fails the start with one box, and the document opened before
    // stays.
    EXPECT_FALSE(manager.ProcessShellCommand(file)) << "a file that cannot be opened fails the start";
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(manager.GetOpenDocumentCount(), 1);

    CCommandLineInfo dde;
    // "/dde" selects the DDE shell command and names no file.
    dde.ParseCommandLine({"/dde"});
    EXPECT_EQ(dde.m_nShellCommand, CCommandLineInfo::FileDDE);
    EXPECT_TRUE(dde.m_strFileName.empty());
}

TEST(RecentFileListTest, KeepsFourNewestFirstAndRoundTripsThroughTheProfile) {
    const std::string profile = (std::filesystem::temp_directory_path() / "kelo-recent-test.ini").string();
    std::filesystem::remove(profile);
    // The arguments are the first command id, the profile section, the entry-name format, four
    // entries, a 30-character display limit and the profile file.
    CRecentFileList list(ID_FILE_MRU_FILE1, "My Recent File List", "MyFile%d", 4, 30, profile);
    // Six adds, with "/a/3.zpf" twice. The fifth add pushes out "/a/1.zpf", and the repeat moves
    // "/a/3.zpf" to the front instead of adding it again, giving 3, 5, 4, 2.
    for (const char* p : {"/a/1.zpf", "/a/2.zpf", "/a/3.zpf", "/a/4.zpf", "/a/5.zpf", "/a/3.zpf"})
        list.Add(p);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], "/a/3.zpf");
    EXPECT_EQ(list[1], "/a/5.zpf");
    EXPECT_EQ(list[3], "/a/2.zpf");
    // An index past the count reads as an empty path.
    EXPECT_EQ(list[4], "");
    ASSERT_TRUE(list.WriteList());

    CRecentFileList again(ID_FILE_MRU_FILE1, "My Recent File List", "MyFile%d", 4, 30, profile);
    again.ReadList();
    EXPECT_EQ(again.Count(), 4);
    EXPECT_EQ(again[0], "/a/3.zpf");
    std::ifstream in(profile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Entries are written as "MyFile1=..." and so on, numbered from 1.
    EXPECT_NE(text.find("MyFile1=/a/3.zpf"), std::string::npos);

    // A path within the limit stays whole. A longer one keeps its first folder and its file name
    // with "..." between them, 23 characters here. Where even that does not fit, 15 characters
    // against a limit of 12, only the file name remains.
    EXPECT_EQ(CRecentFileList::AbbreviatePath("/home/user/short.zpf", 30), "/home/user/short.zpf");
    EXPECT_EQ(CRecentFileList::AbbreviatePath("/home/user/projects/servo/drive-one.zpf", 30),
              "/home/.../drive-one.zpf");
    EXPECT_EQ(CRecentFileList::AbbreviatePath("/home/a-very-long-folder-name/x.zpf", 12), "x.zpf");

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    // The placeholder item becomes one item per entry, with ids from ID_FILE_MRU_FILE1 up and
    // texts numbered "&1", "&2" and so on. Four entries, the separator and Exit make six items.
    again.UpdateMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 6);
    EXPECT_EQ(menu.GetMenuItemID(1), int(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(menu.GetMenuString(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND), "&2 /a/5.zpf");
    // Removing from the back leaves one entry, and the next update takes the extra items out
    // again: that entry, the separator and Exit make three.
    again.Remove(3);
    again.Remove(2);
    again.Remove(1);
    again.UpdateMenu(&menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 3) << "entries shown before are taken out again";
    std::filesystem::remove(profile);
}

} // namespace

namespace {

TEST(TerminationSignals, EverySignalIsHandledOnTheEventLoopASecondBoundsTheEndAndTheOldHandlersComeBack) {
    EnsureQtApplication();
    // SIGHUP's handler before the watch is saved, to check that it comes back afterwards.
    struct sigaction before {};
    sigaction(SIGHUP, nullptr, &before);
    std::vector<int> received;
    std::atomic<int> overdue{0};
    {
        // The arguments are the handler for each signal, the handler for an end that is overdue,
        // and the bound that starts with the second signal.
        TerminationSignalWatch watch([&](int signal) { received.push_back(signal); },
                                     [&](int signal) { overdue = signal; },
                                     std::chrono::milliseconds(ScaledMs(50)));
        ASSERT_TRUE(watch.Active());
        // While the first watch is active, a second one is inactive and gets no signal.
        TerminationSignalWatch second([&](int) { ADD_FAILURE() << "only one watch catches the signals"; });
        EXPECT_FALSE(second.Active());
        raise(SIGHUP);
        EXPECT_TRUE(received.empty()) << "nothing runs inside the signal handler";
        EXPECT_TRUE(SpinUntil([&] { return !received.empty(); }, ScaledMs(3000)));
        // A second signal is caught as well (the end it interrupts still says what it must), and the
        // end is bounded from then on.
        raise(SIGHUP);
        EXPECT_TRUE(SpinUntil([&] { return received.size() == 2 && overdue != 0; }, ScaledMs(3000)));
        EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGHUP}));
        EXPECT_EQ(overdue, SIGHUP);
    }
    // After the watch is gone, SIGHUP's old handler is back and SIGTERM is at its default.
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    // A program that has ended within the bound is not ended again: a watch gone before it calls
    // nothing, and goes at once.
    overdue = 0;
    {
        // With a bound of 60 seconds and two signals raised, leaving the scope at once must never
        // call the overdue handler.
        TerminationSignalWatch watch([](int) {}, [&](int signal) { overdue = signal; },
                                     std::chrono::milliseconds(ScaledMs(60000)));
        raise(SIGTERM);
        raise(SIGINT);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(overdue, 0);
}

} // namespace
