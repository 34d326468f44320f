// A Single record the link cut short: what the window shows and saves of it, and the next record
// after Connect.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "link/LinkState.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/trace/DriveRecords.h"
#include "trace/TraceDataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tracetest::DriveRecords;

constexpr std::array<int, 8> kCutSources = {1, 2, 3, 5, 6, 7, 36, 37};

// The records of the block answers the drive gave (an unanswered block read sent none).
DriveRecords AnsweredRecords(const std::vector<SimLogEntry>& log) {
    std::vector<SimLogEntry> answered;
    std::copy_if(log.begin(), log.end(), std::back_inserter(answered),
                 [](const SimLogEntry& e) { return !e.reply.empty(); });
    return tracetest::RecordsTheDriveSent(answered);
}

int BlockReads(const std::vector<SimLogEntry>& log) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
        return e.kind == SimRequestKind::MakerBlockRead;
    }));
}

// The data rows of a saved CSV: the time and the first column of each.
struct CsvRow {
    std::string time;
    long first;
};
std::vector<CsvRow> CsvRows(const std::string& path) {
    std::ifstream csv(path);
    std::string line;
    std::vector<CsvRow> rows;
    for (int header = 0; header < 3 && std::getline(csv, line); ++header) {
    }
    while (std::getline(csv, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            break;
        rows.push_back({line.substr(0, line.find(' ')), std::strtol(line.c_str() + comma + 1, nullptr, 10)});
    }
    return rows;
}

} // namespace

class TraceRecordCutShort : public TraceWindowFixture {
protected:
    // START of an eight-channel Single record whose block read `answered` + 1 gets no answer: the
    // link is lost there and the read ends.
    void RecordCutShortAfter(int answered) {
        UseSetup(TraceModeSingle, true, kCutSources);
        ASSERT_NE(Open(), nullptr);
        window->MoveWindow(0, 0, 1000, 650);
        ui::Press(*window, IDC_TG_START);
        machine->Advance(250000); // the record is complete before the thread reads it
        drive->AddFault({.kind = SimFaultKind::Silent,
                         .requestKind = SimRequestKind::MakerBlockRead,
                         .skip = answered,
                         .count = 1});
        drive->ClearLog();
        Fire(TraceStartTimer);
        ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
        ASSERT_EQ(ConnectedFlag.load(), 0) << "the unanswered block lost the link";
    }
    // Connect again, as the user does after the lost-link message.
    void Connect() {
        drive->ClearFaults();
        ConnectedFlag = 1;
        ++LinkEpoch;
    }
};

