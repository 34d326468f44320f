/*
 * Checks user-chosen file names, writes whole files and reads text line by line within limits.
 * SaveUserFile runs SavePathFor before any write and reports a refused name through
 * ShowWrongExtension. ReadLines is the reading side, bounded by a line count and a byte cap.
 */
#include "shell/UserFiles.h"

#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"

namespace {
// Only '/' separates folders here; without one, the whole path is the name.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

bool HasExtension(const std::string& path, const std::string& ext) {
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // Because of dot > 0, a name such as ".unp" counts as having no extension. "a.UNP" checked
    // against "unp" is true because the compare ignores case.
    return dot != std::string::npos && dot > 0 && EqualsNoCase(name.substr(dot + 1), ext);
}

std::optional<std::string> SavePathFor(const std::string& chosen, const std::string& defaultExt) {
    // A chosen path ending in '/' names no file and is refused.
    if (FileNamePart(chosen).empty())
        return std::nullopt;
    const std::string path = ApplyDefaultExtension(chosen, defaultExt);
    // Checking the result rather than the input refuses a name with another extension, whatever
    // ApplyDefaultExtension left of it.
    if (!HasExtension(path, defaultExt))
        return std::nullopt;
    return path;
}

std::string WrongExtensionMessage(const std::string& defaultExt, bool opening) {
    return "The file name must end in ." + defaultExt +
           (opening ? ".\nNothing was opened." : ".\nNothing was saved.");
}

void ShowWrongExtension(const std::string& defaultExt, const std::string& caption, bool opening) {
    ShowMessage(WrongExtensionMessage(defaultExt, opening), caption, MB_OK | MB_ICONSTOP);
}

UserFileResult SaveUserFile(const std::string& chosen, const std::string& defaultExt,
                            const std::string& bytes, const std::string& caption) {
    const std::optional<std::string> path = SavePathFor(chosen, defaultExt);
    if (!path) {
        ShowWrongExtension(defaultExt, caption);
        return UserFileResult::Refused;
    }
    std::string error;
    if (!ReplaceFileContents(*path, bytes, &error)) {
        ShowMessage("Error: Failed to save file! \n" + error, caption, MB_OK | MB_ICONSTOP);
        return UserFileResult::Refused;
    }
    return UserFileResult::Done;
}

std::optional<TextLines> ReadLines(const std::string& path, std::size_t maxLines, std::size_t maxBytes,
                                   bool dropCr) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return std::nullopt;
    // One byte past maxBytes is read, so a file longer than the limit can be told from one exactly
    // that long.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t got = 0;
    try {
        while (got < bytes.size()) {
            const std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
            if (n == 0)
                break;
            got += n;
        }
    } catch (const CFileException&) {
        // Abort closes the file without throwing, which is why it ends both the failure path and
        // the normal path.
        file.Abort();
        return std::nullopt;
    }
    file.Abort();
    TextLines result;
    const bool overflow = got > maxBytes;
    bytes.resize(std::min(got, maxBytes));
    std::size_t start = 0;
    bool lastEnded = true; // the last line taken ended with its LF inside the bytes read
    // Splits at LF, and a last piece without one still becomes a line. "a\nb" gives "a" and "b"
    // with lastEnded false, while "a\n" gives just "a".
    while (start < bytes.size() && result.lines.size() < maxLines) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        lastEnded = end != std::string::npos;
        if (!lastEnded)
            end = bytes.size();
        if (dropCr && end > start && bytes[end - 1] == '\r')
            --end;
        result.lines.push_back(bytes.substr(start, end - start));
        start = next;
    }
    // Only an over-long file can be truncated, and only when the cap cut off lines still wanted or
    // split the last line taken. If maxLines complete lines fit within the cap, the rest of the
    // file does not matter.
    result.truncated = overflow && (result.lines.size() < maxLines || !lastEnded);
    return result;
}
