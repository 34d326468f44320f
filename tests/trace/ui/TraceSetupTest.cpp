// The "Trace Setting" dialog opened from the trace window's button: the edge cases of its rules
// (long-word sources, channel count, Monitor mode, interval, trigger level and position) as the
// user meets them, and what an accepted set-up does to the window.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/UserDocument.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceSetupRules.h"
#include "trace/ui/TraceSetupDlg.h"

#include "catalogue/CatalogueContext.h"
#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "controls/ColorTable.h"
#include "framework/core/ChannelColours.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The entry of a source combo that carries the code.
int EntryOf(CTraceSetupDlg& dialog, int code) {
    const auto& codes = dialog.SourceCodes();
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// The colour a swatch shows in its middle, as the user sees it.
COLORREF SwatchShows(CWnd& dialog, int id) {
    QWidget* widget = dialog.GetDlgItem(id)->GetWidget();
    const QImage image = widget->grab().toImage();
    const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// A click on a colour swatch (a notifying static), refused when it is disabled.
void ClickSwatch(CWnd& dialog, int id) {
    ASSERT_TRUE(ui::Enabled(dialog, id)) << "swatch " << id << " is disabled";
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), 0);
}

bool Asked(const std::vector<std::string>& requests, const std::string& command) {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const std::string& r) { return r.find(command) != std::string::npos; });
}

} // namespace

TEST(TraceSetupRules, TriggerLevelRangesBySource) {
    struct Case {
        int source;
        bool monitor;
        int minimum, maximum;
        std::string text;
        bool level, edge;
    } cases[] = {
        {1, false, -10000, 10000, "[rpm]  (-10000~10000)", true, true},
        {3, false, -100, 100, "[%]  (-100~100)", true, true},
        {5, false, -32768, 32767, "[pulse]  (-32768~32767)", true, true}, // one 16-bit word
        {6, false, 0, 359, "[degree]  (0~359)", true, true},
        {12, false, 0, 1, "[]", false, true},
        {44, true, 0, 100, "(0~100)", true, true},
        {40, false, -32768, 32767, "(-32768~32767)", true, true},
        {1, true, 0, 0, "", false, false},
        {0, false, 0, 0, "", false, false},
    };
    for (const Case& c : cases) {
        const TriggerLevelRange r = TriggerRangeFor(c.source, c.monitor, false, false);
        EXPECT_EQ(r.minimum, c.minimum) << c.source;
        EXPECT_EQ(r.maximum, c.maximum) << c.source;
        EXPECT_EQ(r.text, c.text) << c.source;
        EXPECT_EQ(r.levelEnabled, c.level) << c.source;
        EXPECT_EQ(r.edgeEnabled, c.edge) << c.source;
    }
    EXPECT_EQ(LevelWithin(TriggerRangeFor(3, false, false, false), 150), 0);
    EXPECT_EQ(LevelWithin(TriggerRangeFor(6, false, false, false), 400), 0);
    EXPECT_EQ(LevelWithin(TriggerRangeFor(9, false, false, false), 1), 0);
}

TEST(TraceSetupRules, LongWordChannels) {
    struct Case {
        std::array<int, 8> codes;
        int channel;
        bool eight;
        bool allowed;
    } cases[] = {
        {{5, 0, 0, 0, 0, 0, 0, 0}, 1, false, false}, // four channels: one among 1..3
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, false, false}, // channel 4 of four: no room for its high word
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, true, true},
        {{5, 47, 51, 0, 0, 0, 0, 0}, 3, true, false}, // a fourth in eight-channel mode
        {{5, 47, 0, 0, 0, 0, 0, 0}, 2, true, true},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 5, true, false}, // channels 6..8 never
        {{0, 0, 0, 0, 0, 0, 0, 0}, 7, true, false},
        {{5, 47, 51, 0, 0, 0, 0, 0}, 4, true, false}, // channel 5 with three others
        {{5, 47, 0, 0, 0, 0, 0, 0}, 4, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongWordAllowed(c.codes, c.channel, c.eight), c.allowed) << c.channel;
}

TEST(TraceSetupRules, ChannelControlsFollowCountAndHighWords) {
    struct Case {
        std::array<int, 8> sources;
        bool eight;
        std::array<bool, 8> enabled;
    } cases[] = {
        {{1, 2, 3, 4, 0, 0, 0, 0}, false, {1, 1, 1, 1, 0, 0, 0, 0}}, // four: 5..8 off
        {{1, 5, 3, 4, 0, 0, 0, 0}, false, {1, 1, 1, 0, 0, 0, 0, 0}}, // channel 4 carries the high word
        {{1, 2, 3, 4, 6, 7, 8, 9}, true, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{5, 2, 3, 4, 6, 7, 8, 9}, true, {1, 1, 1, 1, 1, 1, 1, 0}},
        {{5, 47, 51, 4, 6, 7, 8, 9}, true, {1, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelControlsEnabled(c.sources, c.eight), c.enabled) << c.sources[1] << c.eight;
}

class TraceSetup : public TraceWindowFixture {
protected:
    // Opens the set-up from the window's button and lets `user` act in it.
    void RunSetup(const std::function<void(CTraceSetupDlg&)>& user) {
        ui::ModalScript script(
            {{IDD_TRACE_SETUP, [&](CDialog& d) { user(static_cast<CTraceSetupDlg&>(d)); }}});
        ui::Press(*window, IDC_TG_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    }
    // Eight channels, every source "None".
    static void ClearSources(CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_CHANNEL_COUNT, 1);
        for (int id : TraceSetupSourceCombos)
            ui::Choose(d, id, 0);
    }
};

TEST_F(TraceSetup, FourChannelLongWordsAndChannelFour) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ClearSources(d);
        ui::Choose(d, IDC_TS_CHANNEL_COUNT, 0);
        ui::Choose(d, TraceSetupSourceCombos[1], EntryOf(d, 2));
        ui::Choose(d, TraceSetupSourceCombos[0], EntryOf(d, 5));
        EXPECT_EQ(d.codes[0], 5);
        EXPECT_FALSE(ui::Enabled(d, TraceSetupSourceCombos[3])) << "channel 4 carries the high word";
        ui::Choose(d, TraceSetupSourceCombos[1], EntryOf(d, 51));
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown()[0].text, "long word is not available");
        EXPECT_EQ(d.codes[1], 2) << "the previous choice is back";
        EXPECT_EQ(ui::Selected(d, TraceSetupSourceCombos[1]), EntryOf(d, 2));
        EXPECT_FALSE(ui::Enabled(d, TraceSetupSourceCombos[4])) << "channels 5..8 wait in four-channel mode";
    });
}

