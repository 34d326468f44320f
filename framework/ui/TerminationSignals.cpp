/*
 * Turns three termination signals into calls. Each handler only writes the signal's number into
 * pipes: one pipe is watched by a QSocketNotifier on the event loop, which calls onSignal; the
 * other is read by a thread of the watch, which from the second signal on waits overdueAfter and
 * then calls onOverdue or exits. The handler finds the pipes through process-wide atomics. The
 * constructor publishes them before installing handlers, and the destructor restores the old
 * handlers before clearing them.
 */
#include "framework/ui/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The write ends of the pipes, for the handler; -1 while no watch is active.
std::atomic<int> g_writeEnd{-1};
std::atomic<int> g_overdueEnd{-1};
// Signals caught by the active watch.
std::atomic<int> g_caught{0};
// What the overdue thread reads when the watch ends: no signal has this number.
constexpr unsigned char kWatchEnds = 0;

extern "C" void OnTerminationSignal(int signal) {
    // write may change errno, and the interrupted code may be reading it.
    const int saved = errno;
    // fetch_add returns the count before this signal, so the first signal writes only to the
    // event-loop pipe and each later one also wakes the overdue thread.
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; dropping this byte loses nothing.
    if (const int fd = g_writeEnd.load(); fd >= 0) [[maybe_unused]]
        const ssize_t written = write(fd, &number, 1);
    // From the second signal on the end is bounded.
    if (const int fd = g_overdueEnd.load(); g_caught.fetch_add(1) >= 1 && fd >= 0) [[maybe_unused]]
        const ssize_t written = write(fd, &number, 1);
    errno = saved;
}

} // namespace

struct TerminationSignalWatch::State {
    int pipe[2] = {-1, -1};
    int overduePipe[2] = {-1, -1};
    // The handlers found at construction, put back by the destructor.
    std::array<struct sigaction, kSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void(int)> onSignal;
    std::function<void(int)> onOverdue;
    std::chrono::milliseconds overdueAfter{};
    std::mutex mutex;
    std::condition_variable ended;
    // Set under the mutex by the destructor so the overdue thread's wait ends early.
    bool ending = false;
    std::thread overdue;

    // The overdue thread: waits for a second signal, then for the time the end is given.
    void WatchOverdue() {
        // A read that fails other than by EINTR leaves kWatchEnds here, so the thread just
        // returns.
        unsigned char number = kWatchEnds;
        while (read(overduePipe[0], &number, 1) < 0 && errno == EINTR) {
        }
        std::unique_lock lock(mutex);
        // wait_for returns true if ending is set within overdueAfter (default 1000 ms); a timeout
        // falls through to the overdue action.
        if (number == kWatchEnds || ended.wait_for(lock, overdueAfter, [this] { return ending; }))
            return;
        lock.unlock();
        // Without onOverdue the exit status is 128 + the signal, e.g. SIGTERM (15) gives 143.
        if (onOverdue)
            onOverdue(number);
        else
            _exit(128 + number);
    }
};

TerminationSignalWatch::TerminationSignalWatch(std::function<void(int)> onSignal,
                                               std::function<void(int)> onOverdue,
                                               std::chrono::milliseconds overdueAfter) {
    auto state = std::make_unique<State>();
    state->onSignal = std::move(onSignal);
    state->onOverdue = std::move(onOverdue);
    state->overdueAfter = overdueAfter;
    // While another watch is active this returns with state_ left null, so Active() is false.
    if (g_writeEnd.load() >= 0 || pipe2(state->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (pipe2(state->overduePipe, O_CLOEXEC) != 0) {
        close(state->pipe[0]);
        close(state->pipe[1]);
        return;
    }
    // The handler never waits: a full pipe drops its byte.
    fcntl(state->overduePipe[1], F_SETFL, O_NONBLOCK);
    // Published before the handlers are installed, so a caught signal always finds both pipes.
    g_caught = 0;
    g_writeEnd = state->pipe[1];
    g_overdueEnd = state->overduePipe[1];
    const int readEnd = state->pipe[0];
    state->notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(state->notifier.get(), &QSocketNotifier::activated, state->notifier.get(),
                     [self = state.get(), readEnd] {
                         unsigned char numbers[16];
                         // The read end is non-blocking: an empty pipe returns -1 and no callback
                         // runs.
                         const ssize_t count = read(readEnd, numbers, sizeof numbers);
                         for (ssize_t i = 0; i < count; ++i)
                             if (self->onSignal)
                                 self->onSignal(numbers[i]);
                     });
    state->overdue = std::thread([self = state.get()] { self->WatchOverdue(); });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &state->previous[i]);
    state_ = std::move(state);
}

TerminationSignalWatch::~TerminationSignalWatch() {
    if (!state_)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &state_->previous[i], nullptr);
    g_writeEnd = -1;
    g_overdueEnd = -1;
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
    }
    state_->ended.notify_all();
    // Wakes the thread if it is still blocked in read; if it is already waiting, ending ends the
    // wait. Joining before closing keeps it off closed descriptors.
    [[maybe_unused]] const ssize_t written = write(state_->overduePipe[1], &kWatchEnds, 1);
    state_->overdue.join();
    // The notifier goes before the descriptor it watches is closed.
    state_->notifier.reset();
    for (int fd : {state_->pipe[0], state_->pipe[1], state_->overduePipe[0], state_->overduePipe[1]})
        close(fd);
}

bool TerminationSignalWatch::Active() const {
    return state_ != nullptr;
}
