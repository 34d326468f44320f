/*
 * Exercises how CKeloServoDoc fills defaults and limits. It works from the process-wide motor and
 * drive words (SeriesCode, ModelCode, RatedSpeed, MotorEncoderResolution, torque limits,
 * DriveControlMode) and from whether the host is connected. Construction already fills defaults,
 * so tests set these globals first. When a test changes the document's own Cn030, it calls
 * InitSeriesDefaults and InitDependentDefaults again to recompute the rules. OnNewDocument is
 * checked to copy every default into the values and clear other per-document state. Values,
 * defaults, minima and maxima are all addressed by group and 1-based number, so loops walk each
 * DocGroup up to DocGroupSize.
 */
#include "DocumentTestSupport.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/ParamTexts.h"

#include <set>

namespace {

// Sets together the three globals that the speed, encoder and unit rules read.
void SetMotor(int modelCode, int rated, int encoder) {
    ModelCode = modelCode;
    RatedSpeed = rated;
    MotorEncoderResolution = encoder;
}

} // namespace

TEST_F(DocumentTest, NewDocumentHoldsEveryDefault) {
    SeriesCode = 4;
    CKeloServoDoc doc(&host);
    // Values and side state are dirtied first, so the checks prove OnNewDocument overwrites them
    // rather than a fresh object already holding them.
    doc.Value(DocCn, 5) = 77;
    doc.Value(DoconE, 17) = 77;
    doc.m_Names = {"a"};
    doc.m_MemoryImage[1][3] = 9;
    doc.m_Un[96] = 5;
    ASSERT_TRUE(doc.OnNewDocument());
    // Every parameter of every group must equal its default after the reset.
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n)
            ASSERT_EQ(doc.Value(DocGroup(g), n), doc.Default(DocGroup(g), n)) << DocParamCode(DocGroup(g), n);
    // m_HnSecond is indexed from 0 and must mirror all 24 Hn values after the reset.
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(doc.m_HnSecond[n - 1], doc.Value(DocHn, n));
    EXPECT_TRUE(doc.m_Names.empty());
    EXPECT_EQ(doc.m_MemoryImage[1][3], 0);
    EXPECT_EQ(doc.m_Un[96], 0);
    // The reset leaves the document state at 1 and asks the host exactly once to clear its
    // comparison.
    EXPECT_EQ(doc.m_DocumentState, 1);
    EXPECT_EQ(host.comparisonClears, 1);
    // A few constants of the table, as they reach the values.
    EXPECT_EQ(doc.Value(DocCn, 98), 3000);
    EXPECT_EQ(doc.Value(DocTn, 15), -100);
    EXPECT_EQ(doc.Value(DocPn3, 4), 1);
    EXPECT_EQ(doc.Value(DocEC, 12), 100);
    EXPECT_EQ(doc.Value(DoconC, 7), 43439);
    EXPECT_EQ(doc.Value(DoconE, 11), 1);
    // Integer division, so for example a resolution of 131072 gives a Pn307 default of 131.
    EXPECT_EQ(doc.Value(DocPn3, 7), MotorEncoderResolution / 1000);
}

// m_Pn347DefaultCopy is taken when Pn3 defaults are reset, not tracked live. Editing Default(Pn3,
// 47) leaves the copy at 5000 until ResetPn3Defaults writes the new default into both the copy and
// Pn347's value.
TEST_F(DocumentTest, Pn347DefaultCopyFollowsTheReset) {
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    EXPECT_EQ(doc.m_Pn347DefaultCopy, 5000);
    doc.Default(DocPn3, 47) = 1234;
    EXPECT_EQ(doc.m_Pn347DefaultCopy, 5000);
    doc.ResetPn3Defaults();
    EXPECT_EQ(doc.m_Pn347DefaultCopy, 1234);
    EXPECT_EQ(doc.Value(DocPn3, 47), 1234);
}

// Only after ForeignSeriesLoadedFlag is set does OnNewDocument replace the motor globals with
// fixed words (model 0x1121, 3000 rated, capacity 2500). Cn030's default then follows the new
// model code.
TEST_F(DocumentTest, NewDocumentAfterForeignSeriesRestoresMotorWords) {
    CKeloServoDoc doc(&host);
    SetMotor(0x2257, 2000, 8388608);
    DriveCapacityIndex = 7;
    doc.OnNewDocument();
    EXPECT_EQ(ModelCode, 0x2257); // nothing foreign loaded yet

    ForeignSeriesLoadedFlag = true;
    doc.OnNewDocument();
    EXPECT_EQ(ModelCode, 0x1121);
    EXPECT_EQ(RatedSpeed, 3000);
    EXPECT_EQ(DriveCapacityIndex, 2500);
    EXPECT_EQ(doc.Default(DocCn, 30), 0x1121);
}

