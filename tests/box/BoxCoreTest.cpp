// The box viewer's rules without windows: the settings dialog's lists, level ranges and Write
// plan; channel placement, time base, zoom and scroll; cursors and readouts.
#include "box/BoxReadouts.h"
#include "box/BoxSetupRules.h"
#include "box/BoxViewModel.h"

#include "trace/AcquisitionStore.h"
#include "trace/GraphServices.h"

#include "framework/core/ResourceModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the box viewer's rules by calling free functions and a bare CBoxViewModel directly,
// setting fields by hand and comparing results against worked numbers. Tests that compare item,
// legend or trigger texts use the fixture, which keeps the resource library loaded. The other
// tests are plain tests that need no texts. Record512 gives the time-axis and cursor tests a
// common start: a 512-point record at period 100 with scale 1 on every channel. The record test
// writes to the global ChannelDeques and checks that taking the record empties them again.
class BoxResources : public ::testing::Test {
protected:
    // The scoped holder keeps the resource library loaded for the whole test body, so the list and
    // legend texts can be looked up.
    ScopedResourceModule module{CResourceModule::LoadLibrary(kResourceLibraryName)};
};

// ---- Settings dialog rules ----------------------------------------------------------------------

TEST_F(BoxResources, DataTypeListNumbersItsItemsAndLeavesOutTheHighWords) {
    std::array<int, 24> words{};
    words[0] = 1;        // DI-1: function 0
    words[12] = 257 + 2; // DO-1: function 2
    const auto list = BoxDataTypeList(words);
    // There are 45 items, while the codes run from 0 to 46. Codes 26 and 44 are left out, so from
    // code 27 on the item index trails the code by one or two. Item 44 holds code 46, and its text
    // is numbered by item, "44.", not by code.
    ASSERT_EQ(list.size(), 45u);
    EXPECT_EQ(list[0].code, 0);
    EXPECT_EQ(list[0].text, "None");
    EXPECT_EQ(list[1].code, 1);
    EXPECT_EQ(list[1].text.rfind("1.DI-1 - ", 0), 0u) << list[1].text;
    EXPECT_EQ(list[13].code, 13);
    EXPECT_EQ(list[13].text.rfind("13.DO-1 - ", 0), 0u) << list[13].text;
    EXPECT_EQ(list[21].code, 21);
    EXPECT_EQ(list[21].text, "21.Speed Command");
    EXPECT_EQ(list[44].code, 46);
    EXPECT_EQ(list[44].text, "44.CIA402 status word 6041");
    for (const auto& item : list)
        EXPECT_TRUE(item.code != 26 && item.code != 44) << item.text;
    // BoxDataTypeItemOf maps a code back to its item index. Code 27 sits at item 26 because code
    // 26 is missing, and a code that was left out falls back to item 0.
    EXPECT_EQ(BoxDataTypeItemOf(list, 27), 26);
    EXPECT_EQ(BoxDataTypeItemOf(list, 26), 0) << "a code not offered selects None";
}

TEST(BoxSetupRules, LevelRangeFollowsTheTriggerSource) {
    // Each row gives one trigger source and what its rule must give: the level range, the level
    // box's character limit, the unit text, and which controls are enabled.
    struct Case {
        int source;
        int min, max, chars;
        const char* text;
        bool levelEnabled, edgeEnabled;
    };
    const Case cases[] = {
        {5, 0, 1, 3, "[]", false, true},
        {21, -3000, 3000, 5, "[rpm]  (-3000~3000)", true, true},
        {23, -100, 100, 4, "[%]  (-100~100)", true, true},
        {25, -32768, 32767, 6, "[pulse]  (-32768~32767)", true, true},
        {26, -32768, 32767, 6, "[-]  (-32768~32767)", true, true},
        {27, 0, 359, 3, "[degree]  (0~359)", true, true},
        {32, 0, 500, 3, "[v]  (0~500)", true, true},
        {45, 0, 100, 3, "(0~100)", true, true},
        {33, -32768, 32767, 6, "(-32768~32767)", true, true},
        {47, -32768, 32767, 6, "(-32768~32767)", true, true},
    };
    for (const Case& c : cases) {
        // Every case passes 3000 and false. Changing the last argument to true for source 32
        // raises its maximum from 500 to 1000, as checked after the loop.
        const BoxLevelRule rule = BoxTriggerLevelRule(c.source, 3000, false);
        EXPECT_EQ(rule.levelMin.value_or(-999), c.min) << c.source;
        EXPECT_EQ(rule.levelMax, c.max) << c.source;
        EXPECT_EQ(rule.textLimit, c.chars) << c.source;
        EXPECT_EQ(rule.unitText, c.text) << c.source;
        EXPECT_EQ(rule.levelEnabled, c.levelEnabled) << c.source;
        EXPECT_EQ(rule.edgeAndPositionEnabled, c.edgeEnabled) << c.source;
    }
    const BoxLevelRule none = BoxTriggerLevelRule(0, 3000, false);
    EXPECT_FALSE(none.levelMin.has_value()) << "None keeps the previous minimum";
    EXPECT_FALSE(none.levelEnabled);
    EXPECT_FALSE(none.edgeAndPositionEnabled);
    EXPECT_EQ(BoxTriggerLevelRule(32, 3000, true).levelMax, 1000);
    // Which levels the rule resets.
    EXPECT_TRUE(BoxLevelForcedToZero(BoxTriggerLevelRule(5, 3000, false), 0));
    // A level outside the source's range is reset to zero. 101 lies past the maximum of 100 for
    // source 23, while -100 is exactly its minimum and is kept. 360 lies past 359 for the degree
    // source. A speed level of 9999 is kept although it lies beyond 3000.
    EXPECT_TRUE(BoxLevelForcedToZero(BoxTriggerLevelRule(23, 3000, false), 101));
    EXPECT_FALSE(BoxLevelForcedToZero(BoxTriggerLevelRule(23, 3000, false), -100));
    EXPECT_TRUE(BoxLevelForcedToZero(BoxTriggerLevelRule(27, 3000, false), 360));
    EXPECT_FALSE(BoxLevelForcedToZero(BoxTriggerLevelRule(21, 3000, false), 9999)) << "speed levels are kept";
}

