#include "tests/program/ProgramSession.h"

#include "sim/SimProtocol.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace program {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Polls `done` every 20 ms until it holds or `ms` (scaled) passed.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ScaledMs(ms));
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The test process's environment with some variables set and some removed (empty value).
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty())
            env.push_back(name + "=" + value);
    return env;
}

// How promptly a started program is scheduled.
enum class Pace {
    Shared, // as any program of the machine
    // Ahead of the machine's other work: a real-time round robin where the system allows it, else a
    // raised priority. A drive is a device of its own, whose answer the computer's load never delays;
    // a simulated one that waits for a busy processor answers after the program's reply turnaround
    // (177 ms) now and then, and the program rightly takes the link for lost.
    Device,
};

// Starts a program in process group `group` (0: a new one, its own), its stdout to `out` (-1:
// /dev/null), its stderr to `err`, and `extraFd` as descriptor 3 when given. -1 when it could not start.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& env, int out, int err,
            int extraFd = -1, pid_t group = 0, Pace pace = Pace::Shared) {
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded process, up to exec.
        setpgid(0, group);
        if (pace == Pace::Device) {
            // Inherited by every thread the program starts.
            const sched_param roundRobin{1};
            if (sched_setscheduler(0, SCHED_RR, &roundRobin) != 0)
                setpriority(PRIO_PROCESS, 0, -10);
        }
        // Out of the way of 0..3 first, so no target number is taken by another of them.
        const auto high = [](int fd) { return fd >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 10) : -1; };
        const int in = high(null), toOut = high(out >= 0 ? out : null), toErr = high(err),
                  extra = high(extraFd);
        dup2(in, 0);
        dup2(toOut, 1);
        if (toErr >= 0)
            dup2(toErr, 2);
        if (extra >= 0)
            dup2(extra, 3);
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGPIPE})
            signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent sets the group too, so it is set before either goes on (a second child may join it).
    if (pid > 0)
        setpgid(pid, group > 0 ? group : pid);
    if (null >= 0)
        close(null);
    return pid;
}

// Waits for a child to end (at most `ms`, scaled); its exit status, or nullopt while it runs.
std::optional<int> Reap(pid_t pid, int ms) {
    std::optional<int> status;
    WaitUntil(
        [&] {
            int raw = 0;
            const pid_t ended = waitpid(pid, &raw, WNOHANG);
            if (ended == pid || (ended < 0 && errno == ECHILD))
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status.has_value();
        },
        ms);
    return status;
}

// Ends a child by its process id: SIGTERM, then SIGKILL when it does not go in time.
void End(pid_t pid, int ms) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (Reap(pid, ms))
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string ReadLineFrom(int fd, int ms) {
    std::string line;
    const auto until = Clock::now() + std::chrono::milliseconds(ScaledMs(ms));
    char c = 0;
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

// The fields of a line, an empty last one among them (a window without a title).
std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = line.find(by, start)) != std::string::npos; start = end + 1)
        parts.push_back(line.substr(start, end - start));
    parts.push_back(line.substr(start));
    return parts;
}

std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            plain += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

ScreenRect RectFrom(const std::vector<std::string>& f, size_t at) {
    return {std::stoi(f[at]), std::stoi(f[at + 1]), std::stoi(f[at + 2]), std::stoi(f[at + 3])};
}

std::vector<Window> ParseInventory(const std::string& path) {
    std::vector<Window> windows;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.empty())
            continue;
        const std::string text = Unescape(f.back());
        if (f[0] == "window" && f.size() >= 8) {
            windows.push_back({RectFrom(f, 1), f[5] == "1", f[6] == "1", text, {}, {}});
        } else if (f[0] == "control" && f.size() >= 10 && !windows.empty()) {
            windows.back().controls.push_back(
                {f[1], std::stoi(f[2]), f[3] == "1", f[4] == "1", RectFrom(f, 5), text});
        } else if (f[0] == "item" && f.size() >= 7 && !windows.empty()) {
            windows.back().items.push_back({f[1] == "1", RectFrom(f, 2), text});
        }
    }
    return windows;
}

// The built program linked into `folder` with the libraries beside it (found there by its RUNPATH,
// $ORIGIN), so it takes `folder` for its program folder; its path, nullopt when it could not be made.
std::optional<std::string> PrivateProgram(const std::string& folder) {
    std::error_code error;
    const fs::path built = KELO_PROGRAM;
    fs::create_directory(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(built.parent_path(), error)) {
        const fs::path name = entry.path().filename();
        if (name == built.filename()) {
            // A hard link where the file system allows one: the program is large.
            fs::create_hard_link(entry.path(), folder / name, error);
            if (error)
                fs::copy_file(entry.path(), folder / name, error);
        } else if (name.extension() == ".so") {
            fs::create_symlink(entry.path(), folder / name, error);
        }
        if (error) {
            ADD_FAILURE() << "cannot link " << entry.path() << " into " << folder << ": " << error.message();
            return std::nullopt;
        }
    }
    return (fs::path(folder) / built.filename()).string();
}

