// Loaded into KeloServo by a program test (LD_PRELOAD): holds the thread that wrote one chosen request
// right after its write, as a loaded machine or a stop and continue holds it. The hold is armed by a
// file, so the test chooses its moment:
//   KELO_HOLD_REQUEST  the request's first characters
//   KELO_HOLD_ARM      a file: the first write of the request after it appeared removes it and holds
//   KELO_HOLD_MS       how long the writing thread is held (1500 unless given)
// Once the thread goes on, the file KELO_HOLD_ARM + ".done" is made.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction NextWrite() {
    static const auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return next;
}

bool IsArmedRequest(const void* buffer, size_t count) {
    static const char* const request = std::getenv("KELO_HOLD_REQUEST");
    static const char* const arm = std::getenv("KELO_HOLD_ARM");
    if (!request || !arm || !*request || count < std::strlen(request) ||
        std::memcmp(buffer, request, std::strlen(request)) != 0)
        return false;
    // Of two threads writing it at once, one removes the file: one hold.
    return unlink(arm) == 0;
}

void Hold() {
    const char* setting = std::getenv("KELO_HOLD_MS");
    const long ms = setting && *setting ? std::atol(setting) : 1500;
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    const std::string done = std::string(std::getenv("KELO_HOLD_ARM")) + ".done";
    const int file = open(done.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
        close(file);
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    const ssize_t written = NextWrite()(fd, buffer, count);
    if (written > 0 && IsArmedRequest(buffer, count)) {
        const int error = errno;
        Hold();
        errno = error;
    }
    return written;
}
