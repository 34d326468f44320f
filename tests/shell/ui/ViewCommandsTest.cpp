// The view's commands against the simulated drive: which commands the menu and toolbar offer in
// which state, the windows the commands open and the monitor cycle feeds, the messages of the tool
// windows with their exact requests, and printing the parameter tables.
#include "ShellUiFixture.h"

#include "framework/core/Format.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/Print.h"
#include "paramedit/ParaCustomDlg.h"
#include "paramedit/ParaEditDlg.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/monitor.h"
#include "resources/ids/paraedit.h"
#include "shell/monitor/MonAnDlg.h"
#include "shell/monitor/MonDnDlg.h"
#include "shell/monitor/MonitorLifeDialog.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfPages.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QImage>
#include <QPrinter>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Masks to the low 16 bits, then writes four uppercase hex digits, so negatives wrap. For example,
// -300 & 0xFFFF = 65236 gives "FED4", and 77 gives "004D".
std::string Hex4(int value) {
    return Format("%04X", value & 0xFFFF);
}

// Adds the view's command helpers to ShellUiFixture. Command goes through SendMessage, so the
// command's handler has finished and its requests are in the drive log by the time the call
// returns.
struct ViewCommands : ShellUiFixture {
    void CloseEditor() { CloseParameterEditor(); }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
    // Builds the request text the simulated drive logs for a one-word write. For example,
    // Write1(0x0201, 300) is Maker("W10201012C"), and a negative value travels as its 16-bit
    // pattern through Hex4.
    static std::string Write1(int address, int value) { return Maker("W1" + Hex4(address) + Hex4(value)); }
    // The raw bytes the reset tests expect as a logged request after a confirmed restart. The log
    // entry is compared byte for byte, so every byte here must match what the program sends.
    std::string RestartFrame() const {
        const unsigned char bytes[] = {0x50, 0x05, 0x07, 0x09, 0x03, 0x07, 0x87, 0x83, 0x89, 0x87, 0x85};
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
};

// Starts the program unlinked and checks which commands are offered. It then checks the change
// after Connect, after Project Mode, and while tool windows are open.
TEST_F(ViewCommands, MenuFollowsLinkProjectModeAndOpenWindows) {
    StartDrive();
    ASSERT_TRUE(StartApp()); // no hand-off: the program starts unlinked
    ASSERT_EQ(ConnectedFlag.load(), 0);
    // Closes the parameter editor. An open editor locks Project Mode, as the checks further down
    // show, so it would spoil the unlinked expectations.
    CloseEditor();
    // One row per command, holding whether it should be enabled while unlinked. Streaming c.id
    // names the failing command in the test output.
    struct Case {
        UINT id;
        bool unlinked;
    };
    // Unlinked: what needs no drive stays on; windows not part of the program stay off.
    for (const Case& c : std::vector<Case>{{ID_CONNECT, true},
                                           {ID_DISCONNECT, false},
                                           {ID_EDIT_PARAMETER, true},
                                           {ID_PROJECT_MODE, true},
                                           {ID_STATUSBAR_SET, true},
                                           {ID_ALARM_PARAMETERS, false},
                                           {ID_DISPLAY_PARAMETER, false},
                                           {ID_LIFE_PREDICTION, false},
                                           {ID_CUSTOM_PARAMETER, false},
                                           {ID_SOFTWARE_RESET, false},
                                           {ID_WAVE_TRACE, true},   // needs no link
                                           {ID_SETUP_WIZARD, true}, // the wizard needs no drive
                                           {ID_HELP_CONTENT, true},
                                           {ID_INSTALLATION_MANUAL, true},
                                           {ID_FILE_PRINT, true}})
        EXPECT_EQ(CommandEnabled(c.id), c.unlinked) << c.id;
    // Records every path handed to the shell and reports a failure by returning false. No outside
    // viewer starts, and the check on messages below can show that the failure stays silent.
    std::vector<std::string> opened;
    app->OpenWithShell = [&](const std::string& path) {
        opened.push_back(path);
        return false;
    };
    Command(ID_INSTALLATION_MANUAL);
    EXPECT_EQ(opened, std::vector<std::string>{app->ProgramFolderText + "/" + InstallationManualName});
    EXPECT_TRUE(messages.Shown().empty()) << "a manual that cannot be shown is not reported";

    // Sets AutoConnect from the fixture's Entry, so Connect links to the simulated drive. The next
    // line asserts the link before the checks of the linked state.
    app->AutoConnect = {true, Entry(), 0};
    Command(ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    EXPECT_FALSE(CommandEnabled(ID_CONNECT));
    EXPECT_TRUE(CommandEnabled(ID_DISCONNECT));
    EXPECT_TRUE(CommandEnabled(ID_ALARM_PARAMETERS));
    EXPECT_TRUE(CommandEnabled(ID_SOFTWARE_RESET));
    EXPECT_TRUE(CommandEnabled(ID_EDIT_ONLINE_PARAMETER));
    // Project Mode unlocks the custom address window, the RAM editor and the memory image copies.
    for (UINT id : {ID_CUSTOM_PARAMETER, ID_EDIT_RAM, ID_COPY_TO_DEVICE})
        EXPECT_FALSE(CommandEnabled(id)) << id;
    // Sets the flag directly, without the Project Mode dialog. That dialog's own path is tested in
    // ProjectModeAndStatusbarSetRunTheirDialogs.
    DebugModeFlag = 1;
    for (UINT id : {ID_CUSTOM_PARAMETER, ID_EDIT_RAM, ID_COPY_TO_DEVICE})
        EXPECT_TRUE(CommandEnabled(id)) << id;
    // One custom address window; closing it lets the next command build a new one.
    Command(ID_CUSTOM_PARAMETER);
    // Keeps the first window's pointer. A second command must hand back this same window, and a
    // Cancel must clear the view's pointer so the next command can build a new one.
    CParaCustomDlg* custom = View()->CustomWindow;
    ASSERT_NE(custom, nullptr);
    Command(ID_CUSTOM_PARAMETER);
    EXPECT_EQ(View()->CustomWindow, custom);
    custom->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->CustomWindow, nullptr);

    // An open window, a monitor window included, locks the commands that need all windows closed.
    Command(ID_ALARM_PARAMETERS);
    // While the alarm window is open, Project Mode is locked but the editor stays offered. Closing
    // the alarm window unlocks Project Mode again.
    ASSERT_NE(View()->AlarmDialog, nullptr);
    EXPECT_FALSE(CommandEnabled(ID_PROJECT_MODE));
    EXPECT_TRUE(CommandEnabled(ID_EDIT_PARAMETER));
    View()->AlarmDialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->AlarmDialog, nullptr);
    EXPECT_TRUE(CommandEnabled(ID_PROJECT_MODE));
    // The parameter editor counts as an open window too, so opening it locks Project Mode again.
    Command(ID_EDIT_PARAMETER);
    EXPECT_FALSE(CommandEnabled(ID_PROJECT_MODE));
    // The toolbar shows the same rules.
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(CommandEnabled(ID_DISCONNECT));
    EXPECT_TRUE(Frame()->m_wndToolBar.IsButtonEnabled(ID_ALARM_PARAMETERS));
    EXPECT_FALSE(Frame()->m_wndToolBar.IsButtonEnabled(ID_EDIT_ONLINE_PARAMETER)) << "the editor is open";
    EXPECT_FALSE(Frame()->m_wndToolBar.IsButtonEnabled(ID_DIDO_CONTACT_SET));
}

