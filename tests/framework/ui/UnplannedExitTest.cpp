// An exit() from under the event loop (the display's platform ends the program so when its
// connection breaks) calls the application's OnUnplannedExit before the process goes; a program that
// ends by returning from its main (which exits too) does not.
#include "framework/ui/App.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>

namespace {

// The exit status the hook ends the process with, so the test sees that it ran.
constexpr int kHookRan = 42;

class EndingApp : public CWinApp {
public:
    explicit EndingApp(bool exitInLoop) : exitInLoop_(exitInLoop) {}
    BOOL InitInstance() override {
        QTimer::singleShot(0, [this] {
            if (exitInLoop_)
                std::exit(1);
            PostQuitMessage(0);
        });
        return TRUE;
    }
    void OnUnplannedExit() override { std::_Exit(kHookRan); }

private:
    bool exitInLoop_;
};

// The program's main, up to the exit its return makes.
[[noreturn]] void RunProgram(bool exitInLoop) {
    EndingApp app(exitInLoop);
    char name[] = "ending";
    char* argv[] = {name, nullptr};
    std::exit(AfxWinMain(1, argv, &app));
}

TEST(UnplannedExit, OnlyAnExitFromUnderTheEventLoopCallsTheApplicationsHook) {
    // Each program runs in a process of its own, started afresh: no Qt application is there before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunProgram(true), testing::ExitedWithCode(kHookRan), "");
    EXPECT_EXIT(RunProgram(false), testing::ExitedWithCode(0), "")
        << "a program that returned called the hook";
}

} // namespace