// Channel 4 of four has no word for a high half: Position Error there would be cut to 16 bits.
TEST_F(TraceSetup, ChannelFourOfFourRefusesA32BitSource) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ClearSources(d);
        ui::Choose(d, TraceSetupSourceCombos[3], EntryOf(d, 5));
        ASSERT_EQ(d.codes[3], 5) << "eight channels place its high word on channel 8";
        ui::Choose(d, IDC_TS_CHANNEL_COUNT, 0);
        EXPECT_EQ(d.codes[3], 0) << "switching to four gives the choice up";
        EXPECT_EQ(ui::Selected(d, TraceSetupSourceCombos[3]), 0);
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown()[0].text, "long word is not available");
        ui::Choose(d, TraceSetupSourceCombos[3], EntryOf(d, 2));
        ui::Choose(d, TraceSetupSourceCombos[3], EntryOf(d, 5));
        EXPECT_EQ(d.codes[3], 2) << "refused, the previous choice stays";
        EXPECT_EQ(ui::Selected(d, TraceSetupSourceCombos[3]), EntryOf(d, 2));
        EXPECT_EQ(messages->Shown().size(), 2u);
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(view.settings.sources[3], 2);
}

TEST_F(TraceSetup, EightChannelsNarrowTheUpperRowsAndSwitchingToFourClearsLaterLongWords) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ClearSources(d);
        ui::Choose(d, TraceSetupSourceCombos[0], EntryOf(d, 5));
        EXPECT_FALSE(ui::Enabled(d, TraceSetupSourceCombos[7]));
        EXPECT_TRUE(ui::Enabled(d, TraceSetupSourceCombos[6]));
        ui::Choose(d, TraceSetupSourceCombos[2], EntryOf(d, 51));
        ui::Choose(d, TraceSetupSourceCombos[1], EntryOf(d, 5));
        EXPECT_FALSE(ui::Enabled(d, TraceSetupSourceCombos[5])) << "three long words close channels 6..8";
        ui::Choose(d, TraceSetupSourceCombos[3], EntryOf(d, 5));
        EXPECT_EQ(d.codes[3], 0) << "a fourth is refused";
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 6);
        ui::Choose(d, IDC_TS_CHANNEL_COUNT, 0);
        EXPECT_EQ(d.codes[0], 5);
        EXPECT_EQ(d.codes[1], 0) << "only the first long word of channels 1..3 stays";
        EXPECT_EQ(d.codes[2], 0);
        EXPECT_EQ(ui::Selected(d, IDC_TS_TRIGGER_SOURCE), 0) << "Data6 is gone with four channels";
        EXPECT_EQ(ui::Text(d, IDC_TS_POINTS), "2048");
    });
}

TEST_F(TraceSetup, MonitorModeForcesEightChannelsAndBoundsTheInterval) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_MODE, 2);
        EXPECT_EQ(ui::Selected(d, IDC_TS_CHANNEL_COUNT), 1);
        EXPECT_FALSE(ui::Enabled(d, IDC_TS_CHANNEL_COUNT));
        EXPECT_FALSE(ui::Enabled(d, IDC_TS_TRIGGER_SOURCE));
        EXPECT_EQ(ui::Text(d, IDC_TS_RANGE), "(1~500)");
        EXPECT_EQ(ui::Text(d, IDC_TS_POINTS), "102400");
        EXPECT_EQ(ui::Text(d, IDC_TS_TIME_UNIT), "*1 ms =");
        ui::Type(d, IDC_TS_INTERVAL, "501");
        EXPECT_NE(ui::Text(d, IDC_TS_INTERVAL), "501") << "past the maximum is not taken";
        ui::Type(d, IDC_TS_INTERVAL, "0");
        messages->Clear();
        ui::Press(d, IDOK);
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown()[0].text, "Over Range!!\n\n(1~500)\n");
        ui::Type(d, IDC_TS_INTERVAL, "500");
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(view.settings.traceMode, TraceModeMonitor);
    EXPECT_EQ(view.settings.interval, 500);
    EXPECT_EQ(view.settings.points, 102400);
    EXPECT_EQ(view.settings.valid, 1);
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_START)) << "an accepted set-up can be started";
}

