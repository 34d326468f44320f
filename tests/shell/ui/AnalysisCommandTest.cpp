// Mechanical Characteristic Analysis from the view: refused while the servo is on, otherwise the
// modal analysis window, kept by the view while it runs so a link that goes disables its Start and
// the measurement message reaches it.
#include "ShellUiFixture.h"

#include "resources/ids/tuning.h"
#include "sim/SimMachine.h"
#include "tests/support/DialogDriver.h"
#include "tuning/ui/FRADlg.h"
#include "tuning/ui/FRAReadDlg.h"

#include <algorithm>
#include <memory>

namespace {

struct AnalysisCommand : ShellUiFixture {
    // Attached to the drive, it must outlive the program's end in TearDown, which writes the drive.
    std::unique_ptr<CSimMachine> machine;

    int BlockReads() const {
        const std::vector<std::string> log = Requests();
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [](const std::string& r) { return r.rfind("R5", 0) == 0; }));
    }
};

TEST_F(AnalysisCommand, ServoOnRefusesAndOtherwiseTheWindowRunsWhileTheViewKeepsIt) {
    StartLinked();
    ASSERT_TRUE(CommandEnabled(ID_MECHANICAL_ANALYSIS));

    ServoOnFlag = 1;
    int opened = 0;
    otherModal = [&](CDialog&) { ++opened; };
    View()->SendMessage(WM_COMMAND, ID_MECHANICAL_ANALYSIS);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "It is currently in Servo ON state and cannot perform Mechanical Characteristic Analysis.");
    EXPECT_EQ(messages.Shown()[0].caption, "Mechanical Characteristic Analysis");
    EXPECT_EQ(messages.Shown()[0].type & MB_ICONINFORMATION, unsigned(MB_ICONINFORMATION));

    ServoOnFlag = 0;
    bool startWhileLinked = false, startAfterDisconnect = true;
    otherModal = [&](CDialog& dialog) {
        ++opened;
        EXPECT_EQ(dialog.m_nIDHelp, UINT(IDD_FRA));
        EXPECT_EQ(static_cast<CDialog*>(View()->AnalysisWindow), &dialog);
        startWhileLinked = ui::Enabled(dialog, IDOK);
        View()->Disconnect();
        startAfterDisconnect = ui::Enabled(dialog, IDOK);
        dialog.EndDialog(IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_MECHANICAL_ANALYSIS);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(startWhileLinked);
    EXPECT_FALSE(startAfterDisconnect);
    EXPECT_EQ(View()->AnalysisWindow, nullptr);
}

TEST_F(AnalysisCommand, TheMeasurementMessageReadsTheDataOfTheRunningAnalysisWindowOnly) {
    StartLinked();
    HoldViewTimers();
    machine = std::make_unique<CSimMachine>(drive);
    machine->SetAnalysisOptions({});
    // No analysis window: nothing to hand it to.
    EXPECT_EQ(View()->SendMessage(WM_FRA_MEASURE, FraReadDataCode, 0), 0);
    EXPECT_TRUE(Requests().empty());

    int readsWhileIdle = -1, readsRouted = -1;
    bool readWindowEnded = false, valid = false;
    otherModal = [&](CDialog& dialog) {
        if (dialog.m_nIDHelp == UINT(IDD_FRA_READ)) {
            // The read window's own request is held back: the view's message is what reads now.
            dialog.KillTimer(FraReadTimer);
            drive.ClearLog();
            View()->SendMessage(WM_FRA_MEASURE, FraReadDataCode, 0);
            readsRouted = BlockReads();
            readWindowEnded = View()->AnalysisWindow->m_readWindow == nullptr;
            if (!readWindowEnded)
                dialog.EndDialog(IDCANCEL);
            return;
        }
        auto& window = static_cast<CFRADlg&>(dialog);
        // Before a run no read is due: the message reads nothing.
        drive.ClearLog();
        View()->SendMessage(WM_FRA_MEASURE, FraReadDataCode, 0);
        readsWhileIdle = BlockReads();
        ui::Type(window, IDC_FRA_LOAD_TORQUE, "50");
        ui::Press(window, IDOK);
        valid = window.AnalysisDataValid;
        window.EndDialog(IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_MECHANICAL_ANALYSIS);
    EXPECT_EQ(readsWhileIdle, 0);
    EXPECT_EQ(readsRouted, AnalysisBlockCount);
    EXPECT_TRUE(readWindowEnded) << "the read ends its window";
    EXPECT_TRUE(valid);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text;
    EXPECT_EQ(View()->AnalysisWindow, nullptr);
}

} // namespace
