/*
 * Holds the trace plot's state and changes it by rule: each channel's scale, offset and slider,
 * the time axis and its zoom, and the cursors with their readings. A channel's offset, scale,
 * offsetLimit and sliderPosition are kept in step by offset = (position + 10) x scale - limit, so
 * every rule that sets an offset then places the slider. Every rule that changes timePerDivision
 * then runs UpdateScrollRange to set scrollLimit and leftTime. ZoomIn saves the view only at the
 * first zoom, and ZoomOut puts that view back. A recording's cursor readings stay held only while
 * HeldKey, the view they were placed against, is unchanged.
 */
#include "trace/TraceViewModel.h"

#include "trace/GraphServices.h"
#include "trace/TraceRegisters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The position that goes with DefaultOffset at scale 1: (5 + 500000000) / 1 - 10 = 499999995.
constexpr int DefaultSliderPosition = 499999995;
constexpr int DefaultOffset = 5;
constexpr int DefaultOffsetLimit = 500000000;
// The plot's divisions, and the one of the middle line counted from the top.
constexpr int Divisions = 10;
// 10 - 5 = 5: the middle line lies five divisions below the top line, so an offset of 5 x scale
// puts the value 0 on it.
constexpr int MiddleDivision = Divisions - Divisions / 2;

// Rounds toward minus infinity, not toward zero; for example -7 / 2 gives q = -3, and -6 > -7, so
// the result is -4. Every caller passes a divisor of at least 1.
int64_t FloorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

} // namespace

// Every channel starts at step 1 with its zero on the middle line, and its slider is already at
// the matching place.
CTraceViewModel::CTraceViewModel() {
    offset.fill(DefaultOffset);
    offsetLimit.fill(DefaultOffsetLimit);
    sliderPosition.fill(DefaultSliderPosition);
    scale.fill(1);
    shown.fill(TRUE);
}

// ---- Channels -----------------------------------------------------------------------------------

bool CTraceViewModel::ChannelDrawn(int channel) const {
    const size_t c = static_cast<size_t>(channel);
    // A source whose SourceKind is 0 is never drawn, whatever the mode.
    if (shown[c] == 0 || SourceKind(sources[c]) == 0)
        return false;
    // In four-channel mode, channels 5..8 are never drawn.
    if (channelCountMode == 0) {
        if (channel >= 4)
            return false;
        // The fourth channel carries the high word of a wide one among the first three.
        if (channel == 3)
            return CountWideChannels({sources[0], sources[1], sources[2], 0, 0, 0, 0, 0}, -1) == 0;
        return true;
    }
    // Counts wide channels among all eight. The first wide one hides channel 8, the second channel
    // 7 and the third channel 6.
    const int wide = CountWideChannels(sources, -1);
    return !((channel == 5 && wide >= 3) || (channel == 6 && wide >= 2) || (channel == 7 && wide >= 1));
}

void CTraceViewModel::BringChannelToFront(int channel) {
    // Only the first ChannelCount entries of drawOrder are reordered, so in four-channel mode
    // channels 5..8 keep their places.
    MoveChannelToFront(std::span<int>(drawOrder.begin(), DrawOrderEnd()), channel);
}

int CTraceViewModel::SliderMax(int channel) const {
    const size_t c = static_cast<size_t>(channel);
    // For example, limit 500000000 at step 1 gives 999999990, and at step 1000 gives 999990. The
    // result never falls below 0.
    return std::max(0, 2 * (offsetLimit[c] / std::max(1, scale[c])) - Divisions);
}

void CTraceViewModel::PlaceSlider(int channel) {
    const size_t c = static_cast<size_t>(channel);
    // Inverts the offset formula: position = floor((offset + limit) / step) - 10, clamped to the
    // slider. Offset 5 at step 1 gives 499999995.
    const int64_t at = FloorDivide(static_cast<int64_t>(offset[c]) + offsetLimit[c], std::max(1, scale[c]));
    sliderPosition[c] = static_cast<int>(std::clamp<int64_t>(at - Divisions, 0, SliderMax(channel)));
}

void CTraceViewModel::PlaceSliders() {
    for (int ch = 0; ch < 8; ++ch)
        PlaceSlider(ch);
}

namespace {} // namespace

