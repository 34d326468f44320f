/*
 * Tests reading and writing the document's parameter file through OnOpenDocument and
 * OnSaveDocument. A stored fixture must load into known values and save back byte for byte.
 * ZpfBuilder composes older layouts and damaged variants, used to check how a load rebuilds
 * defaults and motor globals, repairs values by version stamp, bounds counts, and refuses bad
 * input without touching the document or globals. Saves are checked to leave the old file whole
 * when killed or failing, with the system's reason reported. The remaining tests cover pre-load
 * series and stamp checks, handing a foreign file to another process, wide texts and the save
 * question on close.
 */
#include "DocumentTestSupport.h"

#include "catalogue/DocArchive.h"
#include "catalogue/DocumentGlobals.h"
#include "framework/core/Archive.h"

#include "tests/support/SaveFaults.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::string Golden = std::string(KELO_FIXTURES) + "/document-current.zpf";

// The value the fixture generator puts at position i of the block of a row.
int FixtureValue(int row, int i) {
    // Every seventh value of a block is negated so signs are exercised: row 7, position 6 gives
    // -7006, while position 5 gives 7005.
    return (i % 7 == 6 ? -1 : 1) * (row * 1000 + i);
}

// Builds a file in the layout up to and including `lastRow` (13 = ends after Pn4, 27 = before the
// motor words), with the given version text and series.
ZpfBuilder OlderFile(const std::string& version, int series, int lastRow, int cn030 = 0x1121) {
    ZpfBuilder b;
    // Rows 1 to 6: the version text, series, the Un block, a reserved block, the carried word and
    // a second reserved block. Block writes a count and then base+i for each i.
    b.Text(version).Int(series).Block(97, 3000).Block(20, 4000).Int(5).Block(20, 6000);
    // Row 7 is Cn with 99 values. Zero-based indexes 29, 79 and 80 hold Cn030, Cn080 and Cn081;
    // the last two are nonzero so older stamps' repairs to 0 can be seen.
    std::vector<int> cn(99);
    for (int i = 0; i < 99; ++i)
        cn[i] = 7000 + i;
    cn[29] = cn030;
    cn[79] = 2; // Cn080
    cn[80] = 4; // Cn081
    // Rows 8 to 13 end with the 99-value Pn4 block based at 13000, which is where lastRow 13
    // stops.
    b.Values(cn).Block(18, 8000).Block(29, 9000).Block(85, 10000).Block(7, 11000).Block(24, 12000);
    b.Block(99, 13000);
    if (lastRow >= 14)
        b.Block(24, 14000);
    // Rows 15 to 21 are the seven blocks with the listed sizes, each based at its row's thousand.
    if (lastRow >= 21) {
        const int sizes[] = {24, 18, 2, 69, 26, 38, 17};
        for (int k = 0; k < 7; ++k)
            b.Block(sizes[k], (15 + k) * 1000);
    }
    if (lastRow >= 27)
        b.Int(22).Int(23).Block(63, 24000).Block(34, 25000).Int(1).Text("first").Block(16, 27000);
    return b;
}

// Motor words that agree with the motor tables' answer for 0x1121, so that rebuilding the defaults
// after an old file leaves them as they were.
void MotorOf1121() {
    ModelCode = 0x1121;
    RatedSpeed = 3000;
    MotorEncoderResolution = 10000;
    ForwardTorqueLimit = 300;
    ReverseTorqueLimit = -300;
    DriveCapacityIndex = 0x9C1;
}

} // namespace