TEST(BoxSetupRules, OnlyOneThirtyTwoBitTypeFitsTheRecorder) {
    // Only codes 25 and 43 count as 32-bit here; 21, 22 and 23 do not. A second wide entry, even
    // 25 repeated, makes the set invalid.
    EXPECT_FALSE(HasSecondWideType({25, 21, 22, 23}));
    EXPECT_FALSE(HasSecondWideType({43, 0, 0, 0}));
    EXPECT_TRUE(HasSecondWideType({25, 43, 0, 0}));
    EXPECT_TRUE(HasSecondWideType({21, 25, 0, 25}));
}

TEST(BoxSetupRules, WritePlanDisarmsSetsAndArmsLast) {
    const BoxRecorderSettings settings{.triggerSource = 21,
                                       .triggerPosition = 10,
                                       .triggerLevel = -100,
                                       .triggerEdge = 1,
                                       .sampleInterval = 5};
    // With arming on, the plan has seven steps. It first disarms through 0x1525, then writes
    // source and position, level and edge, and the interval. Next it zeroes 0x1521 and 0x1523, and
    // arming through 0x1525 comes last, after every other word.
    const auto plan = BoxWritePlan(settings, true);
    using Words = std::vector<std::pair<uint16_t, int>>;
    const std::vector<Words> expected = {
        {{0x1525, 0}},
        {{0x1526, 21}, {0x1524, 10}},
        {{0x1529, -100}, {0x1528, 1}},
        {{0x1527, 5}},
        {{0x1521, 0}},
        {{0x1523, 0}},
        {{0x1525, 1}},
    };
    ASSERT_EQ(plan.size(), expected.size());
    for (size_t i = 0; i < plan.size(); ++i)
        EXPECT_EQ(plan[i].words, expected[i]) << i;
    // With arming off, the plan is only the disarm step.
    const auto off = BoxWritePlan(settings, false);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].words, (Words{{0x1525, 0}}));
    // Interval 5 is shown as 0.5, so one interval unit is 0.1. The record time is 0.5 × 512
    // samples = 256.00.
    EXPECT_EQ(BoxIntervalText(5), "0.5");
    EXPECT_EQ(BoxRecordTimeText(5, 512), "256.00");
}

// ---- Channel placement --------------------------------------------------------------------------

// What the record thread handed over becomes the shown record; a read that handed over nothing
// leaves the record empty, with nothing to save.
TEST(BoxRecord, TheQueuedSamplesBecomeTheRecordAndNoneLeaveItEmpty) {
    CBoxViewModel m;
    m.RecordShown = 1;
    m.RecordEmpty = true;
    for (auto& vector : m.SampleVectors)
        vector.assign(static_cast<size_t>(RecordPointCount), 0);
    EXPECT_FALSE(m.TakeQueuedRecord());
    EXPECT_FALSE(m.CanSaveRecord());

    // Three deques get three samples each. The record takes them into its vectors, which keep
    // their full RecordPointCount length.
    ChannelDeques[1] = {5, 6, 7};
    ChannelDeques[6] = {1, 2, 3};
    ChannelDeques[7] = {9, 8, 7};
    ASSERT_TRUE(m.TakeQueuedRecord());
    EXPECT_TRUE(m.CanSaveRecord());
    const auto& channel1 = m.SampleVectors[1];
    ASSERT_EQ(channel1.size(), static_cast<size_t>(RecordPointCount));
    EXPECT_EQ(std::vector<int32_t>(channel1.begin(), channel1.begin() + 4),
              (std::vector<int32_t>{5, 6, 7, 0}))
        << "sample n at row n, the rows never read after them";
    EXPECT_EQ(channel1.back(), 0);
    EXPECT_EQ(m.SampleVectors[5][2], 7) << "the extra words in step with channel 4";
    // RecordRows counts the samples actually read, 3, not the length of the vectors.
    EXPECT_EQ(m.RecordRows, 3) << "the rows read";
    // The first queued sample of deque 1, 5, is kept as the first value of the view's channel 0.
    EXPECT_EQ(m.FirstSampleValue[0], 5);
    EXPECT_TRUE(ChannelDeques[1].empty() && ChannelDeques[6].empty() && ChannelDeques[7].empty());
}

