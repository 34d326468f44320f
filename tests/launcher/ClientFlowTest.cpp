/*
 * Tests the launcher's series-selection flow against FakeFlow, a subclass that scripts the port
 * list, the probe exchange and the window controls and records what the dialog would show. Each
 * test plugs ports with descriptions and scripted model-code answers, then drives
 * EnumerateSerialPorts, ProbeDrive, AutoDetectClicked, PrepareHandOver or the device-event
 * handlers and checks SeriesIndex, the chosen entry, the adapter kind and the recorded control
 * state. Exchanges are counted per port name across every probe, so each exchange with a port
 * takes the next scripted answer.
 */
#include "launcher/ClientFlow.h"

#include "link/InternalCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>

namespace {

// How a scripted port behaves.
struct FakePort {
    std::string description;
    bool opens = true;
    // Once the list is used up the port stays silent, so a port plugged with no answers never
    // replies.
    std::vector<int> answers; // model code per exchange; -1 = silent
};

// The flow with scripted ports and controls: it records what the window would show.
class FakeFlow : public CClientFlow {
public:
    // A std::map hands ports to ListPorts in string order ("ttyS10" before "ttyS4"); the entry
    // order checked in the enumeration test differs, so that order comes from the flow.
    std::map<std::string, FakePort> ports;
    // Names in the order they were opened; ProbeExchange credits each exchange to the last one.
    std::vector<std::string> opened;
    // Exchanges so far per port name, used as the index into that port's answers; it is not reset
    // between probes.
    std::map<std::string, int> exchanges;
    bool checked = false;
    bool checkEnabled = true;
    bool listEnabled = true;
    int listSelection = 0;
    // A value ShowSeries never writes, so a test can tell "never shown" from a shown -1.
    int shownSeries = -100;
    int notFoundReports = 0;
    // Set on open and cleared on close, so OpenProbePort can catch a port left open and tests can
    // check that a probe ends with none open.
    bool portOpen = false;
    // Runs once inside the next exchange step, as a message delivered while the window waits for it.
    std::function<void()> duringStep;
    int waitingNotices = 0;
    // Lets RunProbeStep see whether a step performed an exchange.
    std::size_t totalExchanges = 0;