// When hasAuto is set, entry 0 takes its step from the samples and every other index moves down by
// one. The step is at least 1, so callers can divide by it.
int ScaleStepOf(int selection, bool hasAuto, int32_t lowest, int32_t highest) {
    return std::max(1, hasAuto && selection == 0 ? AutoScaleStep(lowest, highest)
                                                 : GraphScaleStep(selection - (hasAuto ? 1 : 0)));
}

int CTraceViewModel::ChangeScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest) {
    const size_t c = static_cast<size_t>(channel);
    const int oldStep = std::max(1, scale[c]);
    const int64_t oldOffset = offset[c];
    // Whole old steps in the offset, cut toward zero; this is the first guess at the new offset.
    const int64_t oldSteps = oldOffset / oldStep;
    bool recentre = false;
    if (SourceKind(sources[c]) == 2) {
        // A digital channel's entry may be replaced, and the channel may be marked to go back to
        // the middle.
        const BitScaleChoice bit = BitChannelScaleChoice(selection, hasAuto, oldOffset);
        selection = bit.selection;
        recentre = bit.recentre;
    }
    scaleSelection[c] = selection;
    const bool automatic = hasAuto && selection == 0;
    scale[c] = ScaleStepOf(selection, hasAuto, lowest, highest);
    BringChannelToFront(channel);
    // The same step, not AUTO and no recentring: the offset and slider stay as they are, and only
    // the drawing order changes.
    if (scale[c] == oldStep && !automatic && !recentre)
        return selection;
    const int step = scale[c];
    // The slider position whose offset puts the zero on the middle line, as in ZeroToMiddle.
    const int middlePosition = offsetLimit[c] / step - MiddleDivision;
    if (recentre) {
        offset[c] = MiddleDivision * step;
        sliderPosition[c] = middlePosition;
        return selection;
    }
    // Keeping the step count keeps the middle value whenever both steps divide it. For example,
    // offset 5 at step 1 (middle value 0) becomes 50 at step 10, whose middle value 50 - 50 is
    // still 0. Offset 7 (middle value 2) would become 70 with middle value 20, so NearestStepTop
    // chooses the offset instead.
    offset[c] = ClampedInt(oldSteps * step);
    const int64_t oldMiddle = oldOffset - static_cast<int64_t>(MiddleDivision) * oldStep;
    if (offset[c] - static_cast<int64_t>(MiddleDivision) * step != oldMiddle)
        offset[c] = NearestStepTop(oldMiddle, middlePosition, step, Divisions);
    PlaceSlider(channel);
    return selection;
}

void CTraceViewModel::ReapplyScale(int channel, int selection, bool hasAuto, int32_t lowest,
                                   int32_t highest) {
    // Without zeroToMiddle, a channel whose step did not change keeps its offset.
    TakeScale(channel, selection, hasAuto, lowest, highest, false);
}

void CTraceViewModel::ResetScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest) {
    TakeScale(channel, selection, hasAuto, lowest, highest, true);
}

void CTraceViewModel::TakeScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest,
                                bool zeroToMiddle) {
    // A list with no choice leaves the channel untouched, not even brought to the front.
    if (selection < 0)
        return;
    const size_t c = static_cast<size_t>(channel);
    const int oldStep = scale[c];
    // A digital channel shows its 0 and 1 at AUTO or one unit a division, as its list allows.
    if (SourceKind(sources[c]) == 2)
        selection = hasAuto ? std::min(selection, 1) : 0;
    scaleSelection[c] = selection;
    const bool automatic = hasAuto && selection == 0;
    scale[c] = ScaleStepOf(selection, hasAuto, lowest, highest);
    BringChannelToFront(channel);
    // AUTO always goes back to the middle, even when the step came out the same.
    if (scale[c] == oldStep && !automatic && !zeroToMiddle)
        return;
    ZeroToMiddle(channel);
}

void CTraceViewModel::StepOffset(int channel, bool up) {
    const size_t c = static_cast<size_t>(channel);
    BringChannelToFront(channel);
    const int step = std::max(1, scale[c]);
    if (up) {
        const int next = sliderPosition[c] - 1;
        // Reaching position 0 takes the exact lower limit 10 x step - limit, the formula's offset
        // at position 0, rather than an offset that has drifted.
        if (next > 0) {
            offset[c] = ClampedInt(static_cast<int64_t>(offset[c]) - step);
            sliderPosition[c] = next;
        } else {
            sliderPosition[c] = 0;
            offset[c] = ClampedInt(static_cast<int64_t>(Divisions) * step - offsetLimit[c]);
        }
        return;
    }
    const int next = sliderPosition[c] + 1;
    const int last = SliderMax(channel);
    // Reaching the last position, or starting at it, sets the offset to its limit exactly.
    if (next < last) {
        offset[c] = ClampedInt(static_cast<int64_t>(offset[c]) + step);
        sliderPosition[c] = next;
    } else {
        offset[c] = offsetLimit[c];
        sliderPosition[c] = last;
    }
}

