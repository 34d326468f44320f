// The position tools opened through the program's own commands: the position control window and the
// multi-position run alone (modeless, one each), the internal position command programming and the
// DI/DO assignment (modal, read before and written after).
#include "tests/shell/ui/ShellUiFixture.h"

#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DriveParameters.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/DeviceChange.h"
#include "resources/ids/tools.h"
#include "sim/SimMachine.h"
#include "sim/SimPosition.h"
#include "tools/ui/IPListDlg.h"
#include "tools/ui/MulPosDlg.h"
#include "tools/ui/PosAllDlg.h"
#include "tools/ui/PositionCommAPDlg.h"
#include "tools/ui/PositionPageSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <climits>

namespace {

// Adds to the shell fixture a simulated machine and position logic on the fixture's drive. As
// members they are built after the base, so the drive they bind to already exists.
struct PositionCommands : ShellUiFixture {
    // Position Control opened in position mode, all inputs chosen, and PC-SVON on: the drive took
    // 0x170E = 1. Null when a step failed.
    CPosAllDlg* PositionControlWithPcServoOn() {
        StartLinked();
        SetDrive("Cn001", 6);
        View()->SendMessage(WM_COMMAND, ID_POSITION_CONTROL);
        CPosAllDlg* window = View()->PositionWindow;
        if (!window)
            return nullptr;
        // The all-inputs choice is answered No through the message helper. Then OK and PC-SVON are
        // pressed on the system page, which should leave 1 in 0x170E.
        ui::Press(window->m_system, IDC_PS_ALL);
        messages.Answer(IDNO);
        ui::Press(window->m_system, IDOK);
        ui::Press(window->m_system, IDC_PS_PC_SVON);
        // The EXPECT reports a failed servo-on at this spot, and returning null lets each caller
        // stop with ASSERT_NE.
        EXPECT_EQ(drive.GetRegister(0x170E), 1);
        return drive.GetRegister(0x170E) == 1 ? window : nullptr;
    }
    // ASSERT inside a void helper leaves only the helper, so the calling test goes on after a
    // failed set, though the failure is still recorded.
    void SetDrive(const std::string& code, int value) {
        ASSERT_TRUE(SetDriveParameter(drive, code, value)) << code;
    }
    // Reads a parameter back by its code: an unknown code falls to address 0, and double-word
    // parameters are read as 32 bits. Single words come back unsigned, so callers cast to int16_t
    // to see negatives such as -16000.
    int Drive(const std::string& code) const {
        const uint16_t address = ParamCodeRegisterAddress(code).value_or(0);
        if (IsDoubleWordParameter(ParamGroupLetter(code), ParamNumber(code), ParamIndexFromCode(code)))
            return static_cast<int>(drive.GetRegister32(address));
        return drive.GetRegister(address);
    }
    // The link lost with PC-SVON on: the drive's port removed ends Position Control as its Cancel does, a
    // drive found silent by the supervision leaves it open; either way the PC servo's stop, kept while the
    // link is down, is the first request the drive answers once it answers again.
    void LoseTheLinkWithPositionControlOpen(bool portRemoved) {
        CPosAllDlg* window = PositionControlWithPcServoOn();
        ASSERT_NE(window, nullptr);
        const std::weak_ptr<int> life = window->Life();
        // Frozen for 30 seconds, the drive answers nothing, so the step that follows finds the
        // link down.
        drive.Freeze(std::chrono::seconds(30));
        messages.Clear();
        // true injects the removal of the drive's port. false lets one Tick run the supervision,
        // which finds the frozen drive silent.
        if (portRemoved)
            InjectDeviceChange(false, portName);
        else
            Tick();
        ASSERT_EQ(ConnectedFlag.load(), 0);
        // Only a removed port ends the window, so its weak life pointer expires and the view's
        // pointer clears in that case alone.
        EXPECT_EQ(life.expired(), portRemoved);
        EXPECT_EQ(View()->PositionWindow == nullptr, portRemoved);
        ASSERT_EQ(Texts().size(), 1u) << "one message: the loss";
        // rfind at position 0 tests only the prefix; the rest of the message may be anything.
        EXPECT_EQ(Texts()[0].rfind("Communicate Error!", 0), 0u) << Texts()[0];

        // The log is cleared before the thaw, so AnsweredRequests holds only what came after the
        // link returned, and the kept stop must be first among them.
        drive.ClearLog();
        drive.Thaw();
        AwaitStopsTaken();
        const std::vector<std::string> answered = AnsweredRequests();
        ASSERT_FALSE(answered.empty());
        EXPECT_EQ(answered.front(), Maker("W1170E0000"));
        EXPECT_EQ(drive.GetRegister(0x170E), 0);
        EXPECT_TRUE(View()->Stops.StillToTake().empty());
    }
    // Returns the message texts in the order they were shown, for whole-list comparisons.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : messages.Shown())
            texts.push_back(m.text);
        return texts;
    }
    CSimMachine machine{drive};
    CSimPosition position{drive, machine};
};