std::string TestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "program";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

} // namespace

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        shown += text[i];
    }
    return shown;
}

const Control* Window::Find(const std::string& text) const {
    for (const Control& c : controls)
        if (c.visible && Shown(c.text) == text)
            return &c;
    return nullptr;
}

const Control* Window::Find(int id) const {
    for (const Control& c : controls)
        if (c.visible && c.id == id)
            return &c;
    return nullptr;
}

std::string Window::Texts() const {
    std::string all;
    for (const Control& c : controls)
        if (c.visible && !c.text.empty())
            all += c.text + "\n";
    return all;
}

std::string Maker(const std::string& body) {
    return sim::WithMakerChecksum(body);
}

std::string SimDrive::PortEntry() const {
    return port_ + " : " + description_;
}

std::optional<double> SimDrive::Tell(const std::string& command) {
    const std::string line = command + "\n";
    const auto isIt = [&](const DriveLogLine& l) { return l.request == "# " + command; };
    // The same command told before is in the log already: this one is the next of them.
    const std::vector<DriveLogLine> before = Log();
    const int told = static_cast<int>(std::count_if(before.begin(), before.end(), isIt));
    if (control_ < 0 || write(control_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    const std::optional<DriveLogLine> logged = WaitFor(isIt, 5000, told + 1);
    return logged ? std::optional<double>(logged->time) : std::nullopt;
}

std::vector<DriveLogLine> SimDrive::Log() const {
    std::vector<DriveLogLine> lines;
    std::ifstream file(logPath_);
    for (std::string line; std::getline(file, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        DriveLogLine entry;
        entry.time = std::stod(line.substr(0, space));
        const std::string rest = line.substr(space + 1);
        if (rest.rfind("# ", 0) == 0) {
            entry.request = rest;
        } else {
            const std::vector<std::string> words = Split(rest, ' ');
            entry.request = words.empty() ? "" : words[0];
            entry.fate = words.size() > 1 ? words[1] : "";
            entry.faulted = words.size() > 2 && words[2] == "fault";
        }
        lines.push_back(entry);
    }
    return lines;
}

std::optional<DriveLogLine> SimDrive::WaitFor(const std::function<bool(const DriveLogLine&)>& match, int ms,
                                              int count) const {
    std::optional<DriveLogLine> found;
    WaitUntil(
        [&] {
            int matched = 0;
            for (const DriveLogLine& line : Log())
                if (match(line) && ++matched == count) {
                    found = line;
                    return true;
                }
            return false;
        },
        ms);
    return found;
}

std::function<bool(const DriveLogLine&)> Request(const std::string& request, const std::string& fate,
                                                 double after) {
    return [=](const DriveLogLine& line) {
        return line.request == request && line.fate == fate && line.time >= after;
    };
}

struct ProgramSession::State {
    ScratchFolder folder{"kelo-program"};
    std::string display;
    pid_t xvfb = -1;     // also the process group of everything the session starts
    pid_t watchdog = -1; // ends that group should the test process die
    pid_t program = -1;
    std::optional<int> programStatus;
    std::optional<double> programEnd;
    std::vector<std::unique_ptr<SimDrive>> drives;
    std::map<std::string, std::string> environment;
    std::string inventory;
    int shots = 0;
    pid_t windowManager = -1;
};

ProgramSession::ProgramSession(int screenWidth, int screenHeight) : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (!s.folder.Ok())
        return;
    for (const char* sub : {"home", "runtime", "config"})
        mkdir(s.folder.Path(sub).c_str(), 0700);
    // The display: Xvfb picks a free number and writes it to descriptor 3.
    int numbers[2];
    if (pipe2(numbers, O_CLOEXEC) != 0)
        return;
    const int xlog = open(s.folder.Path("xvfb.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    s.xvfb =
        Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0",
               std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24", "-nolisten", "tcp"},
              Environment({}), xlog, xlog, numbers[1]);
    close(numbers[1]);
    if (xlog >= 0)
        close(xlog);
    // Everything the session starts joins the display's process group. Should the test process be
    // killed (a ctest time-out), this watchdog in the group ends the whole group.
    if (s.xvfb > 0)
        s.watchdog = Spawn({"/bin/sh", "-c",
                            "while kill -0 " + std::to_string(getpid()) +
                                " 2>/dev/null; do sleep 0.5; done; kill -KILL -" + std::to_string(s.xvfb)},
                           Environment({}), -1, -1, -1, s.xvfb);
    const std::string number = ReadLineFrom(numbers[0], 10000);
    close(numbers[0]);
    if (s.xvfb <= 0 || number.empty())
        return;
    s.display = ":" + number;
    s.inventory = s.folder.Path("inventory.txt");
    s.environment = {
        {"DISPLAY", s.display},
        {"HOME", s.folder.Path("home")},
        {"XDG_RUNTIME_DIR", s.folder.Path("runtime")},
        {"XDG_CONFIG_HOME", s.folder.Path("config")},
        {"QT_QPA_PLATFORM", "xcb"},
        {"KELO_UI_INVENTORY", s.inventory},
        {"WAYLAND_DISPLAY", ""},
    };
}

ProgramSession::~ProgramSession() {
    State& s = *state_;
    // The program first: it closes as a session end does, while its display and drives are still up.
    if (s.program > 0 && !s.programStatus)
        End(s.program, 5000);
    for (auto& drive : s.drives) {
        End(drive->pid_, 3000);
        if (drive->control_ >= 0)
            close(drive->control_);
    }
    End(s.windowManager, 3000);
    End(s.xvfb, 3000);
    // Only the watchdog (and its sleep) is left in the group by now.
    if (s.watchdog > 0) {
        kill(-s.xvfb, SIGKILL);
        waitpid(s.watchdog, nullptr, 0);
    }
}

bool ProgramSession::Ok() const {
    return !state_->display.empty();
}

std::string ProgramSession::Display() const {
    return state_->display;
}

std::string ProgramSession::Folder() const {
    return state_->folder.Path();
}

SimDrive& ProgramSession::StartDrive(const std::string& name,
                                     const std::vector<std::string>& extraArguments) {
    State& s = *state_;
    auto drive = std::make_unique<SimDrive>();
    drive->logPath_ = s.folder.Path(name + ".log");
    drive->controlPath_ = s.folder.Path(name + ".control");
    std::vector<std::string> argv = {KELO_DRIVE_SIM, "--series",      "4",         "--name",           name,
                                     "--log",        drive->logPath_, "--control", drive->controlPath_};
    argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) == 0) {
        const int err = open(s.folder.Path(name + ".stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        drive->pid_ = Spawn(argv, Environment(s.environment), out[1], err, -1, s.xvfb, Pace::Device);
        close(out[1]);
        if (err >= 0)
            close(err);
        drive->port_ = ReadLineFrom(out[0], 10000);
        close(out[0]);
    }
    std::ifstream description(s.folder.Path("runtime") + "/ports/" + name + ".description");
    std::getline(description, drive->description_);
    if (!drive->port_.empty())
        drive->control_ = open(drive->controlPath_.c_str(), O_WRONLY | O_CLOEXEC);
    s.drives.push_back(std::move(drive));
    return *s.drives.back();
}

bool ProgramSession::StartProgram(const SimDrive& drive) {
    State& s = *state_;
    if (!Ok() || drive.Port().empty())
        return false;
    // What the launcher writes once it found the drive: series code, automatic, the port entry, its
    // index (scripts/run --direct writes the same).
    {
        std::ofstream handoff(s.folder.Path("runtime") + "/curfile.ini", std::ios::binary);
        handoff << "1\r\n1\r\n" << drive.PortEntry() << "\r\n0\r\n";
    }
    const std::optional<std::string> program = PrivateProgram(s.folder.Path("program"));
    if (!program)
        return false;
    const int err = open(s.folder.Path("program.stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    s.program = Spawn({*program}, Environment(s.environment), err, err, -1, s.xvfb);
    if (err >= 0)
        close(err);
    // The program answers the inventory's signal only once it watches for it: it then writes a first
    // inventory. Before that the signal would end it.
    return s.program > 0 && WaitUntil([&] { return fs::exists(s.inventory); }, 20000);
}

pid_t ProgramSession::ProgramPid() const {
    return state_->program;
}

std::optional<int> ProgramSession::WaitForProgramEnd(int ms) {
    State& s = *state_;
    if (!s.programStatus && s.program > 0) {
        s.programStatus = Reap(s.program, ms);
        if (s.programStatus)
            s.programEnd = Now();
    }
    return s.programStatus;
}

std::optional<double> ProgramSession::ProgramEndTime() const {
    return state_->programEnd;
}

bool ProgramSession::Signal(int signal) {
    const State& s = *state_;
    return s.program > 0 && !s.programStatus && kill(s.program, signal) == 0;
}

std::string ProgramSession::ProgramOutput() const {
    std::ifstream file(state_->folder.Path("program.stderr"));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<std::vector<Window>> ProgramSession::Inventory() {
    State& s = *state_;
    if (s.program <= 0 || s.programStatus)
        return std::nullopt;
    std::error_code ignored;
    fs::remove(s.inventory, ignored);
    if (kill(s.program, SIGUSR1) != 0)
        return std::nullopt;
    // The window thread writes it between two events: a thread busy on the line answers late.
    if (!WaitUntil([&] { return fs::exists(s.inventory); }, 3000))
        return std::nullopt;
    return ParseInventory(s.inventory);
}

std::optional<Window> ProgramSession::WaitForWindow(const std::string& title, int ms,
                                                    const std::string& text) {
    return WaitForWindow(
        title, [&](const Window& w) { return text.empty() || w.Texts().find(text) != std::string::npos; },
        ms);
}

std::optional<Window> ProgramSession::WaitForWindow(const std::string& title,
                                                    const std::function<bool(const Window&)>& holds, int ms) {
    const std::regex pattern(title);
    std::optional<Window> found;
    WaitUntil(
        [&] {
            const auto windows = Inventory();
            if (!windows)
                return false;
            for (const Window& w : *windows)
                if (std::regex_search(w.title, pattern) && holds(w)) {
                    found = w;
                    return true;
                }
            return false;
        },
        ms);
    return found;
}

bool ProgramSession::WaitForNoWindow(const std::string& title, int ms) {
    const std::regex pattern(title);
    return WaitUntil(
        [&] {
            const auto windows = Inventory();
            return windows && std::none_of(windows->begin(), windows->end(), [&](const Window& w) {
                       return std::regex_search(w.title, pattern);
                   });
        },
        ms);
}

namespace {

// Where a control (by text or id) lies in a window as listed.
template <class Key> std::function<std::optional<ScreenRect>(const Window&)> ControlPlace(Key key) {
    return [key](const Window& window) -> std::optional<ScreenRect> {
        if (const Control* c = window.Find(key))
            return c->rect;
        return std::nullopt;
    };
}

} // namespace

bool ProgramSession::ClickAt(int x, int y, const char* action) {
    std::vector<std::string> argv = {"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)};
    for (const std::string& word : Split(action, ' '))
        argv.push_back(word);
    const pid_t pid = Spawn(argv, Environment(state_->environment), -1, -1, -1, state_->xvfb);
    if (pid <= 0)
        return false;
    const std::optional<int> status = Reap(pid, 5000);
    if (!status)
        End(pid, 1000);
    return status == 0;
}

bool ProgramSession::Press(const Window& window, const std::string& control) {
    const Control* c = window.Find(control);
    EXPECT_NE(c, nullptr) << "no control \"" << control << "\" in \"" << window.title << "\"";
    EXPECT_TRUE(!c || c->enabled) << "\"" << control << "\" is disabled";
    return c && PressIn(window, ControlPlace(control), "click 1");
}

bool ProgramSession::Press(const Window& window, int id) {
    const Control* c = window.Find(id);
    EXPECT_NE(c, nullptr) << "no control " << id << " in \"" << window.title << "\"";
    return c && PressIn(window, ControlPlace(id), "click 1");
}

bool ProgramSession::Hold(const Window& window, const std::string& control) {
    const Control* c = window.Find(control);
    EXPECT_NE(c, nullptr) << "no control \"" << control << "\" in \"" << window.title << "\"";
    return c && PressIn(window, ControlPlace(control), "mousedown 1");
}

bool ProgramSession::Release() {
    const pid_t pid = Spawn({"/usr/bin/xdotool", "mouseup", "1"}, Environment(state_->environment), -1, -1,
                            -1, state_->xvfb);
    return pid > 0 && Reap(pid, 5000) == 0;
}

// The first entry (of a menu bar, a menu, a list) that starts with `text`, as now shown; nullopt when
// none showed within `ms`.
std::optional<MenuItem> ProgramSession::WaitForItem(const std::string& text, int ms) {
    std::optional<MenuItem> found;
    WaitUntil(
        [&] {
            if (const auto now = Inventory())
                for (const Window& open : *now)
                    for (const MenuItem& i : open.items)
                        if (!found && Shown(i.text).rfind(text, 0) == 0)
                            found = i;
            return found.has_value();
        },
        ms);
    return found;
}

bool ProgramSession::Choose(const Window& window, int comboId, const std::string& entry) {
    if (!Press(window, comboId))
        return false;
    const std::optional<MenuItem> item = WaitForItem(entry, 5000);
    EXPECT_TRUE(item) << "the list " << comboId << " has no entry \"" << entry << "\"";
    return item && ClickAt(item->rect.CentreX(), item->rect.CentreY(), "click 1");
}

bool ProgramSession::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"/usr/bin/xdotool", "key", "--delay", "50"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const pid_t pid = Spawn(argv, Environment(state_->environment), -1, -1, -1, state_->xvfb);
    return pid > 0 && Reap(pid, 5000) == 0;
}

bool ProgramSession::Type(const std::string& text) {
    // "--" ends the options: a text such as "-16000" is typed, not taken for one.
    const pid_t pid = Spawn({"/usr/bin/xdotool", "type", "--delay", "20", "--", text},
                            Environment(state_->environment), -1, -1, -1, state_->xvfb);
    return pid > 0 && Reap(pid, 10000) == 0;
}

bool ProgramSession::Answer(const std::string& title, const std::string& button, int ms) {
    const std::optional<Window> box = WaitForWindow(title, ms);
    EXPECT_TRUE(box) << "no box \"" << title << "\"";
    return box && Press(*box, button);
}

bool ProgramSession::ChooseMenu(const std::string& menu, const std::string& item) {
    const std::optional<MenuItem> target = OpenMenu(menu, item);
    EXPECT_TRUE(!target || target->enabled) << "\"" << item << "\" is disabled";
    return target && target->enabled && Click(*target);
}

std::optional<MenuItem> ProgramSession::OpenMenu(const std::string& menu, const std::string& item) {
    // A user who clicked and saw no menu (or not the item yet) clicks again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto windows = Inventory();
        const MenuItem* entry = nullptr;
        if (windows)
            for (const Window& w : *windows)
                for (const MenuItem& i : w.items)
                    if (Shown(i.text) == menu && i.enabled)
                        entry = &i;
        if (!entry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        if (!Click(*entry))
            return std::nullopt;
        // The menu opens as a window of its own, listing its items.
        if (const std::optional<MenuItem> target = WaitForItem(item, 3000))
            return target;
        Keys({"Escape"});
    }
    ADD_FAILURE() << "the menu \"" << menu << "\" did not show \"" << item << "\"";
    return std::nullopt;
}

bool ProgramSession::Click(const MenuItem& item) {
    return ClickAt(item.rect.CentreX(), item.rect.CentreY(), "click 1");
}

bool ProgramSession::CloseBox(const Window& window) {
    xcb_connection_t* x = xcb_connect(state_->display.c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const auto atom = [x](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return found;
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), deleteWindow = atom("WM_DELETE_WINDOW"),
                     name = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    // The top-level window shown with this title (the program's hidden windows are not viewable).
    xcb_window_t target = XCB_WINDOW_NONE;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && target == XCB_WINDOW_NONE; ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            xcb_get_property_reply_t* title =
                viewable ? xcb_get_property_reply(x, xcb_get_property(x, 0, children[i], name, utf8, 0, 1024),
                                                  nullptr)
                         : nullptr;
            if (title &&
                std::string(static_cast<const char*>(xcb_get_property_value(title)),
                            static_cast<size_t>(xcb_get_property_value_length(title))) == window.title)
                target = children[i];
            free(title);
        }
        free(tree);
    }
    if (target != XCB_WINDOW_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        // A round trip before closing: a server that finds the request and the hang-up together (a
        // busy machine schedules it late) drops the connection unread, and the close with it.
        free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    }
    xcb_disconnect(x);
    EXPECT_NE(target, XCB_WINDOW_NONE) << "no window \"" << window.title << "\" on the display";
    return target != XCB_WINDOW_NONE;
}

std::string ProgramSession::Describe() {
    State& s = *state_;
    std::ostringstream out;
    Screenshot("failure");
    if (const auto windows = Inventory()) {
        out << "windows:\n";
        for (const Window& w : *windows) {
            out << "  \"" << w.title << "\"" << (w.modal ? " (modal)" : "") << "\n";
            for (const Control& c : w.controls)
                if (c.visible && !c.text.empty())
                    out << "    " << c.kind << " " << c.id << (c.enabled ? "" : " disabled") << ": " << c.text
                        << "\n";
        }
    } else {
        out << "the program shows nothing (busy or gone)\n";
    }
    for (const auto& drive : s.drives) {
        const std::vector<DriveLogLine> log = drive->Log();
        out << drive->Port() << ", the newest of " << log.size() << " requests:\n";
        for (size_t i = log.size() > 40 ? log.size() - 40 : 0; i < log.size(); ++i)
            out << "  " << std::fixed << log[i].time << " " << log[i].request << " " << log[i].fate << "\n";
    }
    std::ifstream errors(s.folder.Path("program.stderr"));
    out << "KeloServo's error output:\n" << errors.rdbuf();
    return out.str();
}

void ProgramSession::Screenshot(const std::string& moment) {
    const char* folder = std::getenv("KELO_SCREENSHOT_DIR");
    if (!folder || !*folder || !Ok())
        return;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const std::string path = std::string(folder) + "/" + TestName() + "-" + std::to_string(++state_->shots) +
                             "-" + moment + ".png";
    const pid_t pid = Spawn({"/usr/bin/import", "-display", state_->display, "-window", "root", path},
                            Environment(state_->environment), -1, -1, -1, state_->xvfb);
    if (pid > 0 && !Reap(pid, 10000))
        End(pid, 1000);
}

ProgramSession::ScreenImage ProgramSession::ScreenPixels() {
    ScreenImage image;
    if (!Ok())
        return image;
    const std::string path = state_->folder.Path("screen.ppm");
    const pid_t pid =
        Spawn({"/usr/bin/import", "-display", state_->display, "-window", "root", "-depth", "8", path},
              Environment(state_->environment), -1, -1, -1, state_->xvfb);
    if (pid <= 0 || !Reap(pid, 10000)) {
        if (pid > 0)
            End(pid, 1000);
        return image;
    }
    // A binary portable pixmap: "P6", width, height, the largest value (255), one blank, the pixels.
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int largest = 0;
    in >> magic >> image.width >> image.height >> largest;
    in.get();
    if (magic != "P6" || largest != 255 || image.width <= 0 || image.height <= 0)
        return {};
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size())))
        return {};
    return image;
}

bool ProgramSession::KillDisplay() {
    // Not reaped here: the process id stays the server's until the session ends, so its end never
    // signals another process that took the number.
    const State& s = *state_;
    return s.xvfb > 0 && kill(s.xvfb, SIGKILL) == 0;
}

bool ProgramSession::ChooseTab(const Window& window, const std::function<bool(const Window&)>& shows) {
    const auto strip = std::find_if(window.controls.begin(), window.controls.end(),
                                    [](const Control& c) { return c.kind == "QTabBar" && c.visible; });
    EXPECT_NE(strip, window.controls.end()) << "no tab strip in \"" << window.title << "\"";
    if (strip == window.controls.end())
        return false;
    constexpr int kStep = 20; // narrower than any tab's caption
    for (int x = strip->rect.x + kStep / 2; x < strip->rect.x + strip->rect.width; x += kStep) {
        if (!ClickAt(x, strip->rect.CentreY(), "click 1"))
            return false;
        // A click on the tab already shown changes nothing: the next one goes further right.
        if (WaitUntil(
                [&] {
                    const auto windows = Inventory();
                    return windows && std::any_of(windows->begin(), windows->end(), [&](const Window& w) {
                               return w.title == window.title && shows(w);
                           });
                },
                500))
            return true;
    }
    return false;
}

void ProgramSession::SetEnvironment(const std::string& name, const std::string& value) {
    state_->environment[name] = value;
}

void ProgramSession::Preload(const std::string& library) {
    static const char* const asan = std::getenv("ASAN_OPTIONS");
    const std::string options = asan ? asan : "";
    SetEnvironment("LD_PRELOAD", library);
    // The library is loaded ahead of the address sanitizer's run-time, which would refuse that order.
    SetEnvironment("ASAN_OPTIONS", library.empty()
                                       ? options
                                       : (options.empty() ? "" : options + ":") + "verify_asan_link_order=0");
}

namespace {

// A property of a window on the display (as 32-bit values or bytes), empty when it is not there.
std::string WindowProperty(xcb_connection_t* x, xcb_window_t window, const char* name, xcb_atom_t type) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    if (!atom)
        return {};
    const xcb_atom_t property = atom->atom;
    free(atom);
    std::string value;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1 << 16), nullptr)) {
        const int bytes = xcb_get_property_value_length(reply);
        if (reply->type != XCB_ATOM_NONE && bytes > 0)
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)), static_cast<size_t>(bytes));
        free(reply);
    }
    return value;
}

} // namespace

