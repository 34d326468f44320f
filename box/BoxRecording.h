#pragma once
// The box viewer's record as its files hold it: what a save writes (the record file and the CSV
// export) and what an opened file puts into the view, with the files' rules the viewer adds to the
// shared record layout. No window here: the viewer moves its controls after these.
#include "box/BoxViewModel.h"

#include "trace/TraceDataFile.h"

// The view as a record file describes it; preZoom: the scales, tops and scroll as before the zoom.
TraceRecording BoxRecordingOf(const CBoxViewModel& view, bool preZoom);
// The CSV export of recording: each channel titled by its signal name and unit (modelCode for the
// units of the motor), sample i at its own time from the record's start, the rows the file says
// were read only.
TraceCsvTable BoxCsvTableOf(const TraceRecording& recording, const std::array<int, 24>& dioWords,
                            int modelCode);

// An opened recording into the view: its channels, samples, trigger, cursors and the rows it says
// were read; openOnly (Open, not the autosave list) also its mode, scales, tops, time base and
// scroll (the autosave list keeps the viewer's scales, and with them its mode).
// The record is then the one shown, unzoomed, and one that may be saved.
void TakeBoxRecording(CBoxViewModel& view, const TraceRecording& recording, bool openOnly);
