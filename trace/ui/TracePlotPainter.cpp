#include "trace/ui/TracePlotPainter.h"

#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"
#include "trace/TraceRegisters.h"

#include <algorithm>
#include <cmath>

float PlotZoom = 1.0f;
float GridCellPixels = 45.0f;

namespace {

// Where the value labels stand: the left ones end at this x, the right ones begin this far right
// of the plot's width (30 pixels right of its edge).
constexpr int kLeftLabelRight = 40;
constexpr int kRightLabelX = 95;
// Where the legend's first row starts below the plot's bottom line (5 + its row 16).
constexpr int kLegendFirstRow = 21;

} // namespace

CSize TracePlotPainter::BufferSize() {
    const int w = static_cast<int>(10.0f * Division());
    return {w + 150, w + 170};
}

CRect TracePlotPainter::CurveBox() {
    const int W = static_cast<int>(10.0f * Division());
    return CRect(PlotBufferLeft, PlotOriginY, PlotBufferLeft + W + 2, PlotOriginY + W + 1);
}

void TracePlotPainter::Paint(CDC& dc, CPoint at, unsigned invalidations, const TracePlotLook& look) {
    look_ = &look;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    if (bufferSize_ != BufferSize() || !buffer_.IsCreated()) {
        buffer_.DeleteObject();
        bufferSize_ = BufferSize();
        buffer_.CreateCompatibleBitmap(&dc, bufferSize_.cx, bufferSize_.cy);
    }
    memory.SelectObject(&buffer_);
    const CRect where(at, bufferSize_);
    // Only samples rolled in since the last frame: the kept frame moves on, straight onto dc (the
    // back buffer's curves' box is not read again: a whole frame draws all of it), the labels stay.
    const bool rolled = kept_.OnlyRolledSince(invalidations) && RollKeptFrame(dc, at);
    kept_.NotePaint(invalidations);
    if (!rolled)
        ShowBufferedPlot(dc, memory, where, labels_, [this](CDC& plot) { DrawWholePlot(plot); });
    look_ = nullptr;
}

void TracePlotPainter::DrawPlot(CDC& dc, const TracePlotLook& look) {
    look_ = &look;
    DrawWholePlot(dc);
    look_ = nullptr;
}

void TracePlotPainter::DrawBackground(CDC& dc, const CRect& fill) {
    const CPoint origin(PlotBufferLeft, PlotOriginY);
    dc.FillSolidRect(fill, RGB(0, 0, 0));
    DrawDottedGrid(dc, origin, Division(), RGB(255, 255, 255));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&white);
    DrawPlotAxes(dc, origin, Division());
}