bool CTraceViewModel::ScrollChannel(int channel, int code, int position) {
    const size_t c = static_cast<size_t>(channel);
    BringChannelToFront(channel);
    const int last = SliderMax(channel);
    const int start = SliderWindowStart(channel);
    // At the end of a drag, the window is moved only when the thumb rests on a window edge and the
    // whole range goes on past that edge. The true result tells the caller the window moved.
    if (code == GraphEndTrack) {
        const int shown = sliderPosition[c] - start;
        const bool atWindowEnd = (shown <= 0 && sliderPosition[c] > 0) ||
                                 (shown >= ShownSliderMax(channel) && sliderPosition[c] < last);
        if (!atWindowEnd)
            return false;
        CentreSliderWindow(channel);
        return true;
    }
    // Codes outside GraphLineUp..GraphBottom move nothing.
    if (code < GraphLineUp || code > GraphBottom)
        return false;
    // Every code leaves the thumb where it is to go: the offset moves by the places it moved, from
    // wherever the offset stood, and only the ends of the whole range take the limits.
    const int64_t s = std::max(1, scale[c]);
    const int64_t limit = offsetLimit[c];
    // The on-screen place, kept within the window, becomes a whole-range position through the
    // window's start.
    const int at = std::clamp(start + std::clamp(position, 0, ShownSliderMax(channel)), 0, last);
    int64_t top = offset[c];
    // Landing on an end of the whole range from elsewhere takes that end's limit. Any other move
    // shifts the offset by the places moved times the step; for example, 40 to 43 at step 10 adds
    // 30.
    if (at == last && at != sliderPosition[c])
        top = limit;
    else if (at == 0 && at != sliderPosition[c])
        top = Divisions * s - limit;
    else
        top += static_cast<int64_t>(at - sliderPosition[c]) * s;
    offset[c] = ClampedInt(top);
    sliderPosition[c] = at;
    return true;
}

int CTraceViewModel::SliderWindowStart(int channel) const {
    const size_t c = static_cast<size_t>(channel);
    const int64_t step = std::max(1, scale[c]);
    // The whole-range position that puts sliderCentre on the middle line, less half the window.
    const int64_t centre = FloorDivide(sliderCentre[c] + offsetLimit[c], step) - MiddleDivision;
    // Keeps the window inside 0..SliderMax. For example, sliderCentre 0 at step 1 and limit
    // 500000000 gives centre 499999995, so the start is 499999945 and the default thumb stands at
    // 50, mid-window.
    const int64_t highest = std::max(0, SliderMax(channel) - SliderWindow);
    return static_cast<int>(std::clamp<int64_t>(centre - SliderWindow / 2, 0, highest));
}

int CTraceViewModel::ShownSliderMax(int channel) const {
    // The window size, or the whole range when that is shorter.
    return std::min(SliderWindow, SliderMax(channel));
}

int CTraceViewModel::ShownSliderPosition(int channel) const {
    // A thumb outside the window is shown at the nearer window end.
    return std::clamp(sliderPosition[static_cast<size_t>(channel)] - SliderWindowStart(channel), 0,
                      ShownSliderMax(channel));
}

void CTraceViewModel::CentreSliderWindow(int channel) {
    const size_t c = static_cast<size_t>(channel);
    // The value on the middle line becomes the window's centre, so SliderWindowStart puts the
    // present position mid-window.
    sliderCentre[c] = static_cast<int64_t>(offset[c]) - static_cast<int64_t>(MiddleDivision) * scale[c];
}

void CTraceViewModel::FrameSliders() {
    for (int ch = 0; ch < 8; ++ch) {
        const int shown = sliderPosition[static_cast<size_t>(ch)] - SliderWindowStart(ch);
        // Only windows the thumb has left are recentred; a window that still holds the thumb stays
        // where it is, so it does not jump.
        if (shown < 0 || shown > ShownSliderMax(ch))
            CentreSliderWindow(ch);
    }
}

