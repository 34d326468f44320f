/*
 * Sets the trace set-up dialog's rules: the trigger level's range, edit limit and text per trigger
 * source, which level is kept, which channels may take a 32-bit source, which channel controls are
 * enabled, and the point count, interval maximum and time base of a mode. The functions keep no
 * state. The channel rules build on CountWideChannels, since every wide channel needs a free
 * channel to carry its high word.
 */
#include "trace/TraceSetupRules.h"

#include "trace/TraceRegisters.h"

#include "framework/core/Format.h"

#include <algorithm>

std::optional<std::string> RefusedTriggerLevelText(int level, const std::string& from) {
    // Only the 16-bit word range decides here, not the source's own range. Outside it, the text
    // names the level and `from`.
    if (level >= TriggerLevelWordMin && level <= TriggerLevelWordMax)
        return std::nullopt;
    return Format("The trigger level %d of %s is out of range (%d~%d): it was not taken, the trigger "
                  "level stays as it was.",
                  level, from.c_str(), TriggerLevelWordMin, TriggerLevelWordMax);
}

TriggerLevelRange TriggerRangeFor(int source, bool monitor, bool linearMotor, bool highVoltage) {
    TriggerLevelRange r;
    auto set = [&](int minimum, int maximum, int limit, std::string text) {
        r.minimum = minimum;
        r.maximum = maximum;
        r.editLimit = limit;
        r.text = std::move(text);
        r.levelEnabled = r.edgeEnabled = true;
    };
    // Sources 44 and 45 are checked before the Monitor test, so they keep 0..100 in Monitor mode
    // too.
    if (source == 44 || source == 45) {
        set(0, 100, 3, "(0~100)");
        return r;
    }
    if (source <= 0 || monitor)
        return r; // no trigger: level, edge and position wait
    switch (source) {
    case 1:
    case 2:
    case 7:
    case 34:
    case 35:
        set(-10000, 10000, 6, std::string(linearMotor ? "[mm/s]  " : "[rpm]  ") + "(-10000~10000)");
        return r;
    case 3:
    case 4:
    case 8:
        set(-100, 100, 4, "[%]  (-100~100)");
        r.clampLevel = true;
        return r;
    case 5:
        // One 16-bit word reaches the drive: the position error's level stays within it.
        set(TriggerLevelWordMin, TriggerLevelWordMax, 6, "[pulse]  (-32768~32767)");
        return r;
    case 6:
        set(0, 359, 3, "[degree]  (0~359)");
        r.clampLevel = true;
        return r;
    case 36:
        // Four characters where the range reaches 1000: three left its top untypable.
        set(0, highVoltage ? 1000 : 500, highVoltage ? 4 : 3, highVoltage ? "[v]  (0~1000)" : "[v]  (0~500)");
        return r;
    default:
        break;
    }
    // The digital sources 9..28 keep the edge but not the level, which LevelWithin forces to 0.
    if (source >= 9 && source <= 28) {
        set(0, 1, 3, "[]");
        r.levelEnabled = false;
        r.zeroLevel = true;
        return r;
    }
    set(TriggerLevelWordMin, TriggerLevelWordMax, 6, "(-32768~32767)");
    return r;
}

int LevelWithin(const TriggerLevelRange& range, int level) {
    if (range.zeroLevel)
        return 0;
    // Out of a clamped range the level becomes 0, not the nearer bound: source 6 with 400 gives 0.
    // Without clampLevel, a level passes as it is.
    if (range.clampLevel && (level < range.minimum || level > range.maximum))
        return 0;
    return level;
}

bool LongWordAllowed(const std::array<int, 8>& codes, int channel, bool eightChannels) {
    // Here, channel is 0-based, and the wide channels other than this one are counted.
    const int others = CountWideChannels(codes, channel);
    // Channels 6..8 carry the high words in eight-channel mode, so they never take a wide source.
    if (channel >= 5)
        return false;
    if (channel == 4)
        return others < 3;
    if (channel == 3)
        return eightChannels && others <= 2;
    // In four-channel mode, channel 4 holds one high word, so a channel among 1..3 may be wide
    // only when neither of the other two is.
    if (!eightChannels) {
        const std::array<int, 8> firstThree{codes[0], codes[1], codes[2], 0, 0, 0, 0, 0};
        return CountWideChannels(firstThree, channel) == 0;
    }
    // There are three high-word places, 8, 7 and 6: with two other wide channels this one still
    // fits, with three it does not.
    return others <= 2;
}

std::array<bool, 8> ChannelControlsEnabled(const std::array<int, 8>& sources, bool eightChannels) {
    std::array<bool, 8> enabled{true, true, true, true, eightChannels, false, false, false};
    if (!eightChannels) {
        const std::array<int, 8> firstThree{sources[0], sources[1], sources[2], 0, 0, 0, 0, 0};
        enabled[3] = CountWideChannels(firstThree) == 0;
        return enabled;
    }
    // Each wide channel takes channel 8, then 7, then 6: two wide sources leave channel 6 on and
    // channels 7 and 8 off.
    const int wide = CountWideChannels(sources);
    enabled[5] = wide < 3;
    enabled[6] = wide < 2;
    enabled[7] = wide < 1;
    return enabled;
}

int SetupPoints(int traceMode, bool eightChannels) {
    // Monitor mode has a fixed point count. Otherwise four-channel mode gets twice the points,
    // since each record holds two samples.
    if (traceMode == TraceModeMonitor)
        return 102400;
    return eightChannels ? 1024 : 2048;
}

int SetupIntervalMaximum(int traceMode) {
    return traceMode == TraceModeMonitor ? 500 : 1250;
}

int SetupTimeBase(int interval, int traceMode, bool eightChannels) {
    // For example, interval 3 gives 15000 in four-channel Single or Cycle mode, and 30000 in
    // eight-channel mode or Monitor.
    return interval * (eightChannels || traceMode == TraceModeMonitor ? 10000 : 5000);
}
