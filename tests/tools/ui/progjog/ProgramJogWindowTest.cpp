// The program jog window as the user drives it: what it reads at opening, Parameter Write with its
// read-back and the jog mode word, the refusals, the shared Start and Stop in order, and Close.
#include "tests/tuning/ui/jog/JogWindowFixture.h"

#include "link/LinkState.h"
#include "link/services/StopKeeper.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "tools/ui/ProgramJogDlg.h"
#include "tuning/JogRun.h"

namespace {

class ProgramJogWindow : public JogWindowFixture {
protected:
    void SetUp() override {
        OpenJogWorld("progjog");
        if (HasFatalFailure())
            return;
        drive->SetRegister(jogreg::RunModeA, 5);
        drive->SetRegister(jogreg::RunModeB, 7);
        drive->SetRegister(jogreg::CurrentStopTime, 100);
        drive->SetRegister(jogreg::CurrentAccelerationTime, 200);
        drive->SetRegister(jogreg::CurrentMovingSpeed, 300);
        drive->SetRegister(jogreg::CurrentMovingDistance, 10);
        drive->SetRegister(jogreg::CurrentDirection, 0x0020);
        drive->SetRegister(jogreg::JogModeWord, 0x0031);
    }
    void TearDown() override {
        if (window && !life_.expired())
            window->DestroyWindow();
        CloseJogWorld();
    }
    CProgramJogDlg* Open() {
        window = new CProgramJogDlg(view);
        window->OnClosed = [this] { ++closedCount; };
        EXPECT_TRUE(window->Create(nullptr));
        window->ShowWindow(SW_SHOW); // on the screen, as the command leaves it, so the user can click it
        life_ = window->Life();
        return window;
    }
    void WriteParameters() {
        messages->Clear();
        ui::Press(*window, IDC_JOG_PARAMETER_WRITE);
    }
    // The writes that reached the drive, in order.
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& request : Requests())
            if (request.rfind("W1", 0) == 0)
                writes.push_back(request);
        return writes;
    }

    CProgramJogDlg* window = nullptr;
    std::weak_ptr<int> life_;
    int closedCount = 0;
};

TEST_F(ProgramJogWindow, ParameterWriteVerifiesEachSettingAndPutsPatternTwoIntoTheModeWord) {
    drive->ClearLog();
    Open();
    EXPECT_EQ(Requests(), (std::vector<std::string>{R1(0x1704), R1(0x1705), R1(0x0F08), R1(0x1321),
                                                    R1(0x1322), R1(0x1323), R1(0x1324), R1(0x1719)}));
    EXPECT_EQ(window->GetWindowText(), "Program Jog");
    EXPECT_EQ(ui::SelectedText(*window, IDC_JOG_DIRECTION), "2: Forward=>Forward");
    EXPECT_EQ(ui::Text(*window, IDC_JOG_SPEED_RANGE), "(0~4500)");
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_START));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_STOP));

    ui::Type(*window, IDC_JOG_DISTANCE, "25");
    drive->ClearLog();
    WriteParameters();
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{R1(0x1703), W1(0x0C26, 100), R1(0x0C26), W1(0x0C27, 200), R1(0x0C27),
                                        W1(0x0C28, 300), R1(0x0C28), W1(0x0C29, 25), R1(0x0C29), R1(0x0C25),
                                        W1(0x0C25, 0x0021), R1(0x0C25), R1(0x0C25), W1(0x0C25, 0x0021)}));
    EXPECT_EQ(LastMessage(), "Write successfully!!");
    EXPECT_EQ(messages->Shown().back().caption, "Write Message");
    EXPECT_EQ(messages->Shown().back().type, static_cast<unsigned>(MB_OK)) << "no icon";
    EXPECT_EQ(drive->GetRegister(0x0C29), 25);
    EXPECT_TRUE(ui::Enabled(*window, IDC_JOG_START));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_STOP));
}

TEST_F(ProgramJogWindow, StrokeValuesWiderThanTheirFieldsShowWholeAndAreRefused) {
    ExpectWideStrokeShownWholeAndRefused([this] { return Open(); });
}