// Each control mode has its own defaults for input pins Hn601..Hn616 and outputs Hn619..Hn622. The
// series changes only a few entries: mode 9's fifteenth input is 14 in series 4 but 4 in series 3,
// and series 3 also sets Hn617 to 4032.
TEST_F(DocumentTest, DigitalInputsByControlMode) {
    struct Case {
        int mode;
        int series;
        int hn[16];
        int outputs[4]; // Hn619..Hn622
    } cases[] = {
        {1, 4, {1, 2, 3, 260, 261, 6, 14, 8, 9, 10, 11, 12, 1, 2, 3, 5}, {21, 22, 17, 23}},
        {2, 4, {1, 2, 3, 260, 261, 6, 7, 13, 9, 20, 21, 12, 1, 2, 7, 6}, {21, 22, 17, 23}},
        {4, 4, {1, 2, 3, 260, 261, 27, 28, 26, 9, 10, 11, 12, 1, 2, 8, 5}, {21, 22, 17, 23}},
        {8, 4, {1, 2, 22, 23, 24, 25, 30, 18, 9, 11, 12, 12, 1, 2, 8, 6}, {21, 22, 17, 23}},
        {9, 4, {1, 2, 22, 23, 24, 25, 30, 31, 9, 18, 29, 12, 6, 2, 14, 13}, {12, 11, 10, 9}},
        {9, 3, {1, 2, 22, 23, 24, 25, 30, 31, 9, 18, 29, 12, 6, 2, 4, 13}, {12, 11, 10, 9}},
        {12, 4, {0, 2, 3, 260, 261, 21, 9, 0, 0, 0, 0, 0, 1, 2, 7, 6}, {21, 22, 17, 23}},
        {13, 3, {0, 0, 3, 260, 261, 21, 9, 0, 0, 0, 0, 0, 1, 2, 4, 6}, {21, 22, 17, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " series " << c.series);
        SeriesCode = c.series;
        CKeloServoDoc doc(&host);
        doc.Value(DocCn, 1) = c.mode;
        // Offline, the mode comes from the value of Cn001 set just above.
        doc.SetDioDefaultsByControlMode();
        for (int n = 1; n <= 16; ++n)
            EXPECT_EQ(doc.Default(DocHn, n), c.hn[n - 1]) << "Hn6" << n;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(doc.Default(DocHn, 19 + i), c.outputs[i]);
        EXPECT_EQ(doc.Default(DocHn, 17), c.series == 3 ? 4032 : 0);
    }
}

// Connected, DriveControlMode overrides Cn001: Cn001 says 1, but the outputs follow mode 9 (Hn619
// = 12). Mode 14 is outside the table, so the outputs keep their earlier defaults.
TEST_F(DocumentTest, ControlModeComesFromTheDriveWhileConnected) {
    SeriesCode = 4;
    CKeloServoDoc doc(&host);
    host.connected = true;
    DriveControlMode = 9;
    doc.Value(DocCn, 1) = 1;
    doc.SetDioDefaultsByControlMode();
    EXPECT_EQ(doc.Default(DocHn, 19), 12);

    // A mode above 13 leaves the inputs alone, but series 3 still sets Hn617 and Hn618.
    SeriesCode = 3;
    DriveControlMode = 14;
    doc.Default(DocHn, 18) = 55;
    doc.SetDioDefaultsByControlMode();
    EXPECT_EQ(doc.Default(DocHn, 19), 12);
    EXPECT_EQ(doc.Default(DocHn, 17), 4032);
    EXPECT_EQ(doc.Default(DocHn, 18), 0);
}

// Series 3 allows 6..13 and defaults to 13 unless a connected drive reports a mode. Series 4
// allows 0..14 and takes DriveControlMode even offline, using 2 when that mode is 0. Series 6 and
// 9 fix Cn001 at 13.
TEST_F(DocumentTest, ControlModeDefaultAndLimitsBySeries) {
    struct Case {
        int series;
        bool connected;
        int driveMode;
        int cn001, min, max;
    } cases[] = {
        {3, false, 0, 13, 6, 13}, {3, false, 10, 13, 6, 13}, {3, true, 10, 10, 6, 13},
        {4, false, 0, 2, 0, 14},  {4, false, 5, 5, 0, 14},   {6, false, 0, 13, 13, 13},
        {9, true, 0, 13, 13, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "series " << c.series << " mode " << c.driveMode);
        SeriesCode = c.series;
        DriveControlMode = c.driveMode;
        host.connected = c.connected;
        CKeloServoDoc doc(&host);
        EXPECT_EQ(doc.Default(DocCn, 1), c.cn001);
        EXPECT_EQ(doc.Minimum(DocCn, 1), c.min);
        EXPECT_EQ(doc.Maximum(DocCn, 1), c.max);
    }
}

// With a rotary motor rated 3000, the speed limits reach 4500, 1.5 times rated, on both signs.
// Pn318's maximum equals the rated speed, and Sn229 defaults to 0.
TEST_F(DocumentTest, SpeedRulesFollowRatedSpeedAndLinearMotors) {
    SeriesCode = 4;
    SetMotor(0x1157, 3000, 131072);
    CKeloServoDoc doc(&host);
    EXPECT_EQ(doc.Default(DocCn, 7), 1000);
    EXPECT_EQ(doc.Default(DoconC, 14), 1000);
    EXPECT_EQ(doc.Default(DocCn, 61), 2000);
    EXPECT_EQ(doc.Default(Doctn, 28), 2000);
    EXPECT_EQ(doc.Default(DocSn, 18), 3060);
    EXPECT_EQ(doc.Default(DocSn, 29), 0);
    EXPECT_EQ(doc.Maximum(DocCn, 7), 4500);
    EXPECT_EQ(doc.Minimum(DocSn, 1), -4500);
    EXPECT_EQ(doc.Minimum(DocTn, 15), -4500);
    EXPECT_EQ(doc.Maximum(DocPn3, 18), 3000);

    // Offline the rules read the document's own motor code.
    doc.Value(DocCn, 30) = 0x3157;
    doc.InitSeriesDefaults();
    doc.InitDependentDefaults();
    EXPECT_EQ(doc.Default(DocCn, 7), 1000);
    EXPECT_EQ(doc.Maximum(DocCn, 7), 3000);
    EXPECT_EQ(doc.Minimum(DocSn, 1), -3000);
    EXPECT_EQ(doc.Default(DocSn, 18), 3000);
    EXPECT_EQ(doc.Default(DocSn, 29), 200);
    // Tn114 is not narrowed for a linear motor.
    EXPECT_EQ(doc.Maximum(DocTn, 14), 4500);
}

// The Cn005 default is a quarter of the resolution capped at 32768: 10000 gives 2500, and 262144
// would give 65536 but stays at 32768. En012 is resolution/1000, Pn354's maximum is the resolution
// and Pn321's minimum is one step short of its negative.
TEST_F(DocumentTest, EncoderResolutionCapsCn005) {
    for (auto [encoder, cn005] :
         {std::pair{10000, 2500}, {131072, 32768}, {262144, 32768}, {8388608, 32768}}) {
        MotorEncoderResolution = encoder;
        CKeloServoDoc doc(&host);
        EXPECT_EQ(doc.Default(DocCn, 5), cn005) << encoder;
        EXPECT_EQ(doc.Default(DocEn, 12), encoder / 1000);
        EXPECT_EQ(doc.Maximum(DocPn3, 54), encoder);
        EXPECT_EQ(doc.Minimum(DocPn3, 21), -(encoder - 1));
    }
}

// Connected, the torque defaults are read from host registers. 0x0C1C supplies the reverse limit
// -250; 0x0C1B is left unset, so that read fails and the forward side comes out as 300. The
// forward value is also kept in ForwardTorqueLimit.
TEST_F(DocumentTest, TorqueDefaultsFromTheDrive) {
    SeriesCode = 4;
    host.connected = true;
    host.registers[0x0C1C] = -250; // 0x0C1B fails
    CKeloServoDoc doc(&host);
    EXPECT_EQ(doc.Default(DocCn, 10), 300);
    EXPECT_EQ(doc.Default(DocCn, 11), -250);
    EXPECT_EQ(doc.Default(DocCn, 56), 300);
    EXPECT_EQ(doc.Default(DocCn, 57), -250);
    EXPECT_EQ(doc.Minimum(DocCn, 10), 0);
    EXPECT_EQ(doc.Maximum(DocCn, 10), 300);
    EXPECT_EQ(doc.Minimum(DocCn, 57), -250);
    EXPECT_EQ(ForwardTorqueLimit, 300);

    // Offline the kept values serve.
    host.connected = false;
    ForwardTorqueLimit = 280;
    doc.InitSeriesDefaults();
    EXPECT_EQ(doc.Default(DocCn, 10), 280);
    EXPECT_EQ(doc.Default(DocCn, 11), -250);
}

TEST_F(DocumentTest, MotorDependentDefaults) {
    struct Case {
        int model;
        int cn012, cn031;
    } cases[] = {
        {0x1157, 40, 256},  {0x1555, 60, 0},    {0x1A5A, 200, 0}, {0x1B5D, 0, 0},
        {0x2357, 100, 256}, {0x2657, 200, 256}, {0x2757, 0, 256}, {0xA151, 0, 256},
    };
    SeriesCode = 4;
    // Cn012 and Cn031 defaults depend on the model code, and in each case Cn030's default equals
    // ModelCode.
    for (const Case& c : cases) {
        ModelCode = c.model;
        CKeloServoDoc doc(&host);
        EXPECT_EQ(doc.Default(DocCn, 12), c.cn012) << std::hex << c.model;
        EXPECT_EQ(doc.Default(DocCn, 31), c.cn031) << std::hex << c.model;
        EXPECT_EQ(doc.Default(DocCn, 30), c.model);
    }
    // onC18's default is taken from the capacity word's low nibble.
    DriveCapacityIndex = 0x9C4; // low nibble 4
    CKeloServoDoc doc(&host);
    EXPECT_EQ(doc.Default(DoconC, 18), 4);
}

// Every default sits inside its limits, except the two the tables give that way on purpose.
TEST_F(DocumentTest, DefaultsLieInsideTheirLimits) {
    // For each series, no limit pair may be inverted, and the codes whose default lies outside its
    // limits are collected. The set must be exactly the two named parameters.
    for (int series : {3, 4, 5, 6, 7, 8, 9}) {
        SeriesCode = series;
        CKeloServoDoc doc(&host);
        std::set<std::string> outside;
        for (int g = 0; g < DocGroupCount; ++g)
            for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n) {
                const int d = doc.Default(DocGroup(g), n);
                EXPECT_LE(doc.Minimum(DocGroup(g), n), doc.Maximum(DocGroup(g), n))
                    << DocParamCode(DocGroup(g), n);
                if (d < doc.Minimum(DocGroup(g), n) || d > doc.Maximum(DocGroup(g), n))
                    outside.insert(DocParamCode(DocGroup(g), n));
            }
        EXPECT_EQ(outside, (std::set<std::string>{"Cn046", "onC01"})) << "series " << series;
    }
}