// Runs both modal dialogs through the fixture's otherModal hook, which stands in for the user on
// each dialog the command opens.
TEST_F(ViewCommands, ProjectModeAndStatusbarSetRunTheirDialogs) {
    StartLinked();
    // The right access code typed into Project Mode unlocks its commands.
    otherModal = [](CDialog& dialog) {
        dialog.SetDlgItemText(IDC_PROJECT_MODE_CODE, "QUARVELM");
        dialog.OnOK();
    };
    EXPECT_FALSE(CommandEnabled(ID_CUSTOM_PARAMETER));
    Command(ID_PROJECT_MODE);
    EXPECT_EQ(DebugModeFlag, 1);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Enter Debug Mode!");
    EXPECT_TRUE(CommandEnabled(ID_CUSTOM_PARAMETER));

    // Statusbar Set: OK takes the chosen pane kinds, Cancel leaves them.
    ShellSettings& settings = app->Settings;
    // A copy of every pane's kind before the dialog. It lets the Cancel case and the panes OK did
    // not touch be compared element by element.
    const std::array<int, StatusbarSetSize> before = settings.StatusbarSet;
    // Cancel through EndDialog(IDCANCEL) must leave the array unchanged.
    otherModal = [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); };
    Command(ID_STATUSBAR_SET);
    EXPECT_EQ(settings.StatusbarSet, before);
    // Picks a kind other than pane 0's current one, so the OK case always changes something. For
    // example, if pane 0 holds 4 it chooses 5, and otherwise it chooses 4.
    const int chosen = before[0] == 4 ? 5 : 4;
    otherModal = [chosen](CDialog& dialog) {
        // The ASSERT here returns only from the lambda. A missing combo box fails the test, but
        // the command still goes on without pressing OK.
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_STATUSBAR_FIELD_FIRST));
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(chosen);
        dialog.OnOK();
    };
    Command(ID_STATUSBAR_SET);
    EXPECT_EQ(settings.StatusbarSet[0], chosen);
    // Only the first field was changed, so every other pane must keep its kind.
    for (int pane = 1; pane < StatusbarSetSize; ++pane)
        EXPECT_EQ(settings.StatusbarSet[static_cast<size_t>(pane)], before[static_cast<size_t>(pane)])
            << pane;
}