TEST_F(DocumentTest, GoldenFileLoadsAndStoresByteForByte) {
    SeriesCode = -1; // no series known yet: no checks
    CKeloServoDoc doc(&host);
    // Printing MessageTexts on failure shows which message the refused load produced.
    ASSERT_TRUE(doc.OnOpenDocument(Golden)) << testing::PrintToString(MessageTexts());
    EXPECT_TRUE(messages.Shown().empty());

    EXPECT_EQ(doc.m_VersionText, "KELO Servo Ver:0.1.260123");
    EXPECT_EQ(SeriesCode, 4);
    // The host hears of the series exactly once, with the file's series.
    EXPECT_EQ(host.seriesChanges, std::vector<int>{4});
    EXPECT_EQ(doc.m_Un[96], FixtureValue(3, 96));
    EXPECT_EQ(doc.m_Reserved1[6], FixtureValue(4, 6));
    EXPECT_EQ(doc.m_CarriedWord, 4242);
    EXPECT_EQ(doc.m_Reserved2[19], FixtureValue(6, 19));
    EXPECT_EQ(doc.Value(DocCn, 1), FixtureValue(7, 0));
    EXPECT_EQ(doc.Value(DocCn, 99), FixtureValue(7, 98));
    EXPECT_EQ(doc.Value(Docqn, 7), FixtureValue(11, 6));
    EXPECT_EQ(doc.Value(DocPn4, 99), FixtureValue(13, 98));
    EXPECT_EQ(doc.Value(DocEn, 24), FixtureValue(14, 23));
    EXPECT_EQ(doc.Value(DoconT, 1), FixtureValue(15, 0));
    EXPECT_EQ(doc.Value(Docond, 2), FixtureValue(17, 1));
    EXPECT_EQ(doc.Value(DoconE, 17), FixtureValue(21, 16));
    EXPECT_EQ(doc.m_ArchivedWord1, 2222);
    EXPECT_EQ(doc.m_ArchivedWord2, 2323);
    EXPECT_EQ(doc.Value(Doctn, 63), FixtureValue(24, 62));
    EXPECT_EQ(doc.Value(DocEC, 34), FixtureValue(25, 33));
    EXPECT_TRUE(doc.m_Names.empty());
    EXPECT_EQ(doc.Value(DocMAb, 16), FixtureValue(27, 15));
    EXPECT_EQ(FeatureStatusWord, 1);
    EXPECT_EQ(MotorEncoderResolution, 131072);
    EXPECT_EQ(ForwardTorqueLimit, 250);
    EXPECT_EQ(ReverseTorqueLimit, -250);
    EXPECT_EQ(ModelCode, 0x2257);
    EXPECT_EQ(DriveCapacityIndex, 0x123);
    EXPECT_EQ(RatedSpeed, 2000);
    EXPECT_EQ(DriveControlMode, 6);
    // Defaults were rebuilt from the file's motor words.
    EXPECT_EQ(doc.Default(DocCn, 30), 0x2257);
    EXPECT_EQ(doc.Default(DocCn, 10), 250);
    EXPECT_EQ(doc.Default(DocTn, 9), 2000);

    // Re-saving must reproduce every byte, including the rows that only pass through, such as the
    // reserved blocks and the carried word.
    ASSERT_TRUE(doc.OnSaveDocument(Scratch("again.zpf")));
    EXPECT_EQ(ReadBytes(Scratch("again.zpf")), ReadBytes(Golden));
}

TEST_F(DocumentTest, ASaveKilledWhileItWritesLeavesTheOldFileWhole) {
    const std::string path = Scratch("drive.zpf");
    std::filesystem::copy_file(Golden, path);
    const std::vector<unsigned char> old = ReadBytes(path);
    // Lists the scratch folder so the test can see whether the save left any extra file behind.
    const auto names = [this] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Scratch("")))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before = names();

    SeriesCode = 4;
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    // KillSaveMidWrite runs the save in a child process and kills it at 1024 bytes written. The
    // callback sees the child holding a 1024-byte file in the scratch folder while the target
    // still has its old bytes.
    const bool killed = KillSaveMidWrite(
        1024, [&] { doc.OnSaveDocument(path); },
        [&](pid_t child) {
            EXPECT_EQ(FilesOpenIn(child, Scratch("")), std::vector<off_t>{1024}) << "half written";
            EXPECT_EQ(ReadBytes(path), old);
        });
    ASSERT_TRUE(killed);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(names(), before) << "nothing left beside it";
}