TEST(BoxChannels, SignalKindsScaleStepsAndDrawOrder) {
    // Code 0 gives kind 0, codes 1 to 20 give kind 2, and 21 and a negative code give kind 1.
    EXPECT_EQ(ChannelSignalKind(0), 0);
    EXPECT_EQ(ChannelSignalKind(1), 2);
    EXPECT_EQ(ChannelSignalKind(20), 2);
    EXPECT_EQ(ChannelSignalKind(21), 1);
    EXPECT_EQ(ChannelSignalKind(-1), 1);
    EXPECT_EQ(ScaleStepTable(0), 100);
    EXPECT_EQ(ScaleStepTable(15), 100000);
    EXPECT_EQ(ScaleStepTable(18), 100000000);
    // An index outside 0..18 falls back to 100, the same step as index 0.
    EXPECT_EQ(ScaleStepTable(-1), 100);
    EXPECT_EQ(ScaleStepTable(19), 100);

    CBoxViewModel m;
    // MoveChannelToFront moves the channel to the end of ChannelDrawOrder and shifts the channels
    // behind it forward.
    m.MoveChannelToFront(3);
    EXPECT_EQ(m.ChannelDrawOrder, (std::array<int, 4>{0, 1, 2, 3})) << "already last";
    m.MoveChannelToFront(0);
    EXPECT_EQ(m.ChannelDrawOrder, (std::array<int, 4>{1, 2, 3, 0}));

    // Sorting is by key. The two pairs with key 5 come out as (5, 1) and then (5, 3).
    std::array<std::pair<int, int>, 4> pairs = {{{5, 1}, {3, 2}, {5, 3}, {1, 4}}};
    SortPairsByKey(pairs);
    EXPECT_EQ(pairs, (std::array<std::pair<int, int>, 4>{{{1, 4}, {3, 2}, {5, 1}, {5, 3}}}));
}

TEST(BoxChannels, OffsetButtonsStopAtTheirLimits) {
    CBoxViewModel m; // scale 1, range 500,000,000: slider 0 .. 999,999,990 at 499,999,995
    EXPECT_EQ(m.SliderMax(0), 999999990);
    struct Case {
        bool up;
        int position;
        int offset, top;
    };
    // Each row is a button direction, a slider position, and the offset and top that result. At
    // the two ends the top is set to the limit itself, 10 - range or the range. Away from them the
    // offset becomes the position minus or plus one, and the top moves one step from its default
    // 5, to 4 or 6.
    const Case cases[] = {
        {true, 1, 0, 10 - 500000000},             // to 0: the lowest top exactly
        {true, 0, 0, 10 - 500000000},             // at 0 it stays
        {true, 100, 99, 4},                       // one division up the screen
        {false, 999999989, 999999990, 500000000}, // one below the maximum: the range exactly
        {false, 100, 101, 6},
    };
    for (const Case& c : cases) {
        CBoxViewModel v;
        v.StepChannelOffset(0, c.up, c.position);
        EXPECT_EQ(v.ChannelOffset[0], c.offset) << c.up << " " << c.position;
        EXPECT_EQ(v.ChannelTop[0], c.top) << c.up << " " << c.position;
        // Every button press brings the channel to the end of the draw order.
        EXPECT_EQ(v.ChannelDrawOrder[3], 0);
    }
    CBoxViewModel centre;
    centre.ChannelScale[1] = 50;
    // At scale 50 the top becomes 5 divisions × 50 = 250. The offset follows from top = (offset +
    // 10) × scale - range: (250 + 500,000,000) / 50 - 10 = 10,000,000 - 5.
    centre.CentreChannelZero(1);
    EXPECT_EQ(centre.ChannelTop[1], 250);
    EXPECT_EQ(centre.ChannelOffset[1], 10000000 - 5);
    EXPECT_EQ(centre.ChannelDrawOrder, (std::array<int, 4>{0, 1, 2, 3})) << "->0 leaves the order";
}

