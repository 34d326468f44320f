// The save/write step: the document file and the write to the simulated drive.
#include "WizardFixture.h"

#include "catalogue/RegisterMap.h"
#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "paramedit/ParameterChangedFlags.h"
#include "resources/ids/wizard.h"
#include "resources/ids/wizardref.h"
#include "sim/SimProtocol.h"
#include "tests/support/DriveParameters.h"
#include "tests/support/PrivateHome.h"
#include "wizard/WizardWritePlan.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

std::string Write1(const std::string& code, int value) {
    return sim::WithMakerChecksum(
        Format("W1%04X%04X", ParamCodeRegisterAddress(code).value_or(0), value & 0xFFFF));
}
std::string Read1(int address) {
    return sim::WithMakerChecksum(Format("R1%04X", address));
}
std::string Read1(const std::string& code) {
    return Read1(ParamCodeRegisterAddress(code).value_or(0));
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SaveWrite : public WizardFixture {
protected:
    // Comprehensive step with a mechanical brake (mode 5, BI on DO-2), then the encoder step.
    void ApplyComprehensiveAndEncoder(CSetupWizardDialog& w, int brakeMode = 5) {
        ui::Press(w, IDC_WZ_STEP_COMPREHENSIVE);
        CWizardPage& brake = *w.Page(WizardPage::Complex1);
        ui::Choose(brake, IDC_WZ_COMBO, brakeMode);
        if (ui::Enabled(brake, IDC_WZ_COMBO3))
            ui::Choose(brake, IDC_WZ_COMBO3, 2);
        ui::Press(w, IDC_WZ_NEXT);
        ui::Press(w, IDC_WZ_NEXT);
        ASSERT_EQ(w.Navigation().PageCode(), WizardPage::Complex1 + 3);
        ui::Press(w, IDC_WZ_APPLY);
        ui::Press(w, IDC_WZ_STEP_ENCODER);
        ui::Press(w, IDC_WZ_NEXT);
        ui::Press(w, IDC_WZ_APPLY);
        ASSERT_TRUE(w.Navigation().ComprehensiveDone && w.Navigation().EncoderDone);
    }
    void PressWrite(CSetupWizardDialog& w) {
        ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
        ui::Press(*w.Page(WizardPage::SaveWrite), IDC_WZ_WRITE);
    }
    // Shows a step, acts on each page as Next brings it and applies the step on its last page.
    void WalkAndApply(CSetupWizardDialog& w, int stepButton,
                      const std::map<int, std::function<void(CWnd&)>>& actions = {}) {
        ui::Press(w, stepButton);
        for (int guard = 0; guard < 30; ++guard) {
            const int code = w.Navigation().PageCode();
            if (auto action = actions.find(code); action != actions.end())
                action->second(*w.Page(code));
            if (Visible(IDC_WZ_APPLY))
                break;
            ui::Press(w, IDC_WZ_NEXT);
            ASSERT_NE(code, w.Navigation().PageCode()) << "Next stayed on " << code;
        }
        ui::Press(w, IDC_WZ_APPLY);
        ASSERT_EQ(w.Navigation().PageCode(), WizardPage::None);
    }
    // Writes the wizard's list to the drive; the DI/DO words it sent, by code ("Hn603").
    std::map<std::string, int> WrittenPins(CSetupWizardDialog& w) {
        // The drive takes its control mode from the wizard (0..2).
        drive->SetReadOnly(ControlModeRegister, false);
        drive->SetRange(ControlModeRegister, 0, 2);
        drive->ClearLog();
        messages->Clear();
        PressWrite(w);
        EXPECT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown().empty() ? "" : messages->Shown().back().text.substr(0, 20),
                  "Write successfully!!");
        std::map<std::string, int> words;
        for (int n = 601; n <= 622; ++n) {
            const std::string code = Format("Hn%d", n);
            const std::string prefix = Format("W1%04X", ParamCodeRegisterAddress(code).value_or(0));
            for (const std::string& request : drive->RequestLog())
                if (request.rfind(prefix, 0) == 0)
                    words[code] = std::stoi(request.substr(6, 4), nullptr, 16);
        }
        return words;
    }
    ScratchFolder scratch{"wizard-save"};
};

