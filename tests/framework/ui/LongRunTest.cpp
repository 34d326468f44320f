// What a long recording asks of the system, against stand-ins on a bus of the test's own: the login
// manager's inhibitor taken and given back, RealtimeKit asked for the thread's priority, and a system
// with neither leaving the run as it was.
#include "framework/ui/LongRun.h"

#include "framework/ui/App.h"
#include "tests/framework/ui/MockSystemBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>

namespace {

// Runs `work` on a thread of its own (whose priority may change) and gives back its thread id.
template <typename Work> pid_t OnItsOwnThread(Work work) {
    pid_t id = 0;
    std::thread thread([&] {
        id = static_cast<pid_t>(::syscall(SYS_gettid));
        work(id);
    });
    thread.join();
    return id;
}

// The nice value a thread at `current` may go down to without help: RaisedThreadNice with the
// privilege to set it, else what RLIMIT_NICE allows, never above where it was.
int PermittedNice(int current) {
    if (geteuid() == 0)
        return RaisedThreadNice;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return RaisedThreadNice;
    return std::min(current, std::max(RaisedThreadNice, 20 - static_cast<int>(limit.rlim_cur)));
}

} // namespace

TEST(KeepAwake, HoldsSleepAndIdleFromBeginToEndAndNotAfter) {
    EnsureQtApplication();
    MockSystemBus bus;
    ASSERT_TRUE(bus.AddLogind()) << "no login manager stand-in";
    CKeepAwake awake;
    awake.Request(); // outside a run: nothing is asked
    EXPECT_TRUE(bus.WaitForInhibitors(0, 200).empty());

    awake.Begin();
    EXPECT_TRUE(awake.Held());
    awake.Request(); // held already: no second inhibitor
    const auto held = bus.WaitForInhibitors(1);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].what, "sleep:idle");
    EXPECT_EQ(held[0].who, "KeloServo");
    EXPECT_EQ(held[0].mode, "block");
    EXPECT_FALSE(held[0].why.empty());

    awake.End();
    EXPECT_FALSE(awake.Held());
    EXPECT_TRUE(bus.WaitForInhibitors(0).empty()) << "the inhibitor outlived the run";
    awake.Request(); // after the run: nothing is taken again
    EXPECT_TRUE(bus.WaitForInhibitors(0, 200).empty());

    // A hold still taken when the object goes is given back with it.
    {
        CKeepAwake gone;
        gone.Begin();
        EXPECT_EQ(bus.WaitForInhibitors(1).size(), 1u);
    }
    EXPECT_TRUE(bus.WaitForInhibitors(0).empty());
}

TEST(KeepAwake, ASystemWithoutTheLoginManagerLetsTheRunGoOnAtOnce) {
    EnsureQtApplication();
    struct Case {
        const char* name;
        bool bus; // a bus with nothing on it, else no bus at all
    } const cases[] = {{"a bus without it", true}, {"no bus", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MockSystemBus> bus;
        if (c.bus) {
            bus.emplace();
            ASSERT_TRUE(bus->Ok());
        } else {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kelo-no-bus", 1);
        }
        CKeepAwake awake;
        const auto before = std::chrono::steady_clock::now();
        awake.Begin();
        awake.Request();
        EXPECT_FALSE(awake.Held());
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(ScaledMs(1500)));
        awake.End();
        if (!c.bus)
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

TEST(ThreadPriority, RealtimeKitIsAskedForTheCallingThread) {
    EnsureQtApplication();
    MockSystemBus bus;
    ASSERT_TRUE(bus.AddRealtimeKit()) << "no RealtimeKit stand-in";
    bool raised = false;
    const pid_t thread = OnItsOwnThread([&](pid_t) { raised = RaiseCurrentThreadPriority(); });
    EXPECT_TRUE(raised);
    const auto requests = bus.PriorityRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, static_cast<quint64>(thread));
    EXPECT_EQ(requests[0].second, RaisedThreadNice);
}

TEST(ThreadPriority, WithoutRealtimeKitTheNiceValueGoesAsLowAsPermitted) {
    EnsureQtApplication();
    MockSystemBus bus; // nothing answers for RealtimeKit
    ASSERT_TRUE(bus.Ok());
    int before = 0, after = 0;
    bool raised = false;
    OnItsOwnThread([&](pid_t id) {
        before = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
        raised = RaiseCurrentThreadPriority();
        after = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
    });
    const int permitted = PermittedNice(before);
    EXPECT_EQ(after, permitted);
    EXPECT_EQ(raised, permitted < before || before <= RaisedThreadNice);
    // The process's other threads keep their nice value.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))), before);
}