void CTraceViewModel::ZeroToMiddle(int channel) {
    const size_t c = static_cast<size_t>(channel);
    // The top line is five steps above 0, so the zero lies on the middle line. Step 1 gives offset
    // 5 and position 499999995.
    offset[c] = MiddleDivision * scale[c];
    sliderPosition[c] = offsetLimit[c] / std::max(1, scale[c]) - MiddleDivision;
}

void CTraceViewModel::CentreData(int channel, int64_t lowest, int64_t highest) {
    const size_t c = static_cast<size_t>(channel);
    const int step = std::max(1, scale[c]);
    // The mean in steps, rounded half up when non-negative. For example, lowest 0, highest 100,
    // step 10: 5 + 0.5 is cut to 5.
    const int64_t middle = static_cast<int64_t>(static_cast<double>(lowest + highest) / 2.0 / step + 0.5);
    sliderPosition[c] = ClampedInt(offsetLimit[c] / step - MiddleDivision + middle);
    // (10 - 5 + 5) x 10 = 100 in that example: the top line is 100 and the middle line is 50.
    offset[c] = ClampedInt((Divisions - MiddleDivision + middle) * step);
}

bool CTraceViewModel::CentreShownData(int channel, const DisplayRing& samples) {
    const auto [first, end] = ShownSamples();
    // Only samples the ring holds count. When none of them is shown, the offset is left alone and
    // the call returns false.
    const int count = std::min(samples.Size(), end);
    if (count <= first)
        return false;
    int32_t lowest = 0;
    int32_t highest = 0;
    if (SourceKind(sources[static_cast<size_t>(channel)]) == 2) {
        // Drawn as 0 for a zero word and 1 for any other, whatever bits the word holds.
        bool zero = false;
        bool set = false;
        // The scan stops once both a zero word and a non-zero word have been seen.
        for (int i = first; i < count && !(zero && set); ++i)
            (samples.At(i) == 0 ? zero : set) = true;
        // All zero gives 0..0, all non-zero gives 1..1, and a mix gives 0..1.
        lowest = zero ? 0 : 1;
        highest = set ? 1 : 0;
    } else {
        samples.MinMax(first, count, lowest, highest);
    }
    CentreData(channel, lowest, highest);
    return true;
}

std::pair<int, int> CTraceViewModel::ShownSamples() const {
    // A record of `points` intervals holds points + 1 samples.
    const int recorded = std::max(points, 0) + 1;
    if (!TimeBaseUsable())
        return {0, recorded};
    const double left = static_cast<double>(leftTime) / intervalTime;
    const double right =
        (static_cast<double>(leftTime) + Divisions * static_cast<double>(timePerDivision)) / intervalTime;
    const int first = std::clamp(SaturatedInt(std::floor(left)), 0, recorded);
    // The +2 takes in the sample past the right edge, so the curve reaches the edge. For example,
    // leftTime 5, intervalTime 0.5 and 1 per division give [10, 32), cut to the record.
    return {first, std::clamp(SaturatedInt(std::floor(right)) + 2, first, recorded)};
}

// ---- Time axis ----------------------------------------------------------------------------------

void CTraceViewModel::ResetTimeAxis() {
    // For example, timeBase 100 gives 0.1 per sample, and 1000 points make a 100-long record shown
    // at 10 per division; the view returns to the record's start.
    intervalTime = timeBase / 1000.0f;
    recordTime = static_cast<float>(points) * timeBase / 1000.0f;
    timePerDivision = recordTime / 10.0f;
    leftTime = 0.0f;
    scrollPosition = 0;
    scrollLimit = 0;
}

std::vector<std::string> CTraceViewModel::TimeBaseList(int divisor) const {
    // The test uses the full-record division, not the present one.
    if (!UsableTimeBase(recordTime / 10.0f, intervalTime))
        return {};
    return TimeBaseItems(recordTime, intervalTime, divisor);
}

bool CTraceViewModel::ChangeTimeBase(int index) {
    if (index < 0 || !UsableTimeBase(recordTime / 10.0f, intervalTime))
        return false;
    timePerDivision = TimePerDivisionAt(recordTime, intervalTime, index);
    // The view keeps its relative place along the record.
    const int oldLimit = scrollLimit;
    // This is the new limit; it is worked out before UpdateScrollRange stores it, because the old
    // limit is still needed for scaling.
    const int limit = TimeScrollLimit(recordTime, timePerDivision);
    if (oldLimit > 0)
        scrollPosition = ClampedInt(static_cast<int64_t>(scrollPosition) * limit / oldLimit);
    UpdateScrollRange();
    return true;
}

