#include "box/ui/BoxPlot.h"

#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"

#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/WindowImage.h"
#include "trace/ui/GraphPlotPaint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr COLORREF White = 0xFFFFFF;
constexpr COLORREF Black = 0x000000;

// Truncated, and held where a far value (a huge sample at scale 1, a time base of almost nothing)
// cannot overflow the int it becomes.
int T(double v) {
    return SaturatedInt(v);
}

struct Geometry {
    float D, P;
    int L = GridMarginLeft, Tp = GridMarginTop;
    std::array<int, 4> A;
};

Geometry Measure(const CBoxViewModel& m) {
    Geometry g;
    g.D = PixelsPerDivision * m.PlotScale;
    g.P = g.D * 10.0f;
    g.A = {g.L - 138, g.L - 92, g.L - 45, g.L};
    return g;
}

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

bool ChannelHidden(const CBoxViewModel& m, int k) {
    const auto& s = m.ChannelSignal;
    if (k == 2)
        return s[0] == 47 || s[1] == 47 || s[3] == 47;
    if (k == 3)
        return s[0] == 5 || s[1] == 5 || s[2] == 5;
    return false;
}

// The line through points 0 .. count - 1 (pointOf(i), x never falling), a pixel column at a time:
// however many points share a column, it is one stroke from their top to their bottom row, so every
// sample shows, even one alone among thousands, at the cost of a line per column.
template <class PointOf> void DrawThroughPoints(CDC& dc, int count, const PointOf& pointOf) {
    if (count <= 0)
        return;
    const CPoint start = pointOf(0);
    dc.MoveTo(start.x, start.y);
    int i = 1;
    while (i < count) {
        const CPoint entry = pointOf(i);
        int top = entry.y, bottom = entry.y, exit = entry.y;
        int end = i + 1;
        for (; end < count; ++end) {
            const CPoint next = pointOf(end);
            if (next.x != entry.x)
                break;
            top = std::min(top, next.y);
            bottom = std::max(bottom, next.y);
            exit = next.y;
        }
        if (end < count) {
            StrokeCurveColumn(dc, entry.x, entry.y, top, bottom, exit);
        } else {
            // The last column: its last point is a line's end, which is not drawn.
            for (int j = i; j < end; ++j)
                dc.LineTo(pointOf(j));
        }
        i = end;
    }
}

// The cursors' snapping points: for each step of the sample walk after the first, the sample a
// column back at the x the walk last stood on.
void ListPlotPoints(CBoxViewModel& m, size_t c, const std::vector<int32_t>& samples, int count, float n,
                    float spp, float ppx, double top, float unit) {
    int prevX = 0;
    for (float o = 0; o < n; o += 1.0f) {
        const int i0 = std::max(T(o - spp), 0);
        if (o != 0) {
            const int s0 = i0 < count ? samples[static_cast<size_t>(i0)] : 0;
            m.PlotPoints[c].push_back(
                {T(top - static_cast<double>(static_cast<float>(s0) * unit)), prevX, 0});
        }
        const int i = T(o);
        const int i1 = i0 == i ? i + 1 : i;
        if (i1 < count)
            prevX = T((i1 + 1) * ppx);
    }
}

