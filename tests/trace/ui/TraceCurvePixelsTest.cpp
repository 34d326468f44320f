// The trace plot's curve against a line drawn through every one of its samples: the plot's strokes
// (one per pixel column where a column holds several samples) must give exactly those pixels inside
// the plot, wherever the samples lie, on it or far beyond its edges.
#include "trace/ui/TracePlotPainter.h"

#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowTestHome.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF Red = 0x0000FF;
constexpr QRgb RedPixel = 0xFF0000;

struct CurveCase {
    const char* name;
    int samples;
    float timePerDivision; // in sample intervals
    float leftTime;        // in sample intervals
    int scale;
    int offset; // the value at the top line
    int source; // 1 a value, 9 a bit
    std::function<int32_t(int)> value;
    int32_t before = 0; // the value before the record
};

class TraceCurvePixels : public ::testing::Test {
protected:
    TraceCurvePixels() {
        EnsureQtApplication();
        PlotZoom = 1.0f;
    }

    // The plot as the window draws it, with channel 1 alone.
    QImage Painted(const CurveCase& c) {
        plot.sources = {c.source, 0, 0, 0, 0, 0, 0, 0};
        plot.scale[0] = c.scale;
        plot.offset[0] = c.offset;
        plot.intervalTime = 1.0f;
        plot.timePerDivision = c.timePerDivision;
        plot.leftTime = c.leftTime;
        plot.points = c.samples;
        display[0].Assign(c.samples);
        for (int i = 0; i < c.samples; ++i)
            display[0].Set(i, c.value(i));
        before[0] = c.before;
        TracePlotLook look;
        look.dataPresent = true;
        look.colours[0] = Red;
        look.timeDivisor = 100;
        TracePlotPainter painter(plot, display, before);
        const CSize size = TracePlotPainter::BufferSize();
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        dc.SelectObject(&bitmap);
        painter.DrawPlot(dc, look);
        return dc.TargetImage()->copy();
    }

    // A line through every sample: sample k at its record time (the value before the record one
    // sample earlier), each value at its height, nothing moved; cut only by the plot's box.
    static QImage Walked(const CurveCase& c) {
        const double d = 45.0;
        const double pixelsPerSample = d / c.timePerDivision;
        const double startOffset = static_cast<double>(c.leftTime) / c.timePerDivision * d;
        const double scale = c.scale;
        const double top = PlotOriginY + c.offset * d / scale;
        auto at = [&](int k, int32_t raw) {
            const double v = c.source == 9 ? (raw != 0 ? 1.0 : 0.0) : raw;
            return CPoint(PlotBufferLeft + static_cast<int>(k * pixelsPerSample + 0.5 - startOffset),
                          static_cast<int>(top - v * d / scale));
        };
        const CSize size = TracePlotPainter::BufferSize();
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        image.fill(Qt::black);
        CDC dc(&image);
        dc.IntersectClipRect(TracePlotPainter::CurveBox());
        CPen pen(PS_SOLID, 1, Red);
        dc.SelectObject(&pen);
        dc.MoveTo(at(-1, c.before));
        for (int k = 0; k < c.samples; ++k)
            dc.LineTo(at(k, c.value(k)));
        return image;
    }

    // Where the plot's ticks and borders, drawn over the curves, hide them.
    static bool UnderTicksOrBorders(int x, int y) {
        const int L = PlotBufferLeft, W = 450;
        const bool tickRow = (y - PlotOriginY) % 45 == 0;
        return x == L || x == L + W || (tickRow && (x <= L + 3 || x >= L + W - 2));
    }

    static bool IsCurve(const QImage& image, int x, int y) {
        return (image.pixel(x, y) & 0xFFFFFF) == RedPixel;
    }

    CTraceViewModel plot;
    std::array<DisplayRing, 8> display;
    std::array<int32_t, 8> before{};
};

TEST_F(TraceCurvePixels, TheStrokesDrawTheLineThroughEverySample) {
    // A saw tooth of ten-sample ramps beside long flat runs, with excursions a little and far
    // beyond the top and bottom lines (the plot shows 0 .. 1000 at 100 a division).
    const auto dense = [](int i) -> int32_t {
        const int period = i / 150 % 4;
        if (period == 0)
            return (i % 10) * 90 + 50;
        if (period == 1)
            return i % 50 < 25 ? 400 : 600;
        if (period == 2)
            return i % 37 == 0 ? 150000 : (i % 41 == 0 ? -2000000 : 500);
        return static_cast<int32_t>(500.0 + 1400.0 * std::sin(i / 7.0));
    };
    const CurveCase cases[] = {
        {"a sample far above the top line, a division apart", 12, 1.0f, 0.0f, 100, 1000, 1,
         [](int i) -> int32_t { return i == 5 ? 100000 : (i == 8 ? -60000 : 500); }, 500},
        {"ten samples a column", 4600, 460.0f, 0.0f, 100, 1000, 1, dense, 2000},
        {"two and a bit samples a column, scrolled", 1500, 102.4f, 204.8f, 100, 1000, 1, dense},
        {"zoomed and scrolled: the line runs on past the right edge", 40, 2.4f, 2.4f, 100, 1000, 1, dense},
        {"the record ends inside the plot on its highest sample, four in its last column", 1206, 460.0f, 0.0f,
         100, 1000, 1, [](int i) -> int32_t { return i < 1203 ? 500 : 500 + 50 * (i - 1202); }},
        {"a bit channel, dense", 4600, 460.0f, 0.0f, 1, 5, 9, [](int i) { return i % 23 < 11 ? 0 : 7; }, 1},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage painted = Painted(c);
        const QImage walked = Walked(c);
        const CRect box = TracePlotPainter::CurveBox();
        int differing = 0, drawn = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                if (UnderTicksOrBorders(x, y))
                    continue;
                drawn += IsCurve(walked, x, y) ? 1 : 0;
                if (IsCurve(painted, x, y) != IsCurve(walked, x, y) && differing++ < 3)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") the plot "
                                  << (IsCurve(painted, x, y) ? "draws" : "leaves out") << " a curve pixel";
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 40) << "the curve shows";
    }
}

// A value a hundred times the top line's leaves the plot in the column where the line to it crosses
// the top line, not in a ramp that ends on the edge where the sample stands.
TEST_F(TraceCurvePixels, ASampleFarAboveTheTopLineLeavesThePlotAtOnce) {
    const CurveCase spike{
        "spike", 12, 1.0f, 0.0f, 100, 1000, 1, [](int i) -> int32_t { return i == 5 ? 100000 : 500; }, 500};
    const QImage painted = Painted(spike);
    ui::Screenshot(painted, "trace-plot-spike");
    // Sample 4 stands at column 65 + 4 x 45, on the middle line; sample 5 one division right and
    // 100,000 units up, sample 6 back on the middle line one more division right. Fifty pixels above
    // the middle line the lines up and down stand in the columns of samples 4 and 6.
    std::vector<int> columns;
    for (int x = PlotBufferLeft + 1; x < PlotBufferLeft + 450; ++x)
        if (IsCurve(painted, x, PlotOriginY + 225 - 50))
            columns.push_back(x);
    EXPECT_EQ(columns, (std::vector<int>{245, 335})) << "steep lines up and down";
    // Sample k stands at the left edge plus k x 45 pixels: the flat line runs into column 245.
    EXPECT_TRUE(IsCurve(painted, 244, PlotOriginY + 225));
    EXPECT_FALSE(IsCurve(painted, 246, PlotOriginY + 225));
}

} // namespace