void CTraceViewModel::UpdateScrollRange() {
    if (!TimeBaseUsable())
        return;
    scrollLimit = TimeScrollLimit(recordTime, timePerDivision);
    scrollPosition = std::clamp(scrollPosition, 0, scrollLimit);
    // The left edge always falls on a whole division of the present time base.
    leftTime = static_cast<float>(scrollPosition) * timePerDivision;
}

bool CTraceViewModel::ScrollTime(int code, unsigned thumb, float division) {
    const std::optional<int> position = ScrolledPosition(code, thumb, scrollPosition, scrollLimit);
    if (!position)
        return false;
    scrollPosition = *position;
    leftTime = static_cast<float>(scrollPosition) * timePerDivision;
    // A stays on its time and moves with the data; B keeps its place on the plot.
    if (cursorsShown)
        cursorX[0] =
            SaturatedInt((cursorTime[0] - static_cast<double>(leftTime)) * division / timePerDivision);
    return true;
}

int CTraceViewModel::LeftEdgeOffset(float division) const {
    if (!TimeBaseUsable())
        return 0;
    // leftTime in divisions times pixels per division; for example 30 / 10 x 50 gives 150.
    return SaturatedInt(static_cast<double>(leftTime) / timePerDivision * division);
}

// ---- Zoom ---------------------------------------------------------------------------------------

bool CTraceViewModel::CanZoomIn() const {
    return CanZoomFurther(timePerDivision, intervalTime, scale);
}

bool CTraceViewModel::ZoomIn(const ZoomBox* box, int timeSelection) {
    if (!TimeBaseUsable() || !CanZoomIn())
        return false;
    if (!zoomed) {
        // Saved only at the first zoom, so Zoom Out returns to the view before any zoom, however
        // many steps were taken.
        zoomSave = {timeSelection, timePerDivision, scale, offset, leftTime, scrollPosition};
        zoomed = true;
    }
    std::optional<float> boxedLeft;
    if (box != nullptr) {
        // The view starts at the box's left edge, a time of the old divisions; the time bar's place
        // is counted in the new ones, the nearest to it.
        boxedLeft = leftTime + static_cast<float>(box->left) * timePerDivision;
        // The box's width in old divisions becomes the ten new ones, never less than one sample
        // interval. A box 2 divisions wide at 10 per division gives 2.
        timePerDivision = std::max(intervalTime, static_cast<float>(box->width) * timePerDivision / 10.0f);
        scrollPosition = SaturatedInt(std::round(*boxedLeft / timePerDivision));
        for (size_t ch = 0; ch < 8; ++ch)
            if (scale[ch] > 1) {
                // Channels at step 1 are left alone. For example, step 100 with box top 2 and
                // height 5 lowers the offset by 200, and the step becomes 50.
                offset[ch] = ClampedInt(offset[ch] - static_cast<int64_t>(scale[ch]) * box->top);
                scale[ch] = std::max(1, ClampedInt(static_cast<int64_t>(scale[ch]) * box->height / 10));
            }
    } else {
        // The step zoom moves the view one division on and shortens each division to 0.8 of its
        // length, no shorter than one interval.
        scrollPosition += 1;
        timePerDivision = std::max(intervalTime, 0.8f * timePerDivision);
        // Each offset keeps its whole steps: the curve stays where it was against the grid.
        for (size_t ch = 0; ch < 8; ++ch)
            if (scale[ch] > 1) {
                const int steps = offset[ch] / scale[ch];
                scale[ch] = std::max(1, static_cast<int>(0.8 * scale[ch]));
                // For example, step 10 and offset 55: 5 steps, new step 8, new offset 40.
                offset[ch] = ClampedInt(static_cast<int64_t>(steps) * scale[ch]);
            }
    }
    // UpdateScrollRange snaps leftTime to a whole division. A box then puts back its exact left
    // edge.
    PlaceSliders();
    UpdateScrollRange();
    if (boxedLeft)
        leftTime = *boxedLeft;
    return true;
}

