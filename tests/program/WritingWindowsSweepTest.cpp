// Every window of the program's menus that writes to the drive, run as a user runs it (open, its
// Parameter Write where it has one, start, stop, close) while the drive fails at one request of the
// run after another: silent from that request on, or refusing it. Then the line comes back and the
// user presses Connect once. Afterwards the drive holds what it held before the window opened,
// except what the user wrote on purpose; the user was told; the program runs; the one Connect
// linked. What the drive holds is read whole from the simulated drive (its `dump` command).
//
// The windows come from the program's own menus: a window with no run below is opened and closed,
// and fails the list's test when that writes to the drive. Each run's requests are recorded on a
// clean run first; the requests the program makes anyway (the monitor cycle) are left out.
#include "resources/ids/tools.h"
#include "tests/program/OwnerScenario.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace program;

namespace {

using program::PrintTo;

// A press of the user's run: a button of the window (by its shown text, or its id when the text is
// not unique), once it is enabled and no box stands over the window.
struct Press {
    const char* text = nullptr;
    int id = -1;
};

// A window's user run. `knownSilent` / `knownRefused`: the reason a mode's row is skipped while a
// fault known to be under repair elsewhere makes it fail.
struct WindowRun {
    const char* name;
    const char* menu;
    const char* item;                           // as the menu shows it
    const char* title;                          // the window's, a regular expression
    std::vector<std::string> setUp;             // control commands: a drive set up for the run
    std::vector<Press> presses;                 // after it opened, before its close
    std::map<std::string, std::string> answers; // a question (a phrase of it) and the button answering it
    std::map<int, int> onPurpose; // what the user writes on purpose (Parameter Write): register, its bits
    const char* knownSilent = nullptr;
    const char* knownRefused = nullptr;
};

// Stroke settings the jog windows accept, as a drive set up for them holds them.
const std::vector<std::string> StrokeSetUp = {"set 1704 5",   "set 1705 7",   "set 1321 100", "set 1322 200",
                                              "set 1323 300", "set 1324 100", "set 1719 0x20"};

// What a stroke window's Parameter Write writes: the stroke settings and the direction digit of the
// jog mode word (its digit 0 arms the run and must go back).
const std::map<int, int> StrokeSettings = {
    {0x0C25, 0xFFF0}, {0x0C26, 0xFFFF}, {0x0C27, 0xFFFF}, {0x0C28, 0xFFFF}, {0x0C29, 0xFFFF}};

// What Position Control's Set writes: the contact functions that put its virtual inputs in charge.
const std::map<int, int> VirtualInputSettings = {
    {0x0502, 0xFFFF}, {0x0503, 0xFFFF}, {0x0504, 0xFFFF}, {0x0505, 0xFFFF}, {0x0506, 0xFFFF},
    {0x050A, 0xFFFF}, {0x050B, 0xFFFF}, {0x050C, 0xFFFF}, {0x0510, 0xFFFF}, {0x0511, 0xFFFF}};

// What the Wave Trace's START writes of the user's Trace Setting: everything of the recorder but its
// run (0x1505) and status (0x1503) words, which it arms and must clear.
const std::map<int, int> TraceSettings = {{0x1501, 0xFFFF}, {0x1502, 0xFFFF}, {0x1504, 0xFFFF},
                                          {0x1506, 0xFFFF}, {0x1507, 0xFFFF}, {0x1508, 0xFFFF},
                                          {0x1509, 0xFFFF}, {0x150A, 0xFFFF}, {0x150B, 0xFFFF},
                                          {0x150C, 0xFFFF}, {0x150D, 0xFFFF}, {0x150E, 0xFFFF}};

const WindowRun Runs[] = {
    {"JogMode",
     "Adjust",
     "JOG Mode...",
     "^JOG Mode",
     {"set 0201 100"},
     {{"Enter SON"}, {"CW"}, {"Cancel SON"}},
     {},
     {},
     nullptr,
     nullptr},
    {"ProgramJog",
     "Adjust",
     "Program Jog...",
     "^Program Jog$",
     StrokeSetUp,
     {{"Parameter Write"}, {"Start"}, {"Stop"}},
     {},
     StrokeSettings,
     nullptr,
     nullptr},
    {"InertiaEstimation",
     "Adjust",
     "Inertia Estimation...",
     "^Inertia estimation",
     StrokeSetUp,
     {{"Parameter Write"}, {"Start"}, {"Stop"}},
     {},
     StrokeSettings,
     nullptr,
     nullptr},
    {"AutoGainAdjust",
     "Adjust",
     "Auto Gain Adjust...",
     "^Auto Gain Adjust$",
     {"set 003E 1"},
     {{nullptr, IDC_AG_START}, {nullptr, IDC_AG_STOP}},
     {{"Operate", "Operate"}, {"write parameters", "No"}},
     // Its taking-back turns the tuning mode (Cn059) off, as documented, whatever it held.
     {{0x003E, 0xFFFF}},
     nullptr,
     nullptr},
    {"MechanicalAnalysis",
     "Adjust",
     "Mechanical Characteristic Analysis...",
     "^Mechanical Characteristic Analysis$",
     {},
     {{"Start"}},
     {},
     // The measurement's settings the user starts it with.
     {{0x1601, 0xFFFF}, {0x1603, 0xFFFF}},
     nullptr,
     nullptr},
    {"PositionControl",
     "Adjust",
     "Position Control...",
     "^Position Control",
     {"set 0001 6"},
     {{"Set"}, {nullptr, IDC_PS_PC_SVON}, {nullptr, IDC_PS_PC_SVON}},
     {{"restart", "No"}},
     VirtualInputSettings,
     nullptr,
     nullptr},
    {"PoleAlignment",
     "Motor",
     "Encoder Magnetic Pole Alignment...",
     "^Encoder Magnetic Pole Alignment$",
     {},
     {{"Start"}},
     {},
     {}},
    // Trace Setting (a box of its own, left with OK) makes START usable; START twice: armed, stopped.
    {"WaveTrace",
     "Monitor",
     "Wave Trace...",
     "^Wave Trace",
     {},
     {{nullptr, 1007}, {nullptr, 1066}, {nullptr, 1066}},
     {},
     TraceSettings,
     nullptr,
     nullptr},
};

const WindowRun* RunOf(const std::string& item) {
    for (const WindowRun& run : Runs)
        if (item == run.item)
            return &run;
    return nullptr;
}

// ---- The drive's requests -----------------------------------------------------------------------

// A maker request as a fault names it: its kind ("read", "block", "write") and register.
struct RequestKey {
    std::string kind;
    int address = -1;
    auto operator<=>(const RequestKey&) const = default;
};
std::optional<RequestKey> KeyOf(const DriveLogLine& line) {
    const std::string& r = line.request;
    if (line.IsControl() || r.size() < 6 || (r[0] != 'R' && r[0] != 'W'))
        return std::nullopt;
    RequestKey key;
    key.kind = r[0] == 'W' ? "write" : (r[1] == '5' || r[1] == '9') ? "block" : "read";
    key.address = std::stoi(r.substr(2, 4), nullptr, 16);
    return key;
}
// The registers a logged write wrote: one ("W1"), or two address and value pairs ("W2").
std::vector<int> WrittenAddresses(const DriveLogLine& line) {
    const std::string& r = line.request;
    std::vector<int> addresses;
    if (line.IsControl() || r.size() < 6 || r[0] != 'W')
        return addresses;
    addresses.push_back(std::stoi(r.substr(2, 4), nullptr, 16));
    if (r[1] == '2' && r.size() >= 14)
        addresses.push_back(std::stoi(r.substr(10, 4), nullptr, 16));
    return addresses;
}
std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}
// The request a fault hits: the `skip`-th (from 0) of its kind and register in the run.
struct Target {
    RequestKey key;
    int skip = 0;
    std::string request; // as the clean run logged it
};

