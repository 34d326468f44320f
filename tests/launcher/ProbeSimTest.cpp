// The probe on real pseudo-terminals against the simulated drive.
#include "launcher/PortProbeFlow.h"

#include "link/InternalCode.h"
#include "link/SerialExt.h"
#include "link/handoff/HandoffFile.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Real ports, recorded controls.
class ProbeOnly : public CPortProbeFlow {
protected:
    // Each override leaves the window's controls alone, so the probe's outcome is read only from
    // the flow's public fields.
    void SetAutoDetectCheck(bool) override {}
    void EnableAutoDetectCheck(bool) override {}
    void EnableSeriesList(bool) override {}
    void ShowSeries() override {}
    void TakeSeries() override {}
    void ReportDriveNotFound() override {}
};

class ProbeSimTest : public ::testing::Test {
protected:
    CSimDrive& Serve(int series, const std::string& name, const std::string& description) {
        return ports.Serve(series, name, description);
    }

    // Members are destroyed in reverse order, so the simulated ports shut down before the runtime
    // folder and its XDG_RUNTIME_DIR override go away.
    TempRuntimeFolder temp;
    SimPorts ports;
};

TEST_F(ProbeSimTest, EachDriveSeriesIsFoundAndHandedOverUnderItsCode) {
    // Drive series -> series index in the launcher's list -> hand-off code.
    struct Row {
        int series;
        int seriesIndex;
        const char* code;
    };
    // The series order is not the index order: series 9, for instance, lands at index 2 and is
    // handed over as code "6".
    const Row rows[] = {{4, 0, "1"}, {5, 1, "2"}, {9, 2, "6"}, {6, 3, "3"}, {8, 4, "5"}, {7, 5, "4"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.series);
        // Every row reuses the name ttyUSB0, which works only because ports.Clear() at the end of
        // the previous row unplugged the drive that held it.
        CSimDrive& drive = Serve(row.series, "ttyUSB0", "USB-SERIAL CH340");
        ProbeOnly flow;
        // Zero is the success result of the enumeration; anything else ends this row's checks at
        // once.
        ASSERT_EQ(flow.EnumerateSerialPorts(), 0);
        flow.ProbeDrive();
        EXPECT_EQ(flow.SeriesIndex, row.seriesIndex);
        EXPECT_EQ(flow.SelectedEntryIndex, 0);
        EXPECT_EQ(HandoffSeriesCode(flow.SeriesIndex), row.code);
        // Whatever the series, the probe sends this one request and no other.
        EXPECT_EQ(drive.RequestLog(), (std::vector<std::string>{"R1171D60"}));
        // The probe releases the port once it has decided, so the main program can open it next.
        EXPECT_FALSE(PortObject.IsOpen());
        // The series the main program then adopts is the drive's own.
        ASSERT_TRUE(WriteHandoffFile(flow.SeriesIndex, 1, flow.SelectedEntryText, flow.SelectedEntryIndex));
        // Reading back what was just written shows that the series index survives the round trip
        // as the drive's own series number.
        auto request = ReadHandoffFile();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->seriesCode, row.series);
        ports.Clear();
    }
}

TEST_F(ProbeSimTest, SilentPortIsSkippedAndTheSecondPortAnswers) {
    // ttyS0 is enumerated ahead of ttyUSB0, so the silent drive is tried first and the answering
    // one ends up as entry 1.
    CSimDrive& silent = Serve(4, "ttyS0", "Serial Port");
    silent.AddFault({.kind = SimFaultKind::Silent});
    CSimDrive& answering = Serve(8, "ttyUSB0", "USB-SERIAL CH340");

    ProbeOnly flow;
    ASSERT_EQ(flow.EnumerateSerialPorts(), 0);
    flow.ProbeDrive();
    EXPECT_EQ(flow.SelectedEntryIndex, 1);
    // Series 8 maps to index 4, the same pairing as in the first test's table.
    EXPECT_EQ(flow.SeriesIndex, 4);
    EXPECT_EQ(flow.SelectedEntryText, "ttyUSB0 : USB-SERIAL CH340");
    EXPECT_EQ(silent.RequestLog().size(), 2u) << "a plain serial port is asked twice";
    EXPECT_EQ(answering.RequestLog().size(), 1u);

    ASSERT_TRUE(WriteHandoffFile(flow.SeriesIndex, 1, flow.SelectedEntryText, flow.SelectedEntryIndex));
    auto request = ReadHandoffFile();
    ASSERT_TRUE(request);
    // The first line is index 4's code "5", and the last line is the selected entry index 1.
    EXPECT_EQ(request->lines, (std::vector<std::string>{"5", "1", "ttyUSB0 : USB-SERIAL CH340", "1"}));
}

