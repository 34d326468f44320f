/*
 * Opens, reads and writes files through raw POSIX descriptors, turning each failed call into a
 * CFileException that carries errno and a message. Plain opens go through OpenRegularFile, which
 * refuses anything but a regular file without blocking on a FIFO. A modeReplace save takes its own
 * path: OpenReplacement creates a new file beside the target, nameless through O_TMPFILE where
 * possible and otherwise named by pid and counter. CommitReplacement, run from Close, syncs,
 * names, closes and renames that file over the target, while DiscardReplacement, run from Abort or
 * the destructor, removes it. Saves share the process-wide name counter and the testing flag, and
 * each save first sweeps its folder of leftovers from dead processes.
 */
#include "framework/core/File.h"

#include "framework/core/Paths.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Folds errno values into the coarse causes callers test; ENotRegularFile counts as a bad path,
// and anything unlisted is generic.
CFileException::Cause CauseOf(int error) {
    switch (error) {
    case ENOENT:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case ELOOP:
        return CFileException::isLink;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case ENotRegularFile:
        return CFileException::badPath;
    default:
        return CFileException::generic;
    }
}

// Example: "Cannot open", path /tmp/a and ENOENT give the action, the quoted path, then the
// strerror text. ENotRegularFile gets its own words because ENODEV's text would speak of a device.
std::string Describe(const char* action, const std::string& path, int error) {
    return std::string(action) + " \"" + path +
           "\": " + (error == ENotRegularFile ? "not a regular file" : std::strerror(error));
}

// Atomic, so saves on several threads never draw the same number; together with the pid it keeps
// names apart between processes.
std::atomic<unsigned> replacementCount{0};
std::atomic<bool> namedReplacements{false};

// Examples: "a.txt" gives (".", "a.txt"), "/a" gives ("/", "a"), and "dir/" gives ("dir", ""),
// which OpenReplacement refuses.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// A process that can no longer finish its save: gone, or (when pids wrapped) someone else.
bool ProcessGone(long pid) {
    // Signal 0 only checks the pid. EPERM means the process exists under another user, so only
    // ESRCH counts as gone, and a pid past INT_MAX cannot be a live pid_t.
    return pid <= 0 || pid > INT_MAX || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// Makes the rename itself durable: without it a power cut may bring the old name back.
void SyncFolder(const std::string& folder) {
    // A folder that cannot be opened is skipped, and a failed fsync is ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

int OpenRegularFile(const std::string& path, int flags, mode_t mode, bool followLinks) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK the open of a FIFO waits for a writer (or reader) that may never come.
    const int base = flags | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), base | O_NONBLOCK, mode);
    if (fd < 0 && errno == EWOULDBLOCK)
        fd = ::open(path.c_str(), base, mode); // a regular file under a lease: the open breaks it
    if (fd < 0) {
        // A FIFO without a reader refuses a writer with ENXIO: say what it is.
        struct stat info {};
        const int saved = errno;
        const int found = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
        // errno is saved first because stat overwrites it. Example: a write-only open of a FIFO
        // with no reader fails with ENXIO; stat then finds no regular file, so the caller sees
        // ENotRegularFile. Any other errno, and ENXIO on a regular file, passes through unchanged.
        errno = saved == ENXIO && found == 0 && !S_ISREG(info.st_mode) ? ENotRegularFile : saved;
        return -1;
    }
    struct stat info {};
    // Checked on the descriptor rather than the path, so the verdict concerns the file actually
    // opened even if the name changed in between.
    const int code = ::fstat(fd, &info) != 0  ? errno
                     : S_ISDIR(info.st_mode)  ? EISDIR
                     : !S_ISREG(info.st_mode) ? ENotRegularFile
                                              : 0;
    if (code != 0) {
        ::close(fd);
        errno = code;
        return -1;
    }
    // Reads and writes wait as they always did unless the caller asked otherwise.
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