TEST_F(SaveWrite, WriteSendsTheListInOrderWithTheDrivesOwnRules) {
    doc->Value(DocCn, 1) = 1;
    ASSERT_TRUE(SetDriveParameter(*drive, "Cn008", 0x1200));
    // The drive takes its control mode from the wizard (0..2).
    drive->SetReadOnly(ControlModeRegister, false);
    drive->SetRange(ControlModeRegister, 0, 2);
    drive->SetRegister(ControlModeRegister, 0);
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w);
    drive->ClearLog();
    PressWrite(w);
    ASSERT_EQ(messages->Shown().size(), 1u) << messages->Shown().back().text;
    // Cn005, a 32-bit parameter that takes effect after a restart, brings the restart note.
    EXPECT_EQ(messages->Shown().back().text,
              "Write successfully!!\n\nPlease restart the Servo drive! ! \n(After "
              "turning off the power, re-enter the power.)");
    EXPECT_EQ(messages->Shown().back().caption, "Write Message");
    EXPECT_EQ(services.ViewBusyFlag, 0);

    const std::vector<std::string> log = drive->RequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), Write1("Cn001", 1));
    const auto at = [&](const std::string& request) {
        return std::find(log.begin(), log.end(), request) - log.begin();
    };
    // Brake mode 5 travels as 7, beside the drive's own high byte.
    const int cn008 = *w.Collected().Value("Cn008");
    EXPECT_LT(at(Read1("Cn008")), at(Write1("Cn008", 0x1200 | (cn008 & 0xF0) | 7)));
    EXPECT_LT(static_cast<size_t>(at(Write1("Cn008", 0x1200 | (cn008 & 0xF0) | 7))), log.size());
    // Cn005 is a 32-bit parameter: one "W2" frame.
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const std::string& r) { return r.rfind("W2", 0) == 0; }));
    // The BI output changed an Hn entry from its default: the control mode follows, last.
    EXPECT_EQ(log[log.size() - 2], Read1(ControlModeRegister));
    EXPECT_EQ(log.back(), sim::WithMakerChecksum(Format("W1%04X%04X", ControlModeRegister, 1)));
    EXPECT_EQ(drive->GetRegister(ParamCodeRegisterAddress("Hn614").value()), DoFunction::BI);
}

TEST_F(SaveWrite, TheBrakeOutputKeepsItsPinThroughTheReferenceStep) {
    doc->Value(DocCn, 1) = PositionMode;
    doc->Value(DocHn, 15) = 0x07;            // DO-3
    doc->Value(DocHn, 16) = DoFunction::INP; // DO-4
    CSetupWizardDialog& w = Open();
    WalkAndApply(w, IDC_WZ_STEP_COMPREHENSIVE, {{WizardPage::Complex1, [](CWnd& page) {
                                                     ui::Choose(page, IDC_WZ_COMBO, 1);  // a holding brake
                                                     ui::Choose(page, IDC_WZ_COMBO3, 3); // BI on DO-3
                                                 }}});
    // INP asked onto the brake's pin gives way and stays on DO-4.
    const auto inpOnDo3 = [](CWnd& page) { ui::Choose(page, IDC_REF_SELECT1, 3); };
    WalkAndApply(w, IDC_WZ_STEP_REFERENCE, {{55, inpOnDo3}});
    std::map<std::string, int> words = WrittenPins(w);
    EXPECT_EQ(words["Hn615"], DoFunction::BI);
    EXPECT_EQ(words["Hn616"], DoFunction::INP);

    // The reference step applied again, unchanged: the same words.
    WalkAndApply(w, IDC_WZ_STEP_REFERENCE);
    words = WrittenPins(w);
    EXPECT_EQ(words["Hn615"], DoFunction::BI);
    EXPECT_EQ(words["Hn616"], DoFunction::INP);
}

