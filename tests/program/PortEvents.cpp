// Loaded into KeloServo by a program test (LD_PRELOAD): the system's device monitor as the program
// sees it, fed by the test. The simulated drives' ports are no devices the system announces, so their
// plugging in is told here: each line "add NAME" or "remove NAME" written to the FIFO that
// KELO_PORT_EVENTS names is one event of the monitor the program opens. Every other device call goes
// to the system's library.
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

struct udev;
struct udev_monitor;
struct udev_device;

namespace {

// The one monitor the test feeds; its address is the handle the program holds.
struct FedMonitor {
    int fd = -1;
    std::string pending; // what was read past the last whole line
} fedMonitor;

// An event read from the FIFO.
struct FedDevice {
    std::string action;
    std::string name;
};

template <class Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool IsFed(const void* handle) {
    return handle == &fedMonitor;
}

// The events handed out and not yet given back: told apart from the library's devices by address.
std::set<const udev_device*> fedDevices;
const FedDevice* Fed(const udev_device* device) {
    return fedDevices.count(device) ? reinterpret_cast<const FedDevice*>(device) : nullptr;
}

} // namespace

extern "C" {

udev_monitor* udev_monitor_new_from_netlink(udev* context, const char* name) {
    const char* path = std::getenv("KELO_PORT_EVENTS");
    if (!path || !*path)
        return Next<udev_monitor* (*)(udev*, const char*)>("udev_monitor_new_from_netlink")(context, name);
    // Read and write: the FIFO never reads as ended while no test writes to it.
    fedMonitor.fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fedMonitor.fd < 0 ? nullptr : reinterpret_cast<udev_monitor*>(&fedMonitor);
}

int udev_monitor_filter_add_match_subsystem_devtype(udev_monitor* monitor, const char* subsystem,
                                                    const char* devtype) {
    if (IsFed(monitor))
        return 0;
    return Next<int (*)(udev_monitor*, const char*, const char*)>(
        "udev_monitor_filter_add_match_subsystem_devtype")(monitor, subsystem, devtype);
}

int udev_monitor_enable_receiving(udev_monitor* monitor) {
    return IsFed(monitor) ? 0 : Next<int (*)(udev_monitor*)>("udev_monitor_enable_receiving")(monitor);
}

int udev_monitor_get_fd(udev_monitor* monitor) {
    return IsFed(monitor) ? fedMonitor.fd : Next<int (*)(udev_monitor*)>("udev_monitor_get_fd")(monitor);
}

udev_monitor* udev_monitor_unref(udev_monitor* monitor) {
    if (!IsFed(monitor))
        return Next<udev_monitor* (*)(udev_monitor*)>("udev_monitor_unref")(monitor);
    close(fedMonitor.fd);
    fedMonitor.fd = -1;
    return nullptr;
}

udev_device* udev_monitor_receive_device(udev_monitor* monitor) {
    if (!IsFed(monitor))
        return Next<udev_device* (*)(udev_monitor*)>("udev_monitor_receive_device")(monitor);
    char buffer[256];
    const ssize_t got = read(fedMonitor.fd, buffer, sizeof buffer);
    if (got > 0)
        fedMonitor.pending.append(buffer, static_cast<size_t>(got));
    const size_t end = fedMonitor.pending.find('\n');
    if (end == std::string::npos)
        return nullptr;
    const std::string line = fedMonitor.pending.substr(0, end);
    fedMonitor.pending.erase(0, end + 1);
    const size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return nullptr;
    auto* device =
        reinterpret_cast<udev_device*>(new FedDevice{line.substr(0, blank), line.substr(blank + 1)});
    fedDevices.insert(device);
    return device;
}

const char* udev_device_get_action(udev_device* device) {
    if (const FedDevice* fed = Fed(device))
        return fed->action.c_str();
    return Next<const char* (*)(udev_device*)>("udev_device_get_action")(device);
}

const char* udev_device_get_sysname(udev_device* device) {
    if (const FedDevice* fed = Fed(device))
        return fed->name.c_str();
    return Next<const char* (*)(udev_device*)>("udev_device_get_sysname")(device);
}

udev_device* udev_device_unref(udev_device* device) {
    if (Fed(device)) {
        fedDevices.erase(device);
        delete reinterpret_cast<FedDevice*>(device);
        return nullptr;
    }
    return Next<udev_device* (*)(udev_device*)>("udev_device_unref")(device);
}

} // extern "C"