    // Plugging a name again replaces that port, its answers included, and it always opens.
    void Plug(const std::string& name, const std::string& description, std::vector<int> answers = {}) {
        ports[name] = {description, true, std::move(answers)};
    }

protected:
    std::vector<PortInfo> ListPorts() override {
        std::vector<PortInfo> list;
        for (auto& [name, port] : ports)
            list.push_back({name, port.description, false});
        return list;
    }
    // Fails for an unplugged name or one scripted not to open, leaving portOpen and opened
    // untouched.
    bool OpenProbePort(const std::string& name) override {
        EXPECT_FALSE(portOpen) << "the previous port was left open";
        auto it = ports.find(name);
        if (it == ports.end() || !it->second.opens)
            return false;
        opened.push_back(name);
        portOpen = true;
        return true;
    }
    // Every probe must send the same request and expect a 7-byte reply; a scripted code is sent
    // back as "%" and four hex digits with its checksum appended.
    int ProbeExchange(const char* request, int length, char* reply, int expected) override {
        EXPECT_TRUE(portOpen);
        EXPECT_EQ(std::string(request, length), "R1171D60");
        EXPECT_EQ(expected, 7);
        const std::string& name = opened.back();
        int n = exchanges[name]++;
        ++totalExchanges;
        const auto& answers = ports[name].answers;
        // The n-th exchange with this port takes answers[n]; past the end it is silent.
        int code = n < static_cast<int>(answers.size()) ? answers[n] : -1;
        if (code < 0)
            return ReplyFailed;
        char text[16];
        // For example 0x0302 becomes "%0302"; only those five characters are copied before the
        // checksum is added.
        std::snprintf(text, sizeof text, "%%%04X", static_cast<unsigned>(code) & 0xFFFFu);
        std::memcpy(reply, text, 5);
        CInternalCode::AppendChecksum(reply, 5);
        return ReplyRead;
    }
    void CloseProbePort() override { portOpen = false; }
    // Runs duringStep after the first step that exchanged with a port, and std::exchange clears it
    // so it runs only once, like a message delivered while the window waits for a reply.
    void RunProbeStep(const std::function<void()>& step) override {
        const std::size_t before = totalExchanges;
        step();
        if (totalExchanges > before)
            if (std::function<void()> now = std::exchange(duringStep, nullptr))
                now();
    }
    void DeviceEventsWaiting() override { ++waitingNotices; }
    void SetAutoDetectCheck(bool on) override { checked = on; }
    void EnableAutoDetectCheck(bool on) override { checkEnabled = on; }
    void EnableSeriesList(bool on) override { listEnabled = on; }
    void ShowSeries() override { shownSeries = SeriesIndex; }
    // Copies the scripted list selection, as the dialog reads its combo box.
    void TakeSeries() override { SeriesIndex = listSelection; }
    void ReportDriveNotFound() override { ++notFoundReports; }
};

// 0x10202 maps to no series, so the lookup compares the whole value rather than its low 16 bits.
TEST(ModelCodeToSeries, TableOfTheSixSeries) {
    const std::pair<int, int> rows[] = {{0x0202, 0}, {0x0204, 1},  {0x0502, 2}, {0x0400, 3}, {0x0302, 4},
                                        {0x0303, 5}, {0x0201, -1}, {0, -1},     {-1, -1},    {0x10202, -1}};
    for (auto [code, series] : rows)
        EXPECT_EQ(ModelCodeToSeries(code), series) << std::hex << code;
}

// "Communications Port" is passed over, so the first suitable entry in the flow's order is ttyS10
// at index 1; with only ttyS4 left the result is -1, the old text stays and the adapter is
// cleared.
TEST(ClientFlow, EnumerationChoosesTheFirstSuitablePort) {
    FakeFlow flow;
    flow.Plug("ttyS4", "Communications Port");
    flow.Plug("ttyUSB3", "USB-SERIAL CH340");
    flow.Plug("ttyS10", "Serial Port");
    flow.Plug("ttyUSB1", "USB-SERIAL CH340");
    EXPECT_EQ(flow.EnumerateSerialPorts(), 1);
    EXPECT_EQ(flow.PortEntryList,
              (std::vector<std::string>{"ttyS4 : Communications Port", "ttyS10 : Serial Port",
                                        "ttyUSB1 : USB-SERIAL CH340", "ttyUSB3 : USB-SERIAL CH340"}));
    EXPECT_EQ(flow.SelectedEntryText, "ttyS10 : Serial Port");
    EXPECT_EQ(flow.Adapter, AdapterKind::PlainSerial);

    flow.ports.clear();
    flow.Plug("ttyS4", "Communications Port");
    EXPECT_EQ(flow.EnumerateSerialPorts(), -1);
    EXPECT_EQ(flow.SelectedEntryText, "ttyS10 : Serial Port") << "kept from the last choice";
    EXPECT_EQ(flow.Adapter, AdapterKind::None);
}

// ttyS4 is never opened, silent ttyUSB0 is asked once, and ttyUSB1's 0x0302 gives series 4 at
// entry 2, with the ZR2 description giving the Zr2 adapter.
TEST(ClientFlow, ProbeTakesTheFirstPortThatAnswers) {
    FakeFlow flow;
    flow.Plug("ttyS4", "Communications Port", {0x0302}); // never asked: not suitable
    flow.Plug("ttyUSB0", "USB-SERIAL CH340");            // silent: asked once
    flow.Plug("ttyUSB1", "ZR2 drive USB", {0x0302});
    flow.EnumerateSerialPorts();
    flow.ProbeDrive();
    EXPECT_EQ(flow.SeriesIndex, 4);
    EXPECT_EQ(flow.SelectedEntryIndex, 2);
    EXPECT_EQ(flow.SelectedEntryText, "ttyUSB1 : ZR2 drive USB");
    EXPECT_EQ(flow.Adapter, AdapterKind::Zr2);
    EXPECT_EQ(flow.opened, (std::vector<std::string>{"ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(flow.exchanges["ttyUSB0"], 1);
    EXPECT_FALSE(flow.portOpen);
}

// ttyS0 fails once, then answers 0x0400 (series 3) and the probe stops there; a USB adapter gets
// one exchange, so its second answer is never reached.
TEST(ClientFlow, OnlyAPlainSerialPortIsAskedTwice) {
    FakeFlow flow;
    flow.Plug("ttyS0", "Serial Port", {-1, 0x0400});
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {-1, 0x0202});
    flow.EnumerateSerialPorts();
    flow.ProbeDrive();
    EXPECT_EQ(flow.SeriesIndex, 3);
    EXPECT_EQ(flow.SelectedEntryIndex, 0);
    EXPECT_EQ(flow.exchanges["ttyS0"], 2);
    EXPECT_EQ(flow.exchanges.count("ttyUSB0"), 0u);

    FakeFlow usbOnly;
    usbOnly.Plug("ttyUSB0", "USB-SERIAL CH340", {-1, 0x0202});
    usbOnly.EnumerateSerialPorts();
    usbOnly.ProbeDrive();
    EXPECT_EQ(usbOnly.SeriesIndex, -1);
    EXPECT_EQ(usbOnly.exchanges["ttyUSB0"], 1);
}

// Every row starts from the text "stale", so each expected text shows what the failed probe left
// in the selected entry.
TEST(ClientFlow, FailedProbeLeavesTheLastTriedEntryAndNoSeries) {
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, FakePort>> ports;
        int series;
        int index;
        const char* text;
        AdapterKind adapter;
    };
    const Row rows[] = {
        {"unknown model code: a port answered, yet no drive",
         {{"ttyUSB0", {"USB-SERIAL CH340", true, {0x0201}}}},
         -1,
         0,
         "ttyUSB0 : USB-SERIAL CH340",
         AdapterKind::Ch34},
        {"silent ports: the last suitable one is remembered",
         {{"ttyS0", {"Serial Port", true, {}}}, {"ttyUSB0", {"USB-SERIAL CH340", true, {}}}},
         -1,
         -1,
         "ttyUSB0 : USB-SERIAL CH340",
         AdapterKind::Ch34},
        {"a port that does not open is passed over",
         {{"ttyUSB0", {"USB-SERIAL CH340", false, {0x0202}}}},
         -1,
         -1,
         "ttyUSB0 : USB-SERIAL CH340",
         AdapterKind::Ch34},
        {"last entry not suitable: no adapter",
         {{"ttyS0", {"Serial Port", true, {}}}, {"ttyS9", {"Communications Port", true, {}}}},
         -1,
         -1,
         "ttyS0 : Serial Port",
         AdapterKind::None},
        {"nothing suitable: empty text",
         {{"ttyS9", {"Communications Port", true, {}}}},
         -1,
         -1,
         "",
         AdapterKind::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeFlow flow;
        for (auto& [name, port] : row.ports)
            flow.ports[name] = port;
        flow.SelectedEntryText = "stale";
        flow.EnumerateSerialPorts();
        flow.ProbeDrive();
        EXPECT_EQ(flow.SeriesIndex, row.series);
        EXPECT_EQ(flow.SelectedEntryIndex, row.index);
        EXPECT_EQ(flow.SelectedEntryText, row.text);
        EXPECT_EQ(flow.Adapter, row.adapter);
        EXPECT_FALSE(flow.portOpen);
    }
}

// 0x0303 gives series 5 and locks the list; unticking frees the list again; with the answers
// cleared the next probe is silent, so a report is made and the box is unticked.
TEST(ClientFlow, TickingTheBoxDetectsOrFallsBackToManual) {
    FakeFlow flow;
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {0x0303});
    flow.SelectedEntryIndex = flow.EnumerateSerialPorts();
    flow.checked = true;
    flow.AutoDetectClicked(true);
    EXPECT_EQ(flow.AutoDetectFlag, 1);
    EXPECT_FALSE(flow.listEnabled);
    EXPECT_EQ(flow.shownSeries, 5);
    EXPECT_EQ(flow.notFoundReports, 0);

    flow.checked = false;
    flow.AutoDetectClicked(false);
    EXPECT_EQ(flow.AutoDetectFlag, 0);
    EXPECT_TRUE(flow.listEnabled);
    EXPECT_EQ(flow.SelectedEntryIndex, 0);

    flow.ports["ttyUSB0"].answers.clear(); // the drive went quiet
    flow.checked = true;
    flow.AutoDetectClicked(true);
    EXPECT_EQ(flow.notFoundReports, 1);
    EXPECT_EQ(flow.AutoDetectFlag, 0);
    EXPECT_FALSE(flow.checked);
    EXPECT_TRUE(flow.listEnabled);
}

// With the box not ticked the list selection is taken as is and no port is opened; once ticked,
// each hand-over probes again, and a failed probe reports yet keeps automatic mode.
TEST(ClientFlow, HandOverProbesAgainInAutomaticModeOnly) {
    FakeFlow flow;
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {0x0502});
    flow.listSelection = 3;
    EXPECT_TRUE(flow.PrepareHandOver());
    EXPECT_EQ(flow.SeriesIndex, 3);
    EXPECT_TRUE(flow.opened.empty()) << "manual mode asks no drive";

    flow.EnumerateSerialPorts();
    flow.AutoDetectFlag = 1;
    flow.checked = true;
    EXPECT_TRUE(flow.PrepareHandOver());
    EXPECT_EQ(flow.SeriesIndex, 2);
    EXPECT_EQ(flow.shownSeries, 2);

    flow.ports.clear(); // unplugged since the box was ticked
    EXPECT_FALSE(flow.PrepareHandOver());
    EXPECT_EQ(flow.notFoundReports, 1);
    EXPECT_EQ(flow.AutoDetectFlag, 1) << "the dialog stays open in automatic mode";
    EXPECT_TRUE(flow.checked);
}

// The device watch as a scripted sequence of events.
TEST(ClientFlow, DeviceEventsFollowPlugAndUnplug) {
    // No ports at first, so nothing is selected and the box starts disabled.
    FakeFlow flow;
    flow.SelectedEntryIndex = flow.EnumerateSerialPorts();
    flow.checkEnabled = false;
    ASSERT_EQ(flow.SelectedEntryIndex, -1);

    // Arrival in manual mode: re-enumerate, box usable.
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {0x0202});
    flow.DeviceArrived("ttyUSB0");
    EXPECT_EQ(flow.SelectedEntryIndex, 0);
    EXPECT_TRUE(flow.checkEnabled);
    EXPECT_FALSE(flow.checked);