TEST_F(TraceSetup, TriggerPositionAndLevelFollowTheirRanges) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_MODE, 0);
        ui::Choose(d, TraceSetupSourceCombos[0], EntryOf(d, 1));
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 0);
        EXPECT_FALSE(ui::Enabled(d, IDC_TS_LEVEL));
        EXPECT_FALSE(ui::Enabled(d, IDC_TS_POSITION));
        EXPECT_EQ(ui::Text(d, IDC_TS_LEVEL_RANGE), "");
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 1);
        EXPECT_TRUE(ui::Enabled(d, IDC_TS_LEVEL));
        ui::Type(d, IDC_TS_POSITION, "51");
        EXPECT_EQ(ui::Text(d, IDC_TS_POSITION), "51");
        ui::Type(d, IDC_TS_POSITION, "52");
        EXPECT_EQ(ui::Text(d, IDC_TS_POSITION), "51") << "52 is put back";
        ui::Type(d, IDC_TS_LEVEL, "3000");
        ui::Type(d, IDC_TS_LEVEL, "20000");
        EXPECT_EQ(ui::Text(d, IDC_TS_LEVEL), "3000") << "beyond 10000 rpm is put back";
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(view.settings.triggerSource, 1);
    EXPECT_EQ(view.settings.triggerLevel, 3000);
    EXPECT_EQ(view.settings.triggerPosition, 51);
}

// While the channel count stays, OK leaves the unit choice where the user put it and the channels
// the user hid hidden; only a channel left without a source loses its tick. A new count names the
// channels anew, from Data1.
TEST_F(TraceSetup, OkKeepsTheUnitChoiceAndTheHiddenChannelsWhileTheCountStays) {
    OpenWithSingleRecord({1, 2, 3, 0, 0, 0, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    ui::Choose(*window, IDC_TG_UNIT_SELECT, 2);
    ui::SetChecked(*window, TraceChannelShowChecks[1], false);
    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, TraceSetupSourceCombos[0], 0);
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(ui::SelectedText(*window, IDC_TG_UNIT_SELECT), "Data3");
    EXPECT_EQ(window->SelectedChannel(), 2);
    EXPECT_FALSE(ui::Checked(*window, TraceChannelShowChecks[0])) << "no source, no tick";
    EXPECT_FALSE(ui::Checked(*window, TraceChannelShowChecks[1])) << "the user hid channel 2";
    EXPECT_TRUE(ui::Checked(*window, TraceChannelShowChecks[2]));

    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_CHANNEL_COUNT, 0);
        ui::Press(d, IDOK);
    });
    auto* units = static_cast<CComboBox*>(window->GetDlgItem(IDC_TG_UNIT_SELECT));
    EXPECT_EQ(units->GetCount(), 4);
    EXPECT_EQ(ui::SelectedText(*window, IDC_TG_UNIT_SELECT), "Data1");
    EXPECT_EQ(window->SelectedChannel(), 0);
}

// OK with the set-up the record shown was made with keeps that record, its scales, cursors and
// readouts, and what a save writes; a set-up that differs in what the record depends on empties the
// record for the one it will make.
TEST_F(TraceSetup, OkKeepsTheRecordItsSetUpStillDescribes) {
    struct Case {
        const char* what;
        std::function<void(CTraceSetupDlg&)> change;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](CTraceSetupDlg&) {}, true},
        {"a line colour", [](CTraceSetupDlg& d) { ui::Choose(d, TraceSetupColourCombos[1], 6); }, true},
        {"a channel's source", [](CTraceSetupDlg& d) { ui::Choose(d, TraceSetupSourceCombos[1], 0); }, false},
        {"a channel's sign", [](CTraceSetupDlg& d) { ui::SetChecked(d, TraceSetupReverseChecks[0], true); },
         false},
        {"the interval", [](CTraceSetupDlg& d) { ui::Type(d, IDC_TS_INTERVAL, "2"); }, false},
    };
    const std::vector<int> texts = {IDC_TG_READOUT_A, IDC_TG_READOUT_B,      IDC_TG_READOUT_BA,
                                    IDC_TG_TIME_UNIT, IDC_TG_TRIGGER_METHOD, IDC_TG_TRIGGER_LEVEL};
    const auto shownNow = [&] {
        std::vector<std::string> shown{window->GetWindowText()};
        for (int id : texts)
            shown.push_back(ui::Text(*window, id));
        for (int id : {TraceScaleCombos[0], TraceScaleCombos[1], TraceScaleCombos[2], IDC_TG_TIME_BASE})
            shown.push_back(ui::SelectedText(*window, id));
        return shown;
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        ChannelReverse.fill(0);
        OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0});
        ASSERT_FALSE(HasFatalFailure());
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        ui::Choose(*window, TraceScaleCombos[0], 9);
        ui::Choose(*window, TraceScaleCombos[1], 11);
        ui::Choose(*window, IDC_TG_TIME_BASE, 2);
        const std::string before = home_->Path("before" + std::to_string(n) + ".trd");
        messages->AnswerFile(before);
        ui::Press(*window, IDC_TG_SAVE_AS);
        ASSERT_TRUE(messages->Shown().empty());
        const auto shown = shownNow();
        drive->ClearLog();

        RunSetup([&](CTraceSetupDlg& d) {
            c.change(d);
            ui::Press(d, IDOK);
        });
        ASSERT_TRUE(messages->Shown().empty());
        for (const std::string& request : drive->RequestLog())
            EXPECT_NE(request.substr(0, 1), "W") << request;
        EXPECT_EQ(ui::Enabled(*window, IDC_TG_SAVE), c.keeps);
        if (c.keeps) {
            EXPECT_EQ(shownNow(), shown);
            const std::string after = home_->Path("after" + std::to_string(n) + ".trd");
            messages->AnswerFile(after);
            ui::Press(*window, IDC_TG_SAVE_AS);
            TraceRecording saved, again;
            ASSERT_TRUE(ReadTraceFile(before, TraceFileForm::Trace, saved).ok);
            ASSERT_TRUE(ReadTraceFile(after, TraceFileForm::Trace, again).ok);
            EXPECT_TRUE(std::equal(again.colorIndices.begin(), again.colorIndices.begin() + 4,
                                   view.settings.colorIndices.begin()))
                << "the colours chosen";
            EXPECT_TRUE(std::equal(view.settings.dioCodes.begin(), view.settings.dioCodes.end(),
                                   again.dioCodes.begin()))
                << "the names of the drive's input and output functions";
            again.colorIndices = saved.colorIndices;
            again.colors = saved.colors;
            again.dioCodes = saved.dioCodes;
            EXPECT_EQ(EncodeTraceFile(again, TraceFileForm::Trace),
                      EncodeTraceFile(saved, TraceFileForm::Trace));
            if (n == 1)
                ui::Screenshot(*window, "trace-record-kept-after-set-up-ok");
        }
        CloseForNextCase();
    }
}

