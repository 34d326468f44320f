// A recording's sampling thread runs before the program's other threads where the user may raise a
// thread (the capability, or a nice limit that allows it), and where neither is allowed the record
// is read all the same at the thread's own priority. Seen from the kernel's side: the nice value of
// each of the process's threads while a Monitor run reads the drive.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "framework/ui/LongRun.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Set in the child that runs a record without the right to raise a thread.
constexpr const char* kUnraisableChild = "KELO_TRACE_UNRAISABLE_CHILD";

pid_t ThisThread() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

int NiceOf(pid_t thread) {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// The nice value of each of the process's threads, by thread id.
std::map<pid_t, int> ThreadNices() {
    std::map<pid_t, int> nices;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t thread = std::stoi(entry.path().filename().string());
        errno = 0;
        const int nice = NiceOf(thread);
        if (errno == 0) // a thread that left meanwhile has none
            nices[thread] = nice;
    }
    return nices;
}

bool HoldsNiceCapability() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> CAP_SYS_NICE & 1) != 0;
    return false;
}

// The nice value a thread at `current` may go down to: RaisedThreadNice with the capability, else
// as far as RLIMIT_NICE allows (20 - limit), never above where it is.
int LowestPermittedNice(int current) {
    if (HoldsNiceCapability())
        return RaisedThreadNice;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return RaisedThreadNice;
    return std::min(current, std::max(RaisedThreadNice, 20 - static_cast<int>(limit.rlim_cur)));
}

} // namespace

class TracePriority : public TraceWindowFixture {
protected:
    // START in Monitor mode; the window's timers fire until the drive has answered three block reads,
    // then the threads' nice values are taken, then STOP.
    std::map<pid_t, int> NicesWhileRecording() {
        UseSetup(TraceModeMonitor, true, {1, 2, 3, 4, 6, 7, 8, 9});
        machine->SetStepPerRequest(2000);
        EXPECT_NE(Open(), nullptr);
        if (!window)
            return {};
        ui::Press(*window, IDC_TG_START);
        drive->ClearLog();
        Fire(TraceStartTimer);
        EXPECT_TRUE(FireUntil(TraceMonitorTimer, [&] { return BlockReads() >= 3; }))
            << "the run read no samples";
        std::map<pid_t, int> nices = ThreadNices();
        PressStopAndWait();
        return nices;
    }

    int BlockReads() const {
        const auto log = drive->Log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
            return e.kind == SimRequestKind::MakerBlockRead;
        }));
    }

    // Runs this test again in a child that may not raise a thread: the capability dropped from its
    // bounding set (so root's exec does not give it back), RLIMIT_NICE at 0, no system bus to ask
    // RealtimeKit on. The child's result.
    void RunInAnUnraisableChild() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter =
            std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
        // Everything the child needs is made before the fork: only the exec's own calls follow it.
        std::vector<std::string> environment = {std::string(kUnraisableChild) + "=1",
                                                "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent"};
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) != 0)
                environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        std::vector<char*> argv = {self, const_cast<char*>(filter.c_str()), nullptr};

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_NICE, &none);
            ::prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
            ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
            ::execve(self, argv.data(), envp.data());
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(90000));
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the child did not end";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's run failed (its output is above)";
    }
};

TEST_F(TracePriority, TheSamplingThreadRunsRaisedWhereTheUserMay) {
    const int own = NiceOf(ThisThread());
    const int raisedTo = LowestPermittedNice(own);
    if (raisedTo >= own)
        GTEST_SKIP() << "this user may not raise a thread here";
    const std::map<pid_t, int> before = ThreadNices();
    const std::map<pid_t, int> during = NicesWhileRecording();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<pid_t> raised;
    for (const auto& [thread, nice] : during)
        if (nice < own)
            raised.push_back(thread);
    ASSERT_EQ(raised.size(), 1u) << "the run's thread alone should run raised";
    EXPECT_EQ(during.at(raised[0]), raisedTo);
    EXPECT_EQ(before.count(raised[0]), 0u) << "a thread older than the run was raised";
    EXPECT_EQ(NiceOf(ThisThread()), own) << "the window's thread was raised";
}

TEST_F(TracePriority, WhereItMayNotRaiseTheRunGoesOnAtItsOwnPriority) {
    if (!std::getenv(kUnraisableChild)) {
        RunInAnUnraisableChild();
        return;
    }
    const int own = NiceOf(ThisThread());
    ASSERT_FALSE(HoldsNiceCapability()) << "the child still holds the capability";
    ASSERT_GE(LowestPermittedNice(own), own) << "the child may still raise a thread";
    const std::map<pid_t, int> during = NicesWhileRecording();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [thread, nice] : during)
        EXPECT_EQ(nice, own) << "thread " << thread;
    EXPECT_GT(window->Display(0).Rolled(), 0) << "the record shows no sample";
}
