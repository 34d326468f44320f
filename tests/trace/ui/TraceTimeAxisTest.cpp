// The time axis and the mouse on a finished Single record (1,024 samples of 100 us, 102.40 ms): the
// time bar, the time-base list, the cursors across a scroll, the zoom box and the cursor lines.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

QScrollBar* TimeBar(CTraceGraphDlg& window) {
    return static_cast<QScrollBar*>(window.GetDlgItem(IDC_TG_TIME_SCROLL)->GetWidget());
}

} // namespace

// The record's last part division can be reached: at 10.14 ms a division the ten shown end at
// 101.40 ms, so the bar has one step more. A new time base keeps the view's place along the record.
TEST_F(TraceWindowWithRecord, TheTimeBarReachesTheRecordsEndAndANewTimeBaseKeepsItsPlace) {
    QScrollBar* bar = TimeBar(*window);
    ui::Choose(*window, IDC_TG_TIME_BASE, 1);
    ASSERT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), "10.14");
    EXPECT_EQ(bar->maximum(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FLOAT_EQ(window->LeftTime(), 1014.0f) << "the plot shows 10.14 .. 111.54 ms";

    // 5.24 ms a division: 19.5 divisions, ten shown, the bar 0 .. 10. The end stays the end.
    ui::Choose(*window, IDC_TG_TIME_BASE, 50);
    ASSERT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), "5.24");
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_FLOAT_EQ(window->LeftTime(), 5240.0f) << "the plot shows 52.40 .. 104.80 ms";
    // Half way along the bar stays half way at 10.14 ms a division's smaller bar.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(bar->value(), 5);
    ui::Choose(*window, IDC_TG_TIME_BASE, 1);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0) << "5 x 1 / 10 of the way";

    // Zoom In: 8.192 ms a division, 12.5 divisions, so the bar reaches 3.
    ui::Choose(*window, IDC_TG_TIME_BASE, 0);
    ui::Press(*window, IDC_TG_ZOOM_IN);
    EXPECT_FLOAT_EQ(window->TimePerDivision(), 819.2f);
    EXPECT_EQ(bar->maximum(), 3);
}

// On a scroll A stays on its time and moves with the data (off the plot when its time is), while B
// keeps its place on the plot and reads the time now there.
TEST_F(TraceWindowWithRecord, AScrollMovesAWithTheDataAndBKeepsItsPlace) {
    QScrollBar* bar = TimeBar(*window);
    ui::Choose(*window, IDC_TG_TIME_BASE, 50); // 5.24 ms a division
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
    const int d = static_cast<int>(window->Division());
    ASSERT_EQ(window->CursorX(0), d);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), "5.24");
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), "47.16");

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->CursorX(0), 0) << "A went one division left with its sample";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), "5.24");
    EXPECT_EQ(window->CursorX(1), 9 * d);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), "52.40");
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_BA), "47.16");

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->CursorX(0), -d) << "A's time is left of the plot now";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), "5.24");
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), "57.64");
    ui::Screenshot(*window, "trace-cursor-a-scrolled-out");

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(window->CursorX(0), d) << "scrolled back, A stands on its time again";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), "5.24");
}

// A box dragged inside the plot follows the mouse; taken far past the plot it is given up and the
// release zooms nothing. Just past the plot's edge the box stays as it was last inside.
TEST_F(TraceWindowWithRecord, AZoomBoxTakenFarOffThePlotIsGivenUp) {
    const float perDivision = window->TimePerDivision();
    Mouse(WM_LBUTTONDOWN, 100, 100);
    Mouse(WM_MOUSEMOVE, 200, 200);
    Mouse(WM_MOUSEMOVE, 700, 200);
    Mouse(WM_MOUSEMOVE, 250, 250);
    Mouse(WM_LBUTTONUP, 250, 250);
    EXPECT_FALSE(window->Zoomed()) << "the box was given up";
    EXPECT_FLOAT_EQ(window->TimePerDivision(), perDivision);
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_TIME_BASE));

    Mouse(WM_LBUTTONDOWN, 100, 100);
    Mouse(WM_MOUSEMOVE, 200, 200);
    Mouse(WM_MOUSEMOVE, 470, 200); // 20 pixels past the right edge
    Mouse(WM_LBUTTONUP, 470, 200);
    ASSERT_TRUE(window->Zoomed());
    EXPECT_FLOAT_EQ(window->TimePerDivision(), 3.0f * perDivision / 10.0f)
        << "divisions 2 to 4, where the box last stood inside the plot";
}

