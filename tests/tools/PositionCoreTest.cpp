// The position tools' pure rules: the target conversion, the virtual-input words, the legs of a
// multi-position run and the path program a page writes.
#include "tools/MultiPositionRun.h"
#include "tools/PathCommand.h"
#include "tools/PathProgram.h"
#include "tools/VirtualInputs.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the conversion table: the first five fields are ToPathCommand's arguments in call
// order, and the last three are the words its command must carry.
struct ConversionCase {
    std::int64_t target, speed, units, pulses, resolution;
    std::int64_t revolutions, remainder, rpm;
};

} // namespace

TEST(PositionConversion, TargetsLandOnTheirPulse) {
    // Every row's expected words agree with total pulses = target × pulses ÷ units, split by
    // resolution into revolutions and remainder, and with rpm = speed × 60 × pulses ÷ (units ×
    // resolution), truncated. In row two, 1001 × 8388608 ÷ 3 gives 333 revolutions with 5592405
    // left over, and 500 × 60 ÷ 3 = 10000 rpm. In row four, 100 × 60 × 131072 ÷ 8388608 = 93.75,
    // which is kept as 93.
    const ConversionCase cases[] = {
        // 10 units of 10 per revolution at 8388608 pulses: exactly one revolution.
        {10, 1, 10, 8388608, 8388608, 1, 0, 6},
        // A third of a revolution per unit: single precision would land 171 pulses off here.
        {1001, 500, 3, 8388608, 8388608, 333, 5592405, 10000},
        // Negative targets keep the sign in both words (division toward zero).
        {-15, 10, 10, 131072, 131072, -1, -65536, 60},
        // The combo's pulses differ from the drive's resolution.
        {1, 100, 1, 131072, 8388608, 0, 131072, 93},
        {99999999999, 1, 1, 131072, 131072, 99999999999, 0, 60},
    };
    // Streaming c.target into each assertion names the failing row, since the rows carry no label.
    for (const ConversionCase& c : cases) {
        const PathCommandResult r = ToPathCommand(c.target, c.speed, c.units, c.pulses, c.resolution);
        // ASSERT rather than EXPECT: a row without a command ends the test before the optional is
        // dereferenced.
        ASSERT_TRUE(r.command) << c.target;
        EXPECT_EQ(r.command->revolutions, c.revolutions) << c.target;
        EXPECT_EQ(r.command->remainder, c.remainder) << c.target;
        EXPECT_EQ(r.command->rpm, c.rpm) << c.target;
    }
}

TEST(PositionConversion, RefusesWhatCannotBeConverted) {
    // Units and resolution both divide in the conversion, so a zero in either is refused, each
    // with its own error.
    EXPECT_EQ(ToPathCommand(10, 1, 0, 131072, 131072).error, PathCommandError::ZeroUnits);
    EXPECT_EQ(ToPathCommand(10, 1, 10, 131072, 0).error, PathCommandError::ZeroResolution);
    // An rpm beyond int: refused rather than undefined.
    EXPECT_EQ(ToPathCommand(1, 1000000000, 1, 8388608, 1).error, PathCommandError::OutOfReach);
    // Here the total pulses alone, about 1e11 × 2.1e9 ≈ 2.1e20, lie past the 64-bit range of about
    // 9.2e18.
    EXPECT_EQ(ToPathCommand(99999999999, 1, 1, std::numeric_limits<int>::max(), 1).error,
              PathCommandError::OutOfReach);
    // On an error the result holds no command, so a caller must test it before use.
    EXPECT_FALSE(ToPathCommand(10, 1, 0, 131072, 131072).command);
    EXPECT_STRNE(PathCommandErrorText(PathCommandError::ZeroUnits), "");
}