// Two neighbouring requests of one step: block reads, or reads of the same register or of the next
// one or two (a 32-bit value takes two).
bool SameStep(const Target& a, const Target& b) {
    if (a.key.kind != b.key.kind)
        return false;
    if (a.key.kind == "block")
        return true;
    const int step = b.key.address - a.key.address;
    return a.key.kind == "read" && step >= 0 && step <= 2;
}

enum class Failure { Silent, Refused };

struct SweepRow {
    const WindowRun* run;
    Failure failure;
};
std::string RowName(const testing::TestParamInfo<SweepRow>& info) {
    return std::string(info.param.run->name) +
           (info.param.failure == Failure::Silent ? "_Silent" : "_Refused");
}
void PrintTo(const SweepRow& row, std::ostream* out) {
    *out << row.run->name << (row.failure == Failure::Silent ? " silent" : " refused");
}

using Image = std::vector<int>; // the drive's 65536 registers

struct Sweep : OwnerScenario {
    int dumps = 0;
    // What the boxes said since the mark (ReadBoxes).
    std::vector<std::string> told;

    Image Dump() {
        const std::string path = session.Folder() + "/registers-" + std::to_string(dumps++);
        EXPECT_TRUE(drive->Tell("dump " + path)) << "the drive did not dump its registers";
        Image image(65536, -1);
        std::ifstream file(path);
        for (std::string address, value; file >> address >> value;)
            image[std::stoi(address, nullptr, 16)] = std::stoi(value, nullptr, 16);
        std::remove(path.c_str());
        return image;
    }

