// The box viewer's Trace Setting with the recorder's registers at the widest values they hold: its
// limited fields show the drive's values whole, and Write sends them or refuses them by range.
#include "BoxViewerFixture.h"

#include "box/ui/BOXSetupDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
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

std::vector<std::string> ArmingWith(unsigned source, unsigned position, unsigned level, unsigned edge,
                                    unsigned interval) {
    return {tracetest::WriteFrame({{0x1525, 0}}),
            tracetest::WriteFrame({{0x1526, source}, {0x1524, position}}),
            tracetest::WriteFrame({{0x1529, level}, {0x1528, edge}}),
            tracetest::WriteFrame({{0x1527, interval}}),
            tracetest::WriteFrame({{0x1521, 0}}),
            tracetest::WriteFrame({{0x1523, 0}}),
            tracetest::WriteFrame({{0x1525, 1}})};
}

std::string EdgeRefused(unsigned edge) {
    return "Over Range!!\n\nEdge: " + std::to_string(edge) + "\n(Rise, Fall, Rise/Fall)\n";
}

// An edge register holding a value the list does not name: the list shows the value, and Write
// (with "Enable" on) and OK refuse it with a box naming the edge, sending nothing; once the user
// chooses an edge, Write sends that and the viewer names it. With "Enable" off the list is not in
// use: OK takes the drive's value and the viewer shows it as the number it is.
TEST_F(BoxSetupWideValues, AnEdgeTheListDoesNotNameIsShownAndToldBeforeAnythingIsSent) {
    Open();
    for (const unsigned edge : {0x7FFFu, 0x8000u, 0xFFFFu}) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(testing::Message() << "edge " << edge << (enabled ? ", enabled" : ", disabled"));
            for (auto [address, value] : {std::pair{0x1526u, 21u},
                                          {0x1524u, 7u},
                                          {0x1529u, 100u},
                                          {0x1528u, edge},
                                          {0x1527u, 5u},
                                          {0x1525u, enabled ? 1u : 0u}})
                drive->SetRegister(address, static_cast<uint16_t>(value));
            messages->Clear();
            std::vector<std::string> refusedWrite, chosenWrite, okMessages;
            bool openAfterOk = false;
            ui::ModalScript script({{IDD_BOX_SET, [&](CDialog& dialog) {
                                         EXPECT_EQ(ui::SelectedText(dialog, IDC_BS_EDGE),
                                                   std::to_string(edge));
                                         EXPECT_TRUE(ui::TextsFit(dialog));
                                         if (!enabled) {
                                             drive->ClearLog();
                                             ui::Press(dialog, IDOK);
                                             return;
                                         }
                                         drive->ClearLog();
                                         ui::Press(dialog, IDC_BS_WRITE);
                                         refusedWrite = Requests();
                                         ui::Press(dialog, IDOK);
                                         openAfterOk = dialog.IsWindowVisible() != 0;
                                         okMessages = MessageTexts();
                                         ui::Choose(dialog, IDC_BS_EDGE, 1); // "Fall"
                                         drive->ClearLog();
                                         ui::Press(dialog, IDC_BS_WRITE);
                                         chosenWrite = Requests();
                                         ui::Press(dialog, IDOK);
                                     }}});
            ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
            ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_BOX_SET});
            if (enabled) {
                EXPECT_EQ(refusedWrite, std::vector<std::string>{});
                EXPECT_TRUE(openAfterOk) << "OK refused the edge as well";
                EXPECT_EQ(okMessages, (std::vector<std::string>{EdgeRefused(edge), EdgeRefused(edge)}));
                EXPECT_EQ(chosenWrite, ArmingWith(21, 7, 100, 1, 5));
                EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), "Fall");
            } else {
                EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
                for (const std::string& request : Requests())
                    EXPECT_NE(request.substr(0, 1), "W") << "OK writes nothing: " << request;
                EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), std::to_string(edge));
            }
        }
    }
    ui::Screenshot(*viewer, "box-viewer-edge-held");
}

// Every recorder register at its widest positive, its most negative and its all-ones word: each
// field and list of Trace Setting shows the drive's value whole, with its sign, and fits. Write
// without a change refuses what it cannot send (the interval, then the edge), each by a box naming
// it; with only those two chosen anew it sends back everything else as the drive held it. The viewer
// then shows the trigger whole.
TEST_F(BoxSetupWideValues, RegistersAtTheirWidestAreShownWholeAndSentBackAsTheyWere) {
    Open();
    for (const unsigned word : {0x7FFFu, 0x8000u, 0xFFFFu}) {
        SCOPED_TRACE(testing::Message() << "word " << word);
        for (unsigned address : {0x1526u, 0x1524u, 0x1529u, 0x1528u, 0x1527u, 0x1525u})
            drive->SetRegister(address, static_cast<uint16_t>(word));
        const std::string asWord = std::to_string(word);
        const std::string asLevel = std::to_string(static_cast<int16_t>(word));
        messages->Clear();
        std::vector<std::string> unchangedWrite, written, shown;
        ui::ModalScript script({{IDD_BOX_SET, [&](CDialog& dialog) {
                                     EXPECT_EQ(ui::SelectedText(dialog, IDC_BS_TRIGGER_SOURCE), asWord);
                                     EXPECT_EQ(ui::Text(dialog, IDC_BS_LEVEL), asLevel);
                                     EXPECT_EQ(ui::Text(dialog, IDC_BS_POSITION), asWord);
                                     EXPECT_EQ(ui::Text(dialog, IDC_BS_INTERVAL), asWord);
                                     EXPECT_EQ(ui::SelectedText(dialog, IDC_BS_EDGE), asWord);
                                     EXPECT_TRUE(ui::Checked(dialog, IDC_BS_ENABLE));
                                     EXPECT_TRUE(ui::TextsFit(dialog));
                                     if (word == 0x8000u)
                                         ui::Screenshot(dialog, "box-setup-widest");
                                     drive->ClearLog();
                                     ui::Press(dialog, IDC_BS_WRITE);
                                     ui::Type(dialog, IDC_BS_INTERVAL, "5");
                                     ui::Press(dialog, IDC_BS_WRITE);
                                     unchangedWrite = Requests();
                                     shown = MessageTexts();
                                     ui::Choose(dialog, IDC_BS_EDGE, 2); // "Rise/Fall"
                                     ui::Press(dialog, IDC_BS_WRITE);
                                     written = Requests();
                                     ui::Press(dialog, IDOK);
                                 }}});
        ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_BOX_SET});
        EXPECT_EQ(unchangedWrite, std::vector<std::string>{});
        EXPECT_EQ(shown, (std::vector<std::string>{"Over Range!!\n\n(1~1250)\n", EdgeRefused(word)}));
        EXPECT_EQ(written, ArmingWith(word, word, word, 2, 5));
        EXPECT_EQ(MessageTexts().size(), 2u) << "nothing more after the choices";
        EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_POSITION), asWord);
        EXPECT_NE(ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL).find(" " + asLevel + " "), std::string::npos)
            << ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL);
        EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), "Rise/Fall");
        EXPECT_TRUE(ui::TextsFit(*viewer));
    }
    ui::Screenshot(*viewer, "box-viewer-widest-trigger");
}

} // namespace
