// What a box record file holds is what the viewer keeps, shows and sends: the rows a file says were
// read survive the next save, a level the drive cannot take is refused with the file, and a read
// that took no sample leaves nothing to save however the loss of the link was found.
#include "BoxViewerFixture.h"

#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/Screenshot.h"

#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "resources/ids/box.h"
#include "resources/ids/mainframe.h"
#include "trace/TraceDataFile.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

namespace {

using BoxViewerFiles = BoxViewerFixture;

bool CanPress(CWnd& window, int id) {
    return window.GetDlgItem(id)->IsWindowEnabled() != 0;
}

TraceRecording RecordOf(int triggerLevel) {
    TraceRecording r;
    r.sources = {21, 32, 0, 0};
    r.timeBase = 500.0f;
    r.pointCount = 512;
    r.triggerSource = 21;
    r.triggerLevel = triggerLevel;
    for (size_t k = 0; k < 4; ++k) {
        r.samples[k].resize(513);
        for (size_t i = 0; i < r.samples[k].size(); ++i)
            r.samples[k][i] = static_cast<int32_t>(i * (k + 1));
    }
    return r;
}

// A file whose rows read start past row 0 (a Monitor run shorter than the display) or end before
// its last: opened and saved again, the file still says which rows hold what was read.
TEST_F(BoxViewerFiles, TheRowsAnOpenedFileSaysWereReadSurviveTheNextSave) {
    struct Case {
        int first, rows;
    };
    Open();
    for (const Case c : {Case{10, 100}, Case{10, -1}, Case{0, 192}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", rows " << c.rows);
        TraceRecording r = RecordOf(0);
        r.readFirstRow = c.first;
        r.readRows = c.rows;
        const std::string in = home_->Path("in.trd"), out = home_->Path("out.trd");
        ASSERT_TRUE(SaveTraceFile(in, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(in);
        ui::Press(*viewer, IDC_BOX_OPEN);
        messages->AnswerFile(out);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording back;
        ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
        EXPECT_EQ(back.readFirstRow, c.first);
        EXPECT_EQ(back.readRows, c.rows);
        EXPECT_EQ(std::filesystem::file_size(out), std::filesystem::file_size(in));
    }
}

// A recording keeps its mode: a Monitor recording's scale choices count from "1" (its lists have no
// "AUTO"), a Single or Cycle one's from "AUTO". Opened, each list shows the scale the plot draws (a
// bit on "1"); saved again, the file holds the mode and the choices as they were read.
TEST_F(BoxViewerFiles, ARecordingKeepsItsModeAndEachListShowsTheScaleDrawn) {
    struct Case {
        int mode;
        std::array<int, 4> choices; // the file's scale choices: "20", "100", "50", "1"
        const char* firstItem;
    };
    Open();
    for (const Case c : {Case{2, {4, 6, 5, 0}, "1"}, Case{0, {5, 7, 6, 1}, "AUTO"},
                         Case{2, {4, 6, 5, 0}, "1"}, Case{1, {5, 7, 6, 1}, "AUTO"}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        TraceRecording r = RecordOf(0);
        r.traceMode = c.mode;
        r.sources = {21, 32, 3, 0}; // DI-3 on channel 3 is a bit
        std::copy(c.choices.begin(), c.choices.end(), r.scaleSelections.begin());
        r.baseScales = {20, 100, 50, 1};
        r.baseOffsets = {100, 500, 250, 5};
        const std::string in = home_->Path("mode.trd"), out = home_->Path("mode-again.trd");
        ASSERT_TRUE(SaveTraceFile(in, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(in);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_TRUE(MessageTexts().empty());
        EXPECT_EQ(viewer->ChannelScale, (std::array<int, 4>{20, 100, 1, 1}));
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE1), "20");
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE2), "100");
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE3), "1") << "a bit is drawn one step high";
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE4), "1");
        for (int id : {IDC_BOX_SCALE1, IDC_BOX_SCALE4})
            EXPECT_EQ(static_cast<CComboBox*>(viewer->GetDlgItem(id))->GetLBText(0), c.firstItem);
        messages->AnswerFile(out);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording back;
        ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
        EXPECT_EQ(back.traceMode, c.mode);
        EXPECT_TRUE(std::equal(c.choices.begin(), c.choices.end(), back.scaleSelections.begin()));
    }
}