// START keeps the set-up in trace.ini with the scales chosen in the window, so the next session
// shows the records at those scales.
TEST_F(TraceSetup, StartKeepsTheChosenScalesInTheSettingsFile) {
    UseSetup(TraceModeSingle, true, {1, 2, 0, 0, 36, 0, 0, 0});
    ASSERT_NE(Open(), nullptr);
    ui::Choose(*window, TraceScaleCombos[0], 9);
    ui::Choose(*window, TraceScaleCombos[4], 3);
    ASSERT_EQ(ui::SelectedText(*window, TraceScaleCombos[0]), "500");
    ui::Press(*window, IDC_TG_START);
    ASSERT_TRUE(window->Running());
    TraceSettings saved;
    ASSERT_TRUE(LoadTraceIni(ProgramFolderFile("trace.ini"), saved).recognised);
    EXPECT_EQ(saved.scaleSelections[0], 9);
    EXPECT_EQ(saved.scaleSelections[4], 3);
    PressStopAndWait();
}

// The bus voltage triggers up to 1000 V on a series that measures it that far (the drive's feature
// word says so), else up to 500 V.
TEST_F(TraceSetup, TheBusVoltageLevelReachesAThousandVoltsWhereTheSeriesMeasuresIt) {
    ASSERT_NE(Open(), nullptr);
    const int featureBefore = FeatureStatusWord;
    struct Case {
        int feature;
        const char* range;
        int level; // after typing 800
    };
    for (const Case c : {Case{1, "[v]  (0~1000)", 800}, Case{0, "[v]  (0~500)", 0}}) {
        FeatureStatusWord = c.feature;
        RunSetup([&](CTraceSetupDlg& d) {
            ui::Choose(d, IDC_TS_MODE, 0);
            ui::Choose(d, TraceSetupSourceCombos[0], EntryOf(d, 36));
            ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 1);
            EXPECT_EQ(ui::Text(d, IDC_TS_LEVEL_RANGE), c.range);
            ui::Type(d, IDC_TS_LEVEL, "0");
            ui::Type(d, IDC_TS_LEVEL, "800");
            ui::Press(d, IDOK);
        });
        EXPECT_EQ(view.settings.triggerLevel, c.level) << c.range;
    }
    FeatureStatusWord = featureBefore;
}

// A level as wide as its source's range, kept from an earlier set-up: the level field shows it
// whole and OK keeps it (a field cut to its limit took the cut text as the user's), and the user
// can type the range's top.
TEST_F(TraceSetup, ALevelAsWideAsItsRangeShowsWholeAndOkKeepsIt) {
    const int featureBefore = FeatureStatusWord;
    FeatureStatusWord = 1; // the series measures up to 1000 V
    struct Case {
        int source, level;
        const char* shown;
    };
    for (const Case c : {Case{36, 1000, "1000"}, Case{5, -32768, "-32768"}, Case{1, -10000, "-10000"}}) {
        SCOPED_TRACE(c.shown);
        UseSetup(TraceModeSingle, true, {c.source, 0, 0, 0, 0, 0, 0, 0}, 1250);
        view.settings.triggerSource = 1;
        view.settings.triggerLevel = c.level;
        ASSERT_NE(Open(), nullptr);
        RunSetup([&](CTraceSetupDlg& d) {
            EXPECT_EQ(ui::Text(d, IDC_TS_LEVEL), c.shown);
            EXPECT_EQ(ui::Text(d, IDC_TS_INTERVAL), "1250");
            ui::Press(d, IDOK);
        });
        EXPECT_EQ(view.settings.triggerLevel, c.level);
        EXPECT_EQ(view.settings.interval, 1250);
        RunSetup([&](CTraceSetupDlg& d) {
            auto* level = static_cast<CEdit*>(d.GetDlgItem(IDC_TS_LEVEL));
            EXPECT_GE(level->GetLimitText(), std::string(c.shown).size()) << "the user can type it too";
            ui::Press(d, IDCANCEL);
        });
        CloseForNextCase();
    }
    FeatureStatusWord = featureBefore;
}