bool CTraceViewModel::ZoomOut() {
    if (!zoomed)
        return false;
    zoomed = false;
    timePerDivision = zoomSave.timePerDivision;
    scale = zoomSave.scales;
    offset = zoomSave.offsets;
    scrollPosition = zoomSave.scroll;
    // An offset beyond its slider's reach comes back to the end of the slider.
    for (int ch = 0; ch < 8; ++ch) {
        const size_t c = static_cast<size_t>(ch);
        PlaceSlider(ch);
        // The offset the placed slider stands for. It is used only when the restored offset lies
        // outside [10 x step - limit, limit].
        const int64_t placed =
            (static_cast<int64_t>(sliderPosition[c]) + Divisions) * std::max(1, scale[c]) - offsetLimit[c];
        if (offset[c] < Divisions * static_cast<int64_t>(scale[c]) - offsetLimit[c] ||
            offset[c] > offsetLimit[c])
            offset[c] = ClampedInt(placed);
    }
    UpdateScrollRange();
    return true;
}

// ---- Cursors ------------------------------------------------------------------------------------

void CTraceViewModel::ShowCursors(bool on, float division) {
    // Both pairs follow the one switch. A starts at one division and B at nine; C starts near the
    // bottom and D near the top.
    pairABOn = pairCDOn = cursorsShown = on;
    const int d = static_cast<int>(division);
    cursorX = {d, 9 * d};
    cursorY = {9 * d, d};
    if (on && unshownReadings_)
        UpdateCursorPixels(*unshownReadings_, division);
    unshownReadings_.reset();
}

void CTraceViewModel::ResizeCursors(float fromDivision, float toDivision) {
    // A zero, negative or NaN starting size fails the test, so it resets the cursors the same way
    // hidden cursors are reset.
    if (!cursorsShown || !(fromDivision > 0.0f)) {
        const int division = static_cast<int>(toDivision);
        cursorX = {division, 9 * division};
        cursorY = {9 * division, division};
        return;
    }
    // Checked before the pixels move, because HeldKey includes them. The key is taken again
    // afterwards, so held readings outlive the resize.
    const bool held = ReadingsHeld();
    const float ratio = toDivision / fromDivision;
    for (int& x : cursorX)
        x = static_cast<int>(std::lround(static_cast<float>(x) * ratio));
    for (int& y : cursorY)
        y = static_cast<int>(std::lround(static_cast<float>(y) * ratio));
    if (held)
        held_ = HeldKey();
}

bool CTraceViewModel::KeepsHeldReadings() {
    // Once the view differs, the readings are let go for good, even if the view comes back.
    if (held_ && *held_ != HeldKey())
        held_.reset();
    return held_.has_value();
}

void CTraceViewModel::UpdateCursorTime(int which, float division) {
    if (!TimeBaseUsable() || KeepsHeldReadings())
        return;
    const size_t k = static_cast<size_t>(which);
    // A cursor the time bar took off the plot keeps its time: its pixel there may be far off, held
    // within what an int holds, and no longer says where it is.
    if (cursorX[k] < 0 || cursorX[k] > static_cast<int>(10.0f * division))
        return;
    // Pixels times time per pixel, plus the left edge. For example, x 100 at division 50 and 10
    // per division, with leftTime 30, gives 50.
    cursorTime[k] = static_cast<double>(timePerDivision) / division * cursorX[k] + leftTime;
}

void CTraceViewModel::UpdateCursorValue(int which, float division, const DisplayRing& selected) {
    if (KeepsHeldReadings())
        return;
    // Clamped so that a selectedChannel out of range still indexes within the arrays.
    const size_t ch = static_cast<size_t>(std::clamp(selectedChannel, 0, 7));
    const size_t k = static_cast<size_t>(which);
    // On a curve the cursor reads the sample it stands on, not its pixel row's value.
    if (const int sample = snappedIndex[2 + k]; sample >= 0) {
        cursorValue[k] = static_cast<float>(selected.At(sample));
        return;
    }
    // The top value less the rows in divisions times the step. For example, offset 100, step 10
    // and row 250 at division 50 give 50.
    cursorValue[k] = static_cast<float>(offset[ch]) -
                     static_cast<float>(scale[ch]) / division * static_cast<float>(cursorY[k]);
}

void CTraceViewModel::DropSnap() {
    snapped = false;
    snappedIndex = {-1, -1, -1, -1};
}