TEST_F(ProgramJogWindow, RefusalsWriteNoGuessedModeWord) {
    struct Case {
        const char* name;
        int direction;   // 0x1719 at opening
        bool unreadable; // 0x0C25 gives no answer
        int distance;
        std::string message;
        bool anyWrite;
    };
    const Case cases[] = {
        {"unreadable mode word", 0x0020, true, 10, "PosCmdAt_En\nWrite Failed!", true},
        {"no direction selected", 0x0070, false, 10, "PosCmdAt_En\nOver Range!!\n\n", false},
        {"distance of zero", 0x0020, false, 0, "Program Jog Stroke Moving Distance\nOver Range!!\n\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive->SetRegister(jogreg::CurrentDirection, c.direction);
        Open();
        ui::Type(*window, IDC_JOG_DISTANCE, std::to_string(c.distance));
        if (c.unreadable)
            drive->AddFault({.kind = SimFaultKind::Silent,
                             .address = jogreg::JogModeWord,
                             .requestKind = SimRequestKind::MakerRead});
        drive->ClearLog();
        WriteParameters();
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(messages->Shown().size(), 1u);
        // A refusal, the write's as much as the range's, comes in the standard box: the program's
        // title and no icon.
        EXPECT_EQ(messages->Shown().back().caption, "KeloServo");
        EXPECT_EQ(messages->Shown().back().type, static_cast<unsigned>(MB_OK));
        EXPECT_FALSE(AnyWriteTo(jogreg::JogModeWord));
        EXPECT_EQ(drive->GetRegister(jogreg::JogModeWord), 0x0031);
        EXPECT_EQ(AnyWriteTo(jogreg::StopTime), c.anyWrite);
        EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_START));
        drive->ClearFaults();
        window->DestroyWindow();
        window = nullptr;
    }
}

TEST_F(ProgramJogWindow, StartAndStopReachTheDriveInOrderAndCloseRestores) {
    Open();
    WriteParameters();
    drive->ClearLog();
    ui::Press(*window, IDC_JOG_START);
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{W1(0x1704, 2), W1(0x1705, 2), W1(0x170E, 1), W1(0x0C25, 0x0021)}));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_START));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_PARAMETER_WRITE));
    EXPECT_FALSE(ui::Enabled(*window, IDCANCEL));
    EXPECT_TRUE(ui::Enabled(*window, IDC_JOG_STOP));
    jog->Sync();
    EXPECT_TRUE(jog->StrokeRunning());

    drive->ClearLog();
    ui::Press(*window, IDC_JOG_STOP);
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{W1(0x170E, 0), W1(0x0C25, 0x0020), W1(0x1704, 5), W1(0x1705, 7)}));
    jog->Sync();
    EXPECT_FALSE(jog->StrokeRunning());
    EXPECT_TRUE(ui::Enabled(*window, IDC_JOG_START));
    EXPECT_TRUE(ui::Enabled(*window, IDCANCEL));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_STOP));

    drive->SetRegister(jogreg::RunModeA, 2);
    window->SendMessage(WM_CLOSE);
    EXPECT_EQ(drive->GetRegister(jogreg::RunModeA), 5) << "Close puts the run registers back";
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(life_.expired());
    window = nullptr;
}

