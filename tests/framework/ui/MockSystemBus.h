#pragma once
// A system message bus of the test's own: dbus-daemon on a private address, with stand-ins for the
// services the program asks (python3-dbusmock: its login manager template, a RealtimeKit object),
// and DBUS_SYSTEM_BUS_ADDRESS pointing at it while it runs. Every process it starts is ended by its
// process id when it goes (and gets SIGTERM should the test itself be killed).
//
//     MockSystemBus bus;
//     ASSERT_TRUE(bus.AddLogind());
//     ... bus.Inhibitors() ...
#include "tests/support/TestTime.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class MockSystemBus {
public:
    struct Inhibitor {
        std::string what, who, why, mode;
    };

    MockSystemBus() {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            oldAddress_ = old;
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, out[1]);
        close(out[1]);
        address_ = ReadLine(out[0], ScaledMs(10000));
        close(out[0]);
        if (address_.empty())
            return;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
        bus_ = QDBusConnection::connectToBus(QString::fromStdString(address_), kConnection);
    }
    ~MockSystemBus() {
        bus_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(kConnection);
        // The mocks first, the bus last: ended by their ids, waited for.
        for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid)
            End(*pid);
        if (oldAddress_)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress_->c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    MockSystemBus(const MockSystemBus&) = delete;
    MockSystemBus& operator=(const MockSystemBus&) = delete;

    bool Ok() const { return bus_.isConnected(); }

    // The login manager as dbusmock's template has it: Inhibit hands out a descriptor, and the
    // inhibitor is listed until every copy of it is closed.
    bool AddLogind() { return AddMock({"--template", "logind"}, "org.freedesktop.login1"); }
    // A RealtimeKit that takes every request and keeps a log of the calls.
    bool AddRealtimeKit() {
        if (!AddMock({"--system", kRealtimeKit, kRealtimeKitPath, kRealtimeKit}, kRealtimeKit))
            return false;
        const QDBusMessage reply =
            Call(kRealtimeKit, kRealtimeKitPath, "org.freedesktop.DBus.Mock", "AddMethod",
                 {QString(), QStringLiteral("MakeThreadHighPriority"), QStringLiteral("ti"), QString(),
                  QString()});
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // What the login manager lists now; nullopt when it did not answer.
    std::optional<std::vector<Inhibitor>> Inhibitors() {
        const QDBusMessage reply = Call("org.freedesktop.login1", "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", "ListInhibitors", {});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        std::vector<Inhibitor> list;
        const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            array.beginStructure();
            array >> what >> who >> why >> mode >> uid >> pid;
            array.endStructure();
            list.push_back({what.toStdString(), who.toStdString(), why.toStdString(), mode.toStdString()});
        }
        array.endArray();
        return list;
    }
    // Waits (bounded) until the login manager lists `count` inhibitors; what it lists then.
    std::vector<Inhibitor> WaitForInhibitors(size_t count, int ms = 5000) {
        std::vector<Inhibitor> listed;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(ms));
        do {
            listed = Inhibitors().value_or(std::vector<Inhibitor>{});
            if (listed.size() == count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return listed;
    }

    // The arguments of every MakeThreadHighPriority the RealtimeKit stand-in took: thread, priority.
    std::vector<std::pair<quint64, qint32>> PriorityRequests() {
        std::vector<std::pair<quint64, qint32>> calls;
        const QDBusMessage reply = Call(kRealtimeKit, kRealtimeKitPath, "org.freedesktop.DBus.Mock",
                                        "GetMethodCalls", {QStringLiteral("MakeThreadHighPriority")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return calls;
        const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            quint64 when = 0;
            std::vector<QVariant> arguments;
            array.beginStructure();
            array >> when;
            array.beginArray();
            while (!array.atEnd()) {
                QDBusVariant argument;
                array >> argument;
                arguments.push_back(argument.variant());
            }
            array.endArray();
            array.endStructure();
            if (arguments.size() == 2)
                calls.emplace_back(arguments[0].toULongLong(), arguments[1].toInt());
        }
        array.endArray();
        return calls;
    }

private:
    static constexpr const char* kConnection = "kelo-mock-system-bus";
    static constexpr const char* kRealtimeKit = "org.freedesktop.RealtimeKit1";
    static constexpr const char* kRealtimeKitPath = "/org/freedesktop/RealtimeKit1";

    // Debian's Python, where python3-dbusmock is installed (not whatever python3 comes first).
    bool AddMock(const std::vector<std::string>& arguments, const char* name) {
        if (!Ok())
            return false;
        std::vector<std::string> argv = {"/usr/bin/python3", "-m", "dbusmock"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Spawn(argv, -1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(20000));
        while (std::chrono::steady_clock::now() < end) {
            if (bus_.interface()->isServiceRegistered(QString::fromLatin1(name)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    QDBusMessage Call(const char* service, const char* path, const char* interface, const char* method,
                      const QList<QVariant>& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                           QString::fromLatin1(interface), QString::fromLatin1(method));
        call.setArguments(arguments);
        return bus_.call(call, QDBus::Block, ScaledMs(5000));
    }

    // Starts a program found on PATH with the bus's address in its environment; its standard output
    // to `out` (or left as the test's).
    void Spawn(const std::vector<std::string>& arguments, int out) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // Only what is safe between fork and exec: the child goes with the test.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            if (out >= 0)
                dup2(out, STDOUT_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (pid > 0)
            pids_.push_back(pid);
    }

    static std::string ReadLine(int fd, int ms) {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char c = 0;
            if (read(fd, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }

    static void End(pid_t pid) {
        kill(pid, SIGTERM);
        for (int tries = 0; tries < 200; ++tries) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    std::string address_;
    std::optional<std::string> oldAddress_;
    std::vector<pid_t> pids_;
    QDBusConnection bus_ = QDBusConnection(QString());
};
