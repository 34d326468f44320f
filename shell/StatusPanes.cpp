/*
 * Turns drive state words into the layout and the text of each status bar pane. kPanes is indexed
 * by StatusPaneKind and gives each kind its indicator id and its share of the screen.
 * FormatStatusPane switches on the kind and builds the text from strings fetched through the
 * caller's loader. kAlarmSpans maps alarm codes to string ids, and the helpers turn the mode,
 * drive and motor words into designations. StatusPaneLongestTexts feeds FormatStatusPane a set of
 * made-up states, so the caller can measure the widest text and pass it to StatusPaneLayoutOf as
 * textWidth. Nothing keeps state between calls; the only shared data are the constant tables.
 */
#include "shell/StatusPanes.h"

#include "catalogue/MotorTables.h"
#include "framework/core/Format.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <array>

namespace {

struct PaneSpec {
    int id;
    int divisor; // the pane is screen width / divisor wide
};

// Entries sit in StatusPaneKind order, so kPanes[kind] is that kind's pane; reordering the enum or
// the table moves ids and widths onto the wrong panes.
constexpr std::array<PaneSpec, StatusPaneKindCount> kPanes{{
    {61496, 12},
    {61497, 16},
    {61498, 16},
    {61499, 15},
    {61502, 12},
    {61503, 9},
    {61504, 7},
    {61500, 9},
    {61501, 7},
    {61501, 7},
    {61501, 7},
}};

// String ids of the pane texts.
enum : int {
    IdsServoStatus = 61496,
    IdsNoControl = 61497,
    IdsVersion = 61498,
    IdsServoOffline = 61499,
    IdsServoOnline = 61545,
    IdsServoOn = 61684,
    IdsServoOff = 61685,
    IdsControlSuffix = 61686,
    IdsActualSpeed = 178,
    IdsActualPosition = 179,
    IdsMessage = 61502,
    IdsCommunicateError = 61681,
    IdsDisconnect = 61546,
    IdsPositiveLimit = 126,
    IdsNegativeLimit = 125,
    IdsBothLimits = 105,
    IdsLimitNormal = 182,
    IdsPowerNormal = 181,
    IdsPowerNg = 180,
    IdsType = 61500,
    IdsMotorType = 61501,
};

// Alarm codes first..last show the strings firstId.. in order.
struct AlarmSpan {
    int first;
    int last;
    int firstId;
};

// The spans do not overlap and are listed by rising code, so the first match is the only one. A
// code in none of them, including any negative code, yields 0. Example: code 80 falls in {78, 83,
// 194} and gives 194 + (80 - 78) = 196.
constexpr AlarmSpan kAlarmSpans[] = {
    {0, 0, 61477},   {1, 10, 61478},  {11, 15, 61489}, {16, 17, 62191}, {18, 34, 62724}, {35, 44, 62792},
    {45, 48, 63336}, {49, 51, 63434}, {52, 52, 63602}, {53, 54, 63629}, {55, 56, 63657}, {57, 60, 63664},
    {61, 62, 63687}, {63, 63, 63836}, {64, 64, 63829}, {65, 73, 63906}, {74, 76, 5},     {77, 77, 1003},
    {78, 83, 194},   {84, 88, 205},   {89, 90, 1004},  {997, 997, 105}, {998, 998, 125}, {999, 999, 126},
};

constexpr const char* kUnknownMotor = "-----------";

// Indexed by the control mode value, 0..13; ControlModeAbbreviation gives "---" for any other
// index.
constexpr const char* kControlModes[] = {"T",    "S",    "Pe", "Pe-S",  "S-T", "Pe-T", "Pi",
                                         "Pi-S", "Pi-T", "Pt", "Pi-Pe", "Cob", "CoC",  "EC"};

// Guards every public entry point, because the kind indexes kPanes and a value outside
// 0..StatusPaneKindCount-1 must be stopped before the lookup.
bool InRange(int kind) {
    return kind >= 0 && kind < StatusPaneKindCount;
}

StatusPaneContent Plain(std::string text) {
    return {std::move(text), std::nullopt};
}

StatusPaneContent Coloured(std::string text, COLORREF colour) {
    return {std::move(text), colour};
}

} // namespace

