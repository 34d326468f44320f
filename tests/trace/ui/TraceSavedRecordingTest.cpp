// What the trace window saves: nothing before the drive or a file gave it a record, only what opens
// again, and cursor readings as the readouts show them.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "framework/core/Format.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "trace/TraceDataFile.h"
#include "trace/ui/TraceSetupDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class TraceSavedRecording : public TraceWindowFixture {
protected:
    bool CanSave() { return ui::Enabled(*window, IDC_TG_SAVE_AS) || ui::Enabled(*window, IDC_TG_SAVE); }
    // Save As and Save as commands that reach the window some other way (the buttons are off): no
    // file is asked for and none is written.
    void ExpectNothingSaved(const std::string& why) {
        const std::string path = home_->Path("nothing.trd");
        messages->Clear();
        messages->AnswerFile(path);
        for (int id : {IDC_TG_SAVE_AS, IDC_TG_SAVE})
            window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_TRUE(messages->FileRequests().empty()) << why;
        EXPECT_FALSE(std::filesystem::exists(path)) << why;
    }
};

// The set-up's axis holds zeros until a record comes: Save and Save As stay off on a window opened
// on a saved set-up, after the set-up's OK, and after a run stopped before the drive gave anything,
// in every mode; the first whole record turns them on.
TEST_F(TraceSavedRecording, NothingIsOfferedToSaveBeforeTheDriveGaveARecord) {
    UseSetup(TraceModeSingle, true, {1, 2, 0, 0, 0, 0, 0, 0});
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_START));
    EXPECT_FALSE(CanSave()) << "opened on a saved set-up";
    ui::Screenshot(*window, "trace-before-its-first-record");
    ExpectNothingSaved("opened on a saved set-up");

    ui::ModalScript script({{IDD_TRACE_SETUP, [](CDialog& d) { ui::Press(d, IDOK); }}});
    ui::Press(*window, IDC_TG_SETTING);
    ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    EXPECT_FALSE(CanSave()) << "after the set-up's OK";
    ExpectNothingSaved("after the set-up's OK");
    CloseForNextCase();

    for (const int mode : {TraceModeSingle, TraceModeCycle, TraceModeMonitor}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        UseSetup(mode, true, {1, 2, 0, 0, 0, 0, 0, 0});
        ASSERT_NE(Open(), nullptr);
        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        PressStopAndWait(); // before the sampling thread read anything
        EXPECT_FALSE(CanSave());
        ExpectNothingSaved("a run stopped before its first block");
        CloseForNextCase();
    }

    OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_SAVE_AS)) << "a whole record";
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_SAVE));
}

// A recording of no points has no time axis: it is refused at Open as a file that is no recording,
// and the record shown stays. Every older form the window opens is saved so that it opens again.
TEST_F(TraceSavedRecording, WhatTheWindowSavesItOpensAgain) {
    ASSERT_NE(Open(), nullptr);
    TraceRecording none;
    none.traceMode = TraceModeSingle;
    none.sources = {1, 0, 0, 0, 0, 0, 0, 0};
    none.timeBase = 10000.0f;
    none.pointCount = 0;
    for (auto& samples : none.samples)
        samples.assign(1, 7);
    const std::string nonePath = home_->Path("none.trd");
    ASSERT_TRUE(SaveTraceFile(nonePath, none, TraceFileForm::Trace, TraceCsvTable{}));
    const std::string caption = window->GetWindowText();
    messages->AnswerFile(nonePath);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "The file is not a valid Kelo Servo data file.");
    EXPECT_EQ(window->GetWindowText(), caption);
    EXPECT_FALSE(CanSave());

    const std::string fixtures = std::string(KELO_SOURCE_DIR) + "/tests/fixtures/trace/";
    for (const char* name : {"trace-160200.trd", "trace-160800.trd", "trace-181115.trd", "trace-250318.trd",
                             "trace-260416.trd", "box-240126.trd"}) {
        SCOPED_TRACE(name);
        messages->Clear();
        messages->AnswerFile(fixtures + name);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
        const std::vector<int32_t> opened = window->Display(0).ToVector();
        const std::string saved = home_->Path(std::string("again-") + name);
        messages->AnswerFile(saved);
        ui::Press(*window, IDC_TG_SAVE_AS);
        ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
        messages->AnswerFile(saved);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
        EXPECT_EQ(window->GetWindowText(), "Wave Trace - [" + saved + "]");
        EXPECT_EQ(window->Display(0).ToVector(), opened);
    }
}

