// A recording as the user makes, saves and opens it in the trace window of the running program, with
// the simulated drive recording in real time: opened beside another set-up, Trace Setting shows and
// keeps the user's set-up (OK, Enter, Cancel) and the next START records with it; the cursors saved
// with a recording come back when Cursor is ticked after Open; zoomed, the time and scale lists show
// no choice; a numbered recording written at a Monitor run's STOP holds the run's rows and no more;
// Open and File > Exit ask before an unsaved Monitor record goes.
#include "resources/ids/trace.h"
#include "tests/program/OwnerScenario.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace program;

namespace {

namespace fs = std::filesystem;

const std::string kUnsavedQuestion = "The Monitor recording shown has not been saved";
const std::string kUnsavedCloseQuestion = "Save it before the window closes?";
const std::array<int, 6> kReadouts = {IDC_TG_READOUT_A, IDC_TG_READOUT_B, IDC_TG_READOUT_BA,
                                      IDC_TG_READOUT_C, IDC_TG_READOUT_D, IDC_TG_READOUT_DC};

using testfiles::CsvRows;
using testfiles::FileText;

bool IsBlockRead(const DriveLogLine& line) {
    return (line.request.rfind("R9", 0) == 0 || line.request.rfind("R5", 0) == 0) && line.fate == "answered";
}

std::string TextOf(const Window& w, int id) {
    const Control* c = w.Find(id);
    return c ? c->text : "<no control " + std::to_string(id) + ">";
}
bool EnabledIn(const Window& w, int id) {
    const Control* c = w.Find(id);
    return c && c->enabled;
}

struct Recordings : OwnerScenario {
    std::string IniPath() const { return session.Folder() + "/program/trace.ini"; }
    std::string Path(const std::string& name) const { return session.Folder() + "/" + name; }

    // The trace window with nothing over it, once `holds`.
    std::optional<Window> Trace(const std::function<bool(const Window&)>& holds = {}, int ms = 10000) {
        return session.WaitForWindow(
            "^Wave Trace", [&](const Window& w) { return !w.modal && (!holds || holds(w)); }, ms);
    }
    // The trace window at rest: no run, no box; its set-up and files answer.
    std::optional<Window> AtRest(int ms = 30000) {
        return Trace(
            [](const Window& w) { return EnabledIn(w, IDC_TG_SETTING) && EnabledIn(w, IDC_TG_OPEN); }, ms);
    }
    // What the trace window shows of the recording: its caption, the trigger, the cursor readouts, the
    // time and scale lists (their choice and state) and whether it can be saved.
    static std::vector<std::string> Seen(const Window& w) {
        std::vector<std::string> seen{w.title};
        for (int id : {IDC_TG_UNIT_NONE, IDC_TG_UNIT_TEXT, IDC_TG_UNIT_LEFT, IDC_TG_UNIT_RIGHT})
            seen.push_back(TextOf(w, id));
        for (int id : kReadouts)
            seen.push_back(TextOf(w, id));
        seen.push_back(TextOf(w, IDC_TG_TIME_BASE) + (EnabledIn(w, IDC_TG_TIME_BASE) ? "" : " (grey)"));
        for (int id : TraceScaleCombos)
            seen.push_back(TextOf(w, id));
        seen.push_back(EnabledIn(w, IDC_TG_SAVE) ? "Save" : "no Save");
        seen.push_back(EnabledIn(w, IDC_TG_ZOOM_IN) ? "Zoom In" : "no Zoom In");
        return seen;
    }
    static std::vector<std::string> Readouts(const Window& w) {
        std::vector<std::string> texts;
        for (int id : kReadouts)
            texts.push_back(TextOf(w, id));
        return texts;
    }