TEST_F(DocumentTest, ASaveThatFailsSaysWhyAndLeavesTheOldFile) {
    const std::string path = Scratch("drive.zpf");
    std::filesystem::copy_file(Golden, path);
    const std::vector<unsigned char> old = ReadBytes(path);
    SeriesCode = 4;
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    doc.SetModifiedFlag(true);
    {
        // FileSizeLimit caps writes at 1024 bytes for this scope, so the save fails with EFBIG.
        // The message must start with the fixed text and contain the system's text for that error.
        FileSizeLimit fullDisk(1024);
        EXPECT_FALSE(doc.OnSaveDocument(path));
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    const std::string text = messages.Shown()[0].text;
    EXPECT_EQ(text.rfind("The parameter file could not be saved.\nThe previous file is unchanged.\n\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find(std::strerror(EFBIG)), std::string::npos) << "the system's reason: " << text;
    EXPECT_EQ(ReadBytes(path), old);
    // A failed save leaves the modified flag set.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, SaveAndLoadGiveBackEveryValue) {
    // Every value gets a distinct negative number, so a shifted or swapped group shows up as a
    // mismatch.
    SeriesCode = 5;
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    int k = 1;
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n)
            doc.Value(DocGroup(g), n) = -(k++);
    // A 300-character name and an empty one cover long and zero-length texts.
    doc.m_Names = {"one", std::string(300, 'x'), ""};
    ModelCode = 0x1357;
    RatedSpeed = 1500;
    ASSERT_TRUE(doc.OnSaveDocument(Scratch("doc.zpf")));

    CKeloServoDoc other(&host);
    // The motor globals are moved before the open; the checks below show the load restores 0x1357
    // and 1500 from the file.
    ModelCode = 0x1121;
    RatedSpeed = 3000;
    ASSERT_TRUE(other.OnOpenDocument(Scratch("doc.zpf")));
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n)
            ASSERT_EQ(other.Value(DocGroup(g), n), doc.Value(DocGroup(g), n)) << DocParamCode(DocGroup(g), n);
    EXPECT_EQ(other.m_Names, doc.m_Names);
    // Offline the trace set-up names the pins by the opened document's functions.
    const std::array<int, 24> pins = other.DioContactFunctions();
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(pins[static_cast<size_t>(n - 1)], doc.Value(DocHn, n)) << n;
    EXPECT_EQ(ModelCode, 0x1357);
    EXPECT_EQ(RatedSpeed, 1500);
    // A successful load clears the modified flag.
    EXPECT_FALSE(other.IsModified());
}

// En and onC values are dirtied before the open; since the file ends after row 13, every later
// group must come back at its default rather than keep them.
TEST_F(DocumentTest, FileEndingAfterPn4KeepsDefaultsOfEverythingLater) {
    SeriesCode = 4;
    MotorOf1121();
    OlderFile("KELO Servo Ver:0.1.210101", 4, 13).Save(Scratch("old.zpf"));
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    doc.Value(DocEn, 3) = 999;
    doc.Value(DoconC, 3) = 999;
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("old.zpf"))) << testing::PrintToString(MessageTexts());
    EXPECT_EQ(doc.Value(DocPn4, 1), 13000);
    for (DocGroup g : {DocEn, DoconT, DoconS, Docond, DoconC, Docono, DoconA, DoconE, Doctn, DocEC, DocMAb})
        for (int n = 1; n <= DocGroupSize(g); ++n)
            ASSERT_EQ(doc.Value(g, n), doc.Default(g, n)) << DocParamCode(g, n);
}

// Row 14 supplies En, and the seven groups of rows 15 to 21 stay at their defaults.
TEST_F(DocumentTest, FileEndingAfterEnLoadsNewerGroupsAtDefaults) {
    SeriesCode = 4;
    MotorOf1121();
    OlderFile("KELO Servo Ver:0.1.210101", 4, 14).Save(Scratch("old.zpf"));
    CKeloServoDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("old.zpf")));
    EXPECT_EQ(doc.Value(DocEn, 24), 14023);
    for (DocGroup g : {DoconT, DoconS, Docond, DoconC, Docono, DoconA, DoconE})
        for (int n = 1; n <= DocGroupSize(g); ++n)
            ASSERT_EQ(doc.Value(g, n), doc.Default(g, n)) << DocParamCode(g, n);
}

