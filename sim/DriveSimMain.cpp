// kelo-drive-sim: serves a simulated drive on a pseudo-terminal registered as a virtual port.
#include "sim/FaultSpec.h"
#include "sim/SimDrive.h"
#include "sim/SimDriveFunctions.h"
#include "sim/SimPtyServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: kelo-drive-sim --series N [--name ttySIM0] [--wire-baud B] [--station S]\n"
    "                      [--no-register] [--fault SPEC]... [--log FILE] [--control FIFO]\n"
    "SPEC: see sim/README.md (e.g. refuse@0F04, silent:read, delay=200@0201, drop:write#1,\n"
    "      slow=3000:block for a slow line, corrupt=2:block for a noisy one,\n"
    "      freeze=7000:write+3 for a drive that stalls 7 s)\n";

bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 0);
    if (!text[0] || *end || v < -1000000 || v > 100000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The request log file: one line a request as the drive takes it, and one a control command, each
// written and flushed at once, so a test reads what reached the drive while it still serves.
class LogFile {
public:
    bool Open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        return file_ != nullptr;
    }
    ~LogFile() {
        if (file_)
            std::fclose(file_);
    }
    // "<seconds>.<microseconds> <text>": CLOCK_MONOTONIC, which a test on the same machine reads too.
    void Write(const std::string& text) {
        if (!file_)
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::lock_guard lock(mutex_);
        std::fprintf(file_, "%lld.%06ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
                     text.c_str());
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
};

// A drive that stays silent until told otherwise: a freeze longer than any test.
constexpr std::chrono::hours kSilentForGood{24 * 365};

// Every register as the drive holds it, one "AAAA VVVV" line each (hex), written whole before the
// command is logged, so a test that saw the log line reads the complete image.
bool DumpRegisters(const CSimDrive& drive, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (unsigned address = 0; address <= 0xFFFF; ++address)
        std::fprintf(file, "%04X %04X\n", address, drive.GetRegister(static_cast<uint16_t>(address)));
    return std::fclose(file) == 0;
}

// Carries out one control line; false when it is not understood.
bool Control(CSimDrive& drive, CSimDriveFunctions& functions, const std::string& line, std::string* error) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "freeze") {
        int ms = 0;
        std::string count;
        if (!(words >> count) || !ParseInt(count.c_str(), ms) || ms <= 0) {
            *error = "freeze needs a time in ms";
            return false;
        }
        drive.Freeze(std::chrono::milliseconds(ms));
    } else if (command == "silent") {
        drive.Freeze(kSilentForGood);
    } else if (command == "answer") {
        drive.Thaw();
    } else if (command == "fault") {
        std::string spec;
        std::vector<SimFault> faults;
        if (!(words >> spec) || !sim::ParseFaultSpec(spec, faults, error))
            return false;
        for (const SimFault& fault : faults)
            drive.AddFault(fault);
    } else if (command == "set") {
        std::string address, value;
        int a = 0, v = 0;
        if (!(words >> address >> value) || !ParseInt(("0x" + address).c_str(), a) || a > 0xFFFF ||
            !ParseInt(value.c_str(), v) || v < -32768 || v > 0xFFFF) {
            *error = "set needs a register (hex) and a value";
            return false;
        }
        drive.SetRegister(static_cast<uint16_t>(a), static_cast<uint16_t>(v));
    } else if (command == "clear") {
        drive.ClearFaults();
    } else if (command == "dump") {
        std::string path;
        if (!(words >> path) || !DumpRegisters(drive, path)) {
            *error = "dump needs a file it can write";
            return false;
        }
    } else if (command == "alignment-reads") {
        int reads = 0;
        std::string count;
        if (!(words >> count) || !ParseInt(count.c_str(), reads) || reads <= 0) {
            *error = "alignment-reads needs a count";
            return false;
        }
        functions.motor.SetAlignmentReads(reads);
    } else if (command == "analysis-polls") {
        int polls = 0;
        std::string count;
        if (!(words >> count) || !ParseInt(count.c_str(), polls) || polls < 0) {
            *error = "analysis-polls needs a count";
            return false;
        }
        SimAnalysisOptions options = functions.machine.AnalysisOptions();
        options.completionPolls = polls;
        functions.machine.SetAnalysisOptions(options);
    } else {
        *error = "unknown control command";
        return false;
    }
    return true;
}

// Reads control lines from a FIFO until Stop(). The FIFO is opened for reading and writing, so a
// writer that closes it does not end the reading.
class ControlChannel {
public:
    ControlChannel(CSimDrive& drive, CSimDriveFunctions& functions, LogFile& log)
        : drive_(drive), functions_(functions), log_(log) {}
    ~ControlChannel() { Stop(); }

