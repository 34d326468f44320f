// The register services of the analysis measurement on their own, where the window's tests cannot
// look: the wait cursor of the data read on each of its ways out, and nothing sent without a link.
#include "AnalysisFixture.h"

#include "tuning/AnalysisRecords.h"
#include "tuning/AnalysisRun.h"

#include <optional>

namespace {

using AnalysisServices = AnalysisFixture;

TEST_F(AnalysisServices, TheDataReadEndsItsWaitCursorOnEveryWayOut) {
    struct Case {
        const char* name;
        std::optional<SimFault> fault;
        bool linked;
        bool ok;
        int blocks;        // block reads sent
        int cursors;       // wait cursors begun (and ended)
        std::string shown; // the last progress line ("" before the first record)
    };
    const Case cases[] = {
        {"whole", std::nullopt, true, true, 8, 1, "2048/1024--->("},
        {"third block refused",
         SimFault{.kind = SimFaultKind::Refuse, .requestKind = SimRequestKind::MakerBlockRead, .skip = 2},
         true, false, 3, 1, "512/1024--->("},
        {"bad record 5",
         SimFault{.kind = SimFaultKind::BadChecksum,
                  .address = 0x1005,
                  .requestKind = SimRequestKind::MakerBlockRead},
         true, false, 1, 1, "20/1024--->("},
        {"no link", std::nullopt, false, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive->ClearFaults();
        if (c.fault)
            drive->AddFault(*c.fault);
        drive->ClearLog();
        ConnectedFlag = c.linked ? 1 : 0;
        int begun = 0, ended = 0, records = 0;
        bool cursorUpForEveryRecord = true;
        AnalysisReadDisplay display;
        display.beginWaitCursor = [&] { ++begun; };
        display.restoreWaitCursor = [&] { ++ended; };
        display.record = [&](const std::string&) {
            ++records;
            cursorUpForEveryRecord = cursorUpForEveryRecord && begun == ended + 1;
        };
        AnalysisWords words{};
        const AnalysisReadResult read = services.ReadAnalysisData(words, display);
        EXPECT_EQ(read.ok, c.ok);
        EXPECT_EQ(begun, c.cursors);
        EXPECT_EQ(ended, c.cursors);
        EXPECT_TRUE(cursorUpForEveryRecord);
        EXPECT_EQ(read.lastProgress.rfind(c.shown, 0), 0u) << read.lastProgress;
        int blocks = 0;
        for (const std::string& request : Requests())
            blocks += request.rfind("R5", 0) == 0;
        EXPECT_EQ(blocks, c.blocks);
        // The sampling frequency is read after whole data only.
        EXPECT_EQ(read.sampleFrequency.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(records, AnalysisRecordsPerBlock * AnalysisBlockCount);
        }
    }
    ConnectedFlag = 1;
}

TEST_F(AnalysisServices, WithoutALinkTheStartSendsNothing) {
    ConnectedFlag = 0;
    EXPECT_EQ(services.StartAnalysisMeasurement(ExcitationSetting, 50), std::nullopt);
    ConnectedFlag = 1;
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Shown().empty());
}

} // namespace