// A trigger level reaches the drive as one 16-bit word. One a file holds wider (trace.ini, a
// recording) is not taken, whatever the source: the user is told, the summary and START keep the
// level the window had, and the drive never receives the file's level cut to its low 16 bits.
TEST_F(TraceSetup, ATriggerLevelFromAFileThatNoWordHoldsIsRefusedNotCut) {
    struct {
        int source;
        int level;
        const char* summary;
    } cases[] = {{5, 60000, " 0 pulse"},
                 {2, 70000, " 0 rpm"},
                 {1, -100000, " 0 rpm"},
                 {3, std::numeric_limits<int>::max(), " 0 %"},
                 {40, TriggerLevelWordMin - 1, " 0 %"}};
    const std::string levelFrame = tracetest::WriteFrame({{0x1509, 0}, {0x1508, 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        view.settings = TraceSettings{};
        TraceSettings stored;
        stored.valid = 1;
        stored.traceMode = TraceModeSingle;
        stored.points = 1024;
        stored.sources = {c.source, 0, 0, 0, 0, 0, 0, 0};
        stored.triggerSource = 1;
        stored.triggerLevel = c.level;
        stored.interval = 1;
        stored.timeBase = 10000;
        ASSERT_TRUE(SaveTraceIni(ProgramFolderFile("trace.ini"), stored));
        messages->Clear();
        ASSERT_NE(Open(), nullptr);
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_NE(messages->Shown()[0].text.find(std::to_string(c.level)), std::string::npos)
            << messages->Shown()[0].text;
        EXPECT_EQ(view.settings.triggerLevel, 0);
        EXPECT_EQ(ui::Text(*window, 1071), c.summary);
        drive->ClearLog();
        ui::Press(*window, IDC_TG_START);
        EXPECT_TRUE(Asked(Requests(), levelFrame)) << "the level the window kept";
        CloseForNextCase();
    }

    // A recording: the window keeps the level it had (the summary does not show one it never takes).
    view.settings = TraceSettings{};
    ASSERT_NE(Open(), nullptr);
    TraceRecording file;
    file.traceMode = TraceModeSingle;
    file.pointCount = 1024;
    file.sources = {2, 0, 0, 0, 0, 0, 0, 0};
    file.triggerSource = 1;
    file.triggerLevel = 70000;
    file.timeBase = 10000;
    file.interval = 1;
    for (auto& samples : file.samples)
        samples.assign(1025, 0);
    const std::string path = home_->Path("wide-level.trd");
    ASSERT_TRUE(SaveTraceFile(path, file, TraceFileForm::Trace, TraceCsvTable{}, nullptr));
    messages->Clear();
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_NE(messages->Shown()[0].text.find("70000"), std::string::npos) << messages->Shown()[0].text;
    EXPECT_EQ(ui::Text(*window, 1071), " 0 rpm");
    EXPECT_EQ(window->Display(0).Size(), 1024) << "the recording itself is shown: its 1024 samples";
}

TEST_F(TraceSetup, ColourCombosAndTheSwatchPickerSetTheChannelColours) {
    ASSERT_NE(Open(), nullptr);
    const COLORREF free = RGB(10, 200, 30);
    RunSetup([&](CTraceSetupDlg& d) {
        ClearSources(d);
        ui::Choose(d, TraceSetupColourCombos[0], 3);
        ui::Choose(d, TraceSetupColourCombos[5], 4);
        messages->AnswerColor(free);
        ClickSwatch(d, TraceSetupSwatches[0]);
        ASSERT_EQ(messages->ColorRequests().size(), 1u);
        EXPECT_EQ(messages->ColorRequests()[0].initial, kChannelColours[3])
            << "the picker starts at the colour";
        EXPECT_EQ(d.colours[0], free);
        EXPECT_EQ(d.colourIndices[0], 3) << "a free colour keeps the index";
        EXPECT_EQ(SwatchShows(d, TraceSetupSwatches[0]), free);

        const COLORREF before = d.colours[1];
        messages->CancelColor();
        ClickSwatch(d, TraceSetupSwatches[1]);
        EXPECT_EQ(d.colours[1], before) << "a cancelled picker changes nothing";
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(view.settings.colors[0], free);
    EXPECT_EQ(view.settings.colors[5], kChannelColours[4]) << "the colour combos of channels 5..8 count too";
    EXPECT_EQ(view.settings.colorIndices[5], 4);
}

TEST_F(TraceSetup, TheTriggerConditionIsSummedUpInTheWindow) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        ClearSources(d);
        ui::Choose(d, IDC_TS_MODE, 0);
        ui::Choose(d, TraceSetupSourceCombos[1], EntryOf(d, 2));
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 2);
        ui::Choose(d, IDC_TS_EDGE, 2);
        ui::Type(d, IDC_TS_LEVEL, "-250");
        ui::Type(d, IDC_TS_POSITION, "12");
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(ui::Text(*window, 1070), "Speed Feedback Detection ");
    EXPECT_EQ(ui::Text(*window, 1071), " -250 rpm");
    EXPECT_EQ(ui::Text(*window, 6070), "Rise/Fall");
    EXPECT_EQ(ui::Text(*window, 6071), "12");

    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 0);
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(ui::Text(*window, 1070), "  ") << "no trigger channel: an empty title";
    for (int id : {1071, 6070, 6071})
        EXPECT_EQ(ui::Text(*window, id), "") << id;
}

TEST_F(TraceSetup, TheDrivesInputFunctionsAreReadBeforeTheSetupAndAFailedReadKeepsItClosed) {
    ASSERT_NE(Open(), nullptr);
    drive->ClearLog();
    RunSetup([&](CTraceSetupDlg& d) {
        EXPECT_TRUE(Asked(Requests(), "R11A01"));
        EXPECT_TRUE(Asked(Requests(), "R11A18")) << "all 24 functions were read";
        EXPECT_EQ(d.dioCodes[0], drive->GetRegister(0x1A01));
    });

    const TraceSettings before = view.settings;
    drive->AddFault({.kind = SimFaultKind::Refuse, .address = 0x1A03});
    messages->Clear();
    ui::ModalScript script({{IDD_TRACE_SETUP, [](CDialog&) {}}});
    ui::Press(*window, IDC_TG_SETTING);
    EXPECT_TRUE(std::find(script.Opened().begin(), script.Opened().end(), IDD_TRACE_SETUP) ==
                script.Opened().end())
        << "the set-up stays closed";
    ASSERT_FALSE(messages->Shown().empty());
    EXPECT_EQ(messages->Shown().back().text.rfind("Error", 0), 0u) << messages->Shown().back().text;
    EXPECT_EQ(view.settings.sources, before.sources);
}

namespace {

// The program's side of a drive whose connect read this capability word (0x171E).
struct CapabilityHost : LinkedDocumentHost {
    void FillContext(CatalogueContext& context) const override {
        LinkedDocumentHost::FillContext(context);
        context.driveIdWord = capability;
    }
    int capability = 0;
};

} // namespace

// The load-rate, encoder and CIA402 sources come with a drive of software 58 or later or with a
// capability word above 0; Debug5 to Debug8 in debug mode with a capability word above 1.
TEST_F(TraceSetup, TheDrivesVersionAndCapabilityWordOfferTheirSources) {
    const int debugBefore = DebugModeFlag;
    struct Case {
        int version;
        int capability;
        int debug;
        bool extended;   // 44 .. 50 offered
        bool upperDebug; // 53 .. 56 offered
    } cases[] = {{55, 0, 1, false, false},
                 {58, 0, 1, true, false},
                 {55, 1, 1, true, false},
                 {55, 2, 1, true, true},
                 {55, 2, 0, true, false}};
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dn-04 " << c.version << ", capability " << c.capability << ", debug " << c.debug);
        CapabilityHost host;
        host.capability = c.capability;
        CKeloServoDoc connected(&host);
        connected.OnNewDocument();
        connected.m_DriveSoftwareVersion = c.version;
        view.document = &connected;
        DebugModeFlag = c.debug;
        RunSetup([&](CTraceSetupDlg& d) {
            const auto& codes = d.SourceCodes();
            const auto offered = [&](int code) {
                return std::find(codes.begin(), codes.end(), code) != codes.end();
            };
            EXPECT_EQ(offered(44), c.extended);
            EXPECT_EQ(offered(50), c.extended);
            EXPECT_EQ(offered(53), c.upperDebug);
            EXPECT_EQ(offered(56), c.upperDebug);
            if (c.upperDebug) {
                auto* list = static_cast<CComboBox*>(d.GetDlgItem(TraceSetupSourceCombos[0]));
                EXPECT_EQ(list->GetLBText(EntryOf(d, 53)), "Debug5");
                EXPECT_EQ(list->GetLBText(EntryOf(d, 56)), "Debug8");
            }
            ui::Press(d, IDCANCEL);
        });
        view.document = doc.get();
    }
    DebugModeFlag = debugBefore;
}

