// A recording is what was recorded: opened beside another set-up, Trace Setting shows and keeps the
// user's set-up and the recording stays; a numbered recording says where its run ended; the cursors,
// the zoomed lists and an unsaved Monitor record come back or are kept as the user left them.
#include "tests/trace/ui/TraceRecordingsFixture.h"

#include "tests/support/Screenshot.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"

#include <filesystem>

using namespace tracerec;

// rec1.trd was recorded at interval 1 with a trigger on channel 1; the set-up is at interval 2
// without a trigger. Trace Setting shows the set-up, all of it; OK, Enter or Cancel without a change
// leaves the recording shown and trace.ini as the user set it up.
TEST_F(TraceRecordings, TraceSettingBesideAnOpenedRecordingShowsAndKeepsTheSetUp) {
    UseSetup(TraceModeSingle, true, {1, 2, 0, 0, 0, 0, 0, 0}, 2);
    TakeDrivesFunctions();
    const std::string ini = ProgramFolderFile("trace.ini");
    ASSERT_TRUE(SaveTraceIni(ini, view.settings));
    const std::string iniText = FileText(ini);

    TraceRecording r;
    r.traceMode = TraceModeSingle;
    r.sources = {3, 4, 0, 0, 0, 0, 0, 0};
    r.timeBase = 10000.0f;
    r.interval = 1;
    r.pointCount = 1024;
    r.channelCountMode = 1;
    r.triggerSource = 1;
    r.triggerLevel = 50;
    r.colors.fill(0x00FF00);
    for (size_t ch = 0; ch < 8; ++ch)
        for (int i = 0; i <= 1024; ++i)
            r.samples[ch].push_back(static_cast<int32_t>((i * (ch + 3)) % 90));
    const std::string rec1 = home_->Path("rec1.trd");
    ASSERT_TRUE(SaveTraceFile(rec1, r, TraceFileForm::Trace, TraceCsvTable{}));

    ASSERT_NE(Open(), nullptr);
    OpenFile(rec1);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(window->Display(0).At(5), r.samples[0][5]);

    struct Way {
        const char* what;
        std::function<void(CTraceSetupDlg&)> leave;
    };
    for (const Way& way : {Way{"OK", [](CTraceSetupDlg& d) { ui::Press(d, IDOK); }},
                           Way{"Enter", [](CTraceSetupDlg& d) { PressEnter(d, IDC_TS_INTERVAL); }},
                           Way{"Cancel", [](CTraceSetupDlg& d) { ui::Press(d, IDCANCEL); }}}) {
        SCOPED_TRACE(way.what);
        RunSetup([&](CTraceSetupDlg& d) {
            EXPECT_EQ(ui::Text(d, IDC_TS_INTERVAL), "2");
            EXPECT_EQ(ui::SelectedText(d, IDC_TS_TRIGGER_SOURCE), "None");
            EXPECT_EQ(ui::Selected(d, TraceSetupSourceCombos[0]), EntryOf(d, 1));
            EXPECT_EQ(ui::Selected(d, TraceSetupSourceCombos[1]), EntryOf(d, 2));
            way.leave(d);
        });
        EXPECT_TRUE(messages->Shown().empty());
        EXPECT_EQ(Shown(), shown) << "the recording shown";
        EXPECT_EQ(FileText(ini), iniText) << "trace.ini";
        EXPECT_EQ(view.settings.interval, 2);
        EXPECT_EQ(view.settings.triggerSource, 0);
    }
    ui::Screenshot(*window, "trace-recording-kept-beside-its-set-up");
}