TEST_F(SaveWrite, StepsAppliedAgainKeepTheInputsOfTheOthers) {
    struct Case {
        int mode;
        std::map<int, int> document;                        // the document's pins: Hn number -> word
        int firstStep, firstPage, firstCombo, firstPin;     // a step that moves one input
        int secondStep, secondPage, secondCombo, secondPin; // another step that moves another
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        // Torque: RS1 (DI-6) onto DI-3 in the encoder step, SPD1 (DI-10) onto DI-5 in the
        // reference step with the internal speed limits.
        {TorqueMode,
         {{3, 0x03}, {5, 0x105}, {6, DiFunction::RS1}, {10, DiFunction::SPD1}},
         IDC_WZ_STEP_ENCODER,
         WizardPage::Encoder1 + 3,
         IDC_WZ_COMBO2,
         3,
         IDC_WZ_STEP_REFERENCE,
         72,
         IDC_REF_SELECT1,
         5,
         {{"Hn603", DiFunction::RS1}, {"Hn606", 0}, {"Hn605", DiFunction::SPD1}, {"Hn610", 0}}},
        // Speed: SPD1 (DI-10) onto DI-9 in the reference step, SPDINV (DI-7) onto DI-12 in the
        // encoder step.
        {SpeedMode,
         {{7, DiFunction::SPDINV}, {9, 0x09}, {10, DiFunction::SPD1}, {12, 0x0C}},
         IDC_WZ_STEP_REFERENCE,
         32,
         IDC_REF_SELECT1,
         9,
         IDC_WZ_STEP_ENCODER,
         WizardPage::Encoder1 + 1,
         IDC_WZ_COMBO,
         12,
         {{"Hn609", DiFunction::SPD1}, {"Hn610", 0}, {"Hn612", DiFunction::SPDINV}, {"Hn607", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc->Value(DocCn, 1) = c.mode;
        for (const auto& [number, word] : c.document)
            doc->Value(DocHn, number) = word;
        CSetupWizardDialog& w = Open();
        // Torque limits by the internal speeds (Tn101 digit 2 = 0) bring the page with SPD1.
        const auto internalLimits = [](CWnd& page) { ui::Press(page, IDC_REF_OPTION1); };
        const auto choose = [](int combo, int pin) {
            return [combo, pin](CWnd& page) { ui::Choose(page, combo, pin); };
        };
        WalkAndApply(w, c.firstStep, {{c.firstPage, choose(c.firstCombo, c.firstPin)}, {69, internalLimits}});
        WalkAndApply(w, c.secondStep,
                     {{c.secondPage, choose(c.secondCombo, c.secondPin)}, {69, internalLimits}});
        const auto expectPins = [&](const char* when) {
            SCOPED_TRACE(when);
            std::map<std::string, int> words = WrittenPins(w);
            for (const auto& [code, word] : c.expected)
                EXPECT_EQ(words[code], word) << code;
        };
        expectPins("applied once");
        WalkAndApply(w, c.firstStep, {{69, internalLimits}});
        WalkAndApply(w, c.secondStep, {{69, internalLimits}});
        expectPins("both applied again");
        WalkAndApply(w, c.firstStep, {{69, internalLimits}});
        expectPins("the first applied a third time");
        wizard.reset();
    }
}

TEST_F(SaveWrite, Cn002TravelsOnlyWhenItsLowByteAgreesWithTheDrive) {
    doc->Value(DocCn, 1) = 1;
    ASSERT_TRUE(SetDriveParameter(*drive, "Cn002", 0x0055));
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w, 2);
    drive->ClearLog();
    PressWrite(w);
    const std::vector<std::string> log = drive->RequestLog();
    EXPECT_NE(std::find(log.begin(), log.end(), Read1("Cn002")), log.end());
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& r) {
        return r.rfind(Format("W1%04X", ParamCodeRegisterAddress("Cn002").value()), 0) == 0;
    }));
    // Brake mode 2: no DO entries.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& r) {
        return r.rfind(Format("W1%04X", ParamCodeRegisterAddress("Hn614").value()), 0) == 0;
    }));
}

