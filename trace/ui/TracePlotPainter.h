#pragma once
// The trace window's plot: grid, curves, cursors, value and time labels and the legend, drawn into a
// back buffer of its own from the view model, the display rings and the window's look. It keeps the
// curves of the last frame, so a Monitor tick that only rolled samples in draws the new columns.
#include "framework/core/PaintedLabels.h"
#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "trace/DisplayRing.h"
#include "trace/TraceViewModel.h"
#include "trace/ui/GraphPlotPaint.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Process-wide plot scale: pixels of one division are GridCellPixels x PlotZoom.
extern float PlotZoom;
extern float GridCellPixels;
// Where the plot's back buffer puts the plot: its left edge at 65, its top edge (PlotOriginY) at 55.
inline constexpr int PlotBufferLeft = 65;
inline constexpr int PlotOriginY = 55;

// What a frame shows besides the view model and the samples: the window's colours, texts and the
// zoom box being dragged.
struct TracePlotLook {
    bool dataPresent = false;
    std::array<COLORREF, 8> colours{};
    std::array<std::string, 8> legends;
    std::array<std::string, 8> scaleTexts; // the scale lists' texts (the value labels' divisors)
    std::array<COLORREF, 4> cursorColours{};
    int cursorDisplayMode = 0;     // 0 crossing pairs, else lines
    std::optional<CRect> zoomBand; // in back-buffer pixels
    int timeDivisor = 1;
    std::string timeCaption;
};

class TracePlotPainter {
public:
    TracePlotPainter(CTraceViewModel& plot, const std::array<DisplayRing, 8>& display,
                     const std::array<int32_t, 8>& preValue)
        : plot_(plot), display_(display), preValue_(preValue) {}

    static float Division() { return GridCellPixels * PlotZoom; }
    // The back buffer's size at the present division.
    static CSize BufferSize();

    // Puts the picture on dc with the buffer's left-top at `at`: when the window was invalidated
    // only by rolled samples since the last paint (invalidations counts them all), the kept frame
    // moves on and only the curves' box goes to dc; otherwise a whole frame is drawn.
    void Paint(CDC& dc, CPoint at, unsigned invalidations, const TracePlotLook& look);
    // A whole frame into dc (the back buffer, or the clipboard's picture).
    void DrawPlot(CDC& dc, const TracePlotLook& look);
    // A Monitor tick rolled samples in and invalidated the curves' box for them.
    void NoteRoll() { kept_.NoteRoll(); }

    // The box of the back buffer where curves show.
    static CRect CurveBox();
    // The texts the last whole frame drew, in the window's coordinates.
    const PaintedLabels& Labels() const { return labels_; }
    const KeptCurves& Kept() const { return kept_; }

    // Where the samples of a ring stand on the plot: sample i in column X(i) of the back buffer,
    // first .. last - 1 the samples a curve walks.
    struct CurveColumns {
        bool usable = false;
        double pixelsPerSample = 0;
        double startOffset = 0;
        int first = 0;
        int last = 0;
        std::uint64_t rolls = 0;
        double wholeColumnsRolled = 0;
        int X(int index) const;
    };
    CurveColumns CurveColumnsOf(const DisplayRing& ring) const;

private:
    void DrawWholePlot(CDC& dc);
    // What lies under the curves: black over fill, the dotted grid and the axes.
    void DrawBackground(CDC& dc, const CRect& fill);
    // The curve of a channel; with a band, only what lies in columns fromColumn .. toColumn - 1.
    void DrawChannelCurve(CDC& dc, int channel, int fromColumn = INT32_MIN, int toColumn = INT32_MAX);
    // The ticks of both edges and the plot's borders, drawn over everything else.
    void DrawEdgeTicksAndBorders(CDC& dc);
    void DrawCursors(CDC& dc);
    // What a frame depends on besides samples.
    std::vector<double> PlotFrameView() const;
    // Brings the kept frame up to the samples rolled in since it was drawn and puts its curves' box
    // on dc with the back buffer's left-top at `at`; false when it cannot (the view changed, or the
    // channels rolled unevenly) and a whole frame is due.
    bool RollKeptFrame(CDC& dc, CPoint at);

    CTraceViewModel& plot_;
    const std::array<DisplayRing, 8>& display_;
    const std::array<int32_t, 8>& preValue_;
    const TracePlotLook* look_ = nullptr; // during a frame
    // The value labels' font, made once: a paint costs less without it.
    CFont labelFont_;
    PaintedLabels labels_;
    // The back buffer, kept between paints while the plot keeps its size.
    CBitmap buffer_;
    CSize bufferSize_;
    // The curves of the frame in the back buffer, kept so a Monitor tick draws only what is new.
    KeptCurves kept_;
};
