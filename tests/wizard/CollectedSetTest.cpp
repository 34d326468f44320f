// The wizard's value sets: DI/DO defaults and merges, step Apply, the parameter list and Finish.
#include "wizard/CollectedSet.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "wizard/WizardNavigation.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reduces a parameter list to its codes in order, so a whole list compares in one EXPECT.
std::vector<std::string> Codes(const std::vector<WizardEntry>& list) {
    std::vector<std::string> codes;
    for (const WizardEntry& e : list)
        codes.push_back(e.code);
    return codes;
}

// Tests that change the document copy it into the set again before Start, so the mode's DI/DO
// reset and the value initialisation work on the changed values.
class Collected : public ::testing::Test {
protected:
    void SetUp() override {
        doc.OnNewDocument();
        set.CopyFromDocument(doc);
    }
    void Start(int mode, bool useDefaults) {
        set.UseDefaults = useDefaults;
        set.ResetDioForControlMode(mode);
        set.InitCollectedValues();
    }
    CKeloServoDoc doc;
    CollectedSet set{3000, 131072, 300};
};

TEST_F(Collected, DigitalIoDefaultsOfEachMode) {
    struct Case {
        int mode;
        int di6, di7, di8, di10, di11, do3, do4;
    };
    // DiList and DoList are zero-based, so DI-6 is DiList[5] and DO-3 is DoList[2]; a word above
    // 0x100 carries contact B.
    const Case cases[] = {{TorqueMode, 0x1B, 0x1C, 0x1A, 0x0A, 0x0B, 0x08, 0x05},
                          {SpeedMode, 0x06, 0x0E, 0x08, 0x0A, 0x0B, 0x03, 0x05},
                          {PositionMode, 0x06, 0x07, 0x0D, 0x14, 0x15, 0x07, 0x06}};
    for (const Case& c : cases) {
        Start(c.mode, true);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(set.DiList[3], 0x104); // POT, contact B
        EXPECT_EQ(set.DiList[5], c.di6);
        EXPECT_EQ(set.DiList[6], c.di7);
        EXPECT_EQ(set.DiList[7], c.di8);
        EXPECT_EQ(set.DiList[9], c.di10);
        EXPECT_EQ(set.DiList[10], c.di11);
        EXPECT_EQ(set.DoList[2], c.do3);
        EXPECT_EQ(set.DoList[3], c.do4);
        EXPECT_EQ(set.DoList[4], 0x15); // Hn619
        EXPECT_EQ(*set.Value("Hn619"), 0x15);
        // DiOf reports the 1-based pin and the contact: 0x104 in DiList[3] reads back as number 4,
        // contact 1.
        EXPECT_EQ(set.DiOf(DiFunction::POT).number, 4);
        EXPECT_EQ(set.DiOf(DiFunction::POT).contact, 1);
    }
    Start(PositionMode, true);
    // In position mode SHOME sits on DI-10, and SPD1 on no pin, reported as number 0.
    EXPECT_EQ(set.DiOf(DiFunction::SHOME).number, 10);
    EXPECT_EQ(set.DiOf(DiFunction::SPD1).number, 0);
    EXPECT_EQ(set.DoOf(DoFunction::INP).number, 4);
}

TEST_F(Collected, TheLowestPinCarryingAFunctionIsRemembered) {
    doc.Value(DocHn, 2) = 0x0A; // SPD1 on DI-2 and, by the defaults of speed mode, on DI-10
    doc.Value(DocHn, 10) = 0x0A;
    set.CopyFromDocument(doc);
    Start(SpeedMode, false);
    // The search gives the lowest pin, DI-2, not the later DI-10.
    EXPECT_EQ(set.DiOf(DiFunction::SPD1).number, 2);
}