std::optional<StatusPaneLayout> StatusPaneLayoutOf(int kind, int screenWidth, int textWidth) {
    if (!InRange(kind))
        return std::nullopt;
    const PaneSpec& spec = kPanes[static_cast<size_t>(kind)];
    // Takes the wider of the pane's share and the measured text. With a screen 1920 wide and
    // divisor 12 the share is 160, so a textWidth of 200 gives 200 and one of 100 gives 160; the
    // integer division drops any remainder.
    return StatusPaneLayout{spec.id, std::max(screenWidth / spec.divisor, textWidth)};
}

std::vector<std::string> StatusPaneLongestTexts(int kind, const StatusStringLoader& loadString) {
    std::vector<std::string> texts;
    if (!InRange(kind))
        return texts;
    // Every state the pane has, with the widest numbers its words can hold.
    std::vector<StatusWords> states;
    // Two unlinked states, without and with a lost link, because the message pane words these
    // differently.
    StatusWords unlinked;
    states.push_back(unlinked);
    unlinked.LinkOpenIndicator = true;
    states.push_back(unlinked);
    // linked is copied into states after each change and keeps its last value, so later loops
    // build on it (ServoOn stays true through the power loop). CurrentAlarmCode and FirstTypeWord
    // stay 0, which keeps alarm names and limit alarms out of the list.
    StatusWords linked;
    linked.Connected = true;
    linked.ActualSpeed = -88888;         // a 16-bit speed, sign and all
    linked.ActualPosition = -1888888888; // a 32-bit position's widest digits
    linked.DriveSoftwareVersion = 8888;
    for (bool on : {false, true}) {
        linked.ServoOn = on;
        states.push_back(linked);
    }
    for (int power : {0, 1, 2}) {
        linked.SecondTypeWord = power;
        states.push_back(linked);
    }
    for (int brand : {0, BrandOem}) {
        linked.BrandMode = brand;
        states.push_back(linked);
    }
    // Starts at -1 so the "---" of an out-of-range mode is measured along with every entry of
    // kControlModes.
    for (int mode = -1; mode < static_cast<int>(std::size(kControlModes)); ++mode) {
        linked.ControlMode = mode;
        states.push_back(linked);
    }
    if (kind == PaneMotorType) {
        for (int group = 0; group < MotorGroupCount; ++group) {
            for (int row = 0; row < MotorModelRowsHeld(group); ++row) {
                // MotorTypeText masks off the low four bits with 0xFFF0 to find the row and uses
                // the full code for the encoder index, so each of the 16 low values is tried on
                // every model row.
                for (int encoder = 0; encoder < 16; ++encoder) {
                    linked.MotorCode = MotorModelTable(group, row)->typeCode | encoder;
                    states.push_back(linked);
                }
            }
        }
    }
    // Most fields do not affect a given kind, so many states give the same text; std::find keeps
    // only the first of each, in the order the states were built.
    for (const StatusWords& words : states) {
        const std::optional<StatusPaneContent> content = FormatStatusPane(kind, words, loadString);
        if (content && std::find(texts.begin(), texts.end(), content->text) == texts.end())
            texts.push_back(content->text);
    }
    return texts;
}

int AlarmMessageStringId(int code) {
    for (const AlarmSpan& span : kAlarmSpans)
        if (code >= span.first && code <= span.last)
            return span.firstId + (code - span.first);
    return 0;
}

std::string ControlModeAbbreviation(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(kControlModes)))
        return "---";
    return kControlModes[mode];
}

std::string DriveTypeText(int driveTypeWord, int brandMode) {
    // The drive model list of the setup wizard names capacity classes D01, D02, ... under the
    // family word of the brand; the status bar uses the same designations.
    const int capacityClass = (driveTypeWord >> 8) & 0xF;
    const char* family = brandMode == BrandOem ? "YLT2" : "HBVZR3";
    // Bits 8..11 select the class, and the designation counts from 1: a word of 0x0350 gives class
    // 3 and "D04".
    return Format("%s - D%02d", family, capacityClass + 1);
}

