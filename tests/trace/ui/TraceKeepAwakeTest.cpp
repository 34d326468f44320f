// The machine is kept awake while a trace records: the login manager (a stand-in on a bus of the
// test's own) lists the window's inhibitor from START until the run ends, however it ends.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "tests/framework/ui/MockSystemBus.h"

#include <gtest/gtest.h>

namespace {

enum class RunEnd { Stop, RecordRead, WindowClosed };

// One run of the loop below: the trace mode handed to UseSetup, how the run is made to end, and
// the name SCOPED_TRACE reports when a check fails.
struct KeepAwakeCase {
    const char* name;
    int mode;
    RunEnd end;
};

} // namespace

class TraceKeepAwake : public TraceWindowFixture {};

TEST_F(TraceKeepAwake, TheInhibitorIsTakenAtStartAndGivenBackWhenTheRunEnds) {
    MockSystemBus bus;
    ASSERT_TRUE(bus.AddLogind()) << "no login manager stand-in";
    const KeepAwakeCase cases[] = {
        {"STOP", TraceModeMonitor, RunEnd::Stop},
        {"a Single record read whole", TraceModeSingle, RunEnd::RecordRead},
        {"the window closed while recording", TraceModeMonitor, RunEnd::WindowClosed},
    };
    for (const KeepAwakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseSetup(c.mode, true, {1, 2, 0, 0, 0, 0, 0, 0});
        ASSERT_NE(Open(), nullptr);
        // No inhibitor before START, so the one counted after START can only be START's own.
        EXPECT_TRUE(bus.WaitForInhibitors(0).empty()) << "held before START";

        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        const auto held = bus.WaitForInhibitors(1);
        // The size is asserted before held[0] is read, so an empty list stops the case instead of
        // indexing past the end.
        ASSERT_EQ(held.size(), 1u) << "START took no inhibitor";
        EXPECT_EQ(held[0].who, "KeloServo");
        EXPECT_EQ(held[0].what, "sleep:idle");
        EXPECT_EQ(held[0].mode, "block");

        switch (c.end) {
        case RunEnd::Stop:
            Fire(TraceStartTimer);
            ASSERT_NO_FATAL_FAILURE(PressStopAndWait());
            break;
        case RunEnd::RecordRead:
            // Advances the simulated machine so a whole Single record exists; FireUntil then fires
            // the Single timer until the run ends by itself.
            machine->Advance(250000);
            Fire(TraceStartTimer);
            ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
            break;
        case RunEnd::WindowClosed:
            Fire(TraceStartTimer);
            // Closing while still recording ends the run without STOP; IsOpen then shows the
            // window really went.
            window->CloseWindow();
            Pump();
            EXPECT_FALSE(IsOpen());
            break;
        }
        EXPECT_TRUE(bus.WaitForInhibitors(0).empty()) << "the inhibitor outlived the run";
        // A closed window cannot use CloseForNextCase, so the else branch drops the pointer, waits
        // for kept threads, resets the store and deletes trace.ini, letting the next case start
        // like the first.
        if (IsOpen())
            CloseForNextCase();
        else {
            window = nullptr;
            WaitForKeptThreads();
            ResetStore();
            std::remove(ProgramFolderFile("trace.ini").c_str());
        }
    }
}