void DrawCurve(CDC& dc, CBoxViewModel& m, const BoxPlotLook& look, const Geometry& g, int k) {
    const size_t c = static_cast<size_t>(k);
    const int kind = ChannelSignalKind(m.ChannelSignal[c]);
    if (kind == 0 || ChannelHidden(m, k) || m.TimePerDivision <= 0.0f || m.TimeStep <= 0.0f)
        return;
    const float D = g.D;
    const float xoff = static_cast<float>(static_cast<double>(m.TimeOrigin) / m.TimePerDivision * D);
    const float S = m.TimePerDivision / m.TimeStep;
    const float ppx = D / S;
    const float spp = S > D ? S / D : 1.0f;
    const float n = std::min(static_cast<float>(m.PointCount), m.RecordSpan / m.TimeStep);
    const int scale = std::max(1, m.ChannelScale[c]);
    const auto& samples = m.SampleVectors[c + 1];
    const int count = std::min(m.PointCount, static_cast<int>(samples.size()));
    const double top = static_cast<double>(D) * m.ChannelTop[c] / scale;
    const float Y0 = static_cast<float>(g.Tp + top);
    const float unit = D / static_cast<float>(scale);
    // Sample i stands at the end of its interval, i + 1 sample widths from the record's start, where
    // the sample before the record (index -1) stands.
    const auto xOf = [&](int i) { return T(g.L + T(static_cast<float>(i + 1) * ppx) - xoff); };
    const auto valueOf = [&](int i) {
        const int v = i < 0 ? m.FirstSampleValue[c] : samples[static_cast<size_t>(i)];
        return kind == 1 ? v : v & 1;
    };
    const auto yOf = [&](int v) { return T(Y0 - static_cast<float>(v) * unit); };
    CPen pen(PS_SOLID, 1, look.channelColors[c]);
    CPen* old = dc.SelectObject(&pen);
    if (kind == 1) {
        m.PlotPoints[c].clear();
        if (m.CursorsOn)
            ListPlotPoints(m, c, samples, count, n, spp, ppx, top, unit);
        // Samples 0 .. below n, as many as there are.
        const int last = std::min(count, std::max(0, SaturatedInt(std::ceil(static_cast<double>(n)))));
        DrawThroughPoints(dc, last + 1, [&](int p) { return CPoint(xOf(p - 1), yOf(valueOf(p - 1))); });
    } else {
        // A bit holds its level over its sample's interval: two points a sample, the edge at the
        // earlier sample's x. Samples 0 .. n, as many as there are.
        const int last = std::min(count, std::max(0, SaturatedInt(static_cast<double>(n)) + 1));
        DrawThroughPoints(dc, 2 * last + 1, [&](int p) {
            if (p == 0)
                return CPoint(xOf(-1), yOf(valueOf(-1)));
            const int i = (p - 1) / 2;
            return CPoint(xOf(p % 2 == 1 ? i - 1 : i), yOf(valueOf(i)));
        });
    }
    dc.SelectObject(old);
    if (m.RecordShown && look.zoomDragActive) {
        CPen* before = dc.GetCurrentPen();
        DrawZoomBand(dc, CRect(look.zoomStart.x, look.zoomStart.y, look.zoomEnd.x, look.zoomEnd.y));
        dc.SelectObject(before);
    }
}

// The text as it fits in width pixels of the font selected: whole, or cut with "..." at its end.
std::string FittedText(CDC& dc, const std::string& text, int width) {
    if (dc.GetTextExtent(text).cx <= width)
        return text;
    std::string cut = text;
    while (!cut.empty() && dc.GetTextExtent(cut + "...").cx > width)
        cut.pop_back();
    return cut + "...";
}

std::unique_ptr<CFont> MakeFont(int height, int width) {
    auto font = std::make_unique<CFont>();
    font->CreateFont(-height, width, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    return font;
}

} // namespace

std::string BoxAxisLabelText(int value, const std::string& scaleText) {
    return AxisLabelText(scaleText, value);
}

std::string BoxTimeLabelText(float t, int traceMode, int statusValueD4) {
    return TimeLabelText(t, TimeDisplayDivisorOf(traceMode, statusValueD4, 0));
}

CSize BoxPlotBufferSize(const CBoxViewModel& model) {
    const float P = PixelsPerDivision * model.PlotScale * 10.0f;
    return {T(P + 200), T(P + 100)};
}

