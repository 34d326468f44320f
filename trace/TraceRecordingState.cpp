#include "trace/TraceRecordingState.h"

#include "trace/AcquisitionStore.h"
#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"
#include "trace/TraceRegisters.h"
#include "trace/TraceSetupRules.h"

#include <algorithm>

TraceRecording CurrentRecording(const CTraceViewModel& plot, const std::array<DisplayRing, 8>& display,
                                const TraceShownRecording& shown, int timeDivisionSelection, int traceMode,
                                int seriesCode) {
    TraceRecording r;
    r.traceMode = traceMode;
    r.sources = plot.sources;
    r.colorIndices = shown.colourIndices;
    r.timeBase = plot.timeBase;
    r.interval = plot.interval;
    r.pointCount = std::clamp(plot.points, 0, TraceSampleBufferLength - 1);
    r.scaleSelections = plot.scaleSelection;
    r.timeDivisionSelection = std::max(0, timeDivisionSelection);
    // The base values are those before the first zoom.
    for (size_t ch = 0; ch < 4; ++ch) {
        r.scales[ch] = plot.scale[ch];
        r.offsets[ch] = plot.offset[ch];
        r.baseScales[ch] = plot.zoomed ? plot.zoomSave.scales[ch] : plot.scale[ch];
        r.baseOffsets[ch] = plot.zoomed ? plot.zoomSave.offsets[ch] : plot.offset[ch];
        r.upperScales[ch] = plot.scale[ch + 4];
        r.upperOffsets[ch] = plot.offset[ch + 4];
    }
    r.sliderPositions = plot.sliderPosition;
    // The reader makes the front channel the one the value cursors read: the selected one, so the
    // cursors' values come back on the channel they were read on.
    r.frontChannel = std::clamp(plot.selectedChannel, 0, plot.channelCountMode == 1 ? 7 : 3);
    // Each list's last entry stands past the record: the writers fill it with the point count, which
    // a display longer than the record must not overwrite with a sample slot of its own.
    const int count = r.pointCount + 1;
    for (size_t ch = 0; ch < 8; ++ch) {
        r.samples[ch].resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            r.samples[ch][static_cast<size_t>(i)] =
                i < r.pointCount && i < display[ch].Size() ? display[ch].At(i) : r.pointCount;
    }
    r.dioCodes = shown.dioCodes;
    r.triggerSource = shown.triggerSource;
    r.triggerLevel = shown.triggerLevel;
    r.seriesCode = seriesCode;
    r.triggerEdge = shown.triggerEdge;
    r.triggerPosition = shown.triggerPosition;
    r.zoomed = plot.zoomed ? 1 : 0;
    r.cursors = {static_cast<float>(plot.cursorTime[0]), static_cast<float>(plot.cursorTime[1]),
                 plot.cursorValue[0], plot.cursorValue[1]};
    r.snapshotValid = shown.snapshot.valid;
    r.snapshot1 = shown.snapshot.first;
    r.snapshot2 = shown.snapshot.second;
    r.snapshot3 = shown.snapshot.third;
    // Un-zoomed, the view starts at the record's beginning with a tenth of it per division.
    r.timePerDivision = plot.timePerDivision;
    r.leftTime = plot.leftTime;
    r.scroll = plot.scrollPosition;
    r.baseTimePerDivision = plot.zoomed ? plot.zoomSave.timePerDivision : plot.timePerDivision;
    r.baseLeftTime = plot.zoomed ? plot.zoomSave.leftTime : plot.leftTime;
    r.baseScroll = plot.zoomed ? plot.zoomSave.scroll : plot.scrollPosition;
    if (plot.zoomed)
        r.timeDivisionSelection = plot.zoomSave.timeSelection;
    r.channelCountMode = plot.channelCountMode;
    r.colors = shown.colours;
    r.readFirstRow = shown.monitorUnfilled;
    r.readRows = shown.recordRows;
    return r;
}