// Nine divisions of 10240 ms read 92160.00, not a float's 92160.01: as the cursors stand, and from
// the recording saved with them.
TEST_F(TraceSavedRecording, CursorTimesReadWhatTheAxisSaysLiveAndReopened) {
    TraceRecording r;
    r.traceMode = TraceModeMonitor; // shown in tenths of the internal unit: 102,400 samples of 1 ms
    r.sources = {1, 2, 0, 0, 0, 0, 0, 0};
    r.timeBase = 10000.0f;
    r.interval = 1;
    r.pointCount = MonitorPointCount;
    r.channelCountMode = 1;
    for (auto& samples : r.samples)
        samples.assign(static_cast<size_t>(MonitorPointCount) + 1, 0);
    const std::string path = home_->Path("slow.trd");
    ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Trace, TraceCsvTable{}));
    ASSERT_NE(Open(), nullptr);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    ASSERT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), "10240.00");
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    // The cursors stand one and nine divisions in: their times in ms, worked exactly.
    const double division = window->Division();
    const auto expected = [&](int which) {
        return Format("%.2f", 10240.0 * window->CursorX(which) / division);
    };
    ASSERT_EQ(division, 45.0) << "the plot at its first size";
    ASSERT_EQ(window->CursorX(1), 9 * 45);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), expected(0));
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), expected(1));
    EXPECT_EQ(ui::Text(*window, IDC_TG_TIME_UNIT), "[ms]");
    EXPECT_EQ(ui::Text(*window, IDC_TG_VALUE_UNIT_CD), "[rpm]");

    const std::string saved = home_->Path("slow-cursors.trd");
    messages->AnswerFile(saved);
    ui::Press(*window, IDC_TG_SAVE_AS);
    TraceRecording file;
    ASSERT_TRUE(ReadTraceFile(saved, TraceFileForm::Trace, file).ok);
    EXPECT_EQ(file.cursors[1], 921600.0f) << "9 divisions of 102,400 units";
    messages->AnswerFile(saved);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), expected(0)) << "reopened";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), expected(1)) << "reopened";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_BA), Format("%.2f", 8 * 10240.0)) << "reopened";
}

// Cursor lines saved with a recording open again on the pixels they stood on. Their readings are
// worked out from those pixels and kept as floats: taken back to pixels, many come out a hair short
// of the pixel they were read at (A at 113 of 1,024 units a division gives 112.99999), so a
// truncated pixel put such a line one pixel left of (or above) where it was saved.
TEST_F(TraceWindowWithRecord, CursorLinesOpenAgainWhereTheyWereSaved) {
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);    // lines: each is held anywhere along it
    ui::Choose(*window, TraceScaleCombos[0], 7);   // "100" a division
    ui::Press(*window, TraceOffsetZeroButtons[0]); // 500 at the top line
    ASSERT_EQ(window->Offset(0), 500);
    ASSERT_EQ(window->Division(), 45.0f);
    struct Move {
        int fromX, fromY, toX, toY;
    };
    // A and B along the time axis, at half height; C and D up, left of B's line.
    for (const Move m : {Move{45, 200, 113, 200}, Move{405, 200, 181, 200}, Move{300, 405, 300, 16},
                         Move{300, 45, 300, 25}}) {
        Mouse(WM_MOUSEMOVE, m.fromX, m.fromY);
        Mouse(WM_LBUTTONDOWN, m.fromX, m.fromY);
        Mouse(WM_MOUSEMOVE, m.toX, m.toY);
        Mouse(WM_LBUTTONUP, m.toX, m.toY);
    }
    const std::array<int, 4> where = {window->CursorX(0), window->CursorX(1), window->CursorY(0),
                                      window->CursorY(1)};
    ASSERT_EQ(where, (std::array<int, 4>{113, 181, 16, 25})) << "dragged there";
    const int readouts[] = {IDC_TG_READOUT_A, IDC_TG_READOUT_B, IDC_TG_READOUT_BA,
                            IDC_TG_READOUT_C, IDC_TG_READOUT_D, IDC_TG_READOUT_DC};
    std::vector<std::string> shown;
    for (int id : readouts)
        shown.push_back(ui::Text(*window, id));

    const std::string path = home_->Path("cursors.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    EXPECT_EQ(
        (std::array<int, 4>{window->CursorX(0), window->CursorX(1), window->CursorY(0), window->CursorY(1)}),
        where)
        << "A, B, C, D reopened";
    for (size_t k = 0; k < std::size(readouts); ++k)
        EXPECT_EQ(ui::Text(*window, readouts[k]), shown[k]) << "readout " << readouts[k];
    ui::Screenshot(*window, "trace-cursors-reopened");
}

