// The main window's close box pressed while an exchange holds the line: a short one is waited for,
// a long transfer refuses it.
#include "ShellUiFixture.h"

#include "link/services/TransferPass.h"
#include "resources/ids/tuning.h"
#include "resources/ids/tuningwindows.h"
#include "tests/support/DialogDriver.h"
#include "tuning/ui/JogDlg.h"

#include <chrono>

namespace {

struct FrameClose : ShellUiFixture {
    // Linked, the JOG window open with its servo on: the close owes the drive its taking-back.
    void ServoOnInTheJogWindow() {
        StartLinked();
        drive.SetRegisterSigned(0x0201, 100);
        View()->SendMessage(WM_COMMAND, ID_JOG_MODE);
        ASSERT_NE(View()->JogWindow, nullptr);
        ui::Press(*View()->JogWindow, IDC_JM_SERVO);
        ASSERT_EQ(drive.GetRegister(0x1803), 1);
        drive.ClearLog();
    }
    // Lets the frame's messages and timers run until it is gone or the time is up.
    bool ClosedWithin(HWND frame, int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (IsWindow(frame) && std::chrono::steady_clock::now() < until)
            WaitForMessages(std::chrono::milliseconds(5));
        return !IsWindow(frame);
    }
};

TEST_F(FrameClose, ACloseDuringAShortExchangeIsCarriedOutOnceTheLineIsFreeAndTakesBackFirst) {
    ASSERT_NO_FATAL_FAILURE(ServoOnInTheJogWindow());
    const HWND frame = Frame()->GetSafeHwnd();
    {
        CBusyHold statusRead(*View());
        Frame()->SendMessage(WM_CLOSE);
        ASSERT_TRUE(IsWindow(frame)) << "not under the exchange";
        EXPECT_TRUE(Requests().empty());
    }
    ASSERT_TRUE(ClosedWithin(frame, ScaledMs(5000))) << "the close was dropped";
    std::vector<std::string> writes;
    for (const std::string& request : Requests())
        if (request[0] == 'W')
            writes.push_back(request);
    ASSERT_EQ(writes.size(), 3u) << "the jog servo's taking-back";
    EXPECT_EQ(writes[0].substr(0, 6), "W11801");
    EXPECT_EQ(writes[2].substr(0, 6), "W11803");
    EXPECT_EQ(drive.GetRegister(0x1803), 0);
    EXPECT_EQ(drive.GetRegister(0x1801), 0);
    EXPECT_EQ(drive.GetRegisterSigned(0x0201), 100);
}

TEST_F(FrameClose, ACloseRefusedUnderALongTransferIsNotCarriedOutWhenItEnds) {
    ASSERT_NO_FATAL_FAILURE(ServoOnInTheJogWindow());
    const HWND frame = Frame()->GetSafeHwnd();
    {
        CTransferPass readAll(*View(), {});
        Frame()->SendMessage(WM_CLOSE);
        ASSERT_TRUE(IsWindow(frame));
    }
    EXPECT_FALSE(ClosedWithin(frame, ScaledMs(20 * static_cast<int>(CMainFrame::CloseRetryMs))));
    EXPECT_NE(View()->JogWindow, nullptr);
    EXPECT_EQ(drive.GetRegister(0x1803), 1);
}

} // namespace
