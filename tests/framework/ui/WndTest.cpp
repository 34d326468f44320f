// Message maps, dispatch order, reflection, command routing, timers and posted messages.
#include "UiTestSupport.h"

#include "framework/core/MessageSeam.h"
#include "framework/ui/DC.h"
#include "framework/ui/Edit.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/SystemInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The handler for this message answers with w + l, so SendMessage(kPrivate, 40, 2) gives 42 and
// (5, 6) from another thread gives 11; a posted one logs "private w,l" with its two numbers.
constexpr UINT kPrivate = WM_USER + 0x424;
// CProbeWnd and CDerivedWnd both map this id, so the dispatch test can see which table wins;
// CTarget maps it too, with kApply + 1 for a handler that declines and kApply + 2 left unmapped.
constexpr UINT kApply = 1001;
// The range is inclusive at both ends: the test sends 3000 and 3999 and expects OnBit, and sends
// 4000 and expects nothing.
constexpr UINT kBitFirst = 3000;
constexpr UINT kBitLast = 3999;

// Each handler appends one string to `log`, so a test can check which handler ran, with what
// arguments and in what order; the two thread ids record where the timer and private-message
// handlers last ran.
class CProbeWnd : public CWnd {
public:
    const MessageMap* GetMessageMap() const override {
        // Built once, on the first call, and chained to CWnd's map. The EN_CHANGE entry for 2001
        // matches the id CSelfEdit is created with, and the NM_DBLCLK entry matches the 2002 that
        // edit is given later, so the reflection test can see whether the parent is reached.
        static const MessageMap map(CWnd::GetMessageMap(),
                                    {
                                        msg::Command(kApply, &CProbeWnd::OnApply),
                                        msg::CommandRange(kBitFirst, kBitLast, &CProbeWnd::OnBit),
                                        msg::Control(EN_CHANGE, 2001, &CProbeWnd::OnEditChange),
                                        msg::Notify(NM_DBLCLK, 2002, &CProbeWnd::OnListDblClk),
                                        msg::Timer(&CProbeWnd::OnTimer),
                                        msg::Message(kPrivate, &CProbeWnd::OnPrivate),
                                    });
        return &map;
    }
    void OnApply() { log.push_back("apply"); }
    void OnBit(UINT id) { log.push_back("bit " + std::to_string(id)); }
    void OnEditChange() { log.push_back("parent EN_CHANGE"); }
    // The 7 written here comes back as the return of the control's NotifyParent, which is how the
    // test sees that the parent answered.
    void OnListDblClk(NMHDR* header, LRESULT* result) {
        log.push_back("parent NM_DBLCLK " + std::to_string(header->idFrom));
        *result = 7;
    }
    void OnTimer(UINT_PTR id) {
        log.push_back("timer " + std::to_string(id));
        // Compared with the test's own thread, which runs the event loop, to show that a real
        // timer fires on the user interface thread.
        timerThread = std::this_thread::get_id();
    }
    LRESULT OnPrivate(WPARAM w, LPARAM l) {
        log.push_back("private " + std::to_string(w) + "," + std::to_string(l));
        privateThread = std::this_thread::get_id();
        // For example, w = 5 and l = 6 give 11.
        return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    }
    std::vector<std::string> log;
    std::thread::id timerThread;
    std::thread::id privateThread;
};

// A derived window replaces one entry and inherits the rest.
class CDerivedWnd : public CProbeWnd {
public:
    // Chained to CProbeWnd's map, so only kApply is replaced: BN_CLICKED on kApply logs "derived
    // apply", while 3000..3999 still reach the base's OnBit.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CProbeWnd::GetMessageMap(),
                                    {msg::Command(kApply, &CDerivedWnd::OnApplyHere)});
        return &map;
    }
    void OnApplyHere() { log.push_back("derived apply"); }
};

