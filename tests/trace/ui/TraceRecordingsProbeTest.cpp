// The recordings probe: a recording opens as it was shown, wherever and however it is opened.
#include "tests/trace/ui/TraceRecordingsFixture.h"

#include "framework/core/Format.h"
#include "tests/support/Screenshot.h"
#include "trace/CurveMarks.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"

#include <QScrollBar>

#include <filesystem>

using namespace tracerec;

// The recordings probe: records of every mode and channel count, every display choice moved off its
// default, scrolled, zoomed, the cursors placed and put on a curve, then saved. Each is opened in a
// fresh window, in a window holding another set-up (there with Trace Setting's OK, Enter and Cancel),
// zoomed out, and after a close and reopen: what the window shows (controls, readouts, the plot's
// texts and samples) is what it showed when it was saved, and trace.ini holds the set-up the user gave.
class TraceRecordingsProbe : public TraceRecordings {
protected:
    struct SetUp {
        int mode;
        bool eight;
        std::array<int, 8> sources;
        int interval;
        int trigger; // the channel, 0 none
    };
    struct Look {
        std::vector<std::string> shown;
    };
    void Use(const SetUp& s) {
        UseSetup(s.mode, s.eight, s.sources, s.interval);
        TraceSettings& t = view.settings;
        t.triggerSource = s.mode == TraceModeMonitor ? 0 : s.trigger;
        t.triggerLevel = 0;
        t.triggerEdge = 2;
        t.triggerPosition = 10;
        t.colorIndices = {4, 5, 6, 7, 8, 9, 10, 11};
        TakeDrivesFunctions();
    }
    CTraceGraphDlg* OpenWindow() {
        CTraceGraphDlg* opened = Open();
        if (opened != nullptr)
            opened->MoveWindow(0, 0, 1000, 650);
        return opened;
    }
    void CloseWindow() {
        window->CloseWindow();
        Pump();
        window = nullptr;
        WaitForKeptThreads();
        ResetStore();
    }
    // START until the drive gave a record, then the run stopped.
    void Record(const SetUp& s, bool autosave) {
        if (autosave)
            ui::SetChecked(*window, IDC_TG_AUTOSAVE, true);
        if (s.mode == TraceModeMonitor) {
            MonitorRun(3);
            return;
        }
        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        const int points = s.eight ? 1024 : 2048;
        machine->Advance(points * s.interval * (s.eight ? 100 : 50) + 50000);
        Fire(TraceStartTimer);
        if (s.mode == TraceModeSingle) {
            ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
            return;
        }
        ASSERT_TRUE(FireUntil(TraceCycleTimer, [&] { return window->HasTimer(TraceCycleRepeatTimer); }));
        PressStopAndWait();
    }
    // Every display choice off its default, the view scrolled, the cursors dragged and put on a curve.
    void MoveEveryChoice(const SetUp& s) {
        const int channels = s.eight ? 8 : 4;
        for (int ch = 0; ch < channels; ++ch)
            if (s.sources[static_cast<size_t>(ch)] != 0)
                ui::Choose(*window, TraceScaleCombos[static_cast<size_t>(ch)], 6 + ch % 5);
        ui::Press(*window, TraceOffsetUpButtons[0]);
        ui::Press(*window, TraceOffsetDownButtons[1]);
        ui::Choose(*window, IDC_TG_TIME_BASE, 3);
        auto* bar = static_cast<QScrollBar*>(window->GetDlgItem(IDC_TG_TIME_SCROLL)->GetWidget());
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ui::Choose(*window, IDC_TG_UNIT_SELECT, 1);
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
        DragOnPlot({{CPoint(45, 200), CPoint(120, 200)},
                    {CPoint(405, 200), CPoint(300, 200)},
                    {CPoint(200, 405), CPoint(200, 320)},
                    {CPoint(200, 45), CPoint(200, 90)}});
        ui::Choose(*window, IDC_TG_CURSOR_MODE, 0);
        window->GetWidget()->grab(); // drawn, so the curves' points are known
        const CPoint o = window->PlotOrigin();
        if (const auto mark = FindMarkFrom(window->CurvePoints(1), 225, 0, 450))
            ui::DoubleClick(*window, CPoint(o.x + 225, o.y + mark->y));
    }
    Look LookNow() {
        Look look{Shown()};
        for (int id :
             {IDC_TG_ZOOM_IN, IDC_TG_ZOOM_OUT, IDC_TG_TIME_BASE, IDC_TG_CURSOR_SHOW, IDC_TG_UNIT_SELECT})
            look.shown.push_back(std::to_string(id) + (ui::Enabled(*window, id) ? " on" : " off"));
        look.shown.push_back("cursor mode " + ui::SelectedText(*window, IDC_TG_CURSOR_MODE));
        look.shown.push_back("unit " + ui::SelectedText(*window, IDC_TG_UNIT_SELECT));
        look.shown.push_back("value unit " + ui::Text(*window, IDC_TG_VALUE_UNIT_CD));
        for (int ch = 0; ch < 8; ++ch)
            look.shown.push_back(Format(
                "ch%d scale %d offset %d %s %s", ch + 1, window->Scale(ch), window->Offset(ch),
                ui::Checked(*window, TraceChannelShowChecks[static_cast<size_t>(ch)]) ? "shown" : "hidden",
                ui::Enabled(*window, TraceScaleCombos[static_cast<size_t>(ch)]) ? "on" : "off"));
        look.shown.push_back(Format("time %.3f from %.3f", window->TimePerDivision(), window->LeftTime()));
        // The texts the paint drew around the plot.
        window->GetWidget()->grab();
        for (const PaintedLabel& label : window->PlotLabels())
            look.shown.push_back("label " + label.text);
        return look;
    }
    void ExpectLook(const Look& expected, const std::string& how) {
        const Look now = LookNow();
        for (size_t k = 0; k < std::max(now.shown.size(), expected.shown.size()); ++k) {
            const std::string got = k < now.shown.size() ? now.shown[k] : "(none)";
            const std::string want = k < expected.shown.size() ? expected.shown[k] : "(none)";
            EXPECT_EQ(got, want) << how << ", item " << k;
        }
    }
    // Opens the recording; the cursors ticked afterwards, as the user does in a window without them.
    void OpenRecording(const std::string& path) {
        OpenFile(path);
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    }
};