// A box dragged over a scrolled view zooms to the times it covered: at 6.24 ms a division with the
// view at 43.68 .. 106.08 ms, divisions 5 to 7 boxed are 74.88 .. 93.60 ms, and the zoomed plot's
// time labels run from the one to the other.
TEST_F(TraceWindowWithRecord, AZoomBoxShowsTheTimesItCovered) {
    ui::Choose(*window, IDC_TG_TIME_BASE, 40);
    ASSERT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), "6.24");
    QScrollBar* bar = TimeBar(*window);
    for (int i = 0; i < 7; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const auto timeLabels = [&] {
        Pump();
        window->GetWidget()->grab();
        // The labels under the plot's bottom line, left to right.
        const int bottom = window->PlotOrigin().y + static_cast<int>(10.0f * window->Division());
        std::vector<std::pair<int, std::string>> below;
        for (const PaintedLabel& label : window->PlotLabels())
            if (label.rect.top > bottom && label.rect.top < bottom + 20 && !label.text.empty() &&
                std::isdigit(static_cast<unsigned char>(label.text[0])) != 0)
                below.emplace_back(label.rect.left, label.text);
        std::sort(below.begin(), below.end());
        return below;
    };
    auto labels = timeLabels();
    ASSERT_EQ(labels.size(), 6u);
    ASSERT_EQ(labels.front().second, "43.68");
    ASSERT_EQ(labels.back().second, "106.08");

    const int d = static_cast<int>(window->Division());
    Mouse(WM_LBUTTONDOWN, 5 * d + d / 3, 2 * d + d / 2);
    Mouse(WM_MOUSEMOVE, 6 * d, 4 * d);
    Mouse(WM_MOUSEMOVE, 7 * d + d / 2, 5 * d + d / 2);
    Mouse(WM_LBUTTONUP, 7 * d + d / 2, 5 * d + d / 2);
    ASSERT_TRUE(window->Zoomed());
    EXPECT_FLOAT_EQ(window->TimePerDivision(), 187.2f) << "three divisions of 6.24 ms over ten";
    labels = timeLabels();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels.front().second, "74.88") << "the box's left edge";
    EXPECT_EQ(labels.back().second, "93.60") << "the box's right edge";
    ui::Screenshot(*window, "trace-zoomed-to-a-box");
}

// As lines, a press where A crosses C takes both, as a press on a cross does.
TEST_F(TraceWindowWithRecord, APressWhereTwoCursorLinesCrossTakesBoth) {
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
    const int ax = window->CursorX(0);
    const int cy = window->CursorY(0);
    const std::string a = ui::Text(*window, IDC_TG_READOUT_A);
    const std::string c = ui::Text(*window, IDC_TG_READOUT_C);
    Mouse(WM_MOUSEMOVE, ax, cy);
    Mouse(WM_LBUTTONDOWN, ax, cy);
    Mouse(WM_MOUSEMOVE, ax + 50, cy - 40);
    Mouse(WM_LBUTTONUP, ax + 50, cy - 40);
    EXPECT_EQ(window->CursorX(0), ax + 50);
    EXPECT_EQ(window->CursorY(0), cy - 40);
    EXPECT_NE(ui::Text(*window, IDC_TG_READOUT_A), a);
    EXPECT_NE(ui::Text(*window, IDC_TG_READOUT_C), c);
    EXPECT_EQ(window->CursorX(1), 9 * static_cast<int>(window->Division())) << "B stays";
}

// A recording saved zoomed as far as the record allows opens zoomed with Zoom In off, as it was.
TEST_F(TraceWindowWithRecord, ARecordingSavedZoomedAllTheWayOpensWithZoomInOff) {
    for (int i = 0; i < 100 && ui::Enabled(*window, IDC_TG_ZOOM_IN); ++i)
        ui::Press(*window, IDC_TG_ZOOM_IN);
    ASSERT_FALSE(ui::Enabled(*window, IDC_TG_ZOOM_IN));
    const std::string path = home_->Path("deepest.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    EXPECT_TRUE(window->Zoomed());
    EXPECT_FALSE(ui::Enabled(*window, IDC_TG_ZOOM_IN));
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_ZOOM_OUT));
}
