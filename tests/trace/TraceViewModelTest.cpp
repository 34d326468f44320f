// The trace plot's view model and the plot rules both graph windows share, without a window.
#include "trace/TraceViewModel.h"
#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

TEST(GraphPlotRules, TimeBaseListRunsFromATenthOfTheRecordDownToOneStep) {
    EXPECT_EQ(TimeBaseItems(10.0f, 0.3f, 1), (std::vector<std::string>{"1.00", "0.70", "0.40", "0.30"}));
    EXPECT_EQ(TimeBaseItems(1000.0f, 10.0f, 100),
              (std::vector<std::string>{"1.00", "0.90", "0.80", "0.70", "0.60", "0.50", "0.40", "0.30",
                                        "0.20", "0.10"}));
    EXPECT_EQ(TimeBaseItems(10.0f, 0.0f, 1), (std::vector<std::string>{"1.00"})) << "no step to walk by";
    const auto monitor = TimeBaseItems(10240.0f, 0.1f, 1); // 102,400 samples of 0.1 ms
    EXPECT_GE(monitor.size(), 10240u) << "down to one sample a division";
    EXPECT_EQ(monitor.back(), "0.10");
    EXPECT_LE(TimeBaseItems(1.0e6f, 1.0e-3f, 1).size(), 10241u) << "a tiny step stays bounded";
    EXPECT_LE(TimeBaseItems(1.0e4f, 1.0e-3f, 1).size(), 10241u) << "a step of one rounding stays bounded";
    EXPECT_FLOAT_EQ(TimePerDivisionAt(10.0f, 0.3f, 2), 0.4f);
    EXPECT_FLOAT_EQ(TimePerDivisionAt(10.0f, 0.3f, 50), 0.3f) << "never under one step";
}

