/*
 * Holds the box viewer's display state and works out how it changes: the time axis (span, time per
 * division, scroll bar), each channel's scale, top and slider offset, the zoom with its saved
 * pre-zoom values, the two cursor pairs and their readings, and the move of a queued record from
 * the channel deques into the sample vectors. Pixel positions follow from TimeOrigin,
 * TimePerDivision and DivisionPx, and value positions follow from ChannelTop and ChannelScale, so
 * a method that changes one of these keeps the matching scroll position or slider offset in step.
 * The first ZoomIn saves the scales, tops and time state, and ZoomOut restores them.
 * UpdateCursorPixels records where each cursor was placed from, so the reading methods return the
 * stored reading only while that placement holds.
 */
#include "box/BoxViewModel.h"

#include "trace/AcquisitionStore.h"
#include "trace/CurveMarks.h"
#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Record length in samples. The constructor and TakeQueuedRecord size their vectors from it.
int RecordPointCount = 5120;

namespace {

// "AUTO" (100 until it is computed) before the fixed steps both graph windows list.
constexpr int AutoItemStep = 100;

// Truncated as the plot truncates, and held where ints can add it (a far cursor reading, a time
// base of almost nothing).
int Trunc(double value) {
    // SaturatedInt gives the truncated value while keeping it within int.
    return SaturatedInt(value);
}

} // namespace

// Item 0 is "AUTO" and item i + 1 is the text of graph scale step i. The array is built once, on
// the first call.
const std::array<const char*, BoxScaleItemCount>& BoxScaleItems() {
    static const std::array<const char*, BoxScaleItemCount> items = [] {
        std::array<const char*, BoxScaleItemCount> list{"AUTO"};
        for (int i = 0; i < GraphScaleStepCount; ++i)
            list[static_cast<size_t>(i + 1)] = GraphScaleText(i);
        return list;
    }();
    return items;
}

// Index 0 (AUTO) and any index out of range give 100; index i gives GraphScaleStep(i - 1), which
// matches the item positions of BoxScaleItems.
int ScaleStepTable(int index) {
    if (index <= 0 || index >= BoxScaleItemCount)
        return AutoItemStep;
    return GraphScaleStep(index - 1);
}

// 0 for no signal, 2 for codes 1..20 (the DI and DO items of the data-type list), and 1 for every
// other code, negative ones included.
int ChannelSignalKind(int code) {
    if (code == 0)
        return 0;
    return code >= 1 && code <= 20 ? 2 : 1;
}

