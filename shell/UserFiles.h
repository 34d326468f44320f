#pragma once
// Small file helpers for the selection, export and RAM files the user names in a file dialog.
// A chosen name is checked before anything is created, so a name with the wrong extension never
// empties the file it names; files are written whole and read with bounds.
#include <optional>
#include <string>
#include <vector>

// The file a save to the chosen path should write: the path itself when its name ends in "." +
// defaultExt (any case), the path with "." + defaultExt appended when its name has no extension;
// empty when the name carries another extension (the caller refuses and creates nothing).
std::optional<std::string> SavePathFor(const std::string& chosen, const std::string& defaultExt);
// Whether the file name part of path ends in "." + ext, ignoring case.
bool HasExtension(const std::string& path, const std::string& ext);
// What the user is told when a chosen name has another extension than the file's kind (SavePathFor
// refused it, or an open chose such a file).
std::string WrongExtensionMessage(const std::string& defaultExt, bool opening = false);
// Shows that message in a box (stop icon, the caption given): nothing was saved or opened.
void ShowWrongExtension(const std::string& defaultExt, const std::string& caption, bool opening = false);

enum class UserFileResult {
    Done,    // read or written
    Refused, // the user was told why (a failure, a name with another extension); nothing changed
};

// Writes bytes to the path a save dialog gave, as SavePathFor allows it; a refused name or a failed
// write is told to the user (stop icon, the caption given).
UserFileResult SaveUserFile(const std::string& chosen, const std::string& defaultExt,
                            const std::string& bytes, const std::string& caption);

struct TextLines {
    std::vector<std::string> lines; // without their LF (and without a CR before it, when asked)
    bool truncated = false;         // maxBytes ran out before maxLines lines (or the end) were read
};
// Reads at most maxLines lines from the first maxBytes bytes; empty when the file cannot be opened
// or read. Lines after the first maxLines are not looked at. dropCr: a CR before the LF is not part
// of the line; otherwise lines end at the LF alone, as files kept in binary form do.
std::optional<TextLines> ReadLines(const std::string& path, std::size_t maxLines, std::size_t maxBytes,
                                   bool dropCr = true);
