/*
 * Draws the parts both graph plots share and keeps curves between frames so that rolling samples
 * redraws only a few columns. Grid, axes, labels, cursors and the zoom band all place lines at
 * truncated multiples of a division. ShowBufferedPlot runs a caller's drawing into an off-screen
 * buffer with label recording switched on, then copies the buffer to the window. KeptCurves holds
 * a layer bitmap of curves and a copy of the background under the curve box. Start and Finish make
 * a whole frame. Later frames call Shift, then Redraw for the changed columns, then Compose, and
 * the layer's columns work as a ring.
 */
#include "trace/ui/GraphPlotPaint.h"

#include "trace/GraphPlotRules.h"

#include "framework/ui/Gdi.h"

#include <algorithm>
#include <climits>

namespace {

// Truncates toward zero. Each position is k times the division, not a sum of truncated steps, so
// no error builds up: with division 40.5, k=3 gives 121 rather than 3*40=120.
int Multiple(float division, int k) {
    return static_cast<int>(static_cast<float>(k) * division);
}

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

} // namespace

void DrawDottedGrid(CDC& dc, CPoint origin, float division, COLORREF colour) {
    const int width = Multiple(division, 10);
    // Dots run along rows 0..9 from x offset 7 onward. With division 45 the width is 450, so n
    // runs 1..64 and the last dot is at offset 448.
    for (int i = 0; i <= 9; ++i) {
        const int y = origin.y + Multiple(division, i);
        for (int n = 1; 7 * n <= width; ++n)
            dc.SetPixel(origin.x + 7 * n, y, colour);
    }
    for (int k = 1; k <= 9; ++k) {
        const int x = origin.x + Multiple(division, k);
        for (int n = 0; 7 * n <= width; ++n)
            dc.SetPixel(x, origin.y + 7 * n, colour);
    }
}

void DrawPlotAxes(CDC& dc, CPoint origin, float division) {
    const int width = Multiple(division, 10);
    const int left = origin.x, top = origin.y;
    for (int j = 0; j <= 10; ++j) {
        const int y = top + Multiple(division, j);
        // Each tick runs from 2 pixels left of the right edge to 3 right of it; LineTo leaves its
        // end pixel unpainted.
        Line(dc, left + width - 2, y, left + width + 3, y);
    }
    Line(dc, left, top + width, left + width, top + width);
    for (int m = 0; m <= 5; ++m) {
        // Six ticks, one every two divisions, at the same x as DrawTimeLabels' labels.
        const int x = left + Multiple(division, 2 * m);
        Line(dc, x, top + width - 2, x, top + width + 3);
    }
}

void ClearAroundPlot(CDC& dc, const CRect& keep, const CRect& extent, COLORREF background) {
    // Top strip from keep.left across, then the strip right of keep, then the bottom strip; the
    // left strip at 216 spans the full height and covers the left corners.
    dc.FillSolidRect(CRect(keep.left, extent.top, extent.right, keep.top), background);
    dc.FillSolidRect(CRect(keep.right, keep.top, extent.right, keep.bottom), background);
    dc.FillSolidRect(CRect(keep.left, keep.bottom, extent.right, extent.bottom), background);
    dc.FillSolidRect(CRect(extent.left, extent.top, keep.left, extent.bottom), background);
}

void DrawTimeLabels(CDC& dc, CPoint origin, float division, float leftTime, float timePerDivision,
                    int divisor) {
    const int width = Multiple(division, 10);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (int m = 0; m <= 5; ++m) {
        const int x = origin.x + Multiple(division, 2 * m);
        if (x > origin.x + width + 5)
            break;
        dc.TextOut(x, origin.y + width + 5,
                   TimeLabelText(leftTime + static_cast<float>(2 * m) * timePerDivision, divisor));
    }
}

void DrawCrossingCursor(CDC& dc, CPoint at, COLORREF valueColour, COLORREF timeColour) {
    CPen across(PS_SOLID, 2, valueColour);
    dc.SelectObject(&across);
    const int arm = CrossingCursorArm;
    // The horizontal stroke is the value cursor's colour and the vertical one the time cursor's,
    // each reaching CrossingCursorArm pixels on both sides of at.
    Line(dc, at.x - arm, at.y, at.x + arm, at.y);
    CPen up(PS_SOLID, 2, timeColour);
    dc.SelectObject(&up);
    Line(dc, at.x, at.y - arm, at.x, at.y + arm);
}

