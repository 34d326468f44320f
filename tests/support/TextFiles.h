#pragma once
// What tests read back of the files the program wrote: a file's bytes as text, the rows of a CSV
// export.
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

namespace testfiles {

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows of a CSV export after its three header lines.
inline size_t CsvRows(const std::string& path) {
    std::ifstream in(path);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines < 3 ? 0 : lines - 3;
}

} // namespace testfiles
