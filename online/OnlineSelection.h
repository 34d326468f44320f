#pragma once
// The eight parameter codes the online editor shows (the selection outlives every editor window and
// is shared by all of them) and the selection file (.onp) that keeps a set of them: a header line and
// the code of each row, an empty line for an empty row.
#include "online/OnlineRows.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using OnlineCodes = std::array<std::string, OnlineRowCount>;

// The program's selection; empty codes at start. Written by the slot set dialog and by loading a
// selection file, read whenever an editor builds its rows.
extern OnlineCodes OnlineSelection;

inline constexpr const char* OnlineParameterHeader = "ZR2 Online Parameter v0001";
inline constexpr const char* OnlineParameterExt = "onp";
// A line longer than this names no parameter and gives an empty row; it is never held whole.
constexpr std::size_t OnlineFileMaxLine = 32;
// A line (the header too) that has not ended within this many bytes is no line of a selection file:
// the file is refused there, so one without line ends is never read through.
constexpr std::size_t OnlineFileLineCap = 4096;

// Whether a chosen path is a selection file by name: its last three characters read "ONP" in any
// case (and it has at least three).
bool IsOnlineParameterPath(std::string_view path);

// The file's bytes: header and the eight codes, each line ended by CR LF.
std::string OnlineParameterText(const OnlineCodes& codes);

enum class OnlineFileStatus {
    Loaded,     // codes hold the file's rows
    Empty,      // no line at all: nothing changes
    Unreadable, // cannot be opened or read, or a line runs past OnlineFileLineCap: refused, error says why
};
struct OnlineFileRead {
    OnlineFileStatus status = OnlineFileStatus::Unreadable;
    OnlineCodes codes{};
    std::string error;
};
// Reads a selection file up to the end of its ninth line, whatever its size: the first line is the
// header (its text is not checked), the next eight are rows 1..8, a missing line gives an empty code.
// Empty when there is not even a first line. CR LF and LF line ends are both read. Reading stops at
// the first line that runs past OnlineFileLineCap, and the file is refused.
OnlineFileRead ReadOnlineParameterFile(const std::string& path);

// Writes the selection file beside the old one and puts it in its place, so a failed save leaves the
// previous file; false with the reason in *error.
bool WriteOnlineParameterFile(const std::string& path, const OnlineCodes& codes,
                              std::string* error = nullptr);