TEST_F(TraceRecordingsProbe, ARecordingOpensAsItWasShown) {
    struct Row {
        const char* what;
        SetUp made;
        bool autosave;
    };
    const SetUp other{TraceModeCycle, false, {2, 1, 0, 0, 0, 0, 0, 0}, 5, 2};
    const std::vector<Row> rows = {
        {"single-4", {TraceModeSingle, false, {1, 2, 3, 4, 0, 0, 0, 0}, 2, 1}, false},
        {"single-8", {TraceModeSingle, true, {1, 2, 3, 4, 6, 7, 36, 37}, 3, 2}, false},
        {"cycle-8", {TraceModeCycle, true, {2, 1, 4, 3, 7, 6, 37, 36}, 1, 0}, false},
        {"cycle-4", {TraceModeCycle, false, {3, 1, 2, 6, 0, 0, 0, 0}, 1, 3}, false},
        {"monitor", {TraceModeMonitor, true, {1, 2, 3, 4, 6, 7, 8, 9}, 1, 0}, false},
        {"monitor-autosave", {TraceModeMonitor, true, {2, 1, 4, 3, 9, 8, 7, 6}, 2, 0}, true},
    };
    machine->SetStepPerRequest(2000);
    const std::string ini = ProgramFolderFile("trace.ini");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Use(row.made);
        ASSERT_TRUE(SaveTraceIni(ini, view.settings));
        ASSERT_NE(OpenWindow(), nullptr);
        Record(row.made, row.autosave);
        ASSERT_FALSE(HasFatalFailure());
        std::string path = home_->Path(std::string(row.what) + ".trd");
        if (row.autosave) {
            // The numbered recording is what was recorded: shown as it opens here.
            path = home_->Path("home/000_000.trd");
            ASSERT_TRUE(std::filesystem::exists(path));
            OpenRecording(path);
            ASSERT_FALSE(HasFatalFailure());
        }
        MoveEveryChoice(row.made);
        ui::Press(*window, IDC_TG_ZOOM_IN);
        messages->AnswerFile(path);
        ui::Press(*window, IDC_TG_SAVE_AS);
        ASSERT_TRUE(messages->Shown().empty()) << messages->Shown()[0].text;
        const Look zoomed = LookNow();
        ui::Press(*window, IDC_TG_ZOOM_OUT);
        const Look unzoomed = LookNow();
        CloseWindow();
        const std::string setUpIni = FileText(ini);

        ASSERT_NE(OpenWindow(), nullptr);
        OpenRecording(path);
        ExpectLook(zoomed, std::string(row.what) + "-fresh");
        ui::Press(*window, IDC_TG_ZOOM_OUT);
        ExpectLook(unzoomed, std::string(row.what) + "-zoomed-out");
        CloseWindow();
        EXPECT_EQ(FileText(ini), setUpIni) << "trace.ini after the fresh window";

        // Another set-up in the window: Trace Setting shows it and keeps it, the recording stays.
        Use(other);
        ASSERT_TRUE(SaveTraceIni(ini, view.settings));
        const std::string otherIni = FileText(ini);
        ASSERT_NE(OpenWindow(), nullptr);
        OpenRecording(path);
        ExpectLook(zoomed, std::string(row.what) + "-beside-another-set-up");
        for (const char* way : {"OK", "Enter", "Cancel"}) {
            RunSetup([&](CTraceSetupDlg& d) {
                EXPECT_EQ(ui::Text(d, IDC_TS_INTERVAL), "5") << way;
                if (std::string(way) == "OK")
                    ui::Press(d, IDOK);
                else if (std::string(way) == "Enter")
                    PressEnter(d, IDC_TS_INTERVAL);
                else
                    ui::Press(d, IDCANCEL);
            });
            ExpectLook(unzoomed, std::string(row.what) + "-setting-" + way); // zoomed out first
            EXPECT_EQ(FileText(ini), otherIni) << way;
        }
        CloseWindow();
        EXPECT_EQ(FileText(ini), otherIni) << "trace.ini after the window beside another set-up";

        // Closed and opened again.
        ASSERT_NE(OpenWindow(), nullptr);
        OpenRecording(path);
        ExpectLook(zoomed, std::string(row.what) + "-reopened");
        ui::Screenshot(*window, std::string("trace-probe-") + row.what + "-reopened");
        CloseWindow();
        std::remove(ini.c_str());
    }
}