    std::optional<Window> OpenSetting() {
        const std::optional<Window> trace = AtRest();
        EXPECT_TRUE(trace) << "the trace window is not at rest";
        if (!trace || !session.Press(*trace, IDC_TG_SETTING))
            return std::nullopt;
        return session.WaitForWindow("^Trace Setting$");
    }
    // The field's text replaced by `text`, typed.
    void TypeInto(const Window& dialog, int id, const std::string& text) {
        const Control* field = dialog.Find(id);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(session.PressAt(dialog, field->rect.CentreX(), field->rect.CentreY()));
        ASSERT_TRUE(session.Keys({"ctrl+a"}));
        ASSERT_TRUE(session.Type(text));
    }
    // Trace Setting set to `mode`, `interval` and `trigger` (where the mode has one), left with OK.
    void SetUp(const std::string& mode, const std::string& interval, const std::string& trigger) {
        std::optional<Window> setting = OpenSetting();
        ASSERT_TRUE(setting);
        if (TextOf(*setting, IDC_TS_MODE) != mode) {
            ASSERT_TRUE(session.Choose(*setting, IDC_TS_MODE, mode));
        }
        setting = session.WaitForWindow("^Trace Setting$", 10000, mode);
        ASSERT_TRUE(setting);
        ASSERT_NO_FATAL_FAILURE(TypeInto(*setting, IDC_TS_INTERVAL, interval));
        if (EnabledIn(*setting, IDC_TS_TRIGGER_SOURCE) &&
            TextOf(*setting, IDC_TS_TRIGGER_SOURCE) != trigger) {
            ASSERT_TRUE(session.Choose(*setting, IDC_TS_TRIGGER_SOURCE, trigger));
        }
        setting = session.WaitForWindow("^Trace Setting$", [&](const Window& w) {
            return TextOf(w, IDC_TS_INTERVAL) == interval &&
                   (!EnabledIn(w, IDC_TS_TRIGGER_SOURCE) || TextOf(w, IDC_TS_TRIGGER_SOURCE) == trigger);
        });
        ASSERT_TRUE(setting) << "the set-up was not taken";
        ASSERT_TRUE(session.Press(*setting, "OK"));
        ASSERT_TRUE(session.WaitForNoWindow("^Trace Setting$"));
    }
    // START pressed at rest; the time of the press.
    double Start() {
        const std::optional<Window> trace = AtRest();
        EXPECT_TRUE(trace);
        const double pressed = Now();
        EXPECT_TRUE(trace && session.Press(*trace, IDC_TG_START));
        EXPECT_TRUE(drive->WaitFor(Request(Maker("W115050001"), "answered", pressed)))
            << "the trace was not armed";
        return pressed;
    }
    // A Monitor run: START, the drive's memory read `blocks` times, STOP; how long the drive recorded,
    // from its arming to its disarm, in seconds.
    double MonitorRun(int blocks) {
        const double started = Start();
        const std::optional<DriveLogLine> armed =
            drive->WaitFor(Request(Maker("W115050001"), "answered", started));
        EXPECT_TRUE(drive->WaitFor([&](const DriveLogLine& l) { return l.time > started && IsBlockRead(l); },
                                   30000, blocks))
            << "the run read no samples";
        const std::optional<Window> trace = Trace();
        EXPECT_TRUE(trace);
        const double stopped = Now();
        EXPECT_TRUE(trace && session.Press(*trace, IDC_TG_START)); // STOP
        const std::optional<DriveLogLine> disarmed =
            drive->WaitFor(Request(TraceRunStop, "answered", stopped));
        EXPECT_TRUE(armed && disarmed) << "the run was not armed and disarmed";
        EXPECT_TRUE(AtRest()) << "the run did not end";
        return armed && disarmed ? disarmed->time - armed->time : 0;
    }
    void PressAtRest(int id) {
        const std::optional<Window> trace = AtRest();
        ASSERT_TRUE(trace);
        ASSERT_TRUE(session.Press(*trace, id));
    }
    // Open pressed and `path` chosen in the file dialog.
    void OpenFile(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_OPEN));
        ASSERT_TRUE(session.ChooseFile("^Open$", path));
    }
    void SaveAs(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_SAVE_AS));
        ASSERT_TRUE(session.ChooseFile("^Save As$", path));
        ASSERT_TRUE(session.WaitForWindow("^Wave Trace", [](const Window& w) { return !w.modal; }));
    }
    // The trace window once it shows the recording at `path`.
    std::optional<Window> Showing(const std::string& path) {
        return Trace([&](const Window& w) { return w.title == "Wave Trace - [" + path + "]"; });
    }
};