// The level register holds one word: a file whose level lies outside it is refused with a message
// that names the level, and the record shown stays; the edges of the word open.
TEST_F(BoxViewerFiles, ARecordingWithALevelTheDriveCannotTakeIsRefusedAndTheRecordShownStays) {
    Open();
    TraceRecording shown = RecordOf(123);
    shown.sources = {22, 0, 0, 0};
    const std::string shownPath = home_->Path("shown.trd");
    ASSERT_TRUE(SaveTraceFile(shownPath, shown, TraceFileForm::Box, TraceCsvTable{}));
    messages->AnswerFile(shownPath);
    ui::Press(*viewer, IDC_BOX_OPEN);
    ASSERT_EQ(viewer->TriggerLevel, 123);
    const std::string title = viewer->GetWindowText();
    struct Case {
        int level;
        bool opens;
    };
    for (const Case c : {Case{70000, false}, Case{-100000, false}, Case{INT_MAX, false}, Case{INT_MIN, false},
                         Case{32768, false}, Case{-32769, false}, Case{32767, true}, Case{-32768, true}}) {
        SCOPED_TRACE(c.level);
        const std::string path = home_->Path("level.trd");
        ASSERT_TRUE(SaveTraceFile(path, RecordOf(c.level), TraceFileForm::Box, TraceCsvTable{}));
        messages->Clear();
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_OPEN);
        if (c.opens) {
            EXPECT_TRUE(MessageTexts().empty());
            EXPECT_EQ(viewer->TriggerLevel, c.level);
            EXPECT_NE(
                viewer->GetDlgItem(IDC_BOX_TRIGGER_LEVEL)->GetWindowText().find(std::to_string(c.level)),
                std::string::npos);
            // Back to the record shown before, for the next case.
            messages->AnswerFile(shownPath);
            ui::Press(*viewer, IDC_BOX_OPEN);
            continue;
        }
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(MessageTexts()[0].find(std::to_string(c.level)), std::string::npos) << MessageTexts()[0];
        EXPECT_NE(MessageTexts()[0].find("-32768~32767"), std::string::npos) << MessageTexts()[0];
        EXPECT_EQ(viewer->TriggerLevel, 123);
        EXPECT_EQ(viewer->ChannelSignal, (std::array<int, 4>{22, 0, 0, 0}));
        EXPECT_EQ(viewer->GetWindowText(), title);
        EXPECT_EQ(viewer->GetDlgItem(IDC_BOX_TRIGGER_LEVEL)->GetWindowText().find(std::to_string(c.level)),
                  std::string::npos);
    }
}

// A bit signal triggers on its edge alone, so no level is shown for it; the level the file holds
// is kept all the same, and Save As writes the file back as it was read.
TEST_F(BoxViewerFiles, ABitTriggersLevelIsNotShownButComesBackWithTheFile) {
    Open();
    const std::string in = std::string(KELO_SOURCE_DIR) + "/tests/fixtures/trace/box-240126.trd";
    TraceRecording read;
    ASSERT_TRUE(ReadTraceFile(in, TraceFileForm::Box, read).ok);
    ASSERT_EQ(read.triggerSource, 2) << "DI-2";
    ASSERT_EQ(read.triggerLevel, -150);
    messages->AnswerFile(in);
    ui::Press(*viewer, IDC_BOX_OPEN);
    ASSERT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL), "");
    EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), "Fall");
    const std::string out = home_->Path("again.trd");
    messages->AnswerFile(out);
    ui::Press(*viewer, IDC_BOX_SAVE_AS);
    TraceRecording back;
    ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
    EXPECT_EQ(back.triggerSource, 2);
    EXPECT_EQ(back.triggerLevel, -150);
}