// The menu item with the id, and the one before it in its popup.
std::pair<const MenuItemTemplate*, const MenuItemTemplate*>
FindItem(const std::vector<MenuItemTemplate>& items, int id) {
    // Searches depth-first: a match in a submenu is returned as found there, so its neighbour
    // comes from the same popup. The first item of a popup has no neighbour and gets null.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return {&items[i], i > 0 ? &items[i - 1] : nullptr};
        if (auto found = FindItem(items[i].children, id); found.first)
            return found;
    }
    return {nullptr, nullptr};
}

// Green must be above 120 with red under half of it, so (40, 200, 40) passes, while a grey of
// (150, 150, 150) fails this and Reddish alike.
bool Greenish(const QColor& c) {
    return c.green() > 120 && c.red() < c.green() / 2;
}
bool Reddish(const QColor& c) {
    return c.red() > 150 && c.green() < c.red() / 2;
}
// Averages each channel over the grabbed window, skipping a 4-pixel border. An image too small to
// leave any pixel gives the default QColor, which is invalid.
QColor Mean(CWnd& window) {
    const QImage image = Grab(window);
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x) {
            r += qRed(image.pixel(x, y));
            g += qGreen(image.pixel(x, y));
            b += qBlue(image.pixel(x, y));
            ++n;
        }
    return n ? QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)) : QColor();
}

} // namespace

TEST_F(PositionCommands, PositionControlOpensOnceAndItsCloseIsTheViews) {
    StartLinked();
    ASSERT_TRUE(CommandEnabled(ID_POSITION_CONTROL));
    View()->SendMessage(WM_COMMAND, ID_POSITION_CONTROL);
    CPosAllDlg* window = View()->PositionWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolPosition]);
    EXPECT_FALSE(CommandEnabled(ID_JOG_MODE)) << "the existing rules keep the jog away";
    // A second command finds the window open and keeps that same window rather than opening
    // another.
    View()->SendMessage(WM_COMMAND, ID_POSITION_CONTROL);
    EXPECT_EQ(View()->PositionWindow, window);
    const std::weak_ptr<int> life = window->Life();
    // Clearing the log first leaves only the close's requests, which must be exactly one: the PC
    // servo-off write to 0x170E.
    drive.ClearLog();
    window->SendMessage(WM_CLOSE);
    EXPECT_TRUE(life.expired()) << "the window frees itself";
    EXPECT_EQ(View()->PositionWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolPosition]);
    EXPECT_EQ(Requests(), (std::vector<std::string>{Maker("W1170E0000")}));
}

// File > New closes the position control window with the other tool windows: its servo goes off
// before the window is gone.
TEST_F(PositionCommands, FileNewClosesPositionControlWithItsServoOff) {
    CPosAllDlg* window = PositionControlWithPcServoOn();
    ASSERT_NE(window, nullptr);
    const std::weak_ptr<int> life = window->Life();
    drive.ClearLog();
    // File > New goes to the frame. Reads may share the log, so only writes (W) are kept before
    // checking that the servo-off came first.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_TRUE(life.expired());
    const auto log = Requests();
    std::vector<std::string> writes;
    std::copy_if(log.begin(), log.end(), std::back_inserter(writes),
                 [](const std::string& r) { return r[0] == 'W'; });
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), Maker("W1170E0000"));
    EXPECT_EQ(drive.GetRegister(0x170E), 0);
    // Nothing is left owed, since the drive took the stop.
    EXPECT_TRUE(View()->Stops.OwedMotions().empty());
}