    // A non-serial event changes nothing.
    flow.Plug("ttyS0", "Serial Port");
    flow.DeviceArrived("");
    flow.DeviceArrived("sda1");
    flow.DeviceRemoved("hidraw0");
    EXPECT_EQ(flow.PortEntryList.size(), 1u);

    // Arrival in automatic mode changes nothing either.
    flow.checked = true;
    flow.AutoDetectClicked(true);
    ASSERT_EQ(flow.AutoDetectFlag, 1);
    flow.DeviceArrived("ttyS0");
    EXPECT_EQ(flow.PortEntryList.size(), 1u);
    EXPECT_TRUE(flow.checked);

    // Removal in automatic mode with a drive still present: probed again, still automatic.
    flow.ports.erase("ttyS0");
    flow.Plug("ttyUSB5", "ZR2 drive USB", {0x0204});
    flow.ports.erase("ttyUSB0");
    flow.DeviceRemoved("ttyUSB0");
    EXPECT_EQ(flow.AutoDetectFlag, 1);
    EXPECT_EQ(flow.SeriesIndex, 1);
    EXPECT_EQ(flow.shownSeries, 1);
    EXPECT_EQ(flow.SelectedEntryText, "ttyUSB5 : ZR2 drive USB");

    // Removal of the last drive port: back to manual, box disabled, no message.
    flow.ports.clear();
    flow.DeviceRemoved("ttyUSB5");
    EXPECT_EQ(flow.AutoDetectFlag, 0);
    EXPECT_FALSE(flow.checked);
    EXPECT_FALSE(flow.checkEnabled);
    EXPECT_TRUE(flow.listEnabled);
    EXPECT_EQ(flow.notFoundReports, 0);
}

