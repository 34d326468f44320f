/*
 * Stateless helpers next to the one shared AutosaveFolder string: palette lookup, time and axis
 * divisors, automatic scale step, mapping of old recording channel codes, the slider's top value,
 * and the register exchanges of the trace state read, the record read and the stop path. The link
 * functions first check ConnectedFlag or LinkUp, then compare the port's unfinished-exchange count
 * before and after a write to tell a silent drive; once that count grows, the rest is not sent and
 * UnlessSilent gives up the link.
 */
#include "trace/GraphServices.h"

#include "trace/GraphPlotRules.h"
#include "trace/TraceRecords.h"
#include "trace/TraceRegisters.h"

#include "framework/core/ChannelColours.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/RegisterServices.h"

#include <algorithm>
#include <array>
#include <optional>

std::string AutosaveFolder;

COLORREF ChannelColor(unsigned index) {
    return index < kChannelColours.size() ? kChannelColours[index] : RGB(255, 255, 255);
}

int TimeDisplayDivisorOf(int traceMode, int driveSoftwareVersion, int seriesCode) {
    if (traceMode != TraceModeMonitor)
        return 100;
    return driveSoftwareVersion >= 55 || seriesCode == 6 || seriesCode == 8 || seriesCode == 9 ? 10 : 1;
}

// The steps are in descending order, so the first one strictly below value is the largest: 7000
// gives 5000, 5 gives 1, and 50000000 gives 10000000.
int SelectScaleStep(int32_t value) {
    if (value > 50000000)
        return 100000000;
    static constexpr int steps[] = {10000000, 5000000, 1000000, 500000, 200000, 100000, 50000, 10000,
                                    5000,     4000,    1000,    500,    100,    50,     10,    5};
    for (int step : steps)
        if (step < value)
            return step;
    return 1;
}

int AxisUnitDivisor(const std::string& scaleText, int32_t value) {
    if (scaleText == "100k")
        return 1000;
    if (scaleText == "1M" || scaleText == "10M" || scaleText == "100M")
        return 1000000;
    if (scaleText != "AUTO")
        return 1;
    // Negated in 64 bits so INT32_MIN has a magnitude.
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    if (magnitude >= 10000000)
        return 1000000;
    if (magnitude >= 1000000)
        return 1000;
    return 1;
}

std::string AxisLabelText(const std::string& scaleText, int64_t value) {
    // The clamp only chooses the divisor; the division uses the full 64-bit value and truncates,
    // so with "AUTO" 2,500,999 reads "2500k".
    const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    const int divisor = AxisUnitDivisor(scaleText, clamped);
    std::string text = Format("%lld", static_cast<long long>(value / divisor));
    if (divisor == 1000)
        text += "k";
    else if (divisor == 1000000)
        text += "M";
    return text;
}

// 9 becomes 34, 10 becomes 35, 11 and above move down two (11 to 9), and codes below 9 stay as
// they are.
int TraceFileChannelCode(int storedCode) {
    if (storedCode == 9)
        return 34;
    if (storedCode == 10)
        return 35;
    if (storedCode > 10)
        return storedCode - 2;
    return storedCode;
}

// Example: value 260, step 100, count 5: best 2, rest 60, 120 > 100 makes it 3, and the top is 100
// x (3 + 10 - 5) = 800. Value 250 is a tie and keeps 2; -260 truncates to -2 and then moves to -3.
int NearestStepTop(int64_t value, int count, int step, int divisions) {
    // The nearest multiple at once rather than a walk over every candidate (a slider of a channel at
    // scale 1 has half a billion of them): value / step rounded to the nearer whole number, a tie
    // towards zero (the search order 0, +1, -1, +2, ... meets the smaller |j| first).
    int64_t best = 0;
    if (count > 0 && step > 0) {
        const int64_t v = value;
        best = v / step;
        const int64_t rest = v - best * step;
        if (2 * (rest < 0 ? -rest : rest) > step)
            best += v < 0 ? -1 : 1;
        best = std::clamp<int64_t>(best, -(static_cast<int64_t>(count) - 1), static_cast<int64_t>(count) - 1);
    }
    // divisions - divisions / 2 is the upper half, rounded up for an odd count: 11 gives 6.
    return ClampedInt(static_cast<int64_t>(step) * (best + divisions - divisions / 2));
}

int QueryTraceState(CRegisterServices& link) {
    if (!ConnectedFlag)
        return 0;
    const std::optional<int> state = link.ReadDriveRegister(TraceStateRegister);
    if (!state)
        return 0;
    // Any answer other than 2, including 0, counts as 1.
    return *state == 2 ? 2 : 1;
}

void ReadRecordWords(CRegisterServices& link) {
    if (!ConnectedFlag)
        return;
    // Only whether each read was answered matters; the values themselves are thrown away.
    for (int i = 0; i < BoxRecordSamples; ++i)
        if (!link.ReadDriveRegister(RecordReadRegister))
            return;
}

bool CheckConnected() {
    if (ConnectedFlag)
        return true;
    ShowMessage("Communicate Error!", "Communication Message", MB_OK | MB_ICONSTOP);
    return false;
}

CStopKeeper::Writes RecorderDisarm(std::initializer_list<uint16_t> registers) {
    // The initializer_list's backing array does not outlive this call, so the addresses are copied
    // into a vector the callable owns.
    return [registers = std::vector<uint16_t>(registers)](CRegisterServices& services) {
        bool all = true;
        for (uint16_t address : registers) {
            const unsigned before = UnansweredExchanges();
            // The write comes before && all, so later registers are still written after one was
            // refused; only an unanswered write stops the loop.
            all = services.WriteDriveRegister(address, 0) != 0 && all;
            if (UnansweredExchanges() != before)
                return false;
        }
        return all;
    };
}

unsigned UnansweredExchanges() {
    return PortObject.UnfinishedExchanges();
}

void GiveUpLinkIfUnanswered(unsigned unansweredBefore) {
    // The link is given up only when the count grew and the link is still up, so LinkLost runs
    // once per silent stretch.
    if (UnansweredExchanges() != unansweredBefore && LinkUp())
        LinkLost();
}

CStopKeeper::Sent SendDisarm(CRegisterServices& services, const CStopKeeper::Writes& disarm) {
    if (!LinkUp())
        return CStopKeeper::Sent::Unanswered;
    // Wrapped in UnlessSilent so a disarm the drive leaves unanswered also gives up the link.
    return UnlessSilent([&] { return CStopKeeper::SendOne(services, disarm); });
}
