/*
 * Tests reading and writing the program's settings text, held in a ShellSettings value. The reader
 * walks the lines in a fixed order of sections: header, System, the definite parameter list,
 * display settings, Modbus keys, status bar and monitor lists. When a line is missing, what it
 * introduces keeps its default. The writer, WriteSettingsFile for disk and SettingsText for a
 * string, emits every value back, with CRLF line ends on disk. It also writes its series argument
 * as SerialNum, so a read followed by a write reproduces a file byte for byte only when the series
 * matches. The header line and the file name both depend on the brand passed in.
 */
#include "shell/SettingsFile.h"

#include "shell/ShellGlobals.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SaveFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Repeats value on count lines, each ending in "\n". A count of zero gives an empty string.
std::string Lines(int count, const std::string& value) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += value + "\n";
    return text;
}

// The file a fresh program writes: every setting at its default.
const std::string kDefaultFile = "[Kelo Servo]\n"
                                 "Version=v0.1.240117\n"
                                 "[System]\n"
                                 "ComPort=0\n"
                                 "[Definite Parameter]\n"
                                 "0\n"
                                 "[Display Setting]\n"
                                 "0\n" +
                                 Lines(11, "1") + "69905\n" + Lines(5, "1") +
                                 "StationID=1\n"
                                 "RS485Port=0\n"
                                 "BaudRateIndex=1\n"
                                 "RTUMode=0\n"
                                 "SerialNum=4\n"
                                 "StatusbarSet=10\n"
                                 "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"
                                 "MonitorUnSet=20\n" +
                                 Lines(20, "0");

// A file with something of its own in every section.
const std::string kUsedFile = "[Kelo Servo]\n"
                              "Version=v0.1.240117\n"
                              "[System]\n"
                              "ComPort=3\n"
                              "[Definite Parameter]\n"
                              "3\n"
                              "1\n04\n"
                              "12\n15\n"
                              "8\n98\n"
                              "[Display Setting]\n"
                              "2\n1\n0\n1\n1\n0\n1\n1\n1\n1\n0\n1\n"
                              "4369\n"
                              "0\n1\n1\n0\n1\n"
                              "StationID=17\n"
                              "RS485Port=1\n"
                              "BaudRateIndex=5\n"
                              "RTUMode=7\n"
                              "SerialNum=6\n"
                              "StatusbarSet=10\n"
                              "3\n0\n6\n10\n4\n5\n1\n2\n9\n8\n"
                              "MonitorUnSet=20\n"
                              "5\n0\n12\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n96\n";

// Each test gets its own scratch folder, so files written by one test never reach another.
class SettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir / "KeloServo.ini"; }

    // Writes the text with CRLF line ends, then reads it into a default ShellSettings. A failed
    // read therefore returns defaults, and the result goes to ok only when ok is given.
    ShellSettings Read(const std::string& text, int brand = BrandNormal, bool* ok = nullptr) {
        WriteText(Path(), Crlf(text));
        ShellSettings settings;
        bool read = ReadSettingsFile(Path(), brand, settings);
        if (ok)
            *ok = read;
        return settings;
    }

    ScratchFolder dir;
};

TEST_F(SettingsFileTest, FreshSettingsWriteTheDefaultFileWithCrLf) {
    // Series 4 appears in the text as "SerialNum=4".
    ASSERT_TRUE(WriteSettingsFile(Path(), ShellSettings(), BrandNormal, 4));
    EXPECT_EQ(ReadText(Path()), Crlf(kDefaultFile));
}

TEST_F(SettingsFileTest, ReadingAndWritingBackGivesTheSameBytes) {
    for (const std::string& text : {kDefaultFile, kUsedFile}) {
        ShellSettings settings = Read(text);
        // The series is chosen to match each file's SerialNum line (6 or 4), because the writer
        // takes SerialNum from its argument, not from the settings.
        const int series = text == kUsedFile ? 6 : 4;
        ASSERT_TRUE(WriteSettingsFile(Path(), settings, BrandNormal, series));
        EXPECT_EQ(ReadText(Path()), Crlf(text));
    }
}