TEST(BoxChannels, ScaleChangesKeepTheCentreOnTheNearestStep) {
    CBoxViewModel m;
    m.ChannelSignal = {21, 22, 3, 0};
    m.PointCount = 4;
    const std::vector<int32_t> samples = {0, 0, 0, 0, 0};
    bool changed = false;
    // Scale 10, top 80 (centre 30) -> 20: 20 and 40 are equally near 30; 20 wins.
    m.ChannelScale[0] = 10;
    m.ChannelTop[0] = 80;
    EXPECT_EQ(m.ChangeChannelScale(0, 5, true, samples, changed), 5);
    EXPECT_TRUE(changed);
    EXPECT_EQ(m.ChannelScale[0], 20);
    // The centre is top - 5 × scale. Scale 10 with top 80 gives centre 30, which becomes top 20 +
    // 100 = 120 at scale 20.
    EXPECT_EQ(m.ChannelTop[0], 120);
    // With top 120 the offset works out as (500,000,000 + 120) / 20 - 10 = 24,999,996.
    EXPECT_EQ(m.ChannelTop[0], (m.ChannelOffset[0] + 10) * 20 - m.ChannelRange[0]) << "slider invariant";
    // The same step again changes nothing.
    m.ChangeChannelScale(0, 5, true, samples, changed);
    EXPECT_FALSE(changed);
    // AUTO over zeros: step 1, zero in the middle.
    m.ChangeChannelScale(1, 0, true, samples, changed);
    EXPECT_EQ(m.ChannelScale[1], 1);
    // Top 5 at scale 1 puts zero at the centre, 5 - 5 × 1.
    EXPECT_EQ(m.ChannelTop[1], 5);
    // AUTO over a large sample.
    const std::vector<int32_t> large = {0, -2600, 10, 0, 0};
    m.ChangeChannelScale(1, 0, true, large, changed);
    EXPECT_EQ(m.ChannelScale[1], SelectScaleStep(2600));
    // A bit channel keeps only AUTO or "1" and is re-centred when its top lies outside 1..10.
    m.ChannelTop[2] = 50;
    // Channel 2 carries code 3, a bit signal. Any step other than AUTO is taken as "1", and the
    // returned list index is 1 when the list includes AUTO.
    EXPECT_EQ(m.ChangeChannelScale(2, 7, true, samples, changed), 1);
    EXPECT_EQ(m.ChannelScale[2], 1);
    EXPECT_EQ(m.ChannelTop[2], 5);
    EXPECT_EQ(m.ChangeChannelScale(2, 7, false, samples, changed), 0) << "a list without AUTO";
    EXPECT_EQ(m.ChannelDrawOrder[3], 2);
}

// ---- Time axis, zoom and scroll -----------------------------------------------------------------

CBoxViewModel Record512() {
    CBoxViewModel m;
    m.SetRecordTiming(100.0f, 512); // RecordSpan 51.2, TimeStep 0.1
    // Every channel starts at scale 1; single tests override the channels they need.
    m.ChannelScale = {1, 1, 1, 1};
    return m;
}

TEST(BoxTimeAxis, TimeBaseListAndScrollInProportion) {
    CBoxViewModel m = Record512();
    const auto items = m.TimeBaseItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.front(), "0.05");
    // The list holds 51 items from 5.12 down to 0.12, plus the time step itself: 52 in all.
    EXPECT_EQ(items.size(), 52u) << "5.12 down to 0.12, then one time step";
    CBoxViewModel stuck;
    stuck.SetRecordTiming(0.0f, 512);
    EXPECT_EQ(stuck.TimeBaseItems().size(), 1u) << "a zero sample period ends the list";

    // Old maximum 40 at 20, new maximum 10: position 5.
    CBoxViewModel t;
    t.SetRecordTiming(100.0f, 512);
    t.TimeScrollMax = 40;
    t.TimeScrollPos = 20;
    t.TimeStep = 0.1f;
    t.RecordSpan = 51.2f;
    // Item i stands for 5.12 - 0.1 i per division; 51.2 / t - 10 = 10 at t = 2.56.
    t.ChangeTimeBase(26);
    EXPECT_NEAR(t.TimePerDivision, 2.52f, 1e-4);
    EXPECT_EQ(t.TimeScrollMax, 11);
    EXPECT_EQ(t.TimeScrollPos, 5);
    EXPECT_NEAR(t.TimeOrigin, 5 * 2.52f, 1e-3);
}

TEST(BoxTimeAxis, ZoomInSteppingAndZoomOutRestoring) {
    CBoxViewModel m = Record512();
    m.ChannelScale = {100, 1, 5, 1};
    m.ChannelTop = {500, 5, 25, 5};
    ASSERT_TRUE(m.ZoomIn(false, 0));
    // One zoom step multiplies the time per division and every scale above 1 by 0.8: 5.12 becomes
    // 4.096, 100 becomes 80, 5 becomes 4, and top 500 becomes 400. 51.2 / 4.096 - 10 = 2.5 gives a
    // scroll maximum of 3.
    EXPECT_NEAR(m.TimePerDivision, 4.096f, 1e-5);
    EXPECT_EQ(m.TimeScrollMax, 3);
    EXPECT_EQ(m.TimeScrollPos, 1);
    EXPECT_NEAR(m.TimeOrigin, 5.12f, 1e-5);
    EXPECT_EQ(m.ChannelScale, (std::array<int, 4>{80, 1, 4, 1}));
    EXPECT_EQ(m.ChannelTop[0], 400);
    EXPECT_EQ(m.ChannelTop[1], 5) << "scale 1 is not zoomed";
    EXPECT_TRUE(m.Zoomed);
    // Two more zoom steps followed by one ZoomOut go back to the state from before the first zoom,
    // not to the step before it.
    m.ZoomIn(false, 0);
    m.ZoomIn(false, 0);
    ASSERT_TRUE(m.ZoomOut());
    EXPECT_FALSE(m.Zoomed);
    EXPECT_EQ(m.ChannelScale, (std::array<int, 4>{100, 1, 5, 1}));
    EXPECT_EQ(m.ChannelTop, (std::array<int, 4>{500, 5, 25, 5}));
    EXPECT_NEAR(m.TimePerDivision, 5.12f, 1e-5);
    EXPECT_FALSE(m.ZoomOut()) << "one saved state";

    // A band one division high on scale 5: 0.5 truncates to 0, raised to 1.
    CBoxViewModel band = Record512();
    band.ChannelScale[0] = 5;
    band.ZoomLeft = 2;
    band.ZoomTop = 3;
    band.ZoomWidth = 4;
    band.ZoomHeight = 1;
    ASSERT_TRUE(band.ZoomIn(true, 0));
    EXPECT_EQ(band.ChannelScale[0], 1);
    // The new top is the value at the band's upper edge: the old top 5 minus 3 divisions × scale 5
    // = -10.
    EXPECT_EQ(band.ChannelTop[0], 5 - 15);
    // A band four divisions wide fills all ten, so the time per division becomes 4 × 5.12 / 10 =
    // 2.048.
    EXPECT_NEAR(band.TimePerDivision, 4 * 5.12f / 10, 1e-5);

    // Nothing left: time per division at the step and every scale 1.
    CBoxViewModel flat = Record512();
    // With the time per division already at one time step and every scale at 1, no zoom step is
    // left.
    flat.TimePerDivision = flat.TimeStep;
    EXPECT_FALSE(flat.CanZoomIn());
    EXPECT_FALSE(flat.ZoomIn(false, 50));
}

