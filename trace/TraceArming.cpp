/*
 * Builds the request frames that START and STOP send to the drive's trace registers, and runs them
 * over the drive link. BuildArmingRequests places the sources into drive channel codes, packs them
 * two to a word and tags each frame with the failure its refusal means. RunArmingRequests sends
 * the frames in order and ends at the first refusal that counts, judging the two trigger pairs
 * together. ArmingFailureText turns that outcome into the message the window shows.
 */
#include "trace/TraceArming.h"

#include "framework/core/ResourceModule.h"
#include "link/InternalCode.h"

namespace {

constexpr int IdsServoTriggerParameters = 192;
constexpr int IdsTriggerParameters = 193;
constexpr int IdsOverRange = 61551;

// The string is built with an explicit length, so it keeps all 12 characters of the buffer, zero
// bytes included.
std::string WriteWord(uint16_t address, int value) {
    char frame[12];
    CInternalCode::BuildWriteWord(frame, address, value);
    return std::string(frame, sizeof frame);
}

// Both addresses go in one 20-character frame, so the drive accepts or refuses the pair as a
// whole.
std::string WritePair(uint16_t first, int firstValue, uint16_t second, int secondValue) {
    const uint16_t addresses[2] = {first, second};
    const int values[2] = {firstValue, secondValue};
    char frame[20];
    CInternalCode::BuildWriteWords(frame, 2, addresses, values);
    return std::string(frame, sizeof frame);
}

// Two channel codes share one register word, the first in the low byte: codes 3 and 5 give 5 * 256
// + 3 = 1283.
int PairWord(int low, int high) {
    return high * 256 + low;
}

} // namespace

std::vector<ArmingRequest> BuildArmingRequests(const TraceArmingSettings& s) {
    const TraceChannelPlacement placement = PlaceTraceChannels(s.sources, s.eightChannels);
    const auto& c = placement.driveCodes;
    std::vector<ArmingRequest> requests;
    // A drive that kept an earlier record's status or mode would hand over a record of another run.
    requests.push_back({WriteWord(TraceRunRegister, 0), ArmingFailure::Setup});
    requests.push_back({WriteWord(TraceStatusRegister, 0), ArmingFailure::Setup});
    requests.push_back({WriteWord(TraceChannelCountRegister, s.eightChannels ? 8 : 4), ArmingFailure::Setup});
    requests.push_back({WriteWord(TraceModeRegister, s.traceMode), ArmingFailure::Setup});
    // Channels 1 and 2 fill one register and channels 3 and 4 the other; a refusal here is
    // ChannelSetup, which leaves the window running.
    requests.push_back({WritePair(TraceChannels12Register, PairWord(c[0], c[1]), TraceChannels34Register,
                                  PairWord(c[2], c[3])),
                        ArmingFailure::ChannelSetup});
    // The state register is cleared in the same frame as the interval; a refusal reads as a range
    // error.
    requests.push_back(
        {WritePair(TraceIntervalRegister, s.interval, TraceStateRegister, 0), ArmingFailure::Range});
    // Channels 5..8 are only written for an eight-channel record.
    if (s.eightChannels)
        requests.push_back({WritePair(TraceChannels56Register, PairWord(c[4], c[5]), TraceChannels78Register,
                                      PairWord(c[6], c[7])),
                            ArmingFailure::Range});
    // Monitor mode has no trigger, so both trigger pairs are left out. The first pair is only
    // judged once the second has been sent.
    if (s.traceMode != TraceModeMonitor) {
        requests.push_back(
            {WritePair(TraceTriggerSourceRegister, s.triggerSource, TracePositionRegister, s.triggerPosition),
             ArmingFailure::TriggerRange, true});
        requests.push_back({WritePair(TraceLevelRegister, s.triggerLevel, TraceEdgeRegister, s.triggerEdge),
                            ArmingFailure::TriggerRange});
    }
    // The run command goes last, once every set-up frame before it has been sent.
    requests.push_back({WriteWord(TraceRunRegister, 1), ArmingFailure::StartCommand});
    return requests;
}

std::array<int, 3> ArmingHighCodes(const TraceArmingSettings& settings) {
    return PlaceTraceChannels(settings.sources, settings.eightChannels).highCodes;
}

// A request tagged None is sent but never judged. A judgedWithNext request only records its
// refusal, and the next request then fails if either one was refused. For example, a refused first
// trigger pair followed by an accepted second pair still ends with TriggerRange. requestsSent also
// counts the request that failed.
ArmingOutcome RunArmingRequests(CInternalCode& link, const std::vector<ArmingRequest>& requests) {
    ArmingOutcome outcome;
    bool pendingFailure = false;
    for (const ArmingRequest& request : requests) {
        char reply[4] = {};
        const bool accepted = link.SendCommand(request.frame.data(), static_cast<int>(request.frame.size()),
                                               reply, 1) == ReplyWritten;
        ++outcome.requestsSent;
        if (request.onFailure == ArmingFailure::None)
            continue;
        if (request.judgedWithNext) {
            pendingFailure = !accepted;
            continue;
        }
        if (accepted && !pendingFailure)
            continue;
        outcome.failure = request.onFailure;
        // Only a refused channel pair whose reply starts with '#' counts as a port refusal.
        outcome.portRefusal = request.onFailure == ArmingFailure::ChannelSetup && reply[0] == '#';
        // A refused channel pair or start command leaves the window running without a timer; the
        // next press takes the stop path.
        outcome.running = request.onFailure == ArmingFailure::ChannelSetup ||
                          request.onFailure == ArmingFailure::StartCommand;
        return outcome;
    }
    // Every request was accepted: failure stays None and running stays true, so the caller starts
    // acquisition.
    return outcome;
}

// Setup and ChannelSetup share a message, which a port refusal replaces. The two range texts are
// built from resource strings, with the trigger text placed between them for TriggerRange.
std::string ArmingFailureText(const ArmingOutcome& outcome) {
    switch (outcome.failure) {
    case ArmingFailure::Setup:
    case ArmingFailure::ChannelSetup:
        return outcome.portRefusal ? "Error Communication Port ,Please Use USB Port"
                                   : "setup command send error!";
    case ArmingFailure::Range:
        return LoadResString(IdsServoTriggerParameters) + LoadResString(IdsOverRange);
    case ArmingFailure::TriggerRange:
        return LoadResString(IdsServoTriggerParameters) + LoadResString(IdsTriggerParameters) +
               LoadResString(IdsOverRange);
    case ArmingFailure::StartCommand:
        return "start command send error!";
    case ArmingFailure::None:
        break;
    }
    return {};
}

// Both frames carry no failure, so RunArmingRequests sends the second one even if the first is
// refused.
std::vector<ArmingRequest> BuildStopRequests() {
    return {{WriteWord(TraceRunRegister, 0)}, {WriteWord(TraceStatusRegister, 0)}};
}