TEST(PositionConversion, PulseChoicesAndLimits) {
    // Choices 0 and 1 give the two fixed counts. Choice -1 takes the typed text instead, and text
    // that is not a number or is zero yields nullopt.
    EXPECT_EQ(PulsesOfChoice(0, ""), 131072);
    EXPECT_EQ(PulsesOfChoice(1, ""), 8388608);
    EXPECT_EQ(PulsesOfChoice(-1, "4096"), 4096);
    EXPECT_EQ(PulsesOfChoice(-1, "x"), std::nullopt);
    EXPECT_EQ(PulsesOfChoice(-1, "0"), std::nullopt);
    // The reverse lookup: a resolution that matches neither fixed count, 0 here, falls back to
    // choice 1.
    EXPECT_EQ(PulseChoiceForResolution(131072), 0);
    EXPECT_EQ(PulseChoiceForResolution(8388608), 1);
    EXPECT_EQ(PulseChoiceForResolution(0), 1);
    // The limits read as the minimum and maximum of revolutions, pulses and speed in turn. The
    // checks below show that every bound is inclusive and that each of the three words is tested
    // on its own.
    const PathCommandLimits limits{-30000, 30000, -8388608, 8388608, 0, 5000};
    EXPECT_TRUE(WithinLimits({30000, -8388608, 5000}, limits));
    EXPECT_FALSE(WithinLimits({30001, 0, 0}, limits));
    EXPECT_FALSE(WithinLimits({0, 8388609, 0}, limits));
    EXPECT_FALSE(WithinLimits({0, 0, -1}, limits));
}

TEST(PositionVirtualInputs, SetWritesTheMaskThenTheAssignment) {
    // 0xFC0 is set whatever is checked, and each checked row adds its own low bit: ptrg adds 4,
    // org adds 32, and all seven together give 0xFFF.
    EXPECT_EQ(VirtualInputMask({}), 0xFC0);
    EXPECT_EQ(VirtualInputMask({true, true, true, true, true, true, true}), 0xFFF);
    EXPECT_EQ(VirtualInputMask({.ptrg = true, .org = true}), 0xFC0 + 4 + 32);

    // The mask goes first, ahead of every assignment. With servoOn, the mask gains bit 0 (0xFC1)
    // and an Hn601 write of 1 comes second, making eleven writes.
    const std::vector<PositionWrite> withoutServo = SystemPageAssignment({});
    const std::vector<PositionWrite> expected = {
        {"Hn617", 0xFC0}, {"Hn602", 0x14},  {"Hn610", 0},    {"Hn606", 0x15}, {"Hn611", 0},
        {"Hn604", 0x104}, {"Hn605", 0x105}, {"Hn603", 0x12}, {"Hn612", 0x13}, {"Hn616", 6}};
    EXPECT_EQ(withoutServo, expected);
    const std::vector<PositionWrite> withServo = SystemPageAssignment({.servoOn = true});
    ASSERT_EQ(withServo.size(), expected.size() + 1);
    EXPECT_EQ(withServo[0], (PositionWrite{"Hn617", 0xFC1}));
    EXPECT_EQ(withServo[1], (PositionWrite{"Hn601", 1}));
}

