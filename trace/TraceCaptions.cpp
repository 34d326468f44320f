/*
 * Gives the names and units shown for trace source codes and box signal codes. Fixed signals take
 * a resource string found by adding an offset for each code range. Digital inputs and outputs
 * combine their number with the function name held in their assignment word. Units come from
 * per-code switches or the box table, and speeds resolve to "mm/s" or "rpm" by motor model.
 */
#include "trace/TraceCaptions.h"

#include "catalogue/ParamTexts.h"
#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"

namespace {

std::string SpeedUnit(int modelCode) {
    return IsLinearModel(modelCode) ? "mm/s" : "rpm";
}

std::string InputName(int setting) {
    return DiFunctionName(PinFunctionNumber(setting));
}

std::string OutputName(int setting) {
    return DoFunctionName(PinFunctionNumber(setting));
}

// Source codes 21..28: outputs 1..4 are named by DI/DO codes 13..16, outputs 5..8 by 19..22.
std::string OutputTitle(const char* format, int code, const std::array<int, 24>& dio) {
    return Format(format, code - 20) + OutputName(dio[OutputWordIndex(code - 20)]);
}

} // namespace

// Code 3 gives resource string 62026, and code 9 gives "DI-1 - " plus the function of dio[0].
// Codes 53..56 give Debug5..Debug8, and any other code not handled above falls to the last line,
// so code 29 gives Debug1.
std::string ChannelSourceTitle(int code, const std::array<int, 24>& dio) {
    // No source is shown as a single space.
    if (code == 0)
        return " ";
    if (code >= 1 && code <= 8)
        return LoadResString(62023 + code);
    if (code == 34 || code == 35)
        return LoadResString(63389 + code);
    if (code >= 36 && code <= 41)
        return LoadResString(63638 + code);
    if (code == 42 || code == 43)
        return LoadResString(63797 + code);
    if (code >= 44 && code <= 50)
        return LoadResString(92 + code);
    if (code == 51)
        return LoadResString(188);
    if (code >= 9 && code <= 20)
        return Format("DI-%d - ", code - 8) + InputName(dio[code - 9]);
    // The outputs' titles are written with the digit zero, "D0-", unlike the set-up's list.
    if (code >= 21 && code <= 28)
        return OutputTitle("D0-%d - ", code, dio);
    if (code >= 53 && code <= 56)
        return Format("Debug%d - ", code - 48);
    return Format("Debug%d - ", code - 28);
}

// Only the outputs differ, spelled "DO-" with the letter; every other code takes its channel
// title.
std::string SourceChoiceTitle(int code, const std::array<int, 24>& dio) {
    if (code >= 21 && code <= 28)
        return OutputTitle("DO-%d - ", code, dio);
    return ChannelSourceTitle(code, dio);
}

// Any code not listed gets a blank unit " ".
std::string ChannelSourceUnit(int code, int modelCode) {
    switch (code) {
    case 1:
    case 2:
    case 7:
    case 34:
    case 35:
        return SpeedUnit(modelCode);
    case 3:
    case 4:
    case 8:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        return "%";
    case 5:
    case 47:
    case 48:
    case 51:
        return "pulse";
    case 6:
    case 37:
        return "degree";
    case 36:
        return "V";
    case 46:
        return "rev";
    default:
        return " ";
    }
}

namespace {

// One box signal: the string-table entry naming it and its unit.
struct BoxSignal {
    int stringId;
    const char* unit; // nullptr: the speed unit
};

// Codes 21..46.
constexpr BoxSignal kBoxSignals[] = {
    {62024, nullptr},  {62025, nullptr}, {62026, "%"}, {62027, "%"},     {62028, "pulse"}, {62029, " "},
    {62029, "degree"}, {62030, nullptr}, {62031, "%"}, {63423, nullptr}, {63424, nullptr}, {63674, "V"},
    {63675, "degree"}, {63676, " "},     {63677, " "}, {63678, "%"},     {63679, "%"},     {63839, "%"},
    {63840, "%"},      {136, "%"},       {137, "%"},   {138, "rev"},     {139, " "},       {140, " "},
    {141, " "},        {142, " "}};
// The 26 entries let codes 21..46 be looked up directly at code - 21.
static_assert(sizeof kBoxSignals / sizeof kBoxSignals[0] == 26);

} // namespace

// Box codes number the pins differently from trace codes: inputs are 1..12 and outputs 13..20. For
// example, code 15 is output 3, read from word 14. Codes above 46 are Debug entries, so code 47
// gives Debug1.
std::string ChannelSignalName(int code, const std::array<int, 24>& words) {
    if (code == 0)
        return "none";
    if (code >= 1 && code <= 12)
        return Format("DI-%d - ", code) + InputName(words[code - 1]);
    if (code >= 13 && code <= 20)
        return Format("D0-%d - ", code - 12) + OutputName(words[OutputWordIndex(code - 12)]);
    if (code >= 21 && code <= 46)
        return LoadResString(kBoxSignals[code - 21].stringId);
    return Format("Debug%d - ", code - 46);
}

// A table entry without a unit takes the speed unit of the model; codes 47 and 48 read "pulse",
// and all others a blank.
std::string ChannelUnitName(int code, int modelCode) {
    if (code >= 21 && code <= 46) {
        const char* unit = kBoxSignals[code - 21].unit;
        return unit ? unit : SpeedUnit(modelCode);
    }
    return code == 47 || code == 48 ? "pulse" : " ";
}

// Model 0 is passed for the fallback, so the cursor unit does not follow the window's motor: for
// example, code 36 gives "[V]".
std::string ValueCursorUnitText(int code) {
    // The legend's unit of a rotary motor, but for the codes whose label the table gives otherwise:
    // speeds read "rpm" whatever the motor, and the codes from 44 up (bar 51) read no unit.
    switch (code) {
    case 6:
        return "[deg]";
    case 33:
        return "[rpm]";
    case 35:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
        return "[ ]";
    default:
        return "[" + ChannelSourceUnit(code, 0) + "]";
    }
}