// Starts unlinked, so no cycle rewrites the panes after the dialog. The text seen right after OK
// is the text the dialog itself put there.
TEST_F(ViewCommands, StatusbarSetShowsEveryPaneItsNewKindAtOnce) {
    // Unlinked, nothing else refreshes the panes: what the dialog's OK shows is what stays.
    HandOff("1", false);
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(ConnectedFlag.load(), 0);
    CloseParameterEditor();
    // The texts the servo status and link panes show now. These are the texts the two moved panes
    // must show after OK.
    const std::string servo = PaneText(PaneServoStatus);
    const std::string link = PaneText(PaneLink);
    // Fields 8 and 9 (indexes 7 and 8) must show something else first. Otherwise the checks after
    // OK would prove nothing.
    ASSERT_NE(PaneText(7), servo);
    ASSERT_NE(PaneText(8), link);
    otherModal = [](CDialog& dialog) {
        // Field numbers count from 1 in the dialog, so IDC_STATUSBAR_FIELD_FIRST + 7 is the eighth
        // field's combo box.
        ui::Choose(dialog, IDC_STATUSBAR_FIELD_FIRST + 7, PaneServoStatus); // "Field 8"
        ui::Choose(dialog, IDC_STATUSBAR_FIELD_FIRST + 8, PaneLink);        // "Field 9"
        ui::Press(dialog, IDOK);
    };
    Command(ID_STATUSBAR_SET);
    EXPECT_EQ(PaneText(7), servo);
    EXPECT_EQ(PaneText(8), link);
    // The unlinked link pane carries its red colour to the field it now occupies, along with its
    // text.
    EXPECT_EQ(PaneColour(8), PaneRed);
    ui::Screenshot(*Frame(), "statusbar-set-fields-8-and-9");
}

// Grabs the view's widget at 120 by 80 and checks the middle pixel. The view is expected to fill
// its area with grey 0x808080.
TEST_F(ViewCommands, ViewPaintsAGreyBackdrop) {
    StartLinked();
    QWidget* widget = View()->GetWidget();
    ASSERT_NE(widget, nullptr);
    widget->resize(120, 80);
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0x80, 0x80, 0x80));
}

// Checks three things: one editor window per view, the editor's first read of the drive, and how
// the editor lives through a disconnect and a reconnect.
TEST_F(ViewCommands, EditParameterOpensOneEditorThatReadsTheDrive) {
    StartLinked();
    Command(ID_EDIT_PARAMETER);
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(View()->ToolWindowOpenFlags[ToolEditor]);
    Command(ID_EDIT_PARAMETER);
    EXPECT_EQ(View()->EditorWindow, editor) << "the second command re-activates the same window";

    // The editor's first timer tick reads every parameter of the drive.
    drive.SetRegister(0x0001, 0x0002);
    // Fires the editor's read timer at once instead of waiting for it. The assertion fails if no
    // such timer was set on the editor.
    ASSERT_TRUE(FireTimerForTest(editor, ParaEditReadTimer));
    const std::vector<std::string> requests = Requests();
    // More than 100 requests shows that the whole parameter table was read, not one value. The
    // read of 0x0001 below must be among them.
    EXPECT_GT(requests.size(), 100u);
    EXPECT_NE(std::find(requests.begin(), requests.end(), Read1(0x0001)), requests.end());

    // A disconnect and a new connect reach the open editor without a crash; closing it clears the
    // view's hold, and the next command builds a new one.
    Command(ID_DISCONNECT);
    app->AutoConnect = {true, Entry(), 0};
    Command(ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    // A Cancel clears the view's pointer and its open flag, so the next command builds a new
    // editor.
    editor->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(View()->EditorWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolEditor]);
    Command(ID_EDIT_PARAMETER);
    EXPECT_NE(View()->EditorWindow, nullptr);
}

// Opens all four monitor windows and drives one supervision cycle by hand. The reader state
// (Readers) is expected to point at each window the view holds.
TEST_F(ViewCommands, MonitorWindowsOpenFromTheirCommandsAndTheCycleFeedsThem) {
    StartLinked();
    // Holds the view's timers, so the cycle runs only on the explicit Tick calls below.
    HoldViewTimers();
    CKeloServoView* view = View();
    // Life values are read once before the window is made.
    for (int i = 0; i < 4; ++i)
        drive.SetRegister(static_cast<uint16_t>(0x0647 + i), static_cast<uint16_t>(9000 + i));
    Command(ID_LIFE_PREDICTION);
    ASSERT_NE(view->LifeDialog, nullptr);
    EXPECT_EQ(view->LifeDialog->Values()[0], 9000);
    // The reader state keeps its own pointer to each window. That pointer must match the view's,
    // or the cycle would feed a different window.
    EXPECT_EQ(view->Readers.LifeWindow, view->LifeDialog);

    Command(ID_ALARM_PARAMETERS);
    Command(ID_DIAGNOSTICS_PARAMETERS);
    Command(ID_DISPLAY_PARAMETER);
    ASSERT_NE(view->AlarmDialog, nullptr);
    ASSERT_NE(view->DiagnosticsDialog, nullptr);
    ASSERT_NE(view->UnListDialog, nullptr);
    EXPECT_EQ(view->Readers.AlarmWindow, view->AlarmDialog);
    EXPECT_EQ(view->Readers.DiagnosticsWindow, view->DiagnosticsDialog);
    EXPECT_EQ(view->Readers.MonitorListWindow, view->UnListDialog);
    for (ToolWindow flag : {ToolAlarm, ToolDiag, ToolUnList, ToolLife})
        EXPECT_TRUE(view->ToolWindowOpenFlags[flag]) << flag;

    // One supervision tick reads the alarm history, the dn items and the life data into the windows.
    drive.SetRegister(0x0647, 7000);
    view->Readers.LifeCycleCounter = LifeCyclePeriod - 1;
    drive.ClearLog();
    Tick();
    // The request flags fall back to 0 once the cycle has read the alarm history and the dn items.
    EXPECT_EQ(view->Readers.AlarmReadRequest, 0) << "the alarm history was read";
    EXPECT_EQ(view->Readers.ContactReadRequest, 0) << "the diagnostics were read";
    EXPECT_EQ(view->LifeDialog->Values()[0], 7000);
    const std::vector<std::string> requests = Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), Read1(0x0F01)), requests.end());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(ConnectedFlag.load(), 1);

    // Closing clears the view's hold; a second command while open only re-activates.
    CMonAnDlg* alarm = view->AlarmDialog;
    Command(ID_ALARM_PARAMETERS);
    EXPECT_EQ(view->AlarmDialog, alarm);
    // Closes every tool window at once. Each view pointer, the reader state's pointer and each
    // open flag must go with it.
    view->CloseToolDialogs();
    EXPECT_EQ(view->AlarmDialog, nullptr);
    EXPECT_EQ(view->LifeDialog, nullptr);
    EXPECT_EQ(view->Readers.AlarmWindow, nullptr);
    EXPECT_FALSE(view->ToolWindowOpenFlags[ToolAlarm]);
}

