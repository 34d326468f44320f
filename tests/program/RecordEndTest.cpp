// The program ends with nobody there (a termination signal, or the display lost: the X server dies)
// while a graph window reads the drive's record on a slow line (9600 baud, a block read takes
// seconds): the recorder's disarm goes out, no block read follows it, the window reads nothing more
// (no parameters of the set-up), and the program is gone within 3 s and the one block that was under
// way. Run as the user runs KeloServo, with what reached the drive read from its log.
#include "resources/ids/box.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

using namespace program;

namespace {

using program::PrintTo;

const std::string BoxRecorderOn = Maker("W115250001");  // the box recorder enabled (0x1525 = 1)
const std::string BoxRecorderOff = Maker("W115250000"); // and disarmed

constexpr int kGoneWithinMs = 3000;

bool IsBlockRead(const std::string& request) {
    return request.rfind("R9", 0) == 0 || request.rfind("R5", 0) == 0;
}
bool IsSingleRead(const std::string& request) {
    return request.rfind("R1", 0) == 0 || request.rfind("R2", 0) == 0;
}

// The status cycle's reads while the program idles: every single read from `since` until the first of
// them came a third time (a register read twice in a round still spans a whole round); ASSERTs that
// the cycle came round.
void LearnStatusCycle(const SimDrive& drive, double since, std::set<std::string>& reads) {
    const double until = Now() + ScaledMs(10000) / 1000.0;
    for (bool round = false; !round; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        ASSERT_LT(Now(), until) << "the status cycle did not come round";
        reads.clear();
        std::string first;
        int firstSeen = 0;
        for (const DriveLogLine& line : drive.Log()) {
            if (line.time <= since || !IsSingleRead(line.request) || round)
                continue;
            if (first.empty())
                first = line.request;
            firstSeen += line.request == first ? 1 : 0;
            round = firstSeen == 3;
            reads.insert(line.request);
        }
    }
}

enum class Record { TraceMonitor, TraceSingle, Box };

struct RecordCase {
    const char* name;
    Record record;
    int signal; // 0: the display goes instead
};

class BoxRecordRead : public OwnerScenario {
protected:
    // BOX Function: the recorder enabled from its set-up (Write), the record taken at the drive, then
    // START reads it.
    void StartBoxRead() {
        ASSERT_TRUE(session.ChooseMenu("Monitor", "Box Function..."));
        std::optional<Window> box = session.WaitForWindow("^BOX Function");
        ASSERT_TRUE(box);
        ASSERT_TRUE(session.Press(*box, IDC_BOX_TRACE_SETTING));
        std::optional<Window> setup = session.WaitForWindow("^BOX Set$");
        ASSERT_TRUE(setup);
        ASSERT_TRUE(session.Press(*setup, IDC_BS_ENABLE));
        const double written = Now();
        ASSERT_TRUE(session.Press(*setup, IDC_BS_WRITE));
        ASSERT_TRUE(drive->WaitFor(Request(BoxRecorderOn, "answered", written), 10000))
            << "the recorder was not enabled";
        ASSERT_TRUE(session.Press(*setup, "OK"));
        ASSERT_TRUE(session.WaitForNoWindow("^BOX Set$"));
        box = session.WaitForWindow(
            "^BOX Function",
            [](const Window& w) {
                const Control* start = w.Find(IDC_BOX_START);
                return start && start->enabled;
            },
            20000);
        ASSERT_TRUE(box) << "START stayed disabled: no record";
        ASSERT_TRUE(session.Press(*box, IDC_BOX_START));
    }
};

class EndWithNobodyThereDuringARecordRead : public BoxRecordRead,
                                            public testing::WithParamInterface<RecordCase> {};

TEST_P(EndWithNobodyThereDuringARecordRead, DisarmsThenReadsNothingMoreAndEndsWithinThreeSecondsAndABlock) {
    const RecordCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0", {"--wire-baud", "9600"}));
    // The status cycle reads its few registers on to the end; a read of anything else is the window's.
    // Which they are is learnt while the program idles: during the record read the cycle gets one
    // read in between blocks, so not all of its reads may show before the signal.
    std::set<std::string> cycleReads;
    ASSERT_NO_FATAL_FAILURE(LearnStatusCycle(*drive, Now(), cycleReads));
    const double started = Now();
    switch (c.record) {
    case Record::TraceMonitor:
        ASSERT_NO_FATAL_FAILURE(StartTrace());
        break;
    case Record::TraceSingle:
        ASSERT_NO_FATAL_FAILURE(StartTrace("Single mode"));
        break;
    case Record::Box:
        ASSERT_NO_FATAL_FAILURE(StartBoxRead());
        break;
    }
    const auto blockAfterStart = [&](const DriveLogLine& line) {
        return line.time > started && IsBlockRead(line.request) && line.fate == "answered";
    };
    // The read is under way: two blocks in, more to come. Their distance is one block's time here.
    const std::optional<DriveLogLine> first = drive->WaitFor(blockAfterStart, 30000, 1);
    const std::optional<DriveLogLine> second = drive->WaitFor(blockAfterStart, 30000, 2);
    ASSERT_TRUE(first && second) << "the record read did not start";
    const double block = second->time - first->time;
    session.Screenshot("reading");

    // Halfway through the next block: the line is held, and what waits for it waits until it ends.
    std::this_thread::sleep_for(std::chrono::duration<double>(block / 2));
    const double ending = Now();
    ASSERT_TRUE(c.signal ? session.Signal(c.signal) : session.KillDisplay());
    const std::string disarm = c.record == Record::Box ? BoxRecorderOff : TraceRunStop;
    const std::optional<DriveLogLine> disarmed =
        drive->WaitFor(Request(disarm, "answered", ending), kGoneWithinMs + static_cast<int>(block * 1000));
    EXPECT_TRUE(disarmed) << "the recorder was not disarmed";
    // Long enough to see how late a program that reads on ends.
    const std::optional<int> status = session.WaitForProgramEnd(ScaledMs(kGoneWithinMs) + 30000);
    ASSERT_TRUE(status) << "KeloServo still runs";
    EXPECT_LE(*session.ProgramEndTime() - ending, ScaledMs(kGoneWithinMs) / 1000.0 + block)
        << "KeloServo ended late (one block takes " << block << " s)";
    const std::string said = session.ProgramOutput();
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    if (!disarmed)
        return;
    for (const DriveLogLine& line : drive->Log())
        if (line.time > first->time && line.time < ending && IsSingleRead(line.request))
            cycleReads.insert(line.request);
    int otherReads = 0;
    for (const DriveLogLine& line : drive->Log()) {
        if (line.time <= disarmed->time)
            continue;
        EXPECT_FALSE(IsBlockRead(line.request))
            << line.request << " was read " << line.time - disarmed->time << " s after the disarm";
        otherReads += IsSingleRead(line.request) && !cycleReads.count(line.request) ? 1 : 0;
    }
    EXPECT_EQ(otherReads, 0) << "the window read the drive after the disarm";
}

// STOP pressed while the box record's blocks come in on a slow line: the read ends between two
// blocks and the recorder is disarmed (0x1525 := 0), then the stop register, as after a whole record.
TEST_F(BoxRecordRead, StopBetweenBlocksDisarmsTheRecorder) {
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0", {"--wire-baud", "9600"}));
    const double started = Now();
    ASSERT_NO_FATAL_FAILURE(StartBoxRead());
    const auto blockAfterStart = [&](const DriveLogLine& line) {
        return line.time > started && IsBlockRead(line.request) && line.fate == "answered";
    };
    ASSERT_TRUE(drive->WaitFor(blockAfterStart, 30000, 2)) << "the record read did not start";
    std::optional<Window> box = session.WaitForWindow("^BOX Function");
    ASSERT_TRUE(box);
    const double stopped = Now();
    ASSERT_TRUE(session.Press(*box, IDC_BOX_START)); // STOP
    const std::optional<DriveLogLine> disarmed =
        drive->WaitFor(Request(BoxRecorderOff, "answered", stopped), 20000);
    ASSERT_TRUE(disarmed) << "the recorder was left armed";
    const std::optional<DriveLogLine> runStopped =
        drive->WaitFor(Request(TraceRunStop, "answered", disarmed->time), 10000);
    EXPECT_TRUE(runStopped) << "no stop register after the disarm";
    box = session.WaitForWindow("^BOX Function", [](const Window& w) {
        const Control* open = w.Find(IDC_BOX_OPEN);
        return open && open->enabled;
    });
    ASSERT_TRUE(box) << "the window did not come back to rest";
    int blocks = 0;
    for (const DriveLogLine& line : drive->Log())
        blocks += blockAfterStart(line) ? 1 : 0;
    EXPECT_LT(blocks, 8) << "the stop came after the whole record: nothing was proved";
    for (const DriveLogLine& line : drive->Log())
        EXPECT_FALSE(line.time > disarmed->time && IsBlockRead(line.request)) << "a block after the disarm";
    session.Screenshot("box-stopped-between-blocks");
}

const RecordCase Cases[] = {{"TraceSigterm", Record::TraceMonitor, SIGTERM},
                            {"BoxSighup", Record::Box, SIGHUP},
                            {"TraceSingleDisplayLost", Record::TraceSingle, 0},
                            {"BoxDisplayLost", Record::Box, 0}};
INSTANTIATE_TEST_SUITE_P(RecordEnd, EndWithNobodyThereDuringARecordRead, testing::ValuesIn(Cases), ByName());

} // namespace
