// trace.ini as a user meets it: the window closed and opened again shows the set-up and the scales it
// showed, whatever mode ran and whenever the scales were chosen, and Trace Setting's OK without a
// change leaves the set-up and the file as they were.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "trace/TraceIni.h"
#include "trace/ui/TraceSetupDlg.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string TraceIniText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TraceSettingsFile : public TraceWindowFixture {
protected:
    // A set-up with every field the user sets away from its default.
    void UseEveryField(int mode) {
        UseSetup(mode, true, {1, 2, 3, 4, 6, 7, 36, 37}, 3);
        TraceSettings& s = view.settings;
        s.triggerSource = 2;
        s.triggerLevel = -1500;
        s.triggerEdge = 1;
        s.triggerPosition = 30;
        s.colorIndices = {5, 6, 7, 8, 9, 10, 11, 13};
        for (size_t ch = 0; ch < 8; ++ch)
            s.colors[ch] = 0x102030 + static_cast<COLORREF>(ch);
        s.cursorColorUsed = {1, 1, 1, 1};
        s.cursorColors = {0x00C000, 0xC00000, 0x0000C0, 0x808000};
        s.carried = 7;
        s.dioCodes = doc->DioContactFunctions(); // what Trace Setting takes from the document
    }
    std::array<std::string, 8> ScaleTexts() {
        std::array<std::string, 8> texts;
        for (size_t ch = 0; ch < 8; ++ch)
            texts[ch] = ui::SelectedText(*window, TraceScaleCombos[ch]);
        return texts;
    }
    void CloseAndOpenAgain() {
        window->CloseWindow();
        Pump();
        window = nullptr;
        WaitForKeptThreads();
        ResetStore();
        ASSERT_NE(Open(), nullptr);
    }
};

// Scales chosen after a Single record, and after a Monitor run, are those the window shows when it
// opens again: the file is written as the window closes, with the scales it shows.
TEST_F(TraceSettingsFile, TheWindowOpensAgainWithTheScalesChosenLast) {
    struct Case {
        int mode;
        std::array<int, 8> entries;
    };
    for (const Case c : {Case{TraceModeSingle, {2, 12, 5, 7, 9, 3, 1, 11}},
                         Case{TraceModeMonitor, {8, 0, 4, 6, 10, 2, 1, 5}}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        UseSetup(c.mode, true, {1, 2, 3, 4, 6, 7, 36, 37});
        ASSERT_NE(Open(), nullptr);
        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        if (c.mode == TraceModeSingle) {
            machine->Advance(250000);
            Fire(TraceStartTimer);
            ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
        } else {
            PressStopAndWait();
        }
        for (size_t ch = 0; ch < 8; ++ch)
            ui::Choose(*window, TraceScaleCombos[ch], c.entries[ch]);
        const std::array<std::string, 8> chosen = ScaleTexts();
        CloseAndOpenAgain();
        EXPECT_EQ(ScaleTexts(), chosen);
        TraceSettings saved;
        ASSERT_TRUE(LoadTraceIni(ProgramFolderFile("trace.ini"), saved).recognised);
        for (size_t ch = 0; ch < 8; ++ch)
            EXPECT_EQ(saved.scaleSelections[ch], c.entries[ch]) << "channel " << ch + 1;
        CloseForNextCase();
    }
}

// Every field the user set comes back from the file as it was given, and the window shows the
// set-up again: the trigger texts and the colours.
TEST_F(TraceSettingsFile, EveryFieldComesBackAsItWasSaved) {
    UseEveryField(TraceModeCycle);
    const TraceSettings given = view.settings;
    ASSERT_NE(Open(), nullptr);
    std::array<std::string, 4> trigger;
    const std::array<int, 4> triggerTexts = {IDC_TG_UNIT_NONE, IDC_TG_UNIT_TEXT, IDC_TG_UNIT_LEFT,
                                             IDC_TG_UNIT_RIGHT};
    for (size_t k = 0; k < 4; ++k)
        trigger[k] = ui::Text(*window, triggerTexts[k]);
    CloseAndOpenAgain();
    TraceSettings saved;
    ASSERT_TRUE(LoadTraceIni(ProgramFolderFile("trace.ini"), saved).recognised);
    EXPECT_EQ(EncodeTraceIni(saved), EncodeTraceIni(given));
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(ui::Text(*window, triggerTexts[k]), trigger[k]);
    for (size_t ch = 0; ch < 8; ++ch)
        EXPECT_EQ(window->ChannelColour(static_cast<int>(ch)), given.colors[ch]) << "channel " << ch + 1;
}

// Trace Setting's OK without a change, "Fixed" ticked: the set-up, the scales shown and trace.ini
// stay as they were.
TEST_F(TraceSettingsFile, SetupOkWithoutAChangeLeavesEverythingAsItWas) {
    UseEveryField(TraceModeSingle);
    ASSERT_NE(Open(), nullptr);
    for (size_t ch = 0; ch < 8; ++ch)
        ui::Choose(*window, TraceScaleCombos[ch], static_cast<int>(ch) + 3);
    ui::SetChecked(*window, IDC_TG_FIXED, true);
    ui::ModalScript script({{IDD_TRACE_SETUP, [](CDialog& d) { ui::Press(d, IDOK); }}});
    ui::Press(*window, IDC_TG_SETTING); // the set-up takes the drive's contact functions
    CloseAndOpenAgain();
    ui::SetChecked(*window, IDC_TG_FIXED, true);
    const std::string file = TraceIniText(ProgramFolderFile("trace.ini"));
    const std::string before = EncodeTraceIni(view.settings);
    const std::array<std::string, 8> scales = ScaleTexts();
    ui::Press(*window, IDC_TG_SETTING);
    ASSERT_EQ(script.Opened(), (std::vector<UINT>{IDD_TRACE_SETUP, IDD_TRACE_SETUP}));
    EXPECT_EQ(EncodeTraceIni(view.settings), before);
    EXPECT_EQ(ScaleTexts(), scales);
    EXPECT_EQ(TraceIniText(ProgramFolderFile("trace.ini")), file);
}

} // namespace
