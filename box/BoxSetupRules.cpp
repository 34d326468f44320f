/*
 * Builds what the box recorder's settings dialog shows and sends: a numbered data-type list made
 * from the drive's DI/DO function words, a level rule for each trigger source, the ordered
 * register writes of one Write, and the read-back of the recorder's registers. The functions share
 * no state and work only from their arguments and resource strings, so the dialog may call them in
 * any order.
 */
#include "box/BoxSetupRules.h"

#include "box/BoxViewModel.h"

#include "trace/TraceCaptions.h"
#include "trace/TraceRecords.h"

#include "catalogue/ParamTexts.h"
#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"
#include "link/services/RegisterServices.h"

namespace {

// Pairs a recorder signal code with the resource id of its caption; the caption is loaded when the
// list is built.
struct SignalItem {
    int code;
    int textId;
};
// Codes 26 and 44 are the high words of 25 and 43: the recorder uses them itself.
constexpr SignalItem SignalItems[] = {
    {21, 62024}, {22, 62025}, {23, 62026}, {24, 62027}, {25, 62028}, {27, 62029}, {28, 62030}, {29, 62031},
    {30, 63423}, {31, 63424}, {32, 63674}, {33, 63675}, {34, 63676}, {35, 63677}, {36, 63678}, {37, 63679},
    {38, 63839}, {39, 63840}, {40, 136},   {41, 137},   {42, 138},   {43, 139},   {45, 141},   {46, 142},
};

} // namespace

// The "None" item has no number. The counter starts at 1 and grows with every DI, DO and signal
// item, so DI-1 is "1.", DO-1 is "13." and the first signal item (code 21) is "21.". Item codes
// are k for DI k and 12 + k for DO k, which makes codes 1..20 the pin items.
std::vector<BoxDataTypeItem> BoxDataTypeList(const std::array<int, 24>& dioWords) {
    std::vector<BoxDataTypeItem> list;
    list.push_back({0, LoadResString(62023)});
    int number = 1;
    for (int k = 1; k <= 12; ++k, ++number)
        list.push_back({k, Format("%d.DI-%d - ", number, k) +
                               DiFunctionName(PinFunctionNumber(dioWords[static_cast<size_t>(k - 1)]))});
    for (int k = 1; k <= 8; ++k, ++number) {
        // DO words do not follow the DI words, so the index comes from OutputWordIndex rather than
        // from k - 1.
        const int word = dioWords[OutputWordIndex(k)];
        list.push_back({12 + k, Format("%d.DO-%d - ", number, k) + DoFunctionName(PinFunctionNumber(word))});
    }
    for (const SignalItem& item : SignalItems)
        list.push_back({item.code, Format("%d.", number++) + LoadResString(item.textId)});
    return list;
}

// A linear search that returns the first position holding code. The fallback 0 is the position of
// the "None" item that BoxDataTypeList always puts first, so an unknown code selects "None".
int BoxDataTypeItemOf(const std::vector<BoxDataTypeItem>& list, int code) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code)
            return static_cast<int>(i);
    return 0;
}

std::string BoxEdgeText(int edge) {
    static const char* const names[BoxEdgeCount] = {"Rise", "Fall", "Rise/Fall"};
    // names is indexed only after IsListedEdge has checked for 0..2; any other register value,
    // such as 7, comes back as "7".
    return IsListedEdge(edge) ? names[edge] : Format("%d", edge);
}

// The branches are tested in order and the first match wins. Sources up to 0 disable level, edge
// and position; 1..20 are the pin sources with a fixed 0..1 range and a disabled level edit. Any
// code not listed, for example 33, falls through to the 16-bit range. With wideBusVoltage, source
// 32 gets 0..1000 and four characters.
BoxLevelRule BoxTriggerLevelRule(int source, int maxSpeed, bool wideBusVoltage) {
    BoxLevelRule rule;
    // Sets all four range fields together, so no branch that calls it keeps a field left over from
    // another rule.
    const auto ranged = [&](int low, int high, int chars, const std::string& unit) {
        rule.levelMin = low;
        rule.levelMax = high;
        rule.textLimit = chars;
        rule.unitText = unit;
    };
    // Only levelMax is set here. levelMin stays unset, so the dialog keeps its previous minimum,
    // and textLimit 0 leaves the edit's limit as it was.
    if (source <= 0) {
        rule.levelMax = 0;
        rule.levelEnabled = false;
        rule.edgeAndPositionEnabled = false;
    } else if (source <= 20) {
        ranged(0, 1, 3, "[]");
        rule.zeroLevel = true;
        rule.levelEnabled = false;
    } else if (source == 21 || source == 22 || source == 28 || source == 30 || source == 31) {
        // The range is symmetric about maxSpeed: 3000 gives "[rpm]  (-3000~3000)". The text limit
        // stays 5 whatever maxSpeed is.
        ranged(-maxSpeed, maxSpeed, 5, Format("[rpm]  (%d~%d)", -maxSpeed, maxSpeed));
    } else if ((source >= 23 && source <= 24) || source == 29 || (source >= 40 && source <= 43)) {
        ranged(-100, 100, 4, "[%]  (-100~100)");
        rule.zeroLevel = true;
    } else if (source == 25) {
        // The level register holds one 16-bit word.
        ranged(-32768, 32767, 6, "[pulse]  (-32768~32767)");
    } else if (source == 27) {
        ranged(0, 359, 3, "[degree]  (0~359)");
        rule.zeroLevel = true;
    } else if (source == 32) {
        if (wideBusVoltage)
            ranged(0, 1000, 4, "[v]  (0~1000)");
        else
            ranged(0, 500, 3, "[v]  (0~500)");
    } else if (source == 26) {
        ranged(-32768, 32767, 6, "[-]  (-32768~32767)");
    } else if (source == 44 || source == 45) {
        ranged(0, 100, 3, "(0~100)");
    } else {
        ranged(-32768, 32767, 6, "(-32768~32767)");
    }
    return rule;
}

