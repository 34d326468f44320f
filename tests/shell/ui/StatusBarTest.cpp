// The main frame's status bar on the screens technicians' laptops have: every pane on the window,
// each the share of the screen its kind is given.
#include "ShellUiFixture.h"

#include "framework/ui/TextFit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QWidget>

namespace {

struct StatusBar : ShellUiFixture {
    void SetUp() override {
        ShellUiFixture::SetUp();
        StartLinked();
    }
    CStatusBar& Bar() const { return Frame()->m_wndStatusBar; }
    // The frame on a screen of the width, covering it as start-up makes it; the panes follow the
    // screen on the frame's next repaint. (The test's own screen is smaller: the frame is restored
    // from maximised to take the size.)
    void OnScreen(int width, int height = 720) {
        Frame()->SetScreenWidthForTesting(width);
        Frame()->ShowWindow(SW_RESTORE);
        Frame()->MoveWindow(0, 0, width, height);
        Frame()->SendMessage(WM_PAINT);
        QApplication::processEvents();
    }
};

TEST_F(StatusBar, EveryPaneLiesOnTheWindowAt1280And1600) {
    drive.SetServoOn(true);
    Tick();
    const int divisors[StatusPaneCount] = {12, 16, 16, 15, 12, 9, 7, 9, 7};
    for (int screen : {1280, 1600}) {
        SCOPED_TRACE(screen);
        OnScreen(screen);
        const int barWidth = Bar().GetWidget()->width();
        ASSERT_GE(barWidth, screen - 16) << "the frame covers the screen";
        ASSERT_EQ(Bar().GetCount(), StatusPaneCount);
        for (int pane = 0; pane < StatusPaneCount; ++pane) {
            UINT id = 0, style = 0;
            int width = 0;
            Bar().GetPaneInfo(pane, id, style, width);
            EXPECT_GE(width, screen / divisors[pane]) << pane;
            CRect box;
            ASSERT_TRUE(Bar().GetItemRect(pane, &box));
            EXPECT_LE(box.right, barWidth) << "pane " << pane << " \"" << PaneText(pane) << "\"";
        }
        ui::Screenshot(Bar(), "status_bar_" + std::to_string(screen));
    }
}

// On the smaller screens a pane whose share would cut its text is as wide as the text: "Servo On"
// and "Servo Off" must not both read "Servo O", nor a speed or a position lose its unit.
TEST_F(StatusBar, TheLongestTextsOfEveryPaneAreWholeAt1280x1024And1366x768) {
    struct State {
        bool servoOn;
        int16_t speed;
        int32_t position;
    };
    const State states[] = {{true, -30000, INT32_MIN}, {false, 30000, 2147483647}, {true, 0, -1}};
    for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{1366, 768}}) {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(screen);
        OnScreen(width, height);
        for (const State& state : states) {
            drive.SetServoOn(state.servoOn);
            drive.SetRegisterSigned(0x0601, state.speed);
            drive.SetRegister32(0x066C, static_cast<uint32_t>(state.position));
            Tick();
            ASSERT_EQ(PaneText(PaneServoStatus),
                      state.servoOn ? "Servo Status:Servo On" : "Servo Status:Servo Off");
            ASSERT_EQ(PaneText(PaneActualSpeed), "Actual Speed: " + std::to_string(state.speed) + " rpm");
            ASSERT_EQ(PaneText(PaneActualPosition),
                      "Actual Position: " + std::to_string(state.position) + " unit/PLS");
            // Each text inside the room the bar paints it in, each pane inside the window.
            const std::vector<ControlText> texts = MeasurePaneTexts(Bar());
            for (int pane = 0; pane < StatusPaneCount; ++pane) {
                const ControlText& text = texts.at(static_cast<size_t>(pane));
                EXPECT_TRUE(text.Fits())
                    << "\"" << text.text << "\" needs " << text.extent.cx << ", has " << text.room.cx;
                CRect box;
                ASSERT_TRUE(Bar().GetItemRect(pane, &box));
                EXPECT_LE(box.right, Bar().GetWidget()->width()) << "pane " << pane;
            }
            if (&state == &states[1])
                ui::Screenshot(Bar(), "status_bar_servo_off_" + screen);
        }
        // A pane whose texts fit its share keeps it.
        UINT id = 0, style = 0;
        int paneWidth = 0;
        Bar().GetPaneInfo(PaneLink, id, style, paneWidth);
        EXPECT_EQ(paneWidth, width / 15);
    }
}

// On a 1600 px screen the texts of a drive that runs without alarm are whole; a long alarm name or
// a limit alarm may be cut at the pane's end.
TEST_F(StatusBar, ARunningDrivesTextsAreWholeAt1600) {
    drive.SetServoOn(true);
    drive.SetRegister(0x1702, 7); // Pi-S
    Tick();
    OnScreen(1600);
    Frame()->RefreshStatusPanes(0, StatusPaneCount - 1);
    ASSERT_EQ(PaneText(PaneServoStatus), "Servo Status:Servo On");
    ASSERT_EQ(PaneText(PaneMessage), "Message: Normal");
    for (int pane = 0; pane < StatusPaneCount; ++pane) {
        const ControlText text = MeasurePaneTexts(Bar()).at(static_cast<size_t>(pane));
        EXPECT_TRUE(text.Fits()) << "\"" << text.text << "\" needs " << text.extent.cx << ", has "
                                 << text.room.cx;
    }
}

// A double-click on the link pane shows its box, linked or not, and neither connects nor disconnects.
TEST_F(StatusBar, ADoubleClickOnTheLinkPaneShowsItsBox) {
    struct Case {
        const char* link;
        int connected;
    };
    for (const Case c : {Case{"linked", 1}, Case{"after Disconnect", 0}}) {
        SCOPED_TRACE(c.link);
        if (!c.connected)
            View()->SendMessage(WM_COMMAND, ID_DISCONNECT);
        Frame()->SendMessage(WM_PAINT);
        messages.Clear();
        CRect pane;
        ASSERT_TRUE(Bar().GetItemRect(PaneLink, &pane));
        ui::DoubleClick(Bar(), pane.CenterPoint());
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "Status bar pane double-click...");
        EXPECT_EQ(messages.Shown()[0].type, static_cast<unsigned>(MB_OK));
        EXPECT_EQ(portDialogs, 0) << "Connect was run";
        EXPECT_EQ(ConnectedFlag.load(), c.connected);
        EXPECT_EQ(PaneText(PaneLink), c.connected ? "Servo Online" : "Servo Offline");
    }
}

} // namespace
