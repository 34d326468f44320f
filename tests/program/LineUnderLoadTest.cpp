// The line as a loaded machine and a sloppy drive meet it, with KeloServo run as a user runs it: a
// thread held right after it wrote its request still takes the reply waiting for it, and a Modbus
// reply longer than asked costs its own row only.
#include "resources/ids/paraedit.h"
#include "tests/program/ProgramSession.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

using namespace program;

namespace {

namespace fs = std::filesystem;

bool ShowsLinkLost(const Window& window) {
    return window.Texts().find("Disconnect !!") != std::string::npos;
}

bool WaitForFile(const std::string& path, int ms) {
    const double end = Now() + ScaledMs(ms) / 1000.0;
    while (!fs::exists(path)) {
        if (Now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct LineUnderLoad : testing::Test {
    ProgramSession session;
    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }
};

} // namespace

// The thread that wrote a status read is held for 1.5 s right after its write, far past the reply's
// time-out, as a loaded machine holds a thread now and then. The drive answered at once: its reply
// waits in the input when the thread goes on, and it is the reply. The link stays, the status cycle
// goes on.
TEST_F(LineUnderLoad, AThreadHeldAfterItsWriteTakesTheReplyWaitingForIt) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    SimDrive& drive = session.StartDrive("ttySIM0");
    ASSERT_FALSE(drive.Port().empty()) << "the drive did not start";
    const std::string arm = session.Folder() + "/hold-armed";
    session.Preload(KELO_HOLD_AFTER_WRITE);
    session.SetEnvironment("KELO_HOLD_REQUEST", Maker("R11703"));
    session.SetEnvironment("KELO_HOLD_ARM", arm);
    session.SetEnvironment("KELO_HOLD_MS", "1500");
    const bool started = session.StartProgram(drive);
    for (const char* name : {"KELO_HOLD_REQUEST", "KELO_HOLD_ARM", "KELO_HOLD_MS"})
        session.SetEnvironment(name, "");
    session.Preload("");
    ASSERT_TRUE(started) << "KeloServo did not start";
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    ASSERT_TRUE(drive.WaitFor(Request(Maker("R11703")))) << "no status cycle";

    std::ofstream{arm};
    ASSERT_TRUE(WaitForFile(arm + ".done", 10000)) << "no status read was held";
    const double resumed = Now();
    const std::vector<DriveLogLine> log = drive.Log();
    const auto held = std::find_if(log.rbegin(), log.rend(), [&](const DriveLogLine& line) {
        return line.request == Maker("R11703") && line.time < resumed - 1.4;
    });
    ASSERT_NE(held, log.rend());
    EXPECT_EQ(held->fate, "answered") << "the held read was answered while its thread was held";

    EXPECT_TRUE(drive.WaitFor(Request(Maker("R11703"), "answered", resumed), 5000, 2))
        << "the status cycle ended after the hold";
    EXPECT_FALSE(session.WaitForWindow("", ShowsLinkLost, 1000)) << "the link was given up";
    session.Screenshot("after-the-hold");
}

// The parameter editor reads its checked rows over Modbus; the drive answers one row's read with a
// register more than asked, in a sound frame. That row fails with its box, which the user reads; the
// surplus never passes for a later row's reply, and every later row reads right.
class SurplusModbusReply : public LineUnderLoad, public testing::WithParamInterface<int> {};

TEST_P(SurplusModbusReply, CostsItsOwnRowOnly) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    const int format = GetParam(); // 0..5 ASCII, 6..8 RTU
    fs::create_directories(session.Folder() + "/program");
    {
        std::ofstream settings(session.Folder() + "/program/KeloServo.ini");
        settings << "[Kelo Servo]\nVersion=test\n[System]\nComPort=0\n[Definite Parameter]\n0\n"
                    "[Display Setting]\n0\n";
        for (int slot = 1; slot < 19; ++slot)
            if (slot != 12)
                settings << (slot == 13 ? "69905" : "1") << "\n";
        settings << "StationID=1\nRS485Port=1\nBaudRateIndex=1\nRTUMode=" << format << "\n";
    }
    SimDrive& drive = session.StartDrive("ttySIM0");
    ASSERT_FALSE(drive.Port().empty()) << "the drive did not start";
    ASSERT_TRUE(session.StartProgram(drive)) << "KeloServo did not start";
    ASSERT_TRUE(session.Answer("^Read Parameter$", "No"));
    ASSERT_TRUE(session.WaitForNoWindow("^Read Parameter$"));
    std::optional<Window> editor = session.WaitForWindow("^Parameter Editing$");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(session.Press(*editor, IDC_PE_SELECT_ALL));

    // Cn003, early on the page: many rows are read after it.
    ASSERT_TRUE(drive.Tell("fault surplus:mbread@0003#1"));
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*editor, IDC_PE_READ));
    ASSERT_TRUE(drive.WaitFor([&](const DriveLogLine& line) {
        return line.time > pressed && !line.IsControl();
    })) << "the read did not start";
    int failedRows = 0;
    std::vector<std::string> otherBoxes;
    // Every box the read shows is answered, until the read is over (no progress, no box).
    const double end = Now() + ScaledMs(120000) / 1000.0;
    for (;;) {
        ASSERT_LT(Now(), end) << "the read did not end";
        const std::optional<Window> box = session.WaitForWindow(
            "", [](const Window& w) { return w.modal && w.Find("OK"); }, 1000);
        if (!box) {
            if (session.WaitForNoWindow("^Read$", 0))
                break;
            continue;
        }
        const std::string texts = box->Texts();
        if (texts.find("Reading parameters...") != std::string::npos)
            ++failedRows;
        else
            otherBoxes.push_back(texts);
        session.Screenshot("box");
        ASSERT_TRUE(session.Press(*box, "OK"));
        ASSERT_LE(failedRows, 3) << "the rows after the surplus reply fail";
        // Gone, or followed by the next box of the same title, which the next round counts.
        session.WaitForNoWindow("^" + box->title + "$", 3000);
    }
    EXPECT_EQ(failedRows, 1) << "the row answered with a surplus register fails, and it alone";
    int answered = 0;
    bool surplus = false;
    for (const DriveLogLine& line : drive.Log()) {
        if (line.time > pressed && line.fate == "answered" && !line.IsControl())
            ++answered;
        surplus = surplus || (line.time > pressed && line.faulted);
    }
    EXPECT_TRUE(surplus) << "no read was answered with a surplus register";
    EXPECT_GT(answered, 20) << "the rows after it were read";
    for (const std::string& text : otherBoxes)
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_FALSE(session.WaitForWindow("", ShowsLinkLost, 0));
}

INSTANTIATE_TEST_SUITE_P(Framing, SurplusModbusReply, testing::Values(8, 0),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param >= 6 ? "Rtu" : "Ascii";
                         });