void TracePlotPainter::DrawWholePlot(CDC& dc) {
    const float d = Division();
    const int D = static_cast<int>(d);
    const int W = static_cast<int>(10.0f * d);
    const int L = PlotBufferLeft;
    const int T = PlotOriginY;
    DrawBackground(dc, CRect(0, 0, W + 400, W + 170));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&white);
    dc.SetBkMode(TRANSPARENT);

    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    kept_.Drop();
    if (!look_->dataPresent)
        for (auto& marks : plot_.curvePoints)
            marks.clear();
    if (look_->dataPresent) {
        // The curves go on a layer of their own, kept for the next frame (RollKeptFrame).
        CDC& curves = kept_.Start(dc, CurveBox());
        for (int k = 0; k < channels; ++k)
            DrawChannelCurve(curves, plot_.drawOrder[static_cast<size_t>(k)]);
        kept_.Finish(dc);
        kept_.view = PlotFrameView();
        kept_.rolls.clear();
        for (const DisplayRing& ring : display_)
            kept_.rolls.push_back(ring.Rolls());
        if (look_->zoomBand)
            DrawZoomBand(dc, *look_->zoomBand);
        ClearAroundPlot(dc, CurveBox(), CRect(0, 0, W + 400, W + 170), RGB(0, 0, 0));
    }
    if (look_->dataPresent && plot_.cursorsShown)
        DrawCursors(dc);
    const std::string& timeCaption = look_->timeCaption;

    // Legend rows under the plot.
    if (look_->dataPresent) {
        struct LegendPlace {
            int channel;
            int row;
            bool right;
        };
        const LegendPlace places[] = {{0, 16, false}, {2, 16, true},  {3, 46, true}, {1, 46, false},
                                      {4, 31, false}, {5, 61, false}, {6, 31, true}, {7, 61, true}};
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        // The right column's first row shares the row of the time caption centred under the plot: the
        // column starts at least a digit's width past the caption's end, whatever the face.
        const int captionEnd = L + 5 * D + (static_cast<int>(dc.GetTextExtent(timeCaption).cx) + 1) / 2 +
                               static_cast<int>(dc.GetTextExtent("0").cx);
        const int rightColumn = std::max(5 * D + 93, captionEnd);
        for (const LegendPlace& place : places) {
            const size_t c = static_cast<size_t>(place.channel);
            if (plot_.sources[c] == 0 || plot_.shown[c] == 0 || !plot_.ChannelDrawn(place.channel))
                continue;
            const int y = T + W + 5 + place.row;
            const int numberX = place.right ? rightColumn : static_cast<int>(43.0f * PlotZoom);
            const std::string number = std::to_string(place.channel + 1);
            // A small zoom or a wider face must not run the number into its text.
            const int textX = std::max(place.right ? rightColumn + 7 : static_cast<int>(50.0f * PlotZoom),
                                       numberX + static_cast<int>(dc.GetTextExtent(number).cx) + 1);
            dc.SetTextColor(RGB(255, 255, 255));
            dc.TextOut(numberX, y, number);
            dc.SetTextColor(look_->colours[c]);
            dc.TextOut(textX, y, look_->legends[c]);
        }
    }

    // Value labels at the grid lines, four channels a side one above the other, ten pixels apart or a
    // quarter division where the division is smaller, so the four stand apart at every window size.
    // Each side's stack stands around its line: channels 1, 5, 2, 6 right-aligned in the left margin,
    // ending short of the legend's channel numbers; channels 3, 7, 4, 8 left-aligned right of the
    // plot, clear of the right edge's ticks and of the last time label.
    struct LabelPlace {
        int channel;
        bool right;
        int row; // 0..3 from the top of the side's stack
    };
    const LabelPlace labels[] = {{0, false, 0}, {4, false, 1}, {1, false, 2}, {5, false, 3},
                                 {2, true, 0},  {6, true, 1},  {3, true, 2},  {7, true, 3}};
    if (labelFont_.GetSafeHandle() == nullptr)
        labelFont_.CreateFont(9, 4, 0, 0, 400, 0, 0, 0, 0, 0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma");
    CFont* textFont = dc.SelectObject(&labelFont_);
    // Where a division cannot hold four label cells (a small window, a taller face), the labels go on
    // every other line, so each stays readable rather than stacked over its neighbour.
    const int cell = std::max(1, static_cast<int>(dc.GetTextExtent("0").cy));
    const int lineStride = D / 4 >= cell ? 1 : 2;
    const int rowStep = std::min(std::max(10, cell + 1), lineStride * D / 4);
    // The stack centred two pixels below its line, but ending above the legend's first row.
    const int stackTop = std::min(2 - (3 * rowStep + cell) / 2, kLegendFirstRow - 3 * rowStep - cell);
    for (const LabelPlace& place : labels) {
        const size_t c = static_cast<size_t>(place.channel);
        // Every ticked channel of the count has its scale, its slot's high word or not.
        if (place.channel >= channels || plot_.shown[c] == 0)
            continue;
        const std::string& scaleText = look_->scaleTexts[c];
        dc.SetTextColor(look_->dataPresent ? look_->colours[c] : RGB(255, 255, 255));
        dc.SetTextAlign((place.right ? TA_LEFT : TA_RIGHT) | TA_TOP);
        for (int j = 0; j <= 10; j += lineStride) {
            const int64_t value =
                static_cast<int64_t>(plot_.offset[c]) - static_cast<int64_t>(j) * plot_.scale[c];
            const int y = T + static_cast<int>(static_cast<float>(j) * d) + stackTop + place.row * rowStep;
            dc.TextOut(place.right ? W + kRightLabelX : kLeftLabelRight, y, AxisLabelText(scaleText, value));
        }
    }
    // The time axis speaks in the legend's font.
    if (textFont != nullptr)
        dc.SelectObject(textFont);
    DrawEdgeTicksAndBorders(dc);
    // Time labels every two divisions.
    dc.SetTextColor(RGB(255, 255, 255));
    DrawTimeLabels(dc, CPoint(L, T), d, plot_.leftTime, plot_.timePerDivision, look_->timeDivisor);
    dc.TextOut(L + 5 * D, T + W + 21, timeCaption);
}

