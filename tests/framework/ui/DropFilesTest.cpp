// Files dropped on a window: taken only by a window that accepts files, as a copy, from over its
// children too; handed over as WM_DROPFILES once nothing else is being handled.
#include "UiTestSupport.h"

#include "framework/ui/DropFiles.h"

#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A private message whose handler dispatches pending messages, so that a drop can arrive while a
// handler is still running.
constexpr UINT kPumpWhileHandling = WM_USER + 0x31;

// The top-level target: each WM_DROPFILES adds its paths and its point, and a callback can run
// inside a handler that pumps messages.
class CDropTarget : public CWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWnd::GetMessageMap(),
                                    {
                                        msg::DropFiles(&CDropTarget::OnDropFiles),
                                        msg::Message(kPumpWhileHandling, &CDropTarget::OnPump),
                                    });
        return &map;
    }
    // drops and points stay aligned, with one entry in each per drop.
    void OnDropFiles(HDROP drop) {
        drops.push_back(DragQueryFiles(drop));
        points.push_back(DragQueryPoint(drop));
    }
    // A handler that keeps the window alive while it works, as a transfer does between requests.
    LRESULT OnPump(WPARAM, LPARAM) {
        // The callback runs first, so a drop it starts is pending during the 20 dispatch passes.
        // drops.size() is read afterwards to show whether any drop was handed over while this
        // handler was still under way.
        if (whileHandling)
            whileHandling();
        for (int i = 0; i < 20; ++i)
            DispatchPendingMessages();
        dropsSeenWhileHandling = drops.size();
        return 0;
    }
    std::vector<std::vector<std::string>> drops;
    std::vector<CPoint> points;
    std::function<void()> whileHandling;
    size_t dropsSeenWhileHandling = 0;
};

// A top window with a child covering (100,50)-(300,250), shown so that its widget has a native
// window to send drag events to.
struct DropFilesTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(CreateTopWindow(window));
        ASSERT_TRUE(child.Create("child", "", WS_CHILD | WS_VISIBLE, CRect(100, 50, 300, 250), &window, 7));
        window.ShowWindow(SW_SHOW);
        ASSERT_NE(window.GetWidget()->windowHandle(), nullptr);
    }
    // Drags the data over the child's middle and drops it there, as the window system delivers it;
    // returns the action the drop was taken with (Qt::IgnoreAction: refused).
    Qt::DropAction Drop(QMimeData& data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
        QWindow* top = window.GetWidget()->windowHandle();
        // (200,150) is the middle of the child, 100 + 200/2 across and 50 + 200/2 down, so the
        // drop falls over the child rather than the target's own area.
        const QPoint at(200, 150);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        // Enter and drop go to the top window's QWindow, enter first, as the window system
        // delivers them.
        QCoreApplication::sendEvent(top, &enter);
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top, &drop);
        // A drop that was not accepted reads as IgnoreAction; otherwise the action it was taken
        // with is returned.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // Sets the data's URL list in the given order, local file URLs and others alike.
    static void SetFiles(QMimeData& data, const std::vector<std::string>& urls) {
        QList<QUrl> list;
        for (const std::string& url : urls)
            list.push_back(QUrl(QString::fromStdString(url)));
        data.setUrls(list);
    }
    CDropTarget window;
    CWnd child;
};

TEST_F(DropFilesTest, AWindowThatAcceptsFilesGetsTheLocalOnesInTheirOrder) {
    QMimeData data;
    // The https entry is no local file, so only the two file URLs come through, in their order,
    // with %20 turned into a space.
    SetFiles(data, {"file:///tmp/b.zpf", "https://example.invalid/x.zpf", "file:///tmp/a%20b.zpf"});
    EXPECT_EQ(Drop(data), Qt::IgnoreAction) << "the window does not accept files yet";
    window.DragAcceptFiles();
    EXPECT_TRUE(window.GetExStyle() & WS_EX_ACCEPTFILES);
    EXPECT_EQ(Drop(data), Qt::CopyAction) << "a copy, whatever else the source offers";
    // Still empty right after Drop returns: the handover is queued for later.
    EXPECT_TRUE(window.drops.empty()) << "handed over after the drop event, not inside it";
    ASSERT_TRUE(SpinUntil([&] { return !window.drops.empty(); }));
    EXPECT_EQ(window.drops[0], (std::vector<std::string>{"/tmp/b.zpf", "/tmp/a b.zpf"}));
    EXPECT_EQ(window.points[0], CPoint(200, 150)) << "where it fell, over the child";

    window.DragAcceptFiles(FALSE);
    EXPECT_EQ(Drop(data), Qt::IgnoreAction);
}

TEST_F(DropFilesTest, WhatCanOnlyBeMovedOrHoldsNoLocalFileIsNotTaken) {
    window.DragAcceptFiles();
    QMimeData moveOnly;
    SetFiles(moveOnly, {"file:///tmp/a.zpf"});
    EXPECT_EQ(Drop(moveOnly, Qt::MoveAction), Qt::IgnoreAction)
        << "a source told of a move may delete the file";
    QMimeData text;
    text.setText("/tmp/a.zpf");
    EXPECT_EQ(Drop(text), Qt::IgnoreAction);
    QMimeData remote;
    SetFiles(remote, {"https://example.invalid/a.zpf"});
    EXPECT_EQ(Drop(remote), Qt::IgnoreAction);
    // One event pass gives any queued handover its chance before checking that none of the three
    // refused drops arrived.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.drops.empty());
}

TEST_F(DropFilesTest, ADropDuringAHandlerThatPumpsOrABoxArrivesWhenItHasEnded) {
    window.DragAcceptFiles();
    QMimeData data;
    SetFiles(data, {"file:///tmp/a.zpf"});
    // The drop is made inside OnPump's callback, so it is taken while that handler is under way.
    window.whileHandling = [&] { EXPECT_EQ(Drop(data), Qt::CopyAction); };
    window.SendMessage(kPumpWhileHandling);
    EXPECT_EQ(window.dropsSeenWhileHandling, 0u) << "the handler under way still works with what is there";
    // The drop is delivered only once SendMessage has returned and events are spun again.
    ASSERT_TRUE(SpinUntil([&] { return !window.drops.empty(); }));
    EXPECT_EQ(window.drops.size(), 1u);

    // A box's own loop inside the program's, with no handler below it.
    QEventLoop program;
    size_t seenInBox = 0;
    // The box's loop runs a drop at once and quits after 200 ms. seenInBox is read right after
    // that loop ends and before the program's loop goes on.
    QTimer::singleShot(0, &program, [&] {
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] { EXPECT_EQ(Drop(data), Qt::CopyAction); });
        QTimer::singleShot(200, &box, &QEventLoop::quit);
        box.exec();
        seenInBox = window.drops.size();
        program.quit();
    });
    program.exec();
    EXPECT_EQ(seenInBox, 1u) << "nothing handed over while the box was up";
    // The second drop arrives only after both loops have returned and the test spins events
    // itself.
    ASSERT_TRUE(SpinUntil([&] { return window.drops.size() == 2; }));
}

} // namespace