std::optional<std::string> TakeRecording(const TraceRecording& r, const std::string& path,
                                         CTraceViewModel& plot, std::array<DisplayRing, 8>& display,
                                         TraceShownRecording& shown, int displayLength,
                                         RecordingColours colours) {
    plot.sources = r.sources;
    // A file holds the colour indices of channels 1 to 4 only.
    std::copy_n(r.colorIndices.begin(), 4, shown.colourIndices.begin());
    plot.timeBase = r.timeBase;
    plot.interval = r.interval;
    plot.points = r.pointCount;
    plot.scaleSelection = r.scaleSelections;
    plot.channelCountMode = std::min(r.channelCountMode, 1);
    for (size_t ch = 0; ch < 4; ++ch) {
        plot.scale[ch] = std::max(1, r.baseScales[ch]);
        plot.offset[ch] = r.baseOffsets[ch];
        plot.scale[ch + 4] = std::max(1, r.upperScales[ch]);
        plot.offset[ch + 4] = r.upperOffsets[ch];
    }
    shown.triggerSource = r.triggerSource;
    // The level reaches the drive as one 16-bit word: one the recording has wider is not taken.
    std::optional<std::string> refused = RefusedTriggerLevelText(r.triggerLevel, path);
    if (!refused)
        shown.triggerLevel = r.triggerLevel;
    if (shown.triggerSource < 0 || shown.triggerSource > 16)
        shown.triggerSource = shown.triggerLevel = 0;
    shown.triggerEdge = r.triggerEdge;
    shown.triggerPosition = r.triggerPosition;
    shown.dioCodes = r.dioCodes;
    shown.snapshot = {r.snapshotValid, r.snapshot1, r.snapshot2, r.snapshot3};
    ClearTraceSampleBuffers(0);
    // The lists' last entry (index N) stands past the record: the writer fills it with N, no sample.
    const int count = plot.points;
    for (size_t ch = 0; ch < 8; ++ch) {
        display[ch].Assign(std::max(count, displayLength));
        const auto& samples = r.samples[ch];
        for (int i = 0; i < count && i < static_cast<int>(samples.size()); ++i) {
            display[ch].Set(i, samples[static_cast<size_t>(i)]);
            if (i < static_cast<int>(TraceSampleBuffers[ch].size()))
                TraceSampleBuffers[ch][static_cast<size_t>(i)] = samples[static_cast<size_t>(i)];
        }
        // A digital channel shows 0 and 1 at one unit per division: its list on "1".
        if (SourceKind(plot.sources[ch]) == 2) {
            plot.offset[ch] /= std::max(1, plot.scale[ch]);
            plot.scale[ch] = 1;
            plot.scaleSelection[ch] = r.traceMode == TraceModeMonitor ? 0 : 1;
        }
    }
    shown.colours = GivenColoursOr(r.colors, shown.colours);
    // A file older than its line colours names them by their colour indices (channels 5 to 8, in the
    // form that holds them, by the window's); the autosave list keeps the window's own colours.
    if (colours == RecordingColours::FromIndices && r.version < 250319)
        for (size_t ch = 0; ch < (r.version > 240214 ? 8u : 4u); ++ch)
            shown.colours[ch] =
                ChannelColor(static_cast<unsigned>(std::clamp(shown.colourIndices[ch], 0, 14)));
    // What the file says was read of it (a record cut short, a Monitor run shorter than the display).
    shown.monitorUnfilled = r.readFirstRow;
    shown.recordRows = r.readRows;
    return refused;
}

