#pragma once
// The state of the trace window's plot and the rules that change it, without any window: the
// channels' scales and offsets and which one is in front, the time axis with its time-base list,
// scroll and zoom, and the cursors with their readings. The window (trace/ui/TraceGraphDlg) keeps
// one, moves its controls from it and repaints.
//
// Pixel values are at the window's division size, which each rule that needs it is given.
#include "framework/core/Types.h"
#include "trace/CurveMarks.h"
#include "trace/DisplayRing.h"
#include "trace/GraphPlotRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The step of a scale list's entry (hasAuto: the list begins with "AUTO", whose step comes from the
// record's largest sample between lowest and highest).
int ScaleStepOf(int selection, bool hasAuto, int32_t lowest, int32_t highest);

class CTraceViewModel {
public:
    CTraceViewModel();

    // --- Channels ----------------------------------------------------------------------------
    // 1: eight channels, 0: four.
    int channelCountMode = 1;
    std::array<int, 8> sources{1, 2, 3, 5, 6, 7, 36, 37};
    std::array<BOOL, 8> shown{};
    // Units per division, and the value at the top line. The offset slider and the offset go
    // together: offset = (slider position + 10) x scale - offset limit, the slider running
    // 0 .. SliderMax, so the ten divisions move between minus and plus the limit.
    std::array<int, 8> scale{};
    std::array<int, 8> offset{};
    std::array<int, 8> offsetLimit{};
    std::array<int, 8> sliderPosition{};
    std::array<int, 8> scaleSelection{};
    // The channels in drawing order: the last one drawn is in front.
    std::array<int, 8> drawOrder{0, 1, 2, 3, 4, 5, 6, 7};