CFile::CFile(const std::string& path, unsigned flags) {
    CFileException error;
    if (!Open(path, flags, &error))
        throw error;
}

// Destructors must not throw, so an unclosed modeReplace save is discarded and the old file stays
// as it was; a plain file is closed without reporting errors.
CFile::~CFile() {
    CFile::Abort();
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    // A close failure of the previous file is swallowed here, and Abort releases whatever
    // descriptor is left before the new open.
    if (IsOpen()) {
        try {
            Close(); // reopening must not drop what is still buffered
        } catch (const CFileException&) {
            Abort();
        }
    }
    // modeCreate, modeNoTruncate and the share bits play no part in a replacement.
    if (flags & modeReplace)
        return OpenReplacement(path, flags, error);
    int oflags = O_CLOEXEC;
    // The low two bits pick the access; the value 3 matches neither case and opens read-only.
    switch (flags & 0x3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const mode_t mode = (flags & modePrivate) ? 0600 : 0644;
    const int fd = OpenRegularFile(path, oflags, mode, !(flags & modeNoFollow));
    if (fd < 0) {
        int saved = errno;
        if (error)
            *error = CFileException(CauseOf(saved), saved, path, Describe("Cannot open", path, saved));
        return false;
    }
    // State is set only on success, so a failed Open leaves the object closed.
    fd_ = fd;
    flags_ = flags;
    path_ = path;
    return true;
}

bool CFile::OpenReplacement(const std::string& path, unsigned flags, CFileException* error) {
    auto refuse = [&](int code) {
        if (error)
            *error = CFileException(CauseOf(code), code, path, Describe("Cannot save", path, code));
        return false;
    };
    if (path.empty())
        return refuse(ENOENT);
    // This is the file actually replaced. It differs from path only when path is a symbolic link
    // that realpath resolves.
    std::string target = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (flags & modeNoFollow)
            return refuse(ELOOP);
        // Replacing the link itself would cut it from the file it names.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // stat follows links. When nothing is there, a new file is made and no mode or owner is
    // copied.
    const bool replacing = ::stat(target.c_str(), &info) == 0;
    if (replacing) {
        if (S_ISDIR(info.st_mode))
            return refuse(EISDIR);
        if (!S_ISREG(info.st_mode))
            return refuse(ENotRegularFile); // a device or a pipe is written through, never replaced
        // A rename would get past a file the user made read-only; writing in place would not.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return refuse(errno);
    }
    const auto [folder, name] = SplitFolder(target);
    if (name.empty())
        return refuse(EISDIR);
    // Runs on every save into the folder. Files carrying this process's pid are skipped there, so
    // saves still in progress on other threads survive.
    RemoveStaleReplacements(folder);

    // Only modeReadWrite can read back; every other access value, modeRead included, writes only.
    const int access = (flags & 0x3) == modeReadWrite ? O_RDWR : O_WRONLY;
    const mode_t mode = (flags & modePrivate) ? 0600 : 0644;
    std::string temporary;
    // O_TMPFILE makes a file with no name in the folder. temporary stays empty to mark that case,
    // and CommitReplacement gives the file its name.
    int fd = namedReplacements ? -1 : ::open(folder.c_str(), O_TMPFILE | access | O_CLOEXEC, mode);
    if (namedReplacements || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
        // A file system without nameless files: a named one, cleaned up by a later save when this
        // process dies before it is renamed.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            // Each attempt draws a new count. EEXIST from a leftover moves on to the next name, up
            // to 100 tries, and any other error stops at once.
            temporary = folder + "/" + ReplacementName(name, ::getpid(), replacementCount++);
            // O_EXCL and O_NOFOLLOW make the open fail rather than reuse a file or follow a link
            // already under that name.
            fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | access | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return refuse(errno);
    if (replacing) {
        // The owner first: a change of owner clears the set-id bits the mode then puts back.
        // (Only root may give a file away; anyone else's new file stays theirs.)
        if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
            ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        }
        // Copies the permission bits, set-id and sticky bits included. On failure a named file is
        // unlinked, while a nameless one vanishes with its descriptor.
        if (::fchmod(fd, info.st_mode & 07777) != 0) {
            const int code = errno;
            ::close(fd);
            if (!temporary.empty())
                ::unlink(temporary.c_str());
            return refuse(code);
        }
    }
    fd_ = fd;
    flags_ = flags;
    path_ = path;
    target_ = target;
    temporary_ = temporary;
    return true;
}

void CFile::CommitReplacement() {
    // Fail never returns, so each fail call discards the new file, throws and ends the method
    // before the target is touched.
    auto fail = [this](int code, const char* action) {
        DiscardReplacement();
        Fail(CFileException::writeError, code, action);
    };
    // The data reaches the disk before the rename, so the target name never points at contents
    // that a power cut could still lose.
    if (::fsync(fd_) != 0)
        fail(errno, "Cannot write");
    const auto [folder, name] = SplitFolder(target_);
    if (temporary_.empty()) {
        // A name for the nameless file, then the rename: a link cannot replace a file.
        const std::string handle = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            std::string candidate = folder + "/" + ReplacementName(name, ::getpid(), replacementCount++);
            // Through /proc as anyone may; without /proc the privileged way.
            int linked = ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                linked = ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH);
            if (linked == 0)
                temporary_ = std::move(candidate);
            else if (errno != EEXIST)
                fail(errno, "Cannot save");
        }
        if (temporary_.empty())
            fail(EEXIST, "Cannot save");
    }
    // Closed only after naming, since a nameless file would vanish with its descriptor. fd_ is
    // reset first so fail's discard cannot close it twice, and EINTR counts as closed.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        fail(errno, "Cannot write");
    // rename swaps the target in one step; if it fails, fail unlinks the named new file.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(errno, "Cannot save");
    // Clearing marks the save as committed, so a later Abort or the destructor has nothing to
    // remove.
    temporary_.clear();
    SyncFolder(folder);
}