// Sample n of the drive's record stands at row n, at n sample intervals, in the window, the CSV and
// the .trd: the rows never read follow the read ones (and stay out of the CSV). A record cut short
// before its first block holds nothing to save.
TEST_F(TraceRecordCutShort, EverySampleReadStandsAtItsOwnRowAndTimeAndNothingReadHasNothingToSave) {
    int32_t savedRow191 = 0;
    for (int answered : {3, 0}) {
        SCOPED_TRACE(answered);
        RecordCutShortAfter(answered);
        const DriveRecords sent = AnsweredRecords(drive->Log());
        const size_t rows = 64u * static_cast<size_t>(answered);
        ASSERT_EQ(sent.records.size(), rows);
        for (int ch = 0; ch < 3; ++ch) {
            const DisplayRing& shown = window->Display(ch);
            ASSERT_EQ(shown.Size(), 1024);
            for (int row = 0; row < shown.Size(); ++row) {
                const int32_t expected =
                    static_cast<size_t>(row) < rows
                        ? static_cast<int16_t>(
                              sent.records[static_cast<size_t>(row)][static_cast<size_t>(ch) + 1])
                        : 0;
                if (shown.At(row) != expected) {
                    ADD_FAILURE() << "channel " << ch + 1 << ", row " << row << " shows " << shown.At(row)
                                  << ", the drive's sample there is " << expected;
                    break;
                }
            }
        }
        const std::string name = "cut" + std::to_string(answered);
        const std::string csvPath = home_->Path(name + ".csv"), trdPath = home_->Path(name + ".trd");
        const size_t asked = messages->FileRequests().size();
        if (answered == 0) {
            EXPECT_FALSE(ui::Enabled(*window, IDC_TG_SAVE_AS));
            EXPECT_FALSE(ui::Enabled(*window, IDC_TG_SAVE));
            EXPECT_TRUE(ui::Enabled(*window, IDC_TG_OPEN));
            ui::Screenshot(*window, "trace_single_nothing_to_save");
            // Not even a command that reaches the window some other way asks where to save.
            for (int id : {IDC_TG_SAVE_AS, IDC_TG_SAVE})
                window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            EXPECT_EQ(messages->FileRequests().size(), asked);
            EXPECT_FALSE(std::filesystem::exists(csvPath));
            // A recording opened is one to save again.
            messages->AnswerFile(home_->Path("cut3.trd"));
            ui::Press(*window, IDC_TG_OPEN);
            EXPECT_TRUE(ui::Enabled(*window, IDC_TG_SAVE_AS));
            EXPECT_EQ(window->Display(0).At(191), savedRow191) << "the recording of the first case";
        } else {
            ui::Screenshot(*window, "trace_single_cut_short");
            ASSERT_TRUE(ui::Enabled(*window, IDC_TG_SAVE_AS));
            for (const std::string& path : {csvPath, trdPath}) {
                messages->AnswerFile(path);
                ui::Press(*window, IDC_TG_SAVE_AS);
            }
            const std::vector<CsvRow> csv = CsvRows(csvPath);
            ASSERT_EQ(csv.size(), rows) << "the rows read, no more";
            TraceRecording saved;
            ASSERT_TRUE(ReadTraceFile(trdPath, TraceFileForm::Trace, saved).ok);
            savedRow191 = saved.samples[0][191];
            ASSERT_GE(saved.samples[0].size(), 1024u);
            for (size_t row = 0; row < 1024; ++row) {
                const int32_t expected = window->Display(0).At(static_cast<int>(row));
                ASSERT_EQ(saved.samples[0][row], expected) << ".trd row " << row;
                if (row >= rows)
                    continue;
                ASSERT_EQ(csv[row].first, expected) << "CSV row " << row;
                char time[16];
                std::snprintf(time, sizeof time, "%.2f", 0.1 * static_cast<double>(row));
                ASSERT_EQ(csv[row].time, time) << "CSV row " << row << ": one 100 us interval a row";
            }
        }
        CloseForNextCase();
        drive->ClearFaults();
        ConnectedFlag = 1;
    }
}

// The first record's read ended on the lost link; after Connect the next START reads the drive's
// status and the whole record.
TEST_F(TraceRecordCutShort, TheNextRecordAfterConnectIsRead) {
    RecordCutShortAfter(3);
    Connect();
    drive->ClearLog();
    ui::Press(*window, IDC_TG_START);
    ASSERT_TRUE(window->Running());
    machine->Advance(250000);
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
    const auto log = drive->Log();
    EXPECT_EQ(BlockReads(log), 16) << "the whole record";
    const DriveRecords sent = AnsweredRecords(log);
    ASSERT_EQ(sent.records.size(), 1024u);
    for (int row : {0, 511, 1023})
        EXPECT_EQ(window->Display(0).At(row), static_cast<int16_t>(sent.records[static_cast<size_t>(row)][1]))
            << "row " << row;
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_SAVE_AS));
}

// A Monitor run whose line went silent before the drive handed over a sample holds nothing to save.
TEST_F(TraceRecordCutShort, AMonitorRunLostBeforeItsFirstSampleHasNothingToSave) {
    UseSetup(TraceModeMonitor, true, kCutSources);
    ASSERT_NE(Open(), nullptr);
    ui::Press(*window, IDC_TG_START);
    ASSERT_TRUE(window->Running());
    drive->AddFault({.kind = SimFaultKind::Silent});
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceMonitorTimer, [&] { return !window->Running(); }));
    EXPECT_EQ(ConnectedFlag.load(), 0);
    EXPECT_FALSE(ui::Enabled(*window, IDC_TG_SAVE_AS));
    EXPECT_FALSE(ui::Enabled(*window, IDC_TG_SAVE));
    EXPECT_TRUE(ui::Enabled(*window, IDC_TG_OPEN));
    drive->ClearFaults();
}