TEST_F(SaveWrite, ARefusedControlModeWriteIsReported) {
    doc->Value(DocCn, 1) = 1;
    drive->SetRegister(ControlModeRegister, 0); // the drive refuses writes to it
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w);
    messages->Clear();
    PressWrite(w);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nWriting parameters...0x1702");
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(SaveWrite, ARefusalMidListGivesOneMessageAndChangesNoDocumentValue) {
    doc->Value(DocCn, 1) = 1;
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w);
    ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
    ui::SetChecked(*w.Page(WizardPage::SaveWrite), IDC_WZ_FILL_IN, true);
    const int before = doc->Value(DocCn, 8);
    drive->RefuseAddress(ParamCodeRegisterAddress("Cn012").value());
    drive->ClearLog();
    messages->Clear();
    PressWrite(w);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nWriting parameters...Cn012");
    EXPECT_EQ(messages->Shown()[0].caption, "Communication Message");
    EXPECT_EQ(services.ViewBusyFlag, 0);
    EXPECT_EQ(doc->Value(DocCn, 8), before);
    EXPECT_EQ(drive->RequestLog().back().substr(0, 6),
              Format("W1%04X", ParamCodeRegisterAddress("Cn012").value()));
}

TEST_F(SaveWrite, ALinkLostMidListGivesOneMessage) {
    doc->Value(DocCn, 1) = 1;
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w);
    const int before = doc->Value(DocCn, 12);
    drive->AddFault({.kind = SimFaultKind::Silent, .address = ParamCodeRegisterAddress("Cn012").value()});
    messages->Clear();
    PressWrite(w);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nWriting parameters...Cn012");
    EXPECT_EQ(services.ViewBusyFlag, 0);
    EXPECT_EQ(doc->Value(DocCn, 12), before);
}