TEST(BoxTimeAxis, ScrollBarAndSlidersAtTheirEnds) {
    CBoxViewModel m = Record512();
    m.TimePerDivision = 2.0f;
    m.TimeScrollMax = 16;
    m.TimeScrollPos = 16;
    m.TimeOrigin = 30.0f;
    ASSERT_TRUE(m.ScrollTime(BoxLineDown, 0));
    EXPECT_EQ(m.TimeScrollPos, 16);
    EXPECT_FLOAT_EQ(m.TimeOrigin, 32.0f) << "the maximum times the time per division";
    // A page is ten positions: 16 - 10 = 6, and the origin follows as 6 × 2 = 12.
    m.ScrollTime(BoxPageUp, 0);
    EXPECT_EQ(m.TimeScrollPos, 6);
    EXPECT_FLOAT_EQ(m.TimeOrigin, 12.0f);
    // ThumbTrack takes the given position, 0, so the origin returns to 0.
    m.ScrollTime(BoxThumbTrack, 0);
    EXPECT_FLOAT_EQ(m.TimeOrigin, 0.0f);
    EXPECT_FALSE(m.ScrollTime(8, 0)) << "end of scrolling changes nothing";

    CBoxViewModel s;
    s.ChannelScale[2] = 10;
    s.ChannelOffset[2] = 1234;
    ASSERT_TRUE(s.ScrollChannel(2, BoxThumbTrack, 0));
    // ThumbTrack sets the offset to the thumb position, 0. The top then follows from (0 + 10) × 10
    // - 500,000,000.
    EXPECT_EQ(s.ChannelTop[2], 10 * 10 - 500000000) << "whatever the previous offset";
    EXPECT_EQ(s.ChannelOffset[2], 0);
    EXPECT_EQ(s.ChannelDrawOrder[3], 2);
}

// ---- Cursors and readouts -----------------------------------------------------------------------

TEST(BoxCursors, ArrowStepsStayInsideAndNeverDivideByZero) {
    CBoxViewModel m = Record512(); // 51.2 samples per division: a sample is under a pixel wide
    m.CursorAX = 0;
    // The time cursor stays within 0 to 450 pixels. A step that would leave that range keeps the
    // cursor at its end, and the call still reports true.
    ASSERT_TRUE(m.StepTimeCursor(false, false));
    EXPECT_EQ(m.CursorAX, 0);
    m.CursorBX = 450;
    m.StepTimeCursor(true, true);
    EXPECT_EQ(m.CursorBX, 450);
    m.TimePerDivision = 0.5f; // five samples per division: 9 pixels a step
    m.CursorAX = 100;
    m.StepTimeCursor(false, true);
    // One division is 45 pixels. Five samples to a division make one sample 9 pixels, so the
    // cursor moves from 100 to 109.
    EXPECT_EQ(m.CursorAX, 109);

    int moved = 0;
    CBoxViewModel zero = Record512();
    zero.SampleInterval = 0;
    zero.CursorAX = 100;
    // With no sample interval, the arrow key leaves the cursor and reports false, so nothing is
    // divided by zero.
    EXPECT_FALSE(zero.KeyStepCursorA(moved));
    EXPECT_EQ(zero.CursorAX, 100);
    CBoxViewModel thin = Record512();
    thin.TimePerDivision = 0.05f; // below one time step
    thin.CursorAX = 100;
    EXPECT_FALSE(thin.KeyStepCursorA(moved));
    EXPECT_EQ(thin.CursorAX, 100);
    CBoxViewModel ok;
    ok.SetRecordTiming(10000.0f, 512); // interval 1: TimeStep 10, 512 per division
    ok.SampleInterval = 1;
    ok.CursorAX = 45;
    ASSERT_TRUE(ok.KeyStepCursorA(moved));
    EXPECT_FLOAT_EQ(ok.CursorATime, 510.0f) << "512 + 0 rounded down to whole intervals";
}