// With no row 28, the motor globals come from Cn030 through the motor tables: 0x2612 gives 1500
// rated, 32768 pulses and a 260 torque limit. Defaults are rebuilt from these, so Cn005 becomes
// 32768/4 = 8192.
TEST_F(DocumentTest, FileWithoutMotorWordsTakesThemFromTheMotorTables) {
    SeriesCode = 4;
    MotorEncoderResolution = 10000;
    // 0x2612 is group 17 row 3 (7.5 kW, 1500 rpm, 260 %), encoder kind 2.
    OlderFile("KELO Servo Ver:0.1.220101", 4, 27, 0x2612).Save(Scratch("old.zpf"));
    CKeloServoDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("old.zpf")));
    EXPECT_EQ(ModelCode, 0x2612);
    EXPECT_EQ(RatedSpeed, 1500);
    EXPECT_EQ(MotorEncoderResolution, 32768);
    EXPECT_EQ(ForwardTorqueLimit, 260);
    EXPECT_EQ(ReverseTorqueLimit, -260);
    EXPECT_EQ(doc.Default(DocCn, 10), 260);
    EXPECT_EQ(doc.Default(DocCn, 5), 8192);
    EXPECT_EQ(doc.Default(DocCn, 7), 500);
    EXPECT_EQ(doc.m_Names, std::vector<std::string>{"first"});
    EXPECT_EQ(doc.Value(DocMAb, 16), 27015);
    EXPECT_EQ(doc.Value(DocCn, 80), 0); // repaired: stamp 220101
    EXPECT_EQ(doc.Value(DocCn, 81), 0);

    // Saved again, it is a current file: the motor words are stored and read back, and values the
    // user sets now are not "repaired".
    doc.Value(DocCn, 80) = 2;
    ASSERT_TRUE(doc.OnSaveDocument(Scratch("resaved.zpf")));
    RatedSpeed = 3000;
    CKeloServoDoc again(&host);
    ASSERT_TRUE(again.OnOpenDocument(Scratch("resaved.zpf")));
    EXPECT_EQ(again.Value(DocCn, 80), 2);
    EXPECT_EQ(RatedSpeed, 1500);
}

TEST_F(DocumentTest, MotorFamilyIndexFromOldFiles) {
    // Without the feature set class 4 reads 10, 5 reads 4, above 6 two less.
    struct Case {
        int cn030;
        int index;
    } cases[] = {{0x1457, 10}, {0x1557, 4}, {0x1657, 6}, {0x1957, 7}, {0x1357, 3}};
    // Only the low nibble of DriveCapacityIndex is replaced, from the motor class in Cn030's
    // second hex digit; the 0x9C0 upper bits stay.
    for (const Case& c : cases) {
        SeriesCode = 4;
        DriveCapacityIndex = 0x9C0;
        OlderFile("KELO Servo Ver:0.1.220101", 4, 27, c.cn030).Save(Scratch("old.zpf"));
        CKeloServoDoc doc(&host);
        ASSERT_TRUE(doc.OnOpenDocument(Scratch("old.zpf")));
        EXPECT_EQ(DriveCapacityIndex, 0x9C0 | c.index) << std::hex << c.cn030;
    }
}

TEST_F(DocumentTest, DateStampsDecideRow28AndRepairs) {
    // Three consecutive stamps straddle where row 28 starts being read and where each repair
    // stops. The lowest reads no motor words and zeroes both Cn080 and Cn081, the middle reads
    // them and zeroes only Cn081, and the highest keeps both.
    struct Case {
        const char* version;
        bool row28Read;
        int cn080, cn081;
    } cases[] = {
        {"KELO Servo Ver:0.1.230820", false, 0, 0},
        {"KELO Servo Ver:0.1.230821", true, 2, 0},
        {"KELO Servo Ver:0.1.230822", true, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SeriesCode = 4;
        ModelCode = 0x1121;
        RatedSpeed = 3000;
        ZpfBuilder b = OlderFile(c.version, 4, 27);
        // Row 28's ten words in zero-based order, as the damaged-file cases also use them: 1 the
        // encoder resolution, 2 and 3 the torque limits, 4 the model code, 5 the capacity word, 6
        // the rated speed.
        b.Values({0, 10000, 200, -200, 0x1357, 0x9C3, 2500, 1, 10, 10});
        b.Save(Scratch("stamp.zpf"));
        CKeloServoDoc doc(&host);
        ASSERT_TRUE(doc.OnOpenDocument(Scratch("stamp.zpf")));
        EXPECT_EQ(ModelCode, c.row28Read ? 0x1357 : 0x1121);
        EXPECT_EQ(RatedSpeed, c.row28Read ? 2500 : 3000);
        EXPECT_EQ(doc.Value(DocCn, 80), c.cn080);
        EXPECT_EQ(doc.Value(DocCn, 81), c.cn081);
    }
}

// Connected, a file whose motor code differs from ModelCode only shows "Motor Type changed!" and
// leaves Cn030's default as it was.
TEST_F(DocumentTest, MotorChangeWhileConnectedKeepsDefaults) {
    SeriesCode = 4;
    ModelCode = 0x1121;
    host.connected = true;
    ZpfBuilder b = OlderFile("KELO Servo Ver:0.1.260123", 4, 27);
    b.Values({0, 10000, 200, -200, 0x1357, 0x9C3, 2500, 1, 10, 10});
    b.Save(Scratch("motor.zpf"));
    CKeloServoDoc doc(&host);
    const int cn030Default = doc.Default(DocCn, 30);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("motor.zpf")));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Motor Type changed!"});
    EXPECT_EQ(doc.Default(DocCn, 30), cn030Default);
}