void TracePlotPainter::DrawEdgeTicksAndBorders(CDC& dc) {
    const float d = Division();
    const int W = static_cast<int>(10.0f * d);
    const int L = PlotBufferLeft;
    const int T = PlotOriginY;
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&white);
    for (int j = 0; j <= 10; ++j) {
        const int y = T + static_cast<int>(static_cast<float>(j) * d);
        dc.MoveTo(L - 2, y);
        dc.LineTo(L + 3, y);
        dc.MoveTo(L + W - 2, y);
        dc.LineTo(L + W + 3, y);
    }
    const int borders[] = {L, L + W};
    const int noDataBorders[] = {12, 55, W + 90, W + 120};
    if (look_->dataPresent) {
        for (int x : borders) {
            dc.MoveTo(x, T);
            dc.LineTo(x, T + W);
        }
    } else {
        for (int x : noDataBorders) {
            dc.MoveTo(x, T);
            dc.LineTo(x, T + W);
        }
    }
}

std::vector<double> TracePlotPainter::PlotFrameView() const {
    std::vector<double> view = {Division(),
                                plot_.timePerDivision,
                                plot_.intervalTime,
                                plot_.leftTime,
                                static_cast<double>(plot_.points),
                                static_cast<double>(plot_.channelCountMode),
                                static_cast<double>(bufferSize_.cx),
                                static_cast<double>(bufferSize_.cy),
                                static_cast<double>(look_->dataPresent),
                                static_cast<double>(plot_.cursorsShown),
                                static_cast<double>(look_->zoomBand.has_value())};
    for (size_t c = 0; c < 8; ++c) {
        view.insert(view.end(),
                    {static_cast<double>(plot_.scale[c]), static_cast<double>(plot_.offset[c]),
                     static_cast<double>(plot_.shown[c]), static_cast<double>(plot_.sources[c]),
                     static_cast<double>(look_->colours[c]), static_cast<double>(plot_.drawOrder[c]),
                     static_cast<double>(display_[c].Size())});
    }
    return view;
}

