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

// Draws the plot into buffer, keeping the labels it drew, then copies the buffer to where on the
// window's dc; the labels are then in the window's client coordinates, where the user sees them.
void ShowBufferedPlot(CDC& dc, CDC& buffer, const CRect& where, PaintedLabels& labels,
                      const std::function<void(CDC&)>& draw);

// The curves of a plot kept on a clear layer of their own between frames, within the box where
// curves show. A frame in which only samples rolled in draws again only the curves that changed and
// lays them over the plot's background, drawn again in place under them: the same pixels a whole
// frame gives, and each pixel of the box copied once (the layer onto the buffer).
class KeptCurves {
public:
    // A whole frame: starts a clear layer over box; the curves go on the layer's dc (clipped to
    // box), then Finish lays them over the buffer.
    CDC& Start(CDC& buffer, const CRect& box);
    void Finish(CDC& buffer);
    // Forgets the curves: the next frame is a whole one.
    void Drop() { kept_ = false; }
    bool Kept() const { return kept_; }
    const CRect& Box() const { return box_; }

    // Clears the columns left .. right - 1 of the box on the layer and returns its dc clipped to
    // them, for the curves to be drawn there again.
    CDC& Redraw(int left, int right);
    // The columns left .. right - 1 of the box in buffer: background draws what lies under the
    // curves there (buffer clipped to them), then the curves go over it.
    void Compose(CDC& buffer, int left, int right, const std::function<void(CDC&)>& background);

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
    CBitmap layer_;
    CDC layerDc_;
    CRect box_;
    bool kept_ = false;
    unsigned rolls_ = 0;
    unsigned invalidationsAtPaint_ = 0;
};