// A record cut short, saved as .trd and opened again, is still the rows read: its CSV holds them and
// no more, and saved again as .trd it opens the same way.
TEST_F(TraceRecordCutShort, ARecordCutShortStaysCutShortThroughItsFile) {
    RecordCutShortAfter(3);
    const std::string first = home_->Path("cut.trd"), again = home_->Path("again.trd");
    messages->AnswerFile(first);
    ui::Press(*window, IDC_TG_SAVE_AS);
    const int32_t row100 = window->Display(0).At(100);
    for (const std::string& path : {first, again}) {
        SCOPED_TRACE(path);
        messages->AnswerFile(path);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_EQ(window->TitleText(), path);
        EXPECT_EQ(window->Display(0).At(100), row100);
        const std::string csvPath = home_->Path("reopened.csv");
        messages->AnswerFile(csvPath);
        ui::Press(*window, IDC_TG_SAVE_AS);
        const std::vector<CsvRow> csv = CsvRows(csvPath);
        EXPECT_EQ(csv.size(), 192u) << "the rows read, no more";
        messages->AnswerFile(again);
        ui::Press(*window, IDC_TG_SAVE_AS);
    }
    EXPECT_TRUE(messages->Shown().empty());
}

// A recording of another length opened, then a record of the set-up: what Save and Save As write is
// that record, its rows and its times, not the file's length or sample time.
TEST_F(TraceRecordCutShort, ARecordAfterAnOpenedFileOfAnotherLengthSavesItsOwnRowsAndTimes) {
    UseSetup(TraceModeSingle, true, kCutSources);
    ASSERT_NE(Open(), nullptr);
    for (int points : {2000, 300}) {
        SCOPED_TRACE(points);
        // A four-channel recording of another length at 0.5 ms a sample.
        TraceRecording other;
        other.traceMode = TraceModeSingle;
        other.channelCountMode = 0;
        other.sources = {1, 2, 3, 4, 0, 0, 0, 0};
        other.timeBase = 50000.0f / 100.0f;
        other.interval = 10;
        other.pointCount = points;
        for (auto& samples : other.samples)
            samples.assign(static_cast<size_t>(points) + 1, 777);
        const std::string otherPath = home_->Path("other.trd");
        ASSERT_TRUE(SaveTraceFile(otherPath, other, TraceFileForm::Trace, TraceCsvTable{}));
        messages->AnswerFile(otherPath);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_EQ(window->TitleText(), otherPath);

        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        machine->Advance(250000);
        drive->ClearLog();
        Fire(TraceStartTimer);
        ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
        const DriveRecords sent = AnsweredRecords(drive->Log());
        ASSERT_EQ(sent.records.size(), 1024u) << "the set-up's record: eight channels";
        const std::string csvPath = home_->Path("record.csv"), trdPath = home_->Path("record.trd");
        for (const std::string& path : {csvPath, trdPath}) {
            messages->AnswerFile(path);
            ui::Press(*window, IDC_TG_SAVE_AS);
        }
        ui::Press(*window, IDC_TG_SAVE); // the named file (the .trd) again
        const std::vector<CsvRow> csv = CsvRows(csvPath);
        ASSERT_EQ(csv.size(), 1024u) << "one row a sample of the record";
        for (size_t row : {size_t{0}, size_t{1}, size_t{511}, size_t{1023}}) {
            char time[16];
            std::snprintf(time, sizeof time, "%.2f", 0.1 * static_cast<double>(row));
            EXPECT_EQ(csv[row].time, time) << "CSV row " << row << ": the set-up's 100 us a sample";
            EXPECT_EQ(csv[row].first, static_cast<int16_t>(sent.records[row][1])) << "CSV row " << row;
        }
        TraceRecording saved;
        ASSERT_TRUE(ReadTraceFile(trdPath, TraceFileForm::Trace, saved).ok);
        EXPECT_EQ(saved.pointCount, 1024);
        EXPECT_EQ(saved.channelCountMode, 1);
        EXPECT_EQ(saved.sources, kCutSources);
        EXPECT_FLOAT_EQ(saved.timeBase, 10000.0f);
        ASSERT_GE(saved.samples[0].size(), 1024u);
        for (size_t row = 0; row < 1024; ++row)
            ASSERT_EQ(saved.samples[0][row], static_cast<int16_t>(sent.records[row][1]))
                << ".trd row " << row;
    }
}
