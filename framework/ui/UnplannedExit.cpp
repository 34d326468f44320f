#include "framework/ui/UnplannedExit.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

// The active watch's function; taken by whoever comes first, the exit or the watch's end.
std::atomic<std::function<void()>*> g_onExit{nullptr};

extern "C" void RunUnplannedExit() {
    if (std::function<void()>* onExit = g_onExit.exchange(nullptr))
        (*onExit)();
}

} // namespace

UnplannedExitWatch::UnplannedExitWatch(std::function<void()> onExit)
    : onExit_(std::make_unique<std::function<void()>>(std::move(onExit))) {
    std::function<void()>* none = nullptr;
    if (!g_onExit.compare_exchange_strong(none, onExit_.get())) {
        onExit_.reset();
        return;
    }
    // Registered once for the process: a handler cannot be taken back, so it looks for a watch.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RunUnplannedExit); });
}

UnplannedExitWatch::~UnplannedExitWatch() {
    std::function<void()>* mine = onExit_.get();
    if (mine)
        g_onExit.compare_exchange_strong(mine, nullptr);
}
