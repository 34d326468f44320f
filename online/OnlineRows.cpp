/*
 * Answers the online editor's questions about one parameter code. A code's group letter picks a
 * document group, and its number, checked against that group's size, picks the limits. The row
 * texts are built from those limits. The attribute flags and the limits together decide which
 * digit display a row uses and which digit buttons it offers and enables.
 */
#include "online/OnlineRows.h"

#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The number in the last three characters of a code ("Pn401" -> 401); -1 when they are no number.
int LastThreeDigits(std::string_view code) {
    if (code.size() < 3)
        return -1;
    int number = 0;
    for (char c : code.substr(code.size() - 3)) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<DocGroup> DocGroupOfCode(std::string_view code) {
    switch (ParamGroupLetter(code)) {
    case 'C':
        return DocCn;
    case 'T':
        return DocTn;
    case 'S':
        return DocSn;
    case 'q':
        return Docqn;
    case 'H':
        return DocHn;
    case 't':
        return Doctn;
    case 'M':
        return DocMAb;
    case 'P':
    case 'L':
        // A code whose last three characters are not digits yields -1 and so falls into Pn3; e.g.
        // "Pn399" goes to Pn3 and "Pn401" to Pn4. The E split below works the same way at 901.
        return LastThreeDigits(code) < 400 ? DocPn3 : DocPn4;
    case 'E':
        return LastThreeDigits(code) < 901 ? DocEn : DocEC;
    case 'o':
        // The other "on" groups are no parameters of this editor.
        if (code.starts_with("ono"))
            return Docono;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ParameterLimits> LimitsOfCode(std::string_view code, const CKeloServoDoc* doc) {
    if (!doc || !IsParameterCode(code))
        return std::nullopt;
    const std::optional<DocGroup> group = DocGroupOfCode(code);
    if (!group)
        return std::nullopt;
    const int number = ParamNumber(code);
    // Numbers are 1-based: 0, negative and anything past the group's size find nothing.
    if (number < 1 || number > DocGroupSize(*group))
        return std::nullopt;
    return ParameterLimits{doc->Minimum(*group, number), doc->Maximum(*group, number),
                           doc->Default(*group, number)};
}

RowTexts RowTextsOf(std::string_view code, const CKeloServoDoc* doc, const CatalogueContext& context,
                    const StringLoader& load) {
    RowTexts texts;
    if (!IsParameterCode(code))
        return texts;
    texts.title = ParamTitle(code, load);
    texts.unit = ParamUnitText(code, context, load);
    texts.limits = LimitsOfCode(code, doc);
    if (texts.limits) {
        // Range and default texts are only built from found limits; otherwise they stay empty.
        texts.range = ParamRangeText(code, texts.limits->minimum, texts.limits->maximum, context);
        texts.defaultValue = FormatParamValue(code, texts.limits->defaultValue, context);
    }
    return texts;
}

int DisplayWidthOfFlags(unsigned flags) {
    // Checked widest first so that flags 7 give 9 rather than 8; e.g. flags 5 has bit 1 clear and
    // gives 5.
    if ((flags & 7u) == 7u)
        return 9;
    if ((flags & 3u) == 3u)
        return 8;
    if (flags & 2u)
        return 6;
    return 5;
}

int ValueDisplayWidth(int plannedWidth, std::int32_t value, bool hex) {
    if (hex)
        return plannedWidth;
    // to_string counts the minus sign, so a planned 5 with value -123456 (7 places) gives 7, and
    // -1234567890 (11 places) fits no display.
    const int places = static_cast<int>(std::to_string(value).size());
    for (int width : OnlineDisplayWidths)
        if (width >= plannedWidth && width >= places)
            return width;
    return OnlineWholeValueWidth;
}

RowControlPlan PlanRowControls(bool active, bool limitsKnown, unsigned flags, int minimum, int maximum) {
    RowControlPlan plan;
    // Digits 2..5 stand (disabled) in every row; 6..9 only where the limits reach them.
    for (int digit = 1; digit <= 4; ++digit)
        plan.shown[digit] = true;
    plan.shown[0] = true;
    // The units button is enabled only when stepping can use real limits.
    plan.enabled[0] = active && limitsKnown;
    plan.showDigits = active;
    if (!active || !limitsKnown)
        return plan;

    int width = DisplayWidthOfFlags(flags);
    plan.sixDigit = width != 5;
    const std::int64_t low = minimum;
    const std::int64_t high = maximum;
    // A limit reaches n when its magnitude is at least n; 64-bit values keep the negation of
    // INT_MIN from overflowing.
    auto reaches = [&](std::int64_t n) { return high >= n || high <= -n || low >= n || low <= -n; };
    // Digits are 1-based, plan indices 0-based.
    auto offer = [&](int digit) { plan.shown[digit - 1] = plan.enabled[digit - 1] = true; };
    auto widen = [&](int w) { width = std::max(width, w); };

    if (flags & AttrFormatHexBit) {
        plan.hex = true;
        const std::array<std::int64_t, 3> reach = {0x10, 0x100, 0x1000};
        // Only hex digits 2..4 can be enabled, at 0x10, 0x100 and 0x1000; digit 5 stays off and is
        // hidden below, and the display width comes from the flags alone.
        for (int digit = 2; digit <= 4; ++digit)
            plan.enabled[digit - 1] = reaches(reach[static_cast<size_t>(digit - 2)]);
        for (int digit = 2; digit <= 5; ++digit)
            plan.shown[digit - 1] = plan.enabled[digit - 1];
        plan.width = width;
        return plan;
    }

    if (reaches(100000000)) {
        offer(9);
        widen(9);
    }
    if (reaches(10000000)) {
        offer(8);
        // A negative low widens the display by one for the sign. E.g. limits -2000000..5000000
        // with flags 0 offer digit 7 and widen to 8; digit 5 is enabled with the width staying 8,
        // and digits 2..4 and 6 are enabled too.
        if (low <= -10000000) {
            widen(9);
        } else if (low <= -1000000) {
            widen(9);
            plan.sixDigit = true;
        }
    }
    if (reaches(1000000)) {
        offer(7);
        if (low <= -1000000) {
            widen(8);
        } else if (low <= -100000) {
            widen(8);
            plan.sixDigit = true;
        }
    }
    if (reaches(10000)) {
        plan.enabled[4] = true;
        if (low <= -100000) {
            widen(7);
        } else if (low <= -10000) {
            widen(6);
            plan.sixDigit = true;
        }
    }
    plan.enabled[3] = reaches(1000);
    plan.enabled[2] = reaches(100);
    plan.enabled[1] = reaches(10);
    // Digit 6 is offered only by these two cases; a limit reaching 100000 without either does not
    // offer it.
    if (reaches(1000000) || (reaches(10000) && low <= -100000))
        offer(6);
    // For an active row with known limits, each of digits 2..5 ends up shown exactly when it is
    // enabled.
    for (int digit = 2; digit <= 5; ++digit)
        plan.shown[digit - 1] = plan.enabled[digit - 1];
    plan.width = width;
    return plan;
}
