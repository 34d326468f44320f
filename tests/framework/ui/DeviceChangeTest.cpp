// Port arrivals and removals reach registered windows as WM_DEVICECHANGE.
#include "UiTestSupport.h"

#include "framework/core/MessageSeam.h"
#include "framework/ui/DeviceChange.h"

#include <gtest/gtest.h>

namespace {

// Records each device-change message it receives as "+" for an arrival or "-" otherwise, followed
// by the port name, a space and the device path, so a test can compare what reached each window
// and in what order.
class CPortWatcher : public CWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWnd::GetMessageMap(),
                                    {msg::DeviceChange(&CPortWatcher::OnDeviceChange)});
        return &map;
    }
    // data is read as a DEV_BROADCAST_PORT pointer, and returning TRUE reports the message
    // handled. An arrival for ttyUSB0 gives "+ttyUSB0 /dev/ttyUSB0".
    BOOL OnDeviceChange(UINT event, DWORD_PTR data) {
        const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT*>(data);
        seen.push_back(std::string(event == DBT_DEVICEARRIVAL ? "+" : "-") + port->dbcp_name + " " +
                       port->devicePath);
        return TRUE;
    }
    std::vector<std::string> seen;
};

TEST(DeviceChange, RegisteredWindowsHearOfArrivalsAndRemovals) {
    CPortWatcher first, second, bystander;
    ASSERT_TRUE(CreateTopWindow(first));
    ASSERT_TRUE(CreateTopWindow(second));
    ASSERT_TRUE(CreateTopWindow(bystander));
    RegisterDeviceChangeWindow(&first);
    RegisterDeviceChangeWindow(&second);
    RegisterDeviceChangeWindow(&second); // twice is once

    InjectDeviceChange(true, "ttyUSB0");
    // Unregistering between the two changes means second hears only the arrival while first hears
    // both. bystander was never registered and hears nothing.
    UnregisterDeviceChangeWindow(&second);
    InjectDeviceChange(false, "ttyUSB0");

    EXPECT_EQ(first.seen, (std::vector<std::string>{"+ttyUSB0 /dev/ttyUSB0", "-ttyUSB0 /dev/ttyUSB0"}));
    EXPECT_EQ(second.seen, (std::vector<std::string>{"+ttyUSB0 /dev/ttyUSB0"}));
    EXPECT_TRUE(bystander.seen.empty());

    // A registered window that goes is simply skipped.
    first.DestroyWindow();
    // first is still registered but its window is gone, so the arrival adds nothing and its list
    // keeps the two entries from before.
    InjectDeviceChange(true, "ttyACM1");
    EXPECT_EQ(first.seen.size(), 2u);
}

TEST(DeviceChange, AMonitorThatCannotBeReachedIsToldWithTheSystemsReasonAndEventsStillArrive) {
    ScriptedMessages messages;
    CPortWatcher watcher;
    ASSERT_TRUE(CreateTopWindow(watcher));
    // The system's monitor opens here (root in a container, udev not running): no box.
    EXPECT_TRUE(RegisterDeviceNotifications(&watcher));
    EXPECT_TRUE(messages.Shown().empty());

    // From here opening the system's monitor fails with this reason. RegisterDeviceNotifications
    // then shows one exclamation box with it, while RegisterDeviceChangeWindow only hands the
    // reason back.
    SetDeviceMonitorFailureForTesting("Operation not permitted");
    CPortWatcher later;
    ASSERT_TRUE(CreateTopWindow(later));
    EXPECT_FALSE(RegisterDeviceNotifications(&later));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Can't register device notification: Operation not permitted");
    EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    std::string reason;
    EXPECT_FALSE(RegisterDeviceChangeWindow(&later, &reason));
    EXPECT_EQ(reason, "Operation not permitted");
    EXPECT_EQ(messages.Shown().size(), 1u) << "only the notifying registration tells the user";
    // Though both registrations reported failure, an injected arrival still reaches later.
    InjectDeviceChange(true, "ttyUSB3");
    EXPECT_EQ(later.seen, (std::vector<std::string>{"+ttyUSB3 /dev/ttyUSB3"}));

    // An empty reason ends the failure, so the next registration succeeds and shows no further
    // box.
    SetDeviceMonitorFailureForTesting("");
    EXPECT_TRUE(RegisterDeviceNotifications(&later)) << "the system's monitor again";
    EXPECT_EQ(messages.Shown().size(), 1u);
}

} // namespace