// A control that handles its own EN_CHANGE (so the parent never sees it) and lets NM_DBLCLK through.
class CSelfEdit : public CEdit {
public:
    // The EN_CHANGE reflection keeps that notification in the control, so the parent's entry for
    // 2001 never runs. The NM_DBLCLK reflection is the kind whose handler returns a BOOL that
    // decides whether the parent hears it too.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CEdit::GetMessageMap(),
                                    {
                                        msg::ControlReflect(EN_CHANGE, &CSelfEdit::OnChange),
                                        msg::NotifyReflectEx(NM_DBLCLK, &CSelfEdit::OnDblClk),
                                    });
        return &map;
    }
    void OnChange() { ++changes; }
    // Returning FALSE counts the double click here and still passes it to the parent, whose answer
    // of 7 is what NotifyParent returns.
    BOOL OnDblClk(NMHDR*, LRESULT*) {
        ++dblclicks;
        return FALSE;
    }
    int changes = 0;
    int dblclicks = 0;
};

// Every TEST_F gets a new CDerivedWnd as a top-level window; SetUp asserts that it was created, so
// no test body runs without a window.
class WndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTopWindow(window)); }
    CDerivedWnd window;
};

// A case with a null `expected` must reach no handler, and SendMessage then returns 0; a handled
// command returns 1.
TEST_F(WndTest, CommandsFindTheirEntryInTheClassOrItsBase) {
    struct Case {
        UINT id;
        UINT code;
        const char* expected;
    } cases[] = {
        {kApply, BN_CLICKED, "derived apply"}, // the derived table wins
        {3000, BN_CLICKED, "bit 3000"},        // range bounds, from the base table
        {3999, BN_CLICKED, "bit 3999"},        {4000, BN_CLICKED, nullptr}, // outside the range
        {kApply, EN_CHANGE, nullptr}, // a notification code is not a command
    };
    for (const Case& c : cases) {
        window.log.clear();
        // MAKEWPARAM puts the id in the low word and the notification code in the high word; an
        // EN_CHANGE code on kApply must not count as a command.
        const LRESULT handled = window.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
        if (c.expected) {
            ASSERT_EQ(window.log.size(), 1u) << c.id;
            EXPECT_EQ(window.log[0], c.expected);
            EXPECT_EQ(handled, 1);
        } else {
            EXPECT_TRUE(window.log.empty()) << c.id;
            EXPECT_EQ(handled, 0);
        }
    }
    // A message entry hands over the handler's own result: 40 + 2 = 42.
    EXPECT_EQ(window.SendMessage(kPrivate, 40, 2), 42);
    EXPECT_EQ(window.log.back(), "private 40,2");
}

TEST_F(WndTest, ReflectedNotificationsStayWithTheControlUnlessItLetsThemGo) {
    CSelfEdit edit;
    // Id 2001 is the one the parent's EN_CHANGE entry waits for, so an empty parent log shows the
    // reflection kept it.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &window, 2001));
    // Setting the text raises exactly one EN_CHANGE.
    edit.SetWindowText("12");
    EXPECT_EQ(edit.changes, 1);
    EXPECT_TRUE(window.log.empty());

    // The _EX reflection handler returns FALSE: the parent gets the notification too, and its answer.
    NMHDR header;
    // Only the code is filled in here; the parent's log shows idFrom as 2002, so NotifyParent
    // supplies the sender's id.
    header.code = NM_DBLCLK;
    // Changing the id to 2002 makes the parent's NM_DBLCLK entry match.
    edit.SetDlgCtrlID(2002);
    EXPECT_EQ(edit.NotifyParent(&header), 7);
    EXPECT_EQ(edit.dblclicks, 1);
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0], "parent NM_DBLCLK 2002");
}

// A frame-like window that offers commands to another target first, as frames route to their view.
class CRoutingWnd : public CWnd {
public:
    // The other target is asked first and, once it takes the command, the window's own map is
    // never searched.
    bool OnCmdMsg(UINT id, UINT message, UINT code, void* extra, LRESULT* result, bool queryOnly) override {
        if (first && first->OnCmdMsg(id, message, code, extra, result, queryOnly))
            return true;
        return CWnd::OnCmdMsg(id, message, code, extra, result, queryOnly);
    }
    // Not owned; when null, routing falls straight through to CWnd.
    CCmdTarget* first = nullptr;
};