// A file older than its line colours opens in the colours its colour indices name, all eight where
// the file holds channels 5 to 8; the shown ticks stay as the user left them.
TEST_F(TraceSavedRecording, AnOlderFileTakesItsColoursFromItsIndicesAndTheTicksStay) {
    UseSetup(TraceModeSingle, true, {1, 2, 0, 0, 0, 0, 0, 0});
    view.settings.colors.fill(0x123456);
    view.settings.colorIndices = {0, 0, 0, 0, 6, 7, 8, 10};
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(window->ChannelColour(0), 0x123456u);
    ui::SetChecked(*window, TraceChannelShowChecks[1], false);
    ASSERT_FALSE(ui::Checked(*window, TraceChannelShowChecks[2])) << "no source on channel 3";
    messages->AnswerFile(std::string(KELO_SOURCE_DIR) + "/tests/fixtures/trace/trace-250318.trd");
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    const std::array<unsigned, 8> indices = {2, 1, 12, 0, 6, 7, 8, 10}; // the file's, then the window's
    for (size_t ch = 0; ch < 8; ++ch)
        EXPECT_EQ(window->ChannelColour(static_cast<int>(ch)), ChannelColor(indices[ch]))
            << "channel " << ch + 1;
    EXPECT_FALSE(ui::Checked(*window, TraceChannelShowChecks[1])) << "hidden by the user";
    EXPECT_FALSE(ui::Checked(*window, TraceChannelShowChecks[2]));
    EXPECT_TRUE(ui::Checked(*window, TraceChannelShowChecks[0]));
    ui::Screenshot(*window, "trace-older-file-colours");
}

// A digital channel opens at one unit per division with its list on "1", whatever the file chose.
TEST_F(TraceSavedRecording, ADigitalChannelOpensOnItsListsOne) {
    ASSERT_NE(Open(), nullptr);
    for (const int mode : {TraceModeSingle, TraceModeMonitor}) {
        SCOPED_TRACE(mode);
        TraceRecording r;
        r.traceMode = mode;
        r.sources = {1, 12, 0, 0, 0, 0, 0, 0}; // channel 2: DI-4
        r.scaleSelections = {3, 6, 0, 0, 0, 0, 0, 0};
        r.baseScales = {10, 50, 1, 1};
        r.timeBase = 10000.0f;
        r.pointCount = 1024;
        r.channelCountMode = 1;
        r.colors.fill(0xFFFFFF);
        for (auto& samples : r.samples)
            samples.assign(1025, 1);
        const std::string path = home_->Path("digital.trd");
        ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Trace, TraceCsvTable{}));
        messages->AnswerFile(path);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_TRUE(messages->Shown().empty());
        EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[1]), "1");
        EXPECT_EQ(window->Scale(1), 1);
        EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[0]), mode == TraceModeMonitor ? "10" : "5")
            << "an analogue channel keeps the file's choice";
    }
}

} // namespace
