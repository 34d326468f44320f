// What the tuning windows propose to write, as the user sees it before the drive gets it: the rigidity
// window's adjusted gains against the width of their registers, and the auto gain confirmation's
// names for the values it asks about.
#include "tests/tuning/ui/jog/JogWindowFixture.h"

#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "resources/ids/tuningwindows.h"
#include "tests/support/Screenshot.h"
#include "tuning/ui/JOGRigidityDlg.h"
#include "tuning/ui/JogAutotuningDlg.h"

namespace {

uint16_t GainRegister(const std::string& code) {
    return ParamCodeRegisterAddress(code).value_or(0);
}

class ProposedValues : public JogWindowFixture {
protected:
    void SetUp() override {
        OpenJogWorld("proposed");
        if (HasFatalFailure())
            return;
        // The auto gain window's conditions as a write accepts them.
        const std::pair<int, int> conditions[] = {
            {0x1704, 5},      {0x1705, 7},  {0x171A, 0x0025}, {0x001C, 40},     {0x003F, 10},
            {0x0040, 600},    {0x0C0B, 20}, {0x131E, 0x0002}, {0x131F, 0x0001}, {0x032F, 50},
            {0x1719, 0x0001}, {0x0A0B, 0},  {0x003E, 1}};
        for (const auto& [address, value] : conditions)
            drive->SetRegister(static_cast<uint16_t>(address), static_cast<uint16_t>(value));
    }
    void TearDown() override {
        if (window && !life_.expired())
            window->DestroyWindow();
        CloseJogWorld();
    }
    template <class Window> Window* Open() {
        if (window && !life_.expired())
            window->DestroyWindow();
        auto* opened = new Window(view);
        EXPECT_TRUE(opened->Create(nullptr));
        opened->ShowWindow(SW_SHOW);
        window = opened;
        life_ = opened->Life();
        return opened;
    }
    bool AnyWrite() const {
        for (const std::string& request : Requests())
            if (request[0] == 'W')
                return true;
        return false;
    }

    CDialog* window = nullptr;
    std::weak_ptr<int> life_;
};

// qn502 is an unsigned word: at 30 % any starting value above 19660 gives a proposal the register
// cannot hold. It is shown whole and refused by name; none of the three gains is written.
TEST_F(ProposedValues, RigidityRefusesAProposalWiderThanItsRegister) {
    struct Case {
        int start502;
        const char* shown;
        bool fits;
    } const cases[] = {{19660, "65533", true}, {19661, "65537", false}, {28000, "93333", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start502);
        drive->SetRegister(GainRegister("qn501"), 400);
        drive->SetRegister(GainRegister("qn502"), static_cast<uint16_t>(c.start502));
        drive->SetRegister(GainRegister("qn505"), 200);
        messages->Clear();
        CJOGRigidityDlg* rigid = Open<CJOGRigidityDlg>();
        EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN502_ADJUSTED), c.shown);
        drive->ClearLog();
        ui::Press(*rigid, IDOK);
        if (c.fits) {
            EXPECT_EQ(LastMessage(), "Write Finish!");
            EXPECT_EQ(drive->GetRegister(GainRegister("qn502")), 65533);
            continue;
        }
        ui::Screenshot(*rigid, "rigidity-proposal-too-wide");
        EXPECT_EQ(LastMessage(),
                  Format("qn502 %s does not fit its register (0~65535)\nNothing was written.", c.shown));
        EXPECT_FALSE(AnyWrite()) << "qn501 stays as it was too";
        EXPECT_EQ(drive->GetRegister(GainRegister("qn502")), c.start502);
    }
}

// Every row of "Do you want to write parameters?" that carries a value names it, as the result
// pages do: the five values without a code of their own by their titles.
TEST_F(ProposedValues, AutoGainConfirmationNamesEveryValue) {
    auto* autoGain = Open<CJogAutotuningDlg>();
    ui::Press(*autoGain, IDC_AG_START);
    for (int tick = 0; tick < 20 && !autoGain->Poll().Finished(); ++tick)
        ASSERT_TRUE(FireTimerForTest(autoGain, AutoGainPollTimer));
    CWarningDlg* confirmation = autoGain->Confirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(confirmation->IsWindowVisible());
    const std::vector<std::string> names = {"Cn025",
                                            "qn501",
                                            "qn502",
                                            "qn505",
                                            "Cn034",
                                            "Cn013",
                                            "Cn066",
                                            "Speed reference control",
                                            "Speed reference control gain",
                                            "Pn339",
                                            "Pn340",
                                            "Friction compensation control",
                                            "Friction compensation limit",
                                            "Friction compensation gain"};
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        EXPECT_EQ(confirmation->m_list.GetItemText(row, 0), names[static_cast<size_t>(row)]) << row;
        EXPECT_NE(confirmation->m_list.GetItemText(row, 1), " ") << "row " << row << " carries a value";
    }
    ui::Screenshot(*confirmation, "auto-gain-confirmation-names");
    ui::Press(*confirmation, IDC_AG_WARNING_NO);
}

} // namespace