    // A box: the modal window that is not the run's own (some windows are modal themselves).
    static bool IsBox(const WindowRun& run, const Window& w) {
        return w.modal && w.items.empty() &&
               !(run.title && std::regex_search(w.title, std::regex(run.title)));
    }
    // Answers every box shown now or within `ms`: a question of the run as the run answers it, any
    // other with OK, else No, else Cancel. Their texts go to `told`. False when a box stayed.
    bool ReadBoxes(const WindowRun& run, int ms) {
        for (int count = 0; count < 8; ++count) {
            const std::optional<Window> box = session.WaitForWindow(
                "", [&](const Window& w) { return IsBox(run, w); }, ms);
            if (!box)
                return true;
            const std::string text = box->Texts();
            std::string button;
            for (const auto& [phrase, answer] : run.answers)
                if (text.find(phrase) != std::string::npos || box->title.find(phrase) != std::string::npos)
                    button = answer;
            for (const char* usual : {"OK", "No", "Cancel", "Close"})
                if (button.empty() && box->Find(usual))
                    button = usual;
            if (button.empty() || !session.Press(*box, button))
                return false;
            told.push_back(box->title + ": " + text);
            for (int wait = 0; wait < 30; ++wait) { // until that box is gone (another may follow)
                const auto now = session.Inventory();
                if (!now || std::none_of(now->begin(), now->end(), [&](const Window& w) {
                        return w.title == box->title && w.Texts() == text;
                    }))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ms = 300;
        }
        return false;
    }

    // The run's window once `press` is enabled there and no box stands over it, within `ms`.
    std::optional<Window> Ready(const WindowRun& run, const Press& press, int ms) {
        const double end = Now() + ScaledMs(ms) / 1000.0;
        do {
            if (const auto windows = session.Inventory()) {
                const bool boxed = std::any_of(windows->begin(), windows->end(),
                                               [&](const Window& w) { return IsBox(run, w); });
                for (const Window& w : *windows) {
                    if (boxed || !std::regex_search(w.title, std::regex(run.title)))
                        continue;
                    const Control* c = press.text ? w.Find(std::string(press.text)) : w.Find(press.id);
                    if (c && c->enabled)
                        return w;
                }
                if (!boxed && std::none_of(windows->begin(), windows->end(), [&](const Window& w) {
                        return std::regex_search(w.title, std::regex(run.title));
                    }))
                    return std::nullopt; // the window is gone
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Now() < end);
        return std::nullopt;
    }

    // The window's press, once its control is enabled with no box over it; boxes that come meanwhile
    // are read. False when the window is gone or the control stayed disabled: the failure ended the
    // user's run there.
    bool PressInRun(const WindowRun& run, const Press& press) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ReadBoxes(run, 0);
            std::optional<Window> window = Ready(run, press, 500);
            if (!window) {
                if (session.WaitForNoWindow(run.title, 0))
                    return false;
                continue;
            }
            if (!press.text) { // a button, not a lamp or list of the same id
                std::erase_if(window->controls,
                              [&](const Control& c) { return c.id != press.id || c.kind != "QPushButton"; });
                return session.Press(*window, press.id);
            }
            return session.Press(*window, press.text);
        }
        return false;
    }

