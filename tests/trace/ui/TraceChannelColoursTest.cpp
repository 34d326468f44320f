// The channels' colours as the screen shows them: the channel labels take a recording's colours as
// it opens, Trace Setting's swatch takes the colour chosen in its list at once, and black picked for a
// channel stays its colour.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownPixels.h"
#include "trace/GraphServices.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"
#include "trace/ui/TraceSetupDlg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A label or swatch in a channel's colour: its pixels within 24 of it.
int PixelsShownOfColour(CWnd& window, int id, COLORREF colour) {
    return ui::PixelsShownOfColour(window, id, colour, 24);
}

using TraceChannelColours = TraceWindowWithRecord;

// Each label stands on its channel's colour: after Open of a recording in other colours, every
// label shows the file's colour and none keeps the window's.
TEST_F(TraceChannelColours, TheLabelsTakeTheColoursOfARecordingAsItOpens) {
    for (size_t ch = 0; ch < 8; ++ch)
        ASSERT_GT(
            PixelsShownOfColour(*window, TraceChannelLabels[ch], window->ChannelColour(static_cast<int>(ch))),
            40)
            << "label " << ch + 1 << " before";
    const std::array<COLORREF, 8> before = {window->ChannelColour(0), window->ChannelColour(1),
                                            window->ChannelColour(2), window->ChannelColour(3),
                                            window->ChannelColour(4), window->ChannelColour(5),
                                            window->ChannelColour(6), window->ChannelColour(7)};
    const std::string path = home_->Path("other-colours.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    TraceRecording recording;
    ASSERT_TRUE(ReadTraceFile(path, TraceFileForm::Trace, recording).ok);
    recording.colorIndices = {6, 7, 8, 10, 11, 13, 1, 3};
    for (size_t ch = 0; ch < 8; ++ch)
        recording.colors[ch] = ChannelColor(static_cast<unsigned>(recording.colorIndices[ch]));
    ASSERT_TRUE(SaveTraceFile(path, recording, TraceFileForm::Trace, TraceCsvTable{}));
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
    ui::Screenshot(*window, "trace-labels-of-an-opened-recording");
    for (size_t ch = 0; ch < 8; ++ch) {
        const COLORREF now = recording.colors[ch];
        ASSERT_EQ(window->ChannelColour(static_cast<int>(ch)), now);
        EXPECT_GT(PixelsShownOfColour(*window, TraceChannelLabels[ch], now), 40) << "label " << ch + 1;
        if (before[ch] != now) {
            EXPECT_EQ(PixelsShownOfColour(*window, TraceChannelLabels[ch], before[ch]), 0)
                << "label " << ch + 1;
        }
    }
}

// A colour chosen in a channel's list shows in the swatch beside it while the dialog is open, for
// each channel; OK then draws the curves' labels in it.
TEST_F(TraceChannelColours, TheSwatchShowsTheColourChosenInItsList) {
    const std::array<int, 8> chosen = {9, 4, 13, 2, 0, 14, 6, 11};
    ui::ModalScript script({{IDD_TRACE_SETUP, [&](CDialog& d) {
                                 for (size_t ch = 0; ch < 8; ++ch) {
                                     const COLORREF was = static_cast<CTraceSetupDlg&>(d).colours[ch];
                                     const COLORREF colour = ChannelColor(static_cast<unsigned>(chosen[ch]));
                                     ASSERT_NE(was, colour);
                                     ui::Choose(d, TraceSetupColourCombos[ch], chosen[ch]);
                                     EXPECT_GT(PixelsShownOfColour(d, TraceSetupSwatches[ch], colour), 40)
                                         << "swatch " << ch + 1;
                                     EXPECT_EQ(PixelsShownOfColour(d, TraceSetupSwatches[ch], was), 0)
                                         << "swatch " << ch + 1;
                                 }
                                 ui::Screenshot(d, "trace-setting-swatches-chosen");
                                 ui::Press(d, IDOK);
                             }}});
    ui::Press(*window, IDC_TG_SETTING);
    ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    for (size_t ch = 0; ch < 8; ++ch)
        EXPECT_GT(PixelsShownOfColour(*window, TraceChannelLabels[ch],
                                      ChannelColor(static_cast<unsigned>(chosen[ch]))),
                  40)
            << "label " << ch + 1;
}

// Black picked in a swatch's colour picker is the channel's colour like any other: the window draws
// it, trace.ini keeps it, Trace Setting shows it again and its OK keeps it, a fresh window and a
// recording saved with it show it.
TEST_F(TraceChannelColours, BlackPickedForAChannelStaysItsColour) {
    const COLORREF black = RGB(0, 0, 0);
    const std::string ini = ProgramFolderFile("trace.ini");
    const auto iniColour = [&] {
        TraceSettings read;
        EXPECT_TRUE(LoadTraceIni(ini, read).recognised);
        return read.colors[0];
    };
    const auto setting = [&](const std::function<void(CTraceSetupDlg&)>& user) {
        ui::ModalScript script(
            {{IDD_TRACE_SETUP, [&](CDialog& d) { user(static_cast<CTraceSetupDlg&>(d)); }}});
        ui::Press(*window, IDC_TG_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    };
    setting([&](CTraceSetupDlg& d) {
        messages->AnswerColor(black);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(TraceSetupSwatches[0], STN_CLICKED), 0); // the swatch's click
        ASSERT_EQ(d.colours[0], black);
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(window->ChannelColour(0), black) << "drawn";
    EXPECT_GT(PixelsShownOfColour(*window, TraceChannelLabels[0], black), 40) << "label 1";
    EXPECT_EQ(iniColour(), black) << "trace.ini";
    setting([&](CTraceSetupDlg& d) {
        EXPECT_EQ(d.colours[0], black) << "Trace Setting again";
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(iniColour(), black) << "trace.ini after OK again";

    messages->AnswerFile(home_->Path("black.trd"));
    ui::Press(*window, IDC_TG_SAVE_AS);
    CloseForNextCase();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(window->ChannelColour(0), black) << "a fresh window";
    setting([&](CTraceSetupDlg& d) {
        ui::Choose(d, TraceSetupColourCombos[0], 3);
        ui::Press(d, IDOK);
    });
    ASSERT_NE(window->ChannelColour(0), black);
    messages->AnswerFile(home_->Path("black.trd"));
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
    EXPECT_EQ(window->ChannelColour(0), black) << "the recording saved with it";
}

} // namespace
