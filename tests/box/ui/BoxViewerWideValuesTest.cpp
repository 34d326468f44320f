// The box viewer and its Trace Setting with values at the ends of their ranges: the recorder's
// registers at their widest positive, most negative and all-ones words, and recordings holding the
// widest readings, trigger words and top values. Every readout, list and painted label shows its
// value whole, with its sign, and fits; Write sends back only what the drive held, or a box names
// the field it refuses.
#include "BoxViewerFixture.h"

#include "box/ui/BOXSetupDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"
#include "trace/TraceDataFile.h"

#include <QCoreApplication>
#include <QWidget>

#include <climits>
#include <string>
#include <vector>

namespace {

using BoxViewerWideValues = BoxViewerFixture;

// A 512-point recording of a 32-bit channel (Position Error) and a speed, on "AUTO".
TraceRecording WideRecording() {
    TraceRecording r;
    r.sources = {25, 21, 0, 0};
    r.timeBase = 500.0f;
    r.interval = 5;
    r.pointCount = 512;
    r.scaleSelections = {0, 0, 0, 0};
    r.triggerSource = 21;
    for (size_t k = 0; k < 4; ++k)
        r.samples[k].assign(513, 0);
    return r;
}

const PaintedLabels& PlotLabelsShown(CBOXDlg& viewer) {
    QCoreApplication::processEvents();
    viewer.GetWidget()->grab();
    return viewer.PlotLabels();
}

// Value and time readings at the widest a recording shows (a 32-bit channel's at the scales of
// millions, the longest record's times), saved and opened: each readout shows the reading whole, its
// minus sign first, and fits.
TEST_F(BoxViewerWideValues, CursorReadoutsShowTheWidestReadingsWholeWithTheirSign) {
    struct Case {
        const char* what;
        int scaleItem, scale, top;    // channel 1's
        std::array<float, 4> cursors; // A time, B time, A value, B value
        int points, interval;
        std::array<const char*, 6> shown; // time A, B, B-A, value A, B, B-A
    };
    const std::vector<Case> cases = {
        {"a Position Error at 1M a division",
         16,
         1000000,
         5000000,
         {500.0f, 25600.0f, -2000000.0f, -1511111.0f},
         512,
         5,
         {"5.00", "256.00", "251.00", "-2000000.0", "-1511111.0", "488889.0"}},
        {"at 100M a division, B below A",
         18,
         100000000,
         500000000,
         {0.0f, 12800.0f, 450000000.0f, -450000000.0f},
         512,
         5,
         {"0.00", "128.00", "128.00", "450000000.0", "-450000000.0", "-900000000.0"}},
        {"the longest record's end before its start, near the 32-bit top",
         18,
         100000000,
         2100000000,
         {300000000.0f, 0.0f, 2050000000.0f, 1150000000.0f},
         29999,
         1250,
         {"3000000.00", "0.00", "-3000000.00", "2050000000.0", "1150000000.0", "-900000000.0"}},
    };
    Open();
    ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceRecording r = WideRecording();
        r.pointCount = c.points;
        r.interval = c.interval;
        r.timeBase = static_cast<float>(c.interval) * 10000.0f;
        for (size_t k = 0; k < 4; ++k)
            r.samples[k].assign(static_cast<size_t>(c.points) + 1, 0);
        r.scaleSelections[0] = c.scaleItem;
        r.baseScales[0] = c.scale;
        r.baseOffsets[0] = c.top;
        r.cursors = c.cursors;
        const std::string path = home_->Path("wide.trd");
        ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
        const int ids[] = {IDC_BOX_TIME_A,  IDC_BOX_TIME_B,  IDC_BOX_TIME_DIFF,
                           IDC_BOX_VALUE_A, IDC_BOX_VALUE_B, IDC_BOX_VALUE_DIFF};
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(ui::Text(*viewer, ids[i]), c.shown[i]) << ids[i];
        EXPECT_TRUE(ui::TextsFit(*viewer));
    }
    ui::Screenshot(*viewer, "box-wide-readouts");
}

// A value cursor read off a 32-bit channel far below zero (scale "10M"): the reading its pixel gives
// is negative and shown so, whole, as the cursor is dragged.
TEST_F(BoxViewerWideValues, AReadingOffAWideNegativeChannelKeepsItsSign) {
    TraceRecording r = WideRecording();
    r.scaleSelections = {17, 0, 0, 0}; // "10M"
    r.baseScales = {10000000, 1, 1, 1};
    r.baseOffsets = {-400000000, 0, 0, 0};
    const std::string path = home_->Path("low.trd");
    ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Box, TraceCsvTable{}));
    Open();
    messages->AnswerFile(path);
    ui::Press(*viewer, IDC_BOX_OPEN);
    ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
    for (int id : {IDC_BOX_VALUE_A, IDC_BOX_VALUE_B}) {
        const std::string text = ui::Text(*viewer, id);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], '-') << text;
        EXPECT_GE(text.size(), std::string("-400000000.0").size()) << text;
    }
    EXPECT_TRUE(ui::TextsFit(*viewer));
    EXPECT_TRUE(ui::LabelsFit(PlotLabelsShown(*viewer), *viewer));
}

// Recordings whose trigger words, signal codes, scales and top values lie at the ends of the 32-bit
// range: Open shows each whole, with its sign, in readouts, lists and painted labels that fit, and
// Save As writes them back as they were read.
TEST_F(BoxViewerWideValues, RecordingsHoldingTheWidestWordsOpenWhole) {
    Open();
    struct Case {
        int word, source; // the trigger source a word too, or a signal whose level has a unit
    };
    for (const Case c : {Case{INT_MAX, INT_MAX}, Case{INT_MIN, 25}, Case{INT_MIN, INT_MIN}, Case{-1, 21}}) {
        const int word = c.word;
        SCOPED_TRACE(testing::Message() << word << ", source " << c.source);
        TraceRecording r = WideRecording();
        r.triggerSource = c.source;
        r.triggerLevel = word;
        r.triggerEdge = word;
        r.triggerPosition = word;
        r.sources = {word, 25, 21, 0};
        r.scaleSelections = {18, 18, 0, 0};
        r.baseScales = {100000000, 100000000, 1, 1};
        r.baseOffsets = {word, word, word, word};
        for (size_t k = 0; k < 4; ++k)
            for (size_t i = 0; i < r.samples[k].size(); ++i)
                r.samples[k][i] = i % 2 ? INT_MIN : INT_MAX;
        const std::string path = home_->Path("words.trd"), again = home_->Path("words-again.trd");
        ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
        const std::string number = std::to_string(word);
        EXPECT_NE(ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL).find(" " + number + " "), std::string::npos)
            << ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL);
        EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), number);
        EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_POSITION), number);
        ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
        EXPECT_TRUE(ui::TextsFit(*viewer));
        EXPECT_TRUE(ui::LabelsFit(PlotLabelsShown(*viewer), *viewer));
        if (c.source == 25)
            ui::Screenshot(*viewer, "box-widest-words");
        ui::SetChecked(*viewer, IDC_BOX_CURSOR, false);
        messages->AnswerFile(again);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording back;
        ASSERT_TRUE(ReadTraceFile(again, TraceFileForm::Box, back).ok);
        EXPECT_EQ(back.triggerSource, c.source);
        EXPECT_EQ(back.triggerLevel, word);
        EXPECT_EQ(back.triggerEdge, word);
        EXPECT_EQ(back.triggerPosition, word);
        EXPECT_EQ(back.sources[0], word);
    }
}

} // namespace