void CTraceViewModel::UpdateCursorPixels(const std::array<float, 4>& readings, float division) {
    // A recording saved without cursors ever shown holds no readings (all 0). Any other reading is a
    // place, 0 among them (the record's start, a channel's zero line), and so are the plot's edges,
    // where a cursor can be dragged: a line left one division in read otherwise once the axis moved.
    const bool none = readings == std::array<float, 4>{};
    const int plotWidth = static_cast<int>(10.0f * division);
    // Half a pixel of slack lets a cursor saved on the plot's edge count as on it.
    const auto onPlot = [&](float pixel) { return !none && pixel > -0.5f && pixel < plotWidth + 0.5f; };
    if (TimeBaseUsable())
        for (size_t k = 0; k < 2; ++k) {
            const float x = (readings[k] - leftTime) / timePerDivision * division;
            if (onPlot(x))
                cursorX[k] = NearestPixel(x);
        }
    // A reading kept as a float that its line's pixel gives is that pixel's reading, worked out in
    // double as the line's own (the float's last digit off the shown hundredths).
    std::array<double, 2> times = {readings[0], readings[1]};
    if (TimeBaseUsable())
        for (size_t k = 0; k < 2; ++k) {
            const double exact = static_cast<double>(timePerDivision) / division * cursorX[k] + leftTime;
            if (static_cast<float>(exact) == readings[k])
                times[k] = exact;
        }
    const size_t ch = static_cast<size_t>(std::clamp(selectedChannel, 0, 7));
    for (size_t k = 0; k < 2; ++k) {
        // The inverse of UpdateCursorValue: rows below the top line for the value.
        const float y = (static_cast<float>(offset[ch]) - readings[2 + k]) /
                        static_cast<float>(std::max(1, scale[ch])) * division;
        if (onPlot(y))
            cursorY[k] = NearestPixel(y);
    }
    cursorTime = times;
    cursorValue = {readings[2], readings[3]};
    // The view is recorded now, so later updates keep these readings until it changes.
    held_ = HeldKey();
    // Readings are saved for ShowCursors only while the cursors are hidden and the recording has
    // readings.
    if (cursorsShown || none)
        unshownReadings_.reset();
    else
        unshownReadings_ = readings;
}

void CTraceViewModel::DropHeldReadings() {
    unshownReadings_.reset();
    if (!held_)
        return;
    held_.reset();
    // Shown cursors keep their present readings; hidden ones return to zero.
    if (!cursorsShown) {
        cursorTime = {};
        cursorValue = {};
    }
}

std::vector<double> CTraceViewModel::HeldKey() const {
    const size_t ch = static_cast<size_t>(std::clamp(selectedChannel, 0, 7));
    // Any change in the time axis, the selected channel's step or offset, or a cursor pixel
    // releases the readings.
    return {leftTime,
            timePerDivision,
            intervalTime,
            static_cast<double>(selectedChannel),
            static_cast<double>(scale[ch]),
            static_cast<double>(offset[ch]),
            static_cast<double>(cursorX[0]),
            static_cast<double>(cursorX[1]),
            static_cast<double>(cursorY[0]),
            static_cast<double>(cursorY[1])};
}

CTraceViewModel::CursorHold CTraceViewModel::CursorAt(int x, int y, int plotWidth, bool crossing) const {
    CursorHold hold;
    // Presses up to 8 pixels outside the plot, or 20 above it, still count. plotWidth also bounds
    // y.
    if (!cursorsShown || x < -8 || x > plotWidth + 8 || y < -20 || y > plotWidth + 8)
        return hold;
    if (crossing) {
        // Only the crosses are drawn: a press within one's arms holds its two lines, A's first.
        if (!pairABOn || !pairCDOn)
            return hold;
        for (int k = 0; k < 2; ++k) {
            const size_t i = static_cast<size_t>(k);
            if (std::abs(x - cursorX[i]) <= CrossingCursorArm &&
                std::abs(y - cursorY[i]) <= CrossingCursorArm) {
                hold.time = hold.value = k;
                return hold;
            }
        }
        return hold;
    }
    // A press where a time line crosses a value line takes both.
    for (int k = 0; k < 2 && hold.time < 0; ++k)
        if (pairABOn && std::abs(x - cursorX[static_cast<size_t>(k)]) <= 7)
            hold.time = k;
    for (int k = 0; k < 2 && hold.value < 0; ++k)
        if (pairCDOn && std::abs(y - cursorY[static_cast<size_t>(k)]) <= 7)
            hold.value = k;
    return hold;
}