bool ProgramSession::StartWindowManager() {
    State& s = *state_;
    if (!Ok() || s.windowManager > 0)
        return false;
    const auto start = [&] {
        const int log =
            open(s.folder.Path("openbox.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        s.windowManager =
            Spawn({"/usr/bin/openbox", "--sm-disable"}, Environment(s.environment), log, log, -1, s.xvfb);
        if (log >= 0)
            close(log);
    };
    start();
    // It runs once it names itself on the root window. On a busy machine it now and then fails to
    // open the display at its start: it is started again then, within the same bound.
    int starts = 1;
    const bool up = WaitUntil(
        [&] {
            if (s.windowManager > 0 && waitpid(s.windowManager, nullptr, WNOHANG) == s.windowManager) {
                s.windowManager = -1;
                if (starts++ < 5)
                    start();
            }
            xcb_connection_t* x = xcb_connect(s.display.c_str(), nullptr);
            bool named = false;
            if (!xcb_connection_has_error(x)) {
                const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
                named = !WindowProperty(x, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
            }
            xcb_disconnect(x);
            return named;
        },
        10000);
    if (!up) {
        std::ifstream log(s.folder.Path("openbox.log"));
        std::cout << "openbox did not come up (" << starts << " starts):\n" << log.rdbuf() << "\n";
    }
    return up;
}

std::vector<std::string> ProgramSession::StackingTitles() {
    std::vector<std::string> titles;
    xcb_connection_t* x = xcb_connect(state_->display.c_str(), nullptr);
    if (!xcb_connection_has_error(x)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const std::string list = WindowProperty(x, root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        xcb_intern_atom_reply_t* utf8 =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "UTF8_STRING"), nullptr);
        const xcb_atom_t utf8Type = utf8 ? utf8->atom : xcb_atom_t{XCB_ATOM_STRING};
        free(utf8);
        for (size_t at = 0; at + sizeof(xcb_window_t) <= list.size(); at += sizeof(xcb_window_t)) {
            xcb_window_t window = 0;
            memcpy(&window, list.data() + at, sizeof window);
            titles.push_back(WindowProperty(x, window, "_NET_WM_NAME", utf8Type));
        }
    }
    xcb_disconnect(x);
    return titles;
}

bool ProgramSession::StartConnectedProgram(const std::string& portName) {
    const SimDrive& drive = StartDrive(portName);
    return !drive.Port().empty() && StartProgram(drive) && Answer("^Read Parameter$", "No") &&
           WaitForNoWindow("^Read Parameter$");
}

bool ProgramSession::ActivateWindow(const std::string& title) {
    // From a pager or task bar, which the user pressed.
    return SendToManagedWindow(title, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
}

bool ProgramSession::MaximiseWindow(const std::string& title) {
    return SetMaximised(title, true);
}

bool ProgramSession::RestoreWindow(const std::string& title) {
    return SetMaximised(title, false);
}

bool ProgramSession::SetMaximised(const std::string& title, bool maximised) {
    xcb_connection_t* x = xcb_connect(state_->display.c_str(), nullptr);
    std::array<uint32_t, 3> data{maximised ? 1u : 0u, 0, 0}; // _NET_WM_STATE_ADD or _REMOVE
    bool named = false;
    if (!xcb_connection_has_error(x)) {
        const char* names[] = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
        named = true;
        for (size_t i = 0; i < 2; ++i) {
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(names[i])), names[i]), nullptr);
            named = named && atom != nullptr;
            if (atom)
                data[i + 1] = atom->atom;
            free(atom);
        }
    }
    xcb_disconnect(x);
    return named && SendToManagedWindow(title, "_NET_WM_STATE", data);
}

