// The view's command opens the wizard on the document's values; Finish fills the document.
#include "tests/shell/ui/ShellUiFixture.h"

#include "framework/ui/ComboBox.h"
#include "paramedit/ParaEditDlg.h"
#include "paramedit/ParameterChangedFlags.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/shell.h"
#include "resources/ids/wizard.h"
#include "tests/support/DialogDriver.h"
#include "wizard/ui/SetupWizardDialog.h"

#include <filesystem>

namespace {

using WizardCommand = ShellUiFixture;

TEST_F(WizardCommand, OpensTheWizardOnTheDocumentAndFinishFillsIt) {
    StartLinked();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(CommandEnabled(ID_SETUP_WIZARD));
    CKeloServoDoc* doc = View()->GetDoc();
    ASSERT_NE(doc, nullptr);
    doc->Value(DocCn, 1) = 0;
    int openedMode = -1;
    otherModal = [&](CDialog& dialog) {
        auto* wizard = dynamic_cast<CSetupWizardDialog*>(&dialog);
        ASSERT_NE(wizard, nullptr);
        openedMode = wizard->Navigation().ControlMode();
        ui::Press(*wizard, IDC_WZ_STEP_MODE);
        ui::Choose(*wizard->Page(WizardPage::ControlMode), IDC_WZ_COMBO, SpeedMode);
        messages.Answer(IDOK);
        ui::Press(*wizard, IDC_WZ_APPLY);
        ui::Press(*wizard, IDC_WZ_STEP_SAVE_WRITE);
        ui::Press(*wizard, IDC_WZ_FINISH);
    };
    View()->SendMessage(WM_COMMAND, ID_SETUP_WIZARD);
    EXPECT_EQ(openedMode, TorqueMode);
    EXPECT_EQ(doc->Value(DocCn, 1), SpeedMode);
    EXPECT_TRUE(ChangedParameters().IsSet("Cn001"));
    EXPECT_TRUE(doc->IsModified());
}

// Offline, the motor changed in the wizard and applied, the result saved: File > Open of that file
// shows the wizard's motor with its defaults, and every value the wizard held, whatever motor the
// program had before.
TEST_F(WizardCommand, ASavedResultOpensWithTheMotorTheWizardChose) {
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(ModelCode, 0x1157);
    CloseParameterEditor();
    ASSERT_TRUE(CommandEnabled(ID_SETUP_WIZARD));
    const std::string path = tree.Path("home") + "/wizard.zpf";
    WizardDefaultSet held;
    int pn307Before = 0, pn307After = 0;
    std::string motorShown, modeShown;
    otherModal = [&](CDialog& dialog) {
        auto* wizard = dynamic_cast<CSetupWizardDialog*>(&dialog);
        ASSERT_NE(wizard, nullptr);
        CSetupWizardDialog& w = *wizard;
        ui::Press(w, IDC_WZ_STEP_MOTOR);
        CWizardPage& motor = *w.Page(WizardPage::Motor);
        pn307Before = *w.Collected().Default("Pn307");
        // The motor whose Cn030 reads H11AD, as the user looks for it in the two lists.
        bool found = false;
        const int motors = dynamic_cast<CComboBox*>(motor.GetDlgItem(IDC_WZ_COMBO))->GetCount();
        const int encoders = dynamic_cast<CComboBox*>(motor.GetDlgItem(IDC_WZ_ENCODER_COMBO))->GetCount();
        for (int m = 0; m < motors && !found; ++m)
            for (int e = 0; e < encoders && !found; ++e) {
                ui::Choose(motor, IDC_WZ_COMBO, m);
                ui::Choose(motor, IDC_WZ_ENCODER_COMBO, e);
                found = ui::Text(motor, IDC_WZ_MOTOR_DETAILS).find("Cn030 Setting Value = H11AD") !=
                        std::string::npos;
            }
        ASSERT_TRUE(found) << "no motor H11AD on the motor page";
        messages.Answer(IDOK);
        ui::Press(w, IDC_WZ_APPLY);
        ui::Press(w, IDC_WZ_STEP_MODE);
        ui::Choose(*w.Page(WizardPage::ControlMode), IDC_WZ_COMBO, SpeedMode);
        messages.Answer(IDOK);
        ui::Press(w, IDC_WZ_APPLY);
        ASSERT_EQ(*w.Collected().Value("Cn030"), 0x11AD);
        pn307After = *w.Collected().Default("Pn307");
        motorShown = ui::Text(w, IDC_WZ_SUMMARY_MOTOR);
        modeShown = ui::Text(w, IDC_WZ_SUMMARY_MODE);
        held = w.Collected().Values();
        messages.AnswerFile(path);
        ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
        ui::Press(*w.Page(WizardPage::SaveWrite), IDC_WZ_SAVE);
        ui::Press(w, IDCANCEL);
    };
    View()->SendMessage(WM_COMMAND, ID_SETUP_WIZARD);
    otherModal = nullptr;
    ASSERT_TRUE(std::filesystem::exists(path));

    messages.Clear();
    messages.AnswerFile(path);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown()[0].text;
    CKeloServoDoc* doc = View()->GetDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ModelCode, 0x11AD);
    // The motor's own defaults, as the wizard showed them; H1157's differ.
    ASSERT_NE(pn307Before, pn307After);
    EXPECT_EQ(doc->Default(DocPn3, 7), pn307After);
    const std::pair<DocGroup, const int*> groups[] = {
        {DocCn, held.Cn}, {DocTn, held.Tn}, {DocSn, held.Sn}, {DocPn3, held.Pn}, {DocHn, held.Hn}};
    for (const auto& [group, values] : groups)
        for (int n = 1; n <= DocGroupSize(group); ++n)
            EXPECT_EQ(doc->Value(group, n), values[n - 1]) << "group " << group << " number " << n;

    // The parameter editor shows Pn307 with that default.
    View()->SendMessage(WM_COMMAND, ID_EDIT_PARAMETER);
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr);
    for (int tab = 0; tab < editor->m_tab.GetItemCount() && editor->FindRow("Pn307") < 0; ++tab)
        ui::ChooseTab(*editor, IDC_PE_TAB, tab);
    const int row = editor->FindRow("Pn307");
    ASSERT_GE(row, 0);
    EXPECT_EQ(editor->m_list.GetItemText(row, 2), std::to_string(held.Pn[6]));
    EXPECT_EQ(editor->m_list.GetItemText(row, 5), std::to_string(pn307After));

    // The wizard opened again on that document shows the motor and mode it saved, and its Finish
    // without a change leaves every value as it was.
    editor->SendMessage(WM_COMMAND, IDCANCEL);
    otherModal = [&](CDialog& dialog) {
        auto& w = dynamic_cast<CSetupWizardDialog&>(dialog);
        EXPECT_EQ(ui::Text(w, IDC_WZ_SUMMARY_MOTOR), motorShown);
        EXPECT_EQ(ui::Text(w, IDC_WZ_SUMMARY_MODE), modeShown);
        ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
        ui::Press(w, IDC_WZ_FINISH);
    };
    View()->SendMessage(WM_COMMAND, ID_SETUP_WIZARD);
    otherModal = nullptr;
    EXPECT_EQ(ModelCode, 0x11AD);
    for (const auto& [group, values] : groups)
        for (int n = 1; n <= DocGroupSize(group); ++n)
            EXPECT_EQ(doc->Value(group, n), values[n - 1])
                << "after Finish: group " << group << " number " << n;
}

} // namespace
