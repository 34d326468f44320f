#pragma once
// Reads a window's layout table from its file (tests/fixtures/layout): a heading "Horizontal <mode>,
// vertical <mode> (...)" before each list and one row "| <id> | kind | "caption" |" per control ("—"
// where it has none). The tests take each control's resize rule and caption from this file, kept apart
// from the compiled table and the template, so a slip in either one shows.
#include "layout/LayoutControls.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

struct ListedModes {
    AxisMode horizontal;
    AxisMode vertical;
    std::string kind;    // what the template makes of the control
    std::string caption; // its caption; "" where the file gives none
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
    const std::regex row(R"(^\|\s*(\d+)\s*\|\s*([^|]*?)\s*\|\s*([^|]*?)\s*\|)");
    ListedModes current{AxisMode::Fixed, AxisMode::Fixed, {}, {}};
    bool inList = false;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, heading)) {
            current = {AxisModeFromWord(match[1]), AxisModeFromWord(match[2]), {}, {}};
            inList = true;
        } else if (inList && std::regex_search(line, match, row)) {
            const int id = std::stoi(match[1]);
            ListedModes listed = current;
            listed.kind = match[2];
            const std::string caption = match[3];
            if (caption.size() >= 2 && caption.front() == '"' && caption.back() == '"')
                listed.caption = caption.substr(1, caption.size() - 2);
            if (!table.emplace(id, listed).second && duplicates != nullptr)
                ++*duplicates;
        }
    }
    return table;
}
