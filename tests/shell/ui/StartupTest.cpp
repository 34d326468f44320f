// Start-up of the program: hand-off file, title, brand, settings file, a document on the command line.
#include "ShellUiFixture.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DeviceChange.h"
#include "paramedit/ParaEditDlg.h"
#include "shell/SettingsFile.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

namespace {

using ShellStartup = ShellUiFixture;

// Each case runs a whole start and stop, so one program instance is checked per series line. The
// unknown line "99" ends on series 5 with the same title as "2", as the table shows.
TEST_F(ShellStartup, HandOffSeriesLineChoosesSeriesAndTitleAndTheFileIsDeleted) {
    struct Case {
        const char* line;
        int series;
        const char* title;
    } cases[] = {
        {"1", 4, "KeloServo(ZR3-E) V0.1.260416"},       {"3", 6, "KeloServo(UK3) V0.1.260416"},
        {"4", 7, "KeloServo(YM3) V0.1.260416"},         {"5", 8, "KeloServo(YM3-E) V0.1.260416"},
        {"6", 9, "KeloServo(YM2N-E)2022 V0.1.260416"},  {"2", 5, "KeloServo(ZR3-EL)2022 V0.1.260416"},
        {"99", 5, "KeloServo(ZR3-EL)2022 V0.1.260416"},
    };
    for (const Case& c : cases) {
        // Puts the series line into every failure message, so a failing case can be told from the
        // others in the loop.
        SCOPED_TRACE(c.line);
        // The hand-off must be written again in each round, because the start before it deleted
        // the file. With auto-connect off, the written lines are {line, "0", Entry(), "0"}.
        HandOff(c.line, false);
        // The fixture's counter adds up over starts, so it is reset here to count only this
        // round's dialog.
        portDialogs = 0;
        // The port dialog still appears here. The fixture's modal hook cancels it because
        // portChoice is empty, and the start still reports success.
        ASSERT_TRUE(StartApp());
        EXPECT_EQ(SeriesCode, c.series);
        EXPECT_EQ(Frame()->GetTitle(), c.title);
        EXPECT_FALSE(std::filesystem::exists(HandoffFilePath())) << "read once, then deleted";
        EXPECT_EQ(portDialogs, 1) << "no automatic connection asked: the user chooses the port";
        // Whatever the series, the model code stays at its start value.
        EXPECT_EQ(ModelCode, StartModelCode);
        StopApp();
    }
    // A second start without the launcher keeps the defaults.
    ASSERT_TRUE(StartApp());
    // No hand-off file is left after the loop, so this start keeps series 4 and no automatic
    // connection.
    EXPECT_EQ(SeriesCode, 4);
    EXPECT_FALSE(app->AutoConnect.flag);
    EXPECT_TRUE(messages.Shown().empty());
}

// The drive is started with the fixture's default description, so the entry the program connects
// to matches Entry(). That same string, ended by "\r\n", is what gets remembered in comfile.ini.
TEST_F(ShellStartup, AutomaticHandOffConnectsWithoutTheDialogAndShowsTheDrive) {
    StartDrive();
    HandOff("1");
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(portDialogs, 0);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(ConnectedFlag.load(), 1);
    EXPECT_FALSE(app->AutoConnect.flag) << "the request is used once";
    EXPECT_EQ(app->CurrentPortEntry, Entry());
    EXPECT_EQ(ReadBytes(ProgramFolderFile("comfile.ini")), Entry() + "\r\n");
    EXPECT_EQ(DriveIdentifiedFlag, 1);
    EXPECT_EQ(PaneText(3), "Servo Online");
    EXPECT_EQ(PaneColour(3), PaneGreen);
    EXPECT_EQ(PaneText(0), "Servo Status:Servo Off");
    EXPECT_EQ(PaneText(6), "Message: Normal");
}

TEST_F(ShellStartup, EditorOpenedAtStartReadsTheDriveOnItsFirstTickAfterTheAutomaticConnect) {
    StartDrive();
    HandOff("1");
    ASSERT_TRUE(StartApp());
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr) << "start-up opens the parameter editor";
    // The requests are counted before the tick, so that a No can be shown to send nothing new.
    const size_t beforeTick = Requests().size();
    messages.Answer(IDNO); // the read question: a No still shows it was asked
    ASSERT_TRUE(FireTimerForTest(editor, ParaEditReadTimer));
    ASSERT_EQ(messages.Shown().size(), 1u) << "the new link is followed by the offer to read it all";
    EXPECT_EQ(Requests().size(), beforeTick);
    messages.Clear();
    // A second tick on the same link must not ask again.
    ASSERT_TRUE(FireTimerForTest(editor, ParaEditReadTimer));
    EXPECT_TRUE(messages.Shown().empty()) << "once per link";
}

