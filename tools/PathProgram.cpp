/*
 * Builds the parameter writes of the drive's path program and checks entries of the 32-entry path
 * table. Each entry occupies three consecutive parameters from Pn401 on: revolutions, remainder
 * and speed. PathProgramWrites sets one or two entries, zeros the speed word of every later entry
 * up to Pn496, and writes the Pn381 mode last. The range helpers share PathEntryRange, so the
 * check and the refusal text report the same bounds.
 */
#include "tools/PathProgram.h"

#include "framework/core/Format.h"

#include <algorithm>

bool PathModeAllowsRun(int pn381) {
    // Tests hex digit 2 only: 0x100 and 0x200 allow a run, while 0x0FF does not.
    return (pn381 & 0x0F00) != 0;
}

std::vector<PositionWrite> PathProgramWrites(const PathCommand& first,
                                             const std::optional<PathCommand>& second, int dwell1Ms,
                                             int dwell2Ms, bool cyclic) {
    // Narrows the 64-bit command fields to the int words that are written.
    auto word = [](std::int64_t v) { return static_cast<int>(v); };
    std::vector<PositionWrite> writes = {
        {"Pn401", word(first.revolutions)}, {"Pn402", word(first.remainder)}, {"Pn403", word(first.rpm)}};
    int firstCleared = 0;
    if (second) {
        writes.push_back({"Pn404", word(second->revolutions)});
        writes.push_back({"Pn405", word(second->remainder)});
        writes.push_back({"Pn406", word(second->rpm)});
        writes.push_back({"Pn497", dwell1Ms});
        writes.push_back({"Pn499", dwell2Ms});
        // Entry 2's speed is Pn406, so with two positions the first cleared speed is entry 3's,
        // Pn409.
        firstCleared = 409;
    } else {
        writes.push_back({"Pn499", dwell1Ms});
        firstCleared = 406;
    }
    // A zero speed ends the program after the positions in use.
    for (int number = firstCleared; number <= 496; number += 3)
        writes.push_back({Format("Pn%d", number), 0});
    writes.push_back({"Pn381", cyclic ? PathModeCyclic : PathModeSingle});
    return writes;
}

int PathEntryFirstNumber(int entry) {
    // Entry 1 gives 401, entry 2 gives 404, and entry 32 gives 494, whose speed is Pn496.
    return 400 + 3 * entry - 2;
}

PathFieldRange PathEntryRange(PathEntryField field, int maxSpeed) {
    switch (field) {
    case PathEntryField::Revolutions:
        return {-MaxRevolutions, MaxRevolutions};
    case PathEntryField::Pulses:
        return {-MaxPulses, MaxPulses};
    case PathEntryField::Speed:
        break;
    }
    // A negative maximum speed is clamped to 0, which leaves 0 as the only valid speed.
    return {0, std::max(maxSpeed, 0)};
}

std::vector<PathEntryField> PathEntryOutOfRange(const PathEntry& entry, int maxSpeed) {
    const std::pair<PathEntryField, int> fields[] = {{PathEntryField::Revolutions, entry.revolutions},
                                                     {PathEntryField::Pulses, entry.pulses},
                                                     {PathEntryField::Speed, entry.speed}};
    std::vector<PathEntryField> out;
    for (const auto& [field, value] : fields) {
        const PathFieldRange range = PathEntryRange(field, maxSpeed);
        if (value < range.low || value > range.high)
            out.push_back(field);
    }
    return out;
}

std::string PathEntryRangeText(int entry, PathEntryField field, int value, int maxSpeed) {
    const char* name = field == PathEntryField::Revolutions ? "Rotation Number(REV)"
                       : field == PathEntryField::Pulses    ? "Pulse Number(PULSE)"
                                                            : "Move Speed(RPM)";
    const PathFieldRange range = PathEntryRange(field, maxSpeed);
    return Format("Entry %d %s %d [ %d~%d ]", entry, name, value, range.low, range.high);
}

int PathModeWord(int positionMode, int pholdSelect) {
    // positionMode 2 with pholdSelect 1 gives 0x12 (18); bits above the low nibble of either
    // argument are dropped.
    return (pholdSelect & 0xF) * 16 + (positionMode & 0xF);
}
