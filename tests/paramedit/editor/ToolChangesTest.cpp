// The parameter editor beside the tool windows that fill the document, all opened by the program's own
// commands: a value a tool filled in as an edit shows green, one the tool wrote to the drive shows as
// the drive's, without the marks of an edit made before.
#include "tests/shell/ui/ShellUiFixture.h"

#include "catalogue/ParamTexts.h"
#include "catalogue/RegisterMap.h"
#include "paramedit/ParaEditDlg.h"
#include "paramedit/ParameterChangedFlags.h"
#include "resources/ids/shell.h"
#include "resources/ids/tuningwindows.h"
#include "resources/ids/valueedit.h"
#include "resources/ids/wizard.h"
#include "tests/support/DialogDriver.h"
#include "tuning/ui/NotchDlg.h"
#include "wizard/ui/SetupWizardDialog.h"

#include <QElapsedTimer>

namespace {

struct RowState {
    std::string value;
    bool green = false;
    bool ticked = false;
    bool operator==(const RowState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowState& row) {
    return out << row.value << (row.green ? " green" : "") << (row.ticked ? " ticked" : "");
}

struct ToolChanges : ShellUiFixture {
    void SetUp() override {
        ShellUiFixture::SetUp();
        ChangedParameters().ClearAll();
        StartLinked();
        if (HasFatalFailure())
            return;
        messages.Answer(IDNO); // the editor's read of the drive
        View()->SendMessage(WM_COMMAND, ID_EDIT_PARAMETER);
        editor = View()->EditorWindow;
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        ChangedParameters().ClearAll();
        ShellUiFixture::TearDown();
    }
    RowState Row(const std::string& code) const {
        const int row = editor->FindRow(code);
        if (row < 0)
            return {"<no row>"};
        return {editor->m_list.GetItemText(row, 2),
                editor->m_list.ResolveCell(row, 2, false).back == ParaEditChangedBack,
                editor->m_list.GetCheck(row)};
    }
    // Lets the program run, its timers with it, until the row shows the state or 3 s have gone.
    RowState WaitForRow(const std::string& code, const RowState& expected) {
        QElapsedTimer clock;
        clock.start();
        while (!(Row(code) == expected) && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Row(code);
    }
    // Edits the row as the user does: a double-click on it, the value typed, OK.
    void EditRow(const std::string& code, int value) {
        const int row = editor->FindRow(code);
        ASSERT_GE(row, 0) << code;
        editor->m_list.EnsureVisible(row, false);
        CRect cell;
        ASSERT_TRUE(editor->m_list.GetSubItemRect(row, 1, LVIR_BOUNDS, cell));
        otherModal = [value](CDialog& dialog) {
            ui::Type(dialog, IDC_VE_VALUE, std::to_string(value));
            ui::Press(dialog, IDOK);
        };
        ui::DoubleClick(editor->m_list, cell.CenterPoint());
        otherModal = nullptr;
    }

    std::string Shown(const std::string& code, int value) const {
        return FormatParamValue(code, value, View()->GetDoc()->Context());
    }

    CParaEditDlg* editor = nullptr;
};

// Finish fills the table with the mode chosen, still to be written; a write with "fill in" puts the
// mode on the drive and in the table as the drive's, taking off the edit's marks.
TEST_F(ToolChanges, SetupWizardFinishAndWrite) {
    CKeloServoDoc* doc = View()->GetDoc();
    doc->Value(DocCn, 1) = TorqueMode;
    EditRow("Cn025", 100); // an unrelated edit keeps its marks throughout
    const RowState cn025 = Row("Cn025");
    ASSERT_TRUE(cn025.green && cn025.ticked);
    const auto chooseMode = [](CSetupWizardDialog& wizard, int mode) {
        ui::Press(wizard, IDC_WZ_STEP_MODE);
        ui::Choose(*wizard.Page(WizardPage::ControlMode), IDC_WZ_COMBO, mode);
        ui::Press(wizard, IDC_WZ_APPLY);
        ui::Press(wizard, IDC_WZ_STEP_SAVE_WRITE);
    };
    otherModal = [&](CDialog& dialog) {
        auto& wizard = dynamic_cast<CSetupWizardDialog&>(dialog);
        messages.Answer(IDOK);
        chooseMode(wizard, SpeedMode);
        ui::Press(wizard, IDC_WZ_FINISH);
    };
    View()->SendMessage(WM_COMMAND, ID_SETUP_WIZARD);
    const RowState filled{Shown("Cn001", SpeedMode), true, false};
    EXPECT_EQ(WaitForRow("Cn001", filled), filled);
    EXPECT_EQ(Row("Cn025"), cn025);

    otherModal = [&](CDialog& dialog) {
        auto& wizard = dynamic_cast<CSetupWizardDialog&>(dialog);
        messages.Answer(IDOK);
        chooseMode(wizard, PositionMode);
        ui::SetChecked(*wizard.Page(WizardPage::SaveWrite), IDC_WZ_FILL_IN, true);
        ui::Press(*wizard.Page(WizardPage::SaveWrite), IDC_WZ_WRITE);
        ASSERT_EQ(messages.Shown().back().text.substr(0, 20), "Write successfully!!");
        // The user closes the wizard while the editor shows the values written.
        const RowState written{Shown("Cn001", PositionMode), false, false};
        EXPECT_EQ(WaitForRow("Cn001", written), written);
        wizard.SendMessage(WM_COMMAND, IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_SETUP_WIZARD);
    EXPECT_EQ(drive.GetRegister(ParamCodeRegisterAddress("Cn001").value()), PositionMode)
        << "the mode is on the drive";
    EXPECT_EQ(Row("Cn025"), cn025);
}

// Parameter Set fills the table: a Set value typed and not written shows green; one the
// window wrote shows as the drive's, without the marks of the edit made in the editor before.
TEST_F(ToolChanges, NotchParameterSet) {
    View()->SendMessage(WM_COMMAND, ID_ONLINE_NOTCH);
    CNotchDlg* notch = View()->NotchWindow;
    ASSERT_NE(notch, nullptr);
    EditRow("Cn069", 1234);
    ASSERT_EQ(Row("Cn069"), (RowState{"1234", true, true}));

    ui::Type(*notch, 6092, "1250"); // Cn066, not written
    ui::Type(*notch, 6094, "1300"); // Cn069, written with its row's Write
    ui::Press(*notch, 6051);
    ui::Press(*notch, IDC_NF_PARAMETER_SET);
    const RowState typed{"1250", true, false};
    EXPECT_EQ(WaitForRow("Cn066", typed), typed);
    EXPECT_EQ(Row("Cn069"), (RowState{"1300", false, false}));
    notch->SendMessage(WM_COMMAND, IDCANCEL);
}

} // namespace
