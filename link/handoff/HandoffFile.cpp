/*
 * Passes a start request from one program run to the next through a small text file in the temp
 * folder, and starts a program. The writer turns a series index and three values into four
 * CRLF-ended lines and replaces the file whole. The reader takes about 64 KiB at most, deletes the
 * file, splits it into lines and decodes them, with defaults for missing lines.
 */
#include "link/handoff/HandoffFile.h"

#include "framework/core/File.h"
#include "framework/core/Paths.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kFileName = "curfile.ini";
// Reading stops once this much has been gathered, so the last read can add up to one more
// 4096-byte buffer.
constexpr std::size_t kMaxReadBytes = 64 * 1024;

// The number at the start of a line as the C library's atoi reads it (blanks, sign, digits), kept
// within int instead of overflowing.
int LeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 lets "-2147483648" come out as INT_MIN, while "99999999999" ends
        // as INT_MAX after the clamp below; a text with no digits gives 0.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

} // namespace

std::string HandoffFilePath() {
    return TempFolderFile(kFileName);
}

// Indices 0..5 map to the codes "1".."6" in this order: 0 to "1", 1 to "2", 3 to "3", 5 to "4", 4
// to "5" and 2 to "6"; any other index writes "99".
std::string HandoffSeriesCode(int seriesIndex) {
    switch (seriesIndex) {
    case 0:
        return "1";
    case 1:
        return "2";
    case 3:
        return "3";
    case 5:
        return "4";
    case 4:
        return "5";
    case 2:
        return "6";
    default:
        return "99";
    }
}

// The line is compared whole: "1" gives 4 and "3".."6" give 6..9; any other text, "2", "99" and an
// empty line included, gives 5.
int SeriesCodeFromHandoff(const std::string& line) {
    if (line == "1")
        return 4;
    if (line == "3")
        return 6;
    if (line == "4")
        return 7;
    if (line == "5")
        return 8;
    if (line == "6")
        return 9;
    return 5;
}

bool WriteHandoffLines(const std::vector<std::string>& lines, bool lastLineEnds, const std::string& path) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (char c : lines[i])
            bytes += (c == '\r' || c == '\n' || c == '\0') ? ' ' : c;
        // CRLF separates the lines; the last line ends with it only when lastLineEnds is set.
        if (i + 1 < lines.size() || lastLineEnds)
            bytes += "\r\n";
    }
    // Replaced whole, so the program starting meanwhile never reads half a file.
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeReplace | CFile::modeWrite | CFile::modeNoFollow | CFile::modePrivate,
                   &error)) {
        // The open's system error is left in errno for the caller to report; a failed write below
        // does the same.
        errno = error.GetError();
        return false;
    }
    try {
        file.Write(bytes.data(), bytes.size());
        file.Close();
    } catch (const CFileException& e) {
        file.Abort();
        errno = e.GetError();
        return false;
    }
    return true;
}

bool WriteHandoffFile(int seriesIndex, int autoDetectFlag, const std::string& portEntry, int entryIndex,
                      const std::string& path) {
    return WriteHandoffLines({HandoffSeriesCode(seriesIndex), std::to_string(autoDetectFlag), portEntry,
                              std::to_string(entryIndex)},
                             true, path);
}

std::optional<HandoffRequest> ReadHandoffFile(const std::string& path) {
    // Neither a link nor a FIFO someone left under the name is read.
    int fd = OpenRegularFile(path, O_RDONLY, 0600, false);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < kMaxReadBytes) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    unlink(path.c_str()); // a file that stays is read again by the next start: nothing better to do

    HandoffRequest request;
    std::size_t start = 0;
    // Lines split at LF and lose a trailing CR, so "1\r\n0\r\n" gives "1" and "0"; a final LF adds
    // no empty line, because the loop stops once start reaches the end.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        request.lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Missing lines read as empty: series 5, no auto-connect, an empty port entry and index 0.
    auto line = [&](std::size_t i) { return i < request.lines.size() ? request.lines[i] : std::string(); };
    request.seriesCode = SeriesCodeFromHandoff(line(0));
    request.autoConnect = LeadingInt(line(1)) != 0;
    request.portEntry = line(2);
    request.entryIndex = LeadingInt(line(3));
    return request;
}

// Returns the child's process id, or -1 with the system's reason in error when error is given.
int StartProgram(const std::string& path, std::string* error) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Only the standard streams go to the child, whatever the caller forgot to mark close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    // The child starts with no signals blocked, whatever the calling thread's mask is.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string program = path;
    // posix_spawn takes non-const argument strings, hence the copy; the child's only argument is
    // its own path.
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int result = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        if (error)
            *error = std::strerror(result);
        return -1;
    }
    return static_cast<int>(pid);
}
