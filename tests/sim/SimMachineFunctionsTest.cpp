// The simulated drive's functions do what the drive reports: the box recorder samples the input
// terminals dn-03 shows, the auto gain run moves the motor back and forth over the set range, and
// the position functions move the motor only in a control mode that takes position commands.
#include "sim/SimDrive.h"
#include "sim/SimJog.h"
#include "sim/SimMachine.h"
#include "sim/SimPosition.h"
#include "sim/SimProtocol.h"
#include "tests/sim/SimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using simtest::Maker;

class SimMachineFunctions : public ::testing::Test {
protected:
    uint16_t Read(uint16_t address) {
        const std::string reply = drive.Handle(Maker("R1" + sim::Hex4(address)));
        EXPECT_EQ(reply.size(), 7u) << reply;
        return static_cast<uint16_t>(std::stoul(reply.substr(1, 4), nullptr, 16));
    }
    void Write(uint16_t address, uint16_t value) {
        EXPECT_EQ(drive.Handle(Maker("W1" + sim::Hex4(address) + sim::Hex4(value))), "%");
    }
    // The 512 input words of the last record, through the drive's block reads.
    std::vector<uint16_t> RecordedInputs() {
        std::vector<uint16_t> words;
        for (int block = 0; block < 8; ++block) {
            const std::string address = sim::Hex4(static_cast<uint16_t>(0x6000 + 64 * block));
            std::string request = "R5";
            for (int k = 0; k < 5; ++k)
                request += address;
            const std::string reply = drive.Handle(Maker(request));
            EXPECT_EQ(reply.size(), 64u * 23u);
            for (size_t record = 0; record + 23 <= reply.size(); record += 23)
                words.push_back(static_cast<uint16_t>(std::stoul(reply.substr(record + 1, 4), nullptr, 16)));
        }
        return words;
    }
    // Enables the recorder (no trigger, one sample every 100 us) and lets a record fill.
    std::vector<uint16_t> Record() {
        Write(0x1526, 0);
        Write(0x1525, 1);
        machine.Advance(512 * 100 + 1000);
        EXPECT_EQ(Read(0x1523), 1) << "the record is in";
        return RecordedInputs();
    }

    CSimDrive drive{4};
    CSimMachine machine{drive};
};

TEST_F(SimMachineFunctions, TheRecorderSamplesTheTerminalsDiagnosticsReports) {
    struct Case {
        const char* what;
        uint16_t terminals;
        bool servo;
        uint16_t dn03;
    } const cases[] = {
        {"power-on", 0x0002, false, 0x0002},
        {"DI-2 and DI-3, servo off", 0x0006, false, 0x0006},
        {"servo on: SON", 0x0006, true, 0x0007},
        {"nothing wired, servo on", 0x0000, true, 0x0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.terminals != 0x0002 || c.servo)
            drive.SetRegister(0x0F03, c.terminals);
        drive.SetServoOn(c.servo);
        EXPECT_EQ(Read(0x0F03), c.dn03) << "dn-03";
        const std::vector<uint16_t> inputs = Record();
        ASSERT_EQ(inputs.size(), 512u);
        EXPECT_EQ(std::set<uint16_t>(inputs.begin(), inputs.end()), std::set<uint16_t>{c.dn03})
            << "every sample is what dn-03 shows";
        EXPECT_EQ(Read(0x0F03), c.dn03) << "dn-03 after the record";
    }
}

TEST_F(SimMachineFunctions, AutoGainMovesTheMotorBackAndForthWithinTheSetRange) {
    CSimJog jog(drive, machine);
    // One revolution at 600 rpm (0.1 s a stroke), 1.5 s of rest between strokes.
    drive.SetRegister(0x003F, 10);
    drive.SetRegister(0x0040, 600);
    drive.SetRegister(0x0C0B, 15);
    drive.SetRegister(0x003E, 1);
    jog.SetTuningSteps({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    const double start = machine.MotorAngle();
    Write(0x170E, 1);
    double lowest = 0, highest = 0, fastestForward = 0, fastestBack = 0;
    bool servoSeen = false;
    for (int tick = 0; tick < 800; ++tick) { // 8 s in 10 ms steps: two strokes each way
        machine.Advance(10000);
        const bool servoOn = (Read(0x1703) & 1) != 0;
        servoSeen = servoSeen || servoOn;
        const double turns = (machine.MotorAngle() - start) / (2 * M_PI);
        lowest = std::min(lowest, turns);
        highest = std::max(highest, turns);
        fastestForward = std::max(fastestForward, machine.MotorSpeedRpm());
        fastestBack = std::min(fastestBack, machine.MotorSpeedRpm());
    }
    EXPECT_TRUE(servoSeen) << "the run excites the motor";
    // The set speed both ways, give or take the speed loop's overshoot on the elastic load.
    EXPECT_NEAR(fastestForward, 600, 150);
    EXPECT_NEAR(fastestBack, -600, 150);
    EXPECT_GT(highest, 0.8) << "a whole stroke forward";
    EXPECT_LT(highest, 1.2) << "and no further than the set range";
    EXPECT_GT(lowest, -0.2) << "each stroke back returns to where the run began";

    Write(0x170E, 0);
    machine.Advance(500000);
    Read(0x1703);
    EXPECT_EQ(Read(0x1703) & 1, 0) << "the servo goes off with the run";
}

TEST_F(SimMachineFunctions, PositionCommandsMoveTheMotorOnlyInAPositionMode) {
    CSimPosition position(drive, machine);
    // DI-1 SON and DI-2 PTRG as virtual inputs; command 1: two revolutions at 600 rpm.
    drive.SetRegister(0x0501, 0x01);
    drive.SetRegister(0x0502, 0x12);
    drive.SetRegister(0x0511, 0x0003);
    drive.SetRegister(simpos::CommandRevolutions(1), 2);
    drive.SetRegister(simpos::CommandSpeed(1), 600);
    drive.SetRegister(simpos::RegPositionMode, 1); // relative: every trigger moves two more
    struct Case {
        int mode;
        bool moves;
    } const cases[] = {{1, false}, {0, false}, {2, false}, {6, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        drive.SetRegister(0x0001, static_cast<uint16_t>(c.mode));
        drive.SetRegister(0x0512, 0x0001); // SON on, PTRG off
        for (int i = 0; i < 3; ++i)
            Read(0x1703);
        const double start = machine.MotorAngle();
        drive.SetRegister(0x0512, 0x0003); // PTRG rises
        for (int tick = 0; tick < 100; ++tick) {
            machine.Advance(10000);
            Read(0x1703);
        }
        const double turns = (machine.MotorAngle() - start) / (2 * M_PI);
        if (c.moves)
            EXPECT_GT(std::abs(turns), 0.5) << "moved " << turns;
        else
            EXPECT_LT(std::abs(turns), 0.01) << "moved " << turns;
    }
}

} // namespace