// Every end the user makes stops and disarms the drive's program jog, whether or not a run was
// started: Parameter Write alone leaves it armed (0x0C25's low digit 1). The stop, 0x0C25's low digit
// back to 0 once the drive took it, then the saved run registers.
TEST_F(ProgramJogWindow, CloseAndTheCloseBoxStopAndDisarmTheDriveWithOrWithoutARun) {
    struct Case {
        const char* name;
        bool write; // Parameter Write before the end
        bool run;   // Start and Stop before the end
        bool closeBox;
    };
    const Case cases[] = {
        {"Close after Parameter Write", true, false, false},
        {"close box after Parameter Write", true, false, true},
        {"Close after a run", true, true, false},
        {"close box after a run", true, true, true},
        {"Close with nothing written", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive->SetRegister(jogreg::JogModeWord, 0x0031);
        drive->SetRegister(jogreg::RunModeA, 5);
        Open();
        if (c.write) {
            WriteParameters();
            ASSERT_EQ(drive->GetRegister(jogreg::JogModeWord), 0x0021) << "armed";
        }
        if (c.run) {
            ui::Press(*window, IDC_JOG_START);
            ui::Press(*window, IDC_JOG_STOP);
        }
        drive->SetRegister(jogreg::RunModeA, 2);
        drive->ClearLog();
        if (c.closeBox)
            window->SendMessage(WM_CLOSE);
        else
            ui::Press(*window, IDCANCEL);
        const int disarmed = (c.write ? 0x0021 : 0x0031) & 0xFFF0;
        EXPECT_EQ(Writes(), (std::vector<std::string>{W1(0x170E, 0), W1(0x0C25, disarmed), W1(0x1704, 5),
                                                      W1(0x1705, 7)}));
        EXPECT_EQ(drive->GetRegister(jogreg::JogModeWord), disarmed) << "the drive stays armed";
        EXPECT_TRUE(life_.expired());
        EXPECT_TRUE(view.services.Stops.StillToTake().empty());
        window = nullptr;
    }
    EXPECT_EQ(closedCount, 5);
}

// The drive refuses the end's stop of an armed window: the user is told, and the window stays with
// Stop, as after a run.
TEST_F(ProgramJogWindow, AStopRefusedAtCloseWithoutARunKeepsTheWindowAndSaysSo) {
    Open();
    WriteParameters();
    drive->AddFault(
        {.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    messages->Clear();
    ui::Press(*window, IDCANCEL);
    EXPECT_FALSE(life_.expired());
    EXPECT_TRUE(AnyWriteTo(0x170E));
    EXPECT_EQ(drive->GetRegister(jogreg::JogModeWord), 0x0021) << "nothing disarmed a drive that refused";
    EXPECT_EQ(LastMessage(),
              "The drive did not accept the stop command.\nThe run may still be going: press Stop "
              "again, or switch the power off.");
    EXPECT_TRUE(ui::Enabled(*window, IDC_JOG_STOP));
    EXPECT_FALSE(ui::Enabled(*window, IDCANCEL));
    drive->ClearFaults();
    ui::Press(*window, IDC_JOG_STOP);
    EXPECT_EQ(drive->GetRegister(jogreg::JogModeWord), 0x0020);
    EXPECT_TRUE(view.services.Stops.StillToTake().empty());
}

// A run a lost link's round stopped shows stopped at once: Start, Parameter Write and Close again.
// Ended by the view (New, Open, the program's end) while the drive refuses its stop, the window goes
// without a box that would ask for Stop on a window being closed; the stop stays owed, the view told.
TEST_F(ProgramJogWindow, ARoundsStopShowsAndTheViewsEndGoesWithTheStopOwed) {
    Open();
    WriteParameters();
    ui::Press(*window, IDC_JOG_START);
    ConnectedFlag = 0;
    view.services.Stops.LinkDropped();
    ConnectedFlag = 1;
    const std::vector<std::string> taken = Motions(view.services.Stops.SendKept().taken);
    ASSERT_EQ(taken, std::vector<std::string>{"program jog"});
    window->SendMessage(WM_MOTIONS_TAKEN_BACK, 0, reinterpret_cast<LPARAM>(&taken));
    EXPECT_TRUE(ui::Enabled(*window, IDC_JOG_START));
    EXPECT_TRUE(ui::Enabled(*window, IDCANCEL));
    EXPECT_FALSE(ui::Enabled(*window, IDC_JOG_STOP));

    ui::Press(*window, IDC_JOG_START);
    drive->AddFault(
        {.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    messages->Clear();
    drive->ClearLog();
    std::vector<std::string> refused;
    {
        const CStopKeeper::WindowsEnding ending(view.services.Stops);
        window->SendMessage(WM_COMMAND, IDCANCEL);
        refused = ending.Refused();
    }
    EXPECT_TRUE(life_.expired());
    window = nullptr;
    EXPECT_TRUE(messages->Shown().empty());
    EXPECT_TRUE(AnyWriteTo(0x170E)) << "the stop was tried";
    EXPECT_EQ(refused, std::vector<std::string>{"program jog"});
    EXPECT_EQ(view.services.Stops.OwedMotions(), std::vector<std::string>{"program jog"});
}

// The run registers the window saved on one drive go back to that drive only: closed after a Connect
// to another drive, it writes nothing there.
TEST_F(ProgramJogWindow, CloseAfterAConnectElsewhereWritesNothingThere) {
    view.services.Stops.SetLinkDevice("/dev/ttyA");
    Open();
    view.services.Stops.SetLinkDevice("/dev/ttyB"); // Connect to another drive; the pty stands for it
    drive->ClearLog();
    window->SendMessage(WM_CLOSE);
    EXPECT_TRUE(life_.expired());
    window = nullptr;
    EXPECT_TRUE(Writes().empty()) << "drive A's run registers were written to drive B";
}

TEST_F(ProgramJogWindow, AlarmRefusesStartAndOnlineParameterOpensAnEditor) {
    Open();
    WriteParameters();
    drive->SetRegister(0x1712, 1);
    drive->ClearLog();
    ui::Press(*window, IDC_JOG_START);
    EXPECT_EQ(LastMessage(), "Warning, please remove the alarm and try to tuning again.");
    EXPECT_FALSE(AnyWriteTo(0x170E));
    ui::Press(*window, IDC_JOG_ONLINE_PARAMETER);
    EXPECT_EQ(view.editorOwners, std::vector<CWnd*>{window});
}

} // namespace
