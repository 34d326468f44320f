#pragma once
// How both graph windows (trace and box viewer) put their plot on the screen.
#include "framework/core/PaintedLabels.h"
#include "framework/ui/DC.h"

#include <cstdint>
#include <functional>
#include <vector>

// What both plots draw alike. A plot is ten divisions square with its left-top corner at origin; a
// division is division pixels (its multiples truncated to whole pixels, as every line of a plot is).

// The dotted grid: rows 0..9 and columns 1..9, a dot every 7 pixels.
void DrawDottedGrid(CDC& dc, CPoint origin, float division, COLORREF colour);
// The right edge's eleven ticks, the bottom line and its six time ticks, in the pen selected.
void DrawPlotAxes(CDC& dc, CPoint origin, float division);
// Blanks everything in extent outside keep, the box where curves show: a curve drawn on past the
// plot (zoomed, scrolled, a value far off scale) leaves nothing outside it.
void ClearAroundPlot(CDC& dc, const CRect& keep, const CRect& extent, COLORREF background);
// The time labels under the bottom line, every two divisions from leftTime, centred on their ticks,
// in the text colour and font selected.
void DrawTimeLabels(CDC& dc, CPoint origin, float division, float leftTime, float timePerDivision,
                    int divisor);
// A crossing cursor pair: the value cursor's stroke across, the time cursor's up, 20 pixels each.
void DrawCrossingCursor(CDC& dc, CPoint at, COLORREF valueColour, COLORREF timeColour);
// The box a zoom drag draws (dotted red, hollow).
void DrawZoomBand(CDC& dc, const CRect& band);
// One pixel column of a curve drawn through its samples in order, in the pen selected: the line in
// from where the pen stands to the column's first sample (entryY), the stroke over every row from the
// column's top to its bottom sample, and the pen left on its last sample (exitY), where the line to
// the next column starts. The lines through the column's samples paint exactly these rows, so a column
// costs one stroke however many samples fall on it. Not for a curve's last column, whose last point
// is a line's end and stays unpainted: that one is walked sample by sample.
void StrokeCurveColumn(CDC& dc, int column, int entryY, int topY, int bottomY, int exitY);

// Draws the plot into buffer, keeping the labels it drew, then copies the buffer to where on the
// window's dc; the labels are then in the window's client coordinates, where the user sees them.
void ShowBufferedPlot(CDC& dc, CDC& buffer, const CRect& where, PaintedLabels& labels,
                      const std::function<void(CDC&)>& draw);

// The curves of a plot kept on a clear layer of their own between frames, beside a copy of what
// lies under them (background, grid, the axis), all within the box where curves show. A frame in
// which only samples rolled in moves the kept curves by whole columns and draws again only the
// columns whose samples changed, then lays the curves over the kept background there: the same
// pixels a whole frame gives, for a few columns' work.
class KeptCurves {
public:
    // A whole frame: keeps what buffer holds in box as the background and starts a clear layer;
    // the curves go on the layer's dc (clipped to box), then Finish lays them over the buffer.
    CDC& Start(CDC& buffer, const CRect& box);
    void Finish(CDC& buffer);
    // Forgets the curves: the next frame is a whole one.
    void Drop() { kept_ = false; }
    bool Kept() const { return kept_; }
    const CRect& Box() const { return box_; }

    // Moves the kept curves columns pixels to the left; what comes in at the right is clear. No
    // pixel of the layer moves: it is a ring of columns whose start moves.
    void Shift(int columns);
    // Clears the columns left .. right - 1 of the box on the layer and has draw put the curves there
    // again, on the layer's dc clipped to them (in the buffer's coordinates).
    void Redraw(int left, int right, const std::function<void(CDC&)>& draw);
    // Background (unless background is false) and curves of the columns left .. right - 1 of the box
    // into buffer.
    void Compose(CDC& buffer, int left, int right, bool background = true);

    // Paint bookkeeping: a window notes each invalidation of its own that only rolled samples in;
    // at its paint it asks whether anything else invalidated it since the last paint.
    void NoteRoll() { ++rolls_; }
    bool OnlyRolledSince(unsigned invalidations) const {
        return rolls_ > 0 && invalidations - invalidationsAtPaint_ == rolls_;
    }
    void NotePaint(unsigned invalidations) {
        invalidationsAtPaint_ = invalidations;
        rolls_ = 0;
    }

    // What the kept frame was drawn for, as its window describes it (view and sample counts).
    std::vector<double> view;
    // How many samples each curve had rolled in by the kept frame.
    std::vector<std::uint64_t> rolls;
    // Frames brought up to date from the kept one rather than drawn whole.
    unsigned framesRolled = 0;

private:
    // Columns left .. right - 1 of the box lie in the layer at x + offset.
    struct Segment {
        int left;
        int right;
        int offset;
    };
    std::vector<Segment> Segments(int left, int right) const;

    CBitmap layer_;
    CBitmap background_;
    CDC layerDc_;
    CDC backgroundDc_;
    CRect box_;
    int origin_ = 0; // the layer column that holds the box's left column
    bool kept_ = false;
    unsigned rolls_ = 0;
    unsigned invalidationsAtPaint_ = 0;
};
