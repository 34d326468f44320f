#include "framework/ui/LongRun.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A system bus that hangs must not hold a START or a block read for long.
constexpr int kBusCallMs = 1000;
constexpr const char* kStandardSystemBus = "unix:path=/run/dbus/system_bus_socket";

// One call on a connection of its own to the system bus, closed again afterwards: the bus may have
// come or gone since the last call, and the address is read each time (DBUS_SYSTEM_BUS_ADDRESS,
// else the standard socket).
std::optional<QDBusMessage> CallSystemBus(const char* service, const char* path, const char* interface,
                                          const char* method, const QList<QVariant>& arguments) {
    static std::atomic<unsigned> serial{0};
    const QString name = QStringLiteral("kelo-long-run-%1").arg(++serial);
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::optional<QDBusMessage> answer;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(
            QString::fromUtf8(address && *address ? address : kStandardSystemBus), name);
        if (bus.isConnected()) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                               QString::fromLatin1(interface), QString::fromLatin1(method));
            call.setArguments(arguments);
            QDBusMessage reply = bus.call(call, QDBus::Block, kBusCallMs);
            if (reply.type() == QDBusMessage::ReplyMessage)
                answer = std::move(reply);
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return answer;
}

pid_t CurrentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

bool SetThreadNice(pid_t thread, int nice) {
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0;
}

} // namespace

// ---- Keep-awake ---------------------------------------------------------------------------------

CKeepAwake::~CKeepAwake() {
    End();
}

void CKeepAwake::Begin() {
    std::lock_guard lock(mutex_);
    running_ = true;
    refused_ = false;
    TakeLocked();
}

void CKeepAwake::Request() {
    std::lock_guard lock(mutex_);
    if (running_ && hold_ < 0 && !refused_)
        TakeLocked();
}

void CKeepAwake::End() {
    std::lock_guard lock(mutex_);
    running_ = false;
    if (hold_ >= 0)
        ::close(hold_);
    hold_ = -1;
}

bool CKeepAwake::Held() const {
    std::lock_guard lock(mutex_);
    return hold_ >= 0;
}

void CKeepAwake::TakeLocked() {
    if (hold_ >= 0)
        return;
    // The login manager keeps the machine from sleeping and idling away while the descriptor it
    // hands out stays open anywhere: a program started from here (a help browser) must not keep it.
    const std::optional<QDBusMessage> reply = CallSystemBus(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        {QStringLiteral("sleep:idle"), QStringLiteral("KeloServo"),
         QStringLiteral("A trace is recording the drive"), QStringLiteral("block")});
    if (reply && !reply->arguments().isEmpty()) {
        const auto descriptor = qdbus_cast<QDBusUnixFileDescriptor>(reply->arguments().constFirst());
        if (descriptor.isValid())
            hold_ = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    }
    refused_ = hold_ < 0;
}

// ---- Thread priority ----------------------------------------------------------------------------

bool RaiseCurrentThreadPriority() {
    const pid_t thread = CurrentThreadId();
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno == 0 && current <= RaisedThreadNice)
        return true;
    // RealtimeKit hands out priority to users who may not set it themselves, within its own limits.
    if (CallSystemBus("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                      "org.freedesktop.RealtimeKit1", "MakeThreadHighPriority",
                      {QVariant::fromValue<quint64>(static_cast<quint64>(thread)),
                       QVariant::fromValue<qint32>(RaisedThreadNice)}))
        return true;
    if (SetThreadNice(thread, RaisedThreadNice))
        return true;
    // The kernel lets a user lower a nice value down to 20 - RLIMIT_NICE.
    rlimit limit{};
    if (errno != 0 && ::getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const int lowest = 20 - static_cast<int>(limit.rlim_cur);
        if (lowest < current && SetThreadNice(thread, lowest))
            return true;
    }
    return false;
}