// The same with a drive that refuses the servo-off: the window goes all the same (a document's end
// cannot wait for it), and the user is told once that the drive refused the stop; it stays owed.
TEST_F(PositionCommands, FileNewUnderARefusedServoOffTellsTheRefusal) {
    CPosAllDlg* window = PositionControlWithPcServoOn();
    ASSERT_NE(window, nullptr);
    // Every maker write to 0x170E is refused from here on, so the servo-off fails and the register
    // keeps 1.
    drive.AddFault(
        {.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    const std::weak_ptr<int> life = window->Life();
    messages.Clear();
    drive.ClearLog();
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_TRUE(life.expired());
    const std::vector<std::string> log = Requests();
    EXPECT_NE(std::find(log.begin(), log.end(), Maker("W1170E0000")), log.end()) << "the stop was tried";
    // Exactly one message is shown, the keeper's refusal text naming the window's stop motion,
    // while the PC servo motion stays owed.
    EXPECT_EQ(Texts(), (std::vector<std::string>{CStopKeeper::RefusedText({CPosAllDlg::StopMotion})}));
    EXPECT_EQ(View()->Stops.OwedMotions(), std::vector<std::string>{PcServoMotion});
    EXPECT_EQ(drive.GetRegister(0x170E), 1);
}

TEST_F(PositionCommands, TheDrivesPortRemovedEndsPositionControlWithItsServoOffKept) {
    // true takes the port-removal path; the next test takes the silent-drive path with false.
    LoseTheLinkWithPositionControlOpen(true);
}

TEST_F(PositionCommands, ADriveFoundSilentLeavesPositionControlOpenWithItsServoOffKept) {
    LoseTheLinkWithPositionControlOpen(false);
}

// The multi-position page is reached as Position Control's third tab; its command has no menu entry
// and opens the page alone, untitled as the page is.
TEST_F(PositionCommands, MultiPositionCommandHasNoMenuEntryAndOpensThePageAlone) {
    StartLinked();
    // The document's menu template is searched rather than the widgets, so these checks hold
    // whatever the menu bar shows.
    const MenuTemplate* menu = FindMenu(IDR_KELOSERVO_DOC);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(FindItem(menu->items, ID_MULTI_POSITION).first, nullptr);
    const auto [control, before] = FindItem(menu->items, ID_POSITION_CONTROL);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->id, 0) << "Position Control ends the Adjust menu after its separator";
    // The screenshot is taken only when a menu bar exists, and none of the checks depend on it.
    if (QMenuBar* bar = Frame()->GetWidget()->findChild<QMenuBar*>()) {
        for (QAction* action : bar->actions())
            if (action->menu() && action->text() == "&Adjust") {
                action->menu()->adjustSize();
                ui::Screenshot(action->menu(), "adjust-menu");
            }
    }

    // Enabled though absent from the menu, the command opens the page alone and untitled, and a
    // second send keeps the same window.
    ASSERT_TRUE(CommandEnabled(ID_MULTI_POSITION));
    View()->SendMessage(WM_COMMAND, ID_MULTI_POSITION);
    CMulPosDlg* window = View()->MultiPositionWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Alone());
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetWindowText(), "");
    View()->SendMessage(WM_COMMAND, ID_MULTI_POSITION);
    EXPECT_EQ(View()->MultiPositionWindow, window);
    const std::weak_ptr<int> life = window->Life();
    window->SendMessage(WM_CLOSE);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(View()->MultiPositionWindow, nullptr);
}