// Connected, a series-7 file loads without changing SeriesCode or notifying the host. Offline, the
// same file switches to series 7, notifies the host once and sets ForeignSeriesLoadedFlag.
TEST_F(DocumentTest, ForeignSeriesWhileConnectedKeepsTheSeries) {
    SeriesCode = 4;
    host.connected = true;
    host.documentGiven = true; // the series check is skipped for command-line documents
    OlderFile("KELO Servo Ver:0.1.260123", 7, 27).Save(Scratch("s7.zpf"));
    CKeloServoDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("s7.zpf")));
    EXPECT_EQ(SeriesCode, 4);
    EXPECT_TRUE(host.seriesChanges.empty());

    host.connected = false;
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("s7.zpf")));
    EXPECT_EQ(SeriesCode, 7);
    EXPECT_EQ(host.seriesChanges, std::vector<int>{7});
    EXPECT_TRUE(ForeignSeriesLoadedFlag);
}

TEST_F(DocumentTest, RefusedFilesChangeNothing) {
    SeriesCode = 4;
    OlderFile("ABCD Servo Ver:0.1.260123", 4, 27).Save(Scratch("magic.zpf"));
    OlderFile("KELO Servo Ver:0.1.260123", 5, 27).Save(Scratch("series.zpf"));
    std::vector<unsigned char> golden = ReadBytes(Golden);
    // The golden file with one word of its last row (the motor words) replaced.
    const auto motorWord = [&golden](int word, std::int32_t value) {
        std::vector<unsigned char> bytes = golden;
        const std::size_t at = bytes.size() - 40 + static_cast<std::size_t>(word) * 4;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
        return bytes;
    };
    // The golden file with one byte of its head (version text, series) replaced.
    const auto headByte = [&golden](std::size_t at, unsigned char value) {
        std::vector<unsigned char> bytes = golden;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string message;
    } cases[] = {
        {"magic.zpf", {}, "Series do not match! Could not open file!"},
        {"series.zpf", {}, "Series do not match! Could not open file!"},
        {"short-value.zpf", {golden.begin(), golden.begin() + 1000}, "Unexpected file format."},
        {"short-tail.zpf", {golden.begin(), golden.end() - 2}, "Unexpected file format."},
        {"header-only.zpf", {golden.begin(), golden.begin() + 28}, "Unexpected file format."},
        {"empty.zpf", {golden.begin(), golden.begin()}, "Unexpected file format."},
        // Motor words no drive gives: the defaults computed from them would overflow.
        {"rated-speed.zpf", motorWord(6, 0x60000000), "Unexpected file format."},
        {"negative-rated-speed.zpf", motorWord(6, -1500), "Unexpected file format."},
        {"encoder.zpf", motorWord(1, -131072), "Unexpected file format."},
        {"reverse-limit.zpf", motorWord(3, -40000), "Unexpected file format."},
        {"motor-code.zpf", motorWord(4, 0x12345), "Unexpected file format."},
        {"encoder-zero.zpf", motorWord(1, 0), "Unexpected file format."},
        // Damaged at the head: a version text that is no text, a series that is no series code.
        {"version-damaged.zpf", headByte(1, 0x01), "Unexpected file format."},
        {"version-length-damaged.zpf", headByte(0, 0x40), "Unexpected file format."},
        {"series-damaged.zpf", headByte(29, 0x40), "Unexpected file format."},
    };
    const int encoderBefore = MotorEncoderResolution;
    const int reverseBefore = ReverseTorqueLimit;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two files refused by the magic and series checks were built above; all others are
        // cut or patched golden bytes.
        if (c.name != "magic.zpf" && c.name != "series.zpf")
            WriteBytes(Scratch(c.name), c.bytes);
        SeriesCode = 4;
        ModelCode = 0x1157;
        RatedSpeed = StartRatedSpeed;
        CKeloServoDoc doc(&host);
        doc.OnNewDocument();
        doc.Value(DocCn, 2) = 1234;
        doc.m_Names = {"kept"};
        messages.Clear();
        // Every case must fail with exactly its one message and leave Cn002, the names, SeriesCode
        // and the motor globals as set just before.
        EXPECT_FALSE(doc.OnOpenDocument(Scratch(c.name)));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc.Value(DocCn, 2), 1234);
        EXPECT_EQ(doc.m_Names, std::vector<std::string>{"kept"});
        EXPECT_EQ(SeriesCode, 4);
        EXPECT_EQ(ModelCode, 0x1157);
        EXPECT_EQ(RatedSpeed, StartRatedSpeed);
        EXPECT_EQ(MotorEncoderResolution, encoderBefore);
        EXPECT_EQ(ReverseTorqueLimit, reverseBefore);
    }
}

