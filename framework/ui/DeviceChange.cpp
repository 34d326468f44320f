/*
 * Keeps one process-wide list of registered window handles and a port monitor whose descriptor a
 * QSocketNotifier watches from the Qt event loop. Registering drops destroyed windows, adds the
 * window once and opens the monitor on first need. A failed open keeps its error, so later
 * registrations fail with it at once. Each monitor event, and each injected one, is sent
 * synchronously as WM_DEVICECHANGE to every registered window that still exists.
 */
#include "framework/ui/DeviceChange.h"

#include "framework/core/PortEnumeration.h"
#include "framework/ui/App.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Handles rather than pointers are kept, so a window destroyed without unregistering is skipped by
// CWnd::FromHandle in Deliver.
struct Hub {
    std::vector<HWND> windows;
    std::unique_ptr<CPortMonitor> monitor;
    QSocketNotifier* notifier = nullptr;
    std::string failure; // why the monitor could not be opened; kept so it is not tried again
};

Hub& TheHub() {
    static Hub hub;
    return hub;
}

// The port record lives on this stack frame, so the lParam pointer each window receives is valid
// only while its SendMessage call runs.
void Deliver(bool arrival, const std::string& name) {
    DEV_BROADCAST_PORT port;
    port.dbcp_name = name;
    port.devicePath = "/dev/" + name;
    // A handler may register or unregister windows: deliver to a copy of the list.
    const std::vector<HWND> windows = TheHub().windows;
    for (HWND handle : windows)
        if (CWnd* window = CWnd::FromHandle(handle))
            window->SendMessage(WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                                reinterpret_cast<LPARAM>(&port));
}

bool StartMonitor(Hub& hub) {
    if (hub.notifier)
        return true;
    // A recorded failure blocks any new Open until SetDeviceMonitorFailureForTesting clears it.
    if (!hub.failure.empty())
        return false;
    auto monitor = std::make_unique<CPortMonitor>();
    if (!monitor->Open()) {
        hub.failure = monitor->Error();
        return false;
    }
    hub.monitor = std::move(monitor);
    // The notifier is parented to the application object, while the monitor whose descriptor it
    // watches stays owned by the hub.
    hub.notifier =
        new QSocketNotifier(hub.monitor->Fd(), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(hub.notifier, &QSocketNotifier::activated, hub.notifier, [] {
        Hub& h = TheHub();
        if (!h.monitor)
            return;
        // One read per wake-up: the notifier fires again while more events wait.
        if (std::optional<PortChange> change = h.monitor->ReadEvent())
            Deliver(change->kind == PortChange::arrival, change->name);
    });
    return true;
}

} // namespace

bool RegisterDeviceChangeWindow(CWnd* window, std::string* reason) {
    if (!window || !window->GetSafeHwnd()) {
        if (reason)
            *reason = std::strerror(EINVAL);
        return false;
    }
    EnsureQtApplication();
    Hub& hub = TheHub();
    // Handles of windows destroyed since they registered are dropped first, so the list does not
    // keep growing.
    hub.windows.erase(
        std::remove_if(hub.windows.begin(), hub.windows.end(), [](HWND h) { return !::IsWindow(h); }),
        hub.windows.end());
    if (std::find(hub.windows.begin(), hub.windows.end(), window->GetSafeHwnd()) == hub.windows.end())
        hub.windows.push_back(window->GetSafeHwnd());
    // The window stays registered even when the monitor fails, so injected events still reach it.
    if (StartMonitor(hub))
        return true;
    if (reason)
        *reason = hub.failure;
    return false;
}

BOOL RegisterDeviceNotifications(CWnd* window) {
    std::string reason;
    if (RegisterDeviceChangeWindow(window, &reason))
        return TRUE;
    AfxMessageBox("Can't register device notification: " + reason, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void UnregisterDeviceChangeWindow(CWnd* window) {
    if (!window)
        return;
    Hub& hub = TheHub();
    hub.windows.erase(std::remove(hub.windows.begin(), hub.windows.end(), window->GetSafeHwnd()),
                      hub.windows.end());
}

void InjectDeviceChange(bool arrival, const std::string& portName) {
    Deliver(arrival, portName);
}

void SetDeviceMonitorFailureForTesting(const std::string& reason) {
    Hub& hub = TheHub();
    // The notifier is deleted before the monitor, so nothing is left watching a closed descriptor;
    // an empty reason only clears the recorded failure.
    delete hub.notifier;
    hub.notifier = nullptr;
    hub.monitor.reset();
    hub.failure = reason;
}