// The read question holds the line from the moment it is asked: the supervision's ticks while it
// is open send nothing to the drive; once it is answered they read the drive's status again.
TEST_F(ShellStartup, TheReadQuestionHoldsTheLineUntilItIsAnswered) {
    StartDrive();
    HandOff("1");
    ASSERT_TRUE(StartApp());
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr);
    bool busyWhileOpen = false;
    std::optional<std::vector<std::string>> sentWhileOpen;
    // whileShown runs while the question's box is open, inside the FireTimerForTest call below.
    // That is the only time the held line can be watched.
    messages.whileShown = [&](const MessageRequest& shown) {
        if (shown.text != "Do you want to read the parameters of the Servo drive?")
            return;
        busyWhileOpen = View()->ViewBusyFlag != 0;
        // Rounds that were already out are drained before the log is cleared, so their requests do
        // not show up as sent while the question was open.
        TakeStopRound(); // what was out before the question
        drive.ClearLog();
        // Ticks that, with the line free, would each run the monitor cycle.
        for (int tick = 0; tick < 3; ++tick) {
            // The ticks are sent straight to the view, not through Tick, because Tick would assert
            // on rounds the open question holds back.
            View()->SendMessage(WM_TIMER, LinkSupervisionTimer);
            WaitForMessages(std::chrono::milliseconds(20));
        }
        TakeStopRound();
        // A filled optional, even an empty one, proves the question was asked. nullopt means it
        // never was.
        sentWhileOpen = Requests();
    };
    messages.Answer(IDNO);
    ASSERT_TRUE(FireTimerForTest(editor, ParaEditReadTimer));
    // Cleared so that later message boxes do not run the ticks again.
    messages.whileShown = nullptr;
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(busyWhileOpen) << "the question left the line free";
    ASSERT_TRUE(sentWhileOpen) << "the question was not asked";
    EXPECT_EQ(*sentWhileOpen, std::vector<std::string>{}) << "requests went out while the question was open";

    EXPECT_EQ(View()->ViewBusyFlag, 0) << "No left the line held";
    // The ticks held back while the question was open may make the next one the link's re-check,
    // whose probe the cycle waits for: the status read comes on the tick after it at the latest.
    drive.ClearLog();
    bool statusRead = false;
    // At most two ticks are needed, since the first may be taken by the link's re-check. The loop
    // stops as soon as the Read1 request for that address is seen.
    for (int tick = 0; tick < 2 && !statusRead; ++tick) {
        Tick();
        const std::vector<std::string> after = Requests();
        statusRead = std::find(after.begin(), after.end(), Read1(0x1702)) != after.end();
    }
    EXPECT_TRUE(statusRead) << "no status read after No";
}

TEST_F(ShellStartup, MissingResourceLibraryEndsTheStartSilently) {
    HandOff("3");
    // The library name points at a file that does not exist, so loading the resource library fails
    // first.
    configure = [](CKeloServoApp& a) { a.ResourceLibraryName = "libNoSuchVimbraHere.so"; };
    EXPECT_FALSE(StartApp());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(messages.Shown().empty());
    // The hand-off file is still there because reading it comes after the library step, which
    // failed.
    EXPECT_TRUE(std::filesystem::exists(HandoffFilePath())) << "nothing below the library step ran";
    EXPECT_EQ(app->ExitInstance(), StartFailedExitCode) << "scripts see the failure";
}