class CTarget : public CCmdTarget {
public:
    const MessageMap* GetMessageMap() const override {
        // The update-UI entry shares kApply with the command entry; a lookup finds each one only
        // by its own kind.
        static const MessageMap map(CCmdTarget::GetMessageMap(),
                                    {
                                        msg::Command(kApply, &CTarget::OnApply),
                                        msg::CommandEx(kApply + 1, &CTarget::OnMaybe),
                                        msg::UpdateCommandUI(kApply, &CTarget::OnUpdate),
                                    });
        return &map;
    }
    void OnApply() { ++applied; }
    BOOL OnMaybe(UINT) {
        ++asked;
        return FALSE; // declines: routing goes on
    }
    void OnUpdate(CCmdUI* ui) { updated = ui; }
    int applied = 0;
    int asked = 0;
    CCmdUI* updated = nullptr;
};

// The frame maps nothing itself, so every result here comes from the target it routes to.
TEST(CommandRouting, FramesOfferCommandsToTheirTargetsThroughOnCmdMsg) {
    CRoutingWnd frame;
    ASSERT_TRUE(CreateTopWindow(frame));
    CTarget target;
    frame.first = &target;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(kApply, 0), 0);
    EXPECT_EQ(target.applied, 1);
    // A handler that declines leaves the command unhandled.
    EXPECT_EQ(frame.SendMessage(WM_COMMAND, MAKEWPARAM(kApply + 1, 0), 0), 0);
    // The declining handler did run, though the command counts as unhandled.
    EXPECT_EQ(target.asked, 1);
    // Queries only ask; update-UI entries are found by their own kind.
    EXPECT_TRUE(frame.OnCmdMsg(kApply, WM_COMMAND, CN_COMMAND, nullptr, nullptr, true));
    // kApply + 2 has no entry in the target or the frame, so even a query finds nothing.
    EXPECT_FALSE(frame.OnCmdMsg(kApply + 2, WM_COMMAND, CN_COMMAND, nullptr, nullptr, true));
    // The query for kApply found its handler but did not run it: the count is still the one from
    // the real send.
    EXPECT_EQ(target.applied, 1);
    // This pointer is used only as a marker: OnUpdate just stores what it is given, and the test
    // checks that the same value arrives.
    auto* fakeUi = reinterpret_cast<CCmdUI*>(&target);
    EXPECT_TRUE(frame.OnCmdMsg(kApply, WM_COMMAND, CN_UPDATE_COMMAND_UI, fakeUi, nullptr, false));
    EXPECT_EQ(target.updated, fakeUi);
}

// SetTimer returns the id it was given. A second call with the same id changes the interval of the
// one timer and does not add another. FireTimerForTest runs the handler without waiting for the
// interval.
TEST_F(WndTest, TimersFireExplicitlyAndAreReplacedByTheirId) {
    EXPECT_EQ(window.SetTimer(5, 1000), 5u);
    EXPECT_EQ(window.TimerInterval(5), 1000);
    EXPECT_EQ(window.SetTimer(5, 250), 5u); // same id: one timer, new interval
    EXPECT_EQ(window.TimerInterval(5), 250);
    EXPECT_TRUE(FireTimerForTest(&window, 5));
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0], "timer 5");
    EXPECT_TRUE(window.KillTimer(5));
    EXPECT_FALSE(window.KillTimer(5));
    EXPECT_FALSE(FireTimerForTest(&window, 5)); // a killed timer cannot fire
    EXPECT_EQ(window.log.size(), 1u);
}

// A 5 ms timer that is waited on until two ticks are logged, so it keeps repeating after the
// first.
TEST_F(WndTest, ARealTimerTicksOnTheUserInterfaceThread) {
    window.SetTimer(9, 5);
    ASSERT_TRUE(SpinUntil([&] { return window.log.size() >= 2; }));
    EXPECT_EQ(window.log[0], "timer 9");
    EXPECT_EQ(window.timerThread, std::this_thread::get_id());
    window.KillTimer(9);
}