TEST_F(PositionCommands, PathProgrammingReadsEditsAndWrites) {
    StartLinked();
    // Pn316 0x0123 is read as position mode 3 and PHOLD choice 2. Pn401 is entry 1's revolutions.
    // Pn406, entry 2's speed, starts above the 3000 maximum given to Pn403, which bounds the speed
    // range shown as [0~3000].
    SetDrive("Pn316", 0x0123);
    SetDrive("Pn313", 10);
    SetDrive("Pn401", 5);
    SetDrive("Pn406", 5000);
    *View()->GetDoc()->FindMaximum("Pn403") = 3000;
    // otherModal is called with the dialog open and must end it, here by an OK that goes through.
    otherModal = [&](CDialog& dialog) {
        auto& programming = dynamic_cast<CPositionCommAPDlg&>(dialog);
        EXPECT_EQ(programming.m_positionMode, 3);
        EXPECT_EQ(programming.m_pholdSelect, 2);
        CPositionCommPage1& page = programming.m_page1;
        EXPECT_EQ(ui::Text(page, IDC_PC_REVOLUTIONS_FIRST), "5");
        // An out-of-range cell is put back to its previous value and named at once in one message.
        ui::Type(page, IDC_PC_REVOLUTIONS_FIRST, "16001");
        EXPECT_EQ(ui::Text(page, IDC_PC_REVOLUTIONS_FIRST), "5") << "the previous value comes back";
        EXPECT_EQ(Texts(), std::vector<std::string>{"Entry 1 Rotation Number(REV) 16001 [ -16000~16000 ]\n"
                                                    "Over Range!!\n\n"})
            << "and the user is told";
        messages.Clear();
        ui::Type(page, IDC_PC_REVOLUTIONS_FIRST, "-16000");
        ui::Press(programming, IDC_PC_RELATIVE);
        ui::Press(programming, IDC_PC_PHOLD_RESUME);
        // This OK is refused because of entry 2's 5000, which came from the drive. The dialog
        // stays open until that cell is mended to 3000 and OK is pressed again.
        ui::Press(programming, IDOK);
        // 5000 above the maximum is named, not saved as another value.
        EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
        ui::Type(page, IDC_PC_SPEED_FIRST + 1, "3000");
        ui::Press(programming, IDOK);
    };
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    // These are written after the second OK: relative with PHOLD resume gives 0x0001, and -16000
    // shows through the int16_t cast. The messages are the entry 2 refusal, then the success with
    // the restart request.
    EXPECT_EQ(Drive("Pn316"), 0x0001);
    EXPECT_EQ(static_cast<int16_t>(Drive("Pn401")), -16000);
    EXPECT_EQ(Drive("Pn406"), 3000);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "Entry 2 Move Speed(RPM) 5000 [ 0~3000 ]\nOver Range!!\n\n");
    EXPECT_EQ(messages.Shown()[1].text, "Write successfully!!\n\nPlease restart the Servo drive! ! \n(After "
                                        "turning off the power, re-enter the power.)");
    EXPECT_EQ(messages.Shown()[1].caption, "Write Message");

    // A speed alone needs no restart.
    messages.Clear();
    // Page 2's first speed cell belongs to entry 17, whose speed word is 449 + 2 = Pn451.
    otherModal = [&](CDialog& dialog) {
        auto& programming = dynamic_cast<CPositionCommAPDlg&>(dialog);
        ui::Type(programming.m_page2, IDC_PC_SPEED_FIRST, "100");
        ui::Press(programming, IDOK);
    };
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    EXPECT_EQ(Drive("Pn451"), 100) << "entry 17's speed";
    // Only a speed changed, so the success message carries no restart request.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Write successfully!!"}));

    // A smoothing time out of range keeps the dialog open.
    messages.Clear();
    int stillOpen = 0;
    // 10001 is out of range for the smoothing time, so OK leaves the dialog open. stillOpen counts
    // that it was still there, and EndDialog then cancels it.
    otherModal = [&](CDialog& dialog) {
        ui::Type(dialog, IDC_PC_SMOOTHING, "10001");
        ui::Press(dialog, IDOK);
        stillOpen += IsWindow(dialog.GetSafeHwnd()) ? 1 : 0;
        dialog.EndDialog(IDCANCEL);
    };
    drive.ClearLog();
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    EXPECT_EQ(stillOpen, 1);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Internal / External Position Command One time Smoothing Acceleration / "
              "Deceleration Time Constant Over Range!!\n\n");
    // No write at all follows the cancel, not even of the entries read unchanged.
    const std::vector<std::string> log = Requests();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& r) { return r[0] == 'W'; }))
        << "Cancel writes nothing";
}