// What a file may carry (cursor readings of an earlier record, top values at the ends of the int
// range) and what a set-up of almost no time gives are worked out without overflow: far positions
// are held, slider positions and top values stay within their range.
TEST(BoxCursors, FarReadingsAndTopValuesStayWithinWhatAnIntHolds) {
    CBoxViewModel m;
    m.SetRecordTiming(1.0f, 512);
    m.CursorATime = 1e8f;
    m.CursorBTime = 3e8f;
    m.CursorAValue = 2e9f;
    m.CursorBValue = -2e9f;
    m.UpdateCursorPixels();
    // Times far past the record would map beyond any pixel, so both cursors are held at
    // WholeLimit.
    EXPECT_EQ(m.CursorAX, WholeLimit);
    EXPECT_EQ(m.CursorBX, WholeLimit);
    EXPECT_EQ(m.CursorAY, 5) << "a value above the plot: its top line";
    EXPECT_EQ(m.CursorBY, 445) << "below it: its bottom line";

    // The left arrow at the largest interval a file could name rounds to whole intervals, wide.
    m.CursorAX = 45;
    // Even at this interval, rounding to whole intervals is worked out without overflow and gives
    // time 0.
    m.SampleInterval = 805371904;
    int moved = 0;
    ASSERT_TRUE(m.KeyStepCursorA(moved));
    EXPECT_EQ(m.CursorATime, 0.0f);

    const int intMax = std::numeric_limits<int>::max(), intMin = std::numeric_limits<int>::min();
    m.ChannelScale = {1, 1, 100000000, 100};
    m.ChannelTop = {intMax, intMin, intMax, intMin};
    m.ChannelSignal = {21, 21, 21, 21};
    ASSERT_TRUE(m.ZoomIn(false, 0));
    // Channel 1 keeps scale 1 and top intMin. Its offset (top + range) / scale - 10 is worked in
    // 64 bits and comes to intMin + 500,000,000 - 10, which still fits an int.
    EXPECT_EQ(m.ChannelOffset[1], 500000000 + int64_t{intMin} - 10) << "worked out wide";
    ASSERT_TRUE(m.ZoomOut());
    // After ZoomOut, every offset lies within 0 and SliderMax, and every top lies between 10 ×
    // scale - range and the range, whatever extreme tops were put in.
    for (int k = 0; k < 4; ++k) {
        const size_t c = static_cast<size_t>(k);
        EXPECT_GE(m.ChannelOffset[c], 0) << k;
        EXPECT_LE(m.ChannelOffset[c], m.SliderMax(k)) << k;
        EXPECT_GE(m.ChannelTop[c], 10 * m.ChannelScale[c] - m.ChannelRange[c]) << k;
        EXPECT_LE(m.ChannelTop[c], m.ChannelRange[c]) << k;
    }
    // A slider thumb at the far end and the buttons at the int's ends.
    m.ChannelTop[0] = intMax;
    ASSERT_TRUE(m.ScrollChannel(0, BoxThumbTrack, intMax));
    EXPECT_EQ(m.ChannelTop[0], intMax);
    // Stepping down from position intMax stops at the slider's maximum instead of wrapping.
    m.StepChannelOffset(1, false, intMax);
    EXPECT_EQ(m.ChannelOffset[1], m.SliderMax(1));
    m.ChannelTop[2] = 500000000;
    m.ChannelScale[2] = 1;
    bool changed = false;
    // List index 18 is the "100M" step; changing to it from scale 1 with top 500,000,000 must not
    // overflow.
    m.ChangeChannelScale(2, 18, true, {}, changed); // "100M" from the top at scale 1
    EXPECT_TRUE(changed);
    EXPECT_EQ(m.ChannelScale[2], 100000000);
}

// A set-up of almost no time (a time base the reader refuses, but a model must survive) leaves the
// time axis without a step: the time-base list, zoom, scroll and arrow keys do nothing harmful.
TEST(BoxTimeAxis, ATimeBaseOfAlmostNothingStaysUsable) {
    // The periods are the smallest positive float, a tiny normal one, and one near the float
    // maximum. Each runs through every step below, and only the scroll bounds and the pixel limit
    // are checked.
    for (const float period : {1.4e-45f, 1e-30f, 3e38f}) {
        CBoxViewModel m;
        m.SetRecordTiming(period, 512);
        m.RecordShown = 1;
        m.ChangeTimeBase(3);
        m.ApplyScrollExtent(m.TimePerDivision);
        m.ZoomIn(false, 0);
        m.ScrollTime(BoxBottom, 0);
        m.ZoomOut();
        m.StepTimeCursor(false, true);
        int moved = 0;
        m.KeyStepCursorA(moved);
        m.UpdateCursorPixels();
        EXPECT_GE(m.TimeScrollPos, 0) << period;
        EXPECT_LE(m.TimeScrollPos, std::max(m.TimeScrollMax, 0)) << period;
        EXPECT_LE(std::abs(m.ScrollPixels()), WholeLimit) << period;
    }
}

