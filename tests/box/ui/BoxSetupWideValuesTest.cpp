// The box viewer's Trace Setting with the recorder's registers at the widest values they hold: its
// limited fields show the drive's values whole, and Write sends them or refuses them by range.
#include "BoxViewerFixture.h"

#include "box/ui/BOXSetupDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <string>
#include <vector>

namespace {

class BoxSetupWideValues : public BoxViewerFixture {};

TEST_F(BoxSetupWideValues, FieldsShowTheRecorderWholeAndWriteSendsOrRefusesIt) {
    struct Case {
        unsigned source, level, interval; // the recorder's words
        const char* levelShown;
        const char* intervalShown;
        std::vector<std::string> written; // by Write with the recorder enabled; empty when refused
        const char* message;              // "" when written
    };
    const std::vector<Case> cases = {
        // The speed command's level at its most negative: written as the drive holds it.
        {21,
         0x8000,
         5,
         "-32768",
         "5",
         {Write1(0x1525, 0), tracetest::WriteFrame({{0x1526, 21}, {0x1524, 0}}),
          tracetest::WriteFrame({{0x1529, 0x8000}, {0x1528, 0}}), Write1(0x1527, 5), Write1(0x1521, 0),
          Write1(0x1523, 0), Write1(0x1525, 1)},
         ""},
        // An interval beyond the recorder's range: shown whole and refused by its range.
        {21, 100, 0xFFFF, "100", "65535", {}, "Over Range!!\n\n(1~1250)\n"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intervalShown);
        drive->SetRegister(0x1526, static_cast<uint16_t>(c.source));
        drive->SetRegister(0x1524, 0);
        drive->SetRegister(0x1529, static_cast<uint16_t>(c.level));
        drive->SetRegister(0x1528, 0);
        drive->SetRegister(0x1527, static_cast<uint16_t>(c.interval));
        messages->Clear();
        std::vector<std::string> written;
        ui::ModalScript script({{IDD_BOX_SET, [&](CDialog& dialog) {
                                     EXPECT_EQ(ui::Text(dialog, IDC_BS_LEVEL), c.levelShown);
                                     EXPECT_EQ(ui::Text(dialog, IDC_BS_INTERVAL), c.intervalShown);
                                     if (c.interval == 0xFFFF)
                                         ui::Screenshot(dialog, "box-setup-wide-interval");
                                     drive->ClearLog();
                                     ui::SetChecked(dialog, IDC_BS_ENABLE, true);
                                     ui::Press(dialog, IDC_BS_WRITE);
                                     written = Requests();
                                     dialog.EndDialog(IDCANCEL);
                                 }}});
        ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_BOX_SET});
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(MessageTexts(),
                  c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

} // namespace
