#include "trace/AcquisitionStore.h"

#include "box/BoxRecording.h"

#include "box/BoxReadouts.h"

#include "catalogue/DocumentGlobals.h"
#include "trace/GraphServices.h"
#include "trace/TraceCaptions.h"
#include "trace/TraceSetupRules.h"

#include <algorithm>

namespace {

bool IsBitSignal(int code) {
    return code >= 1 && code <= 20;
}

} // namespace

TraceRecording BoxRecordingOf(const CBoxViewModel& v, bool preZoom) {
    TraceRecording r;
    r.traceMode = v.RecordMode; // the layout of its scale choices (with or without "AUTO")
    const bool saved = preZoom && v.Zoomed;
    for (size_t k = 0; k < 4; ++k) {
        r.sources[k] = v.ChannelSignal[k];
        r.colorIndices[k] = v.ChannelColorIndex[k];
        r.scaleSelections[k] = v.ChannelScaleSelection[k];
        r.baseScales[k] = saved ? v.SavedChannelScale[k] : v.ChannelScale[k];
        r.baseOffsets[k] = saved ? v.SavedChannelTop[k] : v.ChannelTop[k];
        r.sliderPositions[k] = v.ChannelOffset[k];
        const size_t n = static_cast<size_t>(std::max(v.PointCount, 0)) + 1;
        const auto& buffer = TraceSampleBuffers[k];
        r.samples[k].assign(buffer.begin(),
                            buffer.begin() + static_cast<std::ptrdiff_t>(std::min(n, buffer.size())));
        r.samples[k].resize(n, 0);
    }
    r.timeBase = v.SamplePeriodRaw;
    r.interval = v.SampleInterval;
    r.pointCount = v.PointCount;
    r.timeDivisionSelection = v.TimeBaseIndex;
    r.baseScroll = saved ? v.SavedTimeScrollPos : v.TimeScrollPos;
    // The channel the cursor readings are of: the one a slider or scale list last brought to the
    // front may be another.
    r.frontChannel = std::clamp(v.SelectedChannel, 0, 3);
    for (size_t i = 0; i < 24; ++i)
        r.dioCodes[i] = v.DioFunctionWords[i];
    r.triggerSource = v.TriggerSource;
    r.triggerLevel = v.TriggerLevel;
    r.seriesCode = SeriesCode;
    r.triggerEdge = v.TriggerEdge;
    r.triggerPosition = v.TriggerPosition;
    r.cursors = {v.CursorATime, v.CursorBTime, v.CursorAValue, v.CursorBValue};
    r.snapshotValid = v.ExtraFlag;
    r.snapshot1 = v.ExtraWordsA;
    r.snapshot2 = v.ExtraWordsB;
    r.readFirstRow = v.RecordFirstRow;
    r.readRows = v.RecordRows;
    return r;
}

TraceCsvTable BoxCsvTableOf(const TraceRecording& recording, const std::array<int, 24>& dioWords,
                            int modelCode) {
    std::vector<std::string> titles;
    for (int c = 0; c < 4; ++c) {
        const int code = recording.sources[static_cast<size_t>(c)];
        titles.push_back(
            CsvColumnTitle(c + 1, BoxSignalName(code, dioWords), ChannelUnitName(code, modelCode)));
    }
    // Sample i at its own time from the record's start, as the axis shows it (not the scroll origin);
    // rows never read stay out.
    return RecordingCsvTable(recording, std::move(titles), BoxTimeDivisor, BoxFileVersion);
}