void SortPairsByKey(std::array<std::pair<int, int>, 4>& pairs) {
    // stable_sort keeps pairs with equal keys in their current order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Points are in plot coordinates, scroll included, and px is returned in grid coordinates. When
// the first point at or past x lies beyond the grid, the previous point is used instead; if there
// is none, px is pinned to the grid edge. For example, with gridSize 500 and scroll 100, a point
// at 620 gives px 520, so its predecessor is taken. The result is false for an empty list or when
// every point lies left of x.
bool FindPlottedPoint(const std::vector<PlottedPoint>& points, int x, int scrollPixels, float gridSize,
                      int& y, int& index, int& px) {
    if (points.empty())
        return false;
    const auto found =
        std::find_if(points.begin(), points.end(), [x](const PlottedPoint& p) { return p.x >= x; });
    if (found == points.end())
        return false;
    const size_t i = static_cast<size_t>(found - points.begin());
    px = points[i].x - scrollPixels;
    y = points[i].y;
    if (static_cast<float>(px) > gridSize) {
        if (i == 0) {
            px = Trunc(gridSize);
        } else {
            px = points[i - 1].x - scrollPixels;
            y = points[i - 1].y;
        }
    }
    index = static_cast<int>(i);
    return true;
}

// Units for the cursor readout by signal code; any code not listed gives "[ ]". These texts are
// separate from the trigger-level units, so 27 reads "[deg]" here.
std::string CursorUnitText(int code) {
    switch (code) {
    case 21:
    case 22:
    case 28:
    case 30:
    case 31:
        return "[rpm]";
    case 23:
    case 24:
    case 29:
    case 36:
    case 37:
    case 38:
    case 39:
        return "[%]";
    case 25:
        return "[pulse]";
    case 27:
        return "[deg]";
    case 32:
        return "[V]";
    case 33:
        return "[degree]";
    default:
        return "[ ]";
    }
}

CBoxViewModel::CBoxViewModel() {
    PointCount = RecordPointCount;
    // With 5120 points and a period of 100 the span is 512 and each of the 10 divisions is 51.2.
    RecordSpan = static_cast<float>(RecordPointCount) * 100.0f / 1000.0f;
    TimePerDivision = RecordSpan / 10.0f;
    // Fills vectors 0..4 with zeros; the others keep their default contents until a record is
    // taken.
    for (int i = 0; i <= 4; ++i)
        SampleVectors[static_cast<size_t>(i)].assign(static_cast<size_t>(RecordPointCount), 0);
}

int CBoxViewModel::ScrollPixels() const {
    // Guards the division below; with a non-positive time per division there is no scroll in
    // pixels.
    if (TimePerDivision <= 0.0f)
        return 0;
    // Origin in divisions times pixels per division: origin 102.4 at 51.2 per division and 50 px
    // gives 100.
    return Trunc(static_cast<double>(TimeOrigin) / TimePerDivision * DivisionPx());
}

float CBoxViewModel::TimeAt(int x) const {
    // XOfTime is the inverse of this mapping, rounded to the nearest pixel rather than truncated.
    return TimeOrigin + static_cast<float>(x) * TimePerDivision / DivisionPx();
}

int CBoxViewModel::XOfTime(float time) const {
    if (TimePerDivision <= 0.0f)
        return 0;
    return NearestPixel((time - TimeOrigin) * DivisionPx() / TimePerDivision);
}

// ---- Time axis ----------------------------------------------------------------------------------

void CBoxViewModel::SetRecordTiming(float samplePeriodRaw, int pointCount) {
    // Resets to time base 0, which is the whole record across 10 divisions, with the scroll and
    // origin at the start. A raw period of 200 with 5120 points gives TimeStep 0.2, span 1024 and
    // 102.4 per division.
    SamplePeriodRaw = samplePeriodRaw;
    PointCount = pointCount;
    TimeStep = samplePeriodRaw / 1000.0f;
    RecordSpan = static_cast<float>(pointCount) * samplePeriodRaw / 1000.0f;
    TimePerDivision = RecordSpan / 10.0f;
    TimeBaseIndex = 0;
    TimeScrollMax = 0;
    TimeScrollPos = 0;
    TimeOrigin = 0.0f;
}

std::vector<std::string> CBoxViewModel::TimeBaseItems() const {
    return ::TimeBaseItems(RecordSpan, TimeStep, BoxTimeDivisor);
}

void CBoxViewModel::ApplyScrollExtent(float t) {
    TimeScrollMax = TimeScrollLimit(RecordSpan, t);
    // The position is only clamped down to the new maximum, never rescaled.
    TimeScrollPos = std::min(TimeScrollPos, TimeScrollMax);
}

void CBoxViewModel::ChangeTimeBase(int index) {
    TimeBaseIndex = index;
    TimePerDivision = TimePerDivisionAt(RecordSpan, TimeStep, index);
    const int oldMax = TimeScrollMax;
    TimeScrollMax = TimeScrollLimit(RecordSpan, TimePerDivision);
    // Scales the position to the new maximum, for example 3 of 6 becomes 7 of 14. With no previous
    // maximum it is only clamped.
    if (oldMax > 0)
        TimeScrollPos = Trunc(static_cast<double>(TimeScrollPos) * TimeScrollMax / oldMax);
    TimeScrollPos = std::min(TimeScrollPos, TimeScrollMax);
    // The origin is rebuilt from the whole position, so any part division is dropped.
    TimeOrigin = static_cast<float>(TimeScrollPos) * TimePerDivision;
}

bool CBoxViewModel::CanZoomIn() const {
    return CanZoomFurther(TimePerDivision, TimeStep, ChannelScale);
}

bool CBoxViewModel::ZoomIn(bool rectangle, int timeBaseSelection) {
    if (!CanZoomIn())
        return false;
    // Only the first zoom from the unzoomed view switches to the chosen time base and saves the
    // state that ZoomOut restores.
    if (!Zoomed) {
        TimeBaseIndex = timeBaseSelection;
        TimePerDivision = TimePerDivisionAt(RecordSpan, TimeStep, TimeBaseIndex);
        ApplyScrollExtent(TimePerDivision);
        SavedChannelScale = ChannelScale;
        SavedChannelTop = ChannelTop;
        TimeOrigin = static_cast<float>(TimeScrollPos) * TimePerDivision;
        SavedTimePerDivision = TimePerDivision;
        SavedTimeOrigin = TimeOrigin;
        SavedTimeScrollPos = TimeScrollPos;
        Zoomed = true;
    }
    // At one time step per division the time axis stops zooming, but the channels below still
    // zoom.
    if (TimePerDivision > TimeStep) {
        // The window moves right by ZoomLeft divisions for a rectangle, or by 1 otherwise. Time
        // per division becomes ZoomWidth / 10 of itself or 0.8 of itself, so 10 becomes 8, and
        // never goes below TimeStep.
        TimeScrollPos = ClampedInt(static_cast<int64_t>(TimeScrollPos) + (rectangle ? ZoomLeft : 1));
        TimeOrigin = static_cast<float>(TimeScrollPos) * TimePerDivision;
        TimePerDivision = rectangle ? static_cast<float>(ZoomWidth) * TimePerDivision / 10.0f
                                    : static_cast<float>(static_cast<double>(TimePerDivision) * 0.8);
        TimePerDivision = std::max(TimePerDivision, TimeStep);
        ApplyScrollExtent(TimePerDivision);
        // The position is taken again from the kept origin under the new time per division.
        TimeScrollPos = std::min(Trunc(TimeOrigin / TimePerDivision), TimeScrollMax);
    }
    for (size_t k = 0; k < 4; ++k) {
        // Channels at scale 1 or less keep their top and scale.
        if (ChannelScale[k] <= 1)
            continue;
        const int64_t scale = ChannelScale[k];
        if (rectangle) {
            // The top drops by ZoomTop divisions (rectangle) or by one division, and the scale
            // shrinks to ZoomHeight / 10 or 0.8 of itself, never below 1.
            ChannelTop[k] = ClampedInt(ChannelTop[k] - ZoomTop * scale);
            ChannelScale[k] = std::max(1, ClampedInt(ZoomHeight * scale / 10));
        } else {
            ChannelTop[k] = ClampedInt(ChannelTop[k] - scale);
            ChannelScale[k] = std::max(1, Trunc(ChannelScale[k] * 0.8));
        }
    }
    // The offsets follow the tops and scales just changed.
    for (size_t k = 0; k < 4; ++k)
        ChannelOffset[k] = SliderOfTop(static_cast<int>(k));
    // An origin beyond 10,000,000 sends the view back to the start at one time step per division.
    if (TimeOrigin > 10000000.0f) {
        TimeOrigin = 0.0f;
        TimeScrollPos = 0;
        TimePerDivision = TimeStep;
    }
    return true;
}

bool CBoxViewModel::ZoomOut() {
    if (!Zoomed)
        return false;
    ChannelScale = SavedChannelScale;
    ChannelTop = SavedChannelTop;
    TimeOrigin = SavedTimeOrigin;
    TimeScrollPos = SavedTimeScrollPos;
    Zoomed = false;
    // Time per division comes from the time-base index and not from SavedTimePerDivision; the
    // origin is then snapped to a whole scroll position.
    TimePerDivision = TimePerDivisionAt(RecordSpan, TimeStep, TimeBaseIndex);
    TimeScrollPos = Trunc(TimeOrigin / TimePerDivision);
    ApplyScrollExtent(TimePerDivision);
    TimeOrigin = static_cast<float>(TimeScrollPos) * TimePerDivision;
    for (size_t k = 0; k < 4; ++k) {
        const int r = SliderMax(static_cast<int>(k));
        const int p = std::clamp(SliderOfTop(static_cast<int>(k)), 0, std::max(r, 0));
        // Each slider is clamped into 0..SliderMax and the top is set from it: p 3, scale 100 and
        // range 1000 give top 300.
        ChannelTop[k] = ClampedInt((p + int64_t{10}) * ChannelScale[k] - ChannelRange[k]);
        ChannelOffset[k] = p;
    }
    return true;
}

bool CBoxViewModel::ScrollTime(int code, unsigned position) {
    const std::optional<int> moved = ScrolledPosition(code, position, TimeScrollPos, TimeScrollMax);
    if (!moved)
        return false;
    // The origin moves by the divisions scrolled (a zoomed origin keeps its part division); a step
    // against either end of the bar, or the thumb moved onto it, puts it exactly there.
    const int q = *moved;
    const bool back = code == GraphLineUp || code == GraphPageUp;
    const bool forward = code == GraphLineDown || code == GraphPageDown;
    if (q == 0 && (back || q != TimeScrollPos))
        TimeOrigin = 0.0f;
    else if (q == TimeScrollMax && (forward || q != TimeScrollPos))
        TimeOrigin = static_cast<float>(q) * TimePerDivision;
    else
        TimeOrigin += static_cast<float>(q - TimeScrollPos) * TimePerDivision;
    // Updated after the origin, because the branch above uses the old position for the step size.
    TimeScrollPos = q;
    return true;
}

bool CBoxViewModel::ScrollChannel(int channel, int code, int c) {
    const size_t k = static_cast<size_t>(channel);
    // The channel comes to the front even when the code is unknown and false is returned.
    MoveChannelToFront(channel);
    const int64_t s = ChannelScale[k];
    const int64_t R = ChannelRange[k];
    // Worked out wide: a top value or slider position from a file may lie anywhere in the int range.
    int64_t top = ChannelTop[k];
    const int r = SliderMax(channel);
    // The top when the slider is at 0. Line steps move by one scale and page steps by ten, and
    // reaching either end jumps to that end's exact top.
    const int64_t bottomTop = 10 * s - R;
    switch (code) {
    case BoxLineUp:
    case BoxPageUp:
        if (c <= 0) {
            c = 0;
            top = bottomTop;
        } else {
            top -= code == BoxLineUp ? s : 10 * s;
        }
        break;
    case BoxLineDown:
    case BoxPageDown:
        if (c < r) {
            top += code == BoxLineDown ? s : 10 * s;
        } else {
            c = r;
            top = R;
        }
        break;
    case BoxTop:
        top = bottomTop;
        break;
    case BoxBottom:
        top = R;
        c = r;
        break;
    case BoxThumbPosition:
    case BoxThumbTrack: {
        const int64_t o = ChannelOffset[k];
        // A thumb drag moves the top by the slider difference times the scale: offset 4 to 6 at
        // scale 100 adds 200, unless 6 is the end r.
        if (o < c)
            top = c == r ? R : top + (c - o) * s;
        else if (c < o)
            top = c == 0 ? bottomTop : top - (o - c) * s;
        break;
    }
    default:
        return false;
    }
    ChannelTop[k] = ClampedInt(top);
    ChannelOffset[k] = c;
    return true;
}

// ---- Channel placement --------------------------------------------------------------------------

void CBoxViewModel::MoveChannelToFront(int channel) {
    ::MoveChannelToFront(ChannelDrawOrder, channel);
}

// p is the caller's slider position, not ChannelOffset. Stepping up at p 1 or less, or down at
// last - 1 or beyond, jumps to that end's exact top and offset instead of stepping.
void CBoxViewModel::StepChannelOffset(int channel, bool up, int p) {
    const size_t k = static_cast<size_t>(channel);
    const int n = DivisionCount;
    if (up) {
        if (p > 1) {
            ChannelTop[k] = ClampedInt(static_cast<int64_t>(ChannelTop[k]) - ChannelScale[k]);
            ChannelOffset[k] = p - 1;
        } else {
            ChannelOffset[k] = 0;
            ChannelTop[k] = n * ChannelScale[k] - ChannelRange[k];
        }
    } else {
        const int last = SliderMax(channel);
        if (p < last - 1) {
            ChannelTop[k] = ClampedInt(static_cast<int64_t>(ChannelTop[k]) + ChannelScale[k]);
            ChannelOffset[k] = p + 1;
        } else {
            ChannelOffset[k] = last;
            ChannelTop[k] = ChannelRange[k];
        }
    }
    MoveChannelToFront(channel);
}

void CBoxViewModel::CentreChannelZero(int channel) {
    const size_t k = static_cast<size_t>(channel);
    const int n = DivisionCount;
    // Puts n - n/2 divisions above zero: n 10, scale 100 and range 1000 give top 500 and offset 5.
    ChannelTop[k] = (n - n / 2) * ChannelScale[k];
    ChannelOffset[k] = ChannelRange[k] / ChannelScale[k] - n / 2;
}

int CBoxViewModel::AutoScale(const std::vector<int32_t>& samples) const {
    // Looks at no more than PointCount + 1 samples; an empty vector scales from 0..0.
    const size_t count = std::min(samples.size(), static_cast<size_t>(std::max(PointCount, 0)) + 1);
    if (count == 0)
        return AutoScaleStep(0, 0);
    const auto [lowest, highest] =
        std::minmax_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
    return AutoScaleStep(*lowest, *highest);
}

// With hasAuto, selection 0 is AUTO. Without it, -1 is automatic and the table column is selection
// + 1. Pin channels first let BitChannelScaleChoice adjust the selection and ask for a recentre.
int CBoxViewModel::ChangeChannelScale(int channel, int selection, bool hasAuto,
                                      const std::vector<int32_t>& samples, bool& changed) {
    const size_t k = static_cast<size_t>(channel);
    const int n = DivisionCount;
    const int oldScale = ChannelScale[k];
    const int64_t topDivs = ChannelTop[k] / oldScale;
    const int oldCentre = ClampedInt(ChannelTop[k] - static_cast<int64_t>(n - n / 2) * oldScale);
    bool recentre = false;
    if (ChannelSignalKind(ChannelSignal[k]) == 2) {
        const BitScaleChoice bit = BitChannelScaleChoice(selection, hasAuto, ChannelTop[k]);
        selection = bit.selection;
        recentre = bit.recentre;
    }
    ChannelScaleIndex[k] = ChannelScaleSelection[k] = selection;
    const bool automatic = hasAuto ? selection == 0 : selection < 0;
    const int column = hasAuto ? selection : selection + 1;
    // A negative selection gives 100 until AutoScale replaces it.
    ChannelScale[k] = selection < 0 ? 100 : ScaleStepTable(column);
    MoveChannelToFront(channel);
    changed = true;
    // The same scale, not automatic and no recentre leaves top and offset as they were, with
    // changed false.
    if (ChannelScale[k] == oldScale && !automatic && !recentre) {
        changed = false;
        return selection;
    }
    if (automatic)
        ChannelScale[k] = AutoScale(samples);
    ChannelOffset[k] = ChannelRange[k] / ChannelScale[k];
    // Keeps the top's whole divisions at the new scale. If the centre value then moves,
    // NearestStepTop brings the top back near the old centre. From scale 100 and top 500, scale
    // 200 gives top 1000 with the centre still at 0, so it is kept.
    ChannelTop[k] = ClampedInt((recentre ? n - n / 2 : topDivs) * ChannelScale[k]);
    ChannelOffset[k] -= n / 2;
    if (!recentre && ChannelTop[k] - static_cast<int64_t>(n - n / 2) * ChannelScale[k] != oldCentre) {
        ChannelTop[k] = NearestStepTop(oldCentre, ChannelOffset[k], ChannelScale[k], n);
        ChannelOffset[k] =
            ClampedInt(ChannelOffset[k] + static_cast<int64_t>(ChannelTop[k] / ChannelScale[k]) - n / 2);
    }
    return selection;
}

// selection uses the item numbering of BoxScaleItems, where 0 is AUTO; a selection out of range
// keeps the scale. Zero is then recentred as CentreChannelZero does.
void CBoxViewModel::ReapplyChannelScale(int channel, int selection, const std::vector<int32_t>& samples) {
    const size_t k = static_cast<size_t>(channel);
    const int n = DivisionCount;
    const int old = ChannelScale[k];
    ChannelScaleSelection[k] = ChannelScaleIndex[k] = selection;
    if (selection >= 0 && selection < BoxScaleItemCount)
        ChannelScale[k] = ScaleStepTable(selection);
    MoveChannelToFront(channel);
    if (ChannelScale[k] == old && selection != 0)
        return;
    if (selection == 0)
        ChannelScale[k] = AutoScale(samples);
    ChannelOffset[k] = ChannelRange[k] / ChannelScale[k] - n / 2;
    ChannelTop[k] = (n - n / 2) * ChannelScale[k];
}

// ---- Cursors ------------------------------------------------------------------------------------

bool CBoxViewModel::StepTimeCursor(bool cursorB, bool right) {
    if (!(TimeStep > 0.0f))
        return false;
    const float samplesPerDivision = TimePerDivision / TimeStep;
    // Below one time step per division there is no sample width to step by.
    if (!(samplesPerDivision > 0.0f))
        return false;
    const float p = DivisionPx();
    // One sample's width in pixels when samples are wider than a pixel, otherwise 1: 50 px over 25
    // samples gives a step of 2. x stays within 0..10 divisions.
    const float step = p > samplesPerDivision ? p / samplesPerDivision : 1.0f;
    int& x = cursorB ? CursorBX : CursorAX;
    if (right)
        x = std::min(Trunc(static_cast<float>(x) + step), Trunc(10.0f * PixelsPerDivision * PlotScale));
    else
        x = std::max(Trunc(static_cast<float>(x) - step), 0);
    return true;
}

// Moves A right by one sample's pixel width, reads the time there and rounds it down to a multiple
// of 10 × SampleInterval (interval 5: 137 becomes 130). movedBy may be 0 or negative.
bool CBoxViewModel::KeyStepCursorA(int& movedBy) {
    movedBy = 0;
    if (!(TimeStep > 0.0f) || SampleInterval == 0)
        return false;
    const int q = Trunc(TimePerDivision / TimeStep);
    if (q <= 0)
        return false;
    const int d = Trunc(DivisionPx() / static_cast<float>(q));
    int64_t t = Trunc(TimeAt(CursorAX + d));
    const int64_t whole = 10 * static_cast<int64_t>(SampleInterval);
    t = t / whole * whole;
    CursorATime = static_cast<float>(t);
    const int x = XOfTime(CursorATime);
    movedBy = x - CursorAX;
    CursorAX = x;
    return true;
}

void CBoxViewModel::UpdateCursorPixels() {
    const float p = DivisionPx();
    // Time placements are recorded only when the time-to-pixel mapping exists.
    if (TimePerDivision > 0.0f) {
        CursorAX = XOfTime(CursorATime);
        CursorBX = XOfTime(CursorBTime);
        placedFrom_[0] = TimePlace(false);
        placedFrom_[1] = TimePlace(true);
    }
    const size_t c = static_cast<size_t>(ReadingChannel());
    // Value per pixel; a y is the distance below the top divided by this.
    const float valuePixel = static_cast<float>(ChannelScale[c]) / p;
    CursorAY = NearestPixel((static_cast<float>(ChannelTop[c]) - CursorAValue) / valuePixel);
    CursorBY = NearestPixel((static_cast<float>(ChannelTop[c]) - CursorBValue) / valuePixel);
    const float limit = 10.0f * PixelsPerDivision * PlotScale;
    for (int cursor = 0; cursor < 2; ++cursor) {
        int& y = cursor == 0 ? CursorAY : CursorBY;
        // A line kept inside the plot stands elsewhere than its reading: it reads where it stands.
        const bool inside = y > 4 && static_cast<float>(y) <= limit;
        if (y <= 4)
            y = 5;
        else if (static_cast<float>(y) > limit)
            y = Trunc(limit - 5.0f);
        placedFrom_[static_cast<size_t>(2 + cursor)] =
            inside ? std::optional<ReadingPlace>(ValuePlace(cursor == 1)) : std::nullopt;
    }
}

CBoxViewModel::ReadingPlace CBoxViewModel::TimePlace(bool cursorB) const {
    return {.pixel = cursorB ? CursorBX : CursorAX,
            .origin = TimeOrigin,
            .perDivision = TimePerDivision,
            .plotScale = PlotScale};
}

CBoxViewModel::ReadingPlace CBoxViewModel::ValuePlace(bool cursorB) const {
    const size_t c = static_cast<size_t>(ReadingChannel());
    return {.pixel = cursorB ? CursorBY : CursorAY,
            .channel = static_cast<int>(c),
            .top = ChannelTop[c],
            .scale = ChannelScale[c],
            .plotScale = PlotScale};
}

float CBoxViewModel::CursorTimeReading(bool cursorB) const {
    // The stored time stands while the cursor's pixel, origin, time per division and plot scale
    // are unchanged; otherwise the time is read from the pixel.
    if (placedFrom_[cursorB ? 1 : 0] == TimePlace(cursorB))
        return cursorB ? CursorBTime : CursorATime;
    return TimeAt(cursorB ? CursorBX : CursorAX);
}

float CBoxViewModel::CursorValueReading(bool cursorB, const std::vector<int32_t>& samples) const {
    const int index = cursorB ? CursorBIndex : CursorAIndex;
    // A snapped cursor (index 0 or more) always reads its sample.
    if (index < 0 && placedFrom_[cursorB ? 3 : 2] == ValuePlace(cursorB))
        return cursorB ? CursorBValue : CursorAValue;
    return ValueReading(cursorB ? CursorBY : CursorAY, index, samples);
}

float CBoxViewModel::ValueReading(int y, int index, const std::vector<int32_t>& samples) const {
    if (index >= 0 && static_cast<size_t>(index) < samples.size())
        return static_cast<float>(samples[static_cast<size_t>(index)]);
    const size_t c = static_cast<size_t>(ReadingChannel());
    // Value from the pixel: top 500, scale 100, 50 px and y 125 give 250.
    return static_cast<float>(ChannelTop[c]) -
           static_cast<float>(y) * (static_cast<float>(ChannelScale[c]) / DivisionPx());
}

std::array<bool, 4> CBoxViewModel::PickCursors(int gx, int gy) const {
    std::array<bool, 4> picked{}; // time A, time B, value A, value B
    const float S = GridSize();
    const auto inGrid = [&](int x, int y) {
        return x >= 0 && static_cast<float>(x) <= S && y >= 0 && static_cast<float>(y) <= S;
    };
    // The cross shape picks only when both cursor kinds are on, using a 20 px box around each
    // crossing; A is tested first and wins.
    if (CursorShape == 0) {
        if (!TimeCursorsOn || !ValueCursorsOn)
            return picked;
        const auto near = [&](int cx, int cy) {
            return gx >= cx - 10 && gx <= cx + 9 && gy >= cy - 10 && gy <= cy + 9;
        };
        if (inGrid(gx, gy) && near(CursorAX, CursorAY))
            picked[0] = picked[2] = true;
        else if (inGrid(gx, gy) && static_cast<float>(gx) < S && near(CursorBX, CursorBY))
            picked[1] = picked[3] = true;
        return picked;
    }
    const int s = Trunc(S);
    // Line shape: each band runs from 12 px before the line to 3 px after it, with A tested before
    // B.
    if (ValueCursorsOn && gx >= 0 && gx <= s) {
        if (gy >= CursorAY - 12 && gy <= CursorAY + 3)
            picked[2] = true;
        else if (gy >= CursorBY - 12 && gy <= CursorBY + 3)
            picked[3] = true;
    }
    if (TimeCursorsOn && gy >= 0 && gy <= s) {
        if (gx >= CursorAX - 12 && gx <= CursorAX + 3)
            picked[0] = true;
        else if (gx >= CursorBX - 12 && gx <= CursorBX + 3)
            picked[1] = true;
    }
    return picked;
}

bool CBoxViewModel::SnapCursors(int gx, int gy) {
    const float S = GridSize();
    // Needs a click strictly inside the grid and cross cursors with all kinds on.
    if (!(gx > 0 && static_cast<float>(gx) < S && gy > 0 && static_cast<float>(gy) < S) || !CursorsOn ||
        CursorShape != 0 || !TimeCursorsOn || !ValueCursorsOn)
        return false;
    const int scroll = ScrollPixels();
    // Only channels with a point at or past the click take part (one without would select no
    // channel at all).
    std::vector<std::pair<int, int>> candidates; // (y, channel 1..4)
    for (int k = 0; k < 4; ++k) {
        const auto& points = PlotPoints[static_cast<size_t>(k)];
        const auto at = std::find_if(points.begin(), points.end(),
                                     [&](const PlottedPoint& p) { return p.x >= gx + scroll; });
        if (at != points.end())
            candidates.emplace_back(at->y, k + 1);
    }
    const std::optional<int> chosen = ChooseSnapChannel(candidates, gy);
    if (!chosen)
        return false;
    CursorSnapChannel = *chosen;
    CursorsSnapped = true;
    CursorAIndex = CursorBIndex = -1;
    const auto& points = PlotPoints[static_cast<size_t>(CursorSnapChannel - 1)];
    const auto snap = [&](int& cx, int& cy, int& index) {
        const int target = cx + scroll;
        // An exact x keeps cx. Otherwise the cursor moves to the next point, or to the one before
        // it when that next point lies beyond the grid. With no point at or past target, cx, cy
        // and index stay (index -1).
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].x == target) {
                cy = points[i].y;
                index = static_cast<int>(i);
                break;
            }
            if (points[i].x > target) {
                cx = points[i].x - scroll;
                cy = points[i].y;
                if (static_cast<float>(cx) > S) {
                    if (i > 0) {
                        cx = points[i - 1].x - scroll;
                        cy = points[i - 1].y;
                    } else {
                        cx = Trunc(S);
                    }
                }
                index = static_cast<int>(i);
                break;
            }
        }
        if (cy < 5)
            cy = 5;
        else if (static_cast<float>(cy) > S)
            cy = Trunc(S - 5.0f);
    };
    snap(CursorAX, CursorAY, CursorAIndex);
    snap(CursorBX, CursorBY, CursorBIndex);
    SelectedChannel = CursorSnapChannel - 1;
    MoveChannelToFront(SelectedChannel);
    return true;
}