// The lists name the functions the drive runs its pins with (its contact block), while the user's
// own Hn values, unsaved edits included, stay as they were: in the document, in what a save writes
// and in its modified mark.
TEST_F(TraceSetup, TheListsShowTheDrivesFunctionsAndTheUsersValuesStay) {
    const UserDocument before = EditPinFunctions(*doc, home_->Path("before.zpf"));
    ASSERT_FALSE(before.saved.empty());
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(TraceSetupSourceCombos[0]));
        EXPECT_EQ(list->GetLBText(EntryOf(d, 9)), "DI-1 - SON");
        EXPECT_EQ(list->GetLBText(EntryOf(d, 10)), "DI-2 - ALRS");
        EXPECT_EQ(list->GetLBText(EntryOf(d, 21)), "DO-1 - RDY");
        EXPECT_EQ(list->GetLBText(EntryOf(d, 22)), "DO-2 - ALM");
        ui::Choose(d, TraceSetupSourceCombos[0], EntryOf(d, 9));
        ui::Choose(d, TraceSetupSourceCombos[1], EntryOf(d, 21));
        ui::Screenshot(d, "trace-setup-contact-functions");
        ui::Press(d, IDCANCEL);
    });
    EXPECT_EQ(TakeUserDocument(*doc, home_->Path("after.zpf")), before);
}

TEST_F(TraceSetup, CursorSwatchesPickTheCursorColoursAndTheViewKeepsThem) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SwatchShows(*window, IDC_TG_CURSOR3_SWATCH), kChannelColours[12]);
    ui::Press(*window, IDC_TG_CURSOR_SHOW);
    const COLORREF chosen = RGB(40, 90, 160);
    messages->AnswerColor(chosen);
    ClickSwatch(*window, IDC_TG_CURSOR3_SWATCH);
    ASSERT_EQ(messages->ColorRequests().size(), 1u);
    EXPECT_EQ(messages->ColorRequests()[0].initial, kChannelColours[12]);
    EXPECT_EQ(SwatchShows(*window, IDC_TG_CURSOR3_SWATCH), chosen);
    EXPECT_EQ(view.settings.cursorColors[2], chosen);
    EXPECT_EQ(view.settings.cursorColorUsed[2], 1);
    EXPECT_EQ(view.settings.cursorColorUsed[0], 0) << "only the chosen cursor is marked";
}

