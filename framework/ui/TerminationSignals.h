#pragma once
// SIGTERM, SIGINT and SIGHUP, turned into a call on the event loop. A signal may arrive between any
// two instructions, so its handler only writes the signal's number into a pipe; the pipe's other end
// is watched from the event loop, which calls `onSignal` there, where windows may be touched. Every
// signal is caught so, the second one too: a program that is ending still takes back what it started
// and says what the drive did not take. A second signal bounds that end instead: should the watch
// still exist `overdueAfter` later (the event loop is stuck, or waits for something long),
// `onOverdue` runs on a thread of the watch's own; without one the process ends there.
#include <chrono>
#include <functional>
#include <memory>

class TerminationSignalWatch {
public:
    static constexpr std::chrono::milliseconds DefaultOverdueAfter{1000};

    // Catches the signals until destroyed (one watch at a time; a second one does nothing).
    // `onOverdue` touches no window and ends the process; without one, the process ends with 128 + the
    // signal's number.
    explicit TerminationSignalWatch(std::function<void(int signal)> onSignal,
                                    std::function<void(int signal)> onOverdue = {},
                                    std::chrono::milliseconds overdueAfter = DefaultOverdueAfter);
    ~TerminationSignalWatch(); // the handlers found at construction come back
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

    // Whether the signals are caught by this watch.
    bool Active() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