// A Monitor run with "Auto Save" stopped long before its 102,400 rows: the numbered recording written
// at STOP carries where its samples end, so it opens and exports only what the run recorded, as Save
// As does, and the zeros after them pass for no samples.
TEST_F(TraceRecordings, ANumberedRecordingAtStopSaysWhereTheRunsSamplesEnd) {
    UseSetup(TraceModeMonitor, true, {1, 2, 3, 4, 6, 7, 8, 9});
    machine->SetStepPerRequest(2000);
    ASSERT_NE(Open(), nullptr);
    ui::SetChecked(*window, IDC_TG_AUTOSAVE, true);
    MonitorRun(4);
    ASSERT_FALSE(HasFatalFailure());
    const int recorded = window->Display(0).Rolled();
    ASSERT_GT(recorded, 0);
    ASSERT_LT(recorded, MonitorPointCount);

    const std::string numbered = home_->Path("home/000_000.trd");
    TraceRecording saved;
    const TraceFileRead read = ReadTraceFile(numbered, TraceFileForm::Trace, saved);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(saved.readFirstRow, 0);
    EXPECT_EQ(saved.readRows, recorded) << "the rows the run recorded";
    const int first = window->Display(0).Size() - recorded;
    for (int ch = 0; ch < 8; ++ch)
        for (int i = 0; i < recorded; ++i)
            if (saved.samples[static_cast<size_t>(ch)][static_cast<size_t>(i)] !=
                window->Display(ch).At(first + i)) {
                ADD_FAILURE() << "channel " << ch + 1 << ", row " << i;
                break;
            }

    // Opened and exported, it gives those rows and no more.
    messages->AnswerFile(numbered);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
    const std::string csv = home_->Path("numbered.csv");
    messages->AnswerFile(csv);
    ui::Press(*window, IDC_TG_SAVE_AS);
    EXPECT_EQ(CsvRows(csv), static_cast<size_t>(recorded));
}

// The user's close of the window over a Monitor run's record that no save holds asks first: Cancel
// keeps the window and the record, Yes saves it and closes, No closes. The program's own close (its
// end, the view's) asks nothing.
TEST_F(TraceRecordings, ClosingAsksBeforeAnUnsavedMonitorRecordGoes) {
    UseSetup(TraceModeMonitor, true, {1, 2, 3, 4, 6, 7, 8, 9});
    machine->SetStepPerRequest(2000);
    const std::string question = LoadResString(IDS_TG_UNSAVED_MONITOR_CLOSE);
    const std::string kept = home_->Path("kept.trd");
    const auto closeByUser = [&] {
        window->GetWidget()->close(); // the title bar's close
        Pump();
    };
    ASSERT_NE(Open(), nullptr);
    MonitorRun(3);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int32_t> run = window->Display(0).ToVector();

    messages->Answer(IDCANCEL);
    closeByUser();
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, question);
    ASSERT_TRUE(IsOpen()) << "Cancel";
    EXPECT_TRUE(view.closed.empty());
    EXPECT_EQ(window->Display(0).ToVector(), run) << "Cancel";

    messages->Clear();
    messages->Answer(IDYES);
    messages->CancelFile();
    closeByUser();
    ASSERT_TRUE(IsOpen()) << "Yes, then no file to save to";

    messages->Clear();
    messages->Answer(IDYES);
    messages->AnswerFile(kept);
    closeByUser();
    EXPECT_FALSE(IsOpen()) << "Yes";
    EXPECT_EQ(view.closed.size(), 1u);
    window = nullptr;
    TraceRecording saved;
    ASSERT_TRUE(ReadTraceFile(kept, TraceFileForm::Trace, saved).ok);
    EXPECT_TRUE(std::equal(run.begin(), run.end(), saved.samples[0].begin())) << "the run's record saved";

    for (const bool byUser : {true, false}) {
        WaitForKeptThreads();
        ResetStore();
        ASSERT_NE(Open(), nullptr);
        MonitorRun(3);
        ASSERT_FALSE(HasFatalFailure());
        messages->Clear();
        if (byUser) {
            messages->Answer(IDNO);
            closeByUser();
            EXPECT_EQ(messages->Shown().size(), 1u) << "No";
        } else {
            window->CloseWindow();
            Pump();
            EXPECT_TRUE(messages->Shown().empty()) << "the program's close";
        }
        EXPECT_FALSE(IsOpen());
        window = nullptr;
    }
}