// The worker posts 1, 2 and 3 and is joined before this thread dispatches anything.
TEST_F(WndTest, MessagesPostedFromAnotherThreadArriveInOrderOnTheUserInterfaceThread) {
    const HWND handle = window.GetSafeHwnd();
    std::thread worker([handle] {
        for (int i = 1; i <= 3; ++i)
            ::PostMessage(handle, kPrivate, static_cast<WPARAM>(i), 0);
    });
    worker.join();
    EXPECT_TRUE(window.log.empty()); // queued, not handled on the sending thread
    // The messages are handled in the order they were posted, and on the test's thread rather than
    // the worker's.
    ASSERT_TRUE(SpinUntil([&] { return window.log.size() == 3; }));
    EXPECT_EQ(window.log, (std::vector<std::string>{"private 1,0", "private 2,0", "private 3,0"}));
    EXPECT_EQ(window.privateThread, std::this_thread::get_id());
}

// The worker waits inside SendMessage while the handler runs on this thread; the spin comes before
// the join because the send needs this thread to run the handler.
TEST_F(WndTest, SendMessageFromAnotherThreadRunsOnTheUserInterfaceThreadAndReturnsTheAnswer) {
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = window.SendMessage(kPrivate, 5, 6);
        done = true;
    });
    const bool finished = SpinUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    // 5 + 6 = 11, returned to the worker.
    EXPECT_EQ(answer.load(), 11);
    EXPECT_EQ(window.privateThread, std::this_thread::get_id());
}

// What a transfer loop calls between two requests: posted messages and sends from other threads go
// through at once, a full event-loop pass (timers here) at most every 10 ms.
TEST_F(WndTest, BetweenTransfersMessagesGoAtOnceAndTheRestAtItsPace) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    // Counts the log entries equal to one string, so timer ticks and messages can be counted
    // apart.
    const auto count = [&](const std::string& entry) {
        return std::count(window.log.begin(), window.log.end(), entry);
    };
    // Sleeps 11 ms, longer than the 10 ms pace, so the next call makes a full pass; that pass
    // starts the pace again, and the log is cleared so only later entries count.
    const auto startPace = [&] {
        std::this_thread::sleep_for(11ms);
        // The pace counts from when the full pass began; a clock read after it would let a slow
        // pass on a busy machine look like a premature one.
        const Clock::time_point passBegan = Clock::now();
        DispatchMessagesBetweenTransfers(); // a full pass
        window.log.clear();
        return passBegan;
    };
    // A 1 ms timer is due at almost any moment, so whether it fires shows whether a full pass ran.
    window.SetTimer(9, 1);

    Clock::time_point start = startPace();
    std::atomic<LRESULT> answer{0};
    // A send from another thread must get through between transfers; the loop is bounded at 2 s.
    std::thread worker([&] { answer = window.SendMessage(kPrivate, 3, 4); });
    // 0 serves as the "no answer yet" mark, since the answer expected is 3 + 4 = 7.
    while (answer.load() == 0 && Clock::now() - start < 2s)
        DispatchMessagesBetweenTransfers();
    worker.join();
    EXPECT_EQ(answer.load(), 7);

    start = startPace();
    ::PostMessage(window.GetSafeHwnd(), kPrivate, 1, 2);
    // 2 ms makes the timer due while leaving the call well within the 10 ms pace.
    std::this_thread::sleep_for(2ms); // the timer is due again
    DispatchMessagesBetweenTransfers();
    // On a slow machine this call can end past the pace, and then a timer entry would be allowed;
    // only a run that finished within 9 ms checks that no full pass ran.
    const bool withinPace = Clock::now() - start < 9ms;
    EXPECT_EQ(count("private 1,2"), 1);
    if (withinPace) {
        EXPECT_EQ(count("timer 9"), 0) << "a full pass ran before its pace allowed";
    }

    // Later calls, once the pace allows a full pass, must let the timer through; bounded at 2 s.
    while (count("timer 9") == 0 && Clock::now() - start < 2s) {
        std::this_thread::sleep_for(1ms);
        DispatchMessagesBetweenTransfers();
    }
    EXPECT_GE(count("timer 9"), 1);
    window.KillTimer(9);
}