// A drive may report motor words that leave parameters no value (a rated speed of 0 leaves Cn061
// 300~0 and the speeds bound by it): the file the program saves then opens again as it was, and says which
// parameters have no valid range. A torque limit source of the wrong sign leaves none: its limits keep their
// own range.
TEST_F(DocumentTest, AFileSavedWithMotorWordsThatLeaveNoRangeOpensAgainAndSaysSo) {
    // RatedSpeed 0 and a positive reverse limit are set before saving, so they go into the file's
    // motor words. With that sign, Cn011's and Cn057's minima come out as -700 instead of the
    // limit.
    SeriesCode = 4;
    const int rated = RatedSpeed;
    RatedSpeed = 0; // as Connect takes it from the drive
    ReverseTorqueLimit = 1;
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    doc.Value(DocCn, 2) = 1234;
    ASSERT_TRUE(doc.OnSaveDocument(Scratch("motor-words.zpf")));
    EXPECT_EQ(doc.Minimum(DocCn, 11), -700);
    EXPECT_EQ(doc.Minimum(DocCn, 57), -700);

    // The globals are restored before the open, so what is seen afterwards can only have come from
    // the file.
    RatedSpeed = rated;
    ReverseTorqueLimit = -300;
    messages.Clear();
    CKeloServoDoc other(&host);
    ASSERT_TRUE(other.OnOpenDocument(Scratch("motor-words.zpf")));
    EXPECT_EQ(other.Value(DocCn, 2), 1234);
    EXPECT_EQ(other.Value(DocCn, 11), 1) << "the drive's default, shown as it is";
    EXPECT_EQ(RatedSpeed, 0);
    EXPECT_EQ(ReverseTorqueLimit, 1);
    // The message lists each parameter without a valid range and its empty min~max between
    // NoRangeText and NoRangeEndText; the open still succeeds.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(NoRangeText) +
                                                       "Cn061 (300~0)\nSn218 (100~0)\nPn318 (1~0)\n" +
                                                       "Pn319 (1~0)\n" + NoRangeEndText});
    // Restores the globals for later tests in the same process.
    RatedSpeed = rated;
    ReverseTorqueLimit = -300;
}

TEST_F(DocumentTest, OversizedCountsAreBoundedAndTheSurplusDropped) {
    SeriesCode = 4;
    ZpfBuilder b;
    // The Un count of 120 exceeds the group. The surplus is read and dropped, so m_Un[96] is 1+96
    // = 97 and the reading stays aligned for the next row.
    b.Text("KELO Servo Ver:0.1.260123").Int(4).Block(120, 1).Block(20, 0).Int(0).Block(20, 0);
    b.Block(150, 500); // Cn: 150 values, 99 kept
    b.Block(18, 0).Block(29, 0).Block(85, 0).Block(7, 0).Block(24, 0).Block(99, 0);
    b.Save(Scratch("big.zpf"));
    CKeloServoDoc doc(&host);
    doc.m_HnSecond[0] = 0;
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("big.zpf"))) << testing::PrintToString(MessageTexts());
    EXPECT_EQ(doc.m_Un[96], 97);
    // Of Cn's 150 values, Cn099 keeps the one at index 98: 500+98.
    EXPECT_EQ(doc.Value(DocCn, 99), 598);
    EXPECT_EQ(doc.Value(DocTn, 1), 0);

    // A count far beyond what the file holds is a damaged file.
    ZpfBuilder huge;
    // Counts of 0x7FFFFFFF and -1, with a single value after them, must make the open fail.
    huge.Text("KELO Servo Ver:0.1.260123").Int(4).Int(0x7FFFFFFF).Int(1);
    huge.Save(Scratch("huge.zpf"));
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("huge.zpf")));
    ZpfBuilder negative;
    negative.Text("KELO Servo Ver:0.1.260123").Int(4).Int(-1).Int(1);
    negative.Save(Scratch("negative.zpf"));
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("negative.zpf")));
}