// BOX Set, then START, with the link lost before any sample came: whether the loss was known at the
// press (the status cycle found it), came between START's check and the run (found on another
// thread), before the thread's first read, or by that read itself, the read ends as every read does
// and nothing is offered to save: the set-up's empty record is no record either.
enum class LossFound { BeforeThePress, BetweenTheCheckAndTheRun, BeforeTheThreadStarts, ByTheThreadsRead };

class BoxLinkLostBeforeAnySample : public BoxViewerFixture, public testing::WithParamInterface<LossFound> {};

TEST_P(BoxLinkLostBeforeAnySample, LeavesNothingToSave) {
    const LossFound found = GetParam();
    // A status read whose reply comes damaged, as the view's cycle makes them.
    const auto statusReadLosesTheLink = [&] {
        drive->AddFault({.kind = SimFaultKind::Corrupt,
                         .address = 0x1702,
                         .requestKind = SimRequestKind::MakerRead,
                         .count = 1});
        view.services.ReadDriveRegister(0x1702);
        ASSERT_EQ(ConnectedFlag.load(), 0) << "the damaged reply dropped the link";
    };
    Open();
    ConfirmSettings({21, 32, 0, 0});
    RecordOnDrive();
    messages->Clear();
    if (found == LossFound::BeforeThePress)
        statusReadLosesTheLink();
    if (found == LossFound::BetweenTheCheckAndTheRun)
        view.onAlternateRead = statusReadLosesTheLink;
    if (found == LossFound::ByTheThreadsRead)
        drive->AddFault({.kind = SimFaultKind::Corrupt,
                         .address = 0x1523,
                         .requestKind = SimRequestKind::MakerRead,
                         .count = 1});
    ui::Press(*viewer, IDC_BOX_START);
    view.onAlternateRead = nullptr;
    if (found == LossFound::BeforeTheThreadStarts)
        statusReadLosesTheLink();
    if (found == LossFound::BeforeTheThreadStarts || found == LossFound::ByTheThreadsRead)
        RunRecordRead();
    ASSERT_EQ(ConnectedFlag.load(), 0);
    const auto log = drive->Log();
    ASSERT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const SimLogEntry& e) { return e.kind == SimRequestKind::MakerBlockRead; }));
    EXPECT_EQ(viewer->Run().AcquisitionRunning, 0);
    EXPECT_EQ(viewer->Run().ReadThread, nullptr);
    EXPECT_TRUE(CanPress(*viewer, IDC_BOX_OPEN));
    EXPECT_FALSE(CanPress(*viewer, IDC_BOX_SAVE_AS));
    EXPECT_FALSE(CanPress(*viewer, IDC_BOX_SAVE));
    if (found == LossFound::ByTheThreadsRead)
        ui::Screenshot(*viewer, "box-viewer-nothing-to-save");
    // Only the press on a link known lost has a box of the viewer's own (the link check's).
    EXPECT_EQ(MessageTexts(), found == LossFound::BeforeThePress
                                  ? std::vector<std::string>{LoadResString(IDS_COMMUNICATE_ERROR)}
                                  : std::vector<std::string>{});
    // Not even a command that reaches the window some other way writes zeros as a record.
    const std::string path = home_->Path("nothing.csv");
    messages->AnswerFile(path);
    for (int id : {IDC_BOX_SAVE_AS, IDC_BOX_SAVE})
        viewer->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_TRUE(messages->FileRequests().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

std::string LossName(const testing::TestParamInfo<LossFound>& info) {
    static const char* const names[] = {"BeforeThePress", "BetweenTheCheckAndTheRun", "BeforeTheThreadStarts",
                                        "ByTheThreadsRead"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Found, BoxLinkLostBeforeAnySample,
                         testing::Values(LossFound::BeforeThePress, LossFound::BetweenTheCheckAndTheRun,
                                         LossFound::BeforeTheThreadStarts, LossFound::ByTheThreadsRead),
                         LossName);

} // namespace