bool TracePlotPainter::RollKeptFrame(CDC& dc, CPoint at) {
    // Cursors mark every column of a curve, and a dragged zoom box lies over the curves: those
    // frames are drawn whole.
    if (!kept_.Kept() || !look_->dataPresent || plot_.cursorsShown || look_->zoomBand ||
        PlotFrameView() != kept_.view || kept_.rolls.size() != display_.size())
        return false;
    const int channels = plot_.channelCountMode == 1 ? 8 : 4;
    const CRect box = kept_.Box();
    // Every curve must have moved by the same samples and whole columns; then the kept curves move
    // with them, and what changed is the oldest column at the left and the newest at the right.
    std::optional<uint64_t> rolled;
    std::optional<int> shift;
    int leftEnd = box.left;
    int rightStart = box.right;
    std::vector<int> drawn;
    for (int k = 0; k < channels; ++k) {
        const int channel = plot_.drawOrder[static_cast<size_t>(k)];
        const size_t c = static_cast<size_t>(channel);
        if (!plot_.ChannelDrawn(channel))
            continue;
        const uint64_t before = kept_.rolls[c];
        const uint64_t now = display_[c].Rolls();
        if (now < before || (rolled && *rolled != now - before))
            return false; // cleared meanwhile, or the channels moved unevenly
        rolled = now - before;
        CurveColumns columns = CurveColumnsOf(display_[c]);
        if (!columns.usable)
            return false;
        const double wholeNow = columns.wholeColumnsRolled;
        columns.rolls = before;
        columns.wholeColumnsRolled =
            std::floor(std::min(static_cast<double>(before) * columns.pixelsPerSample, 4.0e18));
        const double moved = wholeNow - columns.wholeColumnsRolled;
        if (moved > box.Width() || (shift && *shift != static_cast<int>(moved)))
            return false;
        shift = static_cast<int>(moved);
        if (columns.first < columns.last) {
            const uint64_t kept = static_cast<uint64_t>(columns.last - 1 - columns.first);
            if (*rolled > kept)
                return false; // nothing of the kept curve is left
            // The newest kept sample, where it stands now.
            rightStart = std::min(rightStart, columns.X(columns.last - 1) - *shift);
            columns.rolls = now;
            columns.wholeColumnsRolled = wholeNow;
            leftEnd = std::max(leftEnd, columns.X(columns.first) + 2);
        }
        drawn.push_back(channel);
    }
    if (!rolled || *rolled == 0)
        return rolled.has_value(); // nothing new: the kept frame stands
    rightStart = std::min(rightStart, box.right - *shift);
    kept_.Shift(*shift);
    auto redraw = [&](int left, int right) {
        kept_.Redraw(left, right, [&](CDC& layer) {
            for (int channel : drawn)
                DrawChannelCurve(layer, channel, left, right);
        });
    };
    if (leftEnd >= rightStart) {
        redraw(box.left, box.right);
    } else {
        redraw(box.left, leftEnd);
        redraw(rightStart, box.right);
    }
    // The kept background and the curves, then what DrawPlot draws over them there, in the back
    // buffer's coordinates.
    dc.OffsetViewportOrg(at.x, at.y);
    auto compose = [&](int left, int right) {
        kept_.Compose(dc, left, right);
        dc.IntersectClipRect(left, box.top, right, box.bottom);
        DrawEdgeTicksAndBorders(dc);
        dc.SelectClipRgn(nullptr);
    };
    if (*shift > 0 || leftEnd >= rightStart) {
        compose(box.left, box.right);
    } else {
        compose(box.left, leftEnd);
        compose(rightStart, box.right);
    }
    dc.OffsetViewportOrg(-at.x, -at.y);
    for (size_t c = 0; c < display_.size(); ++c)
        kept_.rolls[c] = display_[c].Rolls();
    ++kept_.framesRolled;
    return true;
}