    bool Start(const std::string& path, std::string* error) {
        if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
            *error = "cannot make the control FIFO " + path;
            return false;
        }
        fifo_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fifo_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
            *error = "cannot open the control FIFO " + path;
            return false;
        }
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    void Stop() {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t written = write(wake_[1], "x", 1);
            thread_.join();
        }
        for (int fd : {fifo_, wake_[0], wake_[1]})
            if (fd >= 0)
                close(fd);
        fifo_ = wake_[0] = wake_[1] = -1;
    }

private:
    void Serve() {
        std::string pending;
        for (;;) {
            pollfd fds[2] = {{fifo_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            char buffer[256];
            const ssize_t count = read(fifo_, buffer, sizeof buffer);
            if (count <= 0)
                continue;
            pending.append(buffer, static_cast<size_t>(count));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::string error;
                if (Control(drive_, functions_, line, &error)) {
                    log_.Write("# " + line);
                } else {
                    log_.Write("# refused: " + line);
                    std::cerr << "kelo-drive-sim: control \"" << line << "\": " << error << std::endl;
                }
            }
        }
    }

    CSimDrive& drive_;
    CSimDriveFunctions& functions_;
    LogFile& log_;
    int fifo_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    int series = -1;
    int station = 1;
    SimPtyOptions options;
    std::vector<SimFault> faults;
    std::string logPath;
    std::string controlPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "kelo-drive-sim: " << arg << " needs " << what << "\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--series") {
            if (!ParseInt(value("a number"), series) || series < 0 || series > 255) {
                std::cerr << "kelo-drive-sim: bad series\n";
                return 2;
            }
        } else if (arg == "--name") {
            options.name = value("a port name");
        } else if (arg == "--wire-baud") {
            if (!ParseInt(value("a baud rate"), options.wireBaud) || options.wireBaud < 0) {
                std::cerr << "kelo-drive-sim: bad baud rate\n";
                return 2;
            }
        } else if (arg == "--station") {
            if (!ParseInt(value("a station number"), station) || station < 0 || station > 255) {
                std::cerr << "kelo-drive-sim: bad station number\n";
                return 2;
            }
        } else if (arg == "--no-register") {
            options.registerVirtualPort = false;
        } else if (arg == "--fault") {
            std::string spec = value("a fault spec");
            std::string error;
            if (!sim::ParseFaultSpec(spec, faults, &error)) {
                std::cerr << "kelo-drive-sim: " << error << "\n";
                return 2;
            }
        } else if (arg == "--log") {
            logPath = value("a file");
        } else if (arg == "--control") {
            controlPath = value("a FIFO");
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "kelo-drive-sim: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (series < 0) {
        std::cerr << "kelo-drive-sim: --series is required\n" << kUsage;
        return 2;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The wire time is emulated with sleeps, which overshoot by the timer slack (50 us by default, a
    // large part of a character at high baud rates). Set before any thread starts, so all inherit it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    CSimDrive drive(series);
    // Nothing reads the in-memory log of the served drive; kept, it would only grow while it serves.
    // The log file, when asked for, takes every request as the drive logs it.
    drive.SetLogCapacity(0);
    LogFile log;
    if (!logPath.empty()) {
        if (!log.Open(logPath)) {
            std::cerr << "kelo-drive-sim: cannot write the log " << logPath << "\n";
            return 2;
        }
        drive.SetLogListener([&log](const SimLogEntry& entry) { log.Write(SimLogLine(entry)); });
    }
    drive.SetStationNumber(station);
    for (const SimFault& fault : faults)
        drive.AddFault(fault);
    // The machine with the trace memory and the recorder on the real clock, and every drive function
    // that moves it or reads it.
    CSimDriveFunctions functions(drive);
    functions.machine.SetRealTime(true);
    CSimPtyServer server(drive);
    std::string error;
    if (!server.Start(options, &error)) {
        std::cerr << "kelo-drive-sim: " << error << "\n";
        return 1;
    }
    ControlChannel control(drive, functions, log);
    if (!controlPath.empty() && !control.Start(controlPath, &error)) {
        std::cerr << "kelo-drive-sim: " << error << "\n";
        return 2;
    }
    std::cout << server.PortName() << std::endl;
    std::cerr << "kelo-drive-sim: series " << series << " on " << server.DevicePath();
    if (!server.VirtualPortPath().empty())
        std::cerr << " (" << server.VirtualPortPath() << ")";
    std::cerr << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    control.Stop();
    server.Stop();
    drive.SetLogListener({});
    return 0;
}