TEST_F(DocumentTest, NameListIsBounded) {
    SeriesCode = 4;
    MotorOf1121();
    // The list up to its count, then `count` empty names (one zero byte each) and the MAb block.
    const auto withNames = [](int count) {
        ZpfBuilder b = OlderFile("KELO Servo Ver:0.1.220101", 4, 21);
        b.Int(22).Int(23).Block(63, 24000).Block(34, 25000).Int(count);
        std::vector<unsigned char> bytes = b.Bytes();
        // Each empty name is one zero byte, its length, appended after the count.
        bytes.insert(bytes.end(), static_cast<std::size_t>(count), 0);
        ZpfBuilder mab;
        mab.Block(16, 27000);
        bytes.insert(bytes.end(), mab.Bytes().begin(), mab.Bytes().end());
        return bytes;
    };
    // A list of exactly DocNameListMax names loads; one more makes the whole file refused.
    WriteBytes(Scratch("most.zpf"), withNames(DocNameListMax));
    WriteBytes(Scratch("more.zpf"), withNames(DocNameListMax + 1));
    CKeloServoDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("most.zpf"))) << testing::PrintToString(MessageTexts());
    EXPECT_EQ(doc.m_Names.size(), static_cast<std::size_t>(DocNameListMax));
    EXPECT_EQ(doc.Value(DocMAb, 16), 27015);

    doc.m_Names = {"kept"};
    messages.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("more.zpf")));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{UnexpectedFormatText});
    EXPECT_EQ(doc.m_Names, std::vector<std::string>{"kept"});

    // A list grown past the bound is saved as its newest names, so the file loads again.
    doc.m_Names.clear();
    for (int i = 0; i <= DocNameListMax; ++i)
        doc.m_Names.push_back(std::to_string(i));
    ASSERT_TRUE(doc.OnSaveDocument(Scratch("grown.zpf")));
    CKeloServoDoc other(&host);
    ASSERT_TRUE(other.OnOpenDocument(Scratch("grown.zpf"))) << testing::PrintToString(MessageTexts());
    ASSERT_EQ(other.m_Names.size(), static_cast<std::size_t>(DocNameListMax));
    EXPECT_EQ(other.m_Names.front(), "1");
    EXPECT_EQ(other.m_Names.back(), std::to_string(DocNameListMax));
}

TEST_F(DocumentTest, SeriesSixDates) {
    struct Case {
        const char* stamp;
        bool opens;
    } cases[] = {{"110316", true}, {"110315", false}, {"110326", false}, {"110327", true}};
    for (const Case& c : cases) {
        SeriesCode = 6;
        OlderFile(std::string("KELO Servo Ver:0.1.") + c.stamp, 6, 27).Save(Scratch("six.zpf"));
        // For series 6, CheckDocumentOpen refuses two of the four stamps when opening
        // interactively; with its last argument true, as from the command line, every stamp loads.
        const DocumentOpenCheck check = CheckDocumentOpen(Scratch("six.zpf"), 6, false);
        EXPECT_EQ(check.outcome == DocumentOpenCheck::Load, c.opens) << c.stamp;
        // From the command line no date check is made.
        EXPECT_EQ(CheckDocumentOpen(Scratch("six.zpf"), 6, true).outcome, DocumentOpenCheck::Load);
    }
    // A numeric tail shorter than a full stamp and a text with no stamp both give 0.
    EXPECT_EQ(VersionTextTailStamp("V.1234"), 0);
    EXPECT_EQ(VersionTextStamp("KELO Servo Ver:0.1.230821"), 230821);
    EXPECT_EQ(VersionTextStamp("no stamp"), 0);
}

TEST_F(DocumentTest, ForeignMagicFromTheCommandLineIsHandedOn) {
    // A foreign magic given on the command line is not read. curfile.ini receives "2", a CRLF and
    // the path; the host starts another process once and no message is shown.
    SeriesCode = 4;
    host.documentGiven = true;
    OlderFile("ABCD Servo Ver:0.1.260123", 4, 27).Save(Scratch("foreign.zpf"));
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("foreign.zpf")));
    EXPECT_EQ(host.starts, 1);
    EXPECT_TRUE(messages.Shown().empty());
    const std::vector<unsigned char> handOff = ReadBytes(Scratch("curfile.ini"));
    const std::string expected = "2\r\n" + Scratch("foreign.zpf");
    EXPECT_EQ(std::string(handOff.begin(), handOff.end()), expected);

    // A failed start is reported and the foreign file is still not read.
    host.startSucceeds = false;
    // When the start fails, only "process failed!" is shown, and the document keeps its edited
    // value.
    doc.Value(DocCn, 2) = 77;
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("foreign.zpf")));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"process failed!"});
    EXPECT_EQ(doc.Value(DocCn, 2), 77);
}

