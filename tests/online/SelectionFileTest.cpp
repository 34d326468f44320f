// The selection file: the bytes against a golden file written from the layout, the load cases and a
// save that fails.
#include "online/OnlineSelection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Reads the whole file as binary, so CR LF line ends stay as written. A file that cannot be opened
// gives "".
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SelectionFile : public ::testing::Test {
protected:
    // Each test gets its own new folder, which TearDown removes with all it holds, so the files of
    // one test never meet another's.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelo-onp-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, which is why folder_ is taken from
        // pattern afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string File(const std::string& name) const { return folder_ + "/" + name; }
    // Counts the folder's entries, so a test can see whether a save left a second file.
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
    }

    std::string folder_;
};

// Eight rows, with empty rows at positions two and five; the reads below give them back as empty
// strings.
const OnlineCodes kGolden = {"Cn025", "", "Pn310", "qn501", "", "En724", "EC901", "tn830"};

// The same golden bytes must come from the text, from a file write and back from a read.
TEST_F(SelectionFile, WritesAndReadsTheGoldenFile) {
    const std::string golden = Bytes(KELO_FIXTURES "/online-selection.onp");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(OnlineParameterText(kGolden), golden);
    ASSERT_TRUE(WriteOnlineParameterFile(File("set.onp"), kGolden));
    EXPECT_EQ(Bytes(File("set.onp")), golden);
    const OnlineFileRead read = ReadOnlineParameterFile(KELO_FIXTURES "/online-selection.onp");
    EXPECT_EQ(read.status, OnlineFileStatus::Loaded);
    EXPECT_EQ(read.codes, kGolden);
}

TEST_F(SelectionFile, EmptyRowsAreEmptyLines) {
    // An empty selection still writes the header and eight empty rows, each line ended by CR LF.
    EXPECT_EQ(OnlineParameterText({}), "ZR2 Online Parameter v0001\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(SelectionFile, LoadCases) {
    struct Case {
        const char* what;
        std::string bytes;
        OnlineFileStatus status;
        OnlineCodes codes;
    };
    // One past OnlineFileMaxLine. The cases show a row this long reads as an empty row while the
    // read goes on. A line longer than OnlineFileLineCap makes the whole file Unreadable instead.
    const std::string longLine(OnlineFileMaxLine + 1, 'C');
    // The header's words are not checked ("anything", "h"), and LF alone ends a line. Only the
    // first nine lines count: the 100,000 bytes after line nine make no row and do not make the
    // file unreadable.
    const Case cases[] = {
        {"header only", "ZR2 Online Parameter v0001\r\n", OnlineFileStatus::Loaded, {}},
        {"five codes, LF ends, no end on the last",
         "anything\nCn001\nCn002\nCn003\nCn004\nCn005",
         OnlineFileStatus::Loaded,
         {"Cn001", "Cn002", "Cn003", "Cn004", "Cn005", "", "", ""}},
        {"lines after the ninth are not read",
         "h\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
         OnlineFileStatus::Loaded,
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"an overlong line names nothing",
         "h\r\n" + longLine + "\r\nCn003\r\n",
         OnlineFileStatus::Loaded,
         {"", "Cn003", "", "", "", "", "", ""}},
        {"a header as long as a line may be",
         std::string(OnlineFileLineCap, 'h') + "\nCn003\n",
         OnlineFileStatus::Loaded,
         {"Cn003", "", "", "", "", "", "", ""}},
        {"a header longer than a line may be",
         std::string(OnlineFileLineCap + 1, 'h') + "\nCn003\n",
         OnlineFileStatus::Unreadable,
         {}},
        {"a row longer than a line may be",
         "h\nCn001\n" + std::string(OnlineFileLineCap + 1, 'C'),
         OnlineFileStatus::Unreadable,
         {}},
        {"a large file gives its first nine lines",
         "h\r\nCn001\r\n\r\n\r\n\r\n\r\n\r\n\r\nCn008\r\n" + std::string(100000, 'x'),
         OnlineFileStatus::Loaded,
         {"Cn001", "", "", "", "", "", "", "Cn008"}},
        {"empty file", "", OnlineFileStatus::Empty, {}},
    };
    for (const Case& c : cases) {
        Put(File("in.onp"), c.bytes);
        const OnlineFileRead read = ReadOnlineParameterFile(File("in.onp"));
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(read.codes, c.codes) << c.what;
    }
    // A file that does not exist is Unreadable and carries an error text.
    const OnlineFileRead missing = ReadOnlineParameterFile(File("missing.onp"));
    EXPECT_EQ(missing.status, OnlineFileStatus::Unreadable);
    EXPECT_FALSE(missing.error.empty());
}

// Bytes this process has read from files so far.
std::size_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::size_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

TEST_F(SelectionFile, AFileWithoutLineEndsIsNotReadThrough) {
    // A gigabyte of zero bytes that takes no room on the disk.
    const std::string huge = File("huge.onp");
    Put(huge, "");
    // Extends the empty file to 2^30 bytes without writing any, so the file has no line end at
    // all.
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);
    const std::size_t before = BytesRead();
    const OnlineFileRead read = ReadOnlineParameterFile(huge);
    // The increase must stay under 1 MiB, so the reader gives up near the line cap instead of
    // reading the gigabyte through.
    const std::size_t readBytes = BytesRead() - before;
    EXPECT_EQ(read.status, OnlineFileStatus::Unreadable);
    EXPECT_FALSE(read.error.empty());
    EXPECT_EQ(read.codes, OnlineCodes{});
    EXPECT_LT(readBytes, std::size_t{1} << 20) << "read no further than the first line's cap";
}

TEST_F(SelectionFile, AFailedSaveLeavesThePreviousFile) {
    Put(File("kept.onp"), "previous");
    // A file size limit makes every longer write fail, even for root.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The golden text is longer than 8 bytes, so the save cannot be completed.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteOnlineParameterFile(File("kept.onp"), kGolden, &error);
    // The limit and the handler are put back before any check, so the rest of the test and later
    // tests write without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Bytes(File("kept.onp")), "previous");
    EXPECT_EQ(EntriesInFolder(), 1u) << "no half-written file is left beside it";

    // A path in a folder that does not exist fails the save too.
    EXPECT_FALSE(WriteOnlineParameterFile(File("no/such/folder.onp"), kGolden, &error));
}

TEST_F(SelectionFile, ExtensionByItsLastThreeCharacters) {
    EXPECT_TRUE(IsOnlineParameterPath("/a/set.onp"));
    // Case is not compared, and a bare "onp" counts. "np" is shorter than three characters and
    // does not.
    EXPECT_TRUE(IsOnlineParameterPath("SET.ONP"));
    EXPECT_TRUE(IsOnlineParameterPath("onp"));
    EXPECT_FALSE(IsOnlineParameterPath("set.txt"));
    EXPECT_FALSE(IsOnlineParameterPath("np"));
}

} // namespace