    // The window's end as the user ends it: its Close, or its close box.
    void CloseWindow(const WindowRun& run) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ReadBoxes(run, 0);
            if (session.WaitForNoWindow(run.title, 0))
                return;
            if (const std::optional<Window> window = Ready(run, {"Close"}, 500)) {
                session.Press(*window, "Close");
            } else if (const std::optional<Window> any = session.WaitForWindow(run.title, 0)) {
                const auto windows = session.Inventory();
                if (windows && std::none_of(windows->begin(), windows->end(),
                                            [&](const Window& w) { return IsBox(run, w); }))
                    session.CloseBox(*any);
            }
            ReadBoxes(run, 500);
            if (session.WaitForNoWindow(run.title, 2000))
                return;
        }
    }

    // The user's run: open, the presses, close. Stops at the press the drive's failure made
    // impossible.
    // What the user did, for a failure's message.
    std::string done;
    void RunWindow(const WindowRun& run) {
        done = "menu";
        // The entry is greyed while a window the program opened on its own (the parameter editor
        // after a Connect) is still coming up.
        std::optional<MenuItem> entry;
        for (int attempt = 0; attempt < 5 && !(entry && entry->enabled); ++attempt) {
            if (attempt) {
                session.Keys({"Escape"});
                ReadBoxes(run, 500);
                NoEditor();
            }
            entry = session.OpenMenu(run.menu, run.item);
        }
        if (!entry || !entry->enabled || !session.Click(*entry)) {
            ADD_FAILURE() << run.item << " stayed disabled";
            return;
        }
        // The window, or a note it opens behind.
        const std::regex title(run.title);
        for (int box = 0; box < 3; ++box) {
            const std::optional<Window> shown = session.WaitForWindow(
                "", [&](const Window& w) { return IsBox(run, w) || std::regex_search(w.title, title); },
                5000);
            if (!shown || !IsBox(run, *shown))
                break;
            ReadBoxes(run, 0);
        }
        if (!session.WaitForWindow(run.title, 0))
            return;
        done += ", opened";
        for (const Press& press : run.presses) {
            if (!PressInRun(run, press))
                break;
            done += ", " + (press.text ? std::string(press.text) : std::to_string(press.id));
        }
        ReadBoxes(run, 300);
        CloseWindow(run);
        ReadBoxes(run, 300);
        done += ", closed";
    }

    // The parameter editor the program opens connected is closed (several windows open only alone).
    void NoEditor() {
        if (session.WaitForWindow("^Parameter Editing$", 0))
            CloseTheEditor();
    }

    // After a Connect the program opens the parameter editor once the read question is answered.
    void NoEditorOnceShown() {
        if (session.WaitForWindow("^Parameter Editing$", 2000))
            CloseTheEditor();
    }

    void SetUpDrive(const WindowRun& run) {
        for (const std::string& command : run.setUp)
            ASSERT_TRUE(drive->Tell(command));
    }
};

// ---- The sweep ------------------------------------------------------------------------------------