// A message already queued for a window that is then destroyed and deleted is dropped; posting to
// the old handle afterwards fails at once.
TEST(PostedMessages, AMessageForAWindowThatWentIsDropped) {
    auto* window = new CProbeWnd;
    ASSERT_TRUE(CreateTopWindow(*window));
    const HWND handle = window->GetSafeHwnd();
    EXPECT_TRUE(::PostMessage(handle, kPrivate, 1, 1));
    window->DestroyWindow();
    delete window;
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_FALSE(::PostMessage(handle, kPrivate, 1, 1));
    // It only has to run without effect, since the CProbeWnd it was meant for is gone.
    DispatchPendingMessages(); // the queued one finds no window and does nothing
}

// Expected order: the parent's OnDestroy, the child's, then PostNcDestroy for the child before the
// parent; both objects are left with no handle.
TEST(Destruction, DestroyWindowSendsWmDestroyParentFirstAndDetachesChildren) {
    struct CLogged : CWnd {
        const MessageMap* GetMessageMap() const override {
            static const MessageMap map(CWnd::GetMessageMap(), {msg::Destroy(&CLogged::OnDestroy)});
            return &map;
        }
        void OnDestroy() { order->push_back(name); }
        void PostNcDestroy() override { order->push_back(name + " gone"); }
        std::vector<std::string>* order = nullptr;
        std::string name;
    };
    std::vector<std::string> order;
    CLogged parent, child;
    // Both write into one vector, so the order between parent and child can be seen.
    parent.order = child.order = &order;
    parent.name = "parent";
    child.name = "child";
    ASSERT_TRUE(CreateTopWindow(parent));
    ASSERT_TRUE(child.Create("child", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 7));
    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child", "child gone", "parent gone"}));
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(parent.GetSafeHwnd(), nullptr);
}

// An edit that takes only hexadecimal digits, cleans pasted text and keeps text set by code upper-case.
class CHexEdit : public CEdit {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CEdit::GetMessageMap(),
                                    {
                                        msg::Key(WM_CHAR, &CHexEdit::OnChar),
                                        msg::Simple(WM_PASTE, &CHexEdit::OnPaste),
                                        msg::Message(WM_SETTEXT, &CHexEdit::OnSetText),
                                    });
        return &map;
    }
    // 8 is backspace. Any other character that is not a hexadecimal digit returns without calling
    // the default, so it is never typed.
    void OnChar(UINT ch, UINT repeat, UINT flags) {
        if (std::isxdigit(static_cast<int>(ch)) || ch == 8) {
            CEdit::OnChar(ch, repeat, flags);
            seenAfterDefault.push_back(GetWindowText()); // the default has typed it already
        }
    }
    void OnPaste() {
        Default(); // the paste happens here, so what it left can be checked at once
        std::string clean;
        for (char c : GetWindowText())
            if (std::isxdigit(static_cast<unsigned char>(c)))
                clean += c;
        // SetWindowText goes through WM_SETTEXT, so OnSetText upper-cases the cleaned text: "12a"
        // with "x7-F" pasted after it becomes "12ax7-F", then "12a7F", then "12A7F".
        SetWindowText(clean);
        ++pastes;
    }
    LRESULT OnSetText(WPARAM, LPARAM text) {
        // The string is read up to its terminating zero, and the upper-case copy outlives the
        // DefWindowProc call that uses it.
        std::string upper = reinterpret_cast<const char*>(text);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The copy goes on with wParam 0 in place of the caller's text.
        return DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(upper.c_str()));
    }
    int pastes = 0;
    std::vector<std::string> seenAfterDefault;
};

