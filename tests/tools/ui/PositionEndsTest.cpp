// The ends of the windows that switch the drive's run command (0x170E) on: Position Control with its
// homing and multi-position pages, and the multi-position window alone. A servo-off the drive refuses
// keeps the window open and says so; one the view ends goes, its stop still owed. A round that took a
// run back shows on the page. The end goes to the drive the run was started on, never to another.
#include "PositionFixture.h"

#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/StopKeeper.h"
#include "resources/ids/tools.h"
#include "tools/MultiPositionRun.h"
#include "tools/ui/MulPosDlg.h"
#include "tools/ui/PosAllDlg.h"
#include "tools/ui/PositionPageSupport.h"

#include <QApplication>
#include <QKeyEvent>

#include <functional>

namespace {

// Where the user switched the servo on: the window that ends, the control a key goes to, the name of
// the run's stop.
struct Started {
    CDialog* window = nullptr;
    CWnd* page = nullptr;
    const char* motion = "";
    int focus = 0; // an edit of the page
};

class PositionEnds : public PositionFixture {
protected:
    void TearDown() override {
        if (!life_.expired())
            window_->DestroyWindow();
        PositionFixture::TearDown();
    }
    CPosAllDlg& OpenControl() {
        auto* control = new CPosAllDlg(view, nullptr);
        EXPECT_TRUE(control->Create());
        control->ShowWindow(SW_SHOW);
        Keep(control);
        return *control;
    }
    CMulPosDlg& OpenAlone() {
        auto* alone = new CMulPosDlg(view);
        EXPECT_TRUE(alone->CreateAlone(nullptr));
        alone->ShowWindow(SW_SHOW);
        Keep(alone);
        return *alone;
    }

public:
    // The homing page's servo on (after its write, as the page asks).
    Started HomingServoOn() {
        Limits("Pn355", 0, 37);
        Limits("Pn318", 0, 2000);
        Limits("Pn319", 0, 500);
        SetDrive("Pn355", 3);
        CPosAllDlg& control = OpenControl();
        ui::ChooseTab(control, IDC_POS_TAB, 1);
        ui::Press(control.m_home, IDC_HM_WRITE);
        ui::Press(control.m_home, IDC_HM_SERVO);
        return {&control, &control.m_home, CHomeDlg::StopMotion, IDC_HM_MODE};
    }
    Started MultiPageEnabled() {
        CPosAllDlg& control = OpenControl();
        ui::ChooseTab(control, IDC_POS_TAB, 2);
        ui::Press(control.m_multi, IDC_MP_ENABLE);
        return {&control, &control.m_multi, CMulPosDlg::StopMotion, IDC_MP_UNITS};
    }
    Started AloneEnabled() {
        CMulPosDlg& alone = OpenAlone();
        ui::Press(alone, IDC_MP_ENABLE);
        return {&alone, &alone, CMulPosDlg::StopMotion, IDC_MP_UNITS};
    }
    bool Open() const { return !life_.expired(); }

