// One whole frame of the box viewer's plot (650 x 550 at the opening size) with four analog channels
// of noisy samples, drawn into its back buffer, for records of 512 samples (the drive's) and longer
// ones opened from files. Target: a frame well under the 16 ms of a screen refresh.
#include "box/ui/BoxPlot.h"

#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "tests/support/WindowTestHome.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

void BM_BoxPlotFrame(benchmark::State& state) {
    EnsureQtApplication();
    const int points = static_cast<int>(state.range(0));
    CBoxViewModel model;
    model.SetRecordTiming(100.0f, points);
    model.RecordShown = 1;
    model.ChannelSignal = {21, 22, 23, 24};
    model.ChannelScale = {100, 100, 100, 100};
    model.ChannelTop = {500, 500, 500, 500};
    uint32_t noise = 1;
    for (size_t k = 1; k <= 4; ++k) {
        auto& samples = model.SampleVectors[k];
        samples.resize(static_cast<size_t>(points));
        for (auto& s : samples) {
            noise = noise * 1103515245u + 12345u;
            s = static_cast<int32_t>((noise >> 8) % 801) - 400;
        }
    }
    BoxPlotLook look;
    look.channelColors = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF};
    look.scaleTexts = {"100", "100", "100", "100"};
    const CSize size = BoxPlotBufferSize(model);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    dc.SelectObject(&bitmap);
    for (auto _ : state)
        DrawBoxPlot(dc, model, look);
    state.counters["samples"] = points;
}
BENCHMARK(BM_BoxPlotFrame)->Arg(512)->Arg(5120)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