// Sends key presses only, no releases. A letter's key is Qt::Key_A plus its offset from 'A' (so
// 'g' gives Qt::Key_G); any other character uses its Unicode value, which for digits is the same
// as Qt's key code.
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress,
                        c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(),
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

TEST_F(WndTest, KeyHandlersFilterTypedCharactersPasteAndTextSetByCode) {
    CHexEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &window, 2003));
    // 'g' and 'z' are refused, leaving "12a"; the text after each accepted character shows the
    // default typed it before the handler returned.
    Type(edit.GetWidget(), "1g2az");
    EXPECT_EQ(edit.GetWindowText(), "12a");
    EXPECT_EQ(edit.seenAfterDefault, (std::vector<std::string>{"1", "12", "12a"}));

    QApplication::clipboard()->setText("x7-F");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
    QApplication::sendEvent(edit.GetWidget(), &paste);
    EXPECT_EQ(edit.pastes, 1);
    EXPECT_EQ(edit.GetWindowText(), "12A7F"); // cleaned, and upper-case through WM_SETTEXT

    // Characters sent by code take the same path: the handler refuses 'x', the default types 'b'.
    edit.SendMessage(WM_CHAR, 'x');
    // 'x' is refused; 'b' stays lower-case, because typing does not go through WM_SETTEXT.
    edit.SendMessage(WM_CHAR, 'b');
    EXPECT_EQ(edit.GetWindowText(), "12A7Fb");
    // Backspace is the character's work, not the key's.
    edit.SendMessage(WM_KEYDOWN, VK_BACK);
    // WM_KEYDOWN with VK_BACK leaves the text unchanged: only WM_CHAR 8 deletes.
    EXPECT_EQ(edit.GetWindowText(), "12A7Fb");
    edit.SendMessage(WM_CHAR, 8);
    EXPECT_EQ(edit.GetWindowText(), "12A7F");
}

// A simulated key reaches only the focused widget, so the window must be active and the edit
// focused first; 'C' arrives as lower-case "c".
TEST_F(WndTest, ASimulatedKeyPressIsTypedIntoTheFocusedEdit) {
    CHexEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &window, 2005));
    window.ShowWindow(SW_SHOW);
    window.GetWidget()->activateWindow();
    ASSERT_TRUE(SpinUntil([&] { return window.GetWidget()->isActiveWindow(); }));
    edit.SetFocus();
    SimulateKeyPress('7');
    SimulateKeyPress('G'); // refused by the edit's own WM_CHAR handler
    SimulateKeyPress('C');
    // Waits for two characters, since 'G' is refused and adds nothing.
    ASSERT_TRUE(SpinUntil([&] { return edit.GetWindowText().size() == 2; }));
    EXPECT_EQ(edit.GetWindowText(), "7c");
}

// Before the default runs, nothing is selected (LB_ERR); right after, the clicked second item is
// selected (1).
TEST_F(WndTest, AMouseHandlerSeesTheDefaultsEffectRightAfterCallingIt) {
    class CClickList : public CListBox {
    public:
        const MessageMap* GetMessageMap() const override {
            static const MessageMap map(CListBox::GetMessageMap(),
                                        {msg::Mouse(WM_LBUTTONDOWN, &CClickList::OnLButtonDown)});
            return &map;
        }
        void OnLButtonDown(UINT flags, CPoint point) {
            before = GetCurSel();
            CListBox::OnLButtonDown(flags, point);
            after = GetCurSel();
        }
        // -2 is neither a selection nor LB_ERR, so it shows whether the handler ran at all.
        int before = -2;
        int after = -2;
    } list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &window, 2004));
    list.AddString("zero");
    list.AddString("one");
    window.ShowWindow(SW_SHOW);
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    const QRect second = widget->visualItemRect(widget->item(1));
    // The point is in the viewport's coordinates, where visualItemRect places the item; its global
    // position is mapped from the viewport.
    const QPoint at = second.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    EXPECT_EQ(list.before, LB_ERR);
    EXPECT_EQ(list.after, 1);
}