TEST_F(Recordings, MadeSavedAndOpenedInTheRunningProgramTheyStayWhatWasRecordedBesideTheUsersSetUp) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_TRUE(session.ChooseMenu("Monitor", "Wave Trace..."));
    ASSERT_TRUE(Trace());

    // A Single record at interval 1 without a trigger, its cursor cross moved, saved.
    const std::string rec1 = Path("rec1.trd");
    std::vector<std::string> savedReadouts;
    {
        SCOPED_TRACE("recorded and saved with its cursors");
        ASSERT_NO_FATAL_FAILURE(SetUp("Single mode", "1", "None"));
        Start();
        ASSERT_TRUE(session.WaitForWindow(
            "^Wave Trace", [](const Window& w) { return EnabledIn(w, IDC_TG_SAVE_AS) && !w.modal; }, 30000))
            << "no record";
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_CURSOR_SHOW));
        std::optional<Window> trace =
            Trace([](const Window& w) { return !TextOf(w, IDC_TG_READOUT_A).empty(); });
        ASSERT_TRUE(trace) << "Cursor shows no readouts";
        const std::vector<std::string> atStart = Readouts(*trace);
        // The cross of A and C stands one division in from the plot's left and bottom edges; the plot's
        // corner is placed from the first channel's caption, a division is 45 pixels in the window's
        // normal size.
        const Control* reference = trace->Find(IDC_TG_CAPTION_DATA1);
        ASSERT_TRUE(reference);
        const int left = reference->rect.x + 6, top = reference->rect.y + 46;
        const double division = 45;
        const int crossX = left + static_cast<int>(division), crossY = top + static_cast<int>(9 * division);
        ASSERT_TRUE(session.Drag(*trace, crossX, crossY, crossX + static_cast<int>(2.4 * division),
                                 crossY - static_cast<int>(3.3 * division)));
        trace = Trace([&](const Window& w) { return Readouts(w) != atStart; });
        ASSERT_TRUE(trace) << "the cross did not move";
        savedReadouts = Readouts(*trace);
        session.Screenshot("cursors-moved");
        ASSERT_NO_FATAL_FAILURE(SaveAs(rec1));
        ASSERT_TRUE(Showing(rec1));
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_CURSOR_SHOW)); // Cursor unticked
        ASSERT_TRUE(Trace([](const Window& w) { return TextOf(w, IDC_TG_READOUT_A).empty(); }));
    }

    // The user's set-up from now: interval 2 and a trigger on Data1.
    ASSERT_NO_FATAL_FAILURE(SetUp("Single mode", "2", "Data1"));
    const std::string setUp = FileText(IniPath());
    ASSERT_FALSE(setUp.empty()) << "no trace.ini";

    ASSERT_NO_FATAL_FAILURE(OpenFile(rec1));
    ASSERT_TRUE(Showing(rec1));
    {
        SCOPED_TRACE("the saved cursors, Cursor ticked after Open");
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_CURSOR_SHOW));
        const std::optional<Window> trace =
            Trace([](const Window& w) { return !TextOf(w, IDC_TG_READOUT_A).empty(); });
        ASSERT_TRUE(trace);
        EXPECT_EQ(Readouts(*trace), savedReadouts);
    }
    const std::optional<Window> opened = AtRest();
    ASSERT_TRUE(opened);
    const std::vector<std::string> shown = Seen(*opened);

    struct Leave {
        const char* how;
        std::function<bool(const Window&)> press;
    };
    for (const Leave& leave :
         {Leave{"OK", [&](const Window& d) { return session.Press(d, "OK"); }},
          Leave{"Enter",
                [&](const Window& d) {
                    const Control* f = d.Find(IDC_TS_INTERVAL);
                    return f && session.PressAt(d, f->rect.CentreX(), f->rect.CentreY()) &&
                           session.Keys({"Return"});
                }},
          Leave{"Cancel", [&](const Window& d) { return session.Press(d, "Cancel"); }}}) {
        SCOPED_TRACE(std::string("Trace Setting beside the opened recording, left with ") + leave.how);
        const std::optional<Window> setting = OpenSetting();
        ASSERT_TRUE(setting);
        EXPECT_EQ(TextOf(*setting, IDC_TS_INTERVAL), "2") << "the set-up's interval";
        EXPECT_EQ(TextOf(*setting, IDC_TS_TRIGGER_SOURCE), "Data1") << "the set-up's trigger";
        ASSERT_TRUE(leave.press(*setting));
        ASSERT_TRUE(session.WaitForNoWindow("^Trace Setting$"));
        const std::optional<Window> trace = AtRest();
        ASSERT_TRUE(trace);
        EXPECT_EQ(Seen(*trace), shown) << "the recording shown";
        EXPECT_EQ(FileText(IniPath()), setUp) << "trace.ini";
    }

    {
        SCOPED_TRACE("Zoom In, then Zoom Out");
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_ZOOM_IN));
        std::optional<Window> trace = Trace([](const Window& w) { return EnabledIn(w, IDC_TG_ZOOM_OUT); });
        ASSERT_TRUE(trace) << "not zoomed";
        session.Screenshot("zoomed");
        EXPECT_EQ(TextOf(*trace, IDC_TG_TIME_BASE), "") << "the zoomed time per division";
        EXPECT_FALSE(EnabledIn(*trace, IDC_TG_TIME_BASE));
        for (int id : TraceScaleCombos)
            EXPECT_EQ(TextOf(*trace, id), "") << "the zoomed scale of list " << id;
        ASSERT_TRUE(session.Press(*trace, IDC_TG_ZOOM_OUT));
        trace = Trace([](const Window& w) { return !EnabledIn(w, IDC_TG_ZOOM_OUT); });
        ASSERT_TRUE(trace);
        EXPECT_EQ(Seen(*trace), shown) << "Zoom Out";
    }

    {
        SCOPED_TRACE("START after Trace Setting records with the user's set-up");
        const double started = Start();
        // Two words a request: the trigger source with the trigger position, the interval with the
        // trace state.
        EXPECT_TRUE(drive->WaitFor(Request(Maker("W21506000115040000"), "answered", started)))
            << "not the set-up's trigger, Data1";
        EXPECT_TRUE(drive->WaitFor(Request(Maker("W21507000215010000"), "answered", started)))
            << "not the set-up's interval, 2";
        if (const std::optional<Window> trace = Trace(); trace && !EnabledIn(*trace, IDC_TG_SETTING)) {
            ASSERT_TRUE(session.Press(*trace, IDC_TG_START)); // STOP: the trigger need not come
        }
        ASSERT_TRUE(AtRest());
    }

    // Monitor with autosave: the numbered recording written at STOP holds the run's rows.
    ASSERT_NO_FATAL_FAILURE(SetUp("Monitor mode", "1", "None"));
    {
        SCOPED_TRACE("a numbered recording at a Monitor run's STOP");
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_AUTOSAVE));
        const double seconds = MonitorRun(4);
        std::string numbered;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(session.Folder()))
            if (entry.path().filename() == "000_000.trd")
                numbered = entry.path().string();
        ASSERT_FALSE(numbered.empty()) << "no numbered recording";
        ASSERT_NO_FATAL_FAILURE(OpenFile(numbered));
        ASSERT_TRUE(Showing(numbered));
        const std::string csv = Path("numbered.csv");
        ASSERT_NO_FATAL_FAILURE(SaveAs(csv));
        const size_t rows = CsvRows(csv);
        EXPECT_GT(rows, 0u);
        // The drive records at most one sample a millisecond while armed.
        EXPECT_LE(rows, static_cast<size_t>(seconds * 1000) + 1)
            << "the drive recorded for " << seconds << " s";
        ASSERT_NO_FATAL_FAILURE(PressAtRest(IDC_TG_AUTOSAVE)); // autosave unticked
    }
    {
        SCOPED_TRACE("Open over an unsaved Monitor record");
        MonitorRun(4);
        const std::optional<Window> run = AtRest();
        ASSERT_TRUE(run);
        ASSERT_NO_FATAL_FAILURE(OpenFile(rec1));
        std::optional<Window> question = session.WaitForWindow("", 5000, kUnsavedQuestion);
        ASSERT_TRUE(question) << "Open asked nothing";
        ASSERT_TRUE(session.Press(*question, "Cancel"));
        const std::optional<Window> kept = AtRest();
        ASSERT_TRUE(kept);
        EXPECT_EQ(Seen(*kept), Seen(*run)) << "Cancel";
        ASSERT_NO_FATAL_FAILURE(OpenFile(rec1));
        question = session.WaitForWindow("", 5000, kUnsavedQuestion);
        ASSERT_TRUE(question);
        ASSERT_TRUE(session.Press(*question, "No"));
        EXPECT_TRUE(Showing(rec1)) << "No";
    }
    {
        SCOPED_TRACE("File > Exit over an unsaved Monitor record");
        MonitorRun(4);
        const std::optional<Window> run = AtRest();
        ASSERT_TRUE(run);
        ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
        std::optional<Window> question = session.WaitForWindow("", 5000, kUnsavedCloseQuestion);
        ASSERT_TRUE(question) << "Exit asked nothing";
        session.Screenshot("exit-question");
        ASSERT_TRUE(session.Press(*question, "Cancel"));
        const std::optional<Window> kept = AtRest();
        ASSERT_TRUE(kept) << "Cancel ended the window";
        EXPECT_EQ(Seen(*kept), Seen(*run)) << "Cancel";
        EXPECT_FALSE(session.WaitForProgramEnd(500)) << "Cancel ended the program";

        ASSERT_TRUE(session.ChooseMenu("File", "Exit"));
        question = session.WaitForWindow("", 5000, kUnsavedCloseQuestion);
        ASSERT_TRUE(question);
        ASSERT_TRUE(session.Press(*question, "No"));
        EXPECT_TRUE(session.WaitForProgramEnd(10000)) << "No: KeloServo still runs";
    }
}

} // namespace