// The drive's widest entry words show whole, and OK never writes a value other than the one shown:
// a cell outside its range is named and nothing is written until the user mends it.
TEST_F(PositionCommands, PathProgrammingShowsTheWidestWordsWholeAndAnUntouchedOkWritesNothing) {
    StartLinked();
    // Revolutions and pulses are given the widest values their 16-bit and 32-bit words hold, far
    // outside the dialog's ranges, to see them shown whole and refused.
    SetDrive("Pn401", 32767);
    SetDrive("Pn402", INT_MAX);
    SetDrive("Pn403", 100);
    SetDrive("Pn404", -32768);
    SetDrive("Pn405", INT_MIN);
    SetDrive("Pn406", 5000);
    *View()->GetDoc()->FindMaximum("Pn403") = 3000;
    const std::string refusal = "Entry 1 Rotation Number(REV) 32767 [ -16000~16000 ]\n"
                                "Entry 1 Pulse Number(PULSE) 2147483647 [ -8388608~8388608 ]\n"
                                "Entry 2 Rotation Number(REV) -32768 [ -16000~16000 ]\n"
                                "Entry 2 Pulse Number(PULSE) -2147483648 [ -8388608~8388608 ]\n"
                                "Entry 2 Move Speed(RPM) 5000 [ 0~3000 ]\n"
                                "Over Range!!\n\n";
    otherModal = [&](CDialog& dialog) {
        auto& programming = dynamic_cast<CPositionCommAPDlg&>(dialog);
        CPositionCommPage1& page = programming.m_page1;
        EXPECT_EQ(ui::Text(page, IDC_PC_REVOLUTIONS_FIRST), "32767");
        EXPECT_EQ(ui::Text(page, IDC_PC_PULSES_FIRST), "2147483647");
        EXPECT_EQ(ui::Text(page, IDC_PC_REVOLUTIONS_FIRST + 1), "-32768");
        EXPECT_EQ(ui::Text(page, IDC_PC_PULSES_FIRST + 1), "-2147483648");
        EXPECT_EQ(ui::Text(page, IDC_PC_SPEED_FIRST + 1), "5000");
        ui::Screenshot(programming, "position-programming-widest");
        drive.ClearLog();
        // OK is pressed from the other tab, so the refusal must bring page 1, which holds the
        // first named cell, back up.
        ui::ChooseTab(programming, IDC_PC_TAB, 1);
        ui::Press(programming, IDOK);
        EXPECT_TRUE(page.IsWindowVisible()) << "the page of the first named cell comes up";
        // One message lists all five out-of-range cells in entry order, before the closing Over
        // Range!!.
        EXPECT_EQ(Texts(), std::vector<std::string>{refusal});
        // Told what is out of range, the user leaves (an OK that went through ended the window).
        if (!Texts().empty())
            ui::Press(programming, IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    const std::vector<std::string> log = Requests();
    // Nothing was written, so the drive still holds INT_MAX and INT_MIN.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& r) { return r[0] == 'W'; }));
    EXPECT_EQ(Drive("Pn402"), INT_MAX);
    EXPECT_EQ(Drive("Pn405"), INT_MIN);

    // Mended cell by cell, OK writes exactly what the cells show.
    messages.Clear();
    otherModal = [&](CDialog& dialog) {
        auto& programming = dynamic_cast<CPositionCommAPDlg&>(dialog);
        CPositionCommPage1& page = programming.m_page1;
        // Each mended value sits exactly on a bound, which shows that the bounds are accepted.
        // Entry 1's speed is not touched and stays 100.
        const std::pair<int, const char*> mended[] = {{IDC_PC_REVOLUTIONS_FIRST, "16000"},
                                                      {IDC_PC_PULSES_FIRST, "8388608"},
                                                      {IDC_PC_REVOLUTIONS_FIRST + 1, "-5"},
                                                      {IDC_PC_PULSES_FIRST + 1, "-8388608"},
                                                      {IDC_PC_SPEED_FIRST + 1, "3000"}};
        for (const auto& [id, text] : mended)
            ui::Type(page, id, text);
        ui::Press(programming, IDOK);
    };
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Write successfully!!"});
    EXPECT_EQ(static_cast<int16_t>(Drive("Pn401")), 16000);
    EXPECT_EQ(Drive("Pn402"), 8388608);
    EXPECT_EQ(Drive("Pn403"), 100);
    EXPECT_EQ(static_cast<int16_t>(Drive("Pn404")), -5);
    EXPECT_EQ(Drive("Pn405"), -8388608);
    EXPECT_EQ(Drive("Pn406"), 3000);
}

// Both pages of the programming window read whole: the column heads clear of the frame around them.
TEST_F(PositionCommands, PathProgrammingTextsStandApart) {
    StartLinked();
    // checked counts the tabs measured, showing the lambda ran for both.
    int checked = 0;
    otherModal = [&](CDialog& dialog) {
        auto& programming = dynamic_cast<CPositionCommAPDlg&>(dialog);
        for (int tab : {0, 1}) {
            ui::ChooseTab(programming, IDC_PC_TAB, tab);
            EXPECT_TRUE(ui::TextsFit(programming)) << "tab " << tab;
            ++checked;
        }
        ui::ChooseTab(programming, IDC_PC_TAB, 0);
        ui::Screenshot(programming, "position-programming");
        ui::Press(programming, IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_POSITION_PROGRAMMING);
    EXPECT_EQ(checked, 2);
}

TEST_F(PositionCommands, DioAssignmentChecksConflictsAndWritesTheGroup) {
    StartLinked();
    // 0x103 and 0x003 both give function 3, with contact B and contact A (the 0x100 bit). DI-1 and
    // DI-2 sharing a function with different contacts is the conflict under test, and Hn617 to
    // Hn624 are checked afterwards to stay as set.
    SetDrive("Hn601", 0x103);
    SetDrive("Hn602", 0x003);
    SetDrive("Hn603", 0x000); // its factory function is 3 too: only DI-1 and DI-2 share it here
    SetDrive("Hn617", 0x0FC5);
    SetDrive("Hn618", 0x0805);
    SetDrive("Hn623", 0x1234);
    SetDrive("Hn624", 0x0ABC);
    // busyInside records the view's busy flag while the dialog is up: 1 there, and back to 0
    // afterwards.
    int busyInside = -1;
    otherModal = [&](CDialog& dialog) {
        auto& list = dynamic_cast<CIPListDlg&>(dialog);
        busyInside = View()->DioDialogBusyFlag;
        CInOutParaDlg& grid = list.m_grid;
        const int di1Fn3 = IdOfCell({false, 0, 3});
        const int di2Fn3 = IdOfCell({false, 1, 3});
        EXPECT_EQ(grid.CellImage(di1Fn3), IDB_DIO_CONTACT_B) << "0x103: function 3, contact B";
        EXPECT_EQ(grid.CellImage(di2Fn3), IDB_DIO_CONTACT_A);
        // The contact B cell is drawn reddish and the contact A cell greenish, judged by each
        // cell's mean colour.
        EXPECT_TRUE(Reddish(Mean(*grid.Cell(di1Fn3))));
        EXPECT_TRUE(Greenish(Mean(*grid.Cell(di2Fn3))));
        EXPECT_FALSE(ui::Checked(grid, di2Fn3));
        EXPECT_TRUE(ui::Checked(grid, di1Fn3));
        ui::Screenshot(list, "dio-grid-inputs");

        // With the conflict in place, OK is refused and the dialog stays open. The switch to
        // outputs is refused too, which shows the same message a second time.
        ui::Press(list, IDOK);
        EXPECT_TRUE(IsWindow(list.GetSafeHwnd())) << "a conflict keeps the dialog open";
        ui::Press(list, IDC_DIO_OUTPUTS);
        EXPECT_TRUE(ui::Checked(list, IDC_DIO_INPUTS)) << "nor may the mode change";
        EXPECT_FALSE(grid.OutputsShown());

        // Turning DI-1 to contact A ends the conflict: the outputs view now opens with its own
        // note, and back on inputs OK goes through.
        ui::Press(grid, di1Fn3); // B -> A
        EXPECT_EQ(grid.CellImage(di1Fn3), IDB_DIO_CONTACT_A);
        ui::Press(list, IDC_DIO_OUTPUTS);
        EXPECT_TRUE(grid.OutputsShown());
        EXPECT_EQ(ui::Text(list, IDC_DIO_NOTE), "[Note: The DO pin function cannot be repeated. ]");
        EXPECT_EQ(grid.RowName(1), DoFunctionName(0));
        ui::Press(list, IDC_DIO_INPUTS);
        ui::Press(list, IDOK);
    };
    View()->SendMessage(WM_COMMAND, ID_DIDO_CONTACT_SET);
    EXPECT_EQ(busyInside, 1);
    EXPECT_EQ(View()->DioDialogBusyFlag, 0);
    // There are two identical conflict messages, from OK and from the outputs switch, then the
    // restart notice.
    ASSERT_EQ(messages.Shown().size(), 3u) << "OK and DO refused, then the restart notice";
    EXPECT_EQ(messages.Shown()[1].text, messages.Shown()[0].text);
    EXPECT_EQ(messages.Shown()[0].text,
              "[Note: The pin function can be repeated, but the action potential must be "
              "the same. ]\n\nHn601 Hn602 ");
    EXPECT_EQ(messages.Shown()[0].caption, "Input Contact Signal Setting");
    // DI-1 and DI-2 both end at 0x003, on the drive and in the document alike, while the other
    // words keep what was set.
    EXPECT_EQ(Drive("Hn601"), 0x003);
    EXPECT_EQ(Drive("Hn602"), 0x003);
    EXPECT_EQ(Drive("Hn617"), 0x0FC5);
    EXPECT_EQ(Drive("Hn618"), 0x0805);
    EXPECT_EQ(Drive("Hn623"), 0x1234);
    EXPECT_EQ(Drive("Hn624"), 0x0ABC);
    EXPECT_EQ(*View()->GetDoc()->FindValue("Hn601"), 0x003);
}

// The controls of the grid that overlap another, each pair as "id/id".
std::vector<std::string> OverlappingChildren(CWnd& window) {
    // Only visible children count, so controls hidden in the current mode cannot clash.
    std::vector<std::pair<int, CRect>> shown;
    for (CWnd* child : window.GetChildren())
        if (child->IsWindowVisible()) {
            CRect rect;
            child->GetWindowRect(&rect);
            shown.emplace_back(child->GetDlgCtrlID(), rect);
        }
    std::vector<std::string> pairs;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const CRect& a = shown[i].second;
            const CRect& b = shown[j].second;
            // The comparisons are strict, so rectangles that merely touch at an edge do not count
            // as overlapping.
            if (std::max(a.left, b.left) < std::min(a.right, b.right) &&
                std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
                pairs.push_back(std::to_string(shown[i].first) + "/" + std::to_string(shown[j].first));
        }
    return pairs;
}

// The red "Function" header of the row names stands above row 0 and no cell or row label runs into
// another, in both modes.
TEST_F(PositionCommands, DioGridHeaderAndRowsStandApart) {
    StartLinked();
    otherModal = [&](CDialog& dialog) {
        auto& list = dynamic_cast<CIPListDlg&>(dialog);
        CInOutParaDlg& grid = list.m_grid;
        CRect header, firstCell;
        grid.GetDlgItem(IDC_DIO_CAPTION)->GetWindowRect(&header);
        grid.Cell(IdOfCell({false, 0, 0}))->GetWindowRect(&firstCell);
        // The header's bottom may meet the first cell's top but may not pass below it.
        EXPECT_LE(header.bottom, firstCell.top);
        const QImage caption = Grab(*grid.GetDlgItem(IDC_DIO_CAPTION));
        int redInk = 0;
        for (int y = 0; y < caption.height(); ++y)
            for (int x = 0; x < caption.width(); ++x)
                redInk += Reddish(caption.pixelColor(x, y)) ? 1 : 0;
        // More than 20 reddish pixels show that the header text is drawn in red and not merely
        // placed.
        EXPECT_GT(redInk, 20) << "the header is written in red";
        // The content height is the rows' top plus every row at the fixed cell height, so no extra
        // space follows the last row.
        EXPECT_EQ(grid.ContentSize().cy, grid.RowsTop() + DioRows * CInOutParaDlg::CellHeight);
        EXPECT_EQ(OverlappingChildren(grid), std::vector<std::string>{}) << "inputs";
        ui::Press(list, IDC_DIO_OUTPUTS);
        ASSERT_TRUE(grid.OutputsShown());
        EXPECT_EQ(OverlappingChildren(grid), std::vector<std::string>{}) << "outputs";
        ui::Screenshot(list, "dio-grid-outputs");
        ui::Press(list, IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_DIDO_CONTACT_SET);
}

TEST_F(PositionCommands, EveryCellIdCanBeClickedAndCancelWritesNothing) {
    StartLinked();
    // 0x150 names a function with no row in the grid, and the cancel must leave it untouched on
    // the drive.
    SetDrive("Hn605", 0x150); // a function beyond the grid's rows
    otherModal = [&](CDialog& dialog) {
        auto& list = dynamic_cast<CIPListDlg&>(dialog);
        // Clicks go straight to the grid as BN_CLICKED commands for every id from the first input
        // cell to one past the last cell. This covers the edge ids and one id past the last cell.
        for (int id = DioFirstInputCell; id <= DioLastCell + 1; ++id)
            list.m_grid.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
        ui::Press(list, IDCANCEL);
    };
    drive.ClearLog();
    View()->SendMessage(WM_COMMAND, ID_DIDO_CONTACT_SET);
    const std::vector<std::string> log = Requests();
    // Cancel writes nothing, even after all these clicks.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& r) { return r[0] == 'W'; }));
    EXPECT_EQ(Drive("Hn605"), 0x150);
}