// As on the platform, a window that handles mouse moves hears the pointer pass over it with no
// button held, whether it was created with its handler or took over a control later; a window
// without a handler is left as it was.
TEST_F(WndTest, AWindowThatHandlesMovesHearsThemWithoutAButton) {
    struct CMoveWnd : CWnd {
        const MessageMap* GetMessageMap() const override {
            static const MessageMap map(CWnd::GetMessageMap(),
                                        {msg::Mouse(WM_MOUSEMOVE, &CMoveWnd::OnMouseMove)});
            return &map;
        }
        void OnMouseMove(UINT flags, CPoint point) { moves.push_back({flags, point}); }
        std::vector<std::pair<UINT, CPoint>> moves;
    };
    CMoveWnd created;
    ASSERT_TRUE(created.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &window, 2006));
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &window, 2007));
    const HWND plainHandle = plain.GetSafeHwnd();
    // Detaching plain's object frees the handle, so a CMoveWnd can take it over as a window
    // created without that handler.
    plain.UnsubclassWindow();
    CMoveWnd subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(plainHandle));
    CWnd silent;
    ASSERT_TRUE(silent.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 100), &window, 2008));
    window.ShowWindow(SW_SHOW);
    // Sends a button-less move straight to the widget, not through the screen.
    const auto hover = [](CWnd& target, QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, target.GetWidget()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target.GetWidget(), &move);
    };
    for (CMoveWnd* target : {&created, &subclassed}) {
        hover(*target, QPointF(30, 40));
        ASSERT_EQ(target->moves.size(), 1u);
        // Flags 0: no button held and no modifier key.
        EXPECT_EQ(target->moves[0].first, 0u) << "no button, no key";
        EXPECT_EQ(target->moves[0].second, CPoint(30, 40));
    }
    hover(silent, QPointF(30, 40));
    // The window without a move handler gets no mouse tracking turned on.
    EXPECT_FALSE(silent.GetWidget()->hasMouseTracking());
}

// Escape is sent to the edit, which does not override PreTranslateMessage; the outer window sees
// it once, as a message for a child, and swallows it.
TEST_F(WndTest, PreTranslateMessageSeesKeysOnTheTargetAndThenItsParents) {
    struct CSwallowEsc : CWnd {
        BOOL PreTranslateMessage(MSG* m) override {
            seen.push_back(m->hwnd == this ? "self" : "child");
            return m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
        }
        std::vector<std::string> seen;
    };
    CSwallowEsc outer;
    ASSERT_TRUE(CreateTopWindow(outer));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &outer, 5));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit.GetWidget(), &esc);
    EXPECT_EQ(outer.seen, (std::vector<std::string>{"child"}));
    // The swallowed key counts as accepted.
    EXPECT_TRUE(esc.isAccepted());
}

} // namespace