void TakeRecordedView(const TraceRecording& r, CTraceViewModel& plot, int timeDivisionCount) {
    // The time per division and the scroll position the recording was saved with.
    if (r.timeDivisionSelection > 0 && r.timeDivisionSelection < timeDivisionCount)
        plot.timePerDivision = TimePerDivisionAt(plot.recordTime, plot.intervalTime, r.timeDivisionSelection);
    plot.scrollPosition = std::max(0, r.baseScroll);
    plot.BringChannelToFront(std::clamp(r.frontChannel, 0, 7));
    plot.selectedChannel = std::clamp(r.frontChannel, 0, plot.channelCountMode == 1 ? 7 : 3);
    plot.zoomed = false;
    if (r.zoomed != 0 && UsableTimeBase(r.timePerDivision, plot.intervalTime)) {
        // A zoomed recording reopens with its zoomed view; Zoom Out goes back to the base view.
        plot.zoomSave = {r.timeDivisionSelection, r.baseTimePerDivision, plot.scale, plot.offset,
                         r.baseLeftTime,          r.baseScroll};
        // The file keeps the un-zoomed scales of channels 1 to 4 only: those of 5 to 8 are their
        // lists' steps, and a zoom kept each offset in whole steps.
        const bool hasAuto = r.traceMode == TraceModeSingle || r.traceMode == TraceModeCycle;
        for (size_t ch = 4; ch < (r.channelCountMode == 1 ? 8u : 4u); ++ch) {
            const auto& samples = r.samples[ch];
            const size_t n = std::min(samples.size(), static_cast<size_t>(std::max(r.pointCount, 0)));
            const auto [lowest, highest] =
                std::minmax_element(samples.begin(), samples.begin() + static_cast<long>(n));
            const int zoomedStep = std::max(1, plot.scale[ch]);
            const int step =
                SourceKind(plot.sources[ch]) == 2
                    ? zoomedStep
                    : ScaleStepOf(r.scaleSelections[ch], hasAuto, n > 0 ? *lowest : 0, n > 0 ? *highest : 0);
            plot.zoomSave.scales[ch] = step;
            plot.zoomSave.offsets[ch] = ClampedInt(static_cast<int64_t>(plot.offset[ch] / zoomedStep) * step);
        }
        plot.zoomed = true;
        plot.timePerDivision = r.timePerDivision;
        for (size_t ch = 0; ch < 4; ++ch) {
            plot.scale[ch] = std::max(1, r.scales[ch]);
            plot.offset[ch] = r.offsets[ch];
        }
        plot.scrollPosition = std::max(0, r.scroll);
        plot.UpdateScrollRange();
        plot.leftTime = r.leftTime;
    } else {
        plot.UpdateScrollRange();
    }
}

TraceRecording NumberedRecording(TraceRecording recording, std::array<std::vector<int32_t>, 8> mirrors,
                                 size_t recordedChannels, int rows) {
    recording.readFirstRow = 0; // the run's own samples, from the recording's first row
    recording.readRows = rows < recording.pointCount ? std::max(rows, 0) : -1;
    const int count = recording.pointCount + 1;
    for (size_t ch = 0; ch < 8; ++ch) {
        if (ch < recordedChannels) {
            recording.samples[ch] = std::move(mirrors[ch]);
        } else {
            recording.samples[ch].assign(static_cast<size_t>(count), 0);
            const auto& buffer = TraceSampleBuffers[ch];
            for (int i = 0; i < count && i < static_cast<int>(buffer.size()); ++i)
                recording.samples[ch][static_cast<size_t>(i)] = buffer[static_cast<size_t>(i)];
        }
    }
    return recording;
}

SavedSetUp SavedSetUpOf(const TraceSettings& s, const std::array<COLORREF, 8>& shownColours) {
    SavedSetUp saved;
    saved.traceMode = std::max(0, s.traceMode);
    saved.channelCountMode = s.points == 2048 ? 0 : std::min(s.channelCountMode, 1);
    saved.interval = std::max(1, s.interval);
    saved.colours = GivenColoursOr(s.colors, shownColours);
    return saved;
}

std::array<COLORREF, 8> GivenColoursOr(const std::array<COLORREF, 8>& given,
                                       const std::array<COLORREF, 8>& otherwise) {
    return given == std::array<COLORREF, 8>{} ? otherwise : given;
}