// The real resource library, changed by `edit` before it becomes the resource module.
class EditedLibraryApp : public CKeloServoApp {
public:
    // Keeps the edit, which LoadResourceLibrary applies to a copy of the real library's set.
    explicit EditedLibraryApp(std::function<void(ResourceSet&)> edit) : edit_(std::move(edit)) {}
    // Loads the real library and copies its set. It then applies the edit and installs a new
    // module built from the edited set. If the real library is missing, it returns false and no
    // module is installed.
    bool LoadResourceLibrary() override {
        auto real = CResourceModule::LoadLibrary(kResourceLibraryName);
        if (!real)
            return false;
        ResourceSet set = real->Set();
        edit_(set);
        AfxSetResourceModule(std::make_shared<CResourceModule>(std::move(set)));
        return true;
    }

private:
    std::function<void(ResourceSet&)> edit_;
};

// A resource library whose product name is another brand.
class OemApp : public EditedLibraryApp {
public:
    OemApp() : EditedLibraryApp([](ResourceSet& set) { set.strings[128] = "Ombrix"; }) {}
};

TEST_F(ShellStartup, MainWindowThatCannotBeMadeEndsTheStartSilentlyWithAFailureStatus) {
    // With the main toolbar erased from the resources, building the main window fails during
    // InitInstance.
    app = std::make_unique<EditedLibraryApp>([](ResourceSet& set) { set.toolbars.erase(IDR_MAINFRAME); });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(app->ExitInstance(), StartFailedExitCode);
    StopApp();
    // The edited module was installed globally. Loading the library again puts its own resources
    // back before the next start.
    AfxLoadResourceLibrary();

    // A program that came up ends with status 0.
    ASSERT_TRUE(StartApp());
    // The instance must be ended before ExitInstance, so that the exit status comes from a program
    // that came up.
    EndProgramInstance(*app);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(ShellStartup, ADeviceMonitorThatCannotBeReachedIsToldOnceAndTheStartGoesOn) {
    // Sets the failure when constructed and clears it when destroyed, so later tests get a working
    // monitor even if an assertion returns early.
    struct MonitorFails {
        MonitorFails() { SetDeviceMonitorFailureForTesting("Address family not supported by protocol"); }
        ~MonitorFails() { SetDeviceMonitorFailureForTesting(""); }
    } fails;
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Can't register device notification: Address family not supported by protocol");
    EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_EQ(portDialogs, 1) << "the start went on to its first connection";
    EXPECT_EQ(PaneText(3), "Servo Offline");
}

// The program itself, started from a folder that holds everything but its resource library.
TEST_F(ShellStartup, ProgramWithoutItsResourceLibraryExitsWithAFailureStatus) {
    namespace fs = std::filesystem;
    // The test binary's own folder is taken as the place where the program and its shared
    // libraries were built.
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path folder = tree.Path("program");
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        // Only the program and the .so files pass this check, and the resource library is left
        // out, so the spawned program lacks just that library.
        if (name != "KeloServo" && (entry.path().extension() != ".so" || name == kResourceLibraryName))
            continue;
        std::error_code linkError;
        // A hard link is tried first. Copying is the fallback when the link fails, for example
        // when the two folders are on different file systems.
        fs::create_hard_link(entry.path(), folder / name, linkError);
        if (linkError)
            fs::copy_file(entry.path(), folder / name);
    }
    ASSERT_TRUE(fs::exists(folder / "KeloServo"));

    // The offscreen platform needs no display. The private home, config and runtime folders keep
    // the spawned program away from the user's files.
    std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen", "HOME=" + tree.Path("home"), "XDG_CONFIG_HOME=" + tree.Path("config"),
        "XDG_RUNTIME_DIR=" + tree.Path("runtime"), "TMPDIR=" + tree.Path("runtime")};
    // The leak report at exit would put its own status in place of the program's.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // detect_leaks=0 is added to any given options with a ':' between them. For example,
    // "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0".
    environment.push_back("ASAN_OPTIONS=" + (asan && *asan ? std::string(asan) + ":" : std::string()) +
                          "detect_leaks=0");
    for (const char* kept : {"PATH", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    // envp points into the strings in environment, which must not change or go away before the
    // spawn.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // posix_spawn needs argv and envp to end in a null pointer.
    envp.push_back(nullptr);
    std::string program = (folder / "KeloServo").string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    pid_t ended = 0;
    // The program is polled without blocking, up to 600 times 100 ms, which is about a minute.
    for (int waited = 0; waited < 600 && ended == 0; ++waited) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
        // The stuck program is killed and reaped, so no process outlives the test.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end (a message box waiting?)";
    }
    // A death by signal fails here, before the exit status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), StartFailedExitCode);
}