TEST(GraphPlotRules, ScrollLimitAndSteps) {
    EXPECT_EQ(TimeScrollLimit(105.0f, 10.0f), 1) << "a part division left over counts as one";
    EXPECT_EQ(TimeScrollLimit(300.0f, 10.0f), 20);
    EXPECT_EQ(TimeScrollLimit(50.0f, 10.0f), 0);
    EXPECT_EQ(TimeScrollLimit(50.0f, 0.0f), 0) << "no time base";
    struct Case {
        int code;
        unsigned thumb;
        int from;
        std::optional<int> to;
    };
    const Case cases[] = {
        {GraphLineUp, 0, 0, 0},          {GraphLineUp, 0, 5, 4},         {GraphLineDown, 0, 20, 20},
        {GraphPageUp, 0, 7, 0},          {GraphPageDown, 0, 15, 20},     {GraphThumbTrack, 25, 3, 20},
        {GraphThumbPosition, 12, 3, 12}, {GraphTop, 0, 3, std::nullopt}, {8, 0, 3, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledPosition(c.code, c.thumb, c.from, 20), c.to)
            << "code " << c.code << " from " << c.from;
}

// A far value (a cursor reading, a time base of almost nothing, a huge sample at scale 1) becomes a
// whole number the plots can still add to, never an int overflow.
TEST(GraphPlotRules, FarValuesBecomeWholeNumbersHeldWithinTheirLimit) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int whole;
    };
    for (const Case c :
         {Case{2.7, 2}, Case{-2.7, -2}, Case{1e30, WholeLimit}, Case{-1e30, -WholeLimit},
          Case{inf, WholeLimit}, Case{-inf, -WholeLimit}, Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(SaturatedInt(c.value), c.whole) << c.value;
    EXPECT_EQ(ClampedInt(int64_t{1} << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(ClampedInt(-(int64_t{1} << 40)), std::numeric_limits<int>::min());
    // More divisions than an int counts.
    EXPECT_EQ(TimeScrollLimit(1e9f, 1e-30f), WholeLimit);
    EXPECT_EQ(TimeScrollLimit(3e38f, 1.4e-45f), WholeLimit);
}

TEST(GraphPlotRules, ZoomRectangleAndWhatIsLeftToZoom) {
    EXPECT_FALSE(ZoomBoxOf({10, 10}, {13, 100}, 45.0f)) << "under four pixels wide";
    EXPECT_FALSE(ZoomBoxOf({1, 1}, {449, 449}, 45.0f)) << "the whole plot";
    const auto box = ZoomBoxOf({200, 300}, {50, 100}, 45.0f); // dragged up and left
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, 1);
    EXPECT_EQ(box->top, 2);
    EXPECT_EQ(box->width, 4);
    EXPECT_EQ(box->height, 5);

    const std::array<int, 3> ones{1, 1, 1};
    const std::array<int, 3> oneScaled{1, 5, 1};
    EXPECT_FALSE(CanZoomFurther(0.1f, 0.1f, ones));
    EXPECT_TRUE(CanZoomFurther(0.2f, 0.1f, ones));
    EXPECT_TRUE(CanZoomFurther(0.1f, 0.1f, oneScaled));
}

TEST(GraphPlotRules, SharedSmallRules) {
    EXPECT_EQ(GraphScaleStep(0), 1);
    EXPECT_EQ(GraphScaleStep(GraphScaleStepCount - 1), 100000000);
    EXPECT_EQ(GraphScaleStep(GraphScaleStepCount), 1);
    EXPECT_STREQ(GraphScaleText(14), "100k");
    EXPECT_EQ(AutoScaleStep(-700, 30), 500) << "by the larger magnitude";
    EXPECT_EQ(AutoScaleStep(0, 0), 1);
    EXPECT_EQ(AutoScaleStep(INT32_MIN, 0), 100000000);
    EXPECT_EQ(TimeLabelText(250.0f, 100), "2.50");
    std::tm clock{};
    clock.tm_year = 124;
    clock.tm_mday = 1;
    clock.tm_hour = 9;
    clock.tm_min = 5;
    clock.tm_sec = 3;
    clock.tm_isdst = -1;
    EXPECT_EQ(CaptureClockText(std::mktime(&clock)), "09:05:03") << "the local clock, two digits each";
    EXPECT_EQ(TimeLabelText(std::numeric_limits<float>::quiet_NaN(), 1), "0.00");
    for (const char* name : {"a.trd", "B.TRD", "x.Trd", "trd"})
        EXPECT_TRUE(HasRecordingExtension(name)) << name;
    for (const char* name : {"a.csv", "rd", "a.trd.bak"})
        EXPECT_FALSE(HasRecordingExtension(name)) << name;
    std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
    MoveChannelToFront(std::span<int>(order.begin(), 4), 1);
    EXPECT_EQ(order, (std::array<int, 8>{0, 2, 3, 1, 4, 5, 6, 7}));
    MoveChannelToFront(std::span<int>(order.begin(), 4), 6);
    EXPECT_EQ(order, (std::array<int, 8>{0, 2, 3, 1, 4, 5, 6, 7})) << "a channel beyond the count stays";
    EXPECT_EQ(PlotScaleForGaps(300, 250, 150, 200, 200, 100), std::optional<float>(1.0f)) << "the smaller";
    EXPECT_EQ(PlotScaleForGaps(300, 150, 150, 200, 200, 100), std::nullopt);
}

namespace {

// A record of 1000 points at 100 units per sample: 100 per division, ten divisions.
CTraceViewModel RecordModel() {
    CTraceViewModel m;
    m.timeBase = 100.0f;
    m.points = 1000;
    m.ResetTimeAxis();
    return m;
}

} // namespace

namespace {

// The slider and the offset go together: offset = (position + 10) x step - limit.
void ExpectTied(const CTraceViewModel& m, int ch) {
    const size_t c = static_cast<size_t>(ch);
    EXPECT_EQ(m.offset[c], (static_cast<int64_t>(m.sliderPosition[c]) + 10) * m.scale[c] - m.offsetLimit[c])
        << "the slider stands where the offset is";
    EXPECT_GE(m.sliderPosition[c], 0);
    EXPECT_LE(m.sliderPosition[c], m.SliderMax(ch));
}

} // namespace

TEST(TraceViewModel, NearestStepTopKeepsTheMiddleLineValue) {
    struct Case {
        int64_t value;
        int count;
        int step;
        int offset;
    } cases[] = {
        {25, 10, 10, 70},       // 20 and 30 lie equally near: the smaller k (2) wins
        {-25, 10, 10, 30},      // k = -2
        {30, 10, 10, 80},       // an exact hit
        {26, 10, 10, 80},       // nearer to 30
        {1000, 3, 10, 70},      // k only up to count - 1
        {-1000, 3, 10, 30},     // and down to -(count - 1)
        {1000, 0, 10, 50},      // no count: k = 0
        {-7, 499999995, 1, -2}, // a whole slider's count, worked out at once
        {1500, 999995, 1000, 6000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestStepTop(c.value, c.count, c.step), c.offset)
            << c.value << " of " << c.count << " x " << c.step;
}

TEST(TraceViewModel, TheSliderStartsInTheMiddleOfItsTrack) {
    const CTraceViewModel m;
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(m.SliderMax(ch), 999999990);
        EXPECT_EQ(m.sliderPosition[static_cast<size_t>(ch)], 499999995);
        ExpectTied(m, ch);
    }
}

// Buttons, slider codes, "->0" and "---" move offset and slider together, from wherever they stand.
TEST(TraceViewModel, OffsetButtonsAndSliderMoveTheOffsetFromWhereItIs) {
    CTraceViewModel m;
    m.ChangeScale(0, 9, true, 0, 0); // 500 per division
    ASSERT_EQ(m.scale[0], 500);
    EXPECT_EQ(m.offset[0], 2500);
    EXPECT_EQ(m.SliderMax(0), 1999990);
    ExpectTied(m, 0);
    const int middle = m.sliderPosition[0];
    m.StepOffset(0, false);
    EXPECT_EQ(m.offset[0], 3000) << "down: lower values, the top line one step higher";
    m.StepOffset(0, true);
    m.StepOffset(0, true);
    EXPECT_EQ(m.offset[0], 2000);
    EXPECT_EQ(m.sliderPosition[0], middle - 1);
    ExpectTied(m, 0);

    // The slider on screen: a window of 100 places around the zero on the middle line.
    ASSERT_EQ(m.ShownSliderMax(0), 100);
    ASSERT_EQ(m.ShownSliderPosition(0), 49);
    struct Move {
        int code;
        int position; // where the user left the thumb on screen
        int offset;
        int shown; // where the thumb then stands on screen
    } moves[] = {
        {GraphThumbTrack, 52, 3500, 52},  {GraphThumbPosition, 52, 3500, 52},
        {GraphLineUp, 51, 3000, 51},      {GraphPageDown, 61, 8000, 61},
        {GraphPageUp, 51, 3000, 51},      {GraphTop, 0, -22500, 0},
        {GraphLineDown, 1, -22000, 1},    {GraphBottom, 100, 27500, 100},
        {GraphEndTrack, 100, 27500, 50}, // let go at the window's end: the window follows
        {GraphThumbTrack, 60, 32500, 60},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(::testing::Message() << "code " << move.code << " to " << move.position);
        EXPECT_TRUE(m.ScrollChannel(0, move.code, move.position));
        EXPECT_EQ(m.offset[0], move.offset);
        EXPECT_EQ(m.ShownSliderPosition(0), move.shown);
        ExpectTied(m, 0);
    }
    EXPECT_FALSE(m.ScrollChannel(0, GraphEndTrack, 60)) << "the end of a drag inside the window";
    EXPECT_EQ(m.offset[0], 32500);

    // The buttons move the thumb a place a step, and past the window's end the window follows.
    for (int i = 0; i < 40; ++i)
        m.StepOffset(0, false);
    m.FrameSliders();
    EXPECT_EQ(m.ShownSliderPosition(0), 100);
    m.StepOffset(0, false);
    EXPECT_EQ(m.offset[0], 53000);
    m.FrameSliders();
    EXPECT_EQ(m.ShownSliderPosition(0), 50) << "the window centred on the offset";
    ExpectTied(m, 0);

    // A step so large that the whole range fits the window: its ends are the limits.
    m.ChangeScale(0, 17, true, 0, 0); // 10,000,000 per division
    ASSERT_EQ(m.ShownSliderMax(0), 90);
    m.ScrollChannel(0, GraphThumbTrack, 0);
    EXPECT_EQ(m.offset[0], 10 * 10000000 - 500000000);
    m.ScrollChannel(0, GraphThumbTrack, 90);
    EXPECT_EQ(m.offset[0], 500000000);
    EXPECT_FALSE(m.ScrollChannel(0, GraphEndTrack, 90)) << "no window to move";

    // The buttons at either end of the slider.
    m.StepOffset(0, false);
    EXPECT_EQ(m.offset[0], 500000000);
    EXPECT_EQ(m.sliderPosition[0], 90);
    m.ScrollChannel(0, GraphThumbTrack, 1);
    m.StepOffset(0, true);
    EXPECT_EQ(m.sliderPosition[0], 0) << "up from position 1";
    EXPECT_EQ(m.offset[0], 10 * 10000000 - 500000000);
    m.StepOffset(0, true);
    EXPECT_EQ(m.sliderPosition[0], 0);
    EXPECT_EQ(m.drawOrder[7], 0) << "the moved channel comes to the front";
    m.ChangeScale(0, 9, true, 0, 0);

    m.ZeroToMiddle(0);
    EXPECT_EQ(m.offset[0], 2500);
    ExpectTied(m, 0);
    m.CentreData(0, 200, 4800);
    EXPECT_EQ(m.offset[0], 5000) << "2500 rounds to 5 steps above the middle line's 0";
    ExpectTied(m, 0);
}

// A scale list choice keeps the value on the middle line as near as the new step allows; a digital
// channel takes only AUTO or 1 and comes back to the middle when it lies off the plot.
TEST(TraceViewModel, AScaleChoiceKeepsTheMiddleLineValue) {
    struct Case {
        const char* what;
        int source;
        bool hasAuto;
        int oldStep;
        int oldOffset;
        int selection;
        int shown; // the entry the list shows after
        int step;
        int offset;
    } cases[] = {
        {"500 -> 1000, middle 1000 stays", 1, true, 500, 3500, 10, 10, 1000, 6000},
        {"1000 -> 500, middle 1000 stays", 1, true, 1000, 6000, 9, 9, 500, 3500},
        {"100 -> 500, middle 750 between 500 and 1000", 1, true, 100, 1250, 9, 9, 500, 3000},
        {"zero on the middle line stays there", 1, true, 1, 5, 14, 14, 10000, 50000},
        {"the same step: nothing moves", 1, true, 500, 3500, 9, 9, 500, 3500},
        {"Monitor: no AUTO, entry 8 is 500", 1, false, 100, 1000, 8, 8, 500, 3000},
        {"AUTO of the same step keeps the offset", 1, true, 500, 3500, 0, 0, 500, 3500},
        {"a digital channel takes 1 for 10000", 9, true, 1, 7, 14, 1, 1, 7},
        {"a digital channel off the plot is re-centred", 9, true, 1, 12, 1, 1, 1, 5},
        {"and at 0", 20, true, 1, 0, 1, 1, 1, 5},
        {"a digital channel in Monitor takes 1 only", 28, false, 1, 3, 5, 0, 1, 3},
        {"a digital channel from a large step", 9, true, 1000, 5000, 1, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTraceViewModel m;
        m.sources[2] = c.source;
        m.scale[2] = c.oldStep;
        m.offset[2] = c.oldOffset;
        m.PlaceSliders();
        // AUTO's record: samples up to 700 give 500 per division.
        EXPECT_EQ(m.ChangeScale(2, c.selection, c.hasAuto, -700, 300), c.shown);
        EXPECT_EQ(m.scaleSelection[2], c.shown);
        EXPECT_EQ(m.scale[2], c.step);
        EXPECT_EQ(m.offset[2], c.offset);
        ExpectTied(m, 2);
        EXPECT_EQ(m.drawOrder[7], 2);
    }
}

// After a record the lists are taken again: a step that stays keeps the user's offset.
TEST(TraceViewModel, ARecordKeepsTheOffsetOfAStepThatStays) {
    CTraceViewModel m;
    m.ReapplyScale(0, 9, true, 0, 0);
    ASSERT_EQ(m.offset[0], 2500);
    m.StepOffset(0, true);
    m.StepOffset(0, true);
    ASSERT_EQ(m.offset[0], 1500);
    m.ReapplyScale(0, 9, true, -20000, 20000);
    EXPECT_EQ(m.offset[0], 1500) << "the next record keeps it";
    ExpectTied(m, 0);
    m.ReapplyScale(0, -1, true, 0, 0);
    EXPECT_EQ(m.scale[0], 500) << "a list without a choice keeps its step";
    EXPECT_EQ(m.offset[0], 1500);
    m.ReapplyScale(0, 0, true, -700, 30);
    EXPECT_EQ(m.scale[0], 500) << "AUTO of the record";
    EXPECT_EQ(m.offset[0], 2500) << "AUTO puts the zero on the middle line";
    ExpectTied(m, 0);
    m.ReapplyScale(0, 11, true, 0, 0);
    EXPECT_EQ(m.scale[0], 2000);
    EXPECT_EQ(m.offset[0], 10000) << "a new step shows the zero on the middle line";
    ExpectTied(m, 0);
    m.ResetScale(0, 11, true, 0, 0);
    EXPECT_EQ(m.offset[0], 10000) << "a new set-up shows it there too";
    m.ReapplyScale(1, 0, false, 0, 0);
    EXPECT_EQ(m.scale[1], 1) << "without AUTO entry 0 is the first step";
}

// Zoom In keeps each offset in whole steps, and every slider follows; Zoom Out puts them back.
TEST(TraceViewModel, ZoomKeepsOffsetsInWholeStepsWithTheirSliders) {
    CTraceViewModel m = RecordModel();
    m.ChangeScale(0, 9, true, 0, 0);
    m.StepOffset(0, false);
    m.StepOffset(0, false);
    ASSERT_EQ(m.offset[0], 3500);
    ASSERT_TRUE(m.ZoomIn(nullptr, 0));
    EXPECT_EQ(m.scale[0], 400);
    EXPECT_EQ(m.offset[0], 2800) << "seven steps of 400";
    ExpectTied(m, 0);
    ExpectTied(m, 1);
    const ZoomBox box{2, 1, 5, 4};
    ASSERT_TRUE(m.ZoomIn(&box, 0));
    EXPECT_EQ(m.scale[0], 160);
    EXPECT_EQ(m.offset[0], 2400) << "the box's top line";
    EXPECT_EQ(m.sliderPosition[0], (2400 + 500000000) / 160 - 10);
    ASSERT_TRUE(m.ZoomOut());
    EXPECT_EQ(m.offset[0], 3500);
    ExpectTied(m, 0);

    // An offset the slider cannot reach at the kept step comes back to the slider's end.
    m.scale[0] = 100000000;
    m.offset[0] = 500000000;
    ASSERT_TRUE(m.ZoomIn(nullptr, 0));
    m.zoomSave.offsets[0] = 900000000;
    ASSERT_TRUE(m.ZoomOut());
    EXPECT_EQ(m.sliderPosition[0], m.SliderMax(0));
    EXPECT_EQ(m.offset[0], 500000000);
}

TEST(TraceViewModel, TimeBaseScrollAndZoom) {
    CTraceViewModel m = RecordModel();
    EXPECT_FLOAT_EQ(m.timePerDivision, 10.0f);
    EXPECT_EQ(m.TimeBaseList(1).front(), "10.00");
    EXPECT_EQ(m.TimeBaseList(1).back(), "0.10");
    ASSERT_TRUE(m.ChangeTimeBase(50)); // 10 - 50 x 0.1 = 5 per division
    EXPECT_FLOAT_EQ(m.timePerDivision, 5.0f);
    EXPECT_EQ(m.scrollLimit, 10);
    ASSERT_TRUE(m.ScrollTime(GraphPageDown, 0, 45.0f));
    EXPECT_EQ(m.scrollPosition, 10);
    EXPECT_FLOAT_EQ(m.leftTime, 50.0f);
    EXPECT_EQ(m.LeftEdgeOffset(45.0f), 450);
    EXPECT_FALSE(m.ScrollTime(GraphTop, 0, 45.0f));

    m.scale = {10, 1, 1, 1, 1, 1, 1, 1};
    m.offset[0] = 50;
    ASSERT_TRUE(m.ZoomIn(nullptr, 50));
    EXPECT_TRUE(m.zoomed);
    EXPECT_FLOAT_EQ(m.timePerDivision, 4.0f);
    EXPECT_EQ(m.scale[0], 8);
    EXPECT_EQ(m.scale[1], 1) << "one unit per division stays";
    const ZoomBox box{2, 1, 5, 4};
    ASSERT_TRUE(m.ZoomIn(&box, 0));
    EXPECT_FLOAT_EQ(m.timePerDivision, 2.0f);
    EXPECT_EQ(m.scale[0], 3);
    EXPECT_EQ(m.offset[0], 32) << "five steps of 8, less the box's top";
    EXPECT_FLOAT_EQ(m.leftTime, 52.0f) << "the box's left edge: 44 and two divisions of 4";
    EXPECT_EQ(m.scrollPosition, 26);
    EXPECT_EQ(m.zoomSave.timeSelection, 50) << "the view before the first zoom is kept";
    ASSERT_TRUE(m.ZoomOut());
    EXPECT_FLOAT_EQ(m.timePerDivision, 5.0f);
    EXPECT_EQ(m.scale[0], 10);
    EXPECT_EQ(m.offset[0], 50);
    EXPECT_EQ(m.scrollPosition, 10);
    EXPECT_FALSE(m.ZoomOut());

    m.timePerDivision = m.intervalTime;
    m.scale.fill(1);
    EXPECT_FALSE(m.ZoomIn(nullptr, 0)) << "nothing left to zoom";
    CTraceViewModel empty;
    empty.points = 0;
    empty.ResetTimeAxis();
    EXPECT_TRUE(empty.TimeBaseList(1).empty());
    EXPECT_FALSE(empty.ChangeTimeBase(0));
}

// A recording may carry offsets anywhere in the int range and a zoomed view of almost no time per
// division; the model's steps keep every position an int holds and the cursors inside the plot.
TEST(TraceViewModel, FarOffsetsAndTinyTimesStayWithinWhatAnIntHolds) {
    CTraceViewModel m;
    m.points = 1024;
    m.timeBase = 1.0f;
    m.ResetTimeAxis();
    m.timePerDivision = 1e-30f;
    m.leftTime = 3e9f;
    EXPECT_EQ(m.LeftEdgeOffset(45.0f), WholeLimit);
    m.UpdateScrollRange();
    EXPECT_EQ(m.scrollLimit, WholeLimit);
    EXPECT_GE(m.scrollPosition, 0);
    m.ShowCursors(true, 45);
    ASSERT_TRUE(m.StepCursor(0, true, 45.0f));
    EXPECT_EQ(m.cursorX[0], 450) << "a step of more pixels than an int holds ends at the plot's edge";

    m.scale[0] = 100000000;
    m.offset[0] = std::numeric_limits<int>::min() + 5;
    const ZoomBox box{0, 9, 2, 2};
    m.timePerDivision = 10.0f;
    ASSERT_TRUE(m.ZoomIn(&box, 0));
    EXPECT_EQ(m.offset[0], std::numeric_limits<int>::min());
    m.CentreData(1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(m.offset[1], std::numeric_limits<int>::max());
    EXPECT_EQ(m.sliderPosition[1], std::numeric_limits<int>::max());
}

TEST(TraceViewModel, ChannelsDrawnByCountAndHighWords) {
    CTraceViewModel m;
    m.sources = {5, 47, 1, 2, 3, 4, 6, 7}; // two wide sources: channels 7 and 8 carry high words
    const std::array<bool, 8> eight{true, true, true, true, true, true, false, false};
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(m.ChannelDrawn(ch), eight[static_cast<size_t>(ch)]) << "channel " << ch + 1;
    m.channelCountMode = 0;
    EXPECT_FALSE(m.ChannelDrawn(3)) << "four channels: the fourth carries the high word";
    EXPECT_FALSE(m.ChannelDrawn(4));
    m.sources = {1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_TRUE(m.ChannelDrawn(3));
    m.shown[3] = FALSE;
    EXPECT_FALSE(m.ChannelDrawn(3));
    m.BringChannelToFront(0);
    EXPECT_EQ(m.drawOrder, (std::array<int, 8>{1, 2, 3, 0, 4, 5, 6, 7})) << "among the four only";
}

TEST(TraceViewModel, CursorsReadTimesAndValues) {
    CTraceViewModel m = RecordModel();
    m.ShowCursors(true, 45);
    EXPECT_EQ(m.cursorX, (std::array<int, 2>{45, 405}));
    EXPECT_EQ(m.cursorY, (std::array<int, 2>{405, 45}));
    for (int k : {0, 1})
        m.UpdateCursorTime(k, 45.0f);
    EXPECT_FLOAT_EQ(m.cursorTime[0], 10.0f);
    EXPECT_FLOAT_EQ(m.cursorTime[1], 90.0f);
    m.cursorX[0] = 0;
    for (int k : {0, 1})
        m.UpdateCursorTime(k, 45.0f);
    EXPECT_FLOAT_EQ(m.cursorTime[0], 0.0f) << "the plot's left edge at the record's start";
    m.selectedChannel = 1;
    m.scale[1] = 100;
    m.offset[1] = 500;
    for (int k : {0, 1})
        m.UpdateCursorValue(k, 45.0f, DisplayRing{});
    EXPECT_FLOAT_EQ(m.cursorValue[0], -400.0f);
    EXPECT_FLOAT_EQ(m.cursorValue[1], 400.0f);
    // A recording's readings put the lines where they read; 0 is a place like another, and so are
    // the plot's edges. A recording without readings (all 0) and a reading off the plot leave the lines.
    struct Placing {
        std::array<float, 4> readings;
        std::array<int, 2> x, y;
        const char* what;
    } placings[] = {
        {{20.0f, 0.0f, 0.0f, 250.0f}, {90, 0}, {225, 113}, "B at the record's start, C on the zero line"},
        {{0.0f, 100.0f, 500.0f, -500.0f}, {0, 450}, {0, 450}, "the plot's edges"},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {45, 405}, {405, 45}, "no readings"},
        {{120.0f, 50.0f, 600.0f, -600.0f}, {45, 225}, {405, 45}, "off the plot"},
    };
    for (const Placing& p : placings) {
        m.cursorX = {45, 405};
        m.cursorY = {405, 45};
        m.UpdateCursorPixels(p.readings, 45.0f);
        EXPECT_EQ(m.cursorX, p.x) << p.what;
        EXPECT_EQ(m.cursorY, p.y) << p.what;
    }
    m.UpdateCursorPixels({20.0f, 0.0f, 0.0f, 250.0f}, 45.0f);

    // As lines: the one line under the press.
    EXPECT_EQ(m.CursorAt(95, 200, 450, false).time, 0);
    EXPECT_EQ(m.CursorAt(95, 200, 450, false).value, -1);
    EXPECT_EQ(m.CursorAt(200, 110, 450, false).value, 1);
    EXPECT_EQ(m.CursorAt(200, 110, 450, false).time, -1);
    EXPECT_FALSE(m.CursorAt(200, 300, 450, false).Any());
    EXPECT_FALSE(m.CursorAt(470, 110, 450, false).Any()) << "outside the plot";
    EXPECT_TRUE(m.DragCursor(0, 300, 450));
    EXPECT_EQ(m.cursorX[0], 390);
    EXPECT_FALSE(m.DragCursor(0, 100, 450)) << "it stops at the last place inside";
    EXPECT_EQ(m.cursorX[0], 390);
    m.cursorsShown = false;
    EXPECT_FALSE(m.CursorAt(390, 200, 450, false).Any());
}

// As crossing pairs only the crosses are drawn: a press within a cross's arms holds its time and its
// value cursor together, and a press on the lines' course away from a cross holds nothing.
TEST(TraceViewModel, APressOnACrossHoldsBothItsCursors) {
    CTraceViewModel m = RecordModel();
    m.ShowCursors(true, 45); // A/C cross at (45, 405), B/D at (405, 45)
    struct Case {
        int x, y;
        int time, value;
    } cases[] = {
        {45, 405, 0, 0},   {55, 395, 0, 0},    {35, 415, 0, 0}, // within A/C's arms
        {405, 45, 1, 1},   {398, 52, 1, 1},                     // B/D
        {45, 200, -1, -1}, {200, 405, -1, -1},                  // A's and C's course, off the cross
        {56, 405, -1, -1}, {45, 416, -1, -1},                   // just past an arm
    };
    for (const Case& c : cases) {
        const CTraceViewModel::CursorHold hold = m.CursorAt(c.x, c.y, 450, true);
        EXPECT_EQ(hold.time, c.time) << c.x << "," << c.y;
        EXPECT_EQ(hold.value, c.value) << c.x << "," << c.y;
    }
    // Crosses that meet: the first pair's is taken.
    m.cursorX = {200, 205};
    m.cursorY = {200, 203};
    EXPECT_EQ(m.CursorAt(203, 202, 450, true).time, 0);
    m.pairCDOn = false;
    EXPECT_FALSE(m.CursorAt(200, 200, 450, true).Any()) << "no cross without both pairs";
}

TEST(TraceViewModel, DoubleClickSnapsOntoTheNearestCurveAndKeysFollowIt) {
    CTraceViewModel m = RecordModel();
    m.ShowCursors(true, 45);
    // Channel 1 runs along y 100, channel 3 along y 300; a point every 9 pixels.
    for (int i = 0; i <= 50; ++i) {
        m.curvePoints[0].push_back({100, 9 * i, 2 * i});
        m.curvePoints[2].push_back({300, 9 * i, 2 * i});
    }
    EXPECT_FALSE(m.SnapCursors(0, 250, 45.0f)) << "on the plot's edge";
    ASSERT_TRUE(m.SnapCursors(200, 250, 45.0f));
    EXPECT_EQ(m.selectedChannel, 2);
    EXPECT_TRUE(m.snapped);
    EXPECT_EQ(m.cursorX, (std::array<int, 2>{45, 405}));
    EXPECT_EQ(m.cursorY, (std::array<int, 2>{300, 300}));
    EXPECT_EQ(m.snappedIndex[2], 10);
    EXPECT_EQ(m.drawOrder[7], 2);
    // One sample is 0.45 pixels: a key moves one pixel, then onto the next point of the curve.
    ASSERT_TRUE(m.StepCursor(0, true, 45.0f));
    EXPECT_EQ(m.cursorX[0], 54);
    EXPECT_EQ(m.snappedIndex[0], 12);
    m.curvePoints[2].clear();
    EXPECT_FALSE(m.SnapCursors(200, 10, 45.0f)) << "the band of a channel that drew nothing there";
    EXPECT_EQ(m.selectedChannel, 2);
    m.timeBase = 0.0f;
    m.ResetTimeAxis();
    EXPECT_FALSE(m.StepCursor(0, true, 45.0f)) << "no time base to step by";
}
