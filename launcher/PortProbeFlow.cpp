/*
 * Supplies the flow's port hooks on the shared PortObject: it lists ports, opens and configures
 * one for the probe, runs one judged exchange through ProbeSendCommand and closes the port.
 * ProbeSendCommand never closes the port. For a reply that is neither good nor a refusal, it only
 * clears the caller's link flag.
 */
#include "launcher/PortProbeFlow.h"

#include "link/InternalCode.h"
#include "link/PortOpenReason.h"
#include "link/SerialExt.h"

#include <string>

namespace {

// The last two characters are the checksum of the ones before them.
bool ChecksumHolds(const char* reply, int length) {
    // There must be room for at least one character before the two checksum characters.
    if (length < 3)
        return false;
    std::string recomputed(reply, static_cast<std::size_t>(length));
    // Overwrites the copy's last two characters with the checksum recomputed from those before
    // them; only those two can differ from reply.
    CInternalCode::AppendChecksum(recomputed.data(), length - 2);
    return recomputed.compare(0, recomputed.size(), reply, static_cast<std::size_t>(length)) == 0;
}

} // namespace

int ProbeSendCommand(const char* request, int requestLength, char* reply, int expectedLength,
                     unsigned char* linkFlag) {
    // Emptied first, so an exchange that received nothing reaches the failure path below.
    reply[0] = 0;
    PortObject.AwaitQuietLine(); // a late reply to an earlier probe is not this one's
    if (PortObject.CommandSend(request, requestLength, reply, expectedLength) != ErrNone) {
        PortObject.NoteUnfinishedExchange();
        PortObject.PortMutex.Unlock(); // the library leaves its lock to us after a failure
    }
    // A '%' answer to a 'W' or 'M' request counts as written without a checksum check; a read
    // needs its checksum to hold.
    if (reply[0] == '%') {
        if (request[0] == 'W' || request[0] == 'M')
            return ReplyWritten;
        if (ChecksumHolds(reply, expectedLength))
            return ReplyRead;
    } else if (reply[0] == '!') {
        return ReplyFailed;
    }
    // A refusal ('!') returns before this, leaving the flag alone; no reply or a bad checksum
    // clears it.
    if (linkFlag)
        *linkFlag = 0;
    return ReplyFailed;
}

std::vector<PortInfo> CPortProbeFlow::ListPorts() {
    return EnumeratePorts();
}

bool CPortProbeFlow::OpenProbePort(const std::string& portName) {
    if (PortObject.Open(PortDevicePath(portName).c_str(), kProbeBaud, 500, 20000, 20000) != ErrNone) {
        // A skipped port is recorded only when a reason text exists.
        if (const std::string reason = PortOpenReason(PortObject.OpenError()); !reason.empty())
            SkippedPorts.push_back(portName + ": " + reason);
        return false;
    }
    PortObject.Setup(kProbeBaud, 8, 0, 0);
    // Reads end at a gap in the line, and handshaking is off; the read timer follows the probe
    // baud and turnaround.
    PortObject.SetupReadTimeouts(ReadEndsAtGap);
    PortObject.SetupHandshaking(HandshakeOff);
    PortObject.SetupReadTimer(kProbeBaud, kProbeTurnaroundMs);
    return true;
}

int CPortProbeFlow::ProbeExchange(const char* request, int requestLength, char* reply, int expectedLength) {
    return ProbeSendCommand(request, requestLength, reply, expectedLength, LinkFlag);
}

void CPortProbeFlow::CloseProbePort() {
    PortObject.Close();
}
