// kelo-drive-sim as scripts and the launcher use it: start, read the port name, talk, stop.
#include "PtyClient.h"
#include "SimTestSupport.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Paths.h"
#include "sim/SimFactoryDefaults.h"
#include "tests/support/TestTime.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace simtest;
namespace fs = std::filesystem;

// The test's process environment, handed unchanged to posix_spawn so that the simulator inherits
// the test's variables.
extern char** environ;

namespace {

// A spawned simulator. pid stays -1 if spawning failed, and out is the read end of a pipe carrying
// the simulator's stdout, which the caller must close.
struct Started {
    pid_t pid = -1;
    int out = -1; // the program's stdout
};

// Runs kelo-drive-sim from the folder of the test executable, found through /proc/self/exe, with
// the given arguments after argv[0]. The argv pointers point into the local copy of args, which
// lives until posix_spawn returns. If the pipe cannot be made, both fields stay -1.
Started StartSimulator(std::vector<std::string> args) {
    std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "kelo-drive-sim").string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's write end of the pipe becomes its stdout, and the child gets no copy of the read
    // end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Started started;
    if (posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's copy of the write end lets the pipe reach end-of-file once the child
    // exits. Without it, ReadLine would wait out its whole poll time-out.
    close(pipeFds[1]);
    started.out = pipeFds[0];
    return started;
}

// Reads one byte at a time so that later output stays in the pipe. It stops at a newline,
// end-of-file, a read error or 5 s without data, and returns the line without its newline, which
// may be partial or empty.
std::string ReadLine(int fd) {
    std::string line;
    char c;
    pollfd pfd{fd, POLLIN, 0};
    while (poll(&pfd, 1, 5000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Returns the exit code after a normal exit, or -1 when the process ended through a signal.
int StopAndWait(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The fault refuses the first read of 0F04 with "!", while the second read gets a full 7-byte
// answer, so the fault applies once.
TEST(SimProgram, ServesUntilTerminatedAndCleansUp) {
    ScopedTempFolder temp;
    Started sim = StartSimulator({"--series", "8", "--name", "ttySIM5", "--fault", "refuse@0F04#1"});
    ASSERT_GT(sim.pid, 0);
    // The simulator's first stdout line is the port name it serves, and it is read before any
    // client connects.
    EXPECT_EQ(ReadLine(sim.out), "ttySIM5");
    // Its sleeps keep the emulated wire time only with the smallest timer slack.
    std::ifstream slack("/proc/" + std::to_string(sim.pid) + "/timerslack_ns");
    std::string nanoseconds;
    EXPECT_TRUE(slack >> nanoseconds);
    EXPECT_EQ(nanoseconds, "1");
    const std::string link = VirtualPortsFolder() + "ttySIM5";
    ASSERT_TRUE(fs::is_symlink(link));
    {
        PtyClient client(link);
        // The ttySIM5 simulator was started with --series 8, and the answer it must give here
        // differs from the one the pty server test expects from its own drive.
        EXPECT_EQ(client.Exchange(Maker("R1171D"), 7), Maker("%0302"));
        EXPECT_EQ(client.Exchange(Maker("R10F04"), 7), "!");
        EXPECT_EQ(client.Exchange(Maker("R10F04"), 7).size(), 7u);
        // It starts with the series' factory defaults: the speed loop gain and integral time, whose
        // ranges hold no 0, among them.
        const std::vector<sim::FactoryWord>& factory = sim::FactoryParameters(8);
        for (const char* code : {"Sn211", "Sn212", "Cn025"}) {
            // value() throws for a code with no register address, which fails the test.
            const uint16_t address = ParamCodeRegisterAddress(code).value();
            auto it = std::find_if(factory.begin(), factory.end(),
                                   [address](const sim::FactoryWord& w) { return w.address == address; });
            ASSERT_NE(it, factory.end()) << code;
            EXPECT_NE(it->value, 0) << code;
            EXPECT_EQ(client.Exchange(Maker("R1" + sim::Hex4(address)), 7), Maker("%" + sim::Hex4(it->value)))
                << code;
        }
    }
    // SIGTERM must end the simulator with status 0 and remove both the link and its .description
    // file.
    EXPECT_EQ(StopAndWait(sim.pid, SIGTERM), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(link + ".description"));
    close(sim.out);
}

TEST(SimProgram, RefusesBadArguments) {
    ScopedTempFolder temp;
    // The cases are no arguments, a non-numeric series, an unknown fault, a name with a path in
    // it, and --series with no value. The test waits without killing, so a simulator that kept
    // serving would hang it.
    for (std::vector<std::string> args : {std::vector<std::string>{},
                                          {"--series", "x"},
                                          {"--series", "4", "--fault", "nope"},
                                          {"--series", "4", "--name", "../evil"},
                                          {"--series"}}) {
        Started sim = StartSimulator(args);
        ASSERT_GT(sim.pid, 0);
        int status = 0;
        waitpid(sim.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << testing::PrintToString(args);
        close(sim.out);
    }
}

namespace {

// A line of the drive's log file: its time and the rest ("R1171D.. answered", "# silent").
struct LogLine {
    double time = 0;
    std::string text;
};

// Each line is split at its first space into a seconds number and the text after it. std::stod
// throws on a line that does not start with a number, and a missing file gives an empty list.
std::vector<LogLine> ReadLog(const std::string& path) {
    std::vector<LogLine> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const size_t space = line.find(' ');
        lines.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
    }
    return lines;
}

// Waits until the log's last line is `text`; the log as it then is.
std::vector<LogLine> WaitForLastLine(const std::string& path, const std::string& text) {
    // The log is written by the other process, so it is re-read every 5 ms. On time-out the last
    // read is returned anyway, leaving the mismatch to the caller's check.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(5000));
    std::vector<LogLine> lines = ReadLog(path);
    while ((lines.empty() || lines.back().text != text) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lines = ReadLog(path);
    }
    return lines;
}

// Seconds on the steady clock, the clock the log's times are compared against.
double MonotonicNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The log shows binary RTU requests in this form, e.g. bytes 0x01 0x03 become "hex:0103".
std::string HexOf(const std::string& bytes) {
    std::string hex = "hex:";
    for (char c : bytes)
        hex += sim::Hex2(static_cast<uint8_t>(c));
    return hex;
}

} // namespace

// The log file shows every request as it reached the drive, on the test's own clock, with what
// became of it; the control channel starts and ends a silence when the test says so.
TEST(SimProgram, LogsEveryRequestWithItsTimeAndItsFateAndTakesControlCommands) {
    ScopedTempFolder temp;
    const std::string log = temp.Path() + "/drive.log";
    const std::string control = temp.Path() + "/control";
    Started sim = StartSimulator(
        {"--series", "8", "--name", "ttySIM6", "--fault", "refuse@0F04", "--log", log, "--control", control});
    ASSERT_GT(sim.pid, 0);
    ASSERT_EQ(ReadLine(sim.out), "ttySIM6");
    const double started = MonotonicNow();
    PtyClient client(VirtualPortsFolder() + "ttySIM6");
    ASSERT_TRUE(client.IsOpen());
    const int fifo = open(control.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    // Each command is sent as one newline-terminated line. The ASSERT inside the lambda only
    // leaves the lambda.
    const auto tell = [&](const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(write(fifo, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    };

    // A replyLength of 0 means no answer is expected. A logged text starting with '#' marks a
    // control command, which goes through the control channel instead of the port.
    struct Step {
        std::string request;
        size_t replyLength;
        std::string logged; // what the log says after the request
    };
    const std::string read = Maker("R1171D");
    const std::string dump = temp.Path() + "/registers";
    const std::string modbusRead = Ascii(1, 3, 0x1000, 1);
    const std::string modbusRefused = Rtu(1, 3, 0x0F04, 1);
    // The logged form of a Modbus ASCII request drops its last two characters (CR LF). "silent"
    // holds answers until "answer", the one-shot fault silences a single read, "set" writes 0x1234
    // to register 0x1000 for the second Modbus read, and an unknown command is logged as refused.
    const Step steps[] = {
        {read, 7, read + " answered"},
        {Maker("R10F04"), 1, Maker("R10F04") + " refused fault"},
        {modbusRead, 15, modbusRead.substr(0, modbusRead.size() - 2) + " answered"},
        {modbusRefused, 5, HexOf(modbusRefused) + " refused fault"},
        {"silent", 0, "# silent"},
        {read, 0, read + " unanswered"},
        {"answer", 0, "# answer"},
        {read, 7, read + " answered"},
        {"fault silent:read#1", 0, "# fault silent:read#1"},
        {read, 0, read + " unanswered fault"},
        {"set 1000 0x1234", 0, "# set 1000 0x1234"},
        {"dump " + dump, 0, "# dump " + dump},
        {modbusRead, 15, modbusRead.substr(0, modbusRead.size() - 2) + " answered"},
        {"bogus", 0, "# refused: bogus"},
    };
    std::vector<std::string> replies;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.logged);
        if (step.logged[0] == '#') {
            tell(step.request);
        } else {
            // Even when no answer is expected, Exchange waits for at least one byte, but only for
            // 200 ms, so it comes back empty.
            const std::string reply =
                client.Exchange(step.request, std::max<size_t>(step.replyLength, 1),
                                std::chrono::milliseconds(step.replyLength ? 2000 : 200));
            EXPECT_EQ(reply.size(), step.replyLength);
            if (step.request == modbusRead && reply.size() == step.replyLength)
                replies.push_back(reply.substr(7, 4)); // the word read
        }
        // Each step waits for its own log line, so the next step cannot race the log writer.
        const std::vector<LogLine> lines = WaitForLastLine(log, step.logged);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, step.logged);
    }
    // The first reply comes from before "set" and the second from after it.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1], "1234") << "the register set by the control channel";
    // The dump holds the whole image: every register once, in order, the one just set among them.
    std::ifstream image(dump);
    std::vector<std::string> words;
    for (std::string line; std::getline(image, line);)
        words.push_back(line);
    // The dump has one "AAAA VVVV" line for each 16-bit address from 0000 to FFFF.
    ASSERT_EQ(words.size(), 65536u);
    EXPECT_EQ(words[0x1000], "1000 1234");
    EXPECT_EQ(words[0x171D], "171D 0302") << "series 8's identity";
    EXPECT_EQ(words[0xFFFF].substr(0, 5), "FFFF ");
    const double ended = MonotonicNow();
    const std::vector<LogLine> lines = ReadLog(log);
    // The log must hold exactly one line per step.
    ASSERT_EQ(lines.size(), std::size(steps)) << "one line a request or command, nothing else";
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first time is compared with the moment the port name was read, so request times must
        // be stamped on arrival on the same steady clock.
        EXPECT_GE(lines[i].time, i ? lines[i - 1].time : started) << "the test's own clock, in order";
        EXPECT_LE(lines[i].time, ended);
    }
    close(fifo);
    EXPECT_EQ(StopAndWait(sim.pid, SIGTERM), 0);
    close(sim.out);
}
