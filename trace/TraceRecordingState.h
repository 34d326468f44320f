#pragma once
// The trace window's recording: what it shows of one besides the plot's view model and the display
// rings, the recording a save writes from them, a read recording taken back into them, and the
// numbered recordings an autosave writes during and at the end of a Monitor run.
#include "trace/DisplayRing.h"
#include "trace/ParameterSnapshot.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"
#include "trace/TraceViewModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TraceShownRecording {
    std::array<int, 8> colourIndices{2, 1, 12, 0, 3, 9, 14, 5};
    std::array<COLORREF, 8> colours{0x0000FF, 0x00FFFF, 0xFF8080, 0xFF00FF,
                                    0xFF0000, 0x80FFFF, 0x4080FF, 0xFFFF00};
    std::array<int, 24> dioCodes{};
    int triggerSource = 0;
    int triggerLevel = 0;
    int triggerEdge = 0;
    int triggerPosition = 0;
    // The drive parameters read with the record.
    ParameterSnapshot snapshot;
    // Entries at the front of the display a stopped Monitor run never filled (left out of the CSV).
    int monitorUnfilled = 0;
    // Rows of a Single record that hold what the drive sent, from row 0 (a record cut short: the
    // rest, never read, follow them and stay out of the CSV); -1 when every row does, 0 until the
    // drive or a file gave a record.
    int recordRows = 0;
};

// The recording the window shows, as a file holds it: timeDivisionSelection is the time base
// list's entry, traceMode and seriesCode the program's.
TraceRecording CurrentRecording(const CTraceViewModel& plot, const std::array<DisplayRing, 8>& display,
                                const TraceShownRecording& shown, int timeDivisionSelection, int traceMode,
                                int seriesCode);

// Where the colours of a file without line colours come from: its colour indices (Open), or the
// window's own (the autosave list).
enum class RecordingColours { FromIndices, Kept };
// Takes a read recording's set-up, scales, samples (into the display rings, of at least
// displayLength entries, and the sample buffers), trigger and snapshot; the shown ticks stay as the
// user left them. The time axis and the zoom are the window's to set (TakeRecordedView). A trigger
// level the drive cannot take is not taken: the text telling so comes back, and the shown level stays.
std::optional<std::string> TakeRecording(const TraceRecording& recording, const std::string& path,
                                         CTraceViewModel& plot, std::array<DisplayRing, 8>& display,
                                         TraceShownRecording& shown, int displayLength,
                                         RecordingColours colours);
// The recording's view once the time axis is reset: its time per division (when the list has the
// entry timeDivisionSelection; timeDivisionCount entries), scroll, front channel and zoom.
void TakeRecordedView(const TraceRecording& recording, CTraceViewModel& plot, int timeDivisionCount);

// What an autosave writes during or at the end of a Monitor run: the window's recording with the
// run's own samples, recordedChannels of them from the run's mirror queues (0 where a queue ran
// short) and the rest from the sample buffers. Channels 5..8 of an eight-channel run come from
// their queues too: the sample buffers are filled only at STOP, so during a run they would hold
// zeros, or the last run's samples. rows of them (MirrorRows) hold the run's samples: a run that
// ended before the recording was full carries where its samples end, as Save does, and the zeros
// after them are no samples.
TraceRecording NumberedRecording(TraceRecording recording, std::array<std::vector<int32_t>, 8> mirrors,
                                 size_t recordedChannels, int rows);

// Eight line colours all 0 name none (a recording or set-up that never held them); any other eight
// are the channels' colours, black (0) among them. `given` where it names them, else `otherwise`.
std::array<COLORREF, 8> GivenColoursOr(const std::array<COLORREF, 8>& given,
                                       const std::array<COLORREF, 8>& otherwise);

// The set-up the view keeps as the window and the set-up dialog take it: the channel count from the
// point count (trace.ini does not keep it), the interval at least 1, colours the file lacks (all 0)
// the window's own.
struct SavedSetUp {
    int traceMode = 0;
    int channelCountMode = 1;
    int interval = 1;
    std::array<COLORREF, 8> colours{};
};
SavedSetUp SavedSetUpOf(const TraceSettings& settings, const std::array<COLORREF, 8>& shownColours);
