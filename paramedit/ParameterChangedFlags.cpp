/*
 * Keeps one shared table that maps parameter codes to slots and back and holds for each slot 0 (no
 * mark), Edited (1) or OnDrive (-1). A code's global index is split into its group and its number
 * within the group, and the number is placed after that group's base in FlagGroups. Only the nine
 * groups listed there have slots: codes of any other group map to -1, which every setter ignores
 * and every query reports as unset.
 */
#include "paramedit/ParameterChangedFlags.h"

#include "catalogue/ParamCode.h"

namespace {
// The table's own group bases; they differ from the catalogue's global index.
struct FlagGroup {
    ParamGroup group;
    int base;
};
// Example: the number 5 of the Sn group lands at 200 + 5 - 1 = 204. Bases are at least 100 apart,
// so the groups' slots never overlap.
constexpr FlagGroup FlagGroups[] = {
    {GroupCn, 0},   {GroupTn, 100}, {GroupSn, 200},   {GroupPn3, 300},  {Groupqn, 400},
    {GroupHn, 500}, {Grouptn, 900}, {GrouponS, 1100}, {GrouponC, 1300},
};
} // namespace

int ParameterChangedFlags::IndexOf(std::string_view code) {
    const int index = ParamIndexFromCode(code);
    const int group = ParamGroupOfIndex(index);
    // The number is the index minus group * 100; an unparsed code (index 0 or below) or a number
    // below 1 has no slot.
    const int number = index - group * 100;
    if (index <= 0 || number < 1) {
        return -1;
    }
    for (const FlagGroup& flagGroup : FlagGroups) {
        if (flagGroup.group == group) {
            return flagGroup.base + number - 1;
        }
    }
    return -1;
}

// Takes the first group whose 99 slots hold the index, then builds the code and keeps it only if
// IndexOf maps it back to the same index; otherwise it returns "".
std::string ParameterChangedFlags::CodeOf(int index) {
    for (const FlagGroup& flagGroup : FlagGroups) {
        const int number = index - flagGroup.base + 1;
        if (number >= 1 && number <= 99) {
            const std::string code = ParamCodeFromIndex(ParamIndexOf(flagGroup.group, number));
            return IndexOf(code) == index ? code : std::string();
        }
    }
    return {};
}

void ParameterChangedFlags::Set(std::string_view code, bool changed) {
    SetIndex(IndexOf(code), changed);
}

bool ParameterChangedFlags::IsSet(std::string_view code) const {
    return IsSetIndex(IndexOf(code));
}

void ParameterChangedFlags::SetOnDrive(std::string_view code) {
    const int index = IndexOf(code);
    // Overwrites any Edited mark, so a value the tool wrote or read stops counting as an edit
    // still to be written.
    if (index >= 0 && index < Size) {
        flags_[static_cast<size_t>(index)] = OnDrive;
    }
}

bool ParameterChangedFlags::IsOnDrive(std::string_view code) const {
    return IsOnDriveIndex(IndexOf(code));
}

void ParameterChangedFlags::SetIndex(int index, bool changed) {
    if (index >= 0 && index < Size) {
        flags_[static_cast<size_t>(index)] = changed ? Edited : 0;
    }
}

bool ParameterChangedFlags::IsSetIndex(int index) const {
    return index >= 0 && index < Size && flags_[static_cast<size_t>(index)] == Edited;
}

bool ParameterChangedFlags::IsOnDriveIndex(int index) const {
    return index >= 0 && index < Size && flags_[static_cast<size_t>(index)] == OnDrive;
}

// OnDrive is -1, so testing for non-zero covers both kinds of flag.
bool ParameterChangedFlags::Any() const {
    for (int flag : flags_) {
        if (flag != 0) {
            return true;
        }
    }
    return false;
}

// A function-local static: created on the first call and shared by every caller after that.
ParameterChangedFlags& ChangedParameters() {
    static ParameterChangedFlags table;
    return table;
}