// Two re-checks: the first finds the link up and changes nothing. The second meets a drive silent
// at 0x0F03, loses the link, closes the monitor windows, and greys the editor's buttons.
TEST_F(ViewCommands, RecheckThatFindsTheLinkGoneClosesTheMonitorWindowsAndTheEditorFollows) {
    StartLinked();
    CKeloServoView* view = View();
    Command(ID_EDIT_PARAMETER);
    for (UINT id : {ID_ALARM_PARAMETERS, ID_DIAGNOSTICS_PARAMETERS, ID_DISPLAY_PARAMETER, ID_LIFE_PREDICTION})
        Command(id);
    CParaEditDlg* editor = view->EditorWindow;
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(view->AlarmDialog, nullptr);
    ASSERT_NE(view->DiagnosticsDialog, nullptr);
    ASSERT_NE(view->UnListDialog, nullptr);
    EXPECT_TRUE(editor->GetDlgItem(IDC_PE_READ)->IsWindowEnabled());

    // A re-check that finds the link up leaves every window as it is.
    view->RecheckLink();
    EXPECT_EQ(ConnectedFlag.load(), 1);
    EXPECT_TRUE(editor->GetDlgItem(IDC_PE_WRITE)->IsWindowEnabled());

    messages.Clear();
    // The silent fault makes the next re-check find the link gone.
    drive.AddFault({.kind = SimFaultKind::Silent, .address = 0x0F03});
    view->RecheckLink();
    ASSERT_EQ(ConnectedFlag.load(), 0);
    EXPECT_FALSE(editor->GetDlgItem(IDC_PE_READ)->IsWindowEnabled());
    EXPECT_FALSE(editor->GetDlgItem(IDC_PE_WRITE)->IsWindowEnabled());
    // Right after the re-check the windows are still there. The Cancel commands were posted, and
    // they only take effect once the event loop runs.
    EXPECT_NE(view->AlarmDialog, nullptr) << "the Cancel commands are posted, not sent";
    // Delivers the posted Cancel commands, which close the three monitor windows.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->AlarmDialog, nullptr);
    EXPECT_EQ(view->DiagnosticsDialog, nullptr);
    EXPECT_EQ(view->UnListDialog, nullptr);
    // The life window and the editor survive the loss. The editor stays open with Read and Write
    // greyed.
    EXPECT_NE(view->LifeDialog, nullptr) << "the life prediction window is not among them";
    EXPECT_EQ(view->EditorWindow, editor);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!\n\nDisconnect !!");
}