    // Escape as the user presses it, in an edit of the page.
    static void Escape(const Started& started) {
        CWnd* control = started.page->GetDlgItem(started.focus);
        ASSERT_NE(control, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(control->GetWidget(), &escape);
    }
    void RefuseServoOff() {
        drive->AddFault(
            {.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    }
    int Count(const std::string& request) const {
        const std::vector<std::string> log = Requests();
        return static_cast<int>(std::count(log.begin(), log.end(), request));
    }

private:
    void Keep(CDialog* window) {
        window_ = window;
        life_ = window->Life();
    }
    CDialog* window_ = nullptr;
    std::weak_ptr<int> life_;
};

struct StartCase {
    const char* name;
    Started (PositionEnds::*start)();
};
const StartCase kStarts[] = {
    {"homing page", &PositionEnds::HomingServoOn},
    {"multi-position page", &PositionEnds::MultiPageEnabled},
    {"multi-position window alone", &PositionEnds::AloneEnabled},
};

struct EndCase {
    const char* name;
    std::function<void(const Started&)> end;
};
const EndCase kEnds[] = {
    {"close box", [](const Started& s) { s.window->SendMessage(WM_CLOSE); }},
    {"Escape", [](const Started& s) { PositionEnds::Escape(s); }},
};

} // namespace

// The user ends the window while the drive refuses 0x170E = 0: the window stays, says the drive did
// not accept the stop, and the run stays owed; once the drive takes it, the next end closes it.
TEST_F(PositionEnds, ARefusedServoOffKeepsTheWindowOpenAndSaysSo) {
    for (const StartCase& start : kStarts)
        for (const EndCase& end : kEnds) {
            SCOPED_TRACE(std::string(start.name) + ", " + end.name);
            const Started started = (this->*start.start)();
            ASSERT_EQ(drive->GetRegister(0x170E), 1) << "the servo went on";
            RefuseServoOff();
            drive->ClearLog();
            messages->Clear();
            end.end(started);
            EXPECT_EQ(Count(WriteRegister(0x170E, 0)), 1) << "the stop was tried";
            EXPECT_TRUE(Open()) << "the window went in silence";
            EXPECT_EQ(MessageTexts(), (std::vector<std::string>{LoadResString(IDS_POS_STOP_REFUSED)}));
            EXPECT_EQ(view.services.Stops.OwedMotions(), std::vector<std::string>{started.motion});
            EXPECT_EQ(drive->GetRegister(0x170E), 1);
            if (start.start == &PositionEnds::HomingServoOn && end.name == kEnds[1].name)
                ui::Screenshot(*started.window, "position-control-stop-refused");

            drive->ClearFaults();
            drive->ClearLog();
            end.end(started);
            EXPECT_FALSE(Open());
            EXPECT_EQ(drive->GetRegister(0x170E), 0);
            EXPECT_TRUE(view.services.Stops.OwedMotions().empty());
            EXPECT_EQ(MultiPositionRunFlag, 0);
        }
}

// The view ends the windows (New, Open, the program's end): a refused servo-off lets the window go
// without a box of its own; the stop stays owed and the view learns of the refusal.
TEST_F(PositionEnds, AWindowTheViewEndsGoesWithItsRefusedStopOwed) {
    for (const StartCase& start : kStarts) {
        SCOPED_TRACE(start.name);
        const Started started = (this->*start.start)();
        RefuseServoOff();
        messages->Clear();
        std::vector<std::string> refused;
        {
            const CStopKeeper::WindowsEnding ending(view.services.Stops);
            started.window->SendMessage(WM_COMMAND, IDCANCEL);
            refused = ending.Refused();
        }
        EXPECT_FALSE(Open());
        EXPECT_TRUE(messages->Shown().empty());
        const char* told = started.window == started.page ? CMulPosDlg::StopMotion : CPosAllDlg::StopMotion;
        EXPECT_EQ(refused, std::vector<std::string>{told});
        EXPECT_EQ(view.services.Stops.OwedMotions(), std::vector<std::string>{started.motion});
        EXPECT_EQ(MultiPositionRunFlag, 0) << "no run outlives its window";
        drive->ClearFaults();
        view.services.Stops.Settle(started.motion);
        view.services.WriteDriveRegister(0x170E, 0); // the next case starts from a servo off
    }
}

// A lost link's round took the run's servo-off: the page shows it off at once, not at its next read,
// and its next press starts a run rather than stopping one.
TEST_F(PositionEnds, ARunARoundTookBackShowsOff) {
    for (const StartCase& start : kStarts) {
        SCOPED_TRACE(start.name);
        const Started started = (this->*start.start)();
        ConnectedFlag = 0;
        view.services.Stops.LinkDropped();
        ConnectedFlag = 1;
        const std::vector<std::string> taken = Motions(view.services.Stops.SendKept().taken);
        ASSERT_EQ(taken, std::vector<std::string>{started.motion});
        drive->ClearLog();
        started.window->SendMessage(WM_MOTIONS_TAKEN_BACK, 0, reinterpret_cast<LPARAM>(&taken));
        EXPECT_TRUE(Requests().empty()) << "nothing is left to send";
        if (started.motion == std::string(CHomeDlg::StopMotion)) {
            EXPECT_EQ(ui::Text(*started.page, IDC_HM_SERVO), "OFF");
            ui::Press(*started.page, IDC_HM_SERVO);
            EXPECT_EQ(drive->GetRegister(0x170E), 1) << "the next press switches the servo on";
        } else {
            EXPECT_EQ(ui::Text(*started.page, IDC_MP_ENABLE), "Enable");
            EXPECT_EQ(MultiPositionRunFlag, 0);
            EXPECT_FALSE(started.page->HasTimer(ServoWatchTimer));
        }
        started.window->SendMessage(WM_CLOSE);
        EXPECT_FALSE(Open());
    }
}

// The homing run's stop belongs to the drive it was started on: linked to another drive since, the
// window's end writes nothing there and keeps the stop for its own drive. With nothing owed, the end
// writes nothing to a drive the window never drove.
TEST_F(PositionEnds, TheEndGoesToTheDriveTheRunRanOn) {
    CStopKeeper& stops = view.services.Stops;
    stops.SetLinkDevice("/dev/ttyA");
    Started started = HomingServoOn();
    stops.SetLinkDevice("/dev/ttyB"); // Connect to another drive; the pty stands for it
    drive->ClearLog();
    messages->Clear();
    started.window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Requests().empty()) << "the other drive got the stop";
    EXPECT_EQ(stops.KeptDevices(), std::vector<std::string>{"/dev/ttyA"});
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{CStopKeeper::OwedElsewhereText({"position run"}, "ttyA")}));

    stops.SetLinkDevice("/dev/ttyA");
    EXPECT_EQ(Motions(stops.SendKept().taken), std::vector<std::string>{"position run"});
    stops.SetLinkDevice("/dev/ttyB");
    started = HomingServoOn();
    stops.Settle(CHomeDlg::StopMotion); // the run ended
    stops.SetLinkDevice("/dev/ttyC");
    drive->ClearLog();
    messages->Clear();
    started.window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(messages->Shown().empty());
    EXPECT_FALSE(stops.HasKept());
}
