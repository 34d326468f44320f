#pragma once
// Reads a window's layout table from its file (tests/fixtures/layout): a heading "Horizontal <mode>,
// vertical <mode> (...)" before each list and one row "| <id> | kind | caption |" per control. The
// tests take each control's resize rule from this file, kept apart from the compiled table, so a slip
// in either one shows.
#include "layout/LayoutControls.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

struct ListedModes {
    AxisMode horizontal;
    AxisMode vertical;
};

inline AxisMode AxisModeFromWord(const std::string& word) {
    if (word == "move")
        return AxisMode::Move;
    if (word == "stretch")
        return AxisMode::Stretch;
    return AxisMode::Fixed;
}

// id -> modes; `duplicates` counts ids listed twice.
inline std::map<int, ListedModes> ReadLayoutTableFile(const std::string& path, int* duplicates = nullptr) {
    std::ifstream in(path);
    std::map<int, ListedModes> table;
    const std::regex heading(R"(^Horizontal (fixed|move|stretch), vertical (fixed|move|stretch) \()");
    const std::regex row(R"(^\|\s*(\d+)\s*\|)");
    ListedModes current{AxisMode::Fixed, AxisMode::Fixed};
    bool inList = false;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, heading)) {
            current = {AxisModeFromWord(match[1]), AxisModeFromWord(match[2])};
            inList = true;
        } else if (inList && std::regex_search(line, match, row)) {
            const int id = std::stoi(match[1]);
            if (!table.emplace(id, current).second && duplicates != nullptr)
                ++*duplicates;
        }
    }
    return table;
}
