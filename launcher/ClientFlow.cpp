/*
 * Keeps the launcher's choice of port and series without any window. It lists the ports, asks each
 * suitable one for the drive's model code and turns that code into a series index. The results go
 * into SeriesIndex, SelectedEntryIndex, SelectedEntryText and Adapter, which the hooks then show
 * in the controls or take from them. While ProbeDrive runs, probing_ is set and device events are
 * queued in waitingEvents_ rather than handled. Once the probe has ended they are replayed through
 * DeviceEventsWaiting and HandleWaitingDeviceEvents.
 */
#include "launcher/ClientFlow.h"

#include "framework/core/Format.h"
#include "link/InternalCode.h"

#include <cstring>

namespace {

// Request and reply lengths of the model code read: "R1" + address + checksum, and "%" + word +
// checksum.
constexpr int kRequestLength = 8;
// Reply is '%', four hex digits and a two-character checksum, so the word sits in reply[1..4].
constexpr int kReplyLength = 7;

// The four digits after the lead character; -1 when one is not a hex digit.
int ReplyWord(const char* reply) {
    int value = 0;
    // Reads the digits most significant first, so "%0204…" gives 0x0204, which ModelCodeToSeries
    // maps to 1.
    for (int i = 1; i <= 4; ++i) {
        int digit = HexCharToInt(reply[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

int ModelCodeToSeries(int modelCode) {
    switch (modelCode) {
    case 0x0202:
        return 0;
    case 0x0204:
        return 1;
    case 0x0502:
        return 2;
    case 0x0400:
        return 3;
    case 0x0302:
        return 4;
    case 0x0303:
        return 5;
    default:
        return -1;
    }
}

bool IsSerialPortName(const std::string& name) {
    // The size must exceed 3, so a bare "tty" is refused while "ttyUSB0" passes.
    return name.size() > 3 && name.compare(0, 3, "tty") == 0;
}

int CClientFlow::EnumerateSerialPorts() {
    PortEntryList.clear();
    for (const PortInfo& port : ListPorts())
        AddPortEntry(PortEntryList, port.name, port.description);
    // Reset before the search, so Adapter stays None when no entry suits; DeviceRemoved relies on
    // that to see that no usable port is left.
    Adapter = AdapterKind::None;
    for (std::size_t i = 0; i < PortEntryList.size(); ++i) {
        if (IsSuitableEntry(PortEntryList[i])) {
            Adapter = AdapterOfEntry(PortEntryList[i]);
            SelectedEntryText = PortEntryList[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CClientFlow::ProbeDrive() {
    char reply[80];
    std::memset(reply, 0, sizeof reply);
    // The flag covers every RunProbeStep call, because the window keeps delivering device events
    // during those steps and they must queue instead of re-enumerating under the probe.
    probing_ = true;
    ProbePorts(reply);
    probing_ = false;
    if (!waitingEvents_.empty())
        DeviceEventsWaiting();
}

void CClientFlow::ProbePorts(char* reply) {
    char request[80];
    std::memset(request, 0, sizeof request);
    std::string lastEntry;
    int answering = -1;
    // Cleared here so that ReportDriveNotFound shows only the ports this probe could not open.
    SkippedPorts.clear();
    for (std::size_t i = 0; i < PortEntryList.size() && answering < 0; ++i) {
        const std::string& entry = PortEntryList[i];
        // Reset for each entry, so after a failed probe Adapter describes the last entry looked
        // at, and is None if that entry was unsuitable.
        Adapter = AdapterKind::None;
        if (!IsSuitableEntry(entry))
            continue;
        Adapter = AdapterOfEntry(entry);
        lastEntry = entry;
        bool opened = false;
        RunProbeStep([&] { opened = OpenProbePort(PortNameFromEntry(entry)); });
        if (!opened)
            continue;
        ShowWaitCursor(true);
        CInternalCode::BuildReadWord(request, kModelCodeRegister);
        int result = ReplyFailed;
        RunProbeStep([&] {
            result = ProbeExchange(request, kRequestLength, reply, kReplyLength);
            // A plain serial port gets a second chance: a converter may swallow the first request.
            if (result != ReplyRead && Adapter == AdapterKind::PlainSerial) {
                CInternalCode::BuildReadWord(request, kModelCodeRegister);
                result = ProbeExchange(request, kRequestLength, reply, kReplyLength);
            }
        });
        // Only a '%' reply whose checksum holds counts; the port stays open until the series has
        // been read from reply.
        if (result == ReplyRead) {
            answering = static_cast<int>(i);
            break;
        }
        ShowWaitCursor(false);
        RunProbeStep([&] { CloseProbePort(); });
    }
    // No port answered: the index and series become -1, and the text keeps the last suitable entry
    // tried, or empty when none was tried.
    if (answering < 0) {
        SelectedEntryIndex = -1;
        SeriesIndex = -1;
        SelectedEntryText = lastEntry;
        return;
    }
    // An answering drive with an unknown model code, or with bad digits (ReplyWord gives -1),
    // still leaves SeriesIndex at -1.
    SeriesIndex = ModelCodeToSeries(ReplyWord(reply));
    ShowWaitCursor(false);
    RunProbeStep([&] { CloseProbePort(); });
    SelectedEntryIndex = answering;
    SelectedEntryText = PortEntryList[static_cast<std::size_t>(answering)];
}

void CClientFlow::BackToManual() {
    AutoDetectFlag = 0;
    SetAutoDetectCheck(false);
    EnableSeriesList(true);
}

void CClientFlow::AutoDetectClicked(bool checked) {
    AutoDetectFlag = checked ? 1 : 0;
    EnableSeriesList(!checked);
    if (!checked) {
        // Unticking re-enumerates, so the first suitable port is chosen again in place of whatever
        // a probe chose.
        SelectedEntryIndex = EnumerateSerialPorts();
        return;
    }
    ProbeDrive();
    if (SeriesIndex != -1) {
        ShowSeries();
        return;
    }
    ReportDriveNotFound();
    BackToManual();
}

bool CClientFlow::PrepareHandOver() {
    if (AutoDetectFlag != 1) {
        TakeSeries();
        return true;
    }
    ProbeDrive();
    if (SeriesIndex == -1) {
        ReportDriveNotFound();
        return false;
    }
    ShowSeries();
    return true;
}

void CClientFlow::HandleWaitingDeviceEvents() {
    if (probing_)
        return; // the probe's end asks again
    std::vector<DeviceEvent> events;
    // Swapped out first, so events queued by a probe that a replayed removal starts land in a
    // fresh queue instead of the vector being walked.
    events.swap(waitingEvents_);
    for (const DeviceEvent& event : events) {
        if (event.arrival)
            DeviceArrived(event.portName);
        else
            DeviceRemoved(event.portName);
    }
}

void CClientFlow::DeviceArrived(const std::string& portName) {
    if (probing_) {
        waitingEvents_.push_back({true, portName});
        return;
    }
    // While ticked the user relies on the drive found; a new port changes nothing then.
    if (!IsSerialPortName(portName) || AutoDetectFlag != 0)
        return;
    SelectedEntryIndex = EnumerateSerialPorts();
    SetAutoDetectCheck(false);
    // The check box can be used only while a suitable port exists.
    EnableAutoDetectCheck(SelectedEntryIndex != -1);
}

void CClientFlow::DeviceRemoved(const std::string& portName) {
    if (probing_) {
        waitingEvents_.push_back({false, portName});
        return;
    }
    if (!IsSerialPortName(portName))
        return;
    // Only when a port was chosen: re-enumerate, and in automatic mode probe again so that the
    // series follows the drive still attached.
    if (Adapter != AdapterKind::None) {
        SelectedEntryIndex = EnumerateSerialPorts();
        if (SelectedEntryIndex != -1 && AutoDetectFlag == 1) {
            ProbeDrive();
            if (SeriesIndex != -1)
                ShowSeries();
            else
                BackToManual();
        }
    }
    // Adapter now reflects whichever of the enumeration or the probe ran last; None means nothing
    // usable remains, so automatic mode is left and the check box disabled.
    if (Adapter == AdapterKind::None) {
        BackToManual();
        EnableAutoDetectCheck(false);
    }
}