namespace {

// Two begins and one end leave a count of 1 with the wait cursor shown; an extra end leaves the
// count at 0, not -1.
TEST(Application, WaitCursorCountsAndMessageBoxIcons) {
    EnsureQtApplication();
    CWinApp app("Probe");
    app.DoWaitCursor(1);
    app.DoWaitCursor(1);
    app.DoWaitCursor(-1);
    EXPECT_EQ(app.WaitCursorCount(), 1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.DoWaitCursor(-1);
    app.DoWaitCursor(-1); // one end too many changes nothing
    EXPECT_EQ(app.WaitCursorCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The first box has no answer queued; IDNO is queued for the one after. A plain MB_OK box gets
    // an exclamation icon, MB_YESNO a question icon, and an icon given by the caller is kept.
    ScriptedMessages messages;
    AfxMessageBox("Out of range!");
    messages.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDNO);
    AfxMessageBox("Stop", MB_OK | MB_ICONSTOP);
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(messages.Shown()[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(messages.Shown()[2].type, MB_OK | MB_ICONSTOP);
}

// Run must return once the main window destroys itself, hand back ExitInstance's 3 and leave no
// main window behind.
TEST(Application, RunEndsWhenTheMainWindowIsDestroyed) {
    EnsureQtApplication();
    struct CShortApp : CWinApp {
        int ExitInstance() override { return 3; }
    } app;
    class CMain : public CWnd {
    public:
        const MessageMap* GetMessageMap() const override {
            static const MessageMap map(CWnd::GetMessageMap(), {msg::Timer(&CMain::OnTimer)});
            return &map;
        }
        void OnTimer(UINT_PTR) { DestroyWindow(); }
    } main;
    ASSERT_TRUE(CreateTopWindow(main));
    app.m_pMainWnd = &main;
    // The 1 ms timer fires inside Run, and its handler destroys the window.
    main.SetTimer(1, 1);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

} // namespace

namespace {

TEST(Sizing, ASizingHandlerKeepsItsMinimumAndSizeFollows) {
    class CSized : public CWnd {
    public:
        const MessageMap* GetMessageMap() const override {
            static const MessageMap map(CWnd::GetMessageMap(), {
                                                                   msg::Sizing(&CSized::OnSizing),
                                                                   msg::Size(&CSized::OnSize),
                                                               });
            return &map;
        }
        // Widens the rectangle to 300 from its left edge; the height is left alone.
        void OnSizing(UINT edge, CRect* rect) {
            edges.push_back(edge);
            if (rect->Width() < 300)
                rect->right = rect->left + 300;
        }
        void OnSize(UINT kind, int cx, int cy) {
            EXPECT_EQ(kind, SIZE_RESTORED);
            sizes.push_back(CSize(cx, cy));
        }
        std::vector<UINT> edges;
        std::vector<CSize> sizes;
    } window;
    ASSERT_TRUE(CreateTopWindow(window));
    window.ShowWindow(SW_SHOW);
    DispatchPendingMessages();
    // 200 is narrower than the handler's 300, so the frame must end up 300 wide while the height
    // stays 250.
    window.GetWidget()->resize(200, 250); // narrower than the handler allows
    DispatchPendingMessages();
    ASSERT_FALSE(window.edges.empty());
    // The handler works on the window rectangle, frame included; the client area is what is left.
    CRect frame, client;
    window.GetWindowRect(&frame);
    window.GetClientRect(&client);
    EXPECT_EQ(frame.Width(), 300);
    EXPECT_EQ(client.Height(), 250);
    ASSERT_FALSE(window.sizes.empty());
    // The last WM_SIZE reports the client size after the handler's change.
    EXPECT_EQ(window.sizes.back(), CSize(client.Width(), 250));
}

} // namespace

namespace {

// Widths follow the characters, an empty string measures 0, and a 24-point font (240 tenths) gives
// a wider and taller extent than the default font.
TEST(DesktopFacts, TextExtentFollowsTheWindowsFontAndTheWorkAreaLiesOnTheScreen) {
    CWnd window;
    ASSERT_TRUE(CreateTopWindow(window));
    const CSize narrow = window.GetTextExtent("iii");
    const CSize wide = window.GetTextExtent("WWW");
    EXPECT_GT(narrow.cx, 0);
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_EQ(window.GetTextExtent("").cx, 0);
    CFont big;
    ASSERT_TRUE(big.CreatePointFont(240, "Arial"));
    window.SetFont(&big);
    EXPECT_GT(window.GetTextExtent("WWW").cx, wide.cx);
    EXPECT_GT(window.GetTextExtent("WWW").cy, wide.cy);

    CRect area;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    CClientDC dc(&window);
    EXPECT_GT(area.Width(), 0);
    // The work area must lie within the screen's resolution.
    EXPECT_LE(area.right, dc.GetDeviceCaps(HORZRES));
    EXPECT_LE(area.bottom, dc.GetDeviceCaps(VERTRES));
    // Any other action code is refused, and so is SPI_GETWORKAREA with no rectangle to fill.
    EXPECT_FALSE(SystemParametersInfo(0x0001, 0, &area, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}

} // namespace