void DrawBoxPlot(CDC& dc, CBoxViewModel& m, const BoxPlotLook& look) {
    const Geometry g = Measure(m);
    const float D = g.D, P = g.P;
    const int L = g.L, Tp = g.Tp;
    dc.FillSolidRect(CRect(0, 0, T(P + 400), T(P + 100)), Black);
    CPen white(PS_SOLID, 1, White);
    std::array<std::unique_ptr<CPen>, 4> channel;
    for (size_t k = 0; k < 4; ++k)
        channel[k] = std::make_unique<CPen>(PS_SOLID, 1, m.RecordShown ? look.channelColors[k] : White);
    CPen* old = dc.SelectObject(&white);

    // Frame and grid.
    Line(dc, T(L + P), Tp, T(L + P), T(Tp + P));
    for (size_t k = 0; k < 4; ++k) {
        dc.SelectObject(channel[k].get());
        const int x = L - 120 + 40 * static_cast<int>(k);
        Line(dc, x, Tp, x, T(Tp + P));
    }
    DrawDottedGrid(dc, CPoint(L, Tp), D, White);
    auto font = MakeFont(look.fontHeight, 0);
    CFont* oldFont = dc.SelectObject(font.get());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(White);
    const std::string timeTitle = LoadResString(62010).empty() ? "Time [ms]" : LoadResString(62010);
    // The axis title stands on the time labels' row, left of the first one, so the two legend rows
    // below have the room down to the picture's bottom edge.
    const auto drawTimeTitle = [&] {
        dc.SetTextColor(White);
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut(L - 24, T(Tp + P + 5), timeTitle);
    };
    if (!m.RecordShown)
        drawTimeTitle();
    for (int i = 0; i <= 10; ++i) {
        const int y = T(Tp + D * i);
        // Ticks in the reverse order of the axes; the masks keep only the part right of L.
        const int offsets[4] = {2, 42, 82, 122};
        for (size_t k = 0; k < 4; ++k) {
            dc.SelectObject(channel[k].get());
            Line(dc, L - offsets[k], y, L - offsets[k] + 5, y);
        }
    }
    dc.SelectObject(&white);
    DrawPlotAxes(dc, CPoint(L, Tp), D);

    if (m.RecordShown) {
        for (int k : m.ChannelDrawOrder)
            DrawCurve(dc, m, look, g, k);
        // Everything the curves drew outside the plot goes, up to the buffer's edges: a zoomed curve
        // runs on past the right edge, where channel 4's value labels stand.
        ClearAroundPlot(dc, CRect(L, Tp, T(L + P + 1), T(Tp + P + 1)), CRect(0, 0, T(P + 400), T(P + 100)),
                        Black);

        dc.SelectObject(font.get());
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        // Two columns of legends: channels 1 and 2 up to the right column, 3 and 4 up to the
        // picture's edge; a longer legend is cut with "..." rather than run into its neighbour.
        const int rightColumn = T(L + D * 5 + 30);
        const auto legend = [&](int k, int x, int y, int end) {
            dc.SetTextColor(look.channelColors[static_cast<size_t>(k)]);
            dc.TextOut(x, y, FittedText(dc, look.legends[static_cast<size_t>(k)], end - x));
        };
        if (!ChannelHidden(m, 2))
            legend(2, rightColumn, T(Tp + P + 19), T(P + 200) - 2);
        if (!ChannelHidden(m, 3))
            legend(3, rightColumn, T(Tp + P + 32), T(P + 200) - 2);
        legend(0, T((L + 5) * m.PlotScale), T(Tp + P + 19), rightColumn - 8);
        legend(1, T((L + 5) * m.PlotScale), T(Tp + P + 32), rightColumn - 8);
        if (look.traceMode == 1) {
            dc.SetTextColor(White);
            dc.TextOut(T((L - 70) * m.PlotScale), T(Tp + P + 19),
                       look.captureTime); // on the first legend row
        }

        // Value labels, eleven per channel, and the axes that stay. The labels of channels 1 to 3
        // stand right of their axis (left of the first there is no room); channel 4's axis is the
        // plot's left edge, so its labels stand right of the plot.
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        for (size_t w = 0; w < 4; ++w) {
            dc.SetTextColor(look.channelColors[w]);
            for (int x = 0; x <= 10; ++x) {
                const std::string text =
                    BoxAxisLabelText(m.ChannelTop[w] - m.ChannelScale[w] * x, look.scaleTexts[w]);
                auto label = MakeFont(look.fontHeight, text.size() < 7 ? 5 : 3);
                dc.SelectObject(label.get());
                dc.TextOut(w < 3 ? g.A[w] + 5 : T(L + P + 6), T(Tp + D * x - 8), text);
                dc.SelectObject(font.get());
            }
        }
        for (size_t w = 0; w < 4; ++w) {
            CPen axis(PS_SOLID, 1, look.channelColors[w]);
            dc.SelectObject(&axis);
            for (int x = 0; x <= 10; ++x) {
                const int y = T(Tp + D * x);
                Line(dc, g.A[w] - 2, y, g.A[w] + 3, y);
            }
            Line(dc, g.A[w], Tp, g.A[w], T(Tp + P));
            dc.SelectObject(&white);
        }

        // Time labels.
        dc.SetTextColor(White);
        DrawTimeLabels(dc, CPoint(L, Tp), D, m.TimeOrigin, m.TimePerDivision, BoxTimeDivisor);
        drawTimeTitle();

        // Cursors.
        if (m.CursorsOn) {
            std::array<std::unique_ptr<CPen>, 4> pens;
            for (size_t i = 0; i < 4; ++i)
                pens[i] = std::make_unique<CPen>(PS_SOLID, 2, look.cursorColors[i]);
            if (m.CursorShape == 0) {
                DrawCrossingCursor(dc, CPoint(L + m.CursorAX, Tp + m.CursorAY), look.cursorColors[2],
                                   look.cursorColors[0]);
                DrawCrossingCursor(dc, CPoint(L + m.CursorBX, Tp + m.CursorBY), look.cursorColors[3],
                                   look.cursorColors[1]);
            } else {
                if (m.ValueCursorsOn) {
                    dc.SelectObject(pens[2].get());
                    Line(dc, L, Tp + m.CursorAY, T(L + P), Tp + m.CursorAY);
                    dc.SelectObject(pens[3].get());
                    Line(dc, L, Tp + m.CursorBY, T(L + P), Tp + m.CursorBY);
                }
                if (m.TimeCursorsOn) {
                    dc.SelectObject(pens[0].get());
                    Line(dc, L + m.CursorAX, Tp, L + m.CursorAX, T(Tp + P));
                    dc.SelectObject(pens[1].get());
                    Line(dc, L + m.CursorBX, Tp, L + m.CursorBX, T(Tp + P));
                }
            }
            dc.SelectObject(&white);
        }
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(old);
}

void PaintBoxPlot(CPaintDC& dc, const CRect& where, PaintedLabels& labels,
                  const std::function<void(CDC&)>& draw) {
    CDC buffer;
    buffer.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, where.Width(), where.Height());
    CBitmap* old = buffer.SelectObject(&bitmap);
    ShowBufferedPlot(dc, buffer, where, labels, draw);
    buffer.SelectObject(old);
}

void CopyClientPictureToClipboard(CWnd& window, const CRect& where) {
    CBitmap client;
    if (!RenderClientArea(&window, client, where.right, where.bottom))
        return;
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* oldSource = source.SelectObject(&client);
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&target, where.Width(), where.Height());
    CBitmap* oldTarget = target.SelectObject(&bitmap);
    target.BitBlt(0, 0, where.Width(), where.Height(), &source, where.left, where.top, SRCCOPY);
    target.SelectObject(oldTarget);
    source.SelectObject(oldSource);
    if (!OpenClipboard(&window))
        return;
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, &bitmap);
    CloseClipboard();
}
