/*
 * Holds the rules the parameter passes and the table share: which codes are left out of Select
 * All, the read-all code list, range tests against the document's limits, parsing of cell text,
 * the Cn008 value merge, Modbus addresses, and the texts of messages that list codes. Each
 * function depends only on its arguments and catalogue lookups; none keeps state between calls.
 */
#include "paramedit/ParamPassRules.h"

#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"

// True only for codes of three or more characters that start with "on"; "on" alone is false.
bool IsNewerGroupCode(std::string_view code) {
    return code.size() >= 3 && code.substr(0, 2) == "on";
}

// A code is excluded when it matches one entry exactly or starts with "onA".
bool IsSelectAllExcluded(std::string_view code) {
    static constexpr std::string_view kCodes[] = {"Cn030", "onC18", "ono23", "onE01", "onC30",
                                                  "onC27", "onC28", "ond01", "onC01", "onC34",
                                                  "onT03", "onC09", "onC29"};
    for (std::string_view c : kCodes)
        if (code == c)
            return true;
    return code.substr(0, 3) == "onA";
}

// Codes come group by group in kOrder and by number from 1 to the group's count. Codes the
// context's series lacks are dropped, so the order of the list is kept.
std::vector<std::string> ReadAllCodes(const CatalogueContext& context) {
    static constexpr ParamGroup kOrder[] = {GroupCn,  GroupTn,  GroupSn,  GroupPn3, GroupPn4, GroupHn,
                                            GroupEn,  Grouptn,  GroupEC,  GroupMAb, GrouponT, GrouponS,
                                            Groupond, GrouponC, Groupono, GrouponA, GrouponE};
    std::vector<std::string> codes;
    for (ParamGroup group : kOrder) {
        for (int n = 1; n <= ParamGroupTable(group).count; ++n) {
            std::string code = ParamCodeFromIndex(ParamIndexOf(group, n));
            if (ParamInSeries(code, context))
                codes.push_back(std::move(code));
        }
    }
    return codes;
}

namespace {
// Only Hn6 codes numbered 1 to 16 or 19 to 22 are tested on their low byte alone.
bool IsPinByLowByte(std::string_view code) {
    if (code.substr(0, 3) != "Hn6")
        return false;
    const int n = ParamNumber(code);
    return (n >= 1 && n <= 16) || (n >= 19 && n <= 22);
}
} // namespace

// Cn030 always passes, tn830 takes onC42's limits, and a missing minimum or maximum passes.
// Hex-format codes are tested digit by digit: each digit must lie between the same digits of the
// minimum and maximum. Example: limits 0x0000 and 0x0123 with value 0x0114 fail, because the
// lowest digit 4 exceeds 3, although 0x114 is below 0x123.
bool IsValueInRange(std::string_view code, int value, CKeloServoDoc& doc, const CatalogueContext& context) {
    if (code == "Cn030")
        return true;
    const std::string_view limitsOf = code == "tn830" ? std::string_view("onC42") : code;
    const int* minimum = doc.FindMinimum(limitsOf);
    const int* maximum = doc.FindMaximum(limitsOf);
    if (!minimum || !maximum)
        return true; // nothing to test against
    const int lo = *minimum;
    const int hi = *maximum;
    if ((ParamFlags(code, context) & AttrFormatHexBit) == 0 || code.substr(0, 2) == "MA")
        return lo <= value && value <= hi;
    if (IsPinByLowByte(code)) {
        const int v = value & 0xFF;
        return (lo & 0xFF) <= v && v <= (hi & 0xFF);
    }
    const auto u = static_cast<std::uint32_t>(value);
    // A word a signed register gives from 0x8000 up is negative: its four digits are what it holds.
    const int digits = value >= 0x10000 ? 8 : 4;
    for (int p = 0; p < digits; ++p) {
        const int shift = 4 * p;
        const auto d = (u >> shift) & 0xF;
        if (d < ((static_cast<std::uint32_t>(lo) >> shift) & 0xF) ||
            d > ((static_cast<std::uint32_t>(hi) >> shift) & 0xF))
            return false;
    }
    return true;
}