TEST_F(DocumentTest, MissingFileUsesTheStandInAndStops) {
    SeriesCode = 4;
    // When the named file is missing, OnOpenDocument checks zq2comfile.ini in the scratch folder.
    // Absent, the error names the missing file; of another series, the series message appears;
    // matching, the read still fails with "Cannot open".
    CKeloServoDoc doc(&host);
    // Neither the file nor the stand-in: an error, nothing read.
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("missing.zpf")));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("missing.zpf"), std::string::npos);

    // The stand-in of another series refuses the open as the file itself would.
    OlderFile("KELO Servo Ver:0.1.260123", 5, 27).Save(Scratch("zq2comfile.ini"));
    messages.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("missing.zpf")));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Series do not match! Could not open file!"});

    // A matching stand-in passes the checks, but the missing file still cannot be read.
    OlderFile("KELO Servo Ver:0.1.260123", 4, 27).Save(Scratch("zq2comfile.ini"));
    messages.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(Scratch("missing.zpf")));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("Cannot open"), std::string::npos);
}

TEST_F(DocumentTest, WideTextsAreRead) {
    SeriesCode = -1;
    // The version text in the wide form: 0xFF, 0xFFFE, count, UTF-16 units.
    std::vector<unsigned char> bytes = {0xFF, 0xFE, 0xFF, 4, 'K', 0, 'E', 0, 'L', 0, 'O', 0};
    ZpfBuilder rest = OlderFile("x", 4, 27);
    // The rest of a built file follows, minus its two-byte narrow version text: a length byte and
    // "x".
    bytes.insert(bytes.end(), rest.Bytes().begin() + 2, rest.Bytes().end());
    WriteBytes(Scratch("wide.zpf"), bytes);
    CKeloServoDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(Scratch("wide.zpf"))) << testing::PrintToString(MessageTexts());
    EXPECT_EQ(doc.m_Names, std::vector<std::string>{"first"});
    EXPECT_EQ(doc.Value(DocMAb, 1), 27000);
}

TEST_F(DocumentTest, SaveQuestionOnClose) {
    // SaveModified asks only when modified, returning true silently otherwise. Yes saves to the
    // held name, or to the chooser's name when none is held, and an empty choice fails. A path in
    // a missing folder fails. No returns true without saving, and Cancel returns false.
    CKeloServoDoc doc(&host);
    doc.OnNewDocument();
    int asked = 0;
    // The chooser counts its calls, so each case can check whether a file name was asked for.
    const auto choose = [&](std::string answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    EXPECT_TRUE(doc.SaveModified("", choose("x")));
    EXPECT_TRUE(messages.Shown().empty());

    struct Case {
        int reply;
        std::string fileName, chosen;
        bool result;
        int asks;
    } cases[] = {
        {IDYES, Scratch("held.zpf"), "", true, 0},
        {IDYES, "", Scratch("chosen.zpf"), true, 1},
        {IDYES, "", "", false, 1},
        {IDYES, Scratch("no/such/folder.zpf"), "", false, 0},
        {IDNO, "", "", true, 0},
        {IDCANCEL, Scratch("held.zpf"), "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reply << " " << c.fileName << " " << c.chosen);
        doc.SetModifiedFlag(true);
        messages.Clear();
        asked = 0;
        messages.Answer(c.reply);
        EXPECT_EQ(doc.SaveModified(c.fileName, choose(c.chosen)), c.result);
        EXPECT_EQ(asked, c.asks);
        ASSERT_GE(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "The parameter content has changed, do you want to save it?");
        EXPECT_EQ(messages.Shown()[0].type, unsigned(MB_YESNOCANCEL | MB_ICONINFORMATION));
    }
    // The chosen name was actually written, as a complete 3490-byte file.
    EXPECT_EQ(ReadBytes(Scratch("chosen.zpf")).size(), 3490u);
}
