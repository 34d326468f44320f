// A FIFO (or any file that is not a regular one) under a name the user picks is refused at once by
// every reader of user files: the open of a FIFO with nobody at the other end would otherwise never
// return, and the program with it.
#include "ShellUiFixture.h"

#include "online/OnlineSelection.h"
#include "paramedit/AddressListFile.h"
#include "paramedit/CompareResult.h"
#include "tests/support/TestTime.h"
#include "tools/MotorParFile.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Makes a FIFO and, should a reader wait on it anyway, lets it go after a while so that a fault
// shows as a slow refusal instead of a test that never ends.
class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) {
        ok_ = mkfifo(path_.c_str(), 0600) == 0;
        releaser_ = std::thread([this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(3000));
            while (!done_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done_) {
                // Both ends at once: frees a reader and a writer blocked in open.
                const int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (fd >= 0)
                    close(fd);
            }
        });
    }
    ~Fifo() {
        done_ = true;
        releaser_.join();
        unlink(path_.c_str());
    }
    bool Ok() const { return ok_; }
    // Still the FIFO it was: nothing replaced it or wrote into its folder under its name.
    bool Unchanged() const {
        struct stat info {};
        return lstat(path_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
    std::atomic<bool> done_{false};
    std::thread releaser_;
};

// How long the call took, in ms.
long long Timed(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

struct NonRegularFiles : ShellUiFixture {
    std::string Home(const std::string& name) const { return tree.Path("home") + "/" + name; }
};

TEST_F(NonRegularFiles, EveryReaderOfUserFilesRefusesAFifoAtOnce) {
    // Each reader, given a FIFO under a name it takes; the reason it gives (empty: it gives none).
    struct Reader {
        const char* name;
        const char* file;
        std::function<bool(const std::string&, std::string&)> read; // true: refused
        const char* reason;
    };
    const auto readRecording = [](TraceFileForm form) {
        return [form](const std::string& path, std::string& why) {
            TraceRecording record;
            const TraceFileRead read = ReadTraceFile(path, form, record);
            why = read.error;
            return !read.ok;
        };
    };
    const Reader readers[] = {
        {"trace recording", "rec.trd", readRecording(TraceFileForm::Trace), "not a regular file"},
        {"box recording", "box.trd", readRecording(TraceFileForm::Box), "not a regular file"},
        {"trace settings", "trace.ini",
         [](const std::string& path, std::string&) {
             TraceSettings settings;
             return !LoadTraceIni(path, settings).opened;
         },
         ""},
        {"online selection", "sel.opf",
         [](const std::string& path, std::string& why) {
             const OnlineFileRead read = ReadOnlineParameterFile(path);
             why = read.error;
             return read.status == OnlineFileStatus::Unreadable;
         },
         "not a regular file"},
        {"document values to compare", "doc.zpf",
         [](const std::string& path, std::string& why) {
             DocumentValueSet set;
             return !ReadDocumentValues(path, set, &why);
         },
         ""},
        {"address list", "list.adr",
         [](const std::string& path, std::string& why) {
             AddressRows rows{};
             return ReadAddressList(path, rows, &why) == AddressListRead::CannotOpen;
         },
         ""},
        {"motor parameters", "motor.par",
         [](const std::string& path, std::string& why) {
             const ParReadResult read = ReadParFile(path);
             why = read.error;
             return !read.ok;
         },
         "The file could not be opened."},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        Fifo fifo(Home(reader.file));
        ASSERT_TRUE(fifo.Ok());
        bool refused = false;
        std::string why;
        EXPECT_LT(Timed([&] { refused = reader.read(fifo.Path(), why); }), ScaledMs(1000));
        EXPECT_TRUE(refused);
        EXPECT_NE(why.find(reader.reason), std::string::npos) << why;
        EXPECT_TRUE(fifo.Unchanged());
    }
}

TEST_F(NonRegularFiles, FileOpenOfAFifoSaysTheFileCannotBeOpenedAndKeepsTheDocument) {
    ASSERT_TRUE(StartApp());
    CKeloServoDocument* before = app->ActiveDocument();
    ASSERT_NE(before, nullptr);
    Fifo fifo(Home("x.zpf"));
    ASSERT_TRUE(fifo.Ok());

    messages.AnswerFile(fifo.Path());
    EXPECT_LT(Timed([&] { Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN); }), ScaledMs(1000))
        << "the window waited on the FIFO";
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Cannot open the file \"" + fifo.Path() + "\".");
    EXPECT_EQ(app->ActiveDocument(), before);
    EXPECT_EQ(Frame()->MDIGetActive()->GetWindowText(), "New Project");
    EXPECT_TRUE(fifo.Unchanged());
}

} // namespace