TEST(BoxCursors, PickZones) {
    CBoxViewModel m;
    m.TimeCursorsOn = m.ValueCursorsOn = m.CursorsOn = 1;
    m.CursorAX = 100;
    m.CursorAY = 200;
    m.CursorBX = 300;
    m.CursorBY = 50;
    using Pick = std::array<bool, 4>;
    // Cross A at (100, 200) is picked 9 pixels across and 10 up, but not at 10 across. Indices 0
    // and 2 belong to A, and 1 and 3 to B, as the pick at B's own point shows.
    EXPECT_EQ(m.PickCursors(109, 190), (Pick{true, false, true, false}));
    EXPECT_EQ(m.PickCursors(110, 200), (Pick{}));
    EXPECT_EQ(m.PickCursors(300, 50), (Pick{false, true, false, true}));
    m.CursorBX = 105;
    m.CursorBY = 205;
    EXPECT_EQ(m.PickCursors(104, 204), (Pick{true, false, true, false})) << "A wins";
    // Shape 1 picks each line by itself, so a point far from A's time line can still pick index 2
    // by its height alone.
    m.CursorShape = 1;
    m.CursorBX = 300;
    m.CursorBY = 50;
    EXPECT_EQ(m.PickCursors(20, 188), (Pick{false, false, true, false})) << "12 above line A";
    EXPECT_EQ(m.PickCursors(20, 204), (Pick{})) << "4 below it";
    EXPECT_EQ(m.PickCursors(98, 199), (Pick{true, false, true, false})) << "both lines";
    m.CursorShape = 0;
    m.ValueCursorsOn = 0;
    EXPECT_EQ(m.PickCursors(100, 200), (Pick{})) << "a cross needs both kinds";
}

TEST(BoxCursors, PlottedPointsAndSnapping) {
    int y = -1, index = -1, px = -1;
    EXPECT_FALSE(FindPlottedPoint({}, 10, 0, 450.0f, y, index, px));
    const std::vector<PlottedPoint> points = {{10, 5}, {20, 15}, {30, 460}};
    EXPECT_FALSE(FindPlottedPoint(points, 500, 0, 450.0f, y, index, px));
    // The search takes the first point whose second field is at or past the query. Query 6 finds
    // {20, 15} at index 1, which returns y 20 and px 15.
    ASSERT_TRUE(FindPlottedPoint(points, 6, 0, 450.0f, y, index, px));
    EXPECT_EQ(y, 20);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(px, 15);
    // The third point's 460 lies past the width of 450. The index still moves on to it, but px
    // keeps 15 from the point before.
    ASSERT_TRUE(FindPlottedPoint(points, 400, 0, 450.0f, y, index, px));
    EXPECT_EQ(px, 15) << "past the width: the point before";
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(FindPlottedPoint({{7, 470}}, 0, 0, 450.0f, y, index, px));
    EXPECT_EQ(px, 450) << "the first point past the width: the width";

    CBoxViewModel m;
    m.TimeCursorsOn = m.ValueCursorsOn = m.CursorsOn = 1;
    m.CursorAX = 10;
    m.CursorBX = 40;
    m.PlotPoints[1] = {{100, 10}, {110, 20}, {120, 41}};
    m.PlotPoints[3] = {{300, 10}, {310, 50}};
    // Channels 1 and 3 have no points: they take no part (no channel -1).
    ASSERT_TRUE(m.SnapCursors(10, 150));
    EXPECT_EQ(m.CursorSnapChannel, 2);
    EXPECT_EQ(m.SelectedChannel, 1);
    EXPECT_EQ(m.CursorAY, 100);
    EXPECT_EQ(m.CursorAIndex, 0);
    // Cursor B snaps forward to the first point at or past 40, which is {120, 41}.
    EXPECT_EQ(m.CursorBX, 41);
    EXPECT_EQ(m.CursorBY, 120);
    EXPECT_EQ(m.CursorBIndex, 2);
    EXPECT_EQ(m.ChannelDrawOrder[3], 1);
    // At height 250 the distances are reversed, 150 against 50, so PlotPoints[3], snap channel 4,
    // wins.
    ASSERT_TRUE(m.SnapCursors(10, 250));
    EXPECT_EQ(m.CursorSnapChannel, 4);
    CBoxViewModel none;
    none.TimeCursorsOn = none.ValueCursorsOn = none.CursorsOn = 1;
    EXPECT_FALSE(none.SnapCursors(10, 150)) << "no channel has points";
    // When no channel has points, the selection and the draw order are left untouched.
    EXPECT_EQ(none.SelectedChannel, 0);
    EXPECT_EQ(none.ChannelDrawOrder, (std::array<int, 4>{0, 1, 2, 3}));
}