// Each channel's colour list shows the colour its swatch shows, with the window's own colours and
// after a table colour is picked on the swatch.
TEST_F(TraceSetup, EachColourListShowsTheColourOfItsSwatch) {
    ASSERT_NE(Open(), nullptr);
    RunSetup([&](CTraceSetupDlg& d) {
        auto listShows = [&](size_t ch) {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(TraceSetupColourCombos[ch]));
            return static_cast<COLORREF>(combo->GetItemData(combo->GetCurSel()));
        };
        for (size_t ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(listShows(ch), SwatchShows(d, TraceSetupSwatches[ch])) << "Data" << ch + 1;
            EXPECT_EQ(ChannelColor(static_cast<unsigned>(d.colourIndices[ch])), d.colours[ch])
                << "Data" << ch + 1;
        }
        ui::Screenshot(d, "trace-setup");
        messages->AnswerColor(kChannelColours[5]);
        ClickSwatch(d, TraceSetupSwatches[2]);
        EXPECT_EQ(listShows(2), kChannelColours[5]);
        EXPECT_EQ(d.colourIndices[2], 5);
        ui::Press(d, IDOK);
    });
    EXPECT_EQ(view.settings.colorIndices[0], 0) << "Data1 is drawn red";
    EXPECT_EQ(view.settings.colorIndices[2], 5);
}

// The unit beside C and D goes by the selected channel's source alone: a linear motor's speed reads
// "[rpm]" though its legend says "mm/s", and a source the label's table leaves out (44, 47) "[ ]".
TEST_F(TraceSetup, ValueCursorUnitGoesByTheSourceNotTheLegend) {
    struct LinearMotor {
        int before = ModelCode;
        LinearMotor() { ModelCode = 0x3101; }
        ~LinearMotor() { ModelCode = before; }
    } linear;
    OpenWithSingleRecord({2, 44, 47, 6, 0, 0, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    const std::pair<int, const char*> expected[] = {{0, "[rpm]"}, {1, "[ ]"}, {2, "[ ]"}, {3, "[deg]"}};
    for (const auto& [channel, unit] : expected) {
        ui::Choose(*window, IDC_TG_UNIT_SELECT, channel);
        EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), unit) << "Data" << channel + 1;
    }
}

// The cursors measure the axis and the channel shown: after the set-up changes the axis (Single to
// Monitor at another interval) both readout columns are the new axis's at the cursors' places, the
// unit beside C and D is that of the channel they read, a recording saves what the readouts show,
// and opening it puts the cursors back where they were saved.
TEST_F(TraceSetup, CursorsReadTheNewAxisAfterTheSetupAndARecordingKeepsThem) {
    OpenWithSingleRecord({1, 2, 36, 37, 0, 0, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    ASSERT_TRUE(window->CursorsShown());
    const double d = window->Division();
    // Time in ms at a cursor's place for an axis of `record` ms; the value at a line for a channel.
    auto timeAt = [&](int which, double record) { return record * window->CursorX(which) / (10.0 * d); };
    auto valueAt = [&](int which, int ch) {
        return window->Offset(ch) - window->Scale(ch) / d * window->CursorY(which);
    };
    auto shown = [&](int id) { return std::strtod(ui::Text(*window, id).c_str(), nullptr); };
    EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), "[rpm]") << "channel 1: a speed";
    ui::Choose(*window, IDC_TG_UNIT_SELECT, 3);
    EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), "[degree]") << "channel 4: the drive's temperature";
    EXPECT_TRUE(ui::TextsFit(*window));
    ui::Screenshot(*window, "trace-cursor-unit-of-the-temperature");
    ui::Choose(*window, IDC_TG_UNIT_SELECT, 2);
    EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), "[V]") << "channel 3: the bus voltage";
    EXPECT_NEAR(shown(IDC_TG_READOUT_C), valueAt(0, 2), 0.051);

    RunSetup([&](CTraceSetupDlg& d) {
        ui::Choose(d, IDC_TS_MODE, 2);
        ui::Type(d, IDC_TS_INTERVAL, "2");
        ui::Press(d, IDOK);
    });
    ASSERT_EQ(view.settings.traceMode, TraceModeMonitor);
    // 102,400 samples of 2 ms.
    const double record = 204800.0;
    EXPECT_NEAR(shown(IDC_TG_READOUT_A), timeAt(0, record), 2.0);
    EXPECT_NEAR(shown(IDC_TG_READOUT_B), timeAt(1, record), 2.0);
    EXPECT_NEAR(shown(IDC_TG_READOUT_BA), timeAt(1, record) - timeAt(0, record), 2.0);
    EXPECT_NEAR(shown(IDC_TG_READOUT_C), valueAt(0, window->SelectedChannel()), 0.051);
    EXPECT_NEAR(shown(IDC_TG_READOUT_D), valueAt(1, window->SelectedChannel()), 0.051);
    EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), "[V]")
        << "eight channels still: channel 3 stays chosen";
    // The set-up's axis holds no record to save yet: a short Monitor run gives one.
    machine->SetStepPerRequest(2000);
    ui::Press(*window, IDC_TG_START);
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceMonitorTimer, [&] { return window->Display(0).Rolled() > 0; }));
    PressStopAndWait();
    ASSERT_TRUE(ui::Enabled(*window, IDC_TG_SAVE_AS));

    // A and C somewhere else, then saved; then moved again before the recording is opened. As
    // lines, each is held anywhere along its line.
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
    const CPoint o = window->PlotOrigin();
    const int ax = window->CursorX(0);
    ui::Drag(*window, CPoint(o.x + ax, o.y + static_cast<int>(5.5 * d)),
             CPoint(o.x + ax + static_cast<int>(2 * d), o.y + static_cast<int>(5.5 * d)));
    ASSERT_NE(window->CursorX(0), ax) << "A dragged";
    const std::array<int, 4> saved = {window->CursorX(0), window->CursorX(1), window->CursorY(0),
                                      window->CursorY(1)};
    const std::string readoutA = ui::Text(*window, IDC_TG_READOUT_A);
    EXPECT_NEAR(shown(IDC_TG_READOUT_A), timeAt(0, record), 2.0);
    const std::string path = home_->Path("cursors.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    TraceRecording file;
    ASSERT_TRUE(ReadTraceFile(path, TraceFileForm::Trace, file).ok);
    EXPECT_NEAR(file.cursors[0] / 10.0, shown(IDC_TG_READOUT_A), 0.01) << "what the readout shows";

    ui::Drag(*window, CPoint(o.x + saved[0], o.y + static_cast<int>(5.5 * d)),
             CPoint(o.x + saved[0] + static_cast<int>(d), o.y + static_cast<int>(5.5 * d)));
    ASSERT_NE(window->CursorX(0), saved[0]);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(window->CursorX(k), saved[static_cast<size_t>(k)], 1) << "time cursor " << k;
        EXPECT_NEAR(window->CursorY(k), saved[static_cast<size_t>(2 + k)], 1) << "value cursor " << k;
    }
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), readoutA);
    ui::Screenshot(*window, "trace-cursors-after-setup-and-reopen");
}