    int ChannelCount() const { return channelCountMode == 1 ? 8 : 4; }
    // A channel is drawn when it is shown, has a source, and the channel count and the high words
    // of the wide channels leave room for it.
    bool ChannelDrawn(int channel) const;
    void BringChannelToFront(int channel);
    // The last position of a channel's offset slider.
    int SliderMax(int channel) const;
    // Every slider where its channel's offset stands (a recording or a zoom set the offsets).
    void PlaceSliders();
    // The slider on screen shows SliderWindow of those positions, one step each, around the value
    // sliderCentre puts on the middle line at its middle (zero until the offset leaves the window);
    // the whole range on a track of a few hundred pixels moved the curve thousands of divisions a
    // pixel. Positions on screen run 0 .. ShownSliderMax.
    static constexpr int SliderWindow = 100;
    std::array<int64_t, 8> sliderCentre{};
    int ShownSliderMax(int channel) const;
    int ShownSliderPosition(int channel) const;
    // A window the offset left (a button, "->0", "---", a scale, a zoom) is centred on it again.
    void FrameSliders();
    // The user's choice in a channel's scale list (hasAuto: the list begins with "AUTO", which takes
    // the step from the record's largest sample). The value on the middle line stays as near as the
    // new step allows; a digital channel takes only AUTO or 1 (1 alone without AUTO) and is put back
    // in the middle when it lies off the plot. Returns the entry the list is to show.
    int ChangeScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest);
    // The list's choice taken again after a record: a channel whose step did not change keeps its
    // offset (unless on AUTO); one whose step changed shows its zero on the middle line. A list
    // without a choice (selection below 0) changes nothing.
    void ReapplyScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest);
    // A new set-up's scale: the list's step, with the zero on the middle line.
    void ResetScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest);
    // The offset buttons: up shows higher values (the top line falls by one step, the slider one
    // place up), down lower ones; at either end of the slider the offset is its limit.
    void StepOffset(int channel, bool up);
    // The user moved the channel's slider to position (on screen) with scroll code `code`: the
    // offset moves by as many steps as the thumb did, and takes its limit at either end of the whole
    // range. The end of a move (GraphEndTrack) that left the thumb at an end of the window centres
    // the window on it, so the next drag goes on from there. False for a code that moves nothing.
    bool ScrollChannel(int channel, int code, int position);
    // "->0": the channel's zero on the middle line.
    void ZeroToMiddle(int channel);
    // The record's middle between lowest and highest on the middle line.
    void CentreData(int channel, int64_t lowest, int64_t highest);
    // "---": the middle of the channel's samples the plot shows (ShownSamples) on the middle line; a
    // digital channel's samples count as the 0 and 1 it is drawn at. False when the plot shows none.
    bool CentreShownData(int channel, const DisplayRing& samples);
    // The samples the plot shows of a record: from the one at the left edge to the first past the
    // right edge, [first, end); the whole record before any zoom or scroll.
    std::pair<int, int> ShownSamples() const;

    // --- Time axis ---------------------------------------------------------------------------
    float timeBase = 100.0f; // internal units per sample x 1000
    int interval = 1;
    int points = 0;
    float intervalTime = 0.1f;
    float recordTime = 100.0f;
    float timePerDivision = 10.0f;
    float leftTime = 0.0f;
    int scrollPosition = 0;
    int scrollLimit = 0;

    bool TimeBaseUsable() const { return UsableTimeBase(timePerDivision, intervalTime); }
    // The whole record from its start at the present time base and point count.
    void ResetTimeAxis();
    // The time-base list in the shown unit; empty without a usable time base.
    std::vector<std::string> TimeBaseList(int divisor) const;
    // Time-base item index chosen; false when there is no usable time base.
    bool ChangeTimeBase(int index);
    // The scroll limit of the present time per division (the whole divisions past the ten shown, and
    // one more for a part division left over), the position kept within it.
    void UpdateScrollRange();
    // The time bar moved; false for a code that does not move it. Shown cursors: A keeps its time
    // (its line moves with the data, off the plot when its time is), B its place.
    bool ScrollTime(int code, unsigned thumb, float division);
    // Pixels between the record's start and the plot's left edge.
    int LeftEdgeOffset(float division) const;

    // --- Zoom --------------------------------------------------------------------------------
    // The view before the first zoom, put back by Zoom Out.
    struct ZoomSave {
        int timeSelection = 0;
        float timePerDivision = 0.0f;
        std::array<int, 8> scales{};
        std::array<int, 8> offsets{};
        float leftTime = 0.0f;
        int scroll = 0;
    };
    bool zoomed = false;
    ZoomSave zoomSave;

    bool CanZoomIn() const;
    // One step in (box null) or to the divisions of a dragged box; timeSelection is the time-base
    // item shown before the first zoom. False when nothing was left to zoom.
    bool ZoomIn(const ZoomBox* box, int timeSelection);
    // Back to the view before the first zoom; false when not zoomed.
    bool ZoomOut();

    // --- Cursors -----------------------------------------------------------------------------
    bool cursorsShown = false;
    bool pairABOn = false;
    bool pairCDOn = false;
    std::array<int, 2> cursorX{}; // A, B: pixels from the plot's left edge
    std::array<int, 2> cursorY{}; // C, D: pixels from the plot's top edge
    // In double: a single float's error at a cursor's pixel reached the shown hundredths (9 divisions of
    // 10240 ms read 92160.01). A recording keeps them as floats.
    std::array<double, 2> cursorTime{};
    std::array<float, 2> cursorValue{};
    // Set by a double click that put the cursors on a curve; the arrow keys then follow the curve.
    bool snapped = false;
    // The display sample each cursor stands on (A, B, C, D; -1 off a curve): C reads A's, D B's.
    std::array<int, 4> snappedIndex{-1, -1, -1, -1};
    void DropSnap();
    // The points of each channel's curve as last drawn (kept only while the cursors are shown).
    std::array<std::vector<CurvePoint>, 8> curvePoints;
    int selectedChannel = 0;

    // The cursors on or off; they start one division in from each edge, or where the readings of a
    // recording opened while they were off lie (a reading the user saved is the one shown).
    void ShowCursors(bool on, float division);
    // The plot grew or shrank from one division size to another: shown cursors keep their readings
    // (their places scale with the plot), hidden ones go back one division in from each edge.
    void ResizeCursors(float fromDivision, float toDivision);
    // The reading where it stands of time cursor which (0 A, 1 B), and of value cursor which (0 C,
    // 1 D) on the selected channel (the sample it stands on, of the selected channel's display
    // samples, once on a curve); a reading held from a recording stays.
    void UpdateCursorTime(int which, float division);
    void UpdateCursorValue(int which, float division, const DisplayRing& selected);
    // The cursor lines where a recording's readings (A, B times; C, D values) lie; a reading the
    // plot cannot show leaves its line where it is. The readings themselves are kept as read (the
    // lines stand on whole pixels) until a cursor, the axis or the selected channel moves.
    void UpdateCursorPixels(const std::array<float, 4>& readings, float division);
    // A record not the recording's replaced it: readings it held go (to 0 while hidden).
    void DropHeldReadings();
    bool ReadingsHeld() const { return held_.has_value() && *held_ == HeldKey(); }
    // What a press takes hold of: a time cursor (0 A, 1 B) and a value cursor (0 C, 1 D), -1 for none.
    struct CursorHold {
        int time = -1;
        int value = -1;
        bool Any() const { return time >= 0 || value >= 0; }
    };
    // The cursors a press at plot (x, y) takes hold of. As lines, the time line and the value line
    // under the press; as crossing pairs (crossing), a press on a cross holds both its lines, A with
    // C or B with D.
    CursorHold CursorAt(int x, int y, int plotWidth, bool crossing) const;
    // Moves a held cursor by delta pixels; false (it stays) when that would leave the plot.
    bool DragCursor(int which, int delta, int plotWidth);
    // A double click at plot (x, y): the cursors onto the curve of the channel whose band holds y,
    // which becomes the selected one. False when there is no curve there to snap to.
    bool SnapCursors(int x, int y, float division);
    // An arrow key moves time cursor which (0 A, 1 B) one sample on, along the curve once snapped;
    // false when there is no time base to step by.
    bool StepCursor(int which, bool right, float division);

private:
    // What a recording's readings were placed against: while it stands, they are the readings.
    std::vector<double> HeldKey() const;
    // Whether the readings are still held; once the view they were placed against changed they are
    // let go for good: the readings worked out meanwhile are another view's, not the recording's.
    bool KeepsHeldReadings();
    std::optional<std::vector<double>> held_;
    // A recording's readings taken while the cursors were off, placed when they come on.
    std::optional<std::array<float, 4>> unshownReadings_;
    // The channel's slider where its offset stands, within the slider.
    void PlaceSlider(int channel);
    // The whole-range position at the window's position 0.
    int SliderWindowStart(int channel) const;
    void CentreSliderWindow(int channel);
    void TakeScale(int channel, int selection, bool hasAuto, int32_t lowest, int32_t highest,
                   bool zeroToMiddle);
    std::array<int, 8>::iterator DrawOrderEnd() { return drawOrder.begin() + ChannelCount(); }
};
