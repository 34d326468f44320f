#pragma once
// An end the program did not choose: exit() called from under its event loop. The X platform does
// it when the connection to the display breaks (the X server died, a remote session dropped): it
// says so on standard error and ends the process from inside its event processing, so no window's
// close runs, nor anything after the event loop. A watch runs its function then, once, on the thread
// that called exit(). Returning from main ends by exit() too: the watch is gone by then and nothing
// runs.
//
// The function runs among the process's exit handlers: what was made after the watch (the toolkit's
// objects among them) may be destroyed already, and the display may be gone. It touches no window;
// its own threads, and objects made before the watch, are its to use.
#include <functional>
#include <memory>

class UnplannedExitWatch {
public:
    // Watches until destroyed (one watch at a time; a second one does nothing).
    explicit UnplannedExitWatch(std::function<void()> onExit);
    ~UnplannedExitWatch();
    UnplannedExitWatch(const UnplannedExitWatch&) = delete;
    UnplannedExitWatch& operator=(const UnplannedExitWatch&) = delete;

    bool Active() const { return onExit_ != nullptr; }

private:
    std::unique_ptr<std::function<void()>> onExit_;
};