TEST_F(SettingsFileTest, ReadsEverySection) {
    ShellSettings s = Read(kUsedFile);
    EXPECT_EQ(s.ComPort, 3);
    // The list is a count followed by group and number lines. "04" reads as 4, and the round-trip
    // test shows the writer pads it back to two digits.
    ASSERT_EQ(s.DefiniteListSize, 3);
    EXPECT_EQ(s.DefiniteGroup[0], 1);
    EXPECT_EQ(s.DefiniteNumber[0], 4);
    EXPECT_EQ(s.DefiniteGroup[2], 8);
    EXPECT_EQ(s.DefiniteNumber[2], 98);
    EXPECT_EQ(s.DisplaySettings[0], 2);
    EXPECT_EQ(s.DisplaySettings[DisplayMemoryOnlySlot], 0);
    EXPECT_EQ(s.DisplaySettings[DisplayPackedSlot], 4369);
    EXPECT_EQ(s.DisplaySettings[18], 1);
    EXPECT_EQ(s.StationNumber, 17);
    // RS485Port maps to ModbusMode and RTUMode to ModbusFormat. With RTUMode 7 the ASCII flag
    // stays 0.
    EXPECT_EQ(s.ModbusMode, 1);
    EXPECT_EQ(s.BaudRateIndex, 5);
    EXPECT_EQ(s.ModbusFormat, 7);
    EXPECT_EQ(s.ModbusAsciiFlag, 0);
    EXPECT_EQ(s.StatusbarSet[3], 10);
    EXPECT_EQ(s.StatusbarSet[10], 10); // the memory-only entry keeps its default
    EXPECT_EQ(s.MonitorUnSet[19], 96);
}

TEST_F(SettingsFileTest, LineFeedOnlyFilesReadTheSame) {
    // The text is written with bare line feeds this time. SettingsText returns line-feed text, so
    // CRLF is added only when the file is written.
    WriteText(Path(), kUsedFile);
    ShellSettings s;
    ASSERT_TRUE(ReadSettingsFile(Path(), BrandNormal, s));
    EXPECT_EQ(SettingsText(s, BrandNormal, 6), kUsedFile);
}

TEST_F(SettingsFileTest, HeaderMustMatchTheBrand) {
    bool ok = true;
    // A header that does not match the brand makes the read fail before anything is stored, so
    // ComPort keeps its default of 0.
    ShellSettings s = Read(kUsedFile, BrandOem, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.ComPort, 0);

    std::string oem = kUsedFile;
    // The first 12 characters are the normal header line without its newline.
    oem.replace(0, 12, "[Ombrix]");
    s = Read(oem, BrandNormal, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.StationNumber, 1);
    s = Read(oem, BrandOem, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.StationNumber, 17);

    // Writing with the OEM brand brings back the OEM header, so the whole file matches.
    ASSERT_TRUE(WriteSettingsFile(Path(), s, BrandOem, 6));
    EXPECT_EQ(ReadText(Path()), Crlf(oem));
}

TEST_F(SettingsFileTest, MissingFileChangesNothing) {
    ShellSettings s;
    s.ComPort = 5;
    // A missing file returns false and leaves values already in the settings alone, such as
    // ComPort 5 here.
    EXPECT_FALSE(ReadSettingsFile(dir / "absent.ini", BrandNormal, s));
    EXPECT_EQ(s.ComPort, 5);
}

// Replaces the first occurrence only, and records a test failure if from is not in the text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    return text;
}