TEST(PositionVirtualInputs, WordsOfThePages) {
    const VirtualInputChecks all{true, true, true, true, true, true, true};
    const VirtualInputStates on{true, true, true, true, true, true, true};
    // These two cases show that shome is 0x002 and phold is 0x800, so 0x83F is the low six bits
    // plus 0x800. DecodeInputWord turns that word back into the same states.
    EXPECT_EQ(SystemPageInputWord(on, all), 0x83F);
    // A row counts only while it is enabled.
    EXPECT_EQ(SystemPageInputWord(on, {.shome = true, .phold = true}), 0x802);
    EXPECT_EQ(DecodeInputWord(0x83F), on);
    EXPECT_EQ(DecodeInputWord(0x004), (VirtualInputStates{.ptrg = true}));
    // Each argument owns one bit, 2, 8, 16 and 32 in argument order, so the last argument alone
    // gives 32.
    EXPECT_EQ(HomingInputWord(false, false, false, true), 32);
    EXPECT_EQ(HomingInputWord(true, true, true, true), 2 + 8 + 16 + 32);

    // Bits 8 to 11 are forced to 2 and the other bits are kept: 0x1534 keeps 0x1034 and gains
    // 0x0200, and 0x0000 becomes 0x0200.
    EXPECT_EQ(HomingConfigWord(0x1534), 0x1234);
    EXPECT_EQ(HomingConfigWord(0x0000), 0x0200);
    // WithBit sets or clears one bit of a word that was read: 0x0801 with bit 2 set is 0x0805. A
    // failed read (nullopt) passes through, so nothing gets written.
    EXPECT_EQ(WithBit(0x0801, 2, true), 0x0805);
    EXPECT_EQ(WithBit(0x0805, 11, false), 0x0005);
    EXPECT_EQ(WithBit(std::nullopt, 2, true), std::nullopt) << "no read, no write";
    // Bits 0 and 2 (value 5) are cleared for false, turning 0xFFFF into 0xFFFA, and set for true,
    // turning 0x0FC0 into 0x0FC5.
    EXPECT_EQ(PathInputMask(0xFFFF, false), 0xFFFA);
    EXPECT_EQ(PathInputMask(0x0FC0, true), 0x0FC5);
}

TEST(PositionLegs, TwoTargetRunEndsAtTargetTwoAfterItsCycles) {
    MultiPositionLegs legs;
    // Two targets with the servo on arm the poll timer at 100. Only a reading of true moves the
    // run on; false and an unreadable nullopt leave it where it is. The dwell timer's period is
    // the dwell times 100, so 3 gives 300 here.
    EXPECT_EQ(legs.Started(true, true), Leg({}, 0, PollTimer, 100));
    EXPECT_EQ(legs.Poll(false, 3), LegAction{}) << "not there yet";
    EXPECT_EQ(legs.Poll(std::nullopt, 3), LegAction{}) << "dn02 unreadable";
    EXPECT_EQ(legs.Poll(true, 3), Leg({PollTimer}, 0, LeaveForSecondTimer, 300));
    // With one cycle asked, leaving for target 2 kills the dwell timer and arms nothing, so the
    // run is over: NextLeg is 0, one cycle is counted, and further polls do nothing.
    EXPECT_EQ(legs.DwellOver(LeaveForSecondTimer, 1), Leg({LeaveForSecondTimer}, 2));
    EXPECT_EQ(legs.NextLeg(), 0);
    EXPECT_EQ(legs.Cycles(), 1);
    EXPECT_EQ(legs.Poll(true, 3), LegAction{}) << "the run is over";
}

TEST(PositionLegs, EndlessCyclesDwellZeroHoldAndStop) {
    MultiPositionLegs legs;
    legs.Started(true, true);
    // A cycle count of 0 never ends the run. Each cycle goes to target 2, dwells, returns to
    // target 1 and dwells again, re-arming the poll timer each time.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        legs.Poll(true, 1);
        EXPECT_EQ(legs.DwellOver(LeaveForSecondTimer, 0), Leg({LeaveForSecondTimer}, 2, PollTimer, 100));
        EXPECT_EQ(legs.Poll(true, 1), Leg({PollTimer}, 0, ReturnToFirstTimer, 100));
        EXPECT_EQ(legs.DwellOver(ReturnToFirstTimer, 0), Leg({ReturnToFirstTimer}, 1, PollTimer, 100));
    }
    EXPECT_EQ(legs.Cycles(), 3);
    EXPECT_EQ(legs.Poll(true, 0), LegAction{}) << "a dwell of 0 never leaves";
    legs.SetHeld(true);
    EXPECT_EQ(legs.Poll(true, 1), LegAction{}) << "PHOLD suspends the poll";
    legs.SetHeld(false);
    // Stop hands back the timers to kill, in this order, and after it the poll acts no more.
    EXPECT_EQ(legs.Stop().kill, (std::vector<int>{1, 4, 5, 3, 2}));
    EXPECT_EQ(legs.Poll(true, 1), LegAction{});
    // One target, or the servo off: a single move.
    EXPECT_EQ(legs.Started(false, true), LegAction{});
    EXPECT_EQ(legs.Started(true, false), LegAction{});
}