TEST_F(SaveWrite, AnOutOfRangeEntrySendsNothing) {
    doc->Value(DocCn, 1) = 1;
    CSetupWizardDialog& w = Open();
    ApplyComprehensiveAndEncoder(w);
    doc->Maximum(DocCn, 89) = -1; // the collected Cn089 lies outside now
    doc->Minimum(DocCn, 89) = -2;
    drive->ClearLog();
    messages->Clear();
    PressWrite(w);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nOver Range!!\n\nWriting parameters...Cn089");
    EXPECT_TRUE(drive->RequestLog().empty());
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(SaveWrite, AWriteWithoutALinkIsRefusedAtOnce) {
    CSetupWizardDialog& w = Open();
    ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
    Offline();
    EXPECT_EQ(w.SendMessage(WM_WIZARD_SAVEWRITE, 2, 0), 0);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Communicate Error!");
}

// The file is what the document saves with the wizard's values, without the name list and ending
// after the MAb block: the motor words of the program stay out, the motor comes from Cn030.
TEST_F(SaveWrite, SavedFileIsTheDocumentsOwnSaveUpToTheMotorWordsAndOpensAgain) {
    Offline();
    doc->Value(DocCn, 1) = 1;
    CSetupWizardDialog& w = Open();
    ui::Press(w, IDC_WZ_STEP_MODE);
    ui::Choose(*w.Page(WizardPage::ControlMode), IDC_WZ_COMBO, PositionMode);
    messages->Answer(IDOK);
    ui::Press(w, IDC_WZ_APPLY);
    ASSERT_TRUE(w.Navigation().UnsavedChanges);
    const std::string path = scratch.Path() + "/wizard.zpf";
    messages->AnswerFile(path);
    ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
    ui::Press(*w.Page(WizardPage::SaveWrite), IDC_WZ_SAVE);
    EXPECT_FALSE(w.Navigation().UnsavedChanges);
    const std::string saved = Bytes(path);
    ASSERT_FALSE(saved.empty());

    // The same values saved by the document itself.
    CKeloServoDoc same(&host);
    same.OnNewDocument();
    const std::string reference = scratch.Path() + "/reference.zpf";
    for (int n = 1; n <= 99; ++n)
        same.Value(DocCn, n) = w.Collected().Values().Cn[n - 1];
    for (int n = 1; n <= 18; ++n)
        same.Value(DocTn, n) = w.Collected().Values().Tn[n - 1];
    for (int n = 1; n <= 29; ++n)
        same.Value(DocSn, n) = w.Collected().Values().Sn[n - 1];
    for (int n = 1; n <= 85; ++n)
        same.Value(DocPn3, n) = w.Collected().Values().Pn[n - 1];
    for (int n = 1; n <= 24; ++n)
        same.Value(DocHn, n) = w.Collected().Values().Hn[n - 1];
    for (int n = 1; n <= 7; ++n)
        same.Value(Docqn, n) = w.Collected().Defaults().qn[n - 1];
    for (int n = 1; n <= 69; ++n)
        same.Value(DoconC, n) = w.Collected().Defaults().onC[n - 1];
    for (int n = 1; n <= 63; ++n)
        same.Value(Doctn, n) = w.Collected().Defaults().tn[n - 1];
    for (int n = 1; n <= 18; ++n)
        same.Value(DoconS, n) = doc->Default(DoconS, n);
    ASSERT_TRUE(same.OnSaveDocument(reference));
    // The document's save ends with the count 10 and the ten motor words.
    const std::string whole = Bytes(reference);
    ASSERT_GT(whole.size(), 44u);
    EXPECT_EQ(saved, whole.substr(0, whole.size() - 44));

    CKeloServoDoc opened(&host);
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.Value(DocCn, 1), PositionMode);
}

TEST_F(SaveWrite, ACancelledOrFailedSaveKeepsTheUnsavedMark) {
    Offline();
    doc->Value(DocCn, 1) = 1;
    CSetupWizardDialog& w = Open();
    ui::Press(w, IDC_WZ_STEP_MODE);
    ui::Choose(*w.Page(WizardPage::ControlMode), IDC_WZ_COMBO, TorqueMode);
    messages->Answer(IDOK);
    ui::Press(w, IDC_WZ_APPLY);
    ASSERT_TRUE(w.Navigation().UnsavedChanges);
    messages->Clear();
    ui::Press(w, IDC_WZ_STEP_SAVE_WRITE);
    messages->CancelFile();
    ui::Press(*w.Page(WizardPage::SaveWrite), IDC_WZ_SAVE);
    EXPECT_TRUE(w.Navigation().UnsavedChanges);

    // A folder that cannot take the file: reported, the mark stays, an older file stays whole.
    const std::string blocker = scratch.Path() + "/not-a-folder";
    ASSERT_TRUE(ReplaceFileContents(blocker, "old"));
    messages->Clear();
    messages->AnswerFile(blocker + "/wizard.zpf");
    ui::Press(*w.Page(WizardPage::SaveWrite), IDC_WZ_SAVE);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_NE(messages->Shown()[0].text.find("Cannot save the file"), std::string::npos);
    EXPECT_TRUE(w.Navigation().UnsavedChanges);
    EXPECT_EQ(Bytes(blocker), "old");

    // So Finish marks the document it fills: closing it asks to save what the wizard put in.
    doc->SetModifiedFlag(false);
    ui::Press(w, IDC_WZ_FINISH);
    EXPECT_EQ(doc->Value(DocCn, 1), TorqueMode);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