TEST_F(ShellStartup, ProductNameOfTheLibraryChoosesTheBrandAndItsSettingsFile) {
    ShellSettings oem;
    oem.BaudRateIndex = 4;
    // The brand's own settings file is written first, so a baud index of 4 can only come from
    // reading it.
    ASSERT_TRUE(WriteSettingsFile(SettingsFilePath(BrandOem), oem, BrandOem, 4));
    app = std::make_unique<OemApp>();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(BrandMode, BrandOem);
    EXPECT_EQ(app->SettingsPath(), SettingsFilePath(BrandOem));
    EXPECT_EQ(app->Settings.BaudRateIndex, 4);
    StopApp();
    AfxLoadResourceLibrary();

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(BrandMode, BrandNormal);
    // 1 is the value the program keeps when it finds no settings file.
    EXPECT_EQ(app->Settings.BaudRateIndex, 1) << "the normal brand has no settings file yet";
}

TEST_F(ShellStartup, SettingsAreReadAtStartAndWrittenBackUnchangedOnClose) {
    ShellSettings settings;
    settings.ComPort = 3;
    settings.BaudRateIndex = 5;
    settings.StationNumber = 7;
    settings.ModbusFormat = 4;
    settings.DefiniteListSize = 2;
    settings.DefiniteGroup[0] = 1;
    settings.DefiniteNumber[0] = 4;
    settings.DefiniteGroup[1] = 3;
    settings.DefiniteNumber[1] = 9;
    settings.StatusbarSet[2] = 9;
    settings.MonitorUnSet[5] = 12;
    const std::string path = SettingsFilePath(BrandNormal);
    ASSERT_TRUE(WriteSettingsFile(path, settings, BrandNormal, 6));
    const std::string before = ReadBytes(path);
    HandOff("3", false);
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(app->Settings.BaudRateIndex, 5);
    EXPECT_EQ(StationNumber, 7);
    // The file is removed, so the one found after closing must have been written at close. The
    // byte comparison shows it was written unchanged.
    std::filesystem::remove(path);

    // The handle is taken before closing, so IsWindow can check afterwards that the frame was
    // destroyed.
    const HWND frame = Frame()->GetSafeHwnd();
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ShellStartup, UnwritableSettingsFileIsReportedAndTheProgramStillCloses) {
    ASSERT_TRUE(StartApp());
    // A folder where the settings file belongs cannot be replaced by a file.
    std::filesystem::create_directories(SettingsFilePath(BrandNormal));
    // The folder is given content, so it is not empty and cannot simply be removed to make way for
    // the file.
    std::filesystem::create_directories(SettingsFilePath(BrandNormal) + "/keep");
    messages.Clear();
    const HWND frame = Frame()->GetSafeHwnd();
    Frame()->SendMessage(WM_CLOSE);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].type & MB_ICONMASK, 0u);
    EXPECT_FALSE(messages.Shown()[0].text.empty());
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(ShellStartup, DocumentOnTheCommandLineSkipsConnectAndDefaultBuilders) {
    StartDrive();
    // A document of this series whose Cn001 differs from its default.
    const std::string path = tree.Path("home") + "/given.zpf";
    {
        ASSERT_TRUE(StartApp());
        CKeloServoDocument* doc = app->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        // This raises the document's value for index 1 of DocCn one above its default, so the
        // value read back can only have come from the file.
        doc->Value(DocCn, 1) = doc->Default(DocCn, 1) + 1;
        ASSERT_TRUE(doc->OnSaveDocument(path));
        StopApp();
    }
    // The hand-off asks for an automatic connection, so its absence below is due only to the
    // document argument.
    HandOff("1");
    portDialogs = 0;
    drive.ClearLog();
    messages.Clear();
    ASSERT_TRUE(StartApp({path}));
    EXPECT_EQ(app->DocumentGivenFlag, 1);
    EXPECT_EQ(portDialogs, 0);
    EXPECT_TRUE(Requests().empty()) << "no connection is made";
    EXPECT_EQ(ConnectedFlag.load(), 0);
    CKeloServoDocument* doc = app->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Value(DocCn, 1), doc->Default(DocCn, 1) + 1) << "values of the file are kept";
    EXPECT_EQ(Frame()->StoredPath(), path);
    EXPECT_TRUE(messages.Shown().empty());
}

} // namespace