class WritingWindowSweep : public Sweep, public testing::WithParamInterface<SweepRow> {};

TEST_P(WritingWindowSweep, EveryFailureLeavesTheDriveAsItWasAndTheUserTold) {
    const WindowRun& run = *GetParam().run;
    const Failure failure = GetParam().failure;
    const char* known = failure == Failure::Silent ? run.knownSilent : run.knownRefused;
    if (known)
        GTEST_SKIP() << known;
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(NoEditor());
    ASSERT_NO_FATAL_FAILURE(SetUpDrive(run));

    // What the program asks of the drive anyway, seen while no window is open: left out of the run.
    const double idleFrom = Now();
    ASSERT_TRUE(drive->WaitFor(Request(StatusRead, "answered", idleFrom), 5000, 3));
    std::set<RequestKey> background;
    for (const DriveLogLine& line : drive->Log())
        if (const auto key = KeyOf(line); key && line.time >= idleFrom)
            background.insert(*key);

    const Image baseline = Dump();
    // The clean run: its requests in order.
    const double cleanFrom = Now();
    RunWindow(run);
    ASSERT_TRUE(session.WaitForNoWindow(run.title, 0)) << "the clean run left the window open";
    const std::vector<std::string> cleanBoxes = told;
    const std::string cleanDone = done;
    std::vector<Target> targets;
    std::map<RequestKey, int> seen;
    std::set<int> written;
    for (const DriveLogLine& line : drive->Log()) {
        const auto key = KeyOf(line);
        if (!key || line.time < cleanFrom || background.count(*key))
            continue;
        targets.push_back({*key, seen[*key]++, line.request});
        for (int address : WrittenAddresses(line))
            written.insert(address);
    }
    // A step repeated is swept where it begins and ends: a poll's third and later reads of the same
    // register, the block reads inside a run of them (a recorder's memory), and the reads inside a
    // run of reads walking up the registers (a set of parameters read one by one) fail as their
    // neighbours do and would make a row of hours.
    std::vector<Target> unpolled, swept;
    for (const Target& t : targets)
        if (t.key.kind == "write" || t.skip < 2)
            unpolled.push_back(t);
    for (size_t i = 0; i < unpolled.size(); ++i)
        if (!(i > 0 && i + 1 < unpolled.size() && SameStep(unpolled[i - 1], unpolled[i]) &&
              SameStep(unpolled[i], unpolled[i + 1])))
            swept.push_back(unpolled[i]);
    std::cout << run.name << ": " << targets.size() << " requests, " << swept.size() << " swept\n";
    targets = swept;
    ASSERT_FALSE(written.empty()) << run.item << " wrote nothing to the drive on a clean run";

    // Compares the drive with `before` over what the run wrote (the user's own values left out);
    // puts it back as it was for the next case.
    const auto compare = [&](const Image& before, double from, const std::string& what) {
        bool same = true;
        const Image after = Dump();
        std::set<int> touched = written;
        for (const DriveLogLine& line : drive->Log())
            if (line.time >= from)
                for (int address : WrittenAddresses(line))
                    touched.insert(address);
        for (int address : touched) {
            const auto own = run.onPurpose.find(address);
            const int ignored = own == run.onPurpose.end() ? 0 : own->second;
            if ((after[address] & ~ignored) == (before[address] & ~ignored))
                continue;
            same = false;
            ADD_FAILURE() << what << ": register 0x" << Hex4(address) << " holds 0x" << Hex4(after[address])
                          << ", before the window opened 0x" << Hex4(before[address]);
        }
        for (int address : touched)
            if (after[address] != baseline[address])
                drive->Tell("set " + Hex4(address) + " " + std::to_string(baseline[address]));
        return same;
    };
    compare(baseline, cleanFrom, "clean run");

    std::ostringstream sequence;
    for (const Target& t : targets)
        sequence << "  " << t.request << "\n";
    std::cout << run.name << ": " << targets.size() << " requests\n" << sequence.str() << std::flush;

    for (size_t k = 0; k < targets.size(); ++k) {
        const Target& target = targets[k];
        const std::string what = "request " + std::to_string(k + 1) + " (" + target.request + ") " +
                                 (failure == Failure::Silent ? "unanswered" : "refused");
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(NoEditor());
        ASSERT_NO_FATAL_FAILURE(SetUpDrive(run));
        const Image before = Dump();
        const std::string spec = (failure == Failure::Silent ? "freeze=600000:" : "refuse:") +
                                 target.key.kind + "@" + Hex4(target.key.address) + "+" +
                                 std::to_string(target.skip) + "#1";
        const double from = Now();
        ASSERT_TRUE(drive->Tell("fault " + spec));
        told.clear();
        RunWindow(run);
        const bool hit =
            drive
                ->WaitFor(
                    [&](const DriveLogLine& l) {
                        return l.time >= from && !l.IsControl() && (l.faulted || l.fate != "answered");
                    },
                    0)
                .has_value();
        // The line back: the drive answers again, and the user reads what the program says.
        const double lineBack = Now();
        ASSERT_TRUE(drive->Tell("clear"));
        // A refused write the program sent again in the user's run, and the drive took.
        bool retaken = false;
        std::optional<DriveLogLine> refused;
        for (const DriveLogLine& line : drive->Log()) {
            if (line.time < from || line.time >= lineBack || target.key.kind != "write")
                continue;
            if (!refused && line.faulted)
                refused = line;
            else if (refused)
                retaken |= line.request == refused->request && !line.faulted && line.fate == "answered";
        }
        ASSERT_TRUE(drive->Tell("answer"));
        ReadBoxes(run, 1000);
        CloseWindow(run);
        const std::vector<std::string> toldInRun = told;
        const std::string doneInRun = done;
        // One Connect links; a link that stayed up (Connect greyed) goes on reading the drive.
        const std::optional<MenuItem> connect = session.OpenMenu("Connect", "Connect...");
        ASSERT_TRUE(connect);
        session.Keys({"Escape"});
        std::optional<double> pressed = Now() - 2.0; // LinkUp looks from 2 s after a press on
        if (connect->enabled) {
            pressed = ConnectTo(*drive);
            ASSERT_TRUE(pressed) << "Connect could not be pressed";
            ReadBoxes(run, 1000);
            NoEditorOnceShown();
        }
        EXPECT_TRUE(LinkUp(*drive, *pressed)) << "one Connect did not link";
        ReadBoxes(run, 0);
        ASSERT_FALSE(session.WaitForProgramEnd(0)) << "KeloServo ended: " << session.ProgramOutput();
        ASSERT_TRUE(session.Inventory()) << "KeloServo does not answer";
        const bool same = compare(before, from, what);
        // The user is told of a failure that changed the run: a write the drive did not take, a run
        // that went otherwise, a drive left otherwise. A refused read the window simply asks again
        // (a poll), or a refused write it sent again and the drive then took, changes nothing and
        // needs no words.
        if (!hit) {
            std::cout << what << ": not reached\n";
        } else if (failure == Failure::Silent || (target.key.kind == "write" && !retaken) ||
                   doneInRun != cleanDone || !same) {
            bool newBox = false;
            for (const std::string& text : toldInRun)
                newBox |= std::find(cleanBoxes.begin(), cleanBoxes.end(), text) == cleanBoxes.end();
            std::string writes; // what the drive was asked to write meanwhile
            for (const DriveLogLine& line : drive->Log())
                if (line.time >= from && !line.IsControl() && line.request[0] == 'W')
                    writes += "\n  " + line.request + " " + line.fate + (line.faulted ? " (the fault)" : "");
            EXPECT_TRUE(newBox) << "the user was not told (" << doneInRun << "); the writes:" << writes;
        }
        for (const std::string& text : toldInRun)
            boxesRead.push_back(text);
        std::cout << what << ": " << static_cast<int>(Now() - from) << " s\n" << std::flush;
    }
}