void TakeBoxRecording(CBoxViewModel& v, const TraceRecording& r, bool openOnly) {
    for (size_t k = 0; k < 4; ++k) {
        v.ChannelSignal[k] = r.sources[k]; // the reader has translated the codes of old files
        v.ChannelColorIndex[k] = r.colorIndices[k];
    }
    v.SamplePeriodRaw = r.timeBase;
    v.SampleInterval = r.interval;
    v.PointCount = r.pointCount;
    v.TriggerSource = r.triggerSource;
    v.TriggerLevel = r.triggerLevel;
    v.TriggerEdge = r.triggerEdge;
    v.TriggerPosition = r.triggerPosition;
    for (size_t i = 0; i < 22; ++i)
        v.DioFunctionWords[i] = r.dioCodes[i];
    v.CursorATime = r.cursors[0];
    v.CursorBTime = r.cursors[1];
    v.CursorAValue = r.cursors[2];
    v.CursorBValue = r.cursors[3];
    v.ExtraFlag = r.snapshotValid;
    v.ExtraWordsA = r.snapshot1;
    v.ExtraWordsB = r.snapshot2;
    ClearTraceSampleBuffers(30001);
    for (size_t k = 0; k < 4; ++k) {
        auto& display = v.SampleVectors[k + 1];
        display.clear();
        const auto& list = r.samples[k];
        const size_t count = std::min(list.size(), TraceSampleBuffers[k].size());
        for (size_t i = 0; i < count; ++i) {
            TraceSampleBuffers[k][i] = list[i];
            display.push_back(list[i]);
        }
        // The curve starts at the record's own first sample, as a record read starts it: another
        // record's (or none's 0) drew a line into it at the plot's left edge.
        v.FirstSampleValue[k] = display.empty() ? 0 : display.front();
    }
    if (!openOnly && (v.TriggerSource < 0 || v.TriggerSource > 16))
        v.TriggerSource = v.TriggerLevel = 0;
    std::array<int, 4> fileTops = r.baseOffsets;
    if (openOnly) {
        // The file's mode says how its scale choices count: from "AUTO" or, in Monitor mode, from "1".
        v.RecordMode = r.traceMode;
        v.ChannelScaleSelection = {r.scaleSelections[0], r.scaleSelections[1], r.scaleSelections[2],
                                   r.scaleSelections[3]};
        v.ChannelScale = r.baseScales;
        v.TimeBaseIndex = r.timeDivisionSelection;
        v.ChannelScaleIndex = v.ChannelScaleSelection;
        for (size_t k = 0; k < 4; ++k) {
            if (!IsBitSignal(v.ChannelSignal[k]))
                continue;
            fileTops[k] /= std::max(v.ChannelScale[k], 1);
            v.ChannelScale[k] = 1;
            v.ChannelScaleIndex[k] = ScaleListsHaveAuto(v.RecordMode) ? 1 : 0; // the item "1"
        }
        v.TimeStep = v.SamplePeriodRaw / 1000.0f;
        v.RecordSpan = static_cast<float>(v.PointCount) * v.SamplePeriodRaw / 1000.0f;
        v.TimePerDivision = v.RecordSpan / 10.0f;
    }
    v.TimeScrollMax = 0;
    v.TimeOrigin = 0.0f;
    if (openOnly) {
        v.TimeScrollPos = 0;
        v.ChangeTimeBase(v.TimeBaseIndex);
        v.TimeScrollPos = std::clamp(r.baseScroll, 0, v.TimeScrollMax);
        v.TimeOrigin = static_cast<float>(v.TimeScrollPos) * v.TimePerDivision;
        for (size_t k = 0; k < 4; ++k) {
            v.ChannelTop[k] = std::max(fileTops[k], v.ChannelScale[k] * v.DivisionCount - v.ChannelRange[k]);
            v.ChannelOffset[k] = v.SliderOfTop(static_cast<int>(k)); // wide: a file's top may be any int
        }
    }
    v.MoveChannelToFront(r.frontChannel);
    v.SelectedChannel = r.frontChannel;
    v.UpdateCursorPixels();
    v.RecordShown = 1;
    v.RecordEmpty = false;
    // What the file says was read of it (a record cut short, a front never read).
    v.RecordFirstRow = r.readFirstRow;
    v.RecordRows = r.readRows;
    v.Zoomed = false;
}