namespace {

TEST_F(ShellStartup, AboutShowsTheSeriesLineAndHelpOpensTheManual) {
    HandOff("1", false);
    std::string opened;
    configure = [&](CKeloServoApp& a) {
        // The opener is replaced by one that records the path and reports success, so no real
        // program is started.
        a.OpenWithShell = [&](const std::string& path) {
            opened = path;
            return true;
        };
    };
    ASSERT_TRUE(StartApp());
    std::string aboutLine;
    // This hook replaces the fixture's hook just for the About box. It reads that control's text,
    // and the earlier hook is put back afterwards.
    CDialog::ModalHook previous = CDialog::SetModalHookForTest([&](CDialog& dialog) {
        aboutLine = dialog.GetDlgItemText(1097);
        dialog.EndDialog(IDOK);
    });
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(aboutLine, "KeloServo(ZR3-EL)2022 V0.1.260416") << "series 4 shares the About line of series 5";
    // SeriesCode is a global, so the About box follows it without restarting the program.
    SeriesCode = 6;
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(aboutLine, "KeloServo(UK3) V0.1.260416");
    CDialog::SetModalHookForTest(previous);

    // Help > Content hands the help file beside the program to the desktop's opener; a missing file
    // is not handed on, and the program itself says nothing either way.
    const std::string help = tree.Path("program") + "/SERVO.chm";
    std::ofstream(help) << "help";
    messages.Clear();
    Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENT);
    EXPECT_EQ(opened, help);
    EXPECT_TRUE(messages.Shown().empty());
    // Cleared, so that any path found afterwards can only come from the second command.
    opened.clear();
    std::filesystem::remove(help);
    Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENT);
    EXPECT_EQ(opened, "") << "the opener was handed a missing file";
    EXPECT_TRUE(messages.Shown().empty());
}

// The process's state letter and parent, from /proc; nothing once it is gone (reaped).
std::optional<std::pair<char, pid_t>> ProcessState(pid_t pid) {
    // A stat file that cannot be read means the process has already been reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The name in parentheses may itself hold spaces or ')', so the last ')' marks its end. For
    // "1234 (sh) S 999 ...", the ')' is at 8, and the text from 10 reads 'S' and 999.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 >= line.size())
        return std::nullopt;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return std::make_pair(state, parent);
}

