#pragma once
// What a long unattended recording asks of the system: the machine kept awake while it runs, and the
// thread that samples the drive scheduled before the others. Both are asked over the system's message
// bus (the login manager, RealtimeKit) or of the kernel where the user may; a system that has neither,
// or says no, leaves the run going as it was, and nobody is told.
//
//     CKeepAwake awake;
//     awake.Begin();    // START: the machine may not sleep or idle away now
//     awake.Request();  // every tick, before each block read: taken again should it have gone
//     awake.End();      // the run's end, or the window going (the destructor)
#include <mutex>

class CKeepAwake {
public:
    CKeepAwake() = default;
    ~CKeepAwake();
    CKeepAwake(const CKeepAwake&) = delete;
    CKeepAwake& operator=(const CKeepAwake&) = delete;

    // A run starts: the hold is taken. A system that refused it is not asked again in this run.
    void Begin();
    // While the run goes on, from any thread: takes the hold should it be missing (nothing to do,
    // and no message on the bus, while it is held). Outside a run it does nothing.
    void Request();
    // The run ended: the hold goes back.
    void End();
    bool Held() const;

private:
    void TakeLocked();

    mutable std::mutex mutex_;
    bool running_ = false;
    bool refused_ = false;
    int hold_ = -1; // the descriptor the login manager handed out: open while held
};

// Raises the calling thread's priority where the user may: RealtimeKit's high priority where it
// runs, else a lower nice value where the kernel permits it. False (the thread as it was) when
// neither is allowed.
bool RaiseCurrentThreadPriority();
// The nice value a raised thread runs at (or the lowest the user is permitted above it).
inline constexpr int RaisedThreadNice = -10;