// The life window stays open over a lost link, as the monitor windows do after a failed cycle; the
// Connect that brings a link back has it show that link's drive at the first cycle.
TEST_F(ViewCommands, LifeWindowShowsTheDriveOfANewLinkAtItsFirstCycle) {
    // Three steps: the life window shows 90.00% for 9000, it keeps that text through a lost link,
    // and it shows 40.00% for 4000 at the first cycle after Connect.
    StartLinked();
    HoldViewTimers();
    CKeloServoView* view = View();
    drive.SetRegister(0x0647, 9000);
    Command(ID_LIFE_PREDICTION);
    CMonitorLifeDialog* window = view->LifeDialog;
    ASSERT_NE(window, nullptr);
    // The value texts the gauges show.
    const auto shown = [&] {
        QImage canvas(window->GetWidget()->size(), QImage::Format_RGB32);
        PaintedLabels labels;
        CDC dc(&canvas);
        dc.RecordLabels(&labels);
        window->DrawGauges(dc);
        std::vector<std::string> values;
        for (const PaintedLabel& label : labels)
            if (label.text.find('%') != std::string::npos)
                values.push_back(label.text);
        return values;
    };
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown()[0], "90.00%");

    // A silent 0x1702 makes the status cycle of the next Tick lose the link.
    drive.AddFault({.kind = SimFaultKind::Silent, .address = 0x1702}); // the status cycle's control mode
    Tick();
    ASSERT_EQ(ConnectedFlag.load(), 0);
    // The lost link leaves the same window open, and it still shows the old value.
    EXPECT_EQ(view->LifeDialog, window);
    EXPECT_EQ(shown()[0], "90.00%");

    // Removes the fault and changes the drive's value before reconnecting. Setting
    // AutoConnect.flag lets Connect link without any other change.
    drive.ClearFaults();
    drive.SetRegister(0x0647, 4000);
    app->AutoConnect.flag = true;
    Command(ID_CONNECT);
    ASSERT_EQ(ConnectedFlag.load(), 1);
    // Clears the log after Connect, so the requests checked below come only from the first cycle
    // on the new link.
    drive.ClearLog();
    Tick();
    const std::vector<std::string> requests = Requests();
    // The life counter was not preset here. The read of 0x0647 therefore shows that the first
    // cycle on a new link reads the life data.
    EXPECT_NE(std::find(requests.begin(), requests.end(), Read1(0x0647)), requests.end());
    EXPECT_EQ(shown()[0], "40.00%");
    ui::Screenshot(*window, "life-after-reconnect");
}

// The status cycle that finds the drive gone (a damaged reply, no reply) greys the editor's Read and
// Write as a failed re-check does; the Connect that brings the link back makes them usable again.
TEST_F(ViewCommands, TheEditorsReadAndWriteFollowALinkTheStatusCycleLost) {
    // Checks Read and Write for each kind of loss in turn: they grey out when the status cycle
    // loses the link, and they become usable again after Connect.
    StartLinked();
    CKeloServoView* view = View();
    Command(ID_EDIT_PARAMETER);
    CParaEditDlg* editor = view->EditorWindow;
    ASSERT_NE(editor, nullptr);
    // A button counts as usable only if it is both visible and enabled.
    const auto usable = [&](int id) {
        CWnd* button = editor->GetDlgItem(id);
        return button->IsWindowVisible() && button->IsWindowEnabled();
    };
    // Runs the same loss and reconnect for a damaged reply and for no reply. After each pass the
    // link is up again, ready for the next kind.
    for (const SimFaultKind loss : {SimFaultKind::BadChecksum, SimFaultKind::Silent}) {
        SCOPED_TRACE(static_cast<int>(loss));
        ASSERT_EQ(ConnectedFlag.load(), 1);
        EXPECT_TRUE(usable(IDC_PE_READ));
        EXPECT_TRUE(usable(IDC_PE_WRITE));

        messages.Clear();
        drive.AddFault({.kind = loss, .address = 0x1702}); // the status cycle's control mode
        Tick();
        ASSERT_EQ(ConnectedFlag.load(), 0);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!\n\nDisconnect !!");
        EXPECT_FALSE(usable(IDC_PE_READ));
        EXPECT_FALSE(usable(IDC_PE_WRITE));

        drive.ClearFaults();
        app->AutoConnect.flag = true;
        Command(ID_CONNECT);
        ASSERT_EQ(ConnectedFlag.load(), 1);
        // The editor outlives each loss: after every reconnect the view holds the very same
        // window.
        EXPECT_EQ(view->EditorWindow, editor);
    }
    EXPECT_TRUE(usable(IDC_PE_READ));
    EXPECT_TRUE(usable(IDC_PE_WRITE));
}

// Unlinked, none of these commands opens a window, and none sends a request to the drive.
TEST_F(ViewCommands, MonitorWindowsNeedTheLink) {
    StartDrive();
    ASSERT_TRUE(StartApp());
    CloseEditor();
    for (UINT id : {ID_ALARM_PARAMETERS, ID_DIAGNOSTICS_PARAMETERS, ID_LIFE_PREDICTION, ID_DISPLAY_PARAMETER,
                    ID_CUSTOM_PARAMETER, ID_EDIT_RAM})
        Command(id);
    EXPECT_EQ(View()->AlarmDialog, nullptr);
    EXPECT_EQ(View()->DiagnosticsDialog, nullptr);
    EXPECT_EQ(View()->LifeDialog, nullptr);
    EXPECT_EQ(View()->UnListDialog, nullptr);
    EXPECT_EQ(View()->CustomWindow, nullptr);
    EXPECT_TRUE(Requests().empty());
}