TEST_F(Collected, MergesGiveWayToSpeedSelectionInputs) {
    Start(SpeedMode, true); // SPD1 on DI-10, SPD2 on DI-11, SPDINV on DI-7
    // RS1 onto SPD1's pin: it has no previous pin, so it stays unassigned.
    set.MergeDi({{DiFunction::RS1, 10, 0}}, {DiFunction::SPD1, DiFunction::SPD2});
    EXPECT_EQ(set.DiOf(DiFunction::RS1).number, 0);
    // DI-10 keeps SPD1's word 0x0A.
    EXPECT_EQ(set.DiList[9], 0x0A);
    // RS1 on DI-9 first, then onto SPD2's pin: it keeps DI-9.
    set.MergeDi({{DiFunction::RS1, 9, 1}}, {DiFunction::SPD1, DiFunction::SPD2});
    // Contact 1 adds 0x100 to the function number.
    EXPECT_EQ(set.DiList[8], 0x100 + DiFunction::RS1);
    set.MergeDi({{DiFunction::RS1, 11, 0}}, {DiFunction::SPD1, DiFunction::SPD2});
    EXPECT_EQ(set.DiOf(DiFunction::RS1).number, 9);
    // SPD2's word 0x0B on DI-11 is left alone.
    EXPECT_EQ(set.DiList[10], 0x0B);
    // Moving a function clears its previous pin.
    set.MergeDi({{DiFunction::RS1, 12, 0}}, {DiFunction::SPD1, DiFunction::SPD2});
    EXPECT_EQ(set.DiList[8], 0);
    // Contact 0 stores the bare function number on DI-12.
    EXPECT_EQ(set.DiList[11], DiFunction::RS1);

    // The encoder step in speed mode: SPDINV wins SPD1's pin and SPD1 falls back.
    set.SetChoice("Cn004.0", 1);
    // An empty result means the step applied; unlike RS1 in MergeDi, SPDINV is not held back by
    // SPD1's pin.
    ASSERT_FALSE(set.ApplyEncoder(SpeedMode, {{DiFunction::SPDINV, 10, 0}}, false));
    EXPECT_EQ(set.DiList[9], DiFunction::SPDINV);
    EXPECT_EQ(set.DiList[6], 0); // its old pin DI-7 is free
    EXPECT_EQ(set.DiOf(DiFunction::SPD1).number, 0);
    // Hn610 is DI-10's word, so the collected value follows the list.
    EXPECT_EQ(*set.Value("Hn610"), DiFunction::SPDINV);
}