// For the 0..1 pin rule the answer is true at any level. For the other zeroLevel rules it is true
// only outside the range, such as 120 under -100..100 or -1 under 0..359. An unset levelMin is
// compared as 0.
bool BoxLevelForcedToZero(const BoxLevelRule& rule, int level) {
    if (!rule.zeroLevel)
        return false;
    // The bit sources always start at 0; the others only leave a level outside their range.
    if (rule.levelMin == 0 && rule.levelMax == 1)
        return true;
    return level < rule.levelMin.value_or(0) || level > rule.levelMax;
}

bool IsBoxWideType(int code) {
    return code == 25 || code == 43;
}

// Counts the channels set to code 25 or 43: {25, 43, 0, 0} gives true and {25, 0, 0, 0} gives
// false.
bool HasSecondWideType(const std::array<int, 4>& channelSignals) {
    int wide = 0;
    for (int code : channelSignals)
        if (IsBoxWideType(code))
            ++wide;
    return wide > 1;
}

// The disarm comes first in both cases. When enabled, the arm is the last step, after the clear
// and the flag reset, so the recorder is armed only after every other register in the plan has
// been written. A step with two words is the paired ("W2") form.
std::vector<BoxWriteStep> BoxWritePlan(const BoxRecorderSettings& s, bool enable) {
    std::vector<BoxWriteStep> plan;
    plan.push_back({{{BoxEnableRegister, 0}}, "the disarm"});
    if (!enable)
        return plan;
    plan.push_back({{{BoxTriggerSourceRegister, s.triggerSource}, {BoxPositionRegister, s.triggerPosition}},
                    "the trigger source and position"});
    plan.push_back({{{BoxLevelRegister, s.triggerLevel}, {BoxEdgeRegister, s.triggerEdge}},
                    "the trigger level and edge"});
    plan.push_back({{{BoxIntervalRegister, s.sampleInterval}}, "the interval"});
    plan.push_back({{{BoxClearRegister, 0}}, "the clear of the record"});
    plan.push_back({{{BoxCompleteRegister, 0}}, "the reset of the record flag"});
    plan.push_back({{{BoxEnableRegister, 1}}, "the arming"});
    return plan;
}

std::string BoxIntervalText(int sampleInterval) {
    // The interval in ms works out as sampleInterval / 10, computed in float: 5 gives "0.5".
    const float period = static_cast<float>(sampleInterval) * 10000.0f;
    return Format("%.1f", static_cast<double>(period / 100000.0f));
}

std::string BoxRecordTimeText(int sampleInterval, int pointsPerLine) {
    // Record time is interval × points / 10 ms: interval 5 with 512 points gives 5 × 10000 × 512 /
    // 100000 = "256.00".
    const float period = static_cast<float>(sampleInterval) * 10000.0f;
    return Format("%.2f", static_cast<double>(period * static_cast<float>(pointsPerLine) / 100000.0f));
}

// Each register is read on its own; a read that returns no value leaves that member as known had
// it. The level is cast through int16_t, so a raw 65535 becomes -1.
BoxRecorderSettings ReadBoxRecorderRegisters(CRegisterServices& services, BoxRecorderSettings s) {
    for (auto [address, member] : {std::pair{BoxTriggerSourceRegister, &s.triggerSource},
                                   {BoxPositionRegister, &s.triggerPosition},
                                   {BoxLevelRegister, &s.triggerLevel},
                                   {BoxEdgeRegister, &s.triggerEdge},
                                   {BoxIntervalRegister, &s.sampleInterval}})
        if (const std::optional<int> value = services.ReadDriveRegister(address))
            *member = address == BoxLevelRegister ? static_cast<int16_t>(*value) : *value;
    return s;
}