bool CTraceViewModel::DragCursor(int which, int delta, int plotWidth) {
    // Indices 0 and 1 are the time cursors; 2 and 3 are the value cursors.
    int& at = which < 2 ? cursorX[static_cast<size_t>(which)] : cursorY[static_cast<size_t>(which - 2)];
    // A cursor stops at the last place inside the plot.
    if (at + delta < 0 || at + delta > plotWidth)
        return false;
    at += delta;
    return true;
}

bool CTraceViewModel::SnapCursors(int x, int y, float division) {
    const int plotWidth = static_cast<int>(10.0f * division);
    // Only a press strictly inside the plot, with both pairs shown, can snap.
    if (!(x > 0 && x < plotWidth && y > 0 && y < plotWidth) || !cursorsShown || !pairABOn || !pairCDOn ||
        !TimeBaseUsable())
        return false;
    // Plot pixels become record pixels for FindMarkFrom.
    const int start = LeftEdgeOffset(division);
    std::vector<std::pair<int, int>> candidates;
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const auto mark = FindMarkFrom(curvePoints[static_cast<size_t>(ch)], x + start, start, plotWidth);
        // A channel with no mark under x offers y 0.
        candidates.emplace_back(mark ? mark->y : 0, ch);
    }
    const auto chosen = ChooseSnapChannel(candidates, y);
    if (!chosen)
        return false;
    const std::vector<CurvePoint>& marks = curvePoints[static_cast<size_t>(*chosen)];
    // A band whose channel has drawn nothing there carries no channel: nothing to snap to.
    if (!FindMarkFrom(marks, x + start, start, plotWidth))
        return false;
    // A hidden channel can be taken only if it is already the selected one.
    if (*chosen != selectedChannel && !shown[static_cast<size_t>(*chosen)])
        return false;
    snapped = true;
    // Each cursor that finds no mark keeps -1.
    snappedIndex = {-1, -1, -1, -1};
    for (size_t k = 0; k < 2; ++k) {
        const auto hit = FindMarkFrom(marks, cursorX[k] + start, start, plotWidth);
        if (!hit)
            continue;
        // The lowest line a value cursor may stand on, clear of the channel's label row: 5 for
        // channels 1 to 4, one more for each of channels 5 to 7; on channel 8, 9 for C when A already
        // stood on a point and for D when B moved on to a later one, else 8.
        int lowestY = *chosen < 4 ? 5 : *chosen + 2;
        if (*chosen == 7)
            lowestY = (k == 0 ? hit->x == cursorX[k] : hit->x > cursorX[k]) ? 9 : 8;
        cursorX[k] = hit->x;
        // A mark below the plot is drawn 5 pixels above its bottom. On channel 6, lowestY is 7.
        cursorY[k] = hit->y > plotWidth ? plotWidth - 5 : std::max(hit->y, lowestY);
        // The time cursor and its value cursor share the sample.
        snappedIndex[k] = snappedIndex[2 + k] = hit->index;
    }
    selectedChannel = *chosen;
    BringChannelToFront(*chosen);
    return true;
}

bool CTraceViewModel::StepCursor(int which, bool right, float division) {
    if (!TimeBaseUsable())
        return false;
    const int plotWidth = static_cast<int>(10.0f * division);
    // Pixels per sample: division 50 with 10 samples a division gives 5. With 100 samples a
    // division it gives 0.5, so the step is 1.
    const double samplePixels = division / (static_cast<double>(timePerDivision) / intervalTime);
    const int step = samplePixels > 1.0 ? SaturatedInt(samplePixels) : 1;
    int& x = cursorX[static_cast<size_t>(which)];
    x = std::clamp(x + (right ? step : -step), 0, plotWidth);
    if (snapped) {
        const int start = LeftEdgeOffset(division);
        const size_t ch = static_cast<size_t>(std::clamp(selectedChannel, 0, 7));
        if (const auto hit = FindMarkFrom(curvePoints[ch], x + start, start, plotWidth)) {
            // Snapped, the cursor moves to the curve's mark but stays at least one pixel inside
            // each side of the plot.
            x = std::clamp(hit->x, 1, std::max(1, plotWidth - 1));
            // The pair's value cursor reads the sample the time cursor now stands on.
            const size_t k = static_cast<size_t>(which);
            snappedIndex[k] = snappedIndex[2 + k] = hit->index;
        }
    }
    return true;
}
