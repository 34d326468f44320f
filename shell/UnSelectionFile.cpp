/*
 * Builds, parses, reads and writes the status display list's selection file and CSV export.
 * UnSelectionText and ApplyUnSelectionLines are the two directions of one format.
 * ReadUnSelectionFile reads bounded lines through ReadLines and applies them to a copy of the
 * codes, and MatchUnSelection then maps those codes to combo items. Both writes go through
 * SaveUserFile, which checks the chosen name and reports failures itself.
 */
#include "shell/UnSelectionFile.h"

#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "shell/UserFiles.h"

namespace {
// A selection file is a header and 20 short codes; anything much longer is not one.
constexpr std::size_t kMaxSelectionBytes = 64 * 1024;

// The length check comes first so substr never takes more than text holds; an empty prefix matches
// any text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}
} // namespace

std::vector<std::string> UnListComboCodes(const CatalogueContext& context) {
    std::vector<std::string> codes;
    // Turns each index of the inclusive range into its code and keeps only the codes ParamInSeries
    // accepts, in index order.
    auto add = [&](int first, int last) {
        for (int index = first; index <= last; ++index) {
            std::string code = ParamCodeFromIndex(index);
            if (ParamInSeries(code, context))
                codes.push_back(std::move(code));
        }
    };
    add(1001, 1097);
    if (context.debugMode)
        add(2001, 2052);
    return codes;
}

bool IsUnSelectionCode(const std::string& line) {
    return line.size() == 5 && (line.starts_with("Un-") || line.starts_with("onU"));
}

std::string UnSelectionText(const UnCodes& codes) {
    std::string text = std::string(UnSelectionHeader) + "\n";
    for (const std::string& code : codes)
        text += code + "\n";
    return text;
}

bool ApplyUnSelectionLines(const std::vector<std::string>& lines, UnCodes& codes) {
    // Find looks for the marker anywhere in the first line, so text before or after it is allowed.
    if (lines.empty() || Find(lines[0], "Un_ParaSet") < 0)
        return false;
    // Stops at the 20th slot or at the last line, whichever comes first. Lines past the 21st are
    // ignored, and a short file leaves the later slots alone.
    for (std::size_t slot = 0; slot < codes.size() && slot + 1 < lines.size(); ++slot)
        if (IsUnSelectionCode(lines[slot + 1]))
            codes[slot] = lines[slot + 1];
    return true;
}

UnFileResult WriteUnSelectionFile(const std::string& chosen, const UnCodes& codes) {
    return SaveUserFile(chosen, UnSelectionExt, UnSelectionText(codes), "Save");
}

UnFileResult ReadUnSelectionFile(const std::string& path, UnCodes& codes) {
    if (!HasExtension(path, UnSelectionExt)) {
        ShowWrongExtension(UnSelectionExt, "Open", true);
        return UnFileResult::Refused;
    }
    // Only the header plus 20 codes are read. dropCr is false, so a CR is kept: a line "Un-01\r"
    // has 6 characters and leaves its slot unchanged.
    const std::optional<TextLines> file = ReadLines(path, UnRowCount + 1, kMaxSelectionBytes, false);
    if (!file) {
        ShowMessage("Error: Failed to open file! \n" + path, "Open", MB_OK | MB_ICONSTOP);
        return UnFileResult::Refused;
    }
    // Works on a copy so that a refused file leaves the caller's codes as they were.
    UnCodes read = codes;
    // A file whose byte cap ran out before the needed lines were read counts as malformed, the
    // same as a missing header.
    if (file->truncated || !ApplyUnSelectionLines(file->lines, read)) {
        ShowMessage(UnFormatErrorText, "Open", MB_OK | MB_ICONSTOP);
        return UnFileResult::Refused;
    }
    codes = read;
    return UnFileResult::Done;
}

std::array<UnRowChoice, UnRowCount> MatchUnSelection(const std::vector<std::string>& comboItems,
                                                     const UnCodes& codes) {
    std::array<UnRowChoice, UnRowCount> choices;
    for (int row = 0; row < UnRowCount; ++row) {
        // The default when nothing matches: the item at the row's own index, flagged as cleared.
        choices[row] = {row, true};
        for (std::size_t item = 0; item < comboItems.size(); ++item) {
            // The first item in combo order wins, and the compare ignores case, so "un-05" picks
            // an item beginning "Un-05".
            if (StartsWithNoCase(comboItems[item], codes[row])) {
                choices[row] = {static_cast<int>(item), false};
                break;
            }
        }
    }
    return choices;
}

std::string UnCsvText(const std::array<UnCsvRow, UnRowCount>& rows) {
    std::string text = std::string(UnCsvHeader) + "\n";
    text += "Code,Parameter Name,Display Value,Unit,\n";
    for (const UnCsvRow& row : rows)
        text += row.code + "," + TrimLeft(row.name) + "," + row.value + "," + row.unit + ",\n";
    return text;
}

UnFileResult WriteUnCsvFile(const std::string& chosen, const std::array<UnCsvRow, UnRowCount>& rows) {
    return SaveUserFile(chosen, UnCsvExt, UnCsvText(rows), "Save");
}