bool ProgramSession::SendToManagedWindow(const std::string& title, const char* message,
                                         const std::array<uint32_t, 3>& data) {
    xcb_connection_t* x = xcb_connect(state_->display.c_str(), nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(x)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const std::string list = WindowProperty(x, root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        const std::vector<std::string> titles = StackingTitles();
        const std::regex pattern(title);
        for (size_t i = 0; i < titles.size() && !sent; ++i) {
            if (!std::regex_search(titles[i], pattern) || (i + 1) * sizeof(xcb_window_t) > list.size())
                continue;
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(message)), message), nullptr);
            if (!atom)
                break;
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            memcpy(&event.window, list.data() + i * sizeof(xcb_window_t), sizeof event.window);
            event.type = atom->atom;
            for (size_t k = 0; k < data.size(); ++k)
                event.data.data32[k] = data[k];
            free(atom);
            xcb_send_event(x, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
            // A round trip before closing, as in CloseBox: the request must not go with the hang-up.
            free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
            sent = true;
        }
    }
    xcb_disconnect(x);
    return sent;
}

namespace {

// A file dialog's file name field: its one line edit that is shown and takes input.
const Control* FileNameField(const Window& dialog) {
    for (const Control& c : dialog.controls)
        if (c.kind == "QLineEdit" && c.visible && c.enabled && c.rect.width > 0)
            return &c;
    return nullptr;
}

// The titled window the display shows at a point of the screen (the first window with a title on the
// way down from the root: a window manager's frames have none) and its client area's top-left.
struct ShownWindow {
    std::string title;
    int x = 0, y = 0;
};

std::optional<ShownWindow> WindowShownAt(const std::string& display, int atX, int atY) {
    std::optional<ShownWindow> shown;
    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(x)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        xcb_intern_atom_reply_t* utf8 =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "UTF8_STRING"), nullptr);
        const xcb_atom_t utf8Type = utf8 ? utf8->atom : xcb_atom_t{XCB_ATOM_STRING};
        free(utf8);
        xcb_window_t at = root;
        for (int depth = 0; depth < 16 && !shown; ++depth) {
            xcb_translate_coordinates_reply_t* below = xcb_translate_coordinates_reply(
                x,
                xcb_translate_coordinates(x, root, at, static_cast<int16_t>(atX), static_cast<int16_t>(atY)),
                nullptr);
            const xcb_window_t child = below ? below->child : xcb_window_t{XCB_WINDOW_NONE};
            free(below);
            if (child == XCB_WINDOW_NONE)
                break;
            at = child;
            const std::string title = WindowProperty(x, at, "_NET_WM_NAME", utf8Type);
            if (title.empty())
                continue;
            xcb_translate_coordinates_reply_t* origin =
                xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, at, root, 0, 0), nullptr);
            if (origin)
                shown = ShownWindow{title, origin->dst_x, origin->dst_y};
            free(origin);
        }
    }
    xcb_disconnect(x);
    return shown;
}

} // namespace