// A recording's cursor readings travel through the file unchanged: opened and saved again at once,
// with the cursors hidden (the lines were never shown) or shown (the lines stand on whole pixels),
// the file holds the readings it was read with, and so every field the window does not change.
TEST_F(TraceSetup, ARecordingsCursorReadingsAndFieldsSurviveASave) {
    OpenWithSingleRecord({1, 2, 36, 37, 0, 0, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    const std::string first = home_->Path("first.trd");
    messages->AnswerFile(first);
    ui::Press(*window, IDC_TG_SAVE_AS);
    TraceRecording written;
    ASSERT_TRUE(ReadTraceFile(first, TraceFileForm::Trace, written).ok);
    written.cursors = {1.5f, 2.5f, -3.25f, 4.0f};
    written.triggerSource = 2;
    written.triggerLevel = -250;
    written.triggerEdge = 1;
    written.triggerPosition = 12;
    written.frontChannel = 1;
    const std::string source = home_->Path("readings.trd");
    ASSERT_TRUE(SaveTraceFile(source, written, TraceFileForm::Trace, TraceCsvTable{}, nullptr));
    TraceRecording read;
    ASSERT_TRUE(ReadTraceFile(source, TraceFileForm::Trace, read).ok);
    ASSERT_EQ(read.cursors, written.cursors);

    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "cursors shown" : "cursors hidden");
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, shown);
        ASSERT_EQ(window->CursorsShown(), shown);
        messages->AnswerFile(source);
        ui::Press(*window, IDC_TG_OPEN);
        const std::string again = home_->Path(shown ? "shown.trd" : "hidden.trd");
        messages->AnswerFile(again);
        ui::Press(*window, IDC_TG_SAVE_AS);
        TraceRecording saved;
        ASSERT_TRUE(ReadTraceFile(again, TraceFileForm::Trace, saved).ok);
        EXPECT_EQ(saved.cursors, read.cursors);
        const std::pair<const char*, bool> same[] = {
            {"trace mode", saved.traceMode == read.traceMode},
            {"sources", saved.sources == read.sources},
            {"time base", saved.timeBase == read.timeBase},
            {"interval", saved.interval == read.interval},
            {"point count", saved.pointCount == read.pointCount},
            {"samples", saved.samples == read.samples},
            {"scales", saved.baseScales == read.baseScales && saved.upperScales == read.upperScales},
            {"offsets", saved.baseOffsets == read.baseOffsets && saved.upperOffsets == read.upperOffsets},
            {"trigger",
             saved.triggerSource == read.triggerSource && saved.triggerLevel == read.triggerLevel &&
                 saved.triggerEdge == read.triggerEdge && saved.triggerPosition == read.triggerPosition},
            {"front channel", saved.frontChannel == read.frontChannel},
            {"colours", saved.colors == read.colors},
            {"channel count", saved.channelCountMode == read.channelCountMode},
            {"rows read", saved.readFirstRow == read.readFirstRow && saved.readRows == read.readRows},
            {"zoom", saved.zoomed == read.zoomed}};
        for (const auto& [field, equal] : same)
            EXPECT_TRUE(equal) << field;
    }
}

// The trigger level's unit and range stand whole beside the level, for the widest range of each unit.
TEST_F(TraceSetup, TheTriggerLevelsRangeShowsWhole) {
    const int modelBefore = ModelCode;
    struct Case {
        int source, model;
        const char* range;
    };
    for (const Case c : {Case{1, 0, "[rpm]  (-10000~10000)"}, Case{1, 0x3000, "[mm/s]  (-10000~10000)"},
                         Case{5, 0, "[pulse]  (-32768~32767)"}, Case{6, 0, "[degree]  (0~359)"}}) {
        SCOPED_TRACE(c.range);
        ModelCode = c.model;
        UseSetup(TraceModeSingle, true, {c.source, 0, 0, 0, 0, 0, 0, 0});
        view.settings.triggerSource = 1;
        ASSERT_NE(Open(), nullptr);
        RunSetup([&](CTraceSetupDlg& d) {
            EXPECT_EQ(ui::Text(d, IDC_TS_LEVEL_RANGE), c.range);
            EXPECT_TRUE(ui::TextsFit(d));
            if (c.source == 1 && c.model == 0)
                ui::Screenshot(d, "trace-setup-level-range");
            ui::Press(d, IDCANCEL);
        });
        CloseForNextCase();
    }
    ModelCode = modelBefore;
}