// ttyUSB1 is a suitable but silent port, so after the drive's port goes the flow returns to manual
// yet leaves the box enabled, with no report.
TEST(ClientFlow, RemovalInAutomaticModeWhenTheDriveStopsAnswering) {
    FakeFlow flow;
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {0x0202});
    flow.Plug("ttyUSB1", "USB-SERIAL CH340");
    flow.EnumerateSerialPorts();
    flow.checked = true;
    flow.AutoDetectClicked(true);
    ASSERT_EQ(flow.SelectedEntryIndex, 0);
    flow.ports.erase("ttyUSB0");
    flow.DeviceRemoved("ttyUSB0");
    EXPECT_EQ(flow.AutoDetectFlag, 0);
    EXPECT_FALSE(flow.checked);
    EXPECT_TRUE(flow.listEnabled);
    // The silent adapter is still there, so the box stays usable.
    EXPECT_TRUE(flow.checkEnabled);
    EXPECT_EQ(flow.notFoundReports, 0);
}

// The scripted removal and arrival happen inside the hand-over's exchange; the flow only notes
// that events wait, finishes its probe with the second 0x0202 answer, and handles them when asked.
TEST(ClientFlow, DeviceEventsDuringAProbeWaitForItsEnd) {
    FakeFlow flow;
    flow.Plug("ttyUSB0", "USB-SERIAL CH340", {0x0202, 0x0202});
    flow.EnumerateSerialPorts();
    flow.AutoDetectClicked(true);
    ASSERT_EQ(flow.SeriesIndex, 0);
    // The drive goes while OK's probe waits for its answer; the removal must not probe in the middle.
    flow.duringStep = [&] {
        flow.ports.erase("ttyUSB0");
        flow.DeviceRemoved("ttyUSB0");
        flow.DeviceArrived("ttyUSB3");
    };
    EXPECT_TRUE(flow.PrepareHandOver());
    // One open from ticking the box and one from the hand-over; no probe runs for the removal
    // while events wait.
    EXPECT_EQ(flow.opened, (std::vector<std::string>{"ttyUSB0", "ttyUSB0"}));
    EXPECT_EQ(flow.waitingNotices, 1);
    EXPECT_EQ(flow.AutoDetectFlag, 1) << "nothing handled yet";
    flow.HandleWaitingDeviceEvents();
    EXPECT_EQ(flow.AutoDetectFlag, 0);
    EXPECT_FALSE(flow.checkEnabled);
    EXPECT_TRUE(flow.PortEntryList.empty());
    // A second call finds nothing waiting, so no further port is opened.
    flow.HandleWaitingDeviceEvents(); // each event once
    EXPECT_EQ(flow.opened.size(), 2u);
}

} // namespace