// Each row holds a jog code, the speed in lParam, and the exact requests expected. Code 11 writes
// 0 whatever the speed, codes 12 and 13 send three writes each, and code 2 sends nothing.
TEST_F(ViewCommands, JogCodesSendTheirRequests) {
    StartLinked();
    struct Case {
        WPARAM code;
        LPARAM speed;
        std::vector<std::string> requests;
    };
    const std::vector<Case> cases = {
        {1, 0, {Read1(0x0201)}},
        {3, 300, {Write1(0x0201, 300)}},
        {5, -300, {Write1(0x0201, -300)}},
        {7, 50, {Write1(0x0201, 50)}},
        {11, 500, {Write1(0x0201, 0)}},
        {12, 250, {Write1(0x1801, 0), Write1(0x0201, 250), Write1(0x1803, 0)}},
        {13, 250, {Write1(0x1803, 1), Write1(0x0201, 0), Write1(0x1801, 1)}},
        {2, 100, {}},
    };
    for (const Case& c : cases) {
        drive.ClearLog();
        EXPECT_EQ(View()->SendMessage(WM_JOG_COMMAND, c.code, c.speed), 0);
        EXPECT_EQ(Requests(), c.requests) << "code " << c.code;
        // Each code must leave the view's busy flag at 0, whether the code sent requests or not.
        EXPECT_EQ(View()->ViewBusyFlag, 0);
    }
    // A refusal ends the sequence.
    drive.RefuseAddress(0x1801);
    drive.ClearLog();
    View()->SendMessage(WM_JOG_COMMAND, 12, 250);
    EXPECT_EQ(Requests(), std::vector<std::string>{Write1(0x1801, 0)});
    drive.RefuseAddress(0x1801, false);
    // With 0x0201 refused, code 13 stops after its second write, so the final write to 0x1801
    // never goes out.
    drive.RefuseAddress(0x0201);
    drive.ClearLog();
    View()->SendMessage(WM_JOG_COMMAND, 13, 250);
    EXPECT_EQ(Requests(), (std::vector<std::string>{Write1(0x1803, 1), Write1(0x0201, 0)}));
}

// Fills the alarm history with 10, 11, and so on, so that each cleared or kept entry can be told
// apart.
TEST_F(ViewCommands, AlarmClearKeepsTheCurrentAlarm) {
    StartLinked();
    CKeloServoView* view = View();
    Command(ID_ALARM_PARAMETERS);
    ASSERT_NE(view->AlarmDialog, nullptr);
    for (int i = 0; i < AlarmHistoryCount; ++i)
        view->Readers.AlarmHistory[static_cast<size_t>(i)] = 10 + i;

    drive.ClearLog();
    // Any code other than AlarmClearCommand is ignored and sends nothing.
    view->SendMessage(WM_ALARM_CLEAR, 5, 0);
    EXPECT_TRUE(Requests().empty()) << "only code 4 clears";

    // The clear writes 3 to 0x1713 and then keeps entry 0 (10) while it zeroes every other entry.
    view->SendMessage(WM_ALARM_CLEAR, AlarmClearCommand, 0);
    EXPECT_EQ(Requests(), std::vector<std::string>{Write1(0x1713, 3)});
    EXPECT_EQ(view->Readers.AlarmHistory[0], 10);
    for (int i = 1; i < AlarmHistoryCount; ++i)
        EXPECT_EQ(view->Readers.AlarmHistory[static_cast<size_t>(i)], 0);
    // The open window shows the cleared history at once.
    EXPECT_EQ(view->AlarmDialog->Rows().NumberTexts()[0], "10");
    EXPECT_EQ(view->AlarmDialog->Rows().NumberTexts()[1], "00");
    EXPECT_EQ(view->AlarmDialog->Rows().Codes()[9], 0);
    EXPECT_TRUE(messages.Shown().empty());

    // A refusal is reported with its own caption and keeps the history.
    view->Readers.AlarmHistory[3] = 42;
    drive.RefuseAddress(0x1713);
    view->SendMessage(WM_ALARM_CLEAR, AlarmClearCommand, 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Error:\n\nCommunicate Error!");
    EXPECT_EQ(messages.Shown()[0].caption, "Clear Alarm Message");
    // The message must carry the stop icon. The view's busy flag must also fall back to 0 after
    // the failure.
    EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
    EXPECT_EQ(view->Readers.AlarmHistory[3], 42);
    EXPECT_EQ(view->ViewBusyFlag, 0);
}

// Records each call the step monitor makes as a string in call order. The test then compares the
// whole sequence.
struct FakeStepDialog : IStepDialog {
    void ShowStepValue(int value, int code) override { log.push_back(Format("value %d %d", value, code)); }
    void ShowWaitHint() override { log.push_back("hint"); }
    void EnableOkCancel() override { log.push_back("enable"); }
    std::vector<std::string> log;
};

// With 0x0625 set to 123, the monitor shows values only after the drive has reported servo on
// once, and it ends with "enable" when the servo goes off.
TEST_F(ViewCommands, StepMonitorWatchesFromServoOnToServoOff) {
    StartLinked();
    FakeStepDialog dialog;
    View()->StepDialogPointer = &dialog;
    drive.SetRegister(0x0625, 123);

    // Servo off: no value until the drive has reported servo on once.
    View()->SendMessage(WM_STEP_MONITOR, 1, 0);
    // Servo off at the start: code 1 reads only the status word 0x1703 and shows nothing.
    EXPECT_TRUE(dialog.log.empty());
    EXPECT_EQ(Requests(), std::vector<std::string>{Read1(0x1703)});

    drive.SetServoOn(true);
    // Code 2 is ignored, so only the next code-1 message adds the hint and the first value.
    View()->SendMessage(WM_STEP_MONITOR, 2, 0); // only code 1 acts
    View()->SendMessage(WM_STEP_MONITOR, 1, 0);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"hint", "value 123 844"}));

    drive.SetRegister(0x0625, 124);
    drive.SetServoOn(false);
    View()->SendMessage(WM_STEP_MONITOR, 1, 0);
    // On servo off, the monitor still shows the latest value (124), then enables OK and Cancel and
    // stops watching.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"hint", "value 123 844", "value 124 844", "enable"}));
    EXPECT_FALSE(View()->StepWatching);
    View()->StepDialogPointer = nullptr;
}