TEST_F(ProbeSimTest, UnknownModelCodeIsNoDrive) {
    CSimDrive& drive = Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    // A model code the launcher does not know leaves SeriesIndex at -1, just as a drive that never
    // answers would.
    drive.SetRegister(kModelCodeRegister, 0x0201);
    ProbeOnly flow;
    flow.EnumerateSerialPorts();
    flow.ProbeDrive();
    EXPECT_EQ(flow.SeriesIndex, -1);
    EXPECT_FALSE(PortObject.IsOpen());
}

TEST_F(ProbeSimTest, OnlyAGoodReplyCounts) {
    struct Row {
        const char* what;
        SimFaultKind fault;
        int result;
        unsigned char flagAfter;
    };
    // A reply with a short delay is the only good case. A refused request still fails but leaves
    // the flag at 1, while every damaged or missing reply clears it to 0.
    const Row rows[] = {
        {"good", SimFaultKind::Delay, ReplyRead, 1},
        {"refused", SimFaultKind::Refuse, ReplyFailed, 1},
        {"bad checksum", SimFaultKind::BadChecksum, ReplyFailed, 0},
        {"cut short", SimFaultKind::Truncate, ReplyFailed, 0},
        {"garbage", SimFaultKind::Garbage, ReplyFailed, 0},
        {"silent", SimFaultKind::Silent, ReplyFailed, 0},
    };
    CSimDrive& drive = Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    // The port is opened here rather than by the probe, so each row calls ProbeSendCommand on the
    // same open port.
    ASSERT_EQ(PortObject.Open(PortDevicePath("ttyUSB0").c_str(), 9600, 500, 20000, 20000), 0);
    PortObject.SetupReadTimer(9600, 200);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Faults would otherwise pile up from row to row, and a row would then test more than its
        // own fault.
        drive.ClearFaults();
        drive.AddFault({.kind = row.fault, .delay = std::chrono::milliseconds(1)});
        char request[8];
        char reply[80] = {};
        CInternalCode::BuildReadWord(request, kModelCodeRegister);
        // Setting the flag to 1 before every call lets flagAfter show whether this call cleared
        // it.
        unsigned char flag = 1;
        // The request takes 8 bytes and the reply asks for 7, which fits well inside the 80-byte
        // buffer.
        EXPECT_EQ(ProbeSendCommand(request, 8, reply, 7, &flag), row.result);
        EXPECT_EQ(flag, row.flagAfter);
        EXPECT_TRUE(PortObject.IsOpen()) << "the launcher never closes the port on a bad reply";
        EXPECT_FALSE(PortObject.PortMutex.IsOwnedByCaller());
    }
    PortObject.Close();
}

} // namespace

namespace {

// A port the probe cannot open is skipped, and the user reads why beside its name.
TEST_F(ProbeSimTest, APortThatCannotBeOpenedIsSkippedWithTheSystemsReason) {
    CSimDrive& held = Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    CSerial otherProgram;
    // A second CSerial holding the device stands for another program, so the probe's own open
    // fails with "busy".
    ASSERT_EQ(otherProgram.Open(PortDevicePath("ttyUSB0").c_str(), 9600, 2048, 2048), ErrNone);
    ProbeOnly flow;
    ASSERT_EQ(flow.EnumerateSerialPorts(), 0);
    flow.ProbeDrive();
    EXPECT_EQ(flow.SeriesIndex, -1);
    // The drive logs no request, so the probe never wrote to the port it could not open.
    EXPECT_TRUE(held.RequestLog().empty());
    EXPECT_EQ(flow.SkippedPorts,
              std::vector<std::string>{"ttyUSB0: The port is busy: another program has it open."});
    otherProgram.Close();
    // The probe runs again on the list from the first enumeration and now opens the freed port.
    flow.ProbeDrive();
    EXPECT_EQ(flow.SeriesIndex, 0);
    EXPECT_TRUE(flow.SkippedPorts.empty()) << "each probe says what it skipped itself";
}

} // namespace