// Opening a file over a Monitor run's record that no save holds asks first: Cancel keeps the record,
// Yes saves it and then opens, No opens. Once saved, Open asks nothing.
TEST_F(TraceRecordings, OpeningAFileAsksBeforeAnUnsavedMonitorRecordGoes) {
    UseSetup(TraceModeMonitor, true, {1, 2, 3, 4, 6, 7, 8, 9});
    machine->SetStepPerRequest(2000);
    ASSERT_NE(Open(), nullptr);
    const std::string other = std::string(KELO_SOURCE_DIR) + "/tests/fixtures/trace/trace-260416.trd";
    const std::string question = LoadResString(IDS_TG_UNSAVED_MONITOR);

    MonitorRun(3);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int32_t> run = window->Display(0).ToVector();
    const std::string caption = window->GetWindowText();
    messages->AnswerFile(other);
    messages->Answer(IDCANCEL);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, question);
    EXPECT_EQ(window->GetWindowText(), caption) << "Cancel";
    EXPECT_EQ(window->Display(0).ToVector(), run) << "Cancel";

    // Yes, and the save's file dialog cancelled: nothing is saved, nothing opened.
    messages->Clear();
    messages->AnswerFile(other);
    messages->Answer(IDYES);
    messages->CancelFile();
    ui::Press(*window, IDC_TG_OPEN);
    EXPECT_EQ(window->Display(0).ToVector(), run) << "Yes, then no file to save to";

    const std::string kept = home_->Path("kept.trd");
    messages->Clear();
    messages->AnswerFile(other);
    messages->Answer(IDYES);
    messages->AnswerFile(kept);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(window->GetWindowText(), "Wave Trace - [" + other + "]") << "Yes: saved, then opened";
    TraceRecording saved;
    ASSERT_TRUE(ReadTraceFile(kept, TraceFileForm::Trace, saved).ok);
    EXPECT_TRUE(std::equal(run.begin(), run.end(), saved.samples[0].begin())) << "the run's record saved";

    ui::Press(*window, IDC_TG_START);
    ASSERT_FALSE(HasFatalFailure());
    PressStopAndWait(); // a run that read nothing leaves nothing to lose
    MonitorRun(3);
    ASSERT_FALSE(HasFatalFailure());
    messages->Clear();
    messages->AnswerFile(other);
    messages->Answer(IDNO);
    ui::Press(*window, IDC_TG_OPEN);
    EXPECT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(window->GetWindowText(), "Wave Trace - [" + other + "]") << "No: opened";

    MonitorRun(3);
    ASSERT_FALSE(HasFatalFailure());
    messages->Clear();
    messages->AnswerFile(home_->Path("run.trd"));
    ui::Press(*window, IDC_TG_SAVE_AS);
    messages->AnswerFile(other);
    ui::Press(*window, IDC_TG_OPEN);
    EXPECT_TRUE(messages->Shown().empty()) << "saved: nothing to ask";
    EXPECT_EQ(window->GetWindowText(), "Wave Trace - [" + other + "]");
}