// A field write sends the value and reads the same parameter back, then shows the read value in
// the window.
TEST_F(ViewCommands, ValueWritesWriteAndReadBack) {
    StartLinked();
    struct FakeValueWindow : IValueFieldWindow {
        void ShowFieldValue(int field, int value) override { shown.emplace_back(field, value); }
        std::vector<std::pair<int, int>> shown;
    } window;
    View()->TripleValueWindow = &window;
    // Field 2 with value 77 writes 004D to parameter 0C35 and reads it back. The window must then
    // receive field 407 with 77.
    View()->SendMessage(WM_TRIPLE_VALUE_WRITE, 2, 77);
    // The number travels in hex: Cn053 is parameter 0x35 of group C.
    EXPECT_EQ(Requests(), (std::vector<std::string>{Maker("W10C35" + Hex4(77)), Maker("R10C35")}));
    EXPECT_EQ(window.shown, (std::vector<std::pair<int, int>>{{407, 77}}));
    drive.ClearLog();
    // Field 4 sends nothing, so the window gets no further value either.
    View()->SendMessage(WM_TRIPLE_VALUE_WRITE, 4, 77);
    EXPECT_TRUE(Requests().empty());
    View()->TripleValueWindow = nullptr;
}

// Covers No, Yes, and a servo that is on. Only the confirmed case with the servo off sends the
// restart frame.
TEST_F(ViewCommands, SoftwareResetSendsTheRestartFrameOnlyWhenConfirmedAndServoOff) {
    StartLinked();
    // Answering No to the question sends nothing.
    messages.Answer(IDNO);
    Command(ID_SOFTWARE_RESET);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Do you want to restart? \nIt will be automatically connected after rebooting");
    EXPECT_TRUE(Requests().empty());

    messages.Answer(IDYES);
    Command(ID_SOFTWARE_RESET);
    // The frame carries no answer: wait until the drive has taken it.
    for (int i = 0; i < 100 && Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly one request must arrive, and it must equal RestartFrame byte for byte.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], RestartFrame());

    // The servo on refuses before asking.
    ServoOnFlag = 1;
    messages.Clear();
    drive.ClearLog();
    Command(ID_SOFTWARE_RESET);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "System Servo ON!\nPlease Servo Off again!");
    EXPECT_TRUE(Requests().empty());
    ServoOnFlag = 0;
}

// The jog and tuning commands refuse a drive whose servo is on, each with its own box, and open
// nothing. JOG judges the servo by the last status read (and its jog servo word); Auto Gain, Program
// Jog and the inertia estimation read the status first, so a servo switched on since is refused too.
TEST_F(ViewCommands, ServoOnRefusalsShowTheirOwnBoxAndOpenNothing) {
    // With the drive's servo on, each command must show one box with its own text, caption and
    // icon, and must open no window.
    StartLinked();
    drive.SetServoOn(true);
    // flagBefore is the value ServoOnFlag holds before the command. JOG gets 1 because it trusts
    // the last status. The others get 0, so only their own fresh status read can find the servo
    // on.
    struct Case {
        UINT command;
        int flagBefore;
        const char* text;
        const char* caption;
        unsigned icon;
    };
    const Case cases[] = {
        {ID_JOG_MODE, 1, "The status is Servo ON, JOG mode is invalid.", "JOG Mode (dn-05)",
         MB_ICONINFORMATION},
        {ID_AUTO_GAIN_ADJUST, 0, "System Servo ON!\nPlease Servo Off again!", "Auto Gain Adjust Message",
         MB_ICONINFORMATION},
        {ID_PROGRAM_JOG, 0, "System Servo ON!\nPlease Servo Off again!", "KeloServo", 0},
        {ID_INERTIA_ESTIMATION, 0, "System Servo ON!\nPlease Servo Off again!", "KeloServo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ServoOnFlag = c.flagBefore;
        messages.Clear();
        drive.ClearLog();
        Command(c.command);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, c.text);
        EXPECT_EQ(messages.Shown()[0].caption, c.caption);
        EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, c.icon);
        // Every tool window flag must still be clear after the refusal.
        EXPECT_EQ(View()->ToolWindowOpenFlags, ToolWindowFlags{}) << "no window opened";
        if (c.command == ID_JOG_MODE) {
            // The JOG refusal reads only the jog servo word 0x1801, never the speed.
            EXPECT_EQ(Requests(), std::vector<std::string>{Read1(0x1801)})
                << "no jog speed read after the refusal";
        }
    }
    EXPECT_EQ(View()->JogWindow, nullptr);
    EXPECT_EQ(View()->AutoGainWindow, nullptr);
    EXPECT_EQ(View()->ProgramJogWindow, nullptr);
    EXPECT_EQ(View()->InertiaWindow, nullptr);
    ServoOnFlag = 0;
}