std::optional<CRect> SmallScreenWindowRect(const CRect& screen) {
    constexpr int width = 910, height = 609;
    if (screen.Height() >= 800)
        return std::nullopt;
    // A 910 × 609 window centred on screens shorter than 800: 1024 × 768 at 0,0 gives left 57 and
    // top 79.
    const int left = screen.left + (screen.Width() - width) / 2;
    const int top = screen.top + (screen.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

void CBoxViewModel::FollowSnappedCurve(bool cursorB) {
    if (!CursorsSnapped || CursorSnapChannel < 1 || CursorSnapChannel > 4)
        return;
    int y = 0, index = 0, px = 0;
    const int x = (cursorB ? CursorBX : CursorAX) + ScrollPixels();
    // When no point is found, y keeps its old value but is still clamped into the plot.
    if (FindPlottedPoint(PlotPoints[static_cast<size_t>(CursorSnapChannel - 1)], x, ScrollPixels(),
                         GridSize(), y, index, px)) {
        (cursorB ? CursorBY : CursorAY) = y;
        (cursorB ? CursorBIndex : CursorAIndex) = index;
    }
    int& cy = cursorB ? CursorBY : CursorAY;
    cy = std::clamp(cy, 1, static_cast<int>(10 * PixelsPerDivision * PlotScale - 1));
}

bool CBoxViewModel::TakeQueuedRecord() {
    // Deques 1, 2, 5 and 6 feed channels 1..4, held in SampleVectors 1..4.
    const std::array<int, 4> channelSlots = {1, 2, 5, 6};
    const size_t length = static_cast<size_t>(std::max(RecordPointCount, 0));
    // Read before the loop below clears deque 6, so the later words are limited by deque 6's
    // length before the clear.
    const size_t count6 = ChannelDeques[6].size();
    size_t rows = 0;
    for (int slot : channelSlots)
        rows = std::max(rows, ChannelDeques[static_cast<size_t>(slot)].size());
    // With nothing queued, false is returned and the view is left as it was.
    if (rows == 0)
        return false;
    // Sample n stands at entry n, at its own time from the record's start.
    for (size_t k = 0; k < 4; ++k) {
        auto& slot = ChannelDeques[static_cast<size_t>(channelSlots[k])];
        auto& vector = SampleVectors[k + 1];
        vector.assign(length, 0);
        if (!slot.empty())
            FirstSampleValue[k] = slot.front();
        std::copy_n(slot.begin(), std::min(slot.size(), length), vector.begin());
        slot.clear();
    }
    for (size_t w = 0; w < 4; ++w) {
        auto& slot = ChannelDeques[7 + w];
        auto& vector = SampleVectors[5 + w];
        vector.assign(length, 0);
        // Only the entries taken are erased; the rest of deques 7..10 stay queued for the next
        // record.
        const size_t taken = std::min(count6, slot.size());
        std::copy_n(slot.begin(), std::min(taken, length), vector.begin());
        slot.erase(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    RecordFirstRow = 0;
    // -1 marks a full record; 3000 rows out of 5120 give 3000.
    RecordRows = rows < length ? static_cast<int>(rows) : -1;
    RecordEmpty = false;
    return true;
}

void CBoxViewModel::KeepRecordCopy() const {
    for (size_t c = 0; c < 4; ++c) {
        const auto& shown = SampleVectors[c + 1];
        // Copies at most PointCount samples and never more than either vector holds.
        const size_t count = std::min(
            {static_cast<size_t>(std::max(PointCount, 0)), shown.size(), TraceSampleBuffers[c].size()});
        std::copy(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count),
                  TraceSampleBuffers[c].begin());
    }
}