void CFile::DiscardReplacement() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(std::exchange(temporary_, std::string()).c_str());
}

void CFile::Close() {
    if (fd_ < 0)
        return;
    if (flags_ & modeReplace)
        return CommitReplacement();
    int fd = std::exchange(fd_, -1);
    if (close(fd) != 0 && errno != EINTR)
        Fail(CFileException::writeError, errno, "Cannot close");
}

void CFile::Abort() {
    // Never throws. After a commit both fd_ and temporary_ are already cleared, so discarding then
    // does nothing.
    if (flags_ & modeReplace)
        DiscardReplacement();
    else if (fd_ >= 0)
        close(std::exchange(fd_, -1));
}

void CFile::Fail(CFileException::Cause cause, int error, const char* action) const {
    throw CFileException(cause, error, path_, Describe(action, path_, error));
}

// Loops over short reads and EINTR, so fewer than count bytes come back only at the end of the
// file. A closed file raises readError with EBADF.
std::size_t CFile::Read(void* buffer, std::size_t count) {
    if (fd_ < 0)
        Fail(CFileException::readError, EBADF, "Cannot read");
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t got = ::read(fd_, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail(CFileException::readError, errno, "Cannot read");
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
    if (fd_ < 0)
        Fail(CFileException::writeError, EBADF, "Cannot write");
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t put = ::write(fd_, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail(CFileException::writeError, errno, "Cannot write");
        }
        done += static_cast<std::size_t>(put);
    }
}

// Nothing is buffered here: every Write goes straight to the descriptor.
void CFile::Flush() {}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from) {
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t at = lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0)
        Fail(CFileException::seekError, errno, "Cannot seek in");
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetPosition() const {
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0)
        Fail(CFileException::seekError, errno, "Cannot seek in");
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetLength() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        Fail(CFileException::generic, errno, "Cannot query");
    return static_cast<std::uint64_t>(info.st_size);
}