TEST_F(Collected, AStepAppliedAgainLeavesTheListAsItsFirstApplyDid) {
    // The document carries SPD1 twice, on DI-2 and DI-10.
    const int inputs[DiCount] = {0x01, 0x0A, 0x03, 0x104, 0x05, 0x06, 0x0E, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    for (int n = 1; n <= DiCount; ++n)
        doc.Value(DocHn, n) = inputs[n - 1];
    set.CopyFromDocument(doc);
    Start(SpeedMode, false);
    set.SetChoice("Pn316.2", 0);
    set.SetChoice("Cn004.0", 0);
    const std::vector<DioAssignment> reference = {{DiFunction::SPD1, 2, 0}, {DiFunction::SPD2, 4, 1}};
    const std::vector<DioAssignment> encoder = {{DiFunction::SPDINV, 12, 1}};
    // SPD2 takes POT's pin with contact B, SPDINV moves to DI-12 with contact B.
    set.ApplyReferencePins(SpeedMode, reference, {}, false);
    ASSERT_FALSE(set.ApplyEncoder(SpeedMode, encoder, false));
    const std::vector<int> once(set.Values().Hn, set.Values().Hn + DiCount);
    // SPD2 with contact B on DI-4 gives 0x10B and SPDINV on DI-12 gives 0x10E; their old pins
    // DI-11 and DI-7 are cleared, and both SPD1 pins stay.
    EXPECT_EQ(once, (std::vector<int>{0x01, 0x0A, 0x03, 0x10B, 0x05, 0x06, 0, 0x08, 0x09, 0x0A, 0, 0x10E}));
    EXPECT_EQ(set.DiOf(DiFunction::POT).number, 0);
    // Applying again with the flag set, twice over, must give the same words, so neither step
    // moves a pin the other placed.
    for (int round = 0; round < 2; ++round) {
        set.ApplyReferencePins(SpeedMode, reference, {}, true);
        EXPECT_EQ(once, std::vector<int>(set.Values().Hn, set.Values().Hn + DiCount)) << "reference";
        ASSERT_FALSE(set.ApplyEncoder(SpeedMode, encoder, true));
        EXPECT_EQ(once, std::vector<int>(set.Values().Hn, set.Values().Hn + DiCount)) << "encoder";
    }
}

TEST_F(Collected, UnsetChoiceRefusesTheApplyAndChangesNothing) {
    Start(SpeedMode, true);
    const int cn008 = *set.Value("Cn008");
    // -1 leaves the choice unset; the apply returns its key and leaves Cn008 as it was.
    set.SetChoice("Cn008.0", -1);
    const auto refused = set.ApplyComprehensive({}, false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Cn008.0");
    EXPECT_EQ(*set.Value("Cn008"), cn008);
}

TEST_F(Collected, ComprehensiveTakesBrakeOutputOnlyForItsModes) {
    Start(SpeedMode, true);
    *set.Default("Cn008") = 0x0030; // forced action 3 in the default
    // Brake 2 keeps the default's digit 1 (0x30 gives 0x32) and Cn003's default; brake 3 takes
    // both choices, 0x53 and 77.
    for (int brake : {2, 3}) {
        set.SetChoice("Cn008.0", brake);
        set.SetChoice("Cn008.1", 5);
        set.SetChoice("Cn003", 77);
        // Only brake 3 with the flag set writes BI to DO-2, which is Hn614.
        ASSERT_FALSE(set.ApplyComprehensive({{DoFunction::BI, 2, 0}}, brake == 3));
        const auto codes = Codes(set.WizardParameterList(SpeedMode, {false, false, true}));
        if (brake == 2) {
            EXPECT_EQ(*set.Value("Cn008") & 0xFF, 0x32);
            EXPECT_EQ(*set.Value("Cn003"), set.DefaultOr0("Cn003"));
            EXPECT_EQ(codes.size(), 7u); // Cn001 and the six, no DO entries
        } else {
            EXPECT_EQ(*set.Value("Cn008") & 0xFF, 0x53);
            EXPECT_EQ(*set.Value("Cn003"), 77);
            EXPECT_EQ(*set.Value("Hn614"), DoFunction::BI);
            // The seven entries plus eight DO words, ending with Hn622.
            EXPECT_EQ(codes.size(), 15u);
            EXPECT_EQ(codes.back(), "Hn622");
        }
    }
}

TEST_F(Collected, ParameterListByStepsAndMode) {
    Start(PositionMode, true);
    EXPECT_EQ(Codes(set.WizardParameterList(PositionMode, {})), std::vector<std::string>{"Cn001"});
    // Position reference: 25 entries, then the 12 DI and 8 DO entries.
    EXPECT_EQ(set.WizardParameterList(PositionMode, {true, false, false}).size(), 25u + 12 + 8);
    // Homing on (Pn317 digit 2) with method 0 and reference 1 adds Cn002 after Pn309.
    *set.Value("Pn317") = 0x0101;
    *set.Value("Pn355") = 0;
    const auto codes = Codes(set.WizardParameterList(PositionMode, {true, false, false}));
    EXPECT_EQ(codes[25], "Cn002");
    // 26 entries now, then the 20 DI and DO words.
    EXPECT_EQ(codes.size(), 26u + 20);
    // The third flag adds six entries to the position list.
    EXPECT_EQ(set.WizardParameterList(PositionMode, {true, false, true}).size(), 25u + 12 + 6 + 8);
    // Encoder in position mode: Pn314, no DI entries.
    EXPECT_EQ(Codes(set.WizardParameterList(PositionMode, {false, true, false})),
              (std::vector<std::string>{"Cn001", "Cn005", "Pn316", "Pn314"}));
    // In speed mode the encoder step lists Cn004 fourth and adds the 12 DI entries.
    const auto speed = Codes(set.WizardParameterList(SpeedMode, {false, true, false}));
    EXPECT_EQ(speed.size(), 4u + 12);
    EXPECT_EQ(speed[3], "Cn004");
    // Torque mode's reference step: 16 entries, then 12 DI and 8 DO.
    EXPECT_EQ(set.WizardParameterList(TorqueMode, {true, false, false}).size(), 16u + 12 + 8);
}

TEST_F(Collected, GearMethodFromTheSource) {
    Start(PositionMode, true);
    // With defaults the gear method is 1; without, it follows Pn354: 10 gives 1 and 10000 gives 0.
    EXPECT_EQ(set.Choice("GearMethod"), 1);
    for (auto [pn354, method] : {std::pair{10, 1}, std::pair{10000, 0}}) {
        doc.Value(DocPn3, 54) = pn354;
        set.CopyFromDocument(doc);
        Start(PositionMode, false);
        EXPECT_EQ(set.Choice("GearMethod"), method);
    }
}

TEST_F(Collected, LinkedFinishRightAfterOpeningHandsOverOnlyCn001) {
    Start(SpeedMode, false);
    *set.Value("Cn001") = doc.Value(DocCn, 1) == 2 ? 0 : 2;
    *set.Value("Cn005") = 1234; // not in the list without the encoder step
    std::set<std::string> marked;
    // With no step applied the list holds only Cn001, so Cn005's 1234 is neither marked nor
    // copied.
    set.Finish(doc, [&](std::string_view code) { marked.insert(std::string(code)); }, true, SpeedMode, {});
    EXPECT_EQ(marked, std::set<std::string>{"Cn001"});
    EXPECT_EQ(doc.Value(DocCn, 1), *set.Value("Cn001"));
    EXPECT_NE(doc.Value(DocCn, 5), 1234);
}

TEST_F(Collected, OfflineFinishWithAndWithoutDefaults) {
    for (bool useDefaults : {false, true}) {
        SCOPED_TRACE(useDefaults);
        CKeloServoDoc target;
        target.OnNewDocument();
        target.Value(Docqn, 1) = 11;
        target.Value(Doctn, 1) = 12;
        target.Value(DoconS, 1) = target.Default(DoconS, 1) + 13;
        target.Value(DoconC, 5) = 14;
        set.CopyFromDocument(target);
        Start(SpeedMode, useDefaults);
        set.ApplyMotorDefaults(0x1231, 2000); // family 0x1000, n = 2
        *set.Value("Cn030") = 0x1231;
        *set.Value("Cn010") = 250;
        std::set<std::string> marked;
        set.Finish(target, [&](std::string_view code) { marked.insert(std::string(code)); }, false, SpeedMode,
                   {});
        // With defaults, Finish replaces the qn, tn, onS and onC values with defaults and marks
        // onC05; without defaults the document's own values stay.
        EXPECT_EQ(target.Value(Docqn, 1) == 11, !useDefaults);
        EXPECT_EQ(target.Value(Doctn, 1) == 12, !useDefaults);
        EXPECT_EQ(target.Value(DoconS, 1) == target.Default(DoconS, 1), useDefaults);
        EXPECT_EQ(target.Value(DoconC, 5) == 14, !useDefaults);
        EXPECT_EQ(marked.count("onC05") == 1, useDefaults);
        EXPECT_EQ(target.Default(DocCn, 5), set.DefaultOr0("Cn005"));
        // Finish also sets the globals: ModelCode from Cn030 and ForwardTorqueLimit from Cn010's
        // 250.
        EXPECT_EQ(ModelCode, 0x1231);
        EXPECT_EQ(ForwardTorqueLimit, 250);
        EXPECT_EQ(DriveCapacityIndex & 0xF, 2);
    }
}

TEST(CollectedCapacity, DriveCapacityClassMapping) {
    struct Case {
        int cn030;
        bool feature;
        int expected;
    };
    // The cases differ only in Cn030's 0x0F00 digit; the feature flag changes some classes: 0x1400
    // gives 10 or 4, 0x1B00 gives 9 or 11.
    const Case cases[] = {{0x1400, false, 10}, {0x1500, false, 4}, {0x1700, false, 5}, {0x1B00, false, 9},
                          {0x1600, false, 6},  {0x1300, false, 3}, {0x1400, true, 4},  {0x1B00, true, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(CollectedSet::CapacityClass(c.cn030, c.feature), c.expected) << std::hex << c.cn030;
}

TEST(CollectedSlots, CodesOutsideTheSetsFindNothing) {
    WizardDefaultSet values;
    // The number minus one indexes the array; Pn and tn count from their hundreds, so Pn385 is
    // Pn[84] and tn863 is tn[62].
    EXPECT_EQ(CollectedSet::Slot(values, "Cn001"), &values.Cn[0]);
    EXPECT_EQ(CollectedSet::Slot(values, "Pn385"), &values.Pn[84]);
    EXPECT_EQ(CollectedSet::Slot(values, "onC69"), &values.onC[68]);
    EXPECT_EQ(CollectedSet::Slot(values, "tn863"), &values.tn[62]);
    // Number 0, a number past the array's end (Tn holds 18, Hn 24, onC 69), an unknown prefix, and
    // a missing or non-decimal number all give nullptr.
    for (const char* bad : {"Cn000", "Tn119", "Hn625", "Xn001", "Cn", "Cn0x1", "onC70"})
        EXPECT_EQ(CollectedSet::Slot(values, bad), nullptr) << bad;
}

} // namespace