std::string MotorTypeText(int motorCode) {
    // Dropping the low four bits gives the model's type code; the group and the encoder index are
    // taken from the full code.
    const unsigned type = static_cast<unsigned>(motorCode) & 0xFFF0u;
    const int group = MotorCodeToGroup(motorCode);
    for (int row = 0; row < MotorModelRowsHeld(group); ++row) {
        const MotorModelRow* model = MotorModelTable(group, row);
        if (model && model->typeCode == type) {
            MotorTables tables;
            const std::string encoder = tables.EncoderSpecAt(EncoderIndexOf(motorCode));
            // Only the first character of the encoder spec is appended, and an empty spec appends
            // nothing.
            return std::string(model->model) + encoder.substr(0, 1);
        }
    }
    // Reached when no row of the group carries the type code, including a group with no rows.
    return kUnknownMotor;
}

std::optional<StatusPaneContent> FormatStatusPane(int kind, const StatusWords& w,
                                                  const StatusStringLoader& loadString) {
    if (!InRange(kind))
        return std::nullopt;
    const bool linked = w.Connected;
    switch (static_cast<StatusPaneKind>(kind)) {
    case PaneServoStatus:
        return Plain(loadString(IdsServoStatus) +
                     (linked ? loadString(w.ServoOn ? IdsServoOn : IdsServoOff) : "----------"));
    case PaneControlMode:
        if (!linked)
            return Plain(loadString(IdsNoControl));
        return Plain(ControlModeAbbreviation(w.ControlMode) + loadString(IdsControlSuffix));
    case PaneVersion:
        if (!linked)
            return Plain(loadString(IdsVersion) + "------");
        // Splits the version at 100: 8888 shows as "A88.88" and 123 as "A01.23".
        return Plain(loadString(IdsVersion) + Format("A%02d", w.DriveSoftwareVersion / 100) + "." +
                     Format("%02d", w.DriveSoftwareVersion % 100));
    case PaneLink:
        return linked ? Coloured(loadString(IdsServoOnline), PaneGreen)
                      : Coloured(loadString(IdsServoOffline), PaneRed);
    case PaneActualSpeed:
        if (!linked)
            return Plain("-----------");
        return Plain(loadString(IdsActualSpeed) + Format("%d", w.ActualSpeed) + " rpm");
    case PaneActualPosition:
        if (!linked)
            return Plain("-----------");
        return Plain(loadString(IdsActualPosition) + Format("%d", w.ActualPosition) + " unit/PLS");
    case PaneMessage: {
        if (!linked)
            return Plain(loadString(IdsMessage) +
                         loadString(w.LinkOpenIndicator ? IdsCommunicateError : IdsDisconnect));
        // Code 0 has a string of its own in the spans, so only an unmatched code shows "-----".
        // The yellow background marks codes 1 and above, whatever text they map to.
        const int id = AlarmMessageStringId(w.CurrentAlarmCode);
        StatusPaneContent content = Plain(loadString(IdsMessage) + (id ? loadString(id) : "-----"));
        if (w.CurrentAlarmCode >= 1)
            content.background = PaneYellow;
        return content;
    }
    case PaneLimit:
        if (!linked)
            return Plain("----");
        // Values 1, 2 and 3 are limit states, shown in red; 0 and every other value read as
        // normal.
        switch (w.FirstTypeWord) {
        case 1:
            return Coloured(loadString(IdsPositiveLimit), PaneRed);
        case 2:
            return Coloured(loadString(IdsNegativeLimit), PaneRed);
        case 3:
            return Coloured(loadString(IdsBothLimits), PaneRed);
        default:
            return Plain(loadString(IdsLimitNormal));
        }
    case PanePower:
        if (!linked)
            return Plain("-------");
        // Only 1 is normal and only 0 is NG; any other value gets red dashes, so an unexpected
        // word is never shown as normal.
        if (w.SecondTypeWord == 1)
            return Plain(loadString(IdsPowerNormal));
        if (w.SecondTypeWord == 0)
            return Coloured(loadString(IdsPowerNg), PaneRed);
        return Coloured("------- ", PaneRed);
    case PaneDriveType:
        return Plain(loadString(IdsType) + (linked ? DriveTypeText(w.DriveTypeWord, w.BrandMode) : "-----"));
    case PaneMotorType:
        return Plain(loadString(IdsMotorType) + (linked ? MotorTypeText(w.MotorCode) : "-----------"));
    // Listed so the switch names every enumerator; InRange has already turned this value away, and
    // it falls through to the empty result.
    case StatusPaneKindCount:
        break;
    }
    return std::nullopt;
}