// A drive that refuses to give its jog speed gets no JOG window, and the user is told why.
TEST_F(ViewCommands, JogModeWhoseSpeedTheDriveRefusesSaysSoAndOpensNothing) {
    // With the speed read refused, JOG shows a communication box and opens no window. The refusal
    // is not a lost link.
    StartLinked();
    drive.RefuseAddress(0x0201);
    Command(ID_JOG_MODE);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Communicate Error!");
    EXPECT_EQ(messages.Shown()[0].caption, "Communication Message");
    EXPECT_EQ(View()->JogWindow, nullptr);
    EXPECT_FALSE(View()->ToolWindowOpenFlags[ToolJog]);
    // The jog servo word is read first, then the speed, so the refusal happens on the second
    // request.
    EXPECT_EQ(Requests(), (std::vector<std::string>{Read1(0x1801), Read1(0x0201)}));
    EXPECT_EQ(ConnectedFlag.load(), 1) << "a refused read is no lost link";
}

// Factory reset sends a write and then the restart frame. The loop waits up to about a second,
// because the frame gets no answer.
TEST_F(ViewCommands, FactoryResetWritesCn029BeforeRestarting) {
    StartLinked();
    messages.Answer(IDYES);
    Command(ID_FACTORY_RESET);
    for (int i = 0; i < 100 && Requests().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Requests().size(), 2u);
    // Only the write prefix is checked. The second request must be the restart frame.
    EXPECT_EQ(Requests()[0].substr(0, 2), "W1");
    EXPECT_EQ(Requests()[1], RestartFrame());
}

// Swaps the print dialog and preview for stubs, then runs Print and Print Preview with one printer
// and with none.
TEST_F(ViewCommands, PrintAndPreviewAskThePrinterListAndPrintEveryPageOfTheTables) {
    StartLinked();
    const std::string path = tree.Path("tables.pdf");
    int dialogs = 0, previews = 0;
    PrintPresenter presenter;
    // The dialog stub checks that the page range reaches the table printer's page count, then
    // sends the output to a PDF file.
    presenter.dialog = [&](CPrintDialog& dialog, QPrinter& printer) {
        ++dialogs;
        EXPECT_EQ(dialog.m_nMaxPage, View()->TablePrinter.PageCount());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return IDOK;
    };
    // The preview stub only counts how often it is called. Nothing is printed from it.
    presenter.preview = [&](QPrinter&, const std::function<void(QPrinter*)>&) { ++previews; };
    // Keeps the presenter that was in place before. It is restored after the loop, so later tests
    // print as before.
    const PrintPresenter previousPresenter = SetPrintPresenter(presenter);
    struct Case {
        std::vector<std::string> printers;
        UINT command;
        bool shown; // the dialog or the preview
    };
    // With a printer, either command shows exactly one dialog or preview. With an empty list
    // neither is shown, and "Printer Error!" appears instead.
    const Case cases[] = {
        {{"office"}, ID_FILE_PRINT, true},
        {{"office"}, ID_FILE_PRINT_PREVIEW, true},
        {{}, ID_FILE_PRINT, false},
        {{}, ID_FILE_PRINT_PREVIEW, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("%zu printers, command %u", c.printers.size(), c.command));
        // Swaps the printer list for this case only and restores it right after the command.
        const PrinterListSource previousList =
            SetPrinterListSource([printers = c.printers] { return printers; });
        dialogs = previews = 0;
        messages.Clear();
        // Removes any PDF left by the previous case, so the checks below see only this case's
        // output.
        std::filesystem::remove(path);
        Command(c.command);
        SetPrinterListSource(previousList);
        EXPECT_EQ(dialogs + previews, c.shown ? 1 : 0);
        if (c.shown && c.command == ID_FILE_PRINT) {
            // More than one page, and the PDF's page count must equal the table printer's own
            // count.
            ASSERT_GT(View()->TablePrinter.PageCount(), 1);
            EXPECT_EQ(PdfPageCount(path), View()->TablePrinter.PageCount());
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        if (c.shown) {
            EXPECT_TRUE(messages.Shown().empty());
        } else {
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown()[0].text, "Printer Error!");
            EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        }
    }
    SetPrintPresenter(previousPresenter);
    // Clears the output file name on the shared printer, so later printing no longer goes to this
    // test's PDF.
    AfxGetPrinter().setOutputFileName(QString());
    // Neither printing nor the preview sent any request to the drive.
    EXPECT_TRUE(Requests().empty()) << "printing reads nothing from the drive";
}

} // namespace
