// Every window that can stay open across a Connect follows the drive it is linked to. Opened on drive
// A, then linked to drive B whose registers differ, or linked again to A after a lost line while its
// registers changed: each window shows the linked drive's values, or closes.
//
// The windows come from the program's own tables, not from a list written here: the main window's
// menu in the resource library, and the command rules, which name the command that opens each window
// the view keeps open beside others. The rules also say which of them may be open together, so one
// program start serves a whole group of them.
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/ResourceModule.h"
#include "link/services/MonitorReaders.h"
#include "link/services/MonitorTexts.h"
#include "resources/ids/monitor.h"
#include "resources/ids/online.h"
#include "resources/ids/shell.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"
#include "shell/CommandRules.h"
#include "tests/program/OwnerScenario.h"
#include "tuning/AutoGainSteps.h"
#include "tuning/FilterRows.h"
#include "tuning/JogRun.h"
#include "tuning/RigidityRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

using namespace program;

namespace {

// A window the menu opens and the view keeps open beside others.
struct MenuWindow {
    ToolWindow window;
    int command;
    std::string menu; // as shown: "Monitor"
    std::string item; // as shown: "Alarm Parameters..."
};

std::string MenuText(const std::string& text) {
    return Shown(text.substr(0, text.find('\t')));
}

// The menu's commands that open such a window, in the menu's order.
std::vector<MenuWindow> WindowsThatStayOpen() {
    std::vector<MenuWindow> windows;
    std::string error;
    const std::shared_ptr<const CResourceModule> module =
        CResourceModule::LoadLibrary(kResourceLibraryName, &error);
    EXPECT_TRUE(module) << error;
    const MenuTemplate* menu = module ? module->Menu(IDR_KELOSERVO_DOC) : nullptr;
    EXPECT_TRUE(menu) << "the main window's menu is not in the resource library";
    if (!menu)
        return windows;
    for (const MenuItemTemplate& popup : menu->items)
        for (const MenuItemTemplate& item : popup.children) {
            const int window = ToolWindowOfCommand(item.id);
            if (window >= 0)
                windows.push_back(
                    {static_cast<ToolWindow>(window), item.id, MenuText(popup.text), MenuText(item.text)});
        }
    return windows;
}

// The commands' rules as the view applies them with the drive linked: whether `opening` may open while
// the windows of `open` are.
bool MayOpenBeside(const MenuWindow& opening, const std::vector<MenuWindow>& open) {
    ViewCommandState state;
    state.LinkOpenIndicator = true;
    state.Connected = true;
    state.SeriesCode = 4;
    state.OffsetItemInSeries = true;
    for (const MenuWindow& w : open)
        state.ToolWindowOpenFlags[static_cast<size_t>(w.window)] = true;
    return ViewCommandEnabled(opening.command, state).value_or(false);
}

// The register values a window shows, as the linked drive holds them.
using Registers = std::map<int, int>;

// What a window shows of the drive: "" when it shows the values of `drive`, else what it shows.
struct Judge {
    // The registers the window shows; each scenario gives them values of its own.
    std::vector<int> registers;
    std::function<std::string(const Window&, const Registers&, const SimDrive&, double since)> shows;
    // What the user does first to have the window show them (none: nothing).
    std::function<bool(ProgramSession&, const Window&)> prepare;
    // The note the menu's command shows before the window, as a title pattern, and the button that
    // goes on from it (none: the window opens at once).
    std::string noteTitle, noteButton;
    // Why the window shows no value of the drive to judge (then `shows` is empty).
    std::string showsNoDriveValue;
    // A fault the window is known to have across a Connect, not yet mended: the check is skipped
    // and says so.
    std::string knownFault;
};

Judge Shows(std::vector<int> registers, decltype(Judge::shows) shows, decltype(Judge::prepare) prepare = {}) {
    Judge judge;
    judge.registers = std::move(registers);
    judge.shows = std::move(shows);
    judge.prepare = std::move(prepare);
    return judge;
}

std::string TextOf(const Window& w, int id) {
    const Control* control = w.Find(id);
    return control ? control->text : std::string("<no control ") + std::to_string(id) + ">";
}

std::string Hex4(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04XH", value);
    return text;
}

// Alarm window: the current alarm (0x1711) and the first past alarm (0x1201) as numbers.
std::string AlarmShows(const Window& w, const Registers& r, const SimDrive&, double) {
    const std::string current = TextOf(w, IDC_ALARM_NUMBER_FIRST);
    const std::string past = TextOf(w, IDC_ALARM_NUMBER_FIRST + 1);
    if (current == AlarmNumberText(r.at(0x1711)) && past == AlarmNumberText(r.at(0x1201)))
        return "";
    return "current alarm " + current + ", past alarm " + past;
}

// Diagnostics window: dn-02, the output terminals' word (0x0F02).
std::string DiagnosticsShows(const Window& w, const Registers& r, const SimDrive&, double) {
    const std::string dn02 = TextOf(w, IDC_DIAG_ITEM_FIRST + 1);
    return dn02 == Hex4(r.at(0x0F02)) ? "" : "dn-02 " + dn02;
}

// Status list: the row of Un-27 (0x0623, shown in hex), all rows switched on.
std::string StatusListShows(const Window& w, const Registers& r, const SimDrive&, double) {
    for (int row = 0; row < MonitorRowCount; ++row) {
        const Control* code = w.Find(IDC_UNLIST_COMBO_FIRST + row);
        if (code && code->text == "Un-27") {
            const std::string value = TextOf(w, IDC_UNLIST_VALUE_FIRST + row);
            return value == Hex4(r.at(0x0623)).substr(0, 4) ? "" : "Un-27 " + value;
        }
    }
    return "no row of Un-27";
}

// The title as a pattern that matches it alone.
std::string Exactly(const std::string& title) {
    std::string pattern = "^";
    for (char c : title) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// The first row set to Un-27 and every row switched on.
bool ShowUn27(ProgramSession& session, const Window& w) {
    if (!session.Choose(w, IDC_UNLIST_COMBO_FIRST, "Un-27"))
        return false;
    const std::optional<Window> chosen = session.WaitForWindow(Exactly(w.title), [](const Window& shown) {
        const Control* code = shown.Find(IDC_UNLIST_COMBO_FIRST);
        return code && code->text == "Un-27";
    });
    return chosen && session.Press(*chosen, IDC_UNLIST_ALL);
}

// The drive register of a parameter code.
int RegisterOfCode(const std::string& code) {
    const std::optional<std::uint16_t> address = ParameterRegisterAddress(
        ParamGroupLetter(code), std::stoi(code.substr(code.size() - 2)), ParamIndexFromCode(code));
    EXPECT_TRUE(address) << code;
    return address.value_or(0);
}

// A window that shows the value of `code` in its control `id`, as `text` writes it.
Judge ShownValue(const std::string& code, int id, std::function<std::string(int)> text) {
    const int address = RegisterOfCode(code);
    return Shows({address}, [=](const Window& w, const Registers& r, const SimDrive&, double) {
        const std::string shown = TextOf(w, id);
        return shown == text(r.at(address)) ? "" : code + " " + shown;
    });
}

// A window that shows register `address` in its control `id` as a decimal number.
Judge ShownRegister(int address, int id) {
    return Shows({address}, [=](const Window& w, const Registers& r, const SimDrive&, double) {
        const std::string shown = TextOf(w, id);
        return shown == std::to_string(r.at(address)) ? "" : Hex4(address) + " " + shown;
    });
}

std::string Decimal(int value) {
    return std::to_string(value);
}

// An online filter window: its row of `code` shows the drive's value in its Current column and, as
// what Write would send, in its Set column.
Judge FilterJudge(const FilterTable& table, const std::string& code) {
    for (const FilterRow& row : table.rows)
        if (row.code == code) {
            const int address = RegisterOfCode(code);
            return Shows({address}, [=](const Window& w, const Registers& r, const SimDrive&, double) {
                const std::string current = TextOf(w, row.current);
                const std::string set = TextOf(w, row.set);
                const std::string value = Decimal(r.at(address));
                return current == value && set == value ? "" : code + " current " + current + ", set " + set;
            });
        }
    ADD_FAILURE() << code << " is no row of the filter window";
    return {};
}

Judge BehindNote(Judge judge, const std::string& title, const std::string& button) {
    judge.noteTitle = title;
    judge.noteButton = button;
    return judge;
}

Judge NoDriveValue(const std::string& why) {
    Judge judge;
    judge.showsNoDriveValue = why;
    return judge;
}

[[maybe_unused]] Judge Known(Judge judge, const std::string& fault) {
    judge.knownFault = fault;
    return judge;
}

// Rigid Adjust: the starting qn501 and, scaled from it by the 30 % the window opens with, the gain
// Write would send.
Judge RigidJudge() {
    const int address = RegisterOfCode("qn501");
    return Shows({address}, [=](const Window& w, const Registers& r, const SimDrive&, double) {
        const std::string start = TextOf(w, IDC_RG_QN501_START);
        const std::string adjusted = TextOf(w, IDC_RG_QN501_ADJUSTED);
        return start == Decimal(r.at(address)) && adjusted == Decimal(ScaledGain(r.at(address), 30))
                   ? ""
                   : "qn501 " + start + ", adjusted " + adjusted;
    });
}

// Life prediction: drawn, not a text; it shows what it read of the linked drive since.
std::string LifeShows(const Window&, const Registers&, const SimDrive& linked, double since) {
    return linked.WaitFor(Request(Maker("R10647"), "answered", since), 0) ? "" : "nothing read of this drive";
}

// Online Parameter: its first row, set to Sn201 by the user, shows the value in one of the row's digit
// displays (the one its width picks; the others are hidden).
constexpr std::array<int, 5> OnlineRowOneDisplays = {1114, 1136, 1112, 1166, 1188};

bool SetRowOneToSn201(ProgramSession& session, const Window& editor) {
    if (!session.Press(editor, "Set"))
        return false;
    const auto slots = [](const Window& w) { return w.Find("Set 1") != nullptr; };
    const std::optional<Window> set = session.WaitForWindow("^Set$", slots);
    if (!set || !session.Press(*set, "Set 1"))
        return false;
    const std::optional<Window> pick =
        session.WaitForWindow("^Set$", [](const Window& w) { return w.Find(IDC_OP_COMBO) != nullptr; });
    // The list is long: the user opens it and types the code's beginning to reach the entry.
    if (!pick || !session.Press(*pick, IDC_OP_COMBO) || !session.Type("Sn201") || !session.Keys({"Return"}))
        return false;
    const std::optional<Window> chosen = session.WaitForWindow("^Set$", [](const Window& w) {
        const Control* combo = w.Find(IDC_OP_COMBO);
        return combo && combo->text.rfind("Sn201", 0) == 0;
    });
    if (!chosen || !session.Press(*chosen, "OK"))
        return false;
    const std::optional<Window> back = session.WaitForWindow("^Set$", slots);
    return back && session.Press(*back, "OK") && session.WaitForNoWindow("^Set$");
}

Judge OnlineJudge() {
    const int address = RegisterOfCode("Sn201");
    return Shows(
        {address},
        [=](const Window& w, const Registers& r, const SimDrive&, double) {
            std::string shown = "no display of row 1 shown";
            for (int id : OnlineRowOneDisplays)
                if (const Control* display = w.Find(id); display && display->visible) {
                    shown = display->text;
                    shown.erase(0, shown.find_first_not_of(' '));
                    if (shown == Decimal(r.at(address)))
                        return std::string();
                }
            return "Sn201 " + shown;
        },
        SetRowOneToSn201);
}

// Position Control: its first page offers Write (the control mode) while the drive is in another
// mode, and Set only in position mode (Cn001 = 6).
Judge PositionJudge() {
    const int address = RegisterOfCode("Cn001");
    return Shows({address}, [=](const Window& w, const Registers& r, const SimDrive&, double) {
        // The other pages are there too, hidden, with ids and texts of their own.
        const auto shown = [&](auto same) -> const Control* {
            for (const Control& c : w.controls)
                if (c.visible && same(c))
                    return &c;
            return nullptr;
        };
        const Control* write =
            shown([](const Control& c) { return c.id == IDC_PS_WRITE_MODE && c.kind == "QPushButton"; });
        const Control* set = shown([](const Control& c) { return c.text == "Set"; });
        if (!write || !set)
            return std::string("no Write or Set");
        const bool positionMode = r.at(address) == 6;
        if (write->enabled != !positionMode || set->enabled != positionMode)
            return std::string("Cn001 ") + std::to_string(r.at(address)) + ": Write " +
                   (write->enabled ? "enabled" : "disabled") + ", Set " +
                   (set->enabled ? "enabled" : "disabled");
        return std::string();
    });
}

// How each window is judged. A window the menu and the rules name that has no entry here fails the
// test: a new window is judged before it ships.
const std::map<ToolWindow, Judge>& Judges() {
    static const std::map<ToolWindow, Judge> judges = {
        {ToolAlarm, Shows({0x1711, 0x1201}, AlarmShows)},
        {ToolDiag, Shows({0x0F02}, DiagnosticsShows)},
        {ToolUnList, Shows({0x0623}, StatusListShows, ShowUn27)},
        {ToolLife, Shows({0x0647}, LifeShows)},
        {ToolJog, ShownValue("Sn201", IDC_JM_SPEED, Decimal)},
        {ToolInertia, ShownRegister(jogreg::CurrentStopTime, IDC_JOG_STOP_TIME)},
        {ToolNotch, FilterJudge(NotchTable(), "Cn013")},
        {ToolRigid, RigidJudge()},
        {ToolEditor,
         NoDriveValue("shows the document; every Connect offers to read the linked drive into it")},
        {ToolTrace, NoDriveValue("shows the recordings the user reads, none while idle")},
        {ToolBox, NoDriveValue("shows the recordings the user reads, none while idle")},
        {ToolOnline, OnlineJudge()},
        {ToolProgJog, ShownRegister(jogreg::CurrentStopTime, IDC_JOG_STOP_TIME)},
        {ToolAutoGain,
         BehindNote(ShownRegister(autogainreg::InertiaRatio, IDC_AG_INERTIA_RATIO), "^Note$", "Operate")},
        {ToolAutoOffset, NoDriveValue("its one button has the linked drive adjust its offsets")},
        {ToolPosition, PositionJudge()},
        {ToolLowFreq, FilterJudge(LowFrequencyTable(), "Pn337")},
    };
    return judges;
}

// Whether one of the windows may not open beside the parameter editor, which the program opens
// connected.
bool NeedsTheEditorClosed(const std::vector<MenuWindow>& group) {
    const MenuWindow editor{ToolEditor, ID_EDIT_PARAMETER, "", ""};
    for (const MenuWindow& w : group)
        if (!MayOpenBeside(w, {editor}))
            return true;
    return false;
}

// The values of one drive state: A, B, and A as it holds them after the lost line.
Registers ValuesOf(const std::vector<int>& registers, int state) {
    static const std::map<int, std::array<int, 3>> values = {
        {0x1711, {5, 0, 9}},
        {0x1201, {3, 12, 14}},
        {0x0F02, {0x12, 0x34, 0x56}},
        {0x0623, {0x11, 0x22, 0x33}},
        {0x0647, {9000, 8000, 7000}},
        // Cn001, the control mode: another mode on A, position mode on B and on A after the loss.
        {RegisterOfCode("Cn001"), {0, 6, 6}},
    };
    Registers r;
    for (int address : registers) {
        const auto known = values.find(address);
        // A parameter's value: 100, 200, 300 (within every filter row's range).
        r[address] = known != values.end() ? known->second[static_cast<size_t>(state)] : 100 * (state + 1);
    }
    return r;
}

void Set(SimDrive& drive, const Registers& r) {
    for (const auto& [address, value] : r) {
        char command[32];
        std::snprintf(command, sizeof command, "set %04X %d", address, value);
        ASSERT_TRUE(drive.Tell(command)) << command;
    }
}

enum class Change { ConnectToB, LostLineBackToA };

// One program start: the windows of one group, and how the link changes under them.
struct GroupCase {
    std::vector<MenuWindow> windows;
    Change change;
    std::string name;
};

// The windows in groups that may be open together, in the menu's order; the windows without a judge
// are left out here (the test that lists them fails on them).
std::vector<std::vector<MenuWindow>> Groups() {
    std::vector<MenuWindow> left;
    std::vector<std::vector<MenuWindow>> groups;
    for (const MenuWindow& w : WindowsThatStayOpen()) {
        const auto judge = Judges().find(w.window);
        if (judge == Judges().end() || !judge->second.shows)
            continue;
        // A window with a known fault goes alone, so its skip leaves the others checked.
        if (judge->second.knownFault.empty())
            left.push_back(w);
        else
            groups.push_back({w});
    }
    while (!left.empty()) {
        std::vector<MenuWindow> group;
        for (auto it = left.begin(); it != left.end();) {
            if (MayOpenBeside(*it, group)) {
                group.push_back(*it);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        if (group.empty())
            break;
        groups.push_back(group);
    }
    return groups;
}

std::vector<GroupCase> GroupCases() {
    std::vector<GroupCase> cases;
    for (const std::vector<MenuWindow>& group : Groups())
        for (Change change : {Change::ConnectToB, Change::LostLineBackToA}) {
            std::string name;
            for (char c : group.front().item)
                if (std::isalnum(static_cast<unsigned char>(c)))
                    name += c;
            name += change == Change::ConnectToB ? "_ConnectToAnotherDrive" : "_LostLineThenTheSameDrive";
            cases.push_back({group, change, name});
        }
    return cases;
}

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.name;
}

Registers ValuesFor(const std::vector<MenuWindow>& group, int state) {
    std::vector<int> registers;
    for (const MenuWindow& w : group)
        if (auto judge = Judges().find(w.window); judge != Judges().end())
            registers.insert(registers.end(), judge->second.registers.begin(), judge->second.registers.end());
    return ValuesOf(registers, state);
}

// Every window the menu and the rules name has a row in the table: a judge, or why it has none. The
// list as the tables give it is written out.
TEST(OpenAcrossConnectWindows, EveryWindowThatStaysOpenIsJudged) {
    const std::vector<MenuWindow> all = WindowsThatStayOpen();
    ASSERT_FALSE(all.empty());
    std::ostringstream listed;
    for (const MenuWindow& w : all) {
        const auto judge = Judges().find(w.window);
        listed << w.menu << " > " << w.item;
        if (judge == Judges().end())
            listed << " (no judge)";
        else if (!judge->second.showsNoDriveValue.empty())
            listed << " (shows no drive value: " << judge->second.showsNoDriveValue << ")";
        else if (!judge->second.knownFault.empty())
            listed << " (known fault: " << judge->second.knownFault << ")";
        listed << "\n";
        EXPECT_TRUE(Judges().count(w.window)) << "no judge for " << w.menu << " > " << w.item;
    }
    std::cout << "windows that stay open across a Connect:\n" << listed.str();
}

struct OpenAcrossConnect : OwnerScenario, testing::WithParamInterface<GroupCase> {
    SimDrive* other = nullptr;

    // Opens the window and returns its title: the window that was not there before.
    std::optional<std::string> Open(const MenuWindow& w) {
        const auto before = session.Inventory();
        std::set<std::string> titles;
        if (before)
            for (const Window& shown : *before)
                titles.insert(shown.title);
        if (!session.ChooseMenu(w.menu, w.item))
            return std::nullopt;
        const Judge& judge = Judges().at(w.window);
        if (!judge.noteTitle.empty()) {
            const std::optional<Window> note = session.WaitForWindow(judge.noteTitle);
            if (!note || !session.Press(*note, judge.noteButton))
                return std::nullopt;
        }
        // A menu's popup still on screen under load is a window too: untitled, with items.
        const std::optional<Window> opened = session.WaitForWindow("", [&](const Window& shown) {
            return !shown.modal && !shown.title.empty() && shown.items.empty() && !titles.count(shown.title);
        });
        if (!opened)
            return std::nullopt;
        if (judge.prepare) {
            EXPECT_TRUE(judge.prepare(session, *opened)) << w.item;
        }
        return opened->title;
    }

    // Waits until the window shows the values of `linked` (or closed, when it may); else what it
    // showed last.
    std::string Follows(const MenuWindow& w, const std::string& title, const Registers& r,
                        const SimDrive& linked, double since, bool mayClose) {
        const Judge& judge = Judges().at(w.window);
        std::string seen = "not open";
        const double end = Now() + 15.0;
        while (Now() < end) {
            const auto windows = session.Inventory();
            bool open = false;
            if (windows)
                for (const Window& shown : *windows)
                    if (shown.title == title) {
                        open = true;
                        seen = judge.shows(shown, r, linked, since);
                        if (seen.empty())
                            return "";
                    }
            if (windows && !open)
                return mayClose ? "" : "closed";
            ReadTheBoxes(300);
        }
        return seen;
    }
};

TEST_P(OpenAcrossConnect, EachWindowShowsTheLinkedDrivesValuesOrCloses) {
    const GroupCase& c = GetParam();
    for (const MenuWindow& w : c.windows)
        if (const std::string& fault = Judges().at(w.window).knownFault;
            !fault.empty() && !std::getenv("KELO_CHECK_KNOWN_FAULTS"))
            GTEST_SKIP() << w.item << " has a known fault across a Connect: " << fault
                         << " (KELO_CHECK_KNOWN_FAULTS=1 checks it)";
    ASSERT_TRUE(session.Ok());
    other = &session.StartDrive("ttySIM1");
    ASSERT_FALSE(other->Port().empty());
    ASSERT_NO_FATAL_FAILURE(Set(*other, ValuesFor(c.windows, 1)));
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE(Set(*drive, ValuesFor(c.windows, 0)));
    if (NeedsTheEditorClosed(c.windows)) {
        ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    }

    std::map<int, std::string> titles;
    for (const MenuWindow& w : c.windows) {
        const std::optional<std::string> title = Open(w);
        ASSERT_TRUE(title) << w.item << " did not open";
        titles[w.command] = *title;
        ASSERT_EQ(Follows(w, *title, ValuesFor(c.windows, 0), *drive, 0, false), "")
            << w.item << " (" << *title << ") does not show drive A's values";
    }
    session.Screenshot("open-on-a");

    SimDrive* linked = drive;
    int state = 2;
    std::optional<double> pressed;
    if (c.change == Change::ConnectToB) {
        ASSERT_TRUE(session.ChooseMenu("Connect", "Disconnect..."));
        ReadTheBoxes(1000);
        pressed = ConnectTo(*other);
        linked = other;
        state = 1;
    } else {
        ASSERT_TRUE(drive->Tell("silent"));
        ASSERT_TRUE(WaitForBox(Says.lostLink));
        ReadTheBoxes();
        ASSERT_NO_FATAL_FAILURE(Set(*drive, ValuesFor(c.windows, 2)));
        ASSERT_TRUE(drive->Tell("answer"));
        pressed = ConnectTo(*drive);
    }
    ASSERT_TRUE(pressed);
    ReadTheBoxes();
    ASSERT_TRUE(LinkUp(*linked, *pressed)) << "Connect failed";
    for (const MenuWindow& w : c.windows)
        EXPECT_EQ(Follows(w, titles[w.command], ValuesFor(c.windows, state), *linked, *pressed, true), "")
            << w.menu << " > " << w.item << " does not show the linked drive's values";
    session.Screenshot("linked-again");
}

INSTANTIATE_TEST_SUITE_P(OpenAcrossConnect, OpenAcrossConnect, testing::ValuesIn(GroupCases()),
                         [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

} // namespace