// Cursors saved with a recording are the ones shown when it opens, whether Cursor was ticked before
// Open or after it, in a fresh window as in the one that saved it; zoomed in and out they read the same.
TEST_F(TraceWindowWithRecord, SavedCursorsComeBackWhenCursorIsTickedAfterOpen) {
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1); // lines
    DragOnPlot({{CPoint(45, 200), CPoint(130, 200)},
                {CPoint(405, 200), CPoint(290, 200)},
                {CPoint(300, 405), CPoint(300, 330)},
                {CPoint(300, 45), CPoint(300, 70)}});
    const std::array<int, 4> where = {window->CursorX(0), window->CursorX(1), window->CursorY(0),
                                      window->CursorY(1)};
    ASSERT_EQ(where, (std::array<int, 4>{130, 290, 330, 70}));
    const std::array<int, 6> readouts = {IDC_TG_READOUT_A, IDC_TG_READOUT_B, IDC_TG_READOUT_BA,
                                         IDC_TG_READOUT_C, IDC_TG_READOUT_D, IDC_TG_READOUT_DC};
    std::vector<std::string> shown;
    for (int id : readouts)
        shown.push_back(ui::Text(*window, id));
    const std::string path = home_->Path("cursors.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);

    const auto expectSaved = [&](const char* how) {
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
        for (size_t k = 0; k < readouts.size(); ++k)
            EXPECT_EQ(ui::Text(*window, readouts[k]), shown[k]) << how << ", readout " << readouts[k];
        EXPECT_EQ((std::array<int, 4>{window->CursorX(0), window->CursorX(1), window->CursorY(0),
                                      window->CursorY(1)}),
                  where)
            << how;
        // Zoomed in and out again, the lines read where they stand: as saved.
        ui::Press(*window, IDC_TG_ZOOM_IN);
        ui::Press(*window, IDC_TG_ZOOM_OUT);
        for (size_t k = 0; k < readouts.size(); ++k)
            EXPECT_EQ(ui::Text(*window, readouts[k]), shown[k])
                << how << ", zoomed in and out, readout " << readouts[k];
    };
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, false);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    expectSaved("the same window");

    CloseForNextCase();
    ASSERT_NE(Open(), nullptr);
    window->MoveWindow(0, 0, 1000, 650);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    expectSaved("a fresh window");
    ui::Screenshot(*window, "trace-cursors-ticked-after-open");
}

// Zoomed, the time base and the scales are the zoom's: their lists show no choice, greyed, while the
// value labels keep their units; Zoom Out, and a recording saved zoomed and opened, come back to them.
TEST_F(TraceWindowWithRecord, ZoomedListsShowNoChoiceAndZoomOutReturnsToThem) {
    ui::Choose(*window, TraceScaleCombos[0], 15); // "100k"
    const std::string timeBase = ui::SelectedText(*window, IDC_TG_TIME_BASE);
    const std::string scale = ui::SelectedText(*window, TraceScaleCombos[0]);
    ASSERT_EQ(scale, "100k");
    const auto labels = [&] {
        window->GetWidget()->grab();
        std::vector<std::string> texts;
        for (const auto& label : window->PlotLabels())
            texts.push_back(label.text);
        return texts;
    };
    const auto hasK = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find('k') != std::string::npos; });
    };
    ASSERT_TRUE(hasK(labels()));

    const auto expectZoomed = [&](const char* how) {
        EXPECT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), "<none>") << how;
        EXPECT_FALSE(ui::Enabled(*window, IDC_TG_TIME_BASE)) << how;
        for (int id : TraceScaleCombos)
            EXPECT_EQ(ui::SelectedText(*window, id), "<none>") << how << ", list " << id;
        EXPECT_TRUE(hasK(labels())) << how << ": the value labels keep their unit";
        ui::Press(*window, IDC_TG_ZOOM_OUT);
        EXPECT_EQ(ui::SelectedText(*window, IDC_TG_TIME_BASE), timeBase) << how;
        EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[0]), scale) << how;
        EXPECT_TRUE(ui::Enabled(*window, IDC_TG_TIME_BASE)) << how;
    };
    ui::Press(*window, IDC_TG_ZOOM_IN);
    ASSERT_TRUE(window->Zoomed());
    ui::Screenshot(*window, "trace-zoomed-lists");
    expectZoomed("Zoom In");

    ui::Press(*window, IDC_TG_ZOOM_IN);
    const std::string path = home_->Path("zoomed.trd");
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    ASSERT_TRUE(window->Zoomed());
    expectZoomed("opened zoomed");
}