bool ProgramSession::PressIn(const Window& window,
                             const std::function<std::optional<ScreenRect>(const Window&)>& find,
                             const char* action) {
    std::optional<ScreenRect> target = find(window);
    if (!target)
        return false;
    // A window manager maps, places and frames a window some time after the program listed it (the
    // busier the machine, the later): a click sent before lands on whatever was there. A user clicks
    // where the window is seen, so the click waits for the display to show it where it is listed.
    // Past the bound it goes where the inventory last placed it.
    std::optional<Window> listed = window;
    WaitUntil(
        [&] {
            if (!listed)
                if (const auto windows = Inventory())
                    for (const Window& w : *windows)
                        if (w.title == window.title && !listed)
                            listed = w;
            if (!listed)
                return false;
            if (const std::optional<ScreenRect> now = find(*listed))
                target = now;
            const std::optional<ShownWindow> shown =
                WindowShownAt(state_->display, target->CentreX(), target->CentreY());
            const bool there = shown && shown->title == window.title && shown->x == listed->rect.x &&
                               shown->y == listed->rect.y;
            listed.reset(); // looked for again in the next inventory
            return there;
        },
        3000);
    return ClickAt(target->CentreX(), target->CentreY(), action);
}

bool ProgramSession::PressAt(const Window& window, int x, int y) {
    return PressIn(
        window,
        [&](const Window& now) {
            return ScreenRect{x + now.rect.x - window.rect.x, y + now.rect.y - window.rect.y, 1, 1};
        },
        "click 1");
}