TEST(BoxCursors, PixelsFromReadingsAndReadoutTexts) {
    CBoxViewModel m = Record512();
    m.CursorATime = 5.12f;
    m.CursorBTime = 10.24f;
    m.ChannelScale[0] = 100;
    m.ChannelTop[0] = 500;
    m.CursorAValue = 500.0f;   // the top line: clamped to 5
    m.CursorBValue = -1000.0f; // far below: clamped to 445
    m.UpdateCursorPixels();
    // A time of 5.12 is one division, 45 pixels, and 10.24 is two divisions, 90 pixels.
    EXPECT_EQ(m.CursorAX, 45);
    EXPECT_EQ(m.CursorBX, 90);
    EXPECT_EQ(m.CursorAY, 5);
    EXPECT_EQ(m.CursorBY, 445);
    m.CursorAY = 45;
    EXPECT_FLOAT_EQ(m.ValueReading(m.CursorAY, -1, {}), 400.0f);
    EXPECT_FLOAT_EQ(m.ValueReading(m.CursorAY, 0, {-7}), -7.0f) << "a snapped cursor shows its sample";

    // Times are shown divided by 100 with two decimals. Values are shown with one decimal: -2.25
    // gives "-2.2".
    EXPECT_EQ(BoxTimeReadoutText(512.0f), "5.12");
    EXPECT_EQ(BoxTimeReadoutText(-25.0f), "-0.25");
    EXPECT_EQ(ValueReadoutText(-2.25f), "-2.2");
    EXPECT_EQ(CursorUnitText(21), "[rpm]");
    EXPECT_EQ(CursorUnitText(27), "[deg]");
    // Code 27 and code 33 both measure angles, but their cursor units differ: "[deg]" and
    // "[degree]".
    EXPECT_EQ(CursorUnitText(33), "[degree]");
    EXPECT_EQ(CursorUnitText(0), "[ ]");
}

TEST(BoxWindowPlacement, SmallScreensOpenTheViewerCentredAt910By609) {
    const struct {
        CRect screen;
        std::optional<CRect> placed;
    } cases[] = {
        {{0, 0, 1024, 768}, CRect(57, 79, 967, 688)},
        {{0, 0, 1366, 799}, CRect(228, 95, 1138, 704)},
        {{0, 0, 800, 600}, CRect(-55, -4, 855, 605)}, // narrower than the window: centred all the same
        {{100, 50, 1124, 818}, CRect(157, 129, 1067, 738)},
        {{0, 0, 1280, 800}, std::nullopt},
        {{0, 0, 1920, 1080}, std::nullopt},
    };
    // A screen under 800 high gets a 910 × 609 window centred on it. For 1024 × 768 that gives
    // (1024 - 910) / 2 = 57 and (768 - 609) / 2 = 79.5, shown as 79. For 800 × 600 the y offset
    // -4.5 becomes -4. A screen starting at (100, 50) shifts the result by that corner.
    for (const auto& c : cases) {
        const auto placed = SmallScreenWindowRect(c.screen);
        ASSERT_EQ(placed.has_value(), c.placed.has_value()) << c.screen.Height();
        if (placed) {
            EXPECT_EQ(*placed, *c.placed) << c.screen.Height();
        }
    }
}

// A pin's legend, its trigger method and its CSV title name the function the set-up's list names for
// it: DO-5 to DO-8 are the drive's words 19 to 22 (Hn619-Hn622), not 17 to 20 (Hn617 is no pin).
TEST_F(BoxResources, APinsLegendNamesTheFunctionItsSetUpItemNames) {
    std::array<int, 24> words{};
    for (size_t w = 0; w < words.size(); ++w)
        words[w] = static_cast<int>(w) + 2; // function w + 1 on word w + 1: every word names another one
    const auto list = BoxDataTypeList(words);
    for (int code = 1; code <= 20; ++code) {
        SCOPED_TRACE(code);
        // The item is found through BoxDataTypeItemOf, so the codes missing from the list do not
        // shift the lookup.
        const std::string item = list[static_cast<size_t>(BoxDataTypeItemOf(list, code))].text;
        const std::string function = item.substr(item.find(" - ") + 3);
        const std::string legend = BoxChannelLegend(code, words, 0x1157);
        EXPECT_EQ(legend.substr(legend.find(" - ") + 3), function);
        const std::string method = DescribeBoxTrigger(code, 0, 0, 0, words, 0x1157).method;
        // The trigger method is the legend followed by one space.
        EXPECT_EQ(method, legend + " ");
    }
}

TEST_F(BoxResources, LegendsAndTriggerDescription) {
    const std::array<int, 24> words{};
    EXPECT_EQ(BoxChannelLegend(21, words, 0x1157), "Speed Command [rpm]");
    EXPECT_EQ(BoxChannelLegend(3, words, 0x1157).find('['), std::string::npos) << "a bit has no unit";
    // The arguments are the source, the level, the edge choice and the position. For bit source 5,
    // edge choice 1 reads "Fall", and the level is dropped.
    const BoxTriggerDescription five = DescribeBoxTrigger(5, 77, 1, 12, words, 0x1157);
    EXPECT_EQ(five.level, "") << "a bit triggers on its edge alone";
    EXPECT_EQ(five.edge, "Fall");
    EXPECT_EQ(five.position, "12");
    // Source 0 gives an empty edge and an empty position, whatever values are passed in.
    const BoxTriggerDescription none = DescribeBoxTrigger(0, 3, 2, 12, words, 0x1157);
    EXPECT_EQ(none.edge, "");
    EXPECT_EQ(none.position, "");
    // Edge choice 2 reads "Rise/Fall".
    EXPECT_EQ(DescribeBoxTrigger(2, 1, 2, 0, words, 0x1157).edge, "Rise/Fall");
    // A word signal shows its level with its unit.
    EXPECT_EQ(DescribeBoxTrigger(21, 500, 0, 3, words, 0x1157).level, " 500 rpm");
}

} // namespace
