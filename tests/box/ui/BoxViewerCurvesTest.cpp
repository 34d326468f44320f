// Every sample of a record shows in the viewer's plot, however many share a pixel column: a
// one-sample spike among flat samples and a channel alternating between the largest and smallest
// values, at the opening size, in a larger window and zoomed, judged by the pixels shown.
#include "BoxViewerFixture.h"

#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownPixels.h"

#include "resources/ids/box.h"
#include "trace/TraceDataFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using BoxViewerCurves = BoxViewerFixture;

enum class Pattern { Spikes, Alternating, BitPulses };

// Spikes of 400 on a flat 0, one sample each, 32 samples apart at varying places in their stretch.
std::vector<int> SpikeSamples(int points) {
    std::vector<int> at;
    for (int j = 0; 32 * j + 24 < points; ++j)
        at.push_back(32 * j + 8 + (5 * j) % 16);
    return at;
}

// A Monitor recording of channel 1 alone, on scale "100" with 500 at the top: 0 on the middle line;
// pulses of one sample on a bit (DI-3) one division above the middle line.
TraceRecording RecordingOf(int points, Pattern pattern) {
    TraceRecording r;
    r.traceMode = 2;
    r.sources = {21, 0, 0, 0};
    r.timeBase = 500.0f;
    r.pointCount = points;
    r.scaleSelections = {6, 0, 0, 0};
    r.baseScales = {100, 1, 1, 1};
    r.baseOffsets = {500, 5, 5, 5};
    for (auto& samples : r.samples)
        samples.assign(static_cast<size_t>(points), 0);
    if (pattern == Pattern::Spikes) {
        for (int i : SpikeSamples(points))
            r.samples[0][static_cast<size_t>(i)] = 400;
    } else if (pattern == Pattern::BitPulses) {
        r.sources[0] = 3;
        r.scaleSelections[0] = 0;
        r.baseScales[0] = 1;
        r.baseOffsets[0] = 5;
        for (int i : SpikeSamples(points))
            r.samples[0][static_cast<size_t>(i)] = 1;
    } else {
        for (int i = 0; i < points; ++i)
            r.samples[0][static_cast<size_t>(i)] = i % 2 ? INT_MIN : INT_MAX;
    }
    return r;
}

TEST_F(BoxViewerCurves, EverySampleShowsWhereverSeveralShareAColumn) {
    struct Case {
        const char* what;
        int points;
        Pattern pattern;
        CSize size;   // 0 x 0: as the window opens
        int timeBase; // the time-base list's entry chosen, -1 none
    };
    Open();
    CRect opened;
    viewer->GetWindowRect(&opened);
    for (const Case c : {Case{"512 spikes as opened", 512, Pattern::Spikes, {}, -1},
                         Case{"512 alternating as opened", 512, Pattern::Alternating, {}, -1},
                         Case{"2048 spikes as opened", 2048, Pattern::Spikes, {}, -1},
                         Case{"2048 spikes in a larger window", 2048, Pattern::Spikes, {1200, 850}, -1},
                         Case{"2048 alternating zoomed", 2048, Pattern::Alternating, {}, 1},
                         Case{"2048 spikes zoomed", 2048, Pattern::Spikes, {}, 1},
                         Case{"2048 bit pulses as opened", 2048, Pattern::BitPulses, {}, -1}}) {
        SCOPED_TRACE(c.what);
        const std::string file = home_->Path("curves.trd");
        ASSERT_TRUE(
            SaveTraceFile(file, RecordingOf(c.points, c.pattern), TraceFileForm::Box, TraceCsvTable{}));
        const CSize size = c.size.cx > 0 ? c.size : opened.Size();
        viewer->MoveWindow(0, 0, size.cx, size.cy);
        messages->AnswerFile(file);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_TRUE(MessageTexts().empty());
        ASSERT_EQ(viewer->PointCount, c.points);
        if (c.timeBase >= 0)
            ui::Choose(*viewer, IDC_BOX_TIME_BASE, c.timeBase);

        const QImage shown = ui::ShownClientArea(*viewer, PictureRect());
        ui::Screenshot(shown, std::string("box-curves-") + std::to_string(c.points) + "-" +
                                  std::to_string(static_cast<int>(c.pattern)) + "-" +
                                  std::to_string(size.cx) + "-" + std::to_string(c.timeBase));
        const COLORREF colour = viewer->ChannelColorValue[0];
        const auto isCurve = [&](int x, int y) {
            return shown.pixel(x, y) == qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        };
        const float d = viewer->DivisionPx();
        const int p = static_cast<int>(viewer->GridSize());
        const int left = GridMarginLeft, top = GridMarginTop;
        // Where sample i stands: at the end of its interval, from the plot's left edge.
        const double pixelsPerSample = d * viewer->TimeStep / viewer->TimePerDivision;
        const double shift = viewer->TimeOrigin / viewer->TimePerDivision * d;
        const auto xOf = [&](int i) { return (i + 1) * pixelsPerSample - shift; };
        if (c.pattern != Pattern::Alternating) {
            // Halfway up to its top, each spike in view crosses the row at its own column (the line
            // up to it, or a pulse's rising edge, may stand a column early).
            const int row = top + static_cast<int>((c.pattern == Pattern::Spikes ? 2.5f : 4.5f) * d);
            std::vector<int> missing;
            int inView = 0;
            for (int i : SpikeSamples(c.points)) {
                const double x = xOf(i);
                if (x < 3 || x > p - 3)
                    continue;
                ++inView;
                const int at = left + static_cast<int>(x);
                if (!isCurve(at - 2, row) && !isCurve(at - 1, row) && !isCurve(at, row) &&
                    !isCurve(at + 1, row))
                    missing.push_back(i);
            }
            EXPECT_GT(inView, 10);
            EXPECT_TRUE(missing.empty())
                << missing.size() << " of " << inView << " spikes missing, the first "
                << "at sample " << missing.front();
        } else {
            // A solid band: the samples alternate from column to column, so of any two neighbouring
            // columns the record reaches, one at least shows the curve on each row of the plot.
            std::vector<int> gaps;
            const int end = std::min(left + p - 1, left + static_cast<int>(xOf(c.points - 1)));
            for (int x = left + 1; x < end; ++x)
                for (int y = top + 1; y < top + p; ++y)
                    if (!isCurve(x, y) && !isCurve(x + 1, y)) {
                        gaps.push_back(x - left);
                        break;
                    }
            EXPECT_TRUE(gaps.empty()) << gaps.size() << " column pairs with a gap out of " << end - left - 1
                                      << ", the first at " << gaps.front();
        }
    }
}

} // namespace