TEST(PositionPathProgram, OneOrTwoPositionsClearTheRest) {
    // The single program writes entry 1's three words and its dwell in Pn499. It then writes a
    // zero into the third word of entries 2 to 32 (Pn406 to Pn496, 31 writes) and the single mode
    // last.
    const PathCommand first{1, 2, 3};
    const std::vector<PositionWrite> one = PathProgramWrites(first, std::nullopt, 700, 800, false);
    ASSERT_EQ(one.size(), 3u + 1u + 31u + 1u);
    EXPECT_EQ(one[2], (PositionWrite{"Pn403", 3}));
    EXPECT_EQ(one[3], (PositionWrite{"Pn499", 700}));
    EXPECT_EQ(one[4], (PositionWrite{"Pn406", 0}));
    EXPECT_EQ(one[34], (PositionWrite{"Pn496", 0}));
    EXPECT_EQ(one.back(), (PositionWrite{"Pn381", PathModeSingle}));

    // With a second position, both entries are written and the dwells go to Pn497 and Pn499.
    // Clearing then starts at entry 3 (Pn409) with 30 writes, before the cyclic mode.
    const std::vector<PositionWrite> two = PathProgramWrites(first, PathCommand{-4, -5, 6}, 700, 800, true);
    ASSERT_EQ(two.size(), 3u + 3u + 2u + 30u + 1u);
    EXPECT_EQ(two[3], (PositionWrite{"Pn404", -4}));
    EXPECT_EQ(two[6], (PositionWrite{"Pn497", 700}));
    EXPECT_EQ(two[7], (PositionWrite{"Pn499", 800}));
    EXPECT_EQ(two[8], (PositionWrite{"Pn409", 0}));
    EXPECT_EQ(two.back(), (PositionWrite{"Pn381", PathModeCyclic}));

    EXPECT_FALSE(PathModeAllowsRun(0x00FF));
    EXPECT_TRUE(PathModeAllowsRun(0x0100));
}

TEST(PositionPathProgram, TableRules) {
    // Entry k starts at 401 + 3 × (k − 1): 16 gives 446, 17 gives 449 and 32 gives 494.
    EXPECT_EQ(PathEntryFirstNumber(1), 401);
    EXPECT_EQ(PathEntryFirstNumber(16), 446);
    EXPECT_EQ(PathEntryFirstNumber(17), 449);
    EXPECT_EQ(PathEntryFirstNumber(32), 494);
    using F = PathEntryField;
    // Revolutions must lie within ±16000, pulses within ±8388608, and speed between 0 and the
    // given maximum, bounds included. The failing fields are listed in that order.
    EXPECT_EQ(PathEntryOutOfRange({16000, -8388608, 3000}, 3000), std::vector<F>{});
    EXPECT_EQ(PathEntryOutOfRange({16001, 0, 0}, 3000), std::vector<F>{F::Revolutions});
    EXPECT_EQ(PathEntryOutOfRange({-20000, -8388609, 5000}, 3000),
              (std::vector<F>{F::Revolutions, F::Pulses, F::Speed}));
    EXPECT_EQ(PathEntryOutOfRange({0, 0, -1}, 3000), std::vector<F>{F::Speed});
    // The first argument lands in the low nibble and the second in the next nibble.
    EXPECT_EQ(PathModeWord(1, 0), 0x0001);
    EXPECT_EQ(PathModeWord(0, 1), 0x0010);
}