void CFile::SetLength(std::uint64_t length) {
    if (ftruncate(fd_, static_cast<off_t>(length)) != 0)
        Fail(CFileException::writeError, errno, "Cannot resize");
}

// Example: "dir/a.txt" gives "a.txt"; a path ending in '/' gives an empty name.
std::string CFile::GetFileName() const {
    std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& path) {
    // errno is read only when unlink failed; a file that is already missing counts as removed.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // Each char is cast to unsigned char because std::tolower of a negative char is undefined.
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Greedy match with one back-track point: linear in practice, never recursive.
    std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    // Example, "a*c" against "abbc": after 'a' the star is recorded at name index 1. 'c' then
    // fails against each 'b', and each time the star swallows one more character, until 'c'
    // matches the last character.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// An empty folder means the current one, and a folder that cannot be opened gives an empty list.
// Through FileExists, links to regular files are listed, while folders, FIFOs and dangling links
// are dropped.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::string base = folder.empty() ? std::string(".") : folder;
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name == "." || name == ".." || !WildcardMatch(pattern, name))
            continue;
        if (FileExists(WithTrailingSlash(base) + name))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FindFilesByPattern(const std::string& pathPattern) {
    std::size_t slash = pathPattern.rfind('/');
    if (slash == std::string::npos)
        return FindFiles(".", pathPattern);
    return FindFiles(slash == 0 ? std::string("/") : pathPattern.substr(0, slash),
                     pathPattern.substr(slash + 1));
}

bool WriteNewFile(const std::string& path, const std::function<void(CFile&)>& write, std::string* error,
                  unsigned extraFlags) {
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeReplace | CFile::modeWrite | CFile::typeBinary | extraFlags,
                   &fileError)) {
        if (error)
            *error = fileError.what();
        return false;
    }
    // Any std::exception from write or from Close's commit is caught. Abort then removes the new
    // file (nothing is left to remove when the commit already discarded it), and the old file
    // stays. Other exception types pass through to the destructor's discard.
    try {
        write(file);
        file.Close();
    } catch (const std::exception& e) {
        file.Abort();
        if (error)
            *error = e.what();
        return false;
    }
    return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* error,
                         unsigned extraFlags) {
    return WriteNewFile(
        path, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); }, error, extraFlags);
}

// Example: ("a.txt", 42, 7) gives ".a.txt~42-7.saving", the shape RemoveStaleReplacements parses.
std::string ReplacementName(const std::string& name, long pid, unsigned count) {
    return "." + name + "~" + std::to_string(pid) + "-" + std::to_string(count) + ".saving";
}

void RemoveStaleReplacements(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    constexpr std::string_view suffix = ".saving";
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    while (const dirent* entry = ::readdir(dir)) {
        // ".<name>~<pid>-<count>.saving", read from the end: the name may hold '~' and '-' itself.
        std::string_view found = entry->d_name;
        if (!found.starts_with('.') || !found.ends_with(suffix))
            continue;
        found.remove_suffix(suffix.size());
        const std::size_t dash = found.rfind('-');
        // Example: ".a~b-c~42-7.saving" loses its suffix; the last '-' ends the pid and the '~'
        // before it starts it, giving pid 42 for the file "a~b-c". tilde must be at least 2, so
        // the name between '.' and '~' is never empty.
        const std::size_t tilde = dash == std::string_view::npos ? dash : found.rfind('~', dash);
        // Anything else is not ours to remove.
        if (tilde == std::string_view::npos || tilde < 2 || !digits(found.substr(dash + 1)) ||
            !digits(found.substr(tilde + 1, dash - tilde - 1)))
            continue;
        const long pid = std::stol(std::string(found.substr(tilde + 1, dash - tilde - 1)));
        // This process's own files are kept, as is any file whose process still runs or belongs to
        // another user.
        if (pid != ::getpid() && ProcessGone(pid))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void SetNamedReplacementsForTesting(bool named) {
    namedReplacements = named;
}