std::vector<SweepRow> Rows() {
    std::vector<SweepRow> rows;
    for (const WindowRun& run : Runs)
        for (Failure failure : {Failure::Silent, Failure::Refused})
            rows.push_back({&run, failure});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Sweep, WritingWindowSweep, testing::ValuesIn(Rows()), RowName);

// ---- The list of windows --------------------------------------------------------------------------

// Every window the menus open: one with a run above is swept; one without must write nothing to the
// drive when the user opens and closes it.
TEST_F(Sweep, EveryWindowOfTheMenusThatWritesToTheDriveHasARun) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(NoEditor());
    const std::optional<Window> main = session.WaitForWindow(
        "KeloServo", [](const Window& w) { return !w.items.empty(); }, 5000);
    ASSERT_TRUE(main);
    // The menus and their entries that open a window ("..."), as the program shows them; the
    // program's own File, Connect and Help windows aside.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const MenuItem& menu : main->items) {
        const std::string name = Shown(menu.text);
        if (name == "File" || name == "Connect" || name == "Help" || name == "View")
            continue;
        ASSERT_TRUE(session.Click(menu));
        std::optional<Window> popup = session.WaitForWindow(
            "", [&](const Window& w) { return !w.items.empty() && w.rect.y > main->rect.y + 10; }, 3000);
        ASSERT_TRUE(popup) << name << " did not open";
        for (const MenuItem& item : popup->items) {
            const std::string text = Shown(item.text);
            if (text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0)
                entries.emplace_back(name, text);
        }
        session.Keys({"Escape"});
    }
    std::set<std::string> listed;
    for (const auto& [menu, item] : entries)
        listed.insert(item);
    for (const WindowRun& run : Runs)
        EXPECT_TRUE(listed.count(run.item)) << run.item << " is no longer in the menus";

    WindowRun openClose{};
    std::cout << "windows of the menus:\n";
    for (const auto& [menu, item] : entries) {
        if (RunOf(item)) {
            std::cout << "  " << menu << " > " << item << ": swept\n";
            continue;
        }
        const std::optional<MenuItem> entry = session.OpenMenu(menu, item);
        ASSERT_TRUE(entry);
        if (!entry->enabled) {
            session.Keys({"Escape"});
            std::cout << "  " << menu << " > " << item << ": disabled\n";
            continue;
        }
        const std::optional<std::vector<Window>> before = session.Inventory();
        ASSERT_TRUE(before);
        const double from = Now();
        ASSERT_TRUE(session.Click(*entry));
        // The window it opened: a title none of the windows before had.
        std::optional<Window> opened = session.WaitForWindow(
            "",
            [&](const Window& w) {
                return !w.title.empty() && std::none_of(before->begin(), before->end(),
                                                        [&](const Window& b) { return b.title == w.title; });
            },
            5000);
        std::string title = opened ? opened->title : "";
        if (opened) {
            const std::string pattern =
                "^" + std::regex_replace(title, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "$";
            WindowRun generic{"", menu.c_str(), item.c_str(), pattern.c_str(), {}, {}, {}, {}};
            CloseWindow(generic);
            EXPECT_TRUE(session.WaitForNoWindow(pattern, 3000)) << item << " did not close";
        }
        ReadBoxes(openClose, 500);
        std::vector<std::string> writes;
        for (const DriveLogLine& line : drive->Log())
            if (const auto key = KeyOf(line); key && line.time >= from && key->kind == "write")
                writes.push_back(line.request);
        std::cout << "  " << menu << " > " << item << " (" << title << "): " << writes.size() << " writes\n";
        EXPECT_TRUE(writes.empty()) << item << " writes to the drive when opened and closed ("
                                    << writes.front() << ") and has no run in the sweep";
        NoEditor();
    }
}

} // namespace