// ComPort 9 and -1 fall back to 0 while 7 is kept. RTUMode values the reader rejects (9, -2, or a
// misspelt key) give format 0 with the ASCII flag set. 5 keeps format 5 and also sets the flag,
// while 6 and 7 leave it clear.
TEST_F(SettingsFileTest, ValueRules) {
    struct Case {
        const char* from;
        const char* to;
        int comPort, format, ascii;
    } cases[] = {
        {"ComPort=3", "ComPort=9", 0, 7, 0},  {"ComPort=3", "ComPort=-1", 0, 7, 0},
        {"ComPort=3", "ComPort=7", 7, 7, 0},  {"RTUMode=7", "RTUMode=9", 3, 0, 1},
        {"RTUMode=7", "RTUMode=6", 3, 6, 0},  {"RTUMode=7", "RTUMode=5", 3, 5, 1},
        {"RTUMode=7", "RTUMode=-2", 3, 0, 1}, {"RTUMode=7", "xxRTUMode=4", 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ShellSettings s = Read(Replaced(kUsedFile, c.from, c.to));
        EXPECT_EQ(s.ComPort, c.comPort);
        EXPECT_EQ(s.ModbusFormat, c.format);
        EXPECT_EQ(s.ModbusAsciiFlag, c.ascii);
    }
}

TEST_F(SettingsFileTest, MissingLinesShiftTheSectionsAsTheReaderWalks) {
    // Without its section line the definite list is not read and the line after it is consumed:
    // here that is "[Display Setting]", so the display values keep their defaults too.
    ShellSettings s = Read(Replaced(kUsedFile, "[Definite Parameter]\n3\n1\n04\n12\n15\n8\n98\n", ""));
    EXPECT_EQ(s.DefiniteListSize, 0);
    EXPECT_EQ(s.DisplaySettings, ShellSettings().DisplaySettings);
    EXPECT_EQ(s.ComPort, 3);

    // Without "StationID=" the Modbus keys on the following lines are still read.
    s = Read(Replaced(kUsedFile, "StationID=17\n", ""));
    EXPECT_EQ(s.StationNumber, 1);
    EXPECT_EQ(s.ModbusMode, 1);
    EXPECT_EQ(s.BaudRateIndex, 5);
    EXPECT_EQ(s.ModbusFormat, 7);

    // A missing "[System]" or "ComPort=" line leaves everything at its default.
    EXPECT_EQ(SettingsText(Read(Replaced(kUsedFile, "[System]", "[Other]")), BrandNormal, 4), kDefaultFile);
    EXPECT_EQ(SettingsText(Read(Replaced(kUsedFile, "ComPort=3", "Port=3")), BrandNormal, 4), kDefaultFile);

    // The version line may hold anything.
    EXPECT_EQ(Read(Replaced(kUsedFile, "Version=v0.1.240117", "whatever")).StationNumber, 17);
}

TEST_F(SettingsFileTest, FileCutShortKeepsTheDefaultsOfWhatIsMissing) {
    // Cuts the file just before the packed display value, after the first 12 display values.
    const std::string cut = kUsedFile.substr(0, kUsedFile.find("4369\n")); // inside the display values
    ShellSettings s = Read(cut);
    EXPECT_EQ(s.DefiniteListSize, 3);
    EXPECT_EQ(s.DisplaySettings[0], 2);
    EXPECT_EQ(s.DisplaySettings[11], 1);
    // The packed slot keeps its default, 0x11111, which is the 69905 written in the default file.
    // Everything after it keeps its defaults too: station 1 and status bar entry 0.
    EXPECT_EQ(s.DisplaySettings[DisplayPackedSlot], 0x11111);
    EXPECT_EQ(s.StationNumber, 1);
    EXPECT_EQ(s.StatusbarSet[0], 0);

    // A list whose count promises more pairs than the file holds keeps the pairs it has.
    s = Read("[Kelo Servo]\nv\n[System]\nComPort=1\n[Definite Parameter]\n2147483647\n1\n05\n2\n");
    EXPECT_EQ(s.DefiniteListSize, 1);
    EXPECT_EQ(s.DefiniteNumber[0], 5);
}

TEST_F(SettingsFileTest, EntriesThatNameNoParameterAreKeptAndWrittenBack) {
    // Group 7 does not exist; Tn has 18 numbers (index 17 is Tn118); MAb has 16; negative numbers.
    const std::string list = "8\n7\n01\n2\n18\n2\n17\n12\n16\n12\n15\n3\n-1\n1\n98\n0\n00\n";
    const std::string text = Replaced(kUsedFile, "3\n1\n04\n12\n15\n8\n98\n", list);
    ShellSettings s = Read(text);
    ASSERT_EQ(s.DefiniteListSize, 8);
    const int groups[] = {7, 2, 2, 12, 12, 3, 1, 0};
    const int numbers[] = {1, 18, 17, 16, 15, -1, 98, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.DefiniteGroup[static_cast<size_t>(i)], groups[i]) << i;
        EXPECT_EQ(s.DefiniteNumber[static_cast<size_t>(i)], numbers[i]) << i;
    }
    // Entries that name no parameter are stored and written back as read, padded numbers and -1
    // included.
    ASSERT_TRUE(WriteSettingsFile(Path(), s, BrandNormal, 6));
    EXPECT_EQ(ReadText(Path()), Crlf(text));

    struct Entry {
        int group, number;
        bool valid;
    } entries[] = {{1, 0, true},    {1, 98, true},   {1, 99, false}, {2, 17, true},   {3, 28, true},
                   {3, 29, false},  {4, 84, true},   {4, 85, false}, {5, 6, true},    {5, 7, false},
                   {6, 23, true},   {7, 0, false},   {8, 98, true},  {9, 23, true},   {9, 24, false},
                   {10, 62, true},  {10, 63, false}, {11, 33, true}, {11, 34, false}, {12, 15, true},
                   {12, 16, false}, {0, 0, false},   {13, 0, false}, {1, -1, false}};
    // Validity is checked separately from reading. The table probes each group's last accepted
    // number and the next one: group 1 takes 98 but not 99, group 3 takes 28 but not 29. Groups 0,
    // 7 and 13 and negative numbers are never valid.
    for (const Entry& e : entries)
        EXPECT_EQ(IsValidDefiniteEntry(e.group, e.number), e.valid) << e.group << " " << e.number;
}