// One channel's curve: the pixels of a line through every sample, sample k at its record time (the
// value before the record one sample earlier), for at most one vertical stroke per pixel column. The
// lines through a column's samples cover the column from their smallest to their largest value, so
// that stroke draws them at once and a long record costs no more than the plot is wide; only the last
// column is walked sample by sample, as no line leaves it to draw its last end.
void TracePlotPainter::DrawChannelCurve(CDC& dc, int channel, int fromColumn, int toColumn) {
    const size_t c = static_cast<size_t>(channel);
    const bool banded = fromColumn != INT32_MIN || toColumn != INT32_MAX;
    // A curve not drawn now offers no points to snap to.
    if (!banded)
        plot_.curvePoints[c].clear();
    if (!plot_.ChannelDrawn(channel))
        return;
    const DisplayRing& ring = display_[c];
    const CurveColumns columns = CurveColumnsOf(ring);
    if (!columns.usable)
        return;
    const float d = Division();
    const double pixelsPerSample = columns.pixelsPerSample;
    const double startOffset = columns.startOffset;
    const int first = columns.first;
    const int last = columns.last;
    if (first >= last)
        return;
    const bool digital = SourceKind(plot_.sources[c]) == 2;
    const double scale = std::max(1, plot_.scale[c]);
    const double y0 = PlotOriginY + static_cast<double>(plot_.offset[c]) * d / scale;
    auto yOf = [&](int32_t raw) {
        const double v = digital ? (raw != 0 ? 1.0 : 0.0) : static_cast<double>(raw);
        // A point beyond the plot stays where it is: the line to it is cut by the curves' clip (and
        // the picture's), so a value far off scale leaves the plot as steeply as it rises. The
        // line's part off the picture costs nothing.
        return SaturatedInt(y0 - v * d / scale);
    };
    auto xOf = [&](int index) { return columns.X(index); };
    CPen pen(PS_SOLID, 1, look_->colours[c]);
    dc.SelectObject(&pen);
    // One mark per pixel column is enough to put a cursor on the curve.
    std::vector<CurvePoint>& marks = plot_.curvePoints[c];
    auto markOf = [&](int index, int32_t raw) {
        const double v = digital ? (raw != 0 ? 1.0 : 0.0) : static_cast<double>(raw);
        return CurvePoint{SaturatedInt((plot_.offset[c] - v) * d / scale),
                          SaturatedInt(static_cast<double>(index) * pixelsPerSample + 0.5), index};
    };
    // The first sample at or right of column x (last when none).
    auto firstAtOrRightOf = [&](int x) {
        int low = first, high = last;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (xOf(middle) >= x)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    int i = first;
    if (banded) {
        // A band starts with the column before it, whose stroke runs into the band.
        const int inBand = firstAtOrRightOf(fromColumn);
        if (inBand > first)
            i = firstAtOrRightOf(xOf(inBand - 1));
    }
    if (i == first) {
        const int32_t before = first > 0 ? ring.At(first - 1) : preValue_[c];
        dc.MoveTo(xOf(first - 1), yOf(before));
    } else {
        dc.MoveTo(xOf(i - 1), yOf(ring.At(i - 1))); // where the whole walk stood after column i - 1
    }
    auto valueOf = [&](int32_t raw) { return digital ? (raw != 0 ? 1 : 0) : raw; };
    while (i < last) {
        const int column = xOf(i);
        // The samples of this pixel column: found from the column's edge, then made exact.
        int end = SaturatedInt((static_cast<double>(column + 1 - PlotBufferLeft) +
                                columns.wholeColumnsRolled + startOffset - 0.5) /
                                   pixelsPerSample -
                               static_cast<double>(columns.rolls));
        end = std::clamp(end, i + 1, last);
        while (end > i + 1 && xOf(end - 1) > column)
            --end;
        while (end < last && xOf(end) == column)
            ++end;
        const int32_t entry = valueOf(ring.At(i));
        int32_t lowest = entry;
        int32_t highest = entry;
        int32_t exit = entry;
        if (!digital) {
            ring.MinMax(i, end, lowest, highest);
            exit = ring.At(end - 1);
        } else {
            for (int j = i + 1; j < end; ++j) {
                exit = valueOf(ring.At(j));
                lowest = std::min(lowest, exit);
                highest = std::max(highest, exit);
            }
        }
        if (plot_.cursorsShown && !banded)
            marks.push_back(markOf(i, ring.At(i)));
        if (end == last) {
            // The curve's last column: its last point is a line's end, which is not drawn.
            dc.LineTo(column, yOf(entry));
            for (int j = i + 1; j < end; ++j)
                dc.LineTo(column, yOf(ring.At(j)));
        } else {
            // Larger values are higher up: the smallest y belongs to the highest value.
            StrokeCurveColumn(dc, column, yOf(entry), yOf(highest), yOf(lowest), yOf(exit));
        }
        i = end;
        if (column >= toColumn)
            break; // the column right of the band, whose stroke in runs from inside it
    }
}

TracePlotPainter::CurveColumns TracePlotPainter::CurveColumnsOf(const DisplayRing& ring) const {
    CurveColumns columns;
    const float d = Division();
    const int W = static_cast<int>(10.0f * d);
    if (!UsableTimeBase(plot_.timePerDivision, plot_.intervalTime) || W <= 0)
        return columns; // no time base: nothing to walk
    const double samplesPerDivision = static_cast<double>(plot_.timePerDivision) / plot_.intervalTime;
    columns.pixelsPerSample = d / samplesPerDivision;
    if (!(columns.pixelsPerSample > 0.0) || !std::isfinite(columns.pixelsPerSample))
        return columns;
    columns.startOffset = static_cast<double>(plot_.leftTime) / plot_.timePerDivision * d;
    // Up to the first sample past the curves' box (two columns right of the edge), so the line to
    // it runs to the box's end wherever the samples stand; bounded by the display array, whatever
    // the point count says.
    columns.last = std::min({ring.Size(), std::max(plot_.points, 0) + 1,
                             SaturatedInt((W + 2 + columns.startOffset) / columns.pixelsPerSample + 2.0)});
    // SaturatedInt: a time base of almost nothing puts the left edge beyond what an int holds.
    columns.first = std::max(0, SaturatedInt(columns.startOffset / columns.pixelsPerSample));
    // A rolling display places each sample by its number since the display was cleared, less the
    // whole columns the rolls have moved the curve by: a sample keeps its column until the curve
    // moves on by a whole one, and a frame that only rolled moves the last one by whole columns.
    columns.rolls = ring.Rolls();
    columns.wholeColumnsRolled =
        std::floor(std::min(static_cast<double>(columns.rolls) * columns.pixelsPerSample, 4.0e18));
    columns.usable = true;
    return columns;
}

int TracePlotPainter::CurveColumns::X(int index) const {
    const double x =
        (static_cast<double>(index) + static_cast<double>(rolls)) * pixelsPerSample + 0.5 - startOffset;
    const double whole = std::isnan(x) ? 0.0 : std::trunc(std::clamp(x, -4.0e18, 4.0e18));
    return PlotBufferLeft + SaturatedInt(whole - wholeColumnsRolled);
}

void TracePlotPainter::DrawCursors(CDC& dc) {
    const int W = static_cast<int>(10.0f * Division());
    const int L = PlotBufferLeft;
    const int T = PlotOriginY;
    const char* names[4] = {"A", "B", "C", "D"};
    // A time cursor whose time the time bar has scrolled out of the plot is not drawn.
    const auto inPlot = [W](int x) { return x >= 0 && x <= W; };
    // The cursor's letter in white on a disc of its colour, 16 pixels across, centred at the point.
    const auto letterDisc = [&dc](CPoint centre, COLORREF colour, const char* name) {
        CBrush fill(colour);
        CPen rim(PS_SOLID, 1, colour);
        dc.SelectObject(&fill);
        dc.SelectObject(&rim);
        dc.Ellipse(centre.x - 8, centre.y - 8, centre.x + 8, centre.y + 8);
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(centre.x, centre.y - static_cast<int>(dc.GetTextExtent(name).cy) / 2, name);
    };
    if (look_->cursorDisplayMode != 0) {
        for (size_t k = 0; k < 2; ++k) {
            if (plot_.pairCDOn) {
                const COLORREF colour = look_->cursorColours[2 + k];
                CPen pen(PS_SOLID, 2, colour);
                dc.SelectObject(&pen);
                dc.MoveTo(L, T + plot_.cursorY[k]);
                dc.LineTo(L + W, T + plot_.cursorY[k]);
                letterDisc(CPoint(L + W + 8, T + plot_.cursorY[k]), colour, names[2 + k]);
            }
            if (plot_.pairABOn && inPlot(plot_.cursorX[k])) {
                const COLORREF colour = look_->cursorColours[k];
                CPen pen(PS_SOLID, 2, colour);
                dc.SelectObject(&pen);
                dc.MoveTo(L + plot_.cursorX[k], T);
                dc.LineTo(L + plot_.cursorX[k], T + W);
                letterDisc(CPoint(L + plot_.cursorX[k], T - 8), colour, names[k]);
            }
        }
        return;
    }
    // Crossing pairs: A with C, B with D.
    for (size_t k = 0; k < 2; ++k)
        if (inPlot(plot_.cursorX[k]))
            DrawCrossingCursor(dc, CPoint(L + plot_.cursorX[k], T + plot_.cursorY[k]),
                               look_->cursorColours[2 + k], look_->cursorColours[k]);
}