void DrawZoomBand(CDC& dc, const CRect& band) {
    CPen red(PS_DOT, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(band);
}

void StrokeCurveColumn(CDC& dc, int column, int entryY, int topY, int bottomY, int exitY) {
    dc.LineTo(column, entryY);
    if (topY == bottomY)
        return; // the pen stands on the column's one row, which the next line starts from
    dc.MoveTo(column, topY);
    // LineTo stops short of its end, so bottomY + 1 paints the bottom row too; at INT_MAX the +1
    // would overflow.
    dc.LineTo(column, bottomY < INT_MAX ? bottomY + 1 : bottomY);
    // The pen moves to exitY so the next column's entry line starts from this column's last
    // sample.
    dc.MoveTo(column, exitY);
}

void ShowBufferedPlot(CDC& dc, CDC& buffer, const CRect& where, PaintedLabels& labels,
                      const std::function<void(CDC&)>& draw) {
    labels.clear();
    buffer.RecordLabels(&labels);
    draw(buffer);
    // Recording stops before the blit, so later drawing on the buffer adds no labels.
    buffer.RecordLabels(nullptr);
    dc.BitBlt(where.left, where.top, where.Width(), where.Height(), &buffer, 0, 0, SRCCOPY);
    for (PaintedLabel& label : labels)
        label.rect.OffsetRect(where.left, where.top);
}

CDC& KeptCurves::Start(CDC& buffer, const CRect& box) {
    // Bitmaps and DCs are rebuilt only on the first frame or when the box size changes; a box of
    // the same size at a new position reuses them.
    if (box.Size() != box_.Size() || !layer_.IsCreated()) {
        layerDc_.DeleteDC();
        backgroundDc_.DeleteDC();
        layer_.CreateLayerBitmap(box.Width(), box.Height());
        background_.CreateCompatibleBitmap(&buffer, box.Width(), box.Height());
        layerDc_.CreateCompatibleDC(&buffer);
        backgroundDc_.CreateCompatibleDC(&buffer);
        layerDc_.SelectObject(&layer_);
        backgroundDc_.SelectObject(&background_);
    }
    box_ = box;
    // The box's left column is layer column 0 again, so a whole frame undoes every earlier Shift.
    origin_ = 0;
    // The layer's pixels are the box's: the curves are drawn in the buffer's coordinates.
    layerDc_.SetViewportOrg(-box.left, -box.top);
    layerDc_.SelectClipRgn(nullptr);
    // The clip is reset so ClearRect blanks the whole box, then the box becomes the clip for the
    // caller's curves.
    layerDc_.ClearRect(box);
    layerDc_.IntersectClipRect(box.left, box.top, box.right, box.bottom);
    // Copies what the buffer holds under box at this moment, so background, grid and axes must
    // already be drawn and no curve yet.
    backgroundDc_.BitBlt(0, 0, box.Width(), box.Height(), &buffer, box.left, box.top, SRCCOPY);
    kept_ = true;
    return layerDc_;
}

void KeptCurves::Finish(CDC& buffer) {
    // The buffer still holds the background, so only the curves are laid over it.
    Compose(buffer, box_.left, box_.right, false);
}

std::vector<KeptCurves::Segment> KeptCurves::Segments(int left, int right) const {
    left = std::max(left, box_.left);
    right = std::min(right, box_.right);
    std::vector<Segment> segments;
    if (left >= right)
        return segments;
    // Box column x lies in layer column x + origin_, or x + origin_ - width past the layer's end.
    const int wrap = box_.right - origin_;
    // Example: box 100..500 (width 400) with origin_ 50 gives wrap 450. Columns 100..449 sit at
    // layer pixels 50..399, and columns 450..499 wrap to pixels 0..49 through offset -350.
    if (left < wrap)
        segments.push_back({left, std::min(right, wrap), origin_});
    if (right > wrap)
        segments.push_back({std::max(left, wrap), right, origin_ - box_.Width()});
    return segments;
}

void KeptCurves::Shift(int columns) {
    if (columns <= 0)
        return;
    // The layer is a ring of columns: moving the curves left moves where the box starts in it, and
    // the columns that come in at the right are cleared.
    origin_ = columns >= box_.Width() ? 0 : (origin_ + columns) % box_.Width();
    layerDc_.SelectClipRgn(nullptr);
    // Uses the new origin_: the rightmost columns now map to the layer columns that held the
    // curves' leftmost ones, which are blanked.
    for (const Segment& segment : Segments(std::max(box_.left, box_.right - columns), box_.right))
        layerDc_.ClearRect(
            CRect(segment.left + segment.offset, box_.top, segment.right + segment.offset, box_.bottom));
}

void KeptCurves::Redraw(int left, int right, const std::function<void(CDC&)>& draw) {
    for (const Segment& segment : Segments(left, right)) {
        // The curves are drawn in the buffer's coordinates, moved to where the ring keeps them.
        layerDc_.SetViewportOrg(segment.offset - box_.left, -box_.top);
        const CRect band(segment.left, box_.top, segment.right, box_.bottom);
        layerDc_.SelectClipRgn(nullptr);
        layerDc_.ClearRect(band);
        layerDc_.IntersectClipRect(band.left, band.top, band.right, band.bottom);
        draw(layerDc_);
    }
    // Restores Start's mapping, which Shift's clearing and Compose's source coordinates rely on.
    layerDc_.SetViewportOrg(-box_.left, -box_.top);
    layerDc_.SelectClipRgn(nullptr);
}

void KeptCurves::Compose(CDC& buffer, int left, int right, bool background) {
    left = std::max(left, box_.left);
    right = std::min(right, box_.right);
    if (left >= right)
        return;
    layerDc_.SelectClipRgn(nullptr);
    if (background)
        buffer.BitBlt(left, box_.top, right - left, box_.Height(), &backgroundDc_, left - box_.left, 0,
                      SRCCOPY);
    for (const Segment& segment : Segments(left, right))
        buffer.OverlayBlt(segment.left, box_.top, segment.right - segment.left, box_.Height(), &layerDc_,
                          segment.left + segment.offset, box_.top);
}