bool ProgramSession::Drag(const Window& window, int fromX, int fromY, int toX, int toY) {
    // Moved in steps, held a moment at each, as a hand moves: the window follows every move.
    std::string action = "mousedown 1";
    for (int step = 1; step <= 4; ++step)
        action += " sleep 0.05 mousemove " + std::to_string(fromX + (toX - fromX) * step / 4) + " " +
                  std::to_string(fromY + (toY - fromY) * step / 4);
    action += " sleep 0.05 mouseup 1";
    return PressIn(
        window,
        [&](const Window& now) {
            return ScreenRect{fromX + now.rect.x - window.rect.x, fromY + now.rect.y - window.rect.y, 1, 1};
        },
        action.c_str());
}

bool ProgramSession::ChooseFile(const std::string& title, const std::string& path, int ms) {
    const std::optional<Window> dialog = WaitForWindow(
        title, [](const Window& w) { return w.modal && FileNameField(w) != nullptr; }, ms);
    EXPECT_TRUE(dialog) << "no file dialog \"" << title << "\"";
    if (!dialog)
        return false;
    const Control* field = FileNameField(*dialog);
    // Whatever the field offers is replaced by the path.
    if (!PressAt(*dialog, field->rect.CentreX(), field->rect.CentreY()) || !Keys({"ctrl+a"}) || !Type(path))
        return false;
    // Return takes the typed path, with the completer's list open or not.
    return Keys({"Return"}) && WaitForNoWindow("^" + dialog->title + "$", ms);
}

} // namespace program