TEST_F(SettingsFileTest, ListCountIsBoundedAndTheNextSectionsStillFollow) {
    std::string text = "[Kelo Servo]\nv\n[System]\nComPort=0\n[Definite Parameter]\n600\n";
    // Writes 600 pairs, more than the list can hold.
    for (int i = 0; i < 600; ++i)
        text += "1\n" + std::to_string(i % 99) + "\n";
    text += kUsedFile.substr(kUsedFile.find("[Display Setting]"));
    ShellSettings s = Read(text);
    // Only DefiniteListCapacity entries are kept. Entry 499 holds 499 % 99 = 4, and the extra
    // pairs are read past, so the sections after the list still parse (station 17, last monitor
    // value 96).
    EXPECT_EQ(s.DefiniteListSize, DefiniteListCapacity);
    EXPECT_EQ(s.DefiniteNumber[499], 499 % 99);
    EXPECT_EQ(s.StationNumber, 17);
    EXPECT_EQ(s.MonitorUnSet[19], 96);

    // The writer never writes more entries than the arrays hold.
    s.DefiniteListSize = 100000;
    EXPECT_EQ(Read(SettingsText(s, BrandNormal, 4)).DefiniteListSize, DefiniteListCapacity);
}

TEST_F(SettingsFileTest, PaneKindsOutsideTheKnownKindsAreKeptAsTheyStand) {
    // Puts a negative kind and INT_MAX into the status bar list.
    const std::string odd = Replaced(kUsedFile, "3\n0\n6\n10\n4\n", "3\n-4\n6\n2147483647\n11\n");
    ShellSettings s = Read(odd);
    EXPECT_EQ(s.StatusbarSet[0], 3);
    EXPECT_EQ(s.StatusbarSet[1], -4);
    EXPECT_EQ(s.StatusbarSet[3], 2147483647);
    EXPECT_EQ(s.StatusbarSet[4], StatusPaneKindNone);
    // The frame leaves such panes alone; the file gets them back as they were.
    EXPECT_EQ(SettingsText(s, BrandNormal, 6), odd);
}

TEST_F(SettingsFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    WriteText(Path(), Crlf(kUsedFile));
    std::string error;
    {
        // The size limit lasts only until the closing brace, so the checks after it run without
        // it.
        FileSizeLimit full(16); // the disk fills half-way through the new file
        EXPECT_FALSE(WriteSettingsFile(Path(), ShellSettings(), BrandNormal, 4, &error));
    }
    // The error message names the settings file.
    EXPECT_NE(error.find("KeloServo.ini"), std::string::npos) << error;
    EXPECT_EQ(ReadText(Path()), Crlf(kUsedFile));
    // The old file keeps its bytes, and nothing else is left in the folder after the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing beside it";

    error.clear();
    // Writing into a folder that does not exist also fails and fills the error.
    EXPECT_FALSE(WriteSettingsFile(dir / "missing/KeloServo.ini", ShellSettings(), BrandNormal, 4, &error));
    EXPECT_FALSE(error.empty());
}

TEST(SettingsFilePath, FollowsTheBrand) {
    ShellFolders folders;
    // The file name and the header line both follow the brand, with the file placed in the program
    // folder.
    EXPECT_EQ(SettingsFilePath(BrandNormal), folders.program / "KeloServo.ini");
    EXPECT_EQ(SettingsFilePath(BrandOem), folders.program / "Ombrix.ini");
    EXPECT_EQ(SettingsHeader(BrandOem), "[Ombrix]");
}

} // namespace