// The Find lookups turn a code into a pointer to the same storage the group accessors return.
// Codes past a group's end, Un codes, number 0 and a prefix without a number give nullptr.
TEST_F(DocumentTest, FindByCode) {
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    ASSERT_NE(doc.FindValue("Pn412"), nullptr);
    EXPECT_EQ(doc.FindValue("Pn412"), &doc.Value(DocPn4, 12));
    EXPECT_EQ(doc.FindDefault("onC07"), &doc.Default(DoconC, 7));
    EXPECT_EQ(doc.FindMaximum("MAb16"), &doc.Maximum(DocMAb, 16));
    EXPECT_EQ(doc.FindValue("Tn119"), nullptr);
    EXPECT_EQ(doc.FindValue("Un-05"), nullptr);
    EXPECT_EQ(doc.FindValue("Cn000"), nullptr);
    EXPECT_EQ(doc.FindValue("Cn"), nullptr);
}

// A file is refused when its motor words leave a parameter no range; the motors the tables know
// leave every parameter one, in every series, so no such file is refused.
TEST_F(DocumentTest, EveryParameterHasARangeWithTheMotorsOfTheTables) {
    struct Motor {
        int code, rated, encoder;
    };
    // Series 0 to 9 are crossed with three motors. Each document gets Cn030 set to the motor and
    // its dependent defaults rebuilt, so the offline rules use that motor, and EmptyRanges must
    // list nothing.
    for (int series = 0; series <= 9; ++series)
        for (const Motor m :
             {Motor{0x1157, 3000, 131072}, Motor{0x2257, 1000, 10000}, Motor{0x3121, 1000, 8388608}}) {
            SeriesCode = series;
            SetMotor(m.code, m.rated, m.encoder);
            CKeloServoDoc doc(&host);
            doc.OnNewDocument();
            doc.Value(DocCn, 30) = m.code;
            doc.InitDependentDefaults();
            EXPECT_TRUE(doc.EmptyRanges().empty()) << "series " << series << ", motor " << m.code;
        }
}

TEST_F(DocumentTest, UnitsFollowTheMotorTheSpeedRulesTake) {
    SeriesCode = 4;
    SetMotor(0x1157, 3000, 131072);
    CKeloServoDoc doc(&host);
    // The units take doc.Context(), so they follow whichever motor that context reports. No loader
    // is passed, since these two units come out without loading any table text.
    const auto units = [&doc] {
        return ParamUnitText("Cn007", doc.Context(), {}) + " " + ParamUnitText("Cn060", doc.Context(), {});
    };
    // Offline the document's motor decides, as it decides the range 0..3000.
    doc.Value(DocCn, 30) = 0x3157;
    doc.InitDependentDefaults();
    EXPECT_EQ(doc.Maximum(DocCn, 7), 3000);
    EXPECT_EQ(units(), "mm/s 0.1pitch");
    // Linked, the drive's motor decides.
    host.connected = true;
    EXPECT_EQ(units(), "rpm 0.1rev");
    ModelCode = 0x4157;
    doc.Value(DocCn, 30) = 0x1157;
    EXPECT_EQ(units(), "mm/s 0.1pitch");
}
