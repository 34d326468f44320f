/*
 * Turns the text form of injected faults into SimFault values. ParseFaultSpec splits the text at
 * commas and hands each part to ParseOne. ParseOne looks the kind up in a name table, then walks
 * the marked suffixes in whatever order they stand, and each mark fills one field of the fault.
 * Numbers go through ParseNumber, which bounds their length, base and range. Parsed faults collect
 * in a local vector and reach the caller's list only when every part has parsed, so a bad part
 * leaves that list as it was.
 */
#include "sim/FaultSpec.h"

#include <cstdlib>
#include <string_view>

namespace sim {

namespace {

// Accepts only an unsigned whole number in the given base. The text is copied so strtol sees a
// terminated string, and end must land on that terminator. For example, "12a" in base 10 stops at
// 'a' and fails, while "1F" in base 16 gives 31. Signs are refused explicitly because strtol would
// take "+5" or "-0". Empty text and text over nine characters fail before any conversion.
bool ParseNumber(std::string_view text, int base, long max, long& value) {
    if (text.empty() || text.size() > 9)
        return false;
    std::string copy(text);
    char* end = nullptr;
    value = std::strtol(copy.c_str(), &end, base);
    return *end == '\0' && value >= 0 && value <= max && copy[0] != '-' && copy[0] != '+';
}

// Finds a name in a table of (name, value) pairs.
template <typename T, size_t N>
bool Lookup(const std::pair<std::string_view, T> (&table)[N], std::string_view name, T& value) {
    // Scans the table in order and takes the first exact match. On a miss, value is left
    // untouched.
    for (const auto& [text, v] : table)
        if (name == text) {
            value = v;
            return true;
        }
    return false;
}

// Maps the fault names of the text form to their kinds.
const std::pair<std::string_view, SimFaultKind> kFaultKinds[] = {
    {"refuse", SimFaultKind::Refuse},      {"silent", SimFaultKind::Silent},
    {"badsum", SimFaultKind::BadChecksum}, {"truncate", SimFaultKind::Truncate},
    {"garbage", SimFaultKind::Garbage},    {"drop", SimFaultKind::DropLink},
    {"delay", SimFaultKind::Delay},        {"freeze", SimFaultKind::Freeze},
    {"slow", SimFaultKind::Slow},          {"corrupt", SimFaultKind::Corrupt},
    {"surplus", SimFaultKind::Surplus}};

const std::pair<std::string_view, SimRequestKind> kRequestKinds[] = {
    {"any", SimRequestKind::Any},
    {"read", SimRequestKind::MakerRead},
    {"block", SimRequestKind::MakerBlockRead},
    {"write", SimRequestKind::MakerWrite},
    {"mbread", SimRequestKind::ModbusRead},
    {"mbwrite", SimRequestKind::ModbusWrite},
    {"other", SimRequestKind::Other}};

// Marks the kinds whose argument is a time in milliseconds; ParseOne requires that argument for
// them.
bool NeedsTime(SimFaultKind kind) {
    return kind == SimFaultKind::Delay || kind == SimFaultKind::Freeze || kind == SimFaultKind::Slow;
}

bool ParseOne(std::string_view part, SimFault& fault, std::string& why) {
    // The kind runs up to the first mark, and each value runs from its mark to the next mark or to
    // the end. For example, "corrupt=2:block~7" gives kind "corrupt", '=' "2", ':' "block" and '~'
    // "7".
    const std::string_view marks = "=:@#+~";
    size_t pos = part.find_first_of(marks);
    // With no mark, substr(0, npos) takes the whole part. An empty part, as from a trailing comma,
    // fails here as an unknown kind.
    if (!Lookup(kFaultKinds, part.substr(0, pos), fault.kind)) {
        why = "unknown fault kind";
        return false;
    }
    // Only '=' is guarded against repeats. A repeated ':', '@', '#', '+' or '~' simply overwrites
    // the earlier value.
    bool hasArgument = false;
    while (pos != std::string_view::npos) {
        char mark = part[pos];
        size_t next = part.find_first_of(marks, pos + 1);
        // The length is the count of characters between this mark and the next. A mark with
        // nothing after it, as in "drop:", yields an empty value, which both Lookup and
        // ParseNumber reject.
        std::string_view value = part.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
        long number = 0;
        switch (mark) {
        case '=':
            // What the argument means depends on the kind. Time kinds take milliseconds, truncate
            // takes the characters to keep, and corrupt takes a share from 0 to 100. Every other
            // kind rejects it.
            if (hasArgument || !ParseNumber(value, 10, 3600000, number)) {
                why = "bad argument";
                return false;
            }
            hasArgument = true;
            if (NeedsTime(fault.kind))
                fault.delay = std::chrono::milliseconds(number);
            else if (fault.kind == SimFaultKind::Truncate)
                fault.keep = static_cast<size_t>(number);
            else if (fault.kind == SimFaultKind::Corrupt && number <= 100)
                fault.percent = static_cast<int>(number);
            else if (fault.kind == SimFaultKind::Corrupt) {
                why = "a share above 100 %";
                return false;
            } else {
                why = "this fault kind takes no argument";
                return false;
            }
            break;
        case ':':
            if (!Lookup(kRequestKinds, value, fault.requestKind)) {
                why = "unknown request kind";
                return false;
            }
            break;
        case '@':
            // An "0x" or "0X" prefix is stripped only when something follows it. At most four hex
            // digits may remain, so "@0x1714" gives 0x1714.
            if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X'))
                value.remove_prefix(2);
            if (value.size() > 4 || !ParseNumber(value, 16, 0xFFFF, number)) {
                why = "bad address";
                return false;
            }
            fault.address = static_cast<uint16_t>(number);
            break;
        case '#':
            if (!ParseNumber(value, 10, 1000000000, number)) {
                why = "bad count";
                return false;
            }
            fault.count = static_cast<int>(number);
            break;
        case '+':
            if (!ParseNumber(value, 10, 1000000000, number)) {
                why = "bad skip";
                return false;
            }
            fault.skip = static_cast<int>(number);
            break;
        case '~':
            // The kind is always parsed before any mark, so this check holds wherever the '~'
            // appears in the part.
            if (fault.kind != SimFaultKind::Corrupt || !ParseNumber(value, 10, 999999999, number)) {
                why = "a seed belongs to corrupt and is a number";
                return false;
            }
            fault.seed = static_cast<uint32_t>(number);
            break;
        }
        pos = next;
    }
    // The kind's name is found again here because pos has already run on to npos.
    if (NeedsTime(fault.kind) && !hasArgument) {
        why = std::string(part.substr(0, part.find_first_of(marks))) + " needs =MS";
        return false;
    }
    return true;
}

} // namespace

// Each comma-separated part must parse. An empty spec is one empty part and fails. The error names
// the failing part and its reason, and is written only when error is not null.
bool ParseFaultSpec(const std::string& spec, std::vector<SimFault>& faults, std::string* error) {
    std::vector<SimFault> parsed;
    std::string_view rest = spec;
    while (true) {
        size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        SimFault fault;
        std::string why;
        if (!ParseOne(part, fault, why)) {
            if (error)
                *error = "fault \"" + std::string(part) + "\": " + why;
            return false;
        }
        parsed.push_back(fault);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // The caller's vector is extended only here, after every part has succeeded.
    faults.insert(faults.end(), parsed.begin(), parsed.end());
    return true;
}

} // namespace sim