// Hex text must be 1 to 8 hex digits and is gathered unsigned, so "FFFFFFFF" comes back as -1.
// Empty text or any other character gives nullopt.
std::optional<int> ParseCellValue(std::string_view text, bool hex) {
    if (!hex)
        return ParseInt(text);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int d = HexCharToInt(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<int>(value);
}

// Entered values 0 to 3 set the two low bits of the present value and keep its other bits (present
// 0x1C, entered 1 gives 0x1D). Entered 4 gives 6 and any other value gives 7, whatever the present
// value.
int Cn008ModbusValue(int present, int entered) {
    switch (entered) {
    case 0:
        return present & ~3;
    case 1:
        return (present & ~2) | 1;
    case 2:
        return (present & ~1) | 2;
    case 3:
        return present | 3;
    case 4:
        return 6;
    default:
        return 7;
    }
}

// Replaces the present value's low byte with the entered one, with low digit 4 turned into 6 and 5
// into 7. Example: present 0x1200, entered 0x15 gives 0x1217.
int Cn008MakerValue(int present, int entered) {
    int low = entered & 0xFF;
    if ((entered & 0xF) == 4)
        low = (entered & 0xF0) + 6;
    else if ((entered & 0xF) == 5)
        low = (entered & 0xF0) + 7;
    return (present & ~0xFF) | low;
}

// Only groups Cn, Tn, Sn, Pn3, qn, Hn and En have an address, and double-word parameters have
// none.
std::optional<std::uint16_t> ModbusParameterAddress(std::string_view code) {
    const int index = ParamIndexFromCode(code);
    const int group = ParamGroupOfIndex(index);
    if (group != GroupCn && group != GroupTn && group != GroupSn && group != GroupPn3 && group != Groupqn &&
        group != GroupHn && group != GroupEn)
        return std::nullopt;
    const char letter = ParamGroupLetter(code);
    const int number = ParamNumber(code);
    if (IsDoubleWordParameter(letter, number, index))
        return std::nullopt;
    return GroupBlockBase(letter, number);
}

// Runs of three or more codes with consecutive indexes in one group collapse to "first-last". For
// example, Cn001, Cn002, Cn003, Cn005 gives "Cn001-Cn003, Cn005", while a run of two stays as two
// entries.
std::string CodeListText(const std::vector<std::string>& codes) {
    const auto neighbours = [](const std::string& a, const std::string& b) {
        const int ia = ParamIndexFromCode(a);
        const int ib = ParamIndexFromCode(b);
        return ia > 0 && ib == ia + 1 && ParamGroupOfIndex(ia) == ParamGroupOfIndex(ib);
    };
    std::string text;
    for (size_t first = 0; first < codes.size();) {
        size_t last = first;
        while (last + 1 < codes.size() && neighbours(codes[last], codes[last + 1]))
            ++last;
        if (last - first < 2)
            last = first; // two neighbours read better as they are
        if (!text.empty())
            text += ", ";
        text += codes[first];
        if (last > first)
            text += "-" + codes[last];
        first = last + 1;
    }
    return text;
}

// Reasons without codes are skipped. Each block is the reason, a line break and the code list,
// with a blank line between blocks.
std::string CodesLeftText(const std::vector<CodesLeft>& left) {
    std::string text;
    for (const CodesLeft& reason : left) {
        if (reason.codes.empty())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += reason.reason + "\n" + CodeListText(reason.codes);
    }
    return text;
}

// Hex values print through an unsigned cast, so -1 shows as FFFFFFFF.
std::string OverRangeDetail(std::string_view code, int value, bool hex) {
    return "Over Range!!\n\n" + std::string(code) + ":" +
           (hex ? Format("%X", static_cast<unsigned>(value)) : Format("%d", value));
}