TEST_F(ShellStartup, HelpLeavesNoOpenerBehind) {
    // The desktop's opener, as found on PATH: it says its process id and the file, then ends.
    const std::string bin = tree.Path("bin");
    std::filesystem::create_directories(bin);
    const std::string said = tree.Path("opener.said");
    {
        // The script writes to a .part file and renames it when done, so the test never reads a
        // half-written line. $$ is the script's own process id.
        std::ofstream opener(bin + "/xdg-open");
        opener << "#!/bin/sh\necho \"$$ $1\" > '" << said << ".part' && mv '" << said << ".part' '" << said
               << "'\n";
    }
    // Makes the script executable, so it is found on PATH as the opener.
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    // Puts the folder first on PATH for this test and restores the old PATH on the way out.
    struct PathFirst {
        std::string kept = getenv("PATH") ? getenv("PATH") : "";
        explicit PathFirst(const std::string& folder) { setenv("PATH", (folder + ":" + kept).c_str(), 1); }
        ~PathFirst() { setenv("PATH", kept.c_str(), 1); }
    } pathFirst(bin);
    std::ofstream(tree.Path("program") + "/SERVO.chm") << "help";
    HandOff("1", false);
    ASSERT_TRUE(StartApp());
    // The second round checks that the opener can be used again and that each run is cleaned up.
    for (int round = 0; round < 2; ++round) {
        std::filesystem::remove(said);
        Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
        while (!std::filesystem::exists(said) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pid_t opener = 0;
        std::string file;
        std::ifstream(said) >> opener >> file;
        ASSERT_GT(opener, 0) << "the opener ran";
        EXPECT_EQ(file, tree.Path("program") + "/SERVO.chm");
        // Once it has ended it is reaped (gone), or at least no child of the program's left unreaped.
        std::optional<std::pair<char, pid_t>> state = ProcessState(opener);
        // Polls until the opener is reaped or has become a zombie.
        while (state && state->first != 'Z' && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state = ProcessState(opener);
        }
        ASSERT_TRUE(!state || state->first == 'Z') << "the opener ended";
        // A zombie whose parent is this process would be an opener the in-process program never
        // reaped.
        EXPECT_TRUE(!state || state->second != getpid()) << "a zombie opener of the program, round " << round;
    }
}

} // namespace

namespace {

// A document written by the program as another series, or by a foreign program.
std::string SaveDocumentOfSeries(ShellUiFixture& fixture, int series, const std::string& path) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_TRUE(fixture.StartApp());
    const int kept = SeriesCode;
    // Only the save sees the other series. The global is restored before the instance stops.
    SeriesCode = series;
    EXPECT_TRUE(fixture.app->ActiveDocument()->OnSaveDocument(path));
    SeriesCode = kept;
    fixture.StopApp();
    return path;
}

TEST_F(ShellStartup, CommandLineDocumentOfAnotherSeriesRetitlesTheProgram) {
    // The document was saved as series 6, so the start is expected to switch to that series'
    // title.
    const std::string path = SaveDocumentOfSeries(*this, 6, tree.Path("home") + "/uk3.zpf");
    ASSERT_TRUE(StartApp({path}));
    EXPECT_EQ(SeriesCode, 6);
    EXPECT_EQ(Frame()->GetTitle(), "KeloServo(UK3) V0.1.260416");
}

TEST_F(ShellStartup, ForeignCommandLineFileIsHandedToAFreshInstance) {
    std::string bytes = SaveDocumentOfSeries(*this, 4, tree.Path("home") + "/foreign.zpf");
    std::string file = ReadBytes(bytes);
    ASSERT_GT(file.size(), 5u);
    // Bytes 1 to 4 are replaced, so the file no longer has this program's magic.
    file.replace(1, 4, "ACME"); // another maker's magic after the length byte
    WriteBytes(bytes, file);
    messages.Clear();
    EXPECT_FALSE(StartApp({bytes})) << "this instance ends; the fresh one opens the file";
    // The hand-off for the fresh instance is the line "2" followed by the file's path.
    EXPECT_EQ(ReadBytes(HandoffFilePath()), "2\r\n" + bytes);
    // No program lives in the test's program folder, so the start fails and says so.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "process failed!");
}

} // namespace
