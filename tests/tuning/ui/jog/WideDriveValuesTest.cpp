// Every tuning window with limited fields, its registers at the widest values they hold: each field
// shows the drive's value whole (a field's limit binds typing only), and a write either sends that
// value or refuses it with the window's range message, never a value cut to the field.
#include "tests/tuning/ui/jog/JogWindowFixture.h"

#include "catalogue/RegisterMap.h"
#include "resources/ids/tuningwindows.h"
#include "tests/support/DriveParameters.h"
#include "tests/support/Screenshot.h"
#include "tuning/AutoGainSteps.h"
#include "tuning/FilterRows.h"
#include "tuning/JogRun.h"
#include "tuning/ui/JogAutotuningDlg.h"
#include "tuning/ui/LowfreDlg.h"
#include "tuning/ui/NotchDlg.h"
#include "tuning/ui/Un45JogDlg.h"

namespace {

class WideDriveValues : public JogWindowFixture {
protected:
    void SetUp() override {
        OpenJogWorld("widevalues");
        if (HasFatalFailure())
            return;
        // Stroke and auto gain values a write accepts; each case makes one of them wide.
        const std::pair<int, int> plain[] = {
            {jogreg::RunModeA, 5},
            {jogreg::RunModeB, 7},
            {jogreg::CurrentStopTime, 100},
            {jogreg::CurrentAccelerationTime, 200},
            {jogreg::CurrentMovingSpeed, 300},
            {jogreg::CurrentMovingDistance, 10},
            {jogreg::CurrentDirection, 0x0020},
            {0x171A, 0x0025},
            {autogainreg::InertiaRatio, 40},
            {autogainreg::CommandNumber, 10},
            {autogainreg::OperationSpeed, 600},
            {autogainreg::StopTime, 20},
            {0x131E, 0x0002},
            {autogainreg::InertiaEstimate, 0x0001},
            {autogainreg::DetectionLevel, 50},
        };
        for (const auto& [address, value] : plain)
            drive->SetRegister(static_cast<uint16_t>(address), static_cast<uint16_t>(value));
    }
    void TearDown() override {
        if (window && !life_.expired())
            window->DestroyWindow();
        CloseJogWorld();
    }
    template <class Window, class... Args> Window* Open(Args&&... args) {
        if (window && !life_.expired())
            window->DestroyWindow();
        auto* opened = new Window(view, std::forward<Args>(args)...);
        EXPECT_TRUE(opened->Create(nullptr));
        opened->ShowWindow(SW_SHOW);
        window = opened;
        life_ = opened->Life();
        return opened;
    }

    CDialog* window = nullptr;
    std::weak_ptr<int> life_;
};

TEST_F(WideDriveValues, StrokeFieldsShowTheDriveWholeAndParameterWriteRefusesIt) {
    ExpectWideStrokeShownWholeAndRefused([this] { return Open<CUn45JogDlg>(true); });
}

TEST_F(WideDriveValues, AutoGainConditionsShowTheDriveWholeAndParameterWriteRefusesThem) {
    struct Case {
        int address;
        int page;
        int edit;
        const char* label;
    };
    const Case cases[] = {
        {autogainreg::InertiaRatio, 1, IDC_AG_INERTIA_RATIO, "Cn025 "},
        {autogainreg::CommandNumber, 1, IDC_AG_COMMAND_NUMBER, "Cn060 "},
        {autogainreg::OperationSpeed, 1, IDC_AG_SPEED, "Cn061 "},
        {autogainreg::StopTime, 1, IDC_AG_STOP_TIME, "OnC11 "},
        {autogainreg::DetectionLevel, 2, IDC_AG_DETECTION, "Pn338 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int before = drive->GetRegister(static_cast<uint16_t>(c.address));
        drive->SetRegister(static_cast<uint16_t>(c.address), 0xFFFF);
        CJogAutotuningDlg* gain = Open<CJogAutotuningDlg>();
        CWnd& page = c.page == 1 ? static_cast<CWnd&>(gain->ConditionPage1()) : gain->ConditionPage2();
        EXPECT_EQ(ui::Text(page, c.edit), "65535");
        drive->ClearLog();
        messages->Clear();
        ui::Press(*gain, IDC_AG_PARAMETER_WRITE);
        EXPECT_EQ(LastMessage(), std::string(c.label) + "\n Over Range!!\n\n");
        EXPECT_FALSE(AnyWriteTo(c.address));
        drive->SetRegister(static_cast<uint16_t>(c.address), static_cast<uint16_t>(before));
    }
}

// Every row of both live filter windows at once: the widest word of its parameter, shown whole in
// the row's edit and under "Current"; the row's Write refuses it by its range or sends it as read.
TEST_F(WideDriveValues, FilterRowsShowTheDriveWholeAndTheirWritesSendOrRefuseIt) {
    struct Window {
        const FilterTable& table;
        std::function<CDialog*()> open;
        const char* screenshot;
    };
    const Window windows[] = {
        {NotchTable(), [this] { return Open<CNotchDlg>(); }, "notch-widest-values"},
        {LowFrequencyTable(), [this] { return Open<CLowfreDlg>(); }, "low-frequency-widest-values"},
    };
    for (const Window& w : windows) {
        for (const FilterRow& row : w.table.rows)
            ASSERT_TRUE(SetDriveParameter(*drive, row.code, WidestDriveValue(row.code))) << row.code;
        CDialog* filter = w.open();
        ui::Screenshot(*filter, w.screenshot);
        for (const FilterRow& row : w.table.rows) {
            SCOPED_TRACE(row.code);
            const int widest = WidestDriveValue(row.code);
            const std::string text = std::to_string(widest);
            EXPECT_EQ(ui::Text(*filter, row.set), text);
            EXPECT_EQ(ui::Text(*filter, row.current), text);
            if (!filter->GetDlgItem(row.write)->IsWindowVisible())
                continue; // the notch's second tab: a tab change first validates every row
            drive->ClearLog();
            messages->Clear();
            ui::Press(*filter, row.write);
            const int address = ParamCodeRegisterAddress(row.code).value_or(0);
            if (row.Ranged()) {
                EXPECT_EQ(LastMessage(), std::string(row.code) + " Over Range!!\n\n\n");
                EXPECT_FALSE(AnyWriteTo(address));
            } else {
                EXPECT_EQ(LastMessage(), "<none>");
                const auto log = Requests();
                EXPECT_NE(std::find(log.begin(), log.end(), W1(address, widest)), log.end())
                    << "sent as read";
            }
        }
    }
}

} // namespace
